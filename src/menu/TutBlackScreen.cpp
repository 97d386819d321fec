/*
 * Hides the object tagged TopPanel each time this overlay is enabled, if one is found.
 */
#include "menu/TutBlackScreen.h"

#include "platform/core/SceneManager.h"

namespace citybus {

void TutBlackScreen::OnEnable() {
  if (SceneObject* topPanel = Scenes().FindWithTag("TopPanel")) {
    topPanel->SetActive(false);
  }
}

} // namespace citybus
