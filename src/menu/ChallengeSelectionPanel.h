#pragma once

#include "modes/Mission.h"

#include <functional>
#include <vector>

namespace citybus {

class ChallengeUIContoller;
class Scene;
class SceneObject;

// What the menu wants done by the challenge list's controls.
struct ChallengePanelHooks {
  std::function<void(int challengeNumber)> onChallenge; // an open card: drive that challenge
  std::function<void()> onBack;                         // the back control
  std::function<void()> onClick;                        // the click sound of every open control
  std::function<void()> onLockedClick;                  // a tap on a locked card
};

// The free mode's challenge list: every mission as a card on a winding path, three to a row
// (day, night, snow for the first nine), joined by bars that fill as the path opens up.
//
//   EnvirnomentSelectionPanel        Animator, AnimationCompleted, ChallengeUIContoller
//     Title, Back
//     Bar1 .. Bar<n-1>               (each: Fill, the bar joining card k to card k + 1)
//     Challenge1 .. Challenge<n>     (each: Number, Weather, Description, Reward/Coin,
//                                     Reward/Amount, Lock)
//
// It fills the screen below the top bar, where the coin balance shows. A card's Lock covers it
// until the challenge is open and catches its touches. The animator opens with
// "FreeChallengeOpen" (the card-shuffle sound from start to end, then "DisableNoTouch") and
// closes with "FreeChallengeClose" (ending in "BackCallMethod").
class ChallengeSelectionPanel {
public:
  static constexpr const char* kName = "EnvirnomentSelectionPanel";
  static constexpr const char* kOpenState = "FreeChallengeOpen";
  static constexpr const char* kCloseState = "FreeChallengeClose";
  // Reference pixels at the top of the screen left to the coin bar.
  static constexpr float kTopBarHeight = 120.0f;
  static constexpr int kColumns = 3;

  // Builds the panel as a child of `canvas`, left active (hide it to keep it closed: its
  // controller reads the open challenges when the panel is first shown), and returns the
  // controller.
  static ChallengeUIContoller& Build(Scene& scene, SceneObject& canvas,
                                     const std::vector<Mission>& missions,
                                     const ChallengePanelHooks& hooks);
};

} // namespace citybus
