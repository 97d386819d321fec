/*
 * Checks the showroom that GarageSet::Build makes, and the show buses in it, by measuring the
 * scene's geometry directly. The main fixture registers Build as a scene, loads it into a bare
 * engine and keeps the returned pointers in `built`, which its tests follow. Helpers reduce the
 * meshes under an object to a box, a list of looks or a count. Tests show and hide buses with
 * SetActive and step frames by hand wherever the camera has to ease. A second fixture builds show
 * and drivable buses side by side in a scene that never runs, and compares them.
 */
#include "menu/GarageSet.h"

#include "bus/BusCatalogue.h"
#include "bus/BusTemplate.h"
#include "bus/SimpleCarController.h"
#include "menu/GarageData.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/LocalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "presentation/OrbitFraming.h"
#include "presentation/PinchZoom.h"
#include "presentation/ShowroomLook.h"
#include "presentation/garageOrbit.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace citybus {
namespace {

const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";
// Given to the render world and to WorldToScreenPoint alike; the two must match for the screen
// limits below to mean anything.
constexpr glm::ivec2 kScreen{1280, 720};

// The eight corners of the box round every mesh under `root`, in the world, the box lying
// along the root's own axes.
std::array<glm::vec3, 8> BoxCorners(const SceneObject& root) {
  // Measuring along the root's axes keeps the box tight when the bus stands at an angle. A 10 by 2
  // bus turned by 45 degrees would get a box of about 8.5 by 8.5 along the world's axes.
  const glm::mat4 toWorld = root.GetTransform().LocalToWorld();
  const glm::mat4 toRoot = glm::inverse(toWorld);
  Bounds box;
  // Passing true takes in objects that are switched off, which the camera clearance test needs: it
  // measures the buses while they are hidden.
  for (const MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true)) {
    box.Add(renderer->mesh->LocalBounds().Transformed(toRoot *
                                                      renderer->GetTransform().LocalToWorld()));
  }
  std::array<glm::vec3, 8> corners;
  // One bit of i for each axis: i = 6, binary 110, gives the least x and the greatest y and z.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                          (i & 4) ? box.max.z : box.min.z};
    corners[i] = glm::vec3(toWorld * glm::vec4(local, 1.0f));
  }
  return corners;
}

// What a renderer shows: where, what shape and what colour.
struct Look {
  std::string path;
  glm::vec3 centre;
  glm::vec3 size;
  glm::vec4 colour;
  glm::vec3 glow;
  bool shown;
  // Floats are compared exactly, so two looks are equal only when both were built from the same
  // numbers in the same way.
  bool operator==(const Look&) const = default;
};

std::vector<Look> Looks(SceneObject& root) {
  std::vector<Look> looks;
  for (const MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true)) {
    const Bounds world =
        renderer->mesh->LocalBounds().Transformed(renderer->GetTransform().LocalToWorld());
    const std::string path = renderer->Object().Path();
    // The root's name is cut off so that buses under differently named roots can be compared:
    // "Show/Body" becomes "Body". In a path without a slash, npos + 1 wraps round to 0 and the
    // whole name is kept. Only the first material is recorded.
    looks.push_back({path.substr(path.find('/') + 1), world.Centre(), world.Size(),
                     renderer->MaterialFor(0)->baseColour, renderer->MaterialFor(0)->emissive,
                     renderer->Object().ActiveInHierarchy()});
  }
  // Sorting by path makes the comparison independent of the order in which the parts were created.
  // It relies on each path being used once, since renderers with equal paths have no fixed order
  // here.
  std::sort(looks.begin(), looks.end(),
            [](const Look& a, const Look& b) { return a.path < b.path; });
  return looks;
}

// Anything that drives, collides or is simulated.
template <class T> std::size_t Count(const SceneObject& root) {
  // Parts that are switched off count too, so a body or collider on a hidden child cannot go
  // unnoticed.
  return root.GetComponentsInChildren<T>(true).size();
}

class GarageSetTest : public ::testing::Test {
protected:
  // The services are set before the scene loads, so that the components built with it find them.
  // One frame then runs, and `built` is filled by the time a test begins.
  void SetUp() override {
    engine.Services().prefs = prefs.get();
    engine.Services().render = &world;
    world.SetScreenSize(kScreen);
    engine.Scenes().Register(1, "_MainMenu", [this](Scene& scene) {
      built = GarageSet::Build(scene, catalogue, garage);
    });
    engine.Scenes().LoadScene(1);
    engine.RunFrame(1.0 / 60.0);
  }
  // Sixty frames make a second, so the waits of 300 and 240 frames below are five and four
  // seconds.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.RunFrame(1.0 / 60.0);
    }
  }
  Scene& Active() { return *engine.Scenes().ActiveScene(); }

  BusCatalogue catalogue = BusCatalogue::Load(kData);
  GarageData garage = GarageData::Load(kData, catalogue);
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  RenderWorld world;
  // Declared after the preferences and the render world, so it is destroyed before them: the
  // engine holds plain pointers to both and must not outlive them. `built` in turn only points
  // into the engine's scene.
  Engine engine;
  GarageSet::Built built;
};

