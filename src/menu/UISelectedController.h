#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace citybus {

// The highlight of the mode selection's options: the option last chosen keeps its highlighted
// look across visits.
class UISelectedController : public Behaviour {
public:
  struct SelectionsOption {
    SceneObject* selected = nullptr;
    SceneObject* unSelected = nullptr;
  };

  std::vector<SelectionsOption> Btns;

  void Awake() override;
  void SetSelectedBtns(int BtnIndex);
  void OnOffBtn();
};

} // namespace citybus
