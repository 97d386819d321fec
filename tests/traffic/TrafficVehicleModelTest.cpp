// The traffic's vehicle models as their drivers and the player meet them: wheels where a driver
// expects them, sizes a player expects, lamps that light only when told, one look per variant.
#include "traffic/TrafficVehicleModel.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/TrafficVehicleShape.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace citybus {
namespace {

using Kind = TrafficVehicleKind;

// Runs with one vehicle kind as its parameter. Build makes a vehicle in the fixture's scene, and
// the tests then judge the returned parts and the object tree under its root.
class TrafficVehicleModelTest : public ::testing::TestWithParam<Kind> {
protected:
  // The returned parts do not carry the root, so it is recorded first; roots.back() is then the
  // vehicle built last.
  TrafficVehicleParts Build(Kind kind, std::uint32_t variant = 0, const char* name = "Car") {
    SceneObject& root = scene.CreateObject(name);
    roots.push_back(&root);
    return BuildTrafficVehicleModel(scene, root, kind, variant);
  }
  // Takes the first material slot of the child named "Body" as the paint, and gives null if the
  // child, its renderer or its materials are absent.
  static const Material* Paint(const SceneObject& root) {
    const SceneObject* body = root.FindChild("Body");
    const MeshRenderer* renderer = body ? body->GetComponent<MeshRenderer>() : nullptr;
    return renderer && !renderer->materials.empty() ? renderer->materials.front().get() : nullptr;
  }
  // Every drawn point of the tree, lit lamps included, in root's space.
  static Bounds Extent(const SceneObject& root) {
    Bounds all;
    // Undoing the root's own placement keeps the result in vehicle space wherever the root stands,
    // so it can be compared with bodySize.
    const glm::mat4 toRoot = glm::inverse(root.GetTransform().LocalToWorld());
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
      const glm::mat4 m = toRoot * r->GetTransform().LocalToWorld();
      all.Add(r->mesh->LocalBounds().Transformed(m));
    }
    return all;
  }

  Engine engine;
  // Needs the engine at construction, so it must stay declared after it.
  Scene scene{engine, 9, "Traffic"};
  // Pointers to objects created in the scene, in build order.
  std::vector<SceneObject*> roots;
};

// Supplies the suffix of each test's name; GoogleTest needs these to be unique and made of
// letters, digits or underscores.
std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  return TrafficVehicleShape::Name(info.param);
}

// The checks fix the slot order: 0 front left, 1 front right, 2 rear left, 3 rear right. A bike
// fills only 0 and 2, on its centre line.
TEST_P(TrafficVehicleModelTest, WheelsStandAtTheCornersOnTheRoad) {
  const TrafficVehicleParts parts = Build(GetParam());
  const glm::vec3 size = parts.bodySize;
  const bool bike = GetParam() == Kind::Bike;
  ASSERT_NE(parts.wheels[0], nullptr);
  ASSERT_NE(parts.wheels[2], nullptr);
  EXPECT_EQ(parts.wheels[1] == nullptr, bike);
  EXPECT_EQ(parts.wheels[3] == nullptr, bike);
  for (std::size_t i = 0; i < parts.wheels.size(); ++i) {
    const Transform* wheel = parts.wheels[i];
    if (wheel == nullptr) {
      continue;
    }
    SCOPED_TRACE("wheel " + std::to_string(i));
    // Being a direct child of the root makes localPosition a position in vehicle space, which the
    // footprint checks below rely on.
    EXPECT_EQ(wheel->Parent(), &roots.back()->GetTransform());
    const glm::vec3 at = wheel->localPosition;
    // One radius up, with a mesh centred on the pivot and two radii tall, puts the tyre's lowest
    // point at y = 0.
    EXPECT_NEAR(at.y, parts.wheelRadius, 1e-5f);
    // Centred on its pivot with the axle along x, so it steers and spins in place.
    const MeshRenderer* drawn = wheel->Object().GetComponent<MeshRenderer>();
    ASSERT_NE(drawn, nullptr);
    const Bounds round = drawn->mesh->LocalBounds();
    EXPECT_NEAR(glm::length(round.Centre()), 0.0f, 1e-4f);
    EXPECT_NEAR(round.Size().y, 2.0f * parts.wheelRadius, 1e-4f);
    EXPECT_NEAR(round.Size().z, 2.0f * parts.wheelRadius, 1e-4f);
    // Catches an axle along the wrong axis: a wheel of radius 0.3 must be under 0.48 wide, but
    // turned sideways it would measure 0.6 along x.
    EXPECT_LT(round.Size().x, parts.wheelRadius * 1.6f);
    // Inside the footprint's length, tyre and all, and within its width.
    EXPECT_LE(std::abs(at.z) + parts.wheelRadius, size.z / 2.0f + 1e-4f);
    EXPECT_LT(std::abs(at.x), size.x / 2.0f);
    if (bike) {
      EXPECT_FLOAT_EQ(at.x, 0.0f);
    } else {
      // Left is -x; the pair sits well out towards the sides.
      EXPECT_LT(at.x * (i % 2 == 0 ? 1.0f : -1.0f), -size.x * 0.3f);
    }
  }
  // On a vehicle 4 m long the front axle must lie beyond z = 0.6 and the rear one behind z = -0.6.
  EXPECT_GT(parts.wheels[0]->localPosition.z, size.z * 0.15f);
  EXPECT_LT(parts.wheels[2]->localPosition.z, -size.z * 0.15f);
  if (!bike) {
    EXPECT_FLOAT_EQ(parts.wheels[0]->localPosition.z, parts.wheels[1]->localPosition.z);
    EXPECT_FLOAT_EQ(parts.wheels[2]->localPosition.z, parts.wheels[3]->localPosition.z);
  }
}

