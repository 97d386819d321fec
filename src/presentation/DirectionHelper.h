#pragma once

#include "platform/core/Behaviour.h"

#include <array>

namespace citybus {

class Graphic;
class Transform;

// The pulsing direction arrow: its first three children carry the arrow's sprites, which light
// up one after another (0.8 s each, then the next, for as long as it lives). When `target` (the
// next station) and `from` (the bus) are set, the marker's widget turns every frame so that its
// up points where the target lies, relative to the bus's heading.
class DirectionHelper : public Behaviour {
public:
  static constexpr float kFadeSeconds = 0.8f;

  std::array<Graphic*, 3> TargetSprites{};
  Transform* target = nullptr;
  Transform* from = nullptr;

  void Start() override;
  void Update() override;

  void Fade_0();
  void Fade_1();
  void Fade_2();

  // Degrees clockwise from the bus's heading to the target, -180..180 (0 when either is unset).
  float Bearing() const;

private:
  void ReadSprites();
  void FadeIn(std::size_t sprite, void (DirectionHelper::*next)());
};

} // namespace citybus
