// Every kind of traffic vehicle side by side, drawn at 1280 x 720 by the real renderer: by day
// in their colours, and at night with their lamps lit. CITYBUS_PICTURE_DIR keeps the pictures.
#include "platform/render/RenderScene.h"
#include "support/PictureWindow.h"
#include "traffic/TrafficVehicleLamps.h"
#include "traffic/TrafficVehicleMeshes.h"
#include "traffic/TrafficVehicleModel.h"
#include "traffic/TrafficVehicleShape.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <vector>

namespace citybus {
namespace {

using render_test::AddCamera;
using render_test::AddSun;
using render_test::Colour;
using testing::PictureWindow;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kSpacing = 4.4f;
constexpr float kYaw = 50.0f;

struct Placed {
  TrafficVehicleKind kind;
  std::uint32_t variant;
  SceneObject* root = nullptr;
  TrafficVehicleParts parts;
};

class TrafficVehiclePictureTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { window_ = PictureWindow::Open(kWidth, kHeight, whyNot_); }
  static void TearDownTestSuite() { window_.reset(); }

  void SetUp() override {
    if (!window_) {
      GTEST_SKIP() << "no GL context: " << whyNot_;
    }
    window_->MakeCurrent();
    world.SetQuality(&quality);
    window_->SetWorld(&world);
    window_->SetOverlay({});
  }
  void TearDown() override {
    if (window_) {
      window_->SetWorld(nullptr);
    }
  }

  // The seven kinds in a row across the view, turned a little so the side shows as well as the
  // front (or, fromBehind, the back).
  // From `distance` metres, looking at x = lookX (a close look at one group of them).
  void Lineup(bool night, bool fromBehind, float distance = 15.5f, float lookX = 0.0f) {
    if (night) {
      world.ambientColour = {0.03f, 0.03f, 0.045f};
      world.sky = Sky{{0.03f, 0.03f, 0.07f}, {0.0f, 0.0f, 0.02f}};
    } else {
      world.ambientColour = {0.38f, 0.39f, 0.43f};
      world.sky = Sky{{0.72f, 0.8f, 0.92f}, {0.2f, 0.4f, 0.85f}};
    }
    run.Start([this, night, fromBehind, distance, lookX](Scene& scene) {
      SceneObject& ground = scene.CreateObject("Ground");
      ground.AddComponent<MeshRenderer>(
          std::make_shared<Mesh>(MeshBuilder::Plane({200.0f, 200.0f})), Colour(0.3f, 0.31f, 0.32f));
      if (!night) {
        AddSun(scene, {0.4f, -0.8f, fromBehind ? 0.6f : -0.6f});
      }
      const float towards = fromBehind ? -1.0f : 1.0f;
      const float height = distance > 10.0f ? 3.6f : 2.2f;
      AddCamera(scene, {lookX, height, distance * towards},
                {0.0f, 1.0f - height, -distance * towards});
      for (std::size_t i = 0; i < placed.size(); ++i) {
        Placed& p = placed[i];
        SceneObject& root = scene.CreateObject(TrafficVehicleShape::Name(p.kind));
        // Seen from ahead +x is to the left: the row reads from the left in either view.
        const float x = (static_cast<float>(i) - 3.0f) * kSpacing * -towards;
        root.GetTransform().SetPosition({x, 0.0f, 0.0f});
        root.GetTransform().SetLocalEulerAngles({0.0f, kYaw, 0.0f});
        p.root = &root;
        p.parts = BuildTrafficVehicleModel(scene, root, p.kind, p.variant);
      }
    });
  }

  Bitmap Frame(const std::string& keepAs) {
    run.Frame();
    // The frame that first uploads the vehicles' textures is not lit as the next ones are (the
    // upload takes over the shadow map's texture unit for that frame): show the settled one.
    window_->Present();
    std::optional<Bitmap> frame = PictureWindow::Frame(*window_);
    EXPECT_TRUE(frame.has_value());
    if (!frame) {
      return Bitmap(kWidth, kHeight);
    }
    PictureWindow::Keep(*frame, keepAs);
    return std::move(*frame);
  }

  // 0..1 colour of the pixels round a point in a vehicle's own space.
  glm::vec3 ColourAt(const Bitmap& frame, const Placed& p, glm::vec3 local) const {
    const glm::vec3 at = p.root->GetTransform().TransformPoint(local);
    const glm::vec3 screen = world.WorldToScreenPoint(at);
    EXPECT_GT(screen.z, 0.0f);
    glm::vec3 sum(0.0f);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = std::clamp(static_cast<int>(screen.x) + dx, 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(screen.y) + dy, 0, kHeight - 1);
        sum += glm::vec3(frame.AtFromBottom(x, y));
      }
    }
    return sum / (9.0f * 255.0f);
  }

  // Whether any pixel within a few of a point in a vehicle's space passes the test.
public:
  template <class Test>
  bool Near(const Bitmap& frame, const Placed& p, glm::vec3 local, Test test) const {
    const glm::vec3 screen = world.WorldToScreenPoint(p.root->GetTransform().TransformPoint(local));
    for (int dy = -4; dy <= 4; ++dy) {
      for (int dx = -4; dx <= 4; ++dx) {
        const int x = std::clamp(static_cast<int>(screen.x) + dx, 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(screen.y) + dy, 0, kHeight - 1);
        if (test(glm::vec3(frame.AtFromBottom(x, y)) / 255.0f)) {
          return true;
        }
      }
    }
    return false;
  }

