#pragma once

#include "platform/core/Behaviour.h"

#include <string>

namespace citybus {

class Label;
class Slider;

// The boot scene's behaviour: shows the version, writes the first-run values, picks the
// graphics quality from the device's memory and loads the menu behind a progress bar.
class Load_Scene : public Behaviour {
public:
  // Devices with less memory than this run at the lowest quality.
  static constexpr int kHighQualityMemoryMb = 2300;
  static constexpr const char* kMenuScene = "_MainMenu";

  // The scene the boot goes on to: the menu, unless a development run starts elsewhere
  // (a build index or a name).
  std::string nextScene = kMenuScene;

  Slider* Loadingbar = nullptr;
  Label* LoadingText = nullptr;
  Label* VersionText = nullptr;

  void Start() override;

  // Writes the values a first run needs and resets the ones every boot resets.
  void Initialize_SavedKeys();

  // The bar and label for a load progress; progress 0.9 means built and shows as full.
  void ShowProgress(float progress);

  static int QualityLevelFor(int memoryMb);
  // A float as the game shows it: shortest form that reads back the same ("50", "12.5").
  static std::string FloatText(float value);

private:
  Routine LoadMenu();
};

} // namespace citybus
