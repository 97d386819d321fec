/*
 * Checks how AdsSettings::Load turns the ads.json of a folder into settings, or into a DataError
 * that says what is wrong. One test loads the repository's own data folder and passes its
 * addresses through a Device; the others write a file into a temporary folder and load that. Most
 * of them start from ValidFile and alter one field, so a refusal can be traced to that field
 * alone. Refusals are matched on their message text, which makes the wording part of what is
 * tested.
 */
#include "ads/AdsSettings.h"

#include "platform/data/DataFile.h"
#include "platform/services/Device.h"
#include "support/ProgramRun.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace citybus {
namespace {

using nlohmann::json;
using testing::TempDir;
using testing::WriteFile;

// Load is given a folder and looks for ads.json inside it, so this stops at the data folder.
// CITYBUS_SOURCE_DIR has to be defined by the build as a string.
const std::filesystem::path kShipped = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

// Each call builds a new object, so a test may alter its own without affecting the next case. The
// values have to pass all the checks in Load, otherwise a refusal in the bad-file cases could come
// from a field other than the altered one. That is why promoGames holds exactly four addresses,
// each with a referrer.
json ValidFile() {
  const std::string promo = "market://details?id=games.example.";
  // %3D and %26 are the escaped forms of = and &. Escaped, the whole of
  // utm_source=citybus&utm_medium=cross_promo is the value of the one referrer parameter; a bare &
  // would end that value early.
  const std::string referrer = "&referrer=utm_source%3Dcitybus%26utm_medium%3Dcross_promo";
  return json{{"appKey", "key-1"},
              {"bannerPosition", "TOP"},
              {"interstitialDelaySeconds", 12.5},
              {"moreGamesUrl", "https://maker.example/games"},
              {"rateUsUrl", "market://details?id="},
              {"promoGames", json::array({promo + "a" + referrer, promo + "b" + referrer,
                                          promo + "c" + referrer, promo + "d" + referrer})}};
}

// Writes ads.json anew on each call, so one folder can serve a series of loads, each seeing just
// the latest contents. A DataError from Load passes through to the caller.
AdsSettings LoadFrom(const TempDir& dir, const json& file) {
  WriteFile(dir.Path() / "ads.json", file.dump());
  return AdsSettings::Load(dir.Path());
}

TEST(AdsSettingsTest, TheShippedFileLoadsAndItsAddressesCanBeOpened) {
  const AdsSettings settings = AdsSettings::Load(kShipped);
  EXPECT_FALSE(settings.appKey.empty());
  std::vector<std::string> opened;
  // The callback takes the place of really opening an address: it records the address and reports
  // success. It holds opened by reference, so opened is declared before the device and outlives
  // it.
  Device device(DeviceOptions{}, [&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_TRUE(device.OpenUrl(settings.moreGamesUrl));
  // rateUsUrl is a prefix that ends where the application id belongs, so it is opened with an id
  // appended.
  EXPECT_TRUE(device.OpenUrl(settings.rateUsUrl + "games.citybus.desktop"));
  for (const std::string& promo : settings.promoGames) {
    EXPECT_TRUE(device.OpenUrl(promo)) << promo;
  }
  // One address for more games, one for rating and one for each promotion: with four promotions, 2
  // + 4 = 6. The count shows that each accepted address also reached the callback.
  EXPECT_EQ(opened.size(), 2 + AdsSettings::kPromoGames);
}

TEST(AdsSettingsTest, AValidFileIsReadAsWritten) {
  TempDir dir;
  const AdsSettings settings = LoadFrom(dir, ValidFile());
  EXPECT_EQ(settings.appKey, "key-1");
  EXPECT_EQ(settings.bannerPosition, CustomBannerPosition::TOP);
  EXPECT_DOUBLE_EQ(settings.interstitialDelaySeconds, 12.5);
  EXPECT_EQ(settings.moreGamesUrl, "https://maker.example/games");
  EXPECT_EQ(settings.rateUsUrl, "market://details?id=");
  // The two literals join into one string. The escapes are expected back exactly as written, so
  // Load must not decode them.
  EXPECT_EQ(settings.promoGames[2], "market://details?id=games.example.c&referrer=utm_source%"
                                    "3Dcitybus%26utm_medium%3Dcross_promo");

  // The second load uses the same folder, so the BOTTOM file replaces the TOP one read above.
  json bottom = ValidFile();
  bottom["bannerPosition"] = "BOTTOM";
  EXPECT_EQ(LoadFrom(dir, bottom).bannerPosition, CustomBannerPosition::BOTTOM);
}

TEST(AdsSettingsTest, ReferrersNamingCitybusAreAcceptedHoweverTheyAreWritten) {
  // The three forms differ in where the referrer stands and how it is escaped: last in the query
  // with %3D, first in the query with a lower-case %3d and the source as its second item, and with
  // a plain = that is not escaped at all.
  const char* accepted[] = {
      "https://store.example/app?id=x&referrer=utm_source%3Dcitybus",
      "https://store.example/app?referrer=utm_medium%3Dpromo%26utm_source%3dcitybus&id=x",
      "market://details?id=x&referrer=utm_source=citybus",
  };
  TempDir dir;
  for (const char* url : accepted) {
    SCOPED_TRACE(url);
    json file = ValidFile();
    // One entry is replaced and the list keeps its four entries, so the count check still passes
    // and the referrer check decides.
    file["promoGames"][1] = url;
    EXPECT_EQ(LoadFrom(dir, file).promoGames[1], url);
  }
}

TEST(AdsSettingsTest, ABadFileNamesTheFileAndTheField) {
  // Each spoil function breaks one field of a valid file. The message is a fragment to be found in
  // the error, so some cases stop after the part that matters. The field is given as a JSON
  // pointer with indexes from 0: /promoGames/2 is the third address. The file is named
  // data/ads.json although it lies in a temporary folder. Too few and too many promotions have
  // different messages, and citybusx shows that the source name must match as a whole.
  const struct {
    const char* what;
    std::function<void(json&)> spoil;
    const char* message;
  } cases[] = {
      {"no app key", [](json& f) { f.erase("appKey"); }, "data/ads.json: /appKey: missing"},
      {"an empty app key", [](json& f) { f["appKey"] = ""; }, "data/ads.json: /appKey: expected"},
      {"a side position", [](json& f) { f["bannerPosition"] = "LEFT"; },
       "data/ads.json: /bannerPosition: expected \"TOP\" or \"BOTTOM\""},
      {"a lower-case position", [](json& f) { f["bannerPosition"] = "top"; },
       "data/ads.json: /bannerPosition: expected \"TOP\""},
      {"a numbered position", [](json& f) { f["bannerPosition"] = 1; },
       "data/ads.json: /bannerPosition: expected a string"},
      {"a negative delay", [](json& f) { f["interstitialDelaySeconds"] = -1; },
       "data/ads.json: /interstitialDelaySeconds: expected a number from 0 to 86400"},
      {"a delay of ages", [](json& f) { f["interstitialDelaySeconds"] = 1e300; },
       "data/ads.json: /interstitialDelaySeconds: expected a number from 0 to 86400"},
      {"a delay in words", [](json& f) { f["interstitialDelaySeconds"] = "soon"; },
       "data/ads.json: /interstitialDelaySeconds: expected a number"},
      {"a file address", [](json& f) { f["moreGamesUrl"] = "file:///etc/passwd"; },
       "data/ads.json: /moreGamesUrl: expected an https:// or market:// address"},
      {"a plain web address", [](json& f) { f["moreGamesUrl"] = "http://maker.example"; },
       "data/ads.json: /moreGamesUrl: expected an https://"},
      {"a space in the store page", [](json& f) { f["rateUsUrl"] = "market://details?id= "; },
       "data/ads.json: /rateUsUrl: expected an https://"},
      {"a scheme alone", [](json& f) { f["rateUsUrl"] = "market://"; },
       "data/ads.json: /rateUsUrl: expected an https://"},
      {"three promotions", [](json& f) { f["promoGames"].erase(3); },
       "data/ads.json: /promoGames: expected a list of at least 4"},
      {"five promotions", [](json& f) { f["promoGames"].push_back(f["promoGames"][0]); },
       "data/ads.json: /promoGames: expected exactly 4 addresses"},
      {"a promotion that is not text", [](json& f) { f["promoGames"][2] = 7; },
       "data/ads.json: /promoGames/2: expected a string"},
      {"a promotion without a referrer",
       [](json& f) { f["promoGames"][3] = "market://details?id=games.example.d"; },
       "data/ads.json: /promoGames/3: expected a referrer parameter naming citybus"},
      {"a referrer naming another source",
       [](json& f) { f["promoGames"][0] = "market://details?id=x&referrer=utm_source%3Dother"; },
       "data/ads.json: /promoGames/0: expected a referrer"},
      {"a source that only starts with citybus",
       [](json& f) { f["promoGames"][1] = "market://details?id=x&referrer=utm_source%3Dcitybusx"; },
       "data/ads.json: /promoGames/1: expected a referrer"},
      {"citybus outside the referrer",
       [](json& f) { f["promoGames"][1] = "market://details?id=x&utm_source=citybus"; },
       "data/ads.json: /promoGames/1: expected a referrer"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json file = ValidFile();
    c.spoil(file);
    try {
      LoadFrom(dir, file);
      // Reached when Load returns without throwing. ADD_FAILURE records the failure and carries
      // on, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(AdsSettingsTest, AMissingOrBrokenFileIsNamed) {
  const struct {
    const char* contents; // null: no file
    const char* start;
  } cases[] = {{nullptr, "data/ads.json: cannot be read"},
               {"{\"appKey\": ", "data/ads.json: not valid JSON"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    // A new folder for each case, so that the case without a file cannot find one left by another.
    TempDir dir;
    if (c.contents != nullptr) {
      WriteFile(dir.Path() / "ads.json", c.contents);
    }
    try {
      AdsSettings::Load(dir.Path());
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      // Only the start is fixed; whatever detail follows it may vary.
      EXPECT_TRUE(std::string(e.what()).starts_with(c.start)) << e.what();
    }
  }
}

} // namespace
} // namespace citybus
