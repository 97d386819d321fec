/*
 * Builds a canvas with two hidden panels, a banner strip and a full-screen interstitial, and keeps
 * them in step with the ad service. Create wires the objects once; after that LateUpdate polls the
 * service and places or switches the panels to match, so no ad state is stored here. The Close
 * button works in the other direction, telling the service that the interstitial is over. Without
 * a service both panels are kept hidden.
 */
#include "ads/AdOverlay.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace citybus {
namespace {

constexpr glm::vec4 kBannerColour{0.06f, 0.07f, 0.09f, 0.94f};
constexpr glm::vec4 kInterstitialColour{0.05f, 0.06f, 0.08f, 1.0f};
constexpr glm::vec4 kTextColour{0.86f, 0.88f, 0.9f, 1.0f};
constexpr glm::vec4 kCloseColour{0.95f, 0.76f, 0.2f, 1.0f};

Label& AddLabel(Scene& scene, SceneObject& parent, const char* name, const char* text,
                float fontSize, glm::vec2 anchor, glm::vec2 size) {
  SceneObject& object = scene.CreateObject(name, &parent);
  object.AddComponent<RectTransform>().SetCorner(anchor, size);
  auto& label = object.AddComponent<Label>();
  label.text = text;
  label.fontSize = fontSize;
  label.colour = kTextColour;
  return label;
}

SceneObject& MakeBanner(Scene& scene, SceneObject& canvas) {
  SceneObject& banner = scene.CreateObject("Banner", &canvas);
  // Left without anchors or a size here: PlaceBanner sets them before the strip is first shown.
  banner.AddComponent<RectTransform>();
  // Nothing to open behind the placeholder, so touches go through to the controls under it.
  auto& background = banner.AddComponent<Image>();
  background.colour = kBannerColour;
  background.raycastTarget = false;
  SceneObject& text = scene.CreateObject("Text", &banner);
  text.AddComponent<RectTransform>().Stretch();
  auto& label = text.AddComponent<Label>();
  label.text = "Advertisement \u2014 test banner";
  label.fontSize = 40.0f;
  label.colour = kTextColour;
  banner.SetActive(false);
  return banner;
}

// The full-screen ad: opaque, and its panel catches every touch, so nothing under it is pressed.
SceneObject& MakeInterstitial(Scene& scene, SceneObject& canvas, Button*& close) {
  SceneObject& panel = scene.CreateObject("Interstitial", &canvas);
  panel.AddComponent<RectTransform>().Stretch();
  panel.AddComponent<Image>().colour = kInterstitialColour;
  AddLabel(scene, panel, "Title", "Advertisement", 160.0f, {0.5f, 0.6f}, {1600, 220});
  AddLabel(scene, panel, "Note", "A test placeholder: no real advertisement is shown", 40.0f,
           {0.5f, 0.45f}, {1600, 80});

  SceneObject& button = scene.CreateObject("Close", &panel);
  button.AddComponent<RectTransform>().SetCorner({0.5f, 0.2f}, {480, 150});
  auto& face = button.AddComponent<Image>();
  face.sprite = "panel";
  face.colour = kCloseColour;
  // Passed back through the reference parameter, because the click handler needs the overlay and
  // is attached in Create.
  close = &button.AddComponent<Button>();
  auto& label = AddLabel(scene, button, "Text", "Close", 72.0f, {0.5f, 0.5f}, {480, 150});
  label.colour = kInterstitialColour;
  panel.SetActive(false);
  return panel;
}

} // namespace

AdOverlay& AdOverlay::Create(Scene& scene, SceneObject& parent) {
  SceneObject& canvas = scene.CreateObject("AdOverlay", &parent);
  canvas.AddComponent<Canvas>().sortOrder = kSortOrder;
  auto& overlay = canvas.AddComponent<AdOverlay>();
  overlay.banner = &MakeBanner(scene, canvas);
  overlay.interstitial = &MakeInterstitial(scene, canvas, overlay.close);
  // The handler holds a plain pointer, so it must not outlive the overlay; the button is a
  // descendant of the canvas object that carries the overlay.
  AdOverlay* self = &overlay;
  overlay.close->onClick.push_back([self] { self->Close(); });
  return overlay;
}

void AdOverlay::LateUpdate() {
  Follow();
}

// Looked up on each call instead of being kept; the result can be null, and both callers test for
// it.
AdService* AdOverlay::Service() const {
  return GetEngine().Services().ads;
}

// After every frame's game code, so an ad shown this frame is on this frame's picture.
void AdOverlay::Follow() {
  const AdService* service = Service();
  const bool bannerShown = service != nullptr && service->BannerLoaded();
  if (bannerShown) {
    // Placed before it is switched on, and again on each frame while loaded, so a new edge or size
    // is picked up without reloading the strip.
    PlaceBanner(*banner->GetComponent<RectTransform>(), *service);
  }
  if (banner->ActiveSelf() != bannerShown) {
    banner->SetActive(bannerShown);
  }
  const bool interstitialShown = service != nullptr && service->InterstitialShowing();
  if (interstitial->ActiveSelf() != interstitialShown) {
    interstitial->SetActive(interstitialShown);
  }
}

// A strip across the whole width at the service's edge, as tall as the banner.
void AdOverlay::PlaceBanner(RectTransform& strip, const AdService& service) const {
  // One value serves as anchor and pivot, so the strip lies inside the screen: at 1 it hangs down
  // from the top, at 0 it rises from the bottom.
  const float edge = service.BannerPosition() == BannerPosition::Top ? 1.0f : 0.0f;
  strip.anchorMin = {0.0f, edge};
  strip.anchorMax = {1.0f, edge};
  strip.pivot = {0.5f, edge};
  // The anchors already span 0 to 1, so a width of zero adds nothing to the full width.
  strip.sizeDelta = {0.0f,
                     static_cast<float>(service.RequestedBannerSize().height) * kPixelsPerPoint};
  strip.anchoredPosition = {0.0f, 0.0f};
}

void AdOverlay::Close() {
  if (AdService* service = Service()) {
    service->CloseInterstitial();
  }
  // Hidden at once instead of at the next Follow, and also when there is no service to tell.
  interstitial->SetActive(false);
}

} // namespace citybus
