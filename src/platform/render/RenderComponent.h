#pragma once

#include "platform/core/Component.h"

namespace citybus {

class RenderWorld;

// A component the drawing knows about: it joins the engine's RenderWorld while it is in the
// world and leaves it the moment it is deactivated or destroyed. Without a RenderWorld (a test
// of game logic, say) it simply takes part in nothing.
class RenderComponent : public Component {
public:
  RenderWorld* World() const { return world_; }

protected:
  void OnEnterWorld() final;
  void OnLeaveWorld() final;
  // For the destructors of the classes below, while their type is still whole.
  void LeaveWorldNow() { OnLeaveWorld(); }

  virtual void Join(RenderWorld& world) = 0;
  virtual void Leave(RenderWorld& world) = 0;

private:
  friend class RenderWorld;
  RenderWorld* world_ = nullptr;
};

} // namespace citybus
