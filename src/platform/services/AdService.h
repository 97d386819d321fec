#pragma once

#include <string>

namespace citybus {

enum class BannerPosition { Top, Bottom };

// A banner's size in density-independent points, as a phone's ad service states it.
struct BannerSize {
  int width = 0;
  int height = 0;
  bool operator==(const BannerSize&) const = default;
};

struct AdServiceOptions {
  bool offline = false;                   // no internet: nothing loads
  double interstitialDelaySeconds = 30.0; // from Init, and from each close, to the next ready ad
  double bannerLoadSeconds = 2.0;         // from the request to a loaded banner
};

// The local stand-in for a phone's ad-mediation service. It fetches nothing: a banner "loads"
// and an interstitial becomes "ready" once enough online time has passed, and what it shows is
// a plainly labelled placeholder drawn by the game. It is told the time by Advance, once a
// frame, so runs stay deterministic.
class AdService {
public:
  static constexpr BannerSize kStandardBanner{320, 50};

  explicit AdService(AdServiceOptions options = {});

  // The integration check a phone service runs against its set-up; here it only logs.
  bool ValidateIntegration();
  // Throws std::runtime_error for an empty app key. A second Init keeps the first one.
  void Init(const std::string& appKey);
  bool Initialised() const { return initialised_; }
  // Every Init call, refused ones included.
  int InitAttempts() const { return initAttempts_; }

  void SetOffline(bool offline) { offline_ = offline; }
  bool Offline() const { return offline_; }
  // Applies from the next wait on; negative or non-finite values are ignored.
  void SetInterstitialDelay(double seconds);
  double InterstitialDelay() const { return interstitialDelay_; }

  // Asks for one banner; it loads once it has been waited for the load time online. Refused
  // before Init.
  void LoadBanner(citybus::BannerPosition position, BannerSize size = kStandardBanner);
  bool BannerRequested() const { return bannerRequested_; }
  bool BannerLoaded() const { return bannerLoaded_; }
  citybus::BannerPosition BannerPosition() const { return bannerPosition_; }
  BannerSize RequestedBannerSize() const { return bannerSize_; }

  bool IsInterstitialReady() const;
  // Shows the full-screen ad when one is ready; returns whether it did.
  bool ShowInterstitial();
  bool InterstitialShowing() const { return interstitialShowing_; }
  // The player closes the ad; the next one is ready only after the delay.
  void CloseInterstitial();
  int InterstitialsShown() const { return interstitialsShown_; }

  // Real (unscaled) seconds since the last call; loading goes on only while online.
  void Advance(double unscaledSeconds);

private:
  bool offline_;
  double interstitialDelay_;
  double bannerLoadTime_;
  bool initialised_ = false;
  int initAttempts_ = 0;

  bool bannerRequested_ = false;
  bool bannerLoaded_ = false;
  citybus::BannerPosition bannerPosition_ = citybus::BannerPosition::Bottom;
  BannerSize bannerSize_{};
  double bannerWaited_ = 0.0;

  double interstitialWaited_ = 0.0;
  bool interstitialLoaded_ = false;
  bool interstitialShowing_ = false;
  int interstitialsShown_ = 0;
};

} // namespace citybus
