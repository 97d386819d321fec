#pragma once

#include "platform/audio/AudioClip.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace citybus {

// The game's sounds, every one made in code from a short recipe: the same samples on every run,
// 44.1 kHz mono, peaks within [-1, 1]. The loops join seamlessly and are meant to be played
// with AudioSource::loop set. Looked up by name:
//
//   the bus      EngineExterior, EngineInterior (loops; pitch 1 is idle, raise pitch with revs;
//                the interior one is the same engine heard through the cab, muffled),
//                BrakeHiss, AirRelease, GearShift, Horn (loop, two tones sounding together,
//                held for as long as the horn is), IndicatorTick (loop), ReverseBeeper (loop),
//                DoorOpen, DoorClose, Footstep, Footsteps (loop, passengers walking),
//                CollisionCrunch, StopChime, FuelPump (loop)
//   the street   StreetOutside, StreetInside (loops; inside is the same street, muffled)
//   interface    ButtonClick, LockedClick, CardShuffle, ModeOpen, BusSelect, LevelSelect,
//                ModeSelect, Upgrade, Notifier, LevelCompleted, ChallengeComplete
//   music        MenuMusic, DrivingMusic (loops of four bars)
class ClipLibrary {
public:
  static constexpr int kSampleRate = 44100;
  // The engine loops' firing frequency at pitch 1.
  static constexpr double kEngineFrequency = 40.0;

  static constexpr std::array<std::string_view, 30> kNames{
      "EngineExterior", "EngineInterior", "BrakeHiss",         "AirRelease",  "GearShift",
      "Horn",           "IndicatorTick",  "ReverseBeeper",     "DoorOpen",    "DoorClose",
      "Footstep",       "Footsteps",      "CollisionCrunch",   "StopChime",   "FuelPump",
      "StreetOutside",  "StreetInside",   "ButtonClick",       "LockedClick", "CardShuffle",
      "ModeOpen",       "BusSelect",      "LevelSelect",       "ModeSelect",  "Upgrade",
      "Notifier",       "LevelCompleted", "ChallengeComplete", "MenuMusic",   "DrivingMusic"};

  // Makes every clip, the recipes side by side on the machine's cores.
  ClipLibrary();

  // The clip, or nullptr with an error line for a name that is not in kNames.
  ClipRef Find(std::string_view name) const;
  std::size_t Size() const { return clips_.size(); }
  // Whether the clip is made to be played as a loop.
  static bool IsLoop(std::string_view name);

  // The process's library, made on first use (the program asks for it at start so no frame
  // waits); safe to call from any thread.
  static const ClipLibrary& Shared();
  static ClipRef Get(std::string_view name) { return Shared().Find(name); }

private:
  std::map<std::string, ClipRef, std::less<>> clips_;
};

} // namespace citybus
