#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace citybus {

class Camera;
class SimpleCarController;

// The pad's development keys (see CameraPadScene).
class CameraPadControls : public Behaviour {
public:
  SimpleCarController* bus = nullptr;
  Camera* follow = nullptr;
  Camera* orbit = nullptr;
  // Set views of the bus, after the driving views and the station views.
  std::vector<Camera*> setViews;
  int busCount = 1;

  void Start() override;
  void Update() override;

  int View() const { return view_; }
  void ShowView(int view);

private:
  int ViewCount() const;

  int view_ = 0;
  bool doorsOpen_ = false;
  bool lit_ = false;
};

} // namespace citybus
