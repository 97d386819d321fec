#pragma once

#include "ads/AdsSettings.h"
#include "ads/CustomBannerPosition.h"
#include "platform/core/Behaviour.h"
#include "platform/services/AdService.h"

#include <array>
#include <functional>
#include <string>

namespace citybus {

// The one object that survives every scene load. It carries the player's mode and weather from
// the menu to the drive and back; it is also the game's contact with the ad service: it starts
// the service once there is internet, asks for the banner, shows interstitials when one is ready,
// hands out the reward of the last rewarded request and opens the store pages.
class AdsManager : public Behaviour {
public:
  static inline AdsManager* Instance = nullptr;

  // 0 long route, 1 free mode, 2 pick and drop, 4 the menu's highway entry.
  int Mode = 0;
  // 0 day, 1 night, 2 snow.
  int Weather = 0;

  std::string androidAppKey;
  CustomBannerPosition bannerPosition = CustomBannerPosition::BOTTOM;
  // Reward kind of the last rewarded request: 0 none, 1 revive, 2 double cash, 3 skip level,
  // 4 colour.
  int rewardedindex = 0;
  // Flips at even end-of-level ad chances, so every other one shows an ad.
  int adtry = 0;

  // How long the stand-in service takes to have an interstitial ready.
  double interstitialDelaySeconds = 30.0;
  std::string moreGamesUrl;
  std::string rateUsUrl;
  std::array<std::string, AdsSettings::kPromoGames> promoGames;

  // The running drive's reward operations; the driving scene sets them when it is built and
  // clears them when it goes. An unset one grants nothing.
  std::function<void()> onRewardSkipLevel;
  std::function<void()> onRewardDoubleCashChallenge;
  std::function<void()> onRewardDoubleCash;
  std::function<void()> onRewardRevive;
  // The garage's colour reward; the menu sets it while it is open.
  std::function<void()> onRewardColorUnlock;

  void ApplySettings(const AdsSettings& settings);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void CheckInternetAndRequestForBannersIfNotRequestedBefore();
  void DelayInStart();
  void InitAds();
  void ShowInterstitial();
  void ShowRewardedAd();
  void GiveReward();
  // A rewarded ad is on screen; its reward is granted when the player closes it.
  bool RewardedAdShowing() const { return rewardedShowing_; }

  // Store links for the menu and the result panels.
  void OpenMoreGames();
  void OpenRateUs();
  // k is 1 to 4.
  void OpenPromoGame(int k);

private:
  void RequestBanner();
  BannerPosition GetAdPosition() const;
  AdService* Service() const;
  bool InternetReachable() const;
  void Open(const std::string& url) const;

  bool IsAdsInitaize = false;
  bool rewardedShowing_ = false;
};

} // namespace citybus
