/*
 * Starts the ad service at most once per instance, passes ad requests to it and turns a closed
 * rewarded ad into a reward callback. ApplySettings has to come before the start, since InitAds
 * reads the key, delay and banner position only then. For a reward, the caller sets rewardedindex
 * and calls ShowRewardedAd; Update waits until the interstitial is gone and calls GiveReward,
 * which picks the callback by index and Mode.
 */
#include "ads/AdsManager.h"

#include "ads/AdsSettings.h"
#include "boot/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Device.h"

#include <exception>

namespace citybus {
namespace {

// Calling an empty std::function throws std::bad_function_call, so an unset reward is skipped.
void Grant(const std::function<void()>& reward) {
  if (reward) {
    reward();
  }
}

} // namespace

void AdsManager::ApplySettings(const AdsSettings& settings) {
  androidAppKey = settings.appKey;
  bannerPosition = settings.bannerPosition;
  interstitialDelaySeconds = settings.interstitialDelaySeconds;
  moreGamesUrl = settings.moreGamesUrl;
  rateUsUrl = settings.rateUsUrl;
  promoGames = settings.promoGames;
}

void AdsManager::Awake() {
  // A later boot brings a second copy; the first one and its selection stay.
  if (Instance != nullptr && Instance != this && !Instance->IsDead()) {
    Scenes().Destroy(Object());
    return;
  }
  Instance = this;
  Scenes().DontDestroyOnLoad(Object());
}

void AdsManager::Start() {
  rewardedindex = 0;
  CheckInternetAndRequestForBannersIfNotRequestedBefore();
}

// The player watched the rewarded ad to its end when they close it: that is when the reward
// recorded in rewardedindex is due.
void AdsManager::Update() {
  const AdService* service = Service();
  // A service that has gone away counts as a closed ad. The flag is cleared before the reward is
  // given, so a callback that starts another rewarded ad keeps its own flag.
  if (rewardedShowing_ && (service == nullptr || !service->InterstitialShowing())) {
    rewardedShowing_ = false;
    GiveReward();
  }
}

void AdsManager::OnDestroy() {
  // A duplicate turned away in Awake must not clear the first one's registration.
  if (Instance == this) {
    Instance = nullptr;
  }
}

void AdsManager::CheckInternetAndRequestForBannersIfNotRequestedBefore() {
  // Being offline leaves the flag unset, so a later call tries again; once online, one attempt
  // sets it whatever the outcome.
  if (!InternetReachable() || IsAdsInitaize) {
    return;
  }
  try {
    InitAds();
  } catch (const std::exception& e) {
    // The game plays on without ads; a failed start is not retried in this run.
    Log::For("ads")->warn("the ad service did not start: {}", e.what());
  }
  IsAdsInitaize = true;
}

void AdsManager::DelayInStart() {
  CheckInternetAndRequestForBannersIfNotRequestedBefore();
}

void AdsManager::InitAds() {
  AdService* service = Service();
  if (service == nullptr) {
    Log::For("ads")->info("no ad service on this device; playing without ads");
    return;
  }
  service->ValidateIntegration();
  service->SetInterstitialDelay(interstitialDelaySeconds);
  service->Init(androidAppKey);
  RequestBanner();
}

// Has no null test of its own: InitAds, its only caller, has already returned when there is no
// service.
void AdsManager::RequestBanner() {
  Service()->LoadBanner(GetAdPosition(), AdService::kStandardBanner);
}

BannerPosition AdsManager::GetAdPosition() const {
  return bannerPosition == CustomBannerPosition::TOP ? BannerPosition::Top : BannerPosition::Bottom;
}

void AdsManager::ShowInterstitial() {
  AdService* service = Service();
  if (service != nullptr && service->IsInterstitialReady()) {
    service->ShowInterstitial();
  }
}

// Rewarded requests use the interstitial format; the reward itself is granted by GiveReward.
void AdsManager::ShowRewardedAd() {
  try {
    AdService* service = Service();
    if (service != nullptr && service->IsInterstitialReady()) {
      // Waits for a close only if the service reports the ad as shown. The reward index is read at
      // the close, not here.
      rewardedShowing_ = service->ShowInterstitial();
    }
  } catch (const std::exception& e) {
    Log::For("ads")->warn("the rewarded ad failed: {}", e.what());
  }
}

void AdsManager::GiveReward() {
  switch (rewardedindex) {
  case 3:
    Grant(onRewardSkipLevel);
    break;
  case 2:
    // With index 2, Mode 1 pays the challenge reward, Mode 2 the ordinary one, and other modes pay
    // nothing.
    if (Mode == 1) {
      Grant(onRewardDoubleCashChallenge);
    }
    if (Mode == 2) {
      Grant(onRewardDoubleCash);
    }
    break;
  case 1:
    Grant(onRewardRevive);
    break;
  case 4:
    Grant(onRewardColorUnlock);
    break;
  default:
    break;
  }
}

void AdsManager::OpenMoreGames() {
  Open(moreGamesUrl);
}

void AdsManager::OpenRateUs() {
  if (!InternetReachable()) {
    return;
  }
  Prefs().SetString(SavedKeys::Rate, "Hide");
  // The device is not null here, since InternetReachable returns false without one. The identifier
  // is appended with no separator, so the address must end where it belongs.
  Open(rateUsUrl + GetEngine().Services().device->AppIdentifier());
}

void AdsManager::OpenPromoGame(int k) {
  // Counts from 1: k = 1 opens entry 0 and k = 4 opens entry 3, while 0 and 5 are only logged.
  if (k < 1 || k > static_cast<int>(promoGames.size())) {
    Log::For("ads")->warn("there is no promoted game {} (1 to {})", k, promoGames.size());
    return;
  }
  Open(promoGames[static_cast<std::size_t>(k - 1)]);
}

AdService* AdsManager::Service() const {
  return GetEngine().Services().ads;
}

bool AdsManager::InternetReachable() const {
  const Device* device = GetEngine().Services().device;
  return device != nullptr && device->InternetReachable();
}

void AdsManager::Open(const std::string& url) const {
  if (Device* device = GetEngine().Services().device) {
    device->OpenUrl(url);
  }
}

} // namespace citybus
