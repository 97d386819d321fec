/*
 * Draws the map with a fixed pool of images that are created once and then moved, resized, shown
 * or hidden. Each LateUpdate refreshes the bus's pose in `input`, has MinimapLayout compute the
 * clipped segments, and lets Place fit them onto the road and route pools. Start must have built
 * the pieces first; until then LateUpdate does nothing.
 */
#include "presentation/Minimap.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace citybus {
namespace {

constexpr float kMarker = 30.0f; // reference pixels

bool OnBorder(glm::vec2 p, float size) {
  constexpr float kNear = 0.01f;
  return p.x <= kNear || p.y <= kNear || p.x >= size - kNear || p.y >= size - kNear;
}

RectTransform& RectOf(Image& image) {
  return *image.Object().GetComponent<RectTransform>();
}

} // namespace

float Minimap::Size() const {
  const auto* rect = Object().GetComponent<RectTransform>();
  // The shorter side keeps the map square. A size of 0 makes the layout empty, which hides every
  // road and route piece.
  return rect != nullptr ? std::min(rect->sizeDelta.x, rect->sizeDelta.y) : 0.0f;
}

Image& Minimap::Piece(const std::string& name, const std::string& sprite, glm::vec4 colour) {
  SceneObject& piece = Object().GetScene().CreateObject(name, &Object());
  auto& rect = piece.AddComponent<RectTransform>();
  // Both anchors sit at the parent's lower-left corner, the origin MinimapLayout measures from, so
  // its points can be used as positions unchanged.
  rect.anchorMin = rect.anchorMax = glm::vec2(0.0f);
  auto& image = piece.AddComponent<Image>();
  image.sprite = sprite;
  image.colour = colour;
  image.raycastTarget = false; // the map never takes a touch from the controls
  return image;
}

void Minimap::Start() {
  // Pieces are created from the back layer to the front: background, roads, route, target, bus.
  background_ = &Piece("Background", "panel", backgroundColour);
  RectOf(*background_).Stretch();
  for (std::size_t i = 0; i < kRoadPieces; ++i) {
    roads_.push_back(&Piece("Road" + std::to_string(i), "", roadColour));
  }
  for (std::size_t i = 0; i < kRoutePieces; ++i) {
    route_.push_back(&Piece("Route" + std::to_string(i), "", routeColour));
  }
  target_ = &Piece("Target", "circle", targetColour);
  RectOf(*target_).sizeDelta = glm::vec2(kMarker * 0.8f);
  marker_ = &Piece("Bus", "arrow_up", busColour);
  RectOf(*marker_).sizeDelta = glm::vec2(kMarker);
  for (Image* piece : roads_) {
    piece->Object().SetActive(false);
  }
  for (Image* piece : route_) {
    piece->Object().SetActive(false);
  }
}

void Minimap::Place(std::vector<Image*>& pool, const std::vector<MinimapLayout::Segment>& segments,
                    float width, float size) {
  // Roads and route share the flag, so a map warns once in its lifetime and not every frame.
  if (segments.size() > pool.size() && !reportedFull_) {
    reportedFull_ = true;
    Log::For("presentation")
        ->warn("{}: {} map pieces in view, {} drawn; a longer range or simpler roads would fit",
               Object().Path(), segments.size(), pool.size());
  }
  for (std::size_t i = 0; i < pool.size(); ++i) {
    SceneObject& piece = pool[i]->Object();
    // Pieces left over from a busier frame are hidden but stay in the pool for later.
    if (i >= segments.size()) {
      if (piece.ActiveSelf()) {
        piece.SetActive(false);
      }
      continue;
    }
    const MinimapLayout::Segment& segment = segments[i];
    const glm::vec2 d = segment.b - segment.a;
    const float length = glm::length(d);
    // A zero-length segment gets a made-up direction, as dividing by its length would put NaN into
    // the position.
    const glm::vec2 along = length > 0.0f ? d / length : glm::vec2(1.0f, 0.0f);
    // Reaching half the width past an inner end joins the pieces of a line at its bends; an
    // end cut off at the border stays on it.
    const float reachA = OnBorder(segment.a, size) ? 0.0f : width / 2.0f;
    const float reachB = OnBorder(segment.b, size) ? 0.0f : width / 2.0f;
    const glm::vec2 a = segment.a - along * reachA;
    const glm::vec2 b = segment.b + along * reachB;
    RectTransform& rect = RectOf(*pool[i]);
    rect.anchoredPosition = (a + b) / 2.0f;
    // With width 7, a segment of 20 with two inner ends is drawn 27 long; with one end on the
    // border, 23.5.
    rect.sizeDelta = {length + reachA + reachB, width};
    // atan2 counts anticlockwise, hence the minus: a segment pointing straight up has angle 90 and
    // gets rotation -90.
    rect.rotation = -glm::degrees(std::atan2(along.y, along.x)); // clockwise, from +x
    if (!piece.ActiveSelf()) {
      piece.SetActive(true);
    }
  }
}

void Minimap::LateUpdate() {
  if (marker_ == nullptr) {
    return;
  }
  // Without a living bus the last pose in `input` stays in use, so a caller may also fill it by
  // hand.
  if (bus != nullptr && !bus->Object().IsDead()) {
    const glm::vec3 p = bus->Position();
    const glm::vec3 f = bus->Forward();
    input.busPosition = {p.x, p.z};
    // x comes first so that the angle runs clockwise from +z, as ToMap expects: facing +z gives 0,
    // facing +x gives 90.
    input.busHeading = glm::degrees(std::atan2(f.x, f.z));
  }
  const float size = Size();
  layout_ = MinimapLayout::Make(input, size, range);
  Place(roads_, layout_.roads, roadWidth, size);
  Place(route_, layout_.route, routeWidth, size);
  RectOf(*marker_).anchoredPosition = layout_.bus;
  target_->Object().SetActive(layout_.target.has_value());
  if (layout_.target) {
    RectOf(*target_).anchoredPosition = *layout_.target;
  }
}

} // namespace citybus
