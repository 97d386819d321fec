#pragma once

#include "ads/CustomBannerPosition.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>

namespace citybus {

// The ad service's app key, the banner's place, the pacing of the stand-in service's
// interstitials and the store addresses, from data/ads.json.
struct AdsSettings {
  static constexpr std::size_t kPromoGames = 4;

  std::string appKey;
  CustomBannerPosition bannerPosition = CustomBannerPosition::BOTTOM;
  double interstitialDelaySeconds = 30.0;
  std::string moreGamesUrl; // the maker's page in the store
  std::string rateUsUrl;    // the store's details-page address; the app identifier follows it
  // The maker's other games, each address carrying a referrer that names citybus as the source.
  std::array<std::string, kPromoGames> promoGames;

  // Throws DataError naming the file and the field when a value is missing or unusable.
  static AdsSettings Load(const std::filesystem::path& contentDir);
};

} // namespace citybus
