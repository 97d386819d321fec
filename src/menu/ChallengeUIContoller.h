#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace citybus {

class Image;

// The locks of the menu's challenge list. When the list is first shown it opens the challenges
// the player has reached: the first CompleteChallenges of them lose their lock cover, and the
// bars joining open challenges fill up.
class ChallengeUIContoller : public Behaviour {
public:
  ChallengeUIContoller() = default;
  // With the lists already known, for a list built in a running scene (where Awake comes at
  // once).
  ChallengeUIContoller(std::vector<SceneObject*> challengesButtons, std::vector<Image*> fills)
      : ChallengesButtons(std::move(challengesButtons)), fills(std::move(fills)) {}

  // The lock cover of each challenge button, in challenge order.
  std::vector<SceneObject*> ChallengesButtons;
  // Position k - 1 holds the bar joining challenge k to challenge k + 1.
  std::vector<Image*> fills;
  // The saved CompleteChallenges, read when the list wakes.
  int unlockedCount = 0;

  void Awake() override;
};

} // namespace citybus
