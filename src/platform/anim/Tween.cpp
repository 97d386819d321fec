/*
 * Fades opacity with a component kept on the graphic's own object. FadeOpacity reads the present
 * opacity and hands on to FadeOpacityFrom, which finds or adds the tween, resets its state and
 * sets the starting value. Update then moves a running fade on until it is due, sets the end value
 * and calls back. Cancel and IsFading look up the same component, which stays on the object for
 * the next fade.
 */
#include "platform/anim/Tween.h"

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace citybus {

void Tween::FadeOpacity(Graphic& graphic, float to, float seconds, std::function<void()> onDone) {
  FadeOpacityFrom(graphic, graphic.Opacity(), to, seconds, std::move(onDone));
}

void Tween::FadeOpacityFrom(Graphic& graphic, float from, float to, float seconds,
                            std::function<void()> onDone) {
  if (graphic.IsDead() || graphic.Object().IsDead()) {
    Log::For("anim")->warn("{}: a destroyed graphic cannot fade", graphic.Object().Path());
    return;
  }
  // Infinite seconds get through: elapsed over infinity is 0, so the opacity simply stays at its
  // start until cancelled or replaced.
  if (!std::isfinite(from) || !std::isfinite(to) || std::isnan(seconds)) {
    Log::For("anim")->warn("{}: fade from {} to {} over {} s refused: not numbers",
                           graphic.Object().Path(), from, to, seconds);
    return;
  }
  Tween* tween = FindFor(graphic);
  if (tween == nullptr) {
    tween = &graphic.Object().AddComponent<Tween>();
    tween->graphic_ = &graphic;
  }
  tween->from_ = std::clamp(from, 0.0f, 1.0f);
  tween->to_ = std::clamp(to, 0.0f, 1.0f);
  tween->duration_ = std::max(static_cast<double>(seconds), 0.0);
  tween->elapsed_ = 0.0;
  tween->startFrame_ = graphic.GetEngine().GetClock().FrameCount();
  tween->running_ = true;
  tween->onDone_ = std::move(onDone); // the replaced fade's callback is dropped here
  graphic.SetOpacity(tween->from_);
}

void Tween::Cancel(Graphic& graphic) {
  if (Tween* tween = FindFor(graphic)) {
    tween->running_ = false;
    tween->onDone_ = nullptr;
  }
}

bool Tween::IsFading(const Graphic& graphic) {
  const Tween* tween = FindFor(graphic);
  return tween != nullptr && tween->running_;
}

// Matching the pointer as well as the type keeps the tweens of several graphics on one object
// apart.
Tween* Tween::FindFor(const Graphic& graphic) {
  for (const auto& component : graphic.Object().Components()) {
    if (auto* tween = dynamic_cast<Tween*>(component.get());
        tween != nullptr && !tween->IsDead() && tween->graphic_ == &graphic) {
      return tween;
    }
  }
  return nullptr;
}

void Tween::Update() {
  if (!running_ || GameClock().FrameCount() == startFrame_) {
    return;
  }
  if (graphic_->IsDead()) {
    running_ = false;
    onDone_ = nullptr;
    return;
  }
  elapsed_ += GameClock().DeltaTime();
  // Fading 1 to 0 over 0.5 s, 0.125 s in gives 1 - 0.25 = 0.75. A fade within the tolerance of its
  // end finishes now, so rounding in the summed frame times costs no extra frame.
  if (elapsed_ < duration_ - Clock::kDueTolerance) {
    graphic_->SetOpacity(from_ + (to_ - from_) * static_cast<float>(elapsed_ / duration_));
    return;
  }
  graphic_->SetOpacity(to_);
  running_ = false;
  // Taken out first: the callback may start the next fade of this graphic.
  const std::function<void()> onDone = std::exchange(onDone_, nullptr);
  if (onDone) {
    onDone();
  }
}

} // namespace citybus
