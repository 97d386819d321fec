#pragma once

#include "platform/core/Behaviour.h"
#include "presentation/MinimapLayout.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

class Image;
class RectTransform;
class Transform;

// A map for a corner of the screen, on a widget of its own (a fixed-size RectTransform): the
// roads around the bus, the route to the next station over them, the station, and the bus in
// the middle heading up. Whoever knows the world fills `input` (roads once; route and target
// as they change); with `bus` set, the bus's pose is read from it every frame.
class Minimap : public Behaviour {
public:
  static constexpr std::size_t kRoadPieces = 400;
  static constexpr std::size_t kRoutePieces = 200;

  MinimapInput input;
  Transform* bus = nullptr;
  float range = 120.0f;   // metres from the bus to each edge of the map
  float roadWidth = 7.0f; // reference pixels
  float routeWidth = 5.0f;
  glm::vec4 backgroundColour{0.08f, 0.1f, 0.13f, 0.8f};
  glm::vec4 roadColour{0.62f, 0.64f, 0.68f, 1.0f};
  glm::vec4 routeColour{0.15f, 0.6f, 1.0f, 1.0f};
  glm::vec4 targetColour{1.0f, 0.78f, 0.1f, 1.0f};
  glm::vec4 busColour{0.1f, 0.9f, 0.35f, 1.0f};

  void Start() override;
  void LateUpdate() override;

  // The layout drawn last frame.
  const MinimapLayout& Layout() const { return layout_; }

private:
  Image& Piece(const std::string& name, const std::string& sprite, glm::vec4 colour);
  void Place(std::vector<Image*>& pool, const std::vector<MinimapLayout::Segment>& segments,
             float width, float size);
  float Size() const;

  Image* background_ = nullptr;
  std::vector<Image*> roads_;
  std::vector<Image*> route_;
  Image* target_ = nullptr;
  Image* marker_ = nullptr;
  MinimapLayout layout_;
  bool reportedFull_ = false;
};

} // namespace citybus
