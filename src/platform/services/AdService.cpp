/*
 * Simulates ad loading with counters driven by the seconds passed to Advance, without a thread or
 * clock of its own. Nothing loads before Init. After it, a banner waits only once LoadBanner has
 * asked for it, while the interstitial needs no request and goes round from waiting to ready to
 * showing and, once closed, back to waiting.
 */
#include "platform/services/AdService.h"

#include "platform/core/Log.h"

#include <cmath>
#include <stdexcept>

namespace citybus {
namespace {

// Frame times summed up fall a hair short of a round delay.
constexpr double kDueTolerance = 1e-6;

bool IsUsableSeconds(double seconds) {
  // A NaN would spoil each later sum and comparison, and a negative step would run the wait
  // backwards. Zero passes: a delay of 0 is due at the next Advance.
  return std::isfinite(seconds) && seconds >= 0.0;
}

const char* Name(BannerPosition position) {
  return position == BannerPosition::Top ? "top" : "bottom";
}

} // namespace

AdService::AdService(AdServiceOptions options)
    : offline_(options.offline),
      interstitialDelay_(IsUsableSeconds(options.interstitialDelaySeconds)
                             ? options.interstitialDelaySeconds
                             : AdServiceOptions{}.interstitialDelaySeconds),
      bannerLoadTime_(IsUsableSeconds(options.bannerLoadSeconds)
                          ? options.bannerLoadSeconds
                          : AdServiceOptions{}.bannerLoadSeconds) {}

bool AdService::ValidateIntegration() {
  Log::For("services")->debug("ads: integration checked (local placeholder service)");
  return true;
}

void AdService::Init(const std::string& appKey) {
  ++initAttempts_;
  if (appKey.empty()) {
    throw std::runtime_error("ads: cannot initialise without an app key");
  }
  // A repeated call must not restart the interstitial's wait.
  if (initialised_) {
    return;
  }
  initialised_ = true;
  interstitialWaited_ = 0.0;
  Log::For("services")->info("ads: initialised{}", offline_ ? " (offline: nothing will load)" : "");
}

void AdService::SetInterstitialDelay(double seconds) {
  if (IsUsableSeconds(seconds)) {
    interstitialDelay_ = seconds;
  }
}

void AdService::LoadBanner(citybus::BannerPosition position, BannerSize size) {
  if (!initialised_) {
    Log::For("services")->warn("ads: banner requested before initialisation; ignored");
    return;
  }
  // A new request replaces the earlier banner, loaded or not, and waits from zero.
  bannerRequested_ = true;
  bannerLoaded_ = false;
  bannerPosition_ = position;
  bannerSize_ = size;
  bannerWaited_ = 0.0;
  Log::For("services")
      ->debug("ads: banner {}x{} requested at the {}", size.width, size.height, Name(position));
}

bool AdService::IsInterstitialReady() const {
  return interstitialLoaded_ && !interstitialShowing_;
}

bool AdService::ShowInterstitial() {
  if (!IsInterstitialReady()) {
    return false;
  }
  interstitialLoaded_ = false;
  interstitialShowing_ = true;
  ++interstitialsShown_;
  return true;
}

void AdService::CloseInterstitial() {
  // Without this check a stray close would throw away the wait already under way.
  if (!interstitialShowing_) {
    return;
  }
  interstitialShowing_ = false;
  interstitialWaited_ = 0.0;
}

void AdService::Advance(double unscaledSeconds) {
  if (!initialised_ || offline_ || !IsUsableSeconds(unscaledSeconds)) {
    return;
  }
  if (bannerRequested_ && !bannerLoaded_) {
    bannerWaited_ += unscaledSeconds;
    // Ten steps of 0.1 add up to 0.9999999999999999, which the tolerance still accepts as 1
    // second.
    bannerLoaded_ = bannerWaited_ + kDueTolerance >= bannerLoadTime_;
  }
  // The next ad loads only once the shown one is closed.
  if (!interstitialShowing_ && !interstitialLoaded_) {
    interstitialWaited_ += unscaledSeconds;
    interstitialLoaded_ = interstitialWaited_ + kDueTolerance >= interstitialDelay_;
  }
}

} // namespace citybus
