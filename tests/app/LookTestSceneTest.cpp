#include "app/LookTestScene.h"

#include "support/LogCapture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace citybus {
namespace {

TEST(LookTestSceneTest, TheLookComesFromTheEnvironmentAndAnUnknownOneShowsDay) {
  const char* kept = std::getenv("CITYBUS_LOOK");
  const std::optional<std::string> old = kept ? std::optional<std::string>(kept) : std::nullopt;
  const struct {
    std::optional<std::string> value;
    std::optional<int> weather;
    bool warned;
  } cases[] = {
      {std::nullopt, std::nullopt, false},
      {"day", 0, false},
      {"night", 1, false},
      {"snow", 2, false},
      {"1", 1, false},
      {"2", 2, false},
      {"mist", 0, true},
      {"", 0, true},
      {"Night", 0, true},
  };
  for (const auto& c : cases) {
    if (c.value) {
      setenv("CITYBUS_LOOK", c.value->c_str(), 1);
    } else {
      unsetenv("CITYBUS_LOOK");
    }
    testing::LogCapture log("looks");
    EXPECT_EQ(LookTestScene::WeatherFromEnvironment(), c.weather) << c.value.value_or("(unset)");
    EXPECT_EQ(log.Reported("CITYBUS_LOOK"), c.warned) << c.value.value_or("(unset)");
  }
  if (old) {
    setenv("CITYBUS_LOOK", old->c_str(), 1);
  } else {
    unsetenv("CITYBUS_LOOK");
  }
}

} // namespace
} // namespace citybus
