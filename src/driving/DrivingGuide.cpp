/*
 * Builds the guides on the driving display and once a frame feeds them the bus and the station to
 * reach. Build creates the widgets and stores pointers to them in one DrivingGuide. Update reads
 * the current car and the next station from GamePlay, turns dead ones into null and passes both to
 * GuideTo, which sets the arrow, the marker and the map. For the map's way, UpdateRoute asks
 * FindRoute for a new station and otherwise cuts off the part already driven.
 */
#include "driving/DrivingGuide.h"

#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "menu/MenuWidgets.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "presentation/DirectionHelper.h"
#include "presentation/FPSDisplay.h"
#include "presentation/Minimap.h"
#include "presentation/MinimapRoute.h"
#include "presentation/TimeRemainingAnim.h"
#include "presentation/WorldToScreenPoint.h"
#include "world/WorldInfo.h"

#include <SDL_scancode.h>

namespace citybus {
namespace {

using namespace MenuWidgets;

constexpr glm::vec4 kDark{0.06f, 0.08f, 0.12f, 0.78f};
constexpr glm::vec4 kArrowColour{0.15f, 0.6f, 1.0f, 0.3f}; // lit to full by the helper

// Turns a transform whose object is already dead into null, so the code that follows needs a null
// test and nothing more.
Transform* Alive(Transform* t) {
  return t != nullptr && !t->Object().IsDead() ? t : nullptr;
}

// Calls SetActive on a change of state and not otherwise, so it can be called every frame with the
// same value.
void Show(SceneObject* object, bool shown) {
  if (object != nullptr && object->ActiveSelf() != shown) {
    object->SetActive(shown);
  }
}

// The arrow: a round plate in the top-right corner, left of the map, and on it three chevrons
// that light up one after another and turn towards the station.
DirectionHelper& BuildArrow(SceneObject& hud, SceneObject*& holder) {
  SceneObject& plate = Widget(hud, "DirectionArrow", {1.0f, 1.0f}, {140, 140}, {-380, -20});
  AddImage(plate, kDark, "circle").raycastTarget = false;
  SceneObject& arrow = Widget(plate, "Arrow", {0.5f, 0.5f}, {140, 140});
  // The chevrons sit 34 units apart along the arrow: i = 0, 1, 2 gives y = -34, 0, 34.
  for (int i = 0; i < 3; ++i) {
    // Child 0 is the rear chevron: the light runs towards the tip.
    SceneObject& chevron = Widget(arrow, "Chevron" + std::to_string(i), {0.5f, 0.5f}, {64, 44},
                                  {0.0f, -34.0f + 34.0f * static_cast<float>(i)});
    AddImage(chevron, kArrowColour, "arrow_up").raycastTarget = false;
  }
  // The plate is handed out, not the arrow inside it, so hiding the holder hides the round
  // background together with the chevrons.
  holder = &plate;
  return arrow.AddComponent<DirectionHelper>();
}

WorldToScreenPoint& BuildMarker(SceneObject& hud, SceneObject& canvas) {
  SceneObject& marker = Widget(hud, "StationMarker", {0.0f, 0.0f}, {80, 80});
  auto* rect = marker.GetComponent<RectTransform>();
  rect->pivot = {0.5f, 0.0f}; // it stands on the station, not over its middle
  AddImage(marker, {1.0f, 0.78f, 0.1f, 0.9f}, "ring").raycastTarget = false;
  AddImage(Widget(marker, "Icon", {0.5f, 0.5f}, {46, 46}), kWhite, "bus").raycastTarget = false;
  auto& follow = marker.AddComponent<WorldToScreenPoint>();
  follow.canvas = canvas.GetComponent<Canvas>();
  return follow;
}

Minimap& BuildMinimap(SceneObject& hud, const WorldInfo* world) {
  SceneObject& map = Widget(hud, "Minimap", {1.0f, 1.0f}, {340, 340}, {-20, -20});
  auto& minimap = map.AddComponent<Minimap>();
  minimap.range = DrivingGuide::kMapRange;
  // The streets are worked out once while building, not per frame. Without a world or its lanes
  // the map keeps its default road list.
  if (world != nullptr && world->lanes != nullptr) {
    minimap.input.roads = MinimapRoute::Streets(*world->lanes);
  }
  return minimap;
}

FPSDisplay& BuildFrameRate(SceneObject& hud) {
  SceneObject& panel = Widget(hud, "FPSDisplay", {0.0f, 1.0f}, {220, 56}, {160, -200});
  AddImage(panel, kDark, "panel").raycastTarget = false;
  auto& fps = panel.AddComponent<FPSDisplay>();
  fps.display_Text = &AddText(panel, "Text", "0 FPS", 36.0f, {0.5f, 0.5f}, {200, 50});
  panel.SetActive(false); // F3 shows it
  return fps;
}

// The seconds left, beside the last-ten-seconds warning, shown and hidden with it.
TimeRemainingAnim& BuildTimeLeft(GamePlay& game) {
  // DrivingHud::Build must have set CountDownTime before this runs. The seconds become a child of
  // that object, so they need no switching of their own.
  SceneObject& warning = *game.CountDownTime;
  Label& seconds = AddText(warning, "TimeRemaining", "10", 52.0f, {1.0f, 0.5f}, {90, 60}, {100, 0});
  seconds.colour = {0.86f, 0.2f, 0.18f, 1.0f};
  game.TimeRemaining = &seconds;
  auto& anim = warning.AddComponent<TimeRemainingAnim>();
  anim.TimeRemaining = &seconds;
  // Looks the drive up at every call instead of capturing game, and gives 0 when no drive is
  // running.
  anim.remaining = [] {
    return GamePlay::instance != nullptr ? static_cast<float>(GamePlay::instance->time) : 0.0f;
  };
  return anim;
}

} // namespace

// Call it after DrivingHud::Build, which sets the GamePlayCanvas and CountDownTime that are
// dereferenced here.
DrivingGuide& DrivingGuide::Build(SceneObject& canvas, GamePlay& game, const WorldInfo* world) {
  SceneObject& hud = *game.GamePlayCanvas;
  // The behaviour's object hangs under the canvas, not under the HUD, so switching the HUD off
  // does not stop the guide's updates.
  SceneObject& holder = canvas.GetScene().CreateObject("DrivingGuide", &canvas);
  auto& guide = holder.AddComponent<DrivingGuide>();
  guide.game = &game;
  guide.world = world;
  guide.minimap = &BuildMinimap(hud, world);
  guide.direction = &BuildArrow(hud, guide.arrow);
  guide.marker = &BuildMarker(hud, canvas);
  guide.fps = &BuildFrameRate(hud);
  guide.timeLeft = &BuildTimeLeft(game);
  return guide;
}

void DrivingGuide::Start() {
  // Begins with nothing to guide to: the arrow and the marker are hidden and the way is empty
  // until Update finds a station.
  GuideTo(nullptr, nullptr);
}

void DrivingGuide::ToggleFrameRate() {
  const Input* input = GetEngine().Services().input;
  if (fps != nullptr && input != nullptr && input->GetKeyDown(SDL_SCANCODE_F3)) {
    fps->Object().SetActive(!fps->Object().ActiveSelf());
  }
}

void DrivingGuide::Update() {
  // Runs before the test of game, so F3 works without a drive too.
  ToggleFrameRate();
  if (game == nullptr) {
    return;
  }
  Transform* bus =
      game->_currentCar != nullptr ? Alive(&game->_currentCar->GetTransform()) : nullptr;
  GuideTo(Alive(game->nextStation), bus);
  if (timeLeft != nullptr && timeLeft->Object().ActiveInHierarchy()) {
    timeLeft->UpdateTime();
  }
}

// The arrow and the way need both ends, while the marker and the map's target need just the
// station. With a station but no bus, the marker still shows and the arrow is hidden.
void DrivingGuide::GuideTo(Transform* station, Transform* bus) {
  const bool guiding = station != nullptr && bus != nullptr;
  Show(arrow, guiding);
  if (direction != nullptr) {
    direction->target = station;
    direction->from = bus;
  }
  if (marker != nullptr) {
    marker->Player = station != nullptr ? &station->Object() : nullptr;
    Show(&marker->Object(), station != nullptr);
  }
  if (minimap != nullptr) {
    minimap->bus = bus;
    // Cleared first, so a station that has gone leaves no old target on the map. The map is flat:
    // world x and z are used and the height is dropped.
    minimap->input.target.reset();
    if (station != nullptr) {
      minimap->input.target = glm::vec2(station->Position().x, station->Position().z);
    }
    // Without a bus the station is passed as null as well. UpdateRoute then returns before it
    // dereferences the bus.
    UpdateRoute(guiding ? station : nullptr, bus);
    minimap->input.route = route_;
  }
}

void DrivingGuide::UpdateRoute(Transform* station, Transform* bus) {
  sinceSearch_ += GameClock().UnscaledDeltaTime();
  if (station == nullptr || world == nullptr || world->lanes == nullptr) {
    // Forgetting the station makes the same one count as new when it comes back, so its way is
    // searched for at once.
    routeStation_ = nullptr;
    route_.clear();
    return;
  }
  const glm::vec2 at(bus->Position().x, bus->Position().z);
  const bool newStation = station != routeStation_;
  const bool strayed = MinimapRoute::DistanceTo(route_, at) > kOffRoute;
  if (newStation || (strayed && sinceSearch_ >= kRecheckSeconds)) {
    FindRoute(*station, *bus);
    return;
  }
  // The code below reads the first point, so an empty way has to stop here.
  if (route_.empty()) {
    return;
  }
  // The way behind the bus is driven: the map starts it at the bus.
  std::size_t nearest = 0;
  // Starts from the first point alone, so a way of one point works too. Afterwards nearest is the
  // index of the end point of the closest segment. On a tie the earlier segment wins, which keeps
  // a corner until the bus is past it.
  float best = MinimapRoute::DistanceTo({route_.front()}, at);
  for (std::size_t i = 1; i < route_.size(); ++i) {
    const float d = MinimapRoute::DistanceTo({route_[i - 1], route_[i]}, at);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  // Keeps the start point of the closest segment, which the bus position then replaces. With
  // points p0 to p4 and nearest = 3, p0 and p1 are erased and p2 becomes the bus, leaving bus, p3,
  // p4. With nearest 0 or 1 nothing is erased and the first point just moves.
  if (nearest > 1) {
    route_.erase(route_.begin(), route_.begin() + static_cast<std::ptrdiff_t>(nearest - 1));
  }
  route_.front() = at;
}

// Relies on UpdateRoute having checked world and its lanes. The station is stored before the
// outcome is known, so a search that finds no way leaves route_ empty without making the station
// count as new on the next frame.
void DrivingGuide::FindRoute(Transform& station, Transform& bus) {
  const LaneGraph& lanes = *world->lanes;
  routeStation_ = &station;
  sinceSearch_ = 0.0f;
  ++searches_;
  const int from = MinimapRoute::NodeNear(lanes, bus.Position(), bus.Forward());
  const int to = MinimapRoute::StationNode(lanes, station.Position(), station.Forward());
  const std::vector<int> path = MinimapRoute::ShortestPath(lanes, from, to);
  route_ = path.empty() ? std::vector<glm::vec2>{}
                        : MinimapRoute::Polyline(lanes, path, bus.Position(), station.Position());
}

} // namespace citybus