TEST_F(GarageSetTest, BuildsTheSetTheBusesAndTheCameraRigAsRoots) {
  ASSERT_NE(built.models, nullptr);
  EXPECT_EQ(built.models, Active().Find("Models"));
  EXPECT_EQ(built.busesHolder, Active().Find("BusesHolder"));
  EXPECT_EQ(built.cameraRig, Active().Find("CameraRig"));
  for (const char* part : {"Models/Floor", "Models/Cyclorama", "Models/Turntable/Top",
                           "Models/Turntable/Plinth", "Models/Lights/KeyLight"}) {
    EXPECT_NE(Active().Find(part), nullptr) << part;
  }

  // The display models keep the catalogue's order. One index therefore means the same bus in the
  // catalogue, the garage data, the display models and the framing's subjects.
  ASSERT_EQ(built.displayModels.size(), catalogue.Count());
  for (std::size_t i = 0; i < catalogue.Count(); ++i) {
    SceneObject* bus = built.displayModels[i];
    EXPECT_EQ(bus->Name(), catalogue.Models()[i].name);
    EXPECT_EQ(bus->Parent(), built.busesHolder);
    EXPECT_FALSE(bus->ActiveSelf()) << "the menu shows the selected bus itself";
    const auto* body = bus->FindChild("Body")->GetComponent<MeshRenderer>();
    EXPECT_EQ(body->MaterialFor(0)->baseColour, glm::vec4(garage.Buses()[i].ShownColour(), 1.0f))
        << bus->Name() << " wears its first garage colour";
  }
  // The world lists only renderers that are switched on. Equality with the full count under Models
  // shows both that no bus is drawn and that no part of the set is hidden.
  EXPECT_EQ(world.Renderers().size(), Count<MeshRenderer>(*built.models))
      << "only the set is drawn until a bus is shown";
}

TEST_F(GarageSetTest, TheRoomFacesInwardsSoItIsSeenFromInside) {
  for (const char* part : {"Floor", "Cyclorama"}) {
    const Mesh& mesh = *built.models->FindChild(part)->GetComponent<MeshRenderer>()->mesh;
    // A mesh that reports a problem stops the test here, before its indices are followed.
    ASSERT_FALSE(mesh.Problem().has_value()) << part << ": " << *mesh.Problem();
    int faces = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      const glm::vec3 a = mesh.positions[mesh.indices[i]];
      const glm::vec3 b = mesh.positions[mesh.indices[i + 1]];
      const glm::vec3 c = mesh.positions[mesh.indices[i + 2]];
      // The winding gives the direction: with a at the origin, b one step along z and c one step
      // along x, the product is (0, 1, 0), so the triangle faces up. Its length is twice the
      // triangle's area.
      const glm::vec3 face = glm::cross(b - a, c - a);
      if (glm::length(face) < 1e-6f) {
        continue; // the floor's centre, where a ring shrinks to a point
      }
      ++faces;
      const glm::vec3 middle = (a + b + c) / 3.0f;
      // Towards the room's axis or up, never out or down.
      const glm::vec3 inwards = glm::normalize(glm::vec3(-middle.x, 0.0f, -middle.z));
      // The sum serves every part of the room: a flat floor triangle passes by face.y, an upright
      // wall by its inward part, and a curve between them by both.
      ASSERT_GT(glm::dot(face, inwards) + face.y, 0.0f) << part << " triangle " << i / 3;
      // The small allowance is for rounding on upright walls, whose y should be zero.
      ASSERT_GE(face.y, -1e-4f) << part << " triangle " << i / 3;
      // The stored normals must lie on the same side as the winding, since winding settles which
      // side is visible and normals settle how it is lit.
      ASSERT_GT(glm::dot(face, mesh.normals[mesh.indices[i]]), 0.0f) << part << " " << i / 3;
    }
    // Without this, a mesh whose triangles were all skipped as points would pass.
    EXPECT_GT(faces, 0) << part;
  }
}

