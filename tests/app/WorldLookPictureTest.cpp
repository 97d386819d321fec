// The real city in the three weather looks, drawn by the program in a 1280 x 720 window under
// Xvfb from the junction viewpoint, and checked by its pixels for what a player would see.
#include "app/WorldViewerScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ColourSpace.h"
#include "platform/render/RenderWorld.h"
#include "support/CityLookShots.h"
#include "support/Picture.h"
#include "support/ProgramRun.h"
#include "world/WorldInfo.h"
#include "world/Worlds.h"

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace citybus {
namespace {

using testing::Brightness;
using testing::Picture;

constexpr glm::ivec2 kScreen{1280, 720};
const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";
// The program's seed when none is given.
constexpr std::uint32_t kSeed = 1;

float Saturation(glm::vec3 c) {
  return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

// The linear light behind a brightness of the picture (0-255).
float Light(float brightness) {
  return ColourSpace::Linear(brightness / 255.0f);
}

float Mean(const Picture& p, int y0, int y1) {
  double sum = 0.0;
  int count = 0;
  for (int y = y0; y < y1; y += 4) {
    for (int x = 0; x < p.width; x += 4) {
      sum += Brightness(p.At(x, y));
      ++count;
    }
  }
  return static_cast<float>(sum / count);
}

// The city's lamps and its junction viewpoint, from the same build the program makes.
struct CityLayout {
  CityLayout() {
    engine.Services().render = &render;
    engine.Services().physics = &physics;
    engine.SetPhysics(&physics);
    engine.Scenes().Register(4, "City", [this](Scene& scene) {
      const WorldInfo& info = *BuildCity(scene, kData, kSeed).GetComponent<WorldInfo>();
      view = *info.FindViewpoint("junction");
      lights = info.lights;
    });
    engine.Scenes().LoadScene(4);
    engine.RunFrame(1.0 / 60.0);
  }
  // Where a world point shows in the pictures, if in front of the camera.
  std::optional<glm::ivec2> OnScreen(const glm::vec3& world) const {
    const glm::mat4 eye = glm::lookAtLH(view.eye, view.target, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 lens =
        glm::perspectiveLH_NO(glm::radians(60.0f), static_cast<float>(kScreen.x) / kScreen.y, 0.3f,
                              WorldViewerScene::kFarClip);
    const glm::vec4 clip = lens * eye * glm::vec4(world, 1.0f);
    if (clip.w <= 0.0f) {
      return std::nullopt;
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::ivec2 at{static_cast<int>((ndc.x * 0.5f + 0.5f) * kScreen.x),
                        static_cast<int>((0.5f - ndc.y * 0.5f) * kScreen.y)};
    constexpr int kEdge = 12;
    if (at.x < kEdge || at.y < kEdge || at.x >= kScreen.x - kEdge || at.y >= kScreen.y - kEdge) {
      return std::nullopt;
    }
    return at;
  }
  Engine engine;
  RenderWorld render;
  PhysicsWorld physics;
  Viewpoint view;
  WorldLights lights;
};

class WorldLookPictureTest : public ::testing::Test {
public:
  static void SetUpTestSuite() {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
      return;
    }
    Shots().Take("junction");
  }
  void SetUp() override {
    if (Shots().pictures.empty()) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
    ASSERT_TRUE(Shots().AllDrawn(kScreen.x, kScreen.y));
  }
  static const Picture& Get(const char* look) { return Shots().pictures.at(look); }
  static const CityLayout& Layout() {
    static const CityLayout layout;
    return layout;
  }

private:
  static testing::CityLookShots& Shots() {
    static testing::CityLookShots shots;
    return shots;
  }
};

TEST_F(WorldLookPictureTest, EachLookHasItsSky) {
  const glm::vec3 day = Get("day").Around(640, 20, 8);
  const glm::vec3 night = Get("night").Around(640, 20, 8);
  const glm::vec3 snow = Get("snow").Around(640, 20, 8);
  EXPECT_GT(day.b, day.r + 40.0f) << "day: clear blue";
  EXPECT_LT(Brightness(night), 45.0f) << "night: dark";
  EXPECT_GE(night.b, night.r) << "night: navy, not brown";
  EXPECT_GT(Brightness(snow), 150.0f) << "snow: pale";
  EXPECT_LT(Saturation(snow), 30.0f) << "snow: grey overcast";
}

TEST_F(WorldLookPictureTest, NightIsDarkerYetTheLampsPoolsAreBrighterThanBetweenThem) {
  // Lit windows and shop fronts fill much of a city street's picture, so night is less far below
  // day than on an open junction.
  EXPECT_LT(Mean(Get("night"), 0, kScreen.y), Mean(Get("day"), 0, kScreen.y) * 0.8f);
  // Each visible lamp's pool on the ground against the ground halfway to its nearest neighbour.
  const std::vector<LampPlan>& lamps = Layout().lights.lamps;
  int pools = 0;
  int brighter = 0;
  float dayRatio = 0.0f;
  float nightRatio = 0.0f;
  for (const LampPlan& lamp : lamps) {
    const glm::vec3 under{lamp.head.x, lamp.base.y, lamp.head.z};
    const float distance = glm::length(under - Layout().view.eye);
    if (distance < 8.0f || distance > 80.0f) {
      continue;
    }
    const LampPlan* next = nullptr;
    for (const LampPlan& other : lamps) {
      const float apart = glm::length(other.head - lamp.head);
      if (&other != &lamp && apart > 10.0f &&
          (next == nullptr || apart < glm::length(next->head - lamp.head))) {
        next = &other;
      }
    }
    const glm::vec3 between = (under + glm::vec3(next->head.x, lamp.base.y, next->head.z)) * 0.5f;
    const auto pool = Layout().OnScreen(under);
    const auto gap = Layout().OnScreen(between);
    if (!pool || !gap || glm::length(glm::vec2(*pool - *gap)) < 20.0f) {
      continue;
    }
    ++pools;
    const float lit = Brightness(Get("night").Around(pool->x, pool->y, 5));
    const float dark = Brightness(Get("night").Around(gap->x, gap->y, 5));
    // Compared as light (a pool holds 1.4 times the light, and a little more): the picture shows
    // light through the sRGB curve, which narrows ratios.
    brighter += Light(lit) > Light(dark) * 1.4f + 5.0f / 255.0f ? 1 : 0;
    // By day the same two spots are much alike: the difference at night is the lamp's.
    dayRatio += (Brightness(Get("day").Around(pool->x, pool->y, 5)) + 1.0f) /
                (Brightness(Get("day").Around(gap->x, gap->y, 5)) + 1.0f);
    nightRatio += (lit + 1.0f) / (dark + 1.0f);
  }
  ASSERT_GE(pools, 2) << "too few lamps in view";
  EXPECT_GE(brighter * 2, pools) << brighter << " of " << pools << " pools stand out";
  EXPECT_GT(nightRatio, dayRatio * 1.3f)
      << "night " << nightRatio / pools << ", day " << dayRatio / pools;
}

// Brightness of the darkest `share` of the picture's rows from y0 down, sampled every 4 pixels.
float DarkestShare(const Picture& p, int y0, float share) {
  std::vector<float> values;
  for (int y = y0; y < p.height; y += 4) {
    for (int x = 0; x < p.width; x += 4) {
      values.push_back(Brightness(p.At(x, y)));
    }
  }
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * values.size());
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

TEST_F(WorldLookPictureTest, ByDayTheStreetsShadeShowsTheAsphaltNotBlack) {
  // The street below the viewpoint lies in the buildings' shade: road, paving and the cars'
  // shadows. Its darkest tenth is still a grey with its grain, not black.
  EXPECT_GT(DarkestShare(Get("day"), kScreen.y / 2, 0.1f), 30.0f);
  EXPECT_GT(DarkestShare(Get("snow"), kScreen.y / 2, 0.1f), 30.0f);
  // Night is allowed its dark corners.
  EXPECT_LT(DarkestShare(Get("night"), kScreen.y / 2, 0.1f),
            DarkestShare(Get("day"), kScreen.y / 2, 0.1f) * 0.7f);
}

TEST_F(WorldLookPictureTest, SnowLiesWhiteOnTheGround) {
  // Snow in the street's shade is a pale blue-grey; asphalt and paving are darker and greyer.
  auto white = [](const Picture& p) {
    return p.Count(0, kScreen.y / 2, kScreen.x, kScreen.y,
                   [](glm::vec3 c) { return Brightness(c) > 130.0f && Saturation(c) < 50.0f; });
  };
  const int snow = white(Get("snow"));
  const int day = white(Get("day"));
  EXPECT_GT(snow, kScreen.x * kScreen.y / 2 / 10) << "a tenth of the lower half white";
  EXPECT_GT(snow, day * 3) << "snow " << snow << ", day " << day;
  EXPECT_GT(Mean(Get("snow"), kScreen.y * 2 / 3, kScreen.y),
            Mean(Get("day"), kScreen.y * 2 / 3, kScreen.y) + 40.0f);
}

} // namespace
} // namespace citybus