protected:
  std::vector<Placed> placed{{TrafficVehicleKind::Hatchback, 2}, {TrafficVehicleKind::Saloon, 3},
                             {TrafficVehicleKind::Taxi, 0},      {TrafficVehicleKind::Van, 0},
                             {TrafficVehicleKind::Lorry, 1},     {TrafficVehicleKind::Bike, 0},
                             {TrafficVehicleKind::Sports, 1}};
  QualitySettings quality;
  RenderWorld world;
  render_test::RenderEngine run{&world};

  static inline std::unique_ptr<Window> window_;
  static inline std::string whyNot_;
};

float Cosine(glm::vec3 a, glm::vec3 b) {
  return glm::dot(a, b) / std::max(glm::length(a) * glm::length(b), 1e-6f);
}

// A point on the painted left flank, clear of wheel wells, door lines and the taxi's chequers.
glm::vec3 FlankPoint(const TrafficVehicleShape& s) {
  if (s.kind == TrafficVehicleKind::Bike) {
    return {-0.12f, 0.92f, s.rearAxle - 0.08f}; // the tail, clear of the rider
  }
  if (s.kind == TrafficVehicleKind::Lorry) {
    return {-TrafficVehicleMeshes::SideAt(s, 2.0f, 1.3f) - 0.01f, 1.3f, 2.0f};
  }
  const float z = (s.frontAxle + s.rearAxle) / 2.0f + 0.2f;
  const float y = s.clearance + 0.25f;
  return {-TrafficVehicleMeshes::SideAt(s, z, y) - 0.01f, y, z};
}

// Where the lit lenses of the group show.
std::vector<glm::vec3> LensPoints(const TrafficVehicleShape& s, TrafficVehicleLamps::Group group,
                                  Swatch lit) {
  std::vector<glm::vec3> points;
  for (const TrafficVehicleLamps::Lens& lens : TrafficVehicleLamps::Lenses(s)) {
    if (lens.group == group && lens.lit == lit) {
      points.push_back(lens.at + glm::vec3(0.0f, 0.0f, lens.at.z > 0.0f ? 0.04f : -0.04f));
    }
  }
  return points;
}

TEST_F(TrafficVehiclePictureTest, ByDayEveryKindShowsItsPaint) {
  Lineup(false, false);
  const Bitmap frame = Frame("traffic_day.png");
  const glm::vec3 ground = ColourAt(frame, placed[0], {0.0f, 0.0f, 5.0f});
  for (const Placed& p : placed) {
    SCOPED_TRACE(TrafficVehicleShape::Name(p.kind));
    const glm::vec3 paint = TrafficVehicleShape::Paint(p.kind, p.variant);
    const glm::vec3 seen = ColourAt(frame, p, FlankPoint(TrafficVehicleShape::For(p.kind)));
    EXPECT_GT(Cosine(seen, paint), 0.97f) << seen.r << " " << seen.g << " " << seen.b;
    EXPECT_GT(glm::length(seen - ground), 0.2f) << "the flank stands out from the road";
  }
  Lineup(false, true);
  Frame("traffic_day_rear.png");
  // Closer, a few at a time, for a person to look at.
  for (int i = 0; i < 3; ++i) {
    Lineup(false, false, 7.5f, (1.0f - static_cast<float>(i)) * 2.0f * kSpacing);
    Frame("traffic_day_close" + std::to_string(i) + ".png");
  }
}

bool GlowsRed(glm::vec3 c) {
  return c.r > 0.75f && c.g < 0.45f && c.b < 0.45f;
}
bool GlowsWhite(glm::vec3 c) {
  return std::min({c.r, c.g, c.b}) > 0.85f;
}

// Each vehicle's lenses of a kind of light: lit in `on` near at least one of them (a neighbour
// may hide the other), and in `off` near none.
template <class Test>
void ExpectLensesLit(const TrafficVehiclePictureTest& t, const Bitmap& off, const Bitmap& on,
                     const std::vector<Placed>& placed, TrafficVehicleLamps::Group group,
                     Swatch lit, Test test) {
  for (const Placed& p : placed) {
    SCOPED_TRACE(TrafficVehicleShape::Name(p.kind));
    int glowing = 0;
    for (const glm::vec3& at : LensPoints(TrafficVehicleShape::For(p.kind), group, lit)) {
      EXPECT_FALSE(t.Near(off, p, at, test)) << "lit before it was switched on";
      glowing += t.Near(on, p, at, test) ? 1 : 0;
    }
    EXPECT_GE(glowing, 1);
  }
}

TEST_F(TrafficVehiclePictureTest, AtNightTheLitLampsGlow) {
  Lineup(true, true);
  const Bitmap dark = Frame("traffic_night_dark.png");
  for (Placed& p : placed) {
    p.parts.headLights->SetActive(true);
    p.parts.brakeLights->SetActive(true);
  }
  const Bitmap rear = Frame("traffic_night_rear.png");
  ExpectLensesLit(*this, dark, rear, placed, TrafficVehicleLamps::Group::Brake, Swatch::LitRed,
                  GlowsRed);
  Lineup(true, false);
  const Bitmap unlit = Frame("traffic_night_front_dark.png");
  for (Placed& p : placed) {
    p.parts.headLights->SetActive(true);
  }
  const Bitmap front = Frame("traffic_night_front.png");
  ExpectLensesLit(*this, unlit, front, placed, TrafficVehicleLamps::Group::Head, Swatch::LitWhite,
                  GlowsWhite);
}

} // namespace
} // namespace citybus
