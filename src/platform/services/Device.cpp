#include "platform/services/Device.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <spdlog/fmt/fmt.h>
#include <string_view>
#include <utility>

namespace citybus {
namespace {

constexpr std::array<std::string_view, 3> kOpenableSchemes = {"http://", "https://", "market://"};
constexpr std::size_t kMaxLoggedUrl = 200;

// prefix is lower case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == lower;
         });
}

// Control characters could smuggle a second line or argument into whatever handles the address,
// and a space is never part of a well-formed one.
bool IsUnsafeChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7f;
}

// The address as it may appear in the log: control characters shown as \xNN, long ones cut.
std::string Printable(const std::string& url) {
  std::string shown;
  for (std::size_t i = 0; i < url.size() && i < kMaxLoggedUrl; ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    shown += byte < 0x20 || byte == 0x7f ? fmt::format("\\x{:02x}", byte) : std::string(1, url[i]);
  }
  if (url.size() > kMaxLoggedUrl) {
    shown += "...";
  }
  return shown;
}

bool IsOpenableUrl(const std::string& url) {
  if (std::any_of(url.begin(), url.end(), IsUnsafeChar)) {
    return false;
  }
  // Schemes are case-insensitive; an address must have something after its scheme.
  return std::any_of(kOpenableSchemes.begin(), kOpenableSchemes.end(), [&](std::string_view s) {
    return url.size() > s.size() && StartsWithIgnoringCase(url, s);
  });
}

} // namespace

Device::Device(DeviceOptions options, UrlOpener urlOpener)
    : options_(std::move(options)), urlOpener_(std::move(urlOpener)) {}

int Device::SystemMemoryMb() const {
  return options_.memoryMbOverride ? *options_.memoryMbOverride : SDL_GetSystemRAM();
}

bool Device::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::For("services")->warn("device: refused to open \"{}\"", Printable(url));
    return false;
  }
  if (!urlOpener_ || !urlOpener_(url)) {
    Log::For("services")->warn("device: could not open \"{}\"", Printable(url));
    return false;
  }
  return true;
}

// Without SDL video (tests, headless tools) there is no screen saver to talk to; the flag alone
// records what the game asked for.
void Device::KeepScreenAwake(bool on) {
  screenKeptAwake_ = on;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    return;
  }
  if (on) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

bool Device::SdlOpenUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::For("services")->warn("device: SDL could not open an address: {}", SDL_GetError());
    return false;
  }
  return true;
}

} // namespace citybus
