#include "menu/ChallengeUIContoller.h"

#include "boot/SavedKeys.h"
#include "boot/SavedValues.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace citybus {

void ChallengeUIContoller::Awake() {
  unlockedCount = SavedValues::OpenCount(Prefs(), SavedKeys::CompleteChallenges);
  // After the last challenge the count is one past the list; neither list is read past its end.
  const std::size_t reach = std::max(ChallengesButtons.size(), fills.size() + 1);
  const std::size_t open = std::min(static_cast<std::size_t>(std::max(unlockedCount, 0)), reach);
  for (std::size_t i = 0; i < open; ++i) {
    if (i < ChallengesButtons.size() && ChallengesButtons[i] != nullptr) {
      ChallengesButtons[i]->SetActive(false);
    }
    // Challenge i + 1 is open, so the bar reaching it from challenge i is full.
    if (i >= 1 && i - 1 < fills.size() && fills[i - 1] != nullptr) {
      fills[i - 1]->fillAmount = 1.0f;
    }
  }
}

} // namespace citybus
