// The city's tunnel from before its mouth at a driver's height, drawn by the program in a 1280 x
// 720 window under Xvfb in the three weather looks, and checked by its pixels: by day and in snow
// the road under the roof is clearly darker than the street outside, and the tunnel's own strips
// light it.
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
#include <optional>
#include <string>

namespace citybus {
namespace {

using testing::Brightness;
using testing::Picture;

constexpr glm::ivec2 kScreen{1280, 720};
const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";
// The program's seed when none is given.
constexpr std::uint32_t kSeed = 1;
// The streets' lamps stand taller than this over their base; the tunnel's hang lower.
constexpr float kLowestPost = 7.0f;

// The tunnel viewpoint and the road points the tests look at, from the same build the program
// makes: under the tunnel's first strip (the one nearest the mouth in view), halfway to the
// next, and the street 3 m before the mouth.
struct TunnelLayout {
  TunnelLayout() {
    engine.Services().render = &render;
    engine.Services().physics = &physics;
    engine.SetPhysics(&physics);
    engine.Scenes().Register(4, "City", [this](Scene& scene) {
      const WorldInfo& info = *BuildCity(scene, kData, kSeed).GetComponent<WorldInfo>();
      view = *info.FindViewpoint("tunnel_mouth");
      for (const LampPlan& lamp : info.lights.lamps) {
        if (lamp.head.y - lamp.base.y < kLowestPost) {
          strips.push_back(lamp.base);
        }
      }
    });
    engine.Scenes().LoadScene(4);
    engine.RunFrame(1.0 / 60.0);
    std::sort(strips.begin(), strips.end(), [this](const glm::vec3& a, const glm::vec3& b) {
      return glm::distance(a, view.eye) < glm::distance(b, view.eye);
    });
  }
  glm::vec3 Axis() const { return glm::normalize(strips.at(1) - strips.at(0)); }
  // In the middle of a lane, clear of the centre line's paint.
  glm::vec3 InLane(const glm::vec3& p) const {
    return p + glm::vec3(Axis().z, 0.0f, -Axis().x) * 2.0f;
  }
  glm::vec3 UnderFirstStrip() const { return InLane(strips.at(0)); }
  glm::vec3 BetweenStrips() const { return InLane((strips.at(0) + strips.at(1)) * 0.5f); }
  // The first strip hangs 6 m inside the mouth.
  glm::vec3 Outside() const { return InLane(strips.at(0) - Axis() * 9.0f); }
  // Where a world point shows in the pictures.
  glm::ivec2 OnScreen(const glm::vec3& world) const {
    const glm::mat4 eye = glm::lookAtLH(view.eye, view.target, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 lens =
        glm::perspectiveLH_NO(glm::radians(60.0f), static_cast<float>(kScreen.x) / kScreen.y, 0.3f,
                              WorldViewerScene::kFarClip);
    const glm::vec4 clip = lens * eye * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kScreen.x),
            static_cast<int>((0.5f - ndc.y * 0.5f) * kScreen.y)};
  }
  Engine engine;
  RenderWorld render;
  PhysicsWorld physics;
  Viewpoint view;
  std::vector<glm::vec3> strips;
};

class TunnelLookPictureTest : public ::testing::Test {
public:
  static void SetUpTestSuite() {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
      return;
    }
    Shots().Take("tunnel_mouth");
  }
  void SetUp() override {
    if (Shots().pictures.empty()) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
    ASSERT_TRUE(Shots().AllDrawn(kScreen.x, kScreen.y));
    ASSERT_GE(Layout().strips.size(), 2u) << "the tunnel has its strips";
  }
  // The brightness of the few pixels round where a road point shows.
  static float RoadAt(const char* look, const glm::vec3& world) {
    const glm::ivec2 at = Layout().OnScreen(world);
    if (at.x < 4 || at.y < 4 || at.x >= kScreen.x - 4 || at.y >= kScreen.y - 4) {
      ADD_FAILURE() << world.x << ", " << world.z << " is off the picture";
      return 0.0f;
    }
    return Brightness(Shots().pictures.at(look).Around(at.x, at.y, 2));
  }
  static const TunnelLayout& Layout() {
    static const TunnelLayout layout;
    return layout;
  }

private:
  static testing::CityLookShots& Shots() {
    static testing::CityLookShots shots;
    return shots;
  }
};

TEST_F(TunnelLookPictureTest, ByDayAndInSnowTheRoadUnderTheRoofIsDarkerThanTheStreet) {
  for (const char* look : {"day", "snow"}) {
    SCOPED_TRACE(look);
    const float outside = RoadAt(look, Layout().Outside());
    const float under = RoadAt(look, Layout().UnderFirstStrip());
    const float between = RoadAt(look, Layout().BetweenStrips());
    EXPECT_LT(under, outside * 0.7f) << "under the first strip, against the street outside";
    EXPECT_LT(between, outside * 0.6f) << "between the strips, against the street outside";
    // Pools under the strips along the tube.
    EXPECT_GT(under, between * 1.15f) << "between the strips " << between;
  }
}

TEST_F(TunnelLookPictureTest, ByDayTheRoadInTheTubeShowsItsSurface) {
  // The tube is darker than the street, but a driver still sees the road in it.
  for (const char* look : {"day", "snow"}) {
    EXPECT_GT(RoadAt(look, Layout().BetweenStrips()), 25.0f) << look;
    EXPECT_GT(RoadAt(look, Layout().UnderFirstStrip()), 30.0f) << look;
  }
}

TEST_F(TunnelLookPictureTest, AtNightTheStripsLightTheRoadUnderThem) {
  const float under = RoadAt("night", Layout().UnderFirstStrip());
  const float between = RoadAt("night", Layout().BetweenStrips());
  const float outside = RoadAt("night", Layout().Outside());
  // By day the tube is darker than the street (above); at night its strips light it far
  // brighter than the street.
  EXPECT_GT(under, outside * 2.0f) << "far brighter than the dark street before the tube";
  // As light: the picture shows light through the sRGB curve, which narrows ratios.
  EXPECT_GT(ColourSpace::Linear(under / 255.0f), ColourSpace::Linear(between / 255.0f) * 1.5f)
      << "a pool under each strip: " << under << " against " << between;
  EXPECT_GT(under, outside) << "the tube is lit brighter than the dark street before it";
}

} // namespace
} // namespace citybus
