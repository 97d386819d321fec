#pragma once

#include "platform/core/Behaviour.h"

#include <cstdint>
#include <functional>

namespace citybus {

class Graphic;

// A fade of one Graphic's opacity in game time. It lives on the graphic's object, so it runs
// while that object is active and ends, without calling back, when the object or the graphic
// is destroyed. A new fade of the same graphic replaces the running one, whose callback is
// dropped.
class Tween : public Behaviour {
public:
  // From the graphic's current opacity to `to` (both within 0..1) over `seconds`, counted from
  // the next frame; onDone runs once, on the frame the fade ends exactly at `to`. Zero seconds
  // ends on the next frame.
  static void FadeOpacity(Graphic& graphic, float to, float seconds,
                          std::function<void()> onDone = {});
  // The same, starting from `from`, which is set at once.
  static void FadeOpacityFrom(Graphic& graphic, float from, float to, float seconds,
                              std::function<void()> onDone = {});
  // Ends a fade where it is, without calling back.
  static void Cancel(Graphic& graphic);
  static bool IsFading(const Graphic& graphic);

  void Update() override;

private:
  static Tween* FindFor(const Graphic& graphic);

  Graphic* graphic_ = nullptr;
  float from_ = 0.0f;
  float to_ = 0.0f;
  double duration_ = 0.0;
  double elapsed_ = 0.0;
  // Fades advance from the frame after the one they were asked in, wherever this tween falls
  // in the frame's order.
  std::uint64_t startFrame_ = 0;
  bool running_ = false;
  std::function<void()> onDone_;
};

} // namespace citybus
