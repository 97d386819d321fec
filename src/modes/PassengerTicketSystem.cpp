/*
 * Keeps the trip's passenger and parking counts and turns them into coins, with the ticket price
 * taken from the route's level row in mode 2.
 */
#include "modes/PassengerTicketSystem.h"

#include "ads/AdsManager.h"
#include "driving/GamePlay.h"
#include "modes/MyPassengerSystem.h"
#include "platform/prefs/PreferenceStore.h"

namespace citybus {

void PassengerTicketSystem::Awake() {
  instance = this;
}

void PassengerTicketSystem::Start() {
  instance = this;
  const AdsManager* ads = AdsManager::Instance;
  if (ads == nullptr || ads->Mode != 2) {
    return;
  }
  currentLevel = Prefs().GetInt(GamePlay::LevelKey(ads->Weather), 1);
  // The ticket price comes from the row that sets the level's clock.
  if (const MyPassengerSystem* route = MyPassengerSystem::Instance) {
    if (const Levels* row = route->Row()) {
      PricePerTicket = row->LevelReward;
    }
  }
}

void PassengerTicketSystem::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
  }
}

void PassengerTicketSystem::CalculatePassengerReward() {
  TotalEarnedCoins = TotalPassangerInTrip * PricePerTicket;
}

void PassengerTicketSystem::CalculateParkingReward() {
  // Adds to the running total, unlike the ticket sum, so it belongs at the trip's end, once.
  TotalEarnedCoinsByParking += PerfectCount * PerfectParkingReward + GoodCount * GoodParkingReward +
                               AverageCount * AverageParkingReward;
}

} // namespace citybus
