#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

class DirectionHelper;
class FPSDisplay;
class GamePlay;
class Minimap;
class SceneObject;
class TimeRemainingAnim;
class Transform;
class WorldInfo;
class WorldToScreenPoint;

// What guides the driver on the driving display: the arrow that points to the next station,
// the marker over it on screen, the minimap with the way there along the lanes, the seconds
// left beside the last-ten-seconds warning, and (F3, for development) the frame-rate label.
// Every frame it hands the display helpers the station the route asks for and hides them when
// there is none.
class DrivingGuide : public Behaviour {
public:
  // Metres from the bus to each edge of the map: a few blocks each way.
  static constexpr float kMapRange = 250.0f;
  // Metres the bus may stray from the drawn way before a new way is looked for.
  static constexpr float kOffRoute = 15.0f;
  // Seconds between two searches while the bus is off the way.
  static constexpr float kRecheckSeconds = 1.0f;

  GamePlay* game = nullptr;
  const WorldInfo* world = nullptr; // null: a world without road data (the map shows no roads)
  SceneObject* arrow = nullptr;     // the holder of the DirectionHelper's arrow
  DirectionHelper* direction = nullptr;
  WorldToScreenPoint* marker = nullptr;
  Minimap* minimap = nullptr;
  FPSDisplay* fps = nullptr;
  TimeRemainingAnim* timeLeft = nullptr;

  // Builds the guides on the HUD (`GamePlayCanvas`) and the behaviour that runs them.
  static DrivingGuide& Build(SceneObject& canvas, GamePlay& game, const WorldInfo* world);

  void Start() override;
  void Update() override;

  // The way drawn to the station now, from the bus (empty without road data or a station).
  const std::vector<glm::vec2>& Route() const { return route_; }
  // How many times a way has been searched for.
  int RouteSearches() const { return searches_; }

private:
  void ToggleFrameRate();
  void GuideTo(Transform* station, Transform* bus);
  void UpdateRoute(Transform* station, Transform* bus);
  void FindRoute(Transform& station, Transform& bus);

  Transform* routeStation_ = nullptr;
  std::vector<glm::vec2> route_;
  float sinceSearch_ = 0.0f;
  int searches_ = 0;
};

} // namespace citybus