TEST_F(GarageSetTest, TheCameraOrbitsTheRigWithItsPinch) {
  SceneObject* view = Active().Find("CameraRig/Main Camera");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetComponent<Camera>(), built.camera);
  EXPECT_EQ(view->GetComponent<garageOrbit>(), built.orbit);
  EXPECT_EQ(built.orbit->target, &built.cameraRig->GetTransform());
  EXPECT_EQ(built.orbit->touchZoom, built.pinchZoom);
  EXPECT_EQ(world.MainCamera(), built.camera);

  const glm::vec3 centre = built.cameraRig->GetTransform().Position();
  EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
  EXPECT_NEAR(centre.z, 0.0f, 1e-5f);
  EXPECT_GT(centre.y, GarageSet::kTurntableTop) << "the orbit centre is above the turntable";
  // The starting distance must lie strictly inside the zoom range, so that a pinch can go both
  // ways from the resting view.
  EXPECT_LT(built.orbit->distanceMin, garageOrbit::kStartDistance);
  EXPECT_GT(built.orbit->distanceMax, garageOrbit::kStartDistance);

  // The camera stands on its orbit from the first frame and looks at the centre.
  const Transform& camera = built.camera->GetTransform();
  // The orbit's distance is not in world units: a distance of 5 with a unit of 1.2 puts the camera
  // 6 from the centre.
  EXPECT_NEAR(glm::distance(camera.Position(), centre),
              built.orbit->distance * built.framing->Unit(), 1e-4f);
  // The dot product of two directions of length one reaches 1 only when they agree, so the centre
  // lies in the middle of the view.
  EXPECT_NEAR(glm::dot(camera.Forward(), glm::normalize(centre - camera.Position())), 1.0f, 1e-5f);
}

TEST_F(GarageSetTest, TheStudioIsLitAndItsLookReachesTheWorld) {
  EXPECT_EQ(Count<DirectionalLight>(*built.models), 1u);
  EXPECT_GE(Count<LocalLight>(*built.models), 2u);
  ASSERT_NE(world.Sun(), nullptr);
  EXPECT_EQ(&world.Sun()->Object(), Active().Find("Models/Lights/KeyLight"));
  // For a direction of length one, a y below -0.3 means the light falls at more than about 17
  // degrees below the horizontal.
  EXPECT_LT(world.Sun()->Direction().y, -0.3f) << "the key light comes from above";
  EXPECT_GE(world.LocalLights().size(), 2u);
  for (const LocalLight* light : world.LocalLights()) {
    const glm::vec3 centre = built.cameraRig->GetTransform().Position();
    EXPECT_LT(glm::distance(light->Position(), centre), light->range)
        << light->Object().Name() << " reaches the bus";
  }

  ASSERT_NE(built.look, nullptr);
  EXPECT_EQ(world.ambientColour, built.look->ambientColour);
  EXPECT_EQ(world.sky.zenith, built.look->sky.zenith);
  EXPECT_EQ(world.fog.enabled, built.look->fog.enabled);
  // Compared with a newly made world, because the equalities above would also hold if the look
  // merely repeated the defaults and was never applied.
  EXPECT_NE(world.ambientColour, RenderWorld().ambientColour) << "the studio sets its own";

  // Another scene's look replaces it; showing the set again brings the studio's back.
  world.ambientColour = glm::vec3(1.0f);
  // The look is applied when the set is switched on, so the set has to go off first; switching on
  // what is already on would change nothing.
  built.models->SetActive(false);
  built.models->SetActive(true);
  EXPECT_EQ(world.ambientColour, built.look->ambientColour);
}

TEST_F(GarageSetTest, EveryBusFillsTheScreenAtTheEasedDistance) {
  for (SceneObject* bus : built.displayModels) {
    bus->SetActive(true);
    // Both the orbit distance and the framing's unit may still be easing after a change of bus.
    // The next line stops the test if the distance has not settled.
    Frames(300);
    ASSERT_NEAR(built.orbit->distance, garageOrbit::kStartDistance, 1e-3f);
    float left = 1e9f;
    float right = -1e9f;
    for (const glm::vec3& corner : BoxCorners(*bus)) {
      const glm::vec3 p = built.camera->WorldToScreenPoint(corner, kScreen);
      // p.z is the depth. A point behind the camera would still give x and y, but meaningless
      // ones, so this is asserted before they are used.
      ASSERT_GT(p.z, built.camera->nearClip) << bus->Name();
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      EXPECT_GT(p.y, 0.03f * kScreen.y) << bus->Name();
      EXPECT_LT(p.y, 0.97f * kScreen.y) << bus->Name();
    }
    // At 1280 pixels wide, the bus must lie between 192 and 1088 and cover more than 640. The
    // height limits above come to 21.6 and 698.4 of 720.
    EXPECT_GT(left, 0.15f * kScreen.x) << bus->Name();
    EXPECT_LT(right, 0.85f * kScreen.x) << bus->Name();
    EXPECT_GT(right - left, 0.5f * kScreen.x) << bus->Name() << " fills the view";
    // Hidden again before the next is shown, since the framing takes its size from the bus that is
    // active.
    bus->SetActive(false);
  }
}

