/*
 * Hands control to the menu by loading build index 1 on waking.
 */
#include "boot/LoadMainMenu.h"

#include "platform/core/SceneManager.h"

namespace citybus {

void LoadMainMenu::Awake() {
  Scenes().LoadScene(kMenuBuildIndex);
}

} // namespace citybus
