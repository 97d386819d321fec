#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

class AdService;
class Button;
class RectTransform;
class Scene;
class SceneObject;

// What the stand-in ad service shows, drawn over every scene: the banner strip once it has
// loaded, and the full-screen interstitial with its Close button while one is showing. It sits
// under the object that survives scene loads and follows the service every frame.
class AdOverlay : public Behaviour {
public:
  static constexpr int kSortOrder = 1000;
  // Reference pixels per point of a banner's size: a 50-point banner is a 90-pixel strip.
  static constexpr float kPixelsPerPoint = 1.8f;

  // Builds "AdOverlay" under parent: its canvas, "Banner" (with "Text") and "Interstitial"
  // (with "Title", "Note" and the "Close" button with its "Text").
  static AdOverlay& Create(Scene& scene, SceneObject& parent);

  SceneObject* banner = nullptr;
  SceneObject* interstitial = nullptr;
  Button* close = nullptr;

  void LateUpdate() override;

private:
  AdService* Service() const;
  void Follow();
  void PlaceBanner(RectTransform& strip, const AdService& service) const;
  void Close();
};

} // namespace citybus
