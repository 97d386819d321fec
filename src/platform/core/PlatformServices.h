#pragma once

namespace citybus {

class Analytics;
class Device;
class Notifications;
class PreferenceStore;
class QualitySettings;

// The platform facilities the game reaches through its engine; owned by the program.
struct PlatformServices {
  PreferenceStore* prefs = nullptr;
  Analytics* analytics = nullptr;
  Notifications* notifications = nullptr;
  Device* device = nullptr;
  QualitySettings* quality = nullptr;
};

} // namespace citybus