TEST_F(GarageSetTest, TheRigTakesTheSizeOfTheBusShown) {
  ASSERT_EQ(built.framing->subjects.size(), built.displayModels.size());
  for (std::size_t i = 0; i < built.displayModels.size(); ++i) {
    EXPECT_EQ(built.framing->subjects[i].object, built.displayModels[i]);
  }
  // The longer the bus, the farther one unit of orbit distance reaches.
  const auto unitOf = [&](const char* name) {
    for (const OrbitFraming::Subject& subject : built.framing->subjects) {
      if (subject.object->Name() == name) {
        return subject.unit;
      }
    }
    // An unknown name fails the test, and the 0 returned merely lets the comparison finish.
    ADD_FAILURE() << name;
    return 0.0f;
  };
  EXPECT_LT(unitOf("Midi Hopper"), unitOf("City Starter"));
  EXPECT_LT(unitOf("City Starter"), unitOf("Articulated Express"));

  built.displayModels[3]->SetActive(true);
  Frames(1);
  // The first bus shown sets the unit with no easing, so the garage does not open on a camera
  // still moving.
  EXPECT_FLOAT_EQ(built.framing->Unit(), built.framing->subjects[3].unit) << "the first at once";
  built.displayModels[3]->SetActive(false);
  // Going from bus 3 to bus 1 works as a check because bus 3 has the larger unit: one frame later
  // the value must still be above bus 1's, on its way down.
  built.displayModels[1]->SetActive(true);
  Frames(1);
  EXPECT_GT(built.framing->Unit(), built.framing->subjects[1].unit) << "then it eases";
  Frames(240);
  EXPECT_NEAR(built.framing->Unit(), built.framing->subjects[1].unit, 1e-4f);
}

TEST_F(GarageSetTest, TheCameraNeverCutsIntoABusNorLeavesTheRoom) {
  const glm::vec3 centre = built.cameraRig->GetTransform().Position();
  const Bounds floor =
      built.models->FindChild("Floor")->GetComponent<MeshRenderer>()->mesh->LocalBounds();
  // The near plane's corners lie this far from the eye, at most.
  const float reach = built.camera->nearClip / std::cos(glm::radians(60.0f));
  for (std::size_t i = 0; i < built.displayModels.size(); ++i) {
    const SceneObject* bus = built.displayModels[i];
    const float unit = built.framing->subjects[i].unit;
    // The corners come back in the world, so they are returned to the bus's own axes, where its
    // box is upright and the eye can be compared axis by axis.
    const glm::mat4 toBus = glm::inverse(bus->GetTransform().LocalToWorld());
    const std::array<glm::vec3, 8> corners = BoxCorners(*bus);
    Bounds box;
    for (const glm::vec3& corner : corners) {
      box.Add(glm::vec3(toBus * glm::vec4(corner, 1.0f)));
    }
    // Five pitches, 24 yaws from 0 to 345 degrees and both ends of the zoom give 240 eyes for each
    // bus. They are computed from the orbit's limits, so the real camera never moves and no frame
    // is run.
    for (float pitch : {built.orbit->yMinLimit, 10.0f, 20.0f, 40.0f, built.orbit->yMaxLimit}) {
      for (float yaw = 0.0f; yaw < 360.0f; yaw += 15.0f) {
        const glm::quat turn = Transform::FromEuler({pitch, yaw, 0.0f});
        for (float distance : {built.orbit->distanceMin, built.orbit->distanceMax}) {
          const glm::vec3 eye = centre + turn * glm::vec3(0.0f, 0.0f, -distance * unit);
          const glm::vec3 local = glm::vec3(toBus * glm::vec4(eye, 1.0f));
          // On each axis this is how far the eye lies beyond the box, negative when within it: for
          // a box from -1 to 1 and an eye at 4, the larger of -5 and 3 is 3.
          const glm::vec3 outside = glm::max(box.min - local, local - box.max);
          // One axis clear of the box is enough to be outside it. The gap must exceed `reach`,
          // which is twice the near distance because the cosine of 60 degrees is 0.5, so that the
          // near plane cannot slice the bus.
          EXPECT_GT(std::max({outside.x, outside.y, outside.z}), reach)
              << bus->Name() << " at pitch " << pitch << " yaw " << yaw << " distance " << distance;
          EXPECT_GT(eye.y, reach) << "above the floor at pitch " << pitch;
          // The floor is round and centred on the room's axis, so its greatest x serves as its
          // radius.
          EXPECT_LT(glm::length(glm::vec2(eye.x, eye.z)), floor.max.x) << "inside the room";
        }
      }
    }
  }
}

