// The buses' looks: layout of each catalogue bus, the shell's shape, the doors' swing, the
// lamps' glow, the cabin's steering wheel and speedometer, and the paint.
#include "bus/BusBodyModel.h"
#include "bus/BusCatalogue.h"
#include "bus/BusDoorModel.h"
#include "bus/BusLayout.h"
#include "bus/BusMeshes.h"
#include "bus/BusTemplate.h"
#include "bus/BusTextures.h"
#include "bus/CurrentBusSetting.h"
#include "bus/SimpleCarController.h"
#include "bus/Speedometer.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/LocalLight.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace citybus {
namespace {

const std::filesystem::path kData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

TEST(BusLayoutTest, EveryBusGetsDoorsOnTheRightClearOfTheWheelsAndGlassClearOfTheDoors) {
  const BusCatalogue catalogue = BusCatalogue::Load(kData);
  for (const BusModel& m : catalogue.Models()) {
    const BusLayout l = BusLayout::For(m);
    ASSERT_GE(l.doors.size(), 2u) << m.name;
    for (const Span& door : l.doors) {
      EXPECT_GT(door.Length(), 0.75f) << m.name << ": wide enough to walk through";
      EXPECT_GT(door.rear, l.rear) << m.name;
      EXPECT_LT(door.front, l.front) << m.name;
      // A span runs from its rear end to its front end, so the wheel arch takes up one radius
      // either way from the axle and a door must lie wholly before or behind it.
      for (float axle : l.axles) {
        EXPECT_FALSE(door.Overlaps({axle - l.archRadius, axle + l.archRadius}))
            << m.name << ": a door over the wheel at " << axle;
      }
      if (l.articulated) {
        EXPECT_FALSE(door.Overlaps(l.bellows)) << m.name;
      }
      // Just the first row of windows is compared with the doors. A bus with two decks has a
      // second row, which is free to run on above them.
      for (const Span& pane : l.windows.front().rightPanes) {
        EXPECT_FALSE(pane.Overlaps(door)) << m.name << ": glass over a door";
      }
    }
    for (const WindowRow& row : l.windows) {
      EXPECT_LT(row.bottom, row.top);
      EXPECT_LE(row.top, l.top);
      EXPECT_FALSE(row.leftPanes.empty()) << m.name;
    }
    // Going up the front, the order is windscreen, sign, then the rounded roof edge. The
    // windscreen may touch the sign and the sign may touch the start of the curve, but none may
    // overlap.
    EXPECT_LT(l.windscreenBottom, l.windscreenTop);
    EXPECT_LE(l.windscreenTop, l.signBottom);
    EXPECT_LE(l.signTop, l.top - l.cornerRadius) << m.name << ": the sign stays on the flat front";
  }
}

TEST(BusLayoutTest, TheFourBusesAreToldApart) {
  const BusCatalogue catalogue = BusCatalogue::Load(kData);
  // A set drops repeats, so its size equals the number of buses only if no two show the same sign.
  std::set<std::string> signs;
  int doubleDeckers = 0;
  int articulated = 0;
  for (const BusModel& m : catalogue.Models()) {
    const BusLayout l = BusLayout::For(m);
    signs.insert(l.signText);
    doubleDeckers += l.decks == 2 ? 1 : 0;
    articulated += l.articulated ? 1 : 0;
    EXPECT_EQ(l.windows.size(), static_cast<std::size_t>(l.decks)) << m.name;
  }
  EXPECT_EQ(signs.size(), catalogue.Count()) << "each route display differs";
  EXPECT_EQ(doubleDeckers, 1);
  EXPECT_EQ(articulated, 1);
}

TEST(BusLayoutTest, PanesFillTheBandAroundWhatIsLeftOut) {
  // A band of 6 m with metres 2 to 3 left out and panes 1 m apart gives 2 panes before the gap and
  // 3 after. Each is one pillar's width shorter than its metre.
  const std::vector<Span> panes = BusLayout::Panes({0.0f, 6.0f}, {{2.0f, 3.0f}}, 1.0f);
  ASSERT_EQ(panes.size(), 5u) << "two panes before the gap, three after";
  for (const Span& pane : panes) {
    EXPECT_FALSE(pane.Overlaps({2.0f, 3.0f}));
    EXPECT_NEAR(pane.Length(), 1.0f - BusLayout::kPillar, 1e-4f);
  }
  EXPECT_TRUE(BusLayout::Panes({0.0f, 1.0f}, {{-1.0f, 2.0f}}, 1.0f).empty()) << "all left out";
  EXPECT_TRUE(BusLayout::Panes({0.0f, 0.2f}, {}, 1.0f).empty()) << "too narrow for glass";
}

// Every triangle of a closed shell faces away from the body's long axis, and the shell fills
// the collider's box without leaving it.
TEST(BusShellTest, IsClosedFacesOutwardsAndFitsTheBody) {
  const BusCatalogue catalogue = BusCatalogue::Load(kData);
  for (const BusModel& m : catalogue.Models()) {
    const BusLayout l = BusLayout::For(m);
    const Mesh shell = BusBodyModel::ShellMesh(l);
    // The text of the problem is read only when the check fails, which is when there is one to
    // read.
    ASSERT_FALSE(shell.Problem().has_value()) << *shell.Problem();
    // The axis runs along z at half the body's height, so roof triangles lie above it and floor
    // triangles below.
    const float midY = (l.bottom + l.top) / 2.0f;
    int inward = 0;
    for (std::size_t i = 0; i + 2 < shell.indices.size(); i += 3) {
      const glm::vec3 a = shell.positions[shell.indices[i]];
      const glm::vec3 b = shell.positions[shell.indices[i + 1]];
      const glm::vec3 c = shell.positions[shell.indices[i + 2]];
      // The corner order decides which way this normal points. Its length depends on the
      // triangle's size and does not matter, as only signs and ratios are used.
      const glm::vec3 n = glm::cross(b - a, c - a);
      const glm::vec3 centre = (a + b + c) / 3.0f;
      // Taking away the triangle's own z leaves a vector straight out from the axis, with no part
      // along the bus.
      const glm::vec3 out = centre - glm::vec3(0.0f, midY, centre.z);
      // End faces point along z; the rest away from the axis.
      const bool end = std::abs(n.z) > 0.99f * glm::length(n);
      // Ends away from the front and rear of the body belong to the sections either side of the
      // joint. They may face the middle of the bus, so the test by sign of z does not suit them.
      if (end && std::abs(std::abs(centre.z) - l.length / 2.0f) > 0.01f) {
        continue; // a section's end at the bellows
      }
      // At the front both z values are positive and at the rear both are negative, so an end that
      // faces outwards gives a positive product in either place.
      const float facing = end ? n.z * centre.z : glm::dot(n, out);
      inward += facing < 0.0f ? 1 : 0;
    }
    EXPECT_EQ(inward, 0) << m.name;
    const Bounds& box = shell.LocalBounds();
    EXPECT_NEAR(box.Size().x, m.size.x, 1e-3f) << m.name;
    EXPECT_NEAR(box.Size().z, m.size.z, 1e-3f) << m.name;
    EXPECT_NEAR(box.min.y, BusLayout::kGroundClearance, 1e-3f) << m.name;
    // The roof may rise up to 10 cm above the nominal height, while width, length and the
    // underside must fit to a millimetre.
    EXPECT_LE(box.max.y, BusLayout::kGroundClearance + m.size.y + 0.1f) << m.name << ": crown";
  }
}

// A panel is seen from the side where its right runs to the viewer's right: in this
// left-handed world, along cross(up, right).
TEST(BusMeshesTest, APanelFacesItsViewerAndAFlatOneIsEmpty) {
  // Here cross(up, right) is (0, 1, 0) x (1, 0, 0) = (0, 0, -1), the direction the triangles and
  // the stored normals must both have.
  const Mesh panel = BusMeshes::Panel({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
  ASSERT_FALSE(panel.Problem().has_value());
  ASSERT_EQ(panel.TriangleCount(), 2u);
  for (std::size_t i = 0; i < panel.indices.size(); i += 3) {
    const glm::vec3 a = panel.positions[panel.indices[i]];
    const glm::vec3 n = glm::cross(panel.positions[panel.indices[i + 1]] - a,
                                   panel.positions[panel.indices[i + 2]] - a);
    EXPECT_LT(n.z, 0.0f) << "faces a viewer on -z, who sees +x to the right";
  }
  for (std::size_t i = 0; i < panel.positions.size(); ++i) {
    EXPECT_EQ(panel.normals[i], glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(panel.uvs[i].x, panel.positions[i].x > 0.0f ? 1.0f : 0.0f) << "u runs rightwards";
  }
  // With an up vector of zero length the panel has no area. The result is a mesh without vertices
  // that still counts as well formed, so a caller need not treat it apart.
  const Mesh flat = BusMeshes::Panel({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, glm::vec3(0.0f));
  EXPECT_TRUE(flat.positions.empty());
  EXPECT_FALSE(flat.Problem().has_value());
}

TEST(BusTexturesTest, TheRouteDisplayLightsItsLettersAndLeavesUnknownOnesDark) {
  // The arguments after the letter are column and row. Column 5 is already outside, so a letter
  // has columns 0 to 4.
  EXPECT_TRUE(BusTextures::GlyphDot('1', 2, 0));
  EXPECT_FALSE(BusTextures::GlyphDot('1', 0, 0));
  EXPECT_FALSE(BusTextures::GlyphDot('?', 2, 3)) << "no pattern: a gap";
  EXPECT_FALSE(BusTextures::GlyphDot('A', 5, 0)) << "outside the cell";
  // Counts pixels with a strong red part, which picks out lit dots and passes over the dark ones
  // and the background.
  const auto lit = [](const Bitmap& image) {
    int count = 0;
    for (int y = 0; y < image.Height(); ++y) {
      for (int x = 0; x < image.Width(); ++x) {
        count += image.At(x, y).r > 128 ? 1 : 0;
      }
    }
    return count;
  };
  const Bitmap one = BusTextures::DestinationSign("1");
  const Bitmap eleven = BusTextures::DestinationSign("11");
  EXPECT_GT(lit(one), 0);
  // Holds exactly because each letter draws the same dots wherever it stands and nothing else on
  // the sign is bright enough to count.
  EXPECT_EQ(lit(eleven), 2 * lit(one));
  EXPECT_EQ(lit(BusTextures::DestinationSign("??")), 0);
  EXPECT_GT(eleven.Width(), one.Width());
}

TEST(BusTexturesTest, TheNeedleSweepsFromLowerLeftToLowerRight) {
  // The sweep is 270 degrees, so the angle is -135 + 270 * speed / dial end: 80 of 160 gives 0,
  // straight up. Speeds outside the dial are held at its ends.
  EXPECT_FLOAT_EQ(BusTextures::NeedleAngle(0.0f, 160), -135.0f);
  EXPECT_FLOAT_EQ(BusTextures::NeedleAngle(80.0f, 160), 0.0f);
  EXPECT_FLOAT_EQ(BusTextures::NeedleAngle(160.0f, 160), 135.0f);
  EXPECT_FLOAT_EQ(BusTextures::NeedleAngle(999.0f, 160), 135.0f) << "pinned at the end";
  EXPECT_FLOAT_EQ(BusTextures::NeedleAngle(-5.0f, 160), -135.0f);
}

// A catalogue bus in a running scene (no physics stepping needed for the looks).
class BusLookTest : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    engine.Services().prefs = prefs.get();
    // Saved before the scene is built, so that the settings object and Model() agree on the bus.
    prefs->SetInt("SelectedVehicle", GetParam());
    engine.Scenes().Register(2, "Look", [this](Scene& scene) {
      scene.CreateObject("BusSettings").AddComponent<CurrentBusSetting>().Buses =
          catalogue.Records();
      bus = &scene.CreateObject("Bus");
      BusTemplate::Build(*bus, Model());
      car = bus->GetComponent<SimpleCarController>();
    });
    engine.Scenes().LoadScene(2);
    // A frame of no length lets the new objects start without moving anything on in time.
    engine.RunFrame(0.0);
  }
  const BusModel& Model() const { return catalogue.Models()[static_cast<std::size_t>(GetParam())]; }
  // Runs whole frames and drops the remainder, so 0.05 s is 3 frames and anything under a sixtieth
  // of a second runs none.
  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      engine.RunFrame(1.0 / 60.0);
    }
  }

  // The catalogue and the store come before the engine so that they outlast the scene built from
  // them.
  BusCatalogue catalogue = BusCatalogue::Load(kData);
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  Engine engine;
  SceneObject* bus = nullptr;
  SimpleCarController* car = nullptr;
};

TEST_P(BusLookTest, TheControllerKnowsTheNamedPartsAndTheyStartHidden) {
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(bus->Tag(), "Player");
  // Compares the objects themselves, so the controller must hold the very part found under that
  // path. The search reaches parts that are switched off, as these are.
  EXPECT_EQ(car->HeadLights, bus->FindChild("Lights/HeadLights"));
  EXPECT_EQ(car->BrakeLights, bus->FindChild("Lights/BrakeLights"));
  EXPECT_EQ(car->ReverseLights, bus->FindChild("Lights/ReverseLights"));
  EXPECT_EQ(car->LeftLights, bus->FindChild("Lights/LeftLights"));
  EXPECT_EQ(car->RightLights, bus->FindChild("Lights/RightLights"));
  EXPECT_EQ(car->HoodCam, bus->FindChild("HoodCam"));
  EXPECT_EQ(car->OvertakeCollider, bus->FindChild("OvertakeCollider"));
  EXPECT_EQ(car->DoorAnimator, bus->FindChild("Doors")->GetComponent<Animator>());
  EXPECT_EQ(car->Steering, &bus->FindChild("Steering")->GetTransform());
  ASSERT_GE(car->PickCams.size(), 2u);
  for (Transform* cam : car->PickCams) {
    EXPECT_EQ(cam->Parent(), &bus->FindChild("PickCams")->GetTransform());
    EXPECT_NE(cam->Object().GetComponent<Camera>(), nullptr);
    EXPECT_FALSE(cam->Object().ActiveSelf());
    // Each looks at the door side, from outside the bus.
    EXPECT_GT(cam->localPosition.x, Model().size.x / 2.0f);
    EXPECT_LT(cam->Forward().x, 0.0f);
  }
  // Hidden means each object's own switch is off, so showing one later takes a single SetActive
  // call on it.
  for (SceneObject* hidden :
       {car->HeadLights, car->BrakeLights, car->ReverseLights, car->LeftLights, car->RightLights,
        car->HoodCam, car->OvertakeCollider}) {
    EXPECT_FALSE(hidden->ActiveSelf()) << hidden->Path();
  }
  EXPECT_NE(car->HoodCam->GetComponent<Camera>(), nullptr);
}

TEST_P(BusLookTest, EveryMeshIsWellFormedWithFiniteNormals) {
  // The argument takes in switched-off parts too; without it the lamp lenses would be passed over.
  for (const MeshRenderer* r : bus->GetComponentsInChildren<MeshRenderer>(true)) {
    const Mesh& mesh = *r->mesh;
    ASSERT_FALSE(mesh.Problem().has_value()) << r->Object().Path() << ": " << *mesh.Problem();
    EXPECT_GT(mesh.TriangleCount(), 0u) << r->Object().Path();
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
      // Checked for being finite first, so that a normal worked out from a triangle without area
      // is reported as such. Such a normal comes from dividing by a length of zero.
      const glm::vec3& n = mesh.normals[i];
      ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z))
          << r->Object().Path() << " vertex " << i;
      ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f) << r->Object().Path() << " vertex " << i;
    }
  }
}

