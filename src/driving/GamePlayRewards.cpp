// The extras of the result panels: revive, double earnings, level skip, the next weather and
// the rate gift; and the drive's ad chances and rewarded requests.
#include "ads/AdsManager.h"
#include "boot/SavedKeys.h"
#include "driving/GamePlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace citybus {
namespace {

void Show(SceneObject* object, bool shown) {
  if (object != nullptr) {
    object->SetActive(shown);
  }
}

void SetText(SceneObject* row, std::size_t child, const std::string& text) {
  // Child 1 needs a row with at least two children; a shorter row, or a child without a Label, is
  // left as it is.
  if (row == nullptr || row->GetTransform().Children().size() <= child) {
    return;
  }
  if (auto* label = row->GetTransform().Children()[child]->Object().GetComponent<Label>()) {
    label->text = text;
  }
}

} // namespace

// The callbacks capture this object, so they must not outlive it; UnwireRewards takes them back.
void GamePlay::WireRewards() {
  if (AdsManager* ads = AdsManager::Instance) {
    ads->onRewardRevive = [this] { TakeReward_Revive(); };
    ads->onRewardDoubleCash = [this] { TakeReward_DoubleCash(); };
    ads->onRewardDoubleCashChallenge = [this] { Challange_TakeReward_DoubleCash(); };
    ads->onRewardSkipLevel = [this] { TakeReward_SkipLevel(); };
  }
}

void GamePlay::UnwireRewards() {
  // The instance test keeps an object that is no longer current from clearing callbacks its
  // successor has set. It also means this must run before instance is reset, or the callbacks
  // would stay behind.
  if (AdsManager* ads = AdsManager::Instance; ads != nullptr && instance == this) {
    ads->onRewardRevive = nullptr;
    ads->onRewardDoubleCash = nullptr;
    ads->onRewardDoubleCashChallenge = nullptr;
    ads->onRewardSkipLevel = nullptr;
  }
}

void GamePlay::TakeReward_Revive() {
  ++OnceSpawn;
  Show(RevivePanel, false);
  // Taken before the grant, because afterwards the clock can no longer look run down. From 0 the
  // time becomes 180 and LevelTimeDisplay is called; from 40 it becomes 220 and the call is
  // skipped.
  const int before = time;
  time += kReviveSeconds;
  if (before <= 1) {
    LevelTimeDisplay();
  }
  // One collision is handed back without going below zero: 3 becomes 2, and 0 stays 0.
  CollisionAmountDone = std::max(0, CollisionAmountDone - 1);
  CrashOccur();
}

void GamePlay::TakeReward_DoubleCash() {
  // One level end pays its double once, however often the reward is handed out.
  if (doubleCashGranted_) {
    Log::For("driving")->info("the double earnings of this level were already granted");
    return;
  }
  doubleCashGranted_ = true;
  // The trip's ticket and parking earnings are the route controller's; none until it is here.
  const int s = 0;
  Prefs().SetInt(SavedKeys::Coins, Prefs().GetInt(SavedKeys::Coins) + s);
  if (TextMore_ != nullptr) {
    TextMore_->text = std::to_string(2 * s);
  }
  Show(DoubleCash_btn != nullptr ? &DoubleCash_btn->Object() : nullptr, false);
}

void GamePlay::Challange_TakeReward_DoubleCash() {
  // The same flag guards TakeReward_DoubleCash, so a level end grants one of the two doubles, not
  // both.
  if (doubleCashGranted_) {
    Log::For("driving")->info("the double reward of this challenge was already granted");
    return;
  }
  doubleCashGranted_ = true;
  // Only the extra share is added here. With a reward of 500 the balance grows by 500, the row
  // shows 500 and the total reads 1000.
  const int r = ChallengeReward;
  Prefs().SetInt(SavedKeys::Coins, Prefs().GetInt(SavedKeys::Coins) + r);
  SetText(_challengeReward, 1, std::to_string(r));
  if (TextMore_ != nullptr) {
    TextMore_->text = std::to_string(2 * r);
  }
  Show(DoubleCash_btn != nullptr ? &DoubleCash_btn->Object() : nullptr, false);
}

void GamePlay::TakeReward_SkipLevel() {
  if (!skipGranted_) {
    skipGranted_ = true;
    SkipLevelUnlock();
  } else {
    Log::For("driving")->info("this level was already skipped");
  }
  // The buttons and the panel are set even when the reward arrives twice, so the way on stays
  // open; only the unlock is limited to once.
  Show(Fail_Next_btn != nullptr ? &Fail_Next_btn->Object() : nullptr, true);
  Show(Fail_Skip_btn != nullptr ? &Fail_Skip_btn->Object() : nullptr, false);
  Show(SkipCongratesPanel, true);
}