TEST_P(TrafficVehicleModelTest, EverythingDrawnFitsTheFootprintAndStandsOnTheRoad) {
  const TrafficVehicleParts parts = Build(GetParam());
  const Bounds drawn = Extent(*roots.back());
  const glm::vec3 half = parts.bodySize / 2.0f;
  // Mirrors, a plate or a tyre's face may stand a few centimetres proud; nothing more.
  const float slack = 0.16f;
  EXPECT_GE(drawn.min.x, -half.x - slack);
  EXPECT_LE(drawn.max.x, half.x + slack);
  EXPECT_GE(drawn.min.z, -half.z - 0.05f);
  EXPECT_LE(drawn.max.z, half.z + 0.05f);
  EXPECT_NEAR(drawn.min.y, 0.0f, 0.01f) << "the tyres touch the road";
  EXPECT_LE(drawn.max.y, parts.bodySize.y + 0.02f);
  EXPECT_GE(drawn.max.y, parts.bodySize.y - 0.1f) << "the height is the model's";
  // Passing true takes in the hidden lamp meshes too, so they must also be well formed and not
  // empty.
  for (const MeshRenderer* r : roots.back()->GetComponentsInChildren<MeshRenderer>(true)) {
    EXPECT_FALSE(r->mesh->Problem().has_value()) << r->Object().Name();
    EXPECT_GT(r->mesh->TriangleCount(), 0u) << r->Object().Name();
  }
}

TEST_P(TrafficVehicleModelTest, LampsAreDarkUntilTheirGroupIsShown) {
  const TrafficVehicleParts parts = Build(GetParam());
  // Nothing that is always shown glows.
  for (const MeshRenderer* r : roots.back()->GetComponentsInChildren<MeshRenderer>(false)) {
    // Each submesh can have its own material, so one glowing slot among several dark ones is still
    // found.
    for (std::size_t s = 0; s < r->mesh->SubMeshCount(); ++s) {
      EXPECT_EQ(r->MaterialFor(s)->emissive, glm::vec3(0.0f)) << r->Object().Name();
    }
  }
  for (SceneObject* group : {parts.headLights, parts.brakeLights}) {
    ASSERT_NE(group, nullptr);
    SCOPED_TRACE(group->Name());
    EXPECT_FALSE(group->ActiveInHierarchy());
    // The group is still inactive here, so its renderers are found only by asking for inactive
    // ones as well.
    const auto lit = group->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_FALSE(lit.empty());
    for (const MeshRenderer* r : lit) {
      // The length covers all three channels: (0.6, 0.6, 0.6) gives about 1.04 and passes, while a
      // plain (1, 0, 0) gives exactly 1 and fails.
      EXPECT_GT(glm::length(r->MaterialFor(0)->emissive), 1.0f) << "a lit lens glows";
    }
    group->SetActive(true);
    // Switching on the group alone must be enough, so nothing above it in the tree may be
    // inactive.
    EXPECT_TRUE(group->ActiveInHierarchy());
  }
  // Brake lamps at the back, head lamps at the front.
  const Bounds brake =
      parts.brakeLights->GetComponentsInChildren<MeshRenderer>()[0]->mesh->LocalBounds();
  // Compares max.z, the lens mesh's foremost point, so the whole mesh must lie in the last tenth
  // of the length: behind z = -1.6 on a 4 m vehicle. No transform is applied, so the mesh itself
  // must be in vehicle coordinates.
  EXPECT_LT(brake.max.z, -parts.bodySize.z * 0.4f);
  const Bounds head =
      parts.headLights->GetComponentsInChildren<MeshRenderer>()[0]->mesh->LocalBounds();
  // Looser than the brake check: only the foremost point has to be this far forward.
  EXPECT_GT(head.max.z, parts.bodySize.z * 0.3f);
}

