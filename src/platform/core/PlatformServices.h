#pragma once

namespace citybus {

class AdService;
class Analytics;
class AudioSystem;
class Device;
class Input;
class Notifications;
class PhysicsWorld;
class PreferenceStore;
class QualitySettings;
class RenderWorld;
class UiSystem;

// The platform facilities the game reaches through its engine; owned by the program.
struct PlatformServices {
  PreferenceStore* prefs = nullptr;
  Analytics* analytics = nullptr;
  Notifications* notifications = nullptr;
  Device* device = nullptr;
  QualitySettings* quality = nullptr;
  Input* input = nullptr;
  AudioSystem* audio = nullptr;
  RenderWorld* render = nullptr;
  UiSystem* ui = nullptr;
  PhysicsWorld* physics = nullptr;
  AdService* ads = nullptr;
};

} // namespace citybus