TEST_P(BusLookTest, TheDoorStatesSwingTheLeavesOutAndBackShut) {
  const BusLayout layout = BusLayout::For(Model());
  // The door states are numbered from 1 and the buses from 0, so bus 0 plays opendoor1 and
  // closedoor1.
  const std::string open = "opendoor" + std::to_string(GetParam() + 1);
  const std::string close = "closedoor" + std::to_string(GetParam() + 1);
  ASSERT_TRUE(car->DoorAnimator->HasState(open)) << open;
  ASSERT_TRUE(car->DoorAnimator->HasState(close)) << close;
  SceneObject& doors = car->DoorAnimator->Object();
  // Where each leaf's free edge is, in the bus's space.
  const auto edges = [&] {
    std::vector<glm::vec3> out;
    for (std::size_t d = 0; d < layout.doors.size(); ++d) {
      for (int leaf = 0; leaf < 2; ++leaf) {
        const Transform& t = doors.FindChild(BusDoorModel::LeafPath(d, leaf))->GetTransform();
        // Each leaf covers half the door and is measured from its own origin, leaf 0 towards the
        // rear and leaf 1 towards the front. For a door of 1.2 m the free edges lie at -0.6 and
        // 0.6.
        const float reach = layout.doors[d].Length() / 2.0f * (leaf == 0 ? -1.0f : 1.0f);
        // Going from the leaf to the world and back into the bus's space takes out the bus's own
        // position, so only the swing shows.
        out.push_back(
            bus->GetTransform().InverseTransformPoint(t.TransformPoint({0.0f, 1.5f, reach})));
      }
    }
    return out;
  };
  // Taken before any state has played, so the pose the doors are built in is the one that closing
  // must return to.
  const std::vector<glm::vec3> shut = edges();
  for (const glm::vec3& edge : shut) {
    EXPECT_LT(edge.x, layout.width / 2.0f + 0.1f) << "shut: flush with the side";
  }
  car->DoorAnimator->Play(open);
  // The extra 0.2 s lets the swing finish, as the frames may not add up to its length exactly.
  Seconds(BusDoorModel::kSwingSeconds + 0.2f);
  const std::vector<glm::vec3> wide = edges();
  for (std::size_t i = 0; i < wide.size(); ++i) {
    EXPECT_GT(wide[i].x, layout.width / 2.0f + 0.4f) << "leaf " << i << " swung out";
    EXPECT_GT(glm::distance(wide[i], shut[i]), 0.5f);
  }
  car->DoorAnimator->Play(close);
  Seconds(BusDoorModel::kSwingSeconds + 0.2f);
  const std::vector<glm::vec3> back = edges();
  for (std::size_t i = 0; i < back.size(); ++i) {
    // Being shut again is judged against the starting pose to within a millimetre, so a leaf that
    // ended slightly ajar would fail.
    EXPECT_NEAR(glm::distance(back[i], shut[i]), 0.0f, 1e-3f) << "leaf " << i;
  }
}