// The two roots differ in name, so this also shows that the name does not affect the look.
TEST_P(TrafficVehicleModelTest, TheSameVariantBuildsTheSameVehicle) {
  Build(GetParam(), 4, "First");
  Build(GetParam(), 4, "Second");
  ASSERT_NE(Paint(*roots[0]), nullptr);
  EXPECT_EQ(Paint(*roots[0])->baseColour, Paint(*roots[1])->baseColour);
  const auto first = roots[0]->GetComponentsInChildren<MeshRenderer>(true);
  const auto second = roots[1]->GetComponentsInChildren<MeshRenderer>(true);
  // Must stop the test on a mismatch, because the loop indexes both lists by the first one's size.
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i]->mesh->positions, second[i]->mesh->positions) << first[i]->Object().Name();
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TrafficVehicleModelTest,
                         ::testing::ValuesIn(TrafficVehicleShape::kKinds), KindName);

// A suite of its own for tests that compare kinds with each other. They run once, without a
// parameter, so GetParam must not be called in them.
class TrafficVehicleLooksTest : public TrafficVehicleModelTest {};

TEST_F(TrafficVehicleLooksTest, KindsDifferInSizeAsAPlayerExpects) {
  const auto size = [](Kind kind) { return TrafficVehicleShape::For(kind).size; };
  const auto mass = [](Kind kind) { return TrafficVehicleShape::For(kind).mass; };
  EXPECT_GT(size(Kind::Lorry).z, size(Kind::Hatchback).z);
  EXPECT_GT(size(Kind::Lorry).y, size(Kind::Hatchback).y);
  EXPECT_GT(size(Kind::Saloon).z, size(Kind::Hatchback).z);
  EXPECT_GT(size(Kind::Van).y, size(Kind::Saloon).y);
  for (Kind car : {Kind::Hatchback, Kind::Saloon, Kind::Taxi}) {
    EXPECT_GT(size(Kind::Sports).x, size(car).x) << "the sports car is wide";
  }
  for (Kind kind : TrafficVehicleShape::kKinds) {
    SCOPED_TRACE(TrafficVehicleShape::Name(kind));
    // The comparisons are strict, so a kind must be skipped when it would be measured against
    // itself.
    if (kind != Kind::Sports) {
      EXPECT_GT(size(kind).y, size(Kind::Sports).y) << "the sports car is the lowest";
    }
    if (kind != Kind::Bike) {
      EXPECT_GT(size(kind).x, size(Kind::Bike).x * 2.0f);
      EXPECT_GT(mass(kind), mass(Kind::Bike));
    }
    if (kind != Kind::Lorry) {
      EXPECT_LT(mass(kind), mass(Kind::Lorry));
    }
  }
}

TEST_F(TrafficVehicleLooksTest, VariantsChangeThePaintButATaxiStaysATaxi) {
  for (Kind kind : TrafficVehicleShape::kKinds) {
    SCOPED_TRACE(TrafficVehicleShape::Name(kind));
    std::vector<glm::vec4> colours;
    for (std::uint32_t variant = 0; variant < 6; ++variant) {
      Build(kind, variant);
      // Vehicles pile up in the one scene, and roots.back() picks out the variant just built.
      colours.push_back(Paint(*roots.back())->baseColour);
    }
    for (std::size_t i = 1; i < colours.size(); ++i) {
      if (kind == Kind::Taxi) {
        EXPECT_EQ(colours[i], colours[0]);
      } else {
        // Only neighbouring variants must differ, so a palette may repeat: variants 0 and 2 can
        // share a colour, but 0 and 1 cannot.
        EXPECT_GT(glm::length(colours[i] - colours[i - 1]), 0.1f) << "variant " << i;
      }
    }
  }
  // Taxi yellow: strong red and green, little blue.
  const glm::vec3 taxi = TrafficVehicleShape::Paint(Kind::Taxi, 7);
  // Variant 7 lies outside the 0 to 5 built above, so the yellow is checked for a further variant.
  EXPECT_GT(taxi.r, 0.8f);
  EXPECT_GT(taxi.g, 0.6f);
  EXPECT_LT(taxi.b, 0.2f);
}

} // namespace
} // namespace citybus