TEST_F(GarageSetTest, AShownBusIsDrawnAndHidingItStopsThat) {
  SceneObject& bus = *built.displayModels[2];
  const std::size_t setOnly = world.Renderers().size();
  bus.SetActive(true);
  // Read straight after SetActive with no frame run: renderers must join and leave the world at
  // the moment of switching.
  const std::size_t withBus = world.Renderers().size();
  EXPECT_GT(withBus, setOnly);
  for (const MeshRenderer* renderer : bus.GetComponentsInChildren<MeshRenderer>()) {
    EXPECT_TRUE(renderer->InWorld()) << renderer->Object().Path();
  }
  // It stands on the turntable.
  Bounds box;
  // The corners are boxed again along the world's axes, because the height of the lowest point is
  // what has to meet the turntable.
  for (const glm::vec3& corner : BoxCorners(bus)) {
    box.Add(corner);
  }
  EXPECT_NEAR(box.min.y, GarageSet::kTurntableTop, 1e-3f) << "its tyres touch the turntable";
  // The corner may reach up to 1.5 beyond the turntable's edge, so a long bus is allowed to
  // overhang it.
  EXPECT_LT(glm::length(glm::vec2(box.max.x, box.max.z)), GarageSet::kTurntableRadius + 1.5f);
  bus.SetActive(false);
  EXPECT_EQ(world.Renderers().size(), setOnly);
}

// A show model next to the drivable bus of the same model, in a scene that is never run.
class ShowModelTest : public ::testing::Test {
protected:
  BusCatalogue catalogue = BusCatalogue::Load(kData);
  Engine engine;
  // The scene takes the engine by reference, so it is declared after it and destroyed before it.
  Scene scene{engine, 9, "Parts"};
};

TEST_F(ShowModelTest, LooksLikeTheDrivableBusWithNothingThatDrivesOrCollides) {
  for (const BusModel& model : catalogue.Models()) {
    SceneObject& show = scene.CreateObject("Show");
    BusTemplate::BuildShowModel(show, model);
    SceneObject& drivable = scene.CreateObject("Drivable");
    BusTemplate::Build(drivable, model);
    ASSERT_GT(Count<RigidBody>(drivable), 0u) << "the comparison would mean nothing";

    EXPECT_EQ(Count<RigidBody>(show), 0u) << model.name;
    EXPECT_EQ(Count<Collider>(show), 0u) << model.name;
    EXPECT_EQ(Count<PhysicsWheel>(show), 0u) << model.name;
    EXPECT_EQ(Count<SimpleCarController>(show), 0u) << model.name;
    EXPECT_EQ(Count<Behaviour>(show), 0u) << model.name;

    const std::vector<Look> shown = Looks(show);
    // Centres are taken in the world, so this also needs both roots to stand in the same place;
    // neither is moved after it is created.
    EXPECT_EQ(shown, Looks(drivable)) << model.name;
    const auto visible =
        std::count_if(shown.begin(), shown.end(), [](const Look& look) { return look.shown; });
    // The sum is 1 + 2 + 4 + 4 = 11. It is a lower limit, so a model may show further parts, and
    // hidden ones are not counted.
    EXPECT_GE(visible, 11) << "body, two panes of glass, four tyres and four hubs";
    for (const char* part : {"Body/Windows", "WheelModels/Wheel_FL/Tyre", "Lights/HeadLights"}) {
      EXPECT_NE(show.FindChild(part), nullptr) << part;
    }
  }
}

TEST_F(ShowModelTest, WearsTheColourItIsGiven) {
  // A copy, so the new colour does not touch the catalogue's own entry.
  BusModel model = catalogue.Models().front();
  model.colour = {0.1f, 0.9f, 0.4f};
  SceneObject& show = scene.CreateObject("Show");
  BusTemplate::BuildShowModel(show, model);
  EXPECT_EQ(show.FindChild("Body")->GetComponent<MeshRenderer>()->MaterialFor(0)->baseColour,
            glm::vec4(0.1f, 0.9f, 0.4f, 1.0f));
}

} // namespace
} // namespace citybus
