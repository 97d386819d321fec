/*
 * Keeps the chosen option's index in the preferences and redraws the option pairs from it. Awake
 * seeds a missing index, SetSelectedBtns stores a new one, and both end in OnOffBtn, which reads
 * it back.
 */
#include "menu/UISelectedController.h"

#include "boot/SavedKeys.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"

#include <algorithm>

namespace citybus {
namespace {

void Show(SceneObject* object, bool shown) {
  if (object != nullptr) {
    object->SetActive(shown);
  }
}

} // namespace

void UISelectedController::Awake() {
  if (!Prefs().HasKey(SavedKeys::ModeSelectBtnIndex)) {
    Prefs().SetInt(SavedKeys::ModeSelectBtnIndex, 2);
  }
  OnOffBtn();
}

void UISelectedController::SetSelectedBtns(int BtnIndex) {
  Prefs().SetInt(SavedKeys::ModeSelectBtnIndex, BtnIndex);
  OnOffBtn();
}

void UISelectedController::OnOffBtn() {
  // A saved index at or past the last option highlights none of them.
  const int saved = Prefs().GetInt(SavedKeys::ModeSelectBtnIndex);
  // With three options a saved 7 becomes 3, which no option has, so each pair shows its unselected
  // look. A negative index matches none either.
  const int highlighted = std::min(saved, static_cast<int>(Btns.size()));
  for (std::size_t i = 0; i < Btns.size(); ++i) {
    const bool on = static_cast<int>(i) == highlighted;
    Show(Btns[i].selected, on);
    Show(Btns[i].unSelected, !on);
  }
}

} // namespace citybus
