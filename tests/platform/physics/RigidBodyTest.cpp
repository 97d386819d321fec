/*
 * Tests how rigid bodies move: falling and resting, centre of mass, kinematic hold and release,
 * forces and impulses, drag, and recovery from non-finite values. Where it can, a test works out
 * the expected number with the same step-by-step rule the simulation uses, so the comparison can
 * be tight. Build has already taken one physics step before a test body goes on, and that matters
 * wherever steps or speeds are counted. The last test leaves the fixture aside, because it has to
 * destroy the world before the engine.
 */
#include "PhysicsFixture.h"
#include "PhysicsLog.h"

#include <cmath>
#include <gmock/gmock.h>
#include <limits>

namespace citybus::physics_test {
namespace {

using PhysicsBodyTest = PhysicsFixture;

// Gravity as the expected values below assume it, in m/s².
constexpr float kG = 9.81f;
constexpr float kH = static_cast<float>(kStep);

TEST_F(PhysicsBodyTest, BoxFallsAndRestsOnStaticGround) {
  RigidBody* box = nullptr;
  Build([&](Scene& scene) {
    Ground(scene);
    box = &Box(scene, "Box", glm::vec3(0.3f, 3.0f, -0.2f));
  });
  Seconds(0.5);
  // About 26 steps have run by now, Build's included, which is a fall of some 1.4 m from 3.0.
  EXPECT_LT(box->GetTransform().Position().y, 2.0f) << "it falls";
  Seconds(3.0);
  const glm::vec3 p = box->GetTransform().Position();
  // Half the box's height above the ground. The x and z checks show that it landed without
  // sliding.
  EXPECT_NEAR(p.y, 0.5f, 0.005f);
  EXPECT_NEAR(p.x, 0.3f, 0.005f);
  EXPECT_NEAR(p.z, -0.2f, 0.005f);
  EXPECT_LT(glm::length(box->Velocity()), 0.01f);
}

TEST_F(PhysicsBodyTest, BodyMadeOfChildCollidersRestsLevelOnAllOfThem) {
  SceneObject* body = nullptr;
  SceneObject* small = nullptr;
  SceneObject* large = nullptr;
  Build([&](Scene& scene) {
    Ground(scene);
    body = &scene.CreateObject("Body");
    body->GetTransform().localPosition = glm::vec3(0.0f, 2.0f, 0.0f);
    // Unequal parts put the centre of mass off the object's origin.
    small = &scene.CreateObject("Small", body);
    small->GetTransform().localPosition = glm::vec3(2.0f, 0.0f, 0.0f);
    small->AddComponent<BoxCollider>(glm::vec3(1.0f));
    large = &scene.CreateObject("Large", body);
    large->GetTransform().localPosition = glm::vec3(-2.0f, 0.0f, 0.0f);
    large->AddComponent<BoxCollider>(glm::vec3(1.0f, 1.0f, 3.0f));
    body->AddComponent<RigidBody>(30.0f); // added after its colliders: it takes them over
  });
  Seconds(3.0);
  EXPECT_NEAR(small->GetTransform().Position().y, 0.5f, 0.005f);
  EXPECT_NEAR(large->GetTransform().Position().y, 0.5f, 0.005f);
  // The body's origin is not its centre of mass, so a slip in turning one into the other would
  // shift the object sideways.
  EXPECT_NEAR(body->GetTransform().Position().x, 0.0f, 0.005f);
  EXPECT_GT(body->GetTransform().Up().y, 0.9999f);
  EXPECT_EQ(small->GetComponent<BoxCollider>()->AttachedRigidBody(),
            body->GetComponent<RigidBody>());
}

// How the centre of mass is chosen: by a marker child, or with marker false from the colliders
// alone.
struct SpinCase {
  const char* name;
  bool marker;
  glm::vec3 fixedPoint; // in the object's space: what stays put while the body spins freely
};

class CentreOfMassTest : public PhysicsFixture, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(CentreOfMassTest, FreeSpinTurnsAboutTheCentreOfMass) {
  const SpinCase& c = GetParam();
  RigidBody* body = nullptr;
  Build([&](Scene& scene) {
    SceneObject& object = scene.CreateObject("Spinner");
    object.GetTransform().localPosition = glm::vec3(1.0f, 5.0f, 2.0f);
    // The collider's middle is 1 m along z from the object's origin, so spinning about the origin
    // and spinning about the right point look different.
    object.AddComponent<BoxCollider>(glm::vec3(2.0f, 1.0f, 4.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    body = &object.AddComponent<RigidBody>(100.0f);
    body->useGravity = false;
    if (c.marker) {
      SceneObject& com = scene.CreateObject("COM", &object);
      com.GetTransform().localPosition = c.fixedPoint;
      body->centerOfMassMarker = &com.GetTransform();
    }
  });
  // Both points are taken in world space before the spin starts. The first must stay where it is,
  // the second must move.
  const glm::vec3 pivot = body->GetTransform().TransformPoint(c.fixedPoint);
  const glm::vec3 origin = body->GetTransform().Position();
  EXPECT_NEAR(glm::distance(body->WorldCenterOfMass(), pivot), 0.0f, 1e-4f);
  body->SetAngularVelocity(glm::vec3(0.0f, 2.0f, 0.0f));
  Seconds(1.0);
  EXPECT_NEAR(glm::distance(body->GetTransform().TransformPoint(c.fixedPoint), pivot), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(body->WorldCenterOfMass(), pivot), 0.0f, 1e-3f);
  // Guards against passing because nothing turned. The origin is about 0.78 m from the axis with
  // the marker and 1 m without, so a turn of 2 rad carries it well over 0.5 m.
  EXPECT_GT(glm::distance(body->GetTransform().Position(), origin), 0.5f) << "it did turn";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, CentreOfMassTest,
    ::testing::Values(SpinCase{"AtMarker", true, glm::vec3(0.5f, -0.4f, -0.6f)},
                      SpinCase{"AtMiddleOfColliders", false, glm::vec3(0.0f, 0.0f, 1.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodyTest, KinematicBodyIsHeldWhereItIsThenReleasedFromRest) {
  RigidBody* held = nullptr;
  RigidBody* rider = nullptr;
  Build([&](Scene& scene) {
    held = &Box(scene, "Held", glm::vec3(0.0f, 5.0f, 0.0f), 500.0f, glm::vec3(3.0f, 1.0f, 3.0f));
    held->useGravity = false;
  });
  // Gives the body a speed to lose, so that the release further down can show it was not kept.
  held->SetVelocity(glm::vec3(2.0f, 0.0f, 0.0f));
  Frames(10);
  held->isKinematic = true; // held at once, moving or not
  Frames(1);
  // Taken one frame after the switch, when the body is already held, as the mark for everything
  // below.
  const glm::vec3 where = held->GetTransform().Position();
  held->useGravity = true;
  held->SetVelocity(glm::vec3(0.0f, 9.0f, 0.0f)); // ignored while held
  // Both boxes are 1 m high, so the rider comes to rest with its centre 1 m above the held one.
  rider = &Box(ActiveScene(), "Rider", where + glm::vec3(0.0f, 2.0f, 0.0f), 200.0f);
  Seconds(2.0);
  EXPECT_NEAR(glm::distance(held->GetTransform().Position(), where), 0.0f, 1e-5f)
      << "neither gravity nor the box landing on it moved it";
  EXPECT_NEAR(rider->GetTransform().Position().y, where.y + 1.0f, 0.005f);

  held->isKinematic = false;
  const int n = 10;
  Frames(n);
  // From rest under gravity, one semi-implicit step at a time.
  const float fallen = kG * kH * kH * n * (n + 1) / 2.0f;
  EXPECT_NEAR(held->GetTransform().Position().y, where.y - fallen, 1e-3f);
  EXPECT_NEAR(held->Velocity().x, 0.0f, 1e-4f) << "the speed it had before it was held is gone";
  EXPECT_NEAR(held->Velocity().y, -kG * kH * n, 1e-3f);
}

TEST_F(PhysicsBodyTest, KinematicBodyFollowsItsTransformAndCarriesWhatRestsOnIt) {
  RigidBody* lift = nullptr;
  RigidBody* crate = nullptr;
  Build([&](Scene& scene) {
    lift = &Box(scene, "Lift", glm::vec3(0.0f), 1000.0f, glm::vec3(4.0f, 1.0f, 4.0f));
    lift->isKinematic = true;
    crate = &Box(scene, "Crate", glm::vec3(0.0f, 1.0f, 0.0f), 10.0f);
  });
  Seconds(1.0);
  for (int i = 0; i < 100; ++i) {
    // One centimetre in each step, so the lift climbs slowly enough for the crate to ride on it.
    lift->GetTransform().localPosition.y += 0.01f; // up 1 m in 2 s
    Frames(1);
  }
  EXPECT_NEAR(lift->GetTransform().Position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(crate->GetTransform().Position().y, 2.0f, 0.01f) << "lifted, not left behind";
  // At 1.5 m from the middle the ray passes the crate, which ends at 0.5, and meets the lift,
  // which ends at 2. The lift's top is then at 1.0 + 0.5.
  const auto hit = world.Raycast(glm::vec3(1.5f, 10.0f, 1.5f), glm::vec3(0, -1, 0));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, &lift->Object());
  EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
}

TEST_F(PhysicsBodyTest, MovingTheTransformOfADynamicBodyPutsItThere) {
  RigidBody* box = nullptr;
  Build([&](Scene& scene) {
    Ground(scene);
    box = &Box(scene, "Box", glm::vec3(0.0f, 0.5f, 0.0f));
  });
  // Lets the box settle first, so the move has to take it out of a resting contact.
  Seconds(1.0);
  box->GetTransform().localPosition = glm::vec3(10.0f, 5.0f, 0.0f);
  Frames(5);
  const glm::vec3 p = box->GetTransform().Position();
  EXPECT_NEAR(p.x, 10.0f, 1e-4f);
  // Five steps from rest drop it by about 0.06 m. The two bounds show that it falls again from its
  // new place and was not pulled back to the old one.
  EXPECT_LT(p.y, 5.0f);
  EXPECT_GT(p.y, 4.5f);
}

// Holds its body up against gravity with a force every physics step.
class Hover : public Behaviour {
public:
  explicit Hover(RigidBody& body) : body_(body) {}
  // Applies the body's whole weight upwards again in each physics step, because a force lasts for
  // one step only.
  void FixedUpdate() override {
    const float weight = body_.mass * kG;
    // Split between two points either side of the centre: no net turn.
    const glm::vec3 c = body_.WorldCenterOfMass();
    // Equal forces at equal distances on opposite sides have opposite turning effects, which
    // cancel.
    body_.AddForceAtPosition(glm::vec3(0.0f, weight / 2.0f, 0.0f), c + glm::vec3(1, 0, 0));
    body_.AddForceAtPosition(glm::vec3(0.0f, weight / 2.0f, 0.0f), c - glm::vec3(1, 0, 0));
  }

private:
  RigidBody& body_;
};

TEST_F(PhysicsBodyTest, ForcesActOverTheStepAndImpulsesAtOnce) {
  RigidBody* hovering = nullptr;
  RigidBody* kicked = nullptr;
  Build([&](Scene& scene) {
    hovering = &Box(scene, "Hovering", glm::vec3(0.0f, 10.0f, 0.0f), 40.0f);
    hovering->Object().AddComponent<Hover>(*hovering);
    kicked = &Box(scene, "Kicked", glm::vec3(10.0f, 10.0f, 0.0f), 4.0f);
    kicked->useGravity = false;
  });
  kicked->AddForce(glm::vec3(8.0f, 0.0f, 0.0f), ForceMode::Impulse);
  // Checked before any frame runs, so the impulse cannot be waiting for the next step.
  EXPECT_NEAR(kicked->Velocity().x, 2.0f, 1e-5f) << "at once: 8 N·s on 4 kg";
  kicked->AddForce(glm::vec3(0.0f, 0.0f, 40.0f)); // for one step only
  Seconds(1.0);
  EXPECT_NEAR(hovering->GetTransform().Position().y, 10.0f, 1e-3f);
  EXPECT_LT(glm::length(hovering->AngularVelocity()), 1e-4f);
  EXPECT_NEAR(kicked->Velocity().x, 2.0f, 1e-4f);
  // 40 N on 4 kg for 0.02 s gives 0.2 m/s. A force left in place for the 50 steps would give fifty
  // times that.
  EXPECT_NEAR(kicked->Velocity().z, 40.0f / 4.0f * kH, 1e-4f);
}

// Drag changes halfway through the run, so a value read only when the body is made would fail the
// mixed rows.
struct DragCase {
  float first;  // for the first 25 steps
  float second; // for the next 25
};

class DragTest : public PhysicsFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, EachStepScalesTheVelocityByOneOverOnePlusDragTimesStep) {
  const DragCase& c = GetParam();
  RigidBody* box = nullptr;
  // High up with nothing below, so only gravity and drag act on it.
  Build([&](Scene& scene) { box = &Box(scene, "Puck", glm::vec3(0.0f, 100.0f, 0.0f)); });
  const float v0 = 10.0f;
  // This also clears the downward speed gained in Build's step, which is why the sum for the fall
  // below can start at zero.
  box->SetVelocity(glm::vec3(v0, 0.0f, 0.0f));
  box->drag = c.first;
  Frames(25);
  box->drag = c.second;
  Frames(25);
  // With drag 3 each step divides the speed by 1.06, so 25 steps bring 10 m/s down to about 2.33.
  const double expected = v0 * std::pow(1.0 / (1.0 + c.first * kStep), 25) *
                          std::pow(1.0 / (1.0 + c.second * kStep), 25);
  EXPECT_NEAR(box->Velocity().x, expected, 1e-4 * v0);
  // Downwards, each step first gains g·h, then is scaled the same way.
  double fall = 0.0;
  for (int i = 0; i < 50; ++i) {
    // The order matters: gravity is added first, so that step's gain is already damped. Scaling
    // first would end at a slightly higher speed.
    fall = (fall - kG * kStep) / (1.0 + (i < 25 ? c.first : c.second) * kStep);
  }
  EXPECT_NEAR(box->Velocity().y, fall, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Physics, DragTest,
                         ::testing::Values(DragCase{0.0f, 0.0f}, DragCase{0.1f, 0.1f},
                                           DragCase{0.5f, 0.5f}, DragCase{3.0f, 3.0f},
                                           DragCase{0.0f, 3.0f}, DragCase{3.0f, 0.1f}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the drag
                           // is written in tenths: 0.5 becomes 5.
                           return "From" + std::to_string(static_cast<int>(info.param.first * 10)) +
                                  "To" + std::to_string(static_cast<int>(info.param.second * 10));
                         });

// The way in which a NaN or an infinity gets into the body.
enum class Poison { Velocity, AngularVelocity, Force, Position };

std::string PoisonName(Poison poison) {
  switch (poison) {
  case Poison::Velocity:
    return "Velocity";
  case Poison::AngularVelocity:
    return "AngularVelocity";
  case Poison::Force:
    return "Force";
  case Poison::Position:
    return "Position";
  }
  // Reached only by a value outside the enum, as each listed one returns above.
  return "";
}

class NonFiniteTest : public PhysicsFixture, public ::testing::WithParamInterface<Poison> {};

TEST_P(NonFiniteTest, NonFiniteBodyIsResetAtRestAndSpreadsToNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  RigidBody* bottom = nullptr;
  RigidBody* top = nullptr;
  RigidBody* faller = nullptr;
  Build([&](Scene& scene) {
    Ground(scene);
    // Top stands on this box, so a bad value that spread through contacts would reach it first.
    bottom = &Box(scene, "Bottom", glm::vec3(0.0f, 0.5f, 0.0f), 20.0f, glm::vec3(2.0f, 1.0f, 2.0f));
    top = &Box(scene, "Top", glm::vec3(0.0f, 1.5f, 0.0f));
    // A witness 20 m away and high enough to be still falling during the three attempts, which
    // shows that the rest of the world keeps moving.
    faller = &Box(scene, "Faller", glm::vec3(20.0f, 40.0f, 0.0f));
  });
  Seconds(1.0);
  PhysicsLog physicsLog;
  // The settled pose, taken before any bad value goes in. Each reset has to bring the body back to
  // it.
  const glm::vec3 rest = bottom->GetTransform().Position();
  const glm::quat restRotation = bottom->GetTransform().Rotation();
  const std::uint64_t steps = world.StepCount();
  // Poisoned three times, with one frame after each. This shows that the recovery can be repeated
  // while its message is not.
  for (int attempt = 0; attempt < 3; ++attempt) {
    switch (GetParam()) {
    case Poison::Velocity:
      bottom->SetVelocity(glm::vec3(nan, 0.0f, 0.0f));
      break;
    case Poison::AngularVelocity:
      bottom->SetAngularVelocity(glm::vec3(0.0f, inf, 0.0f));
      break;
    case Poison::Force:
      bottom->AddForceAtPosition(glm::vec3(0.0f, nan, 0.0f), rest + glm::vec3(1.0f, 0.0f, 0.0f));
      break;
    case Poison::Position:
      bottom->GetTransform().localPosition = glm::vec3(inf, 0.0f, 0.0f);
      break;
    }
    const float fallerBefore = faller->GetTransform().Position().y;
    Frames(1);
    EXPECT_NEAR(glm::distance(bottom->GetTransform().Position(), rest), 0.0f, 1e-3f);
    // A rotation can be written as q or as -q, so the sign of the dot product is dropped.
    EXPECT_GT(std::abs(glm::dot(bottom->GetTransform().Rotation(), restRotation)), 0.9999f);
    EXPECT_LT(glm::length(bottom->Velocity()), 0.5f) << "back at rest, then one ordinary step";
    EXPECT_TRUE(std::isfinite(glm::length(bottom->AngularVelocity())));
    EXPECT_LT(faller->GetTransform().Position().y, fallerBefore) << "the world goes on";
  }
  Seconds(1.0);
  EXPECT_NEAR(top->GetTransform().Position().y, 1.5f, 0.01f) << "its neighbour was untouched";
  EXPECT_TRUE(std::isfinite(glm::length(top->Velocity())));
  EXPECT_NEAR(glm::distance(bottom->GetTransform().Position(), rest), 0.0f, 1e-3f);
  // Frames with a bad value still count as steps: three attempts and then the 50 of the last
  // second.
  EXPECT_EQ(world.StepCount(), steps + 3 + 50);
  EXPECT_EQ(physicsLog.Count("non-finite"), 1) << "logged once for the body";
}

INSTANTIATE_TEST_SUITE_P(Physics, NonFiniteTest,
                         ::testing::Values(Poison::Velocity, Poison::AngularVelocity, Poison::Force,
                                           Poison::Position),
                         [](const auto& info) { return PoisonName(info.param); });

// In the fixture the world outlives the engine. Here it goes first, while the scene's colliders
// and bodies still exist, and they must cope without it.
TEST(PhysicsWorldLifetimeTest, WorldDestroyedBeforeTheEngineLetsGoOfItsComponents) {
  auto world = std::make_unique<PhysicsWorld>();
  Engine engine;
  engine.SetPhysics(world.get());
  engine.Services().physics = world.get();
  SceneObject* crate = nullptr;
  engine.Scenes().Register(0, "Physics", [&](Scene& scene) {
    SceneObject& ground = scene.CreateObject("Ground");
    ground.AddComponent<BoxCollider>(glm::vec3(10.0f, 1.0f, 10.0f));
    crate = &scene.CreateObject("Crate");
    crate->GetTransform().localPosition = glm::vec3(0.0f, 3.0f, 0.0f);
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<RigidBody>(5.0f);
  });
  engine.Scenes().LoadScene(0);
  for (int i = 0; i < 10; ++i) {
    engine.RunFrame(kStep);
  }
  EXPECT_EQ(world->BodyCount(), 1u);
  // The ground has only a collider and the crate has both, hence two colliders but one body.
  EXPECT_EQ(world->ColliderCount(), 2u);
  // The engine and its services each hold a plain pointer to the world. Both are cleared before
  // the reset, or the next frame would step a world that is gone.
  engine.SetPhysics(nullptr);
  engine.Services().physics = nullptr;
  world.reset();
  const float y = crate->GetTransform().Position().y;
  // The crate still has its collider and its body, which now have to go away with no world to take
  // them out of.
  engine.Scenes().Destroy(*crate);
  for (int i = 0; i < 10; ++i) {
    engine.RunFrame(kStep);
  }
  // Shows that the crate really was simulated before the world went away.
  EXPECT_LT(y, 3.0f);
  EXPECT_TRUE(crate->IsDead());
}

} // namespace
} // namespace citybus::physics_test