TEST_P(BusLookTest, ALampGroupGlowsOnlyWhileShown) {
  for (SceneObject* group :
       {car->HeadLights, car->BrakeLights, car->ReverseLights, car->LeftLights, car->RightLights}) {
    // The groups start hidden, so the search has to include inactive objects or it would find no
    // lenses.
    const std::vector<MeshRenderer*> lenses = group->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_GE(lenses.size(), 1u) << group->Path();
    for (const MeshRenderer* lens : lenses) {
      EXPECT_FALSE(lens->InWorld()) << lens->Object().Path() << " is dark while hidden";
      // The glow is in the material even while the lamp is off. Switching a lamp is therefore only
      // a matter of showing its group, and the material is left alone.
      EXPECT_GT(glm::length(lens->MaterialFor(0)->emissive), 0.5f) << lens->Object().Path();
    }
    // Takes effect at once for the children too: no frame runs before the lenses are checked.
    group->SetActive(true);
    for (const MeshRenderer* lens : lenses) {
      EXPECT_TRUE(lens->InWorld()) << lens->Object().Path() << " glows while shown";
    }
    group->SetActive(false);
  }
  // What stays when all are off shows no glow.
  for (const char* part :
       {"Lights/Housings", "Lights/Lenses", "Lights/LensesRed", "Lights/LensesAmber"}) {
    // The housings and unlit lenses stay visible at all times, so any glow in their material would
    // make a lamp look lit when it is off.
    const MeshRenderer* r = bus->FindChild(part)->GetComponent<MeshRenderer>();
    EXPECT_TRUE(r->InWorld());
    EXPECT_EQ(r->MaterialFor(0)->emissive, glm::vec3(0.0f)) << part;
  }
  // The head lamps light the road only while shown.
  const std::vector<LocalLight*> beams = car->HeadLights->GetComponentsInChildren<LocalLight>(true);
  ASSERT_EQ(beams.size(), 2u);
  EXPECT_FALSE(beams.front()->InWorld());
  car->HeadLights->SetActive(true);
  EXPECT_TRUE(beams.front()->InWorld());
  EXPECT_GT(beams.front()->Direction().z, 0.9f) << "forwards";
}

