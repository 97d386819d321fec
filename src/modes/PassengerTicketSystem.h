#pragma once

#include "platform/core/Behaviour.h"

namespace citybus {

// The trip's earnings: a ticket per passenger picked up, and a parking bonus per graded stop.
class PassengerTicketSystem : public Behaviour {
public:
  static inline PassengerTicketSystem* instance = nullptr;

  int TotalPassangerInTrip = 0;
  int PricePerTicket = 0;
  int TotalEarnedCoins = 0;
  int PerfectParkingReward = 0;
  int GoodParkingReward = 0;
  int AverageParkingReward = 0;
  int PerfectCount = 0;
  int GoodCount = 0;
  int AverageCount = 0;
  int TotalEarnedCoinsByParking = 0;
  int currentLevel = 0; // the level entry

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void CalculatePassengerReward();
  void CalculateParkingReward();
};

} // namespace citybus
