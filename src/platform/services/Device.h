#pragma once

#include <functional>
#include <optional>
#include <string>

namespace citybus {

struct DeviceOptions {
  std::optional<int> memoryMbOverride; // pretend to be a smaller (or larger) device
  bool offline = false;                // pretend there is no internet
  std::string appVersion;
  std::string appIdentifier;
};

// What the game asks of the device it runs on: memory, network, the browser or store, quitting
// and keeping the screen on. On the desktop these map to SDL, with options to play a phone.
class Device {
public:
  using UrlOpener = std::function<bool(const std::string& url)>;

  explicit Device(DeviceOptions options, UrlOpener urlOpener = SdlOpenUrl);

  int SystemMemoryMb() const;
  const std::string& AppVersion() const { return options_.appVersion; }
  const std::string& AppIdentifier() const { return options_.appIdentifier; }
  bool InternetReachable() const { return !options_.offline; }

  // Hands http://, https:// and market:// addresses to the opener; anything else is refused and
  // logged. Returns whether the address was opened.
  bool OpenUrl(const std::string& url);

  // The app's main loop watches this flag and ends the game.
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  void KeepScreenAwake(bool on);
  bool ScreenKeptAwake() const { return screenKeptAwake_; }

  // Opens the address with the desktop's handler through SDL (no shell involved).
  static bool SdlOpenUrl(const std::string& url);

private:
  DeviceOptions options_;
  UrlOpener urlOpener_;
  bool quitRequested_ = false;
  bool screenKeptAwake_ = false;
};

} // namespace citybus