TEST_P(BusLookTest, TheCabinWheelTurnsInItsOwnPlaneAndTheNeedleFollowsTheSpeed) {
  car->SetEnabled(false); // the drive model would write both back from its own state
  Transform& wheel = bus->FindChild("Interior/Column/Wheel")->GetTransform();
  // The wheel turns about its own up axis, so after a turn this axis should be the same while the
  // spoke direction has moved.
  const glm::vec3 axis = wheel.Up();
  const glm::vec3 spoke = wheel.Right();
  car->Steering->SetLocalEulerAngles({0.0f, 90.0f, 0.0f}); // as the drive model turns it
  Seconds(0.05f);
  EXPECT_NEAR(glm::dot(wheel.Up(), axis), 1.0f, 1e-4f) << "the column stays put";
  // Two directions at right angles have a dot product of 0, so this is the quarter turn set on
  // Steering, carried over to the cabin wheel.
  EXPECT_NEAR(glm::dot(wheel.Right(), spoke), 0.0f, 1e-3f) << "a quarter turn";
  // A height part above 0.7 keeps the axis within about 45 degrees of upright.
  EXPECT_GT(axis.y, 0.7f) << "the column leans back, mostly upright";

  Transform& needle = bus->FindChild("Interior/Dial/Needle")->GetTransform();
  auto* meter = needle.Object().GetComponent<Speedometer>();
  ASSERT_NE(meter, nullptr);
  car->CurrentSpeed = 0.0f;
  Seconds(0.05f);
  // The needle's pose at rest is the base from which the turn is measured, so it must be read
  // after the speed of 0 has run through a few frames.
  const glm::quat still = needle.localRotation;
  car->CurrentSpeed = static_cast<float>(Model().MaxSpeed) / 2.0f;
  Seconds(0.05f);
  // The dial shows twice CurrentSpeed: half the top speed goes in and the full top speed is shown.
  // A speed of 50 would read as 100.
  EXPECT_FLOAT_EQ(meter->ShownSpeed(), static_cast<float>(Model().MaxSpeed));
  // Undoing the resting rotation first leaves only the turn between the two poses, whatever way
  // the dial itself leans.
  const float turned = glm::degrees(glm::angle(glm::inverse(still) * needle.localRotation));
  // The needle covers its share of the 270 degrees: a top speed of 80 on a dial ending at 160
  // would turn it by 135.
  EXPECT_NEAR(turned, 270.0f * Model().MaxSpeed / meter->dialMax, 0.5f);
}

TEST_P(BusLookTest, OneColourRepaintsTheWholeBody) {
  BusTemplate::SetBodyColour(*bus, {0.1f, 0.2f, 0.9f});
  const MeshRenderer* body = bus->FindChild("Body")->GetComponent<MeshRenderer>();
  // The colour is given without an alpha part, and the body comes out fully opaque.
  EXPECT_EQ(body->MaterialFor(0)->baseColour, glm::vec4(0.1f, 0.2f, 0.9f, 1.0f));
  const MeshRenderer* glass = bus->FindChild("Body/Windows")->GetComponent<MeshRenderer>();
  // The windows hang below the body in the scene, so this shows that the repaint does not run on
  // into the glass.
  EXPECT_NE(glass->MaterialFor(0)->baseColour, body->MaterialFor(0)->baseColour);
}

// Each value is an index into the catalogue, so a new bus needs its own number here to be covered.
INSTANTIATE_TEST_SUITE_P(EveryBus, BusLookTest, ::testing::Values(0, 1, 2, 3));

} // namespace
} // namespace citybus
