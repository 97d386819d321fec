/*
 * Moves its own object relative to the current bus, and leaves it where it is while there is no
 * game or no bus.
 */
#include "driving/BusFollow.h"

#include "bus/SimpleCarController.h"
#include "driving/GamePlay.h"
#include "platform/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace citybus {

void BusFollow::LateUpdate() {
  const GamePlay* game = GamePlay::instance;
  if (game == nullptr || game->_currentCar == nullptr) {
    return;
  }
  const Transform& bus = game->_currentCar->GetTransform();
  Transform& self = GetTransform();
  if (kind == Kind::Centre) {
    self.SetPosition(bus.Position() + glm::vec3(0.0f, lookHeight, 0.0f));
    return;
  }
  glm::vec3 back = -bus.Forward();
  back.y = 0.0f;
  // Without its vertical part the offset ignores the bus's pitch. A bus pointing straight up or
  // down leaves nothing to normalise, so world -Z stands in.
  back = glm::length(back) > 1e-4f ? glm::normalize(back) : glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 eye = bus.Position() + back * distance + glm::vec3(0.0f, height, 0.0f);
  const glm::vec3 target = bus.Position() + glm::vec3(0.0f, lookHeight, 0.0f);
  self.SetPosition(eye);
  self.SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), {0.0f, 1.0f, 0.0f}));
}

} // namespace citybus
