/*
 * Reads ads.json and checks its values while filling an AdsSettings, so a caller gets either a
 * complete set or an exception. The checks rely on DataFile::Fail throwing; none of them repairs a
 * value. Addresses are split and percent-decoded only to inspect the referrer, and are stored
 * exactly as written in the file.
 */
#include "ads/AdsSettings.h"

#include "platform/data/DataFile.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace citybus {
namespace {

constexpr std::string_view kSource = "utm_source=citybus";

// The parts are views into text, which must outlive them. There is at least one part: an empty
// text gives one empty part, and "a&&b" gives "a", "" and "b".
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Returns 0 to 15, or -1 for anything else; 'F' becomes 'f' and gives 5 + 10 = 15. The unsigned
// char casts are needed because the cctype functions are undefined for negative values.
int HexValue(char c) {
  if (std::isdigit(static_cast<unsigned char>(c))) {
    return c - '0';
  }
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// %XX escapes undone; a broken escape is kept as it stands.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound makes sure both digits exist. "%3D" gives 3 * 16 + 13 = 61, which is '=', while a
    // trailing "%3" is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// A store or web address the device will open: https:// or market://, something after the
// scheme, and no spaces or control characters.
bool IsStoreAddress(const std::string& url) {
  const bool unsafe = std::any_of(url.begin(), url.end(), [](char c) {
    // As a signed char, a UTF-8 byte above 0x7f would be negative and be taken for a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
  const auto hasScheme = [&](std::string_view scheme) {
    return url.size() > scheme.size() && url.starts_with(scheme);
  };
  return !unsafe && (hasScheme("https://") || hasScheme("market://"));
}

// The store counts installs by the referrer parameter: its (escaped) value must name citybus
// as the source.
bool NamesCitybusAsReferrer(const std::string& url) {
  const std::size_t query = url.find('?');
  if (query == std::string::npos) {
    return false;
  }
  // Split before decoding, so an escaped "%26" stays inside its value.
  // "referrer=utm_source%3Dcitybus%26a%3Db" is one parameter here and decodes to two pairs, the
  // first of which matches.
  for (std::string_view parameter : Split(std::string_view(url).substr(query + 1), '&')) {
    if (!parameter.starts_with("referrer=")) {
      continue;
    }
    // Skips the 9 characters of "referrer=". The decoded text needs a name because the views from
    // the inner Split point into it.
    const std::string referrer = PercentDecoded(parameter.substr(9));
    for (std::string_view pair : Split(referrer, '&')) {
      if (pair == kSource) {
        return true;
      }
    }
  }
  return false;
}

std::string StoreAddress(const DataFile& file, const std::string& pointer) {
  std::string url = file.String(pointer);
  if (!IsStoreAddress(url)) {
    file.Fail(pointer, "expected an https:// or market:// address without spaces");
  }
  return url;
}

// Only the exact upper-case words are accepted; "top" fails instead of falling back to the bottom.
CustomBannerPosition BannerPositionOf(const DataFile& file, const std::string& pointer) {
  const std::string text = file.String(pointer);
  if (text == "TOP") {
    return CustomBannerPosition::TOP;
  }
  if (text != "BOTTOM") {
    file.Fail(pointer, "expected \"TOP\" or \"BOTTOM\"");
  }
  return CustomBannerPosition::BOTTOM;
}

} // namespace

AdsSettings AdsSettings::Load(const std::filesystem::path& contentDir) {
  const DataFile file = DataFile::Load(contentDir, "ads.json");
  AdsSettings settings;
  settings.appKey = file.String("/appKey");
  if (settings.appKey.empty()) {
    file.Fail("/appKey", "expected the ad service's app key, not an empty text");
  }
  settings.bannerPosition = BannerPositionOf(file, "/bannerPosition");
  settings.interstitialDelaySeconds = file.Number("/interstitialDelaySeconds", 0.0, 86400.0);
  settings.moreGamesUrl = StoreAddress(file, "/moreGamesUrl");
  settings.rateUsUrl = StoreAddress(file, "/rateUsUrl");
  // The count is settled first, so the pointers "/promoGames/0" to "/promoGames/3" built below all
  // refer to existing entries.
  if (file.Strings("/promoGames", kPromoGames).size() != kPromoGames) {
    file.Fail("/promoGames", "expected exactly 4 addresses");
  }
  for (std::size_t i = 0; i < kPromoGames; ++i) {
    const std::string pointer = "/promoGames/" + std::to_string(i);
    settings.promoGames[i] = StoreAddress(file, pointer);
    if (!NamesCitybusAsReferrer(settings.promoGames[i])) {
      file.Fail(pointer, "expected a referrer parameter naming citybus as the source "
                         "(referrer=utm_source%3Dcitybus)");
    }
  }
  return settings;
}

} // namespace citybus