void GamePlay::SkipLevelUnlock() {
  if (mode != 2) {
    return;
  }
  static constexpr const char* kUnlocks[] = {
      SavedKeys::LevelsUnlocked_s, SavedKeys::LevelsUnlocked_night, SavedKeys::LevelsUnlocked_snow};
  // Keeps the index inside kUnlocks, whatever weatherG holds.
  const int w = std::clamp(weatherG, 0, 2);
  PreferenceStore& prefs = Prefs();
  // Turns the level entry into a number within its weather: night entry 5 and snow entry 6 both
  // give 1. Night entry 7 gives 3, so an unlock count of 3 rises to 4, while replaying entry 5
  // gives 1 and changes nothing.
  const int number = prefs.GetInt(LevelKey(w)) - (w == 1 ? 4 : (w == 2 ? 5 : 0));
  const char* unlock = kUnlocks[w];
  if (number >= prefs.GetInt(unlock)) {
    prefs.SetInt(unlock, prefs.GetInt(unlock) + 1);
  }
}

void GamePlay::Next_Weather_Continue() {
  if (AdsManager* ads = AdsManager::Instance) {
    // The transaction spans the writes for the new weather and ends with this block, before the
    // scene loads. Snow has no successor, so weather 2 reloads the scene unchanged, as does a
    // missing AdsManager.
    PreferenceStore::Transaction next(Prefs());
    if (ads->Weather == 0) {
      ads->Weather = 1;
      // Entry 5 is the first night level and entry 6 below the first snow level, matching the
      // offsets 4 and 5 in SkipLevelUnlock.
      Prefs().SetInt(SavedKeys::PD_CurrentLevel_N, 5);
      Prefs().SetInt(SavedKeys::NightWeather, 1);
    } else if (ads->Weather == 1) {
      ads->Weather = 2;
      Prefs().SetInt(SavedKeys::PD_CurrentLevel_S, 6);
      Prefs().SetInt(SavedKeys::SnowWeather, 1);
    }
  }
  LoadScene(kDrivingScene);
  Show(NoTouchPanel, true);
}

void GamePlay::RateUsFtn(int amount) {
  PreferenceStore& prefs = Prefs();
  prefs.SetInt(SavedKeys::Coins, prefs.GetInt(SavedKeys::Coins) + amount);
  // Saved before the link opens, since the system may end the app while it is in the background.
  prefs.Save();
  Show(CompleteCongratesPanel, false);
  Device* device = GetEngine().Services().device;
  if (device != nullptr && AdsManager::Instance != nullptr) {
    device->OpenUrl(AdsManager::Instance->rateUsUrl + device->AppIdentifier());
  }
}

void GamePlay::PriorityAd() {
  AdsManager* ads = AdsManager::Instance;
  if (ads == nullptr || (mode != 1 && mode != 2)) {
    return;
  }
  PreferenceStore& prefs = Prefs();
  const int counter = prefs.GetInt(SavedKeys::AdsCounter);
  // Odd counts only advance the counter. In mode 2, starting with both values at 0, count 0 shows
  // an ad and sets adtry, count 2 clears adtry without an ad, and count 4 shows one again: one ad
  // in four calls. Mode 1 shows none and makes the next even call in mode 2 pass without an ad.
  if (counter % 2 != 0) {
    prefs.SetInt(SavedKeys::AdsCounter, counter + 1);
    return;
  }
  if (mode == 1) {
    ads->adtry = 1;
  } else if (ads->adtry == 0) {
    ads->adtry = 1;
    ads->ShowInterstitial();
  } else {
    ads->adtry = 0;
  }
  prefs.SetInt(SavedKeys::AdsCounter, counter + 1);
}

void GamePlay::ResetAdsforRewarded() {
  PreferenceStore& prefs = Prefs();
  // This is the stored AdTry count, separate from the adtry field PriorityAd uses; it stops at 0.
  prefs.SetInt(SavedKeys::AdTry, std::max(0, prefs.GetInt(SavedKeys::AdTry) - 1));
}

void GamePlay::WatchRewardedVideo() {
  ++OnceSpawn;
  ResetAdsforRewarded();
  if (AdsManager* ads = AdsManager::Instance) {
    // The index goes in before the request: 1 here, 2 for double cash, 3 for the level skip.
    // Nothing is granted at this point; that is left to the TakeReward methods.
    ads->rewardedindex = 1;
    ads->ShowRewardedAd();
  }
}

void GamePlay::WatchRewardedForDoubleCash() {
  ResetAdsforRewarded();
  if (AdsManager* ads = AdsManager::Instance) {
    ads->rewardedindex = 2;
    ads->ShowRewardedAd();
  }
}

void GamePlay::WatchRewardedForSkipLevel() {
  ResetAdsforRewarded();
  if (AdsManager* ads = AdsManager::Instance) {
    ads->rewardedindex = 3;
    ads->ShowRewardedAd();
  }
}

void GamePlay::OpenPromoGame(int k) {
  if (AdsManager::Instance != nullptr) {
    AdsManager::Instance->OpenPromoGame(k);
  }
}

} // namespace citybus
