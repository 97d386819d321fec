#pragma once

#include "platform/core/Behaviour.h"

#include <optional>
#include <string>
#include <vector>

namespace citybus {

class Image;

// The settings panel: five sound volumes, the steering sensitivity, the traffic density and the
// steering scheme, each volume shown as the fill of a bar and moved by holding its plus or
// minus control. The same panel serves the menu and the driving scene; in the driving scene it
// also pushes the new values into the running drive.
class SettingContoller : public Behaviour {
public:
  // One option per steering scheme, in scheme order; each option's first child is its
  // selected mark.
  std::vector<SceneObject*> contoleSelectionBtns;
  Image* musicVolLevelImages = nullptr;
  Image* envirnomentVolLevelImages = nullptr;
  Image* engineVolLevelImages = nullptr;
  Image* busFXVolLevelImages = nullptr;
  Image* buttonVolLevelImages = nullptr;
  Image* sensitivityLevelImages = nullptr;
  Image* traficOpcityVolLevelImages = nullptr;

  // Traffic vehicles placed at each spawn trigger for a traffic level (1, 2 or 3); none for
  // any other level, which leaves the count as it was.
  static std::optional<int> SpawnsForTraffic(int level);

  void Awake() override;
  void Update() override;

  void SelectContollerType(int SelectedIndex);
  void VolBtnPressed(const std::string& WhattoDo);
  void VolBtnUpPressed(const std::string& Bname);
  void TrafficOpacity_plus();
  void TrafficOpacity_minus();
  void SaveAudioSettingsAtGamePlayScene();
  void InitializeSettings();

private:
  // A bar moved by a pair of hold controls, and the key it is saved under.
  struct HoldBar {
    const char* up;
    const char* down;
    Image* SettingContoller::*bar;
    const char* key;
  };
  static const std::vector<HoldBar>& HoldBars();
  static const HoldBar* FindHoldBar(const std::string& name);

  void StepHeld(float seconds);
  void SetMusicLive() const;
  void StepTraffic(float step);
  void CopyIntoDrive() const;

  bool IsPressed = false;
  std::string BtnName;
  int scene = 0; // the build index of the scene this panel lives in: 1 menu, 2 driving
};

} // namespace citybus
