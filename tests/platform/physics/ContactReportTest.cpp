/*
 * Plays small scenes through the real engine and checks which contact reports come out, to whom
 * and in what order. The ContactLog components of a scene append to one shared list of strings, so
 * an expected list pins the order among listeners as well as the reports themselves. A test
 * usually places an object by writing its localPosition, clears the list, runs a known number of
 * fixed steps and compares. The cases go from one box crossing a trigger, through landings and
 * bodies with several parts, to colliders that leave the world while reports are being delivered.
 */
#include "PhysicsFixture.h"

#include <gmock/gmock.h>

namespace citybus::physics_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using PhysicsContactTest = PhysicsFixture;

// One row of the mover's walk: where it is put, and exactly what the single step after that must
// log. An empty list demands silence.
struct Move {
  glm::vec3 position;
  std::vector<std::string> reports; // zone first: it was made first
};

class TriggerMovesTest : public PhysicsFixture, public ::testing::WithParamInterface<bool> {
protected:
  // The list is cleared just before the frame, so the result holds one fixed step's reports and
  // nothing older. It is returned as a copy, which the next call's clear does not touch.
  std::vector<std::string> MoveTo(const glm::vec3& position) {
    mover->GetTransform().localPosition = position;
    log.clear();
    engine.RunFrame(kStep);
    return log;
  }
  // Set by the scene builder, so Build has to run before the first MoveTo.
  SceneObject* mover = nullptr;
};

TEST_P(TriggerMovesTest, EnterOnceStayEveryStepExitOnce) {
  const bool kinematic = GetParam();
  Build([&](Scene& scene) {
    SceneObject& zone = scene.CreateObject("Zone");
    zone.AddComponent<BoxCollider>(glm::vec3(2.0f), glm::vec3(0.0f), true);
    zone.AddComponent<ContactLog>(log, "zone");
    mover = &scene.CreateObject("Mover");
    // Far enough off that the frame Build runs touches nothing: the zone ends at z = 1 and the
    // mover begins at 9.5.
    mover->GetTransform().localPosition = glm::vec3(0.0f, 0.0f, 10.0f);
    mover->AddComponent<BoxCollider>();
    RigidBody& body = mover->AddComponent<RigidBody>(5.0f);
    body.isKinematic = kinematic;
    // Without gravity the dynamic variant stays where each row puts it, so both variants can share
    // one table.
    body.useGravity = false;
    mover->AddComponent<ContactLog>(log, "mover");
  });
  const std::vector<std::string> enter{"zone:Enter:Mover", "mover:Enter:Zone"};
  const std::vector<std::string> stay{"zone:Stay:Mover", "mover:Stay:Zone"};
  const std::vector<std::string> exit{"zone:Exit:Mover", "mover:Exit:Zone"};
  // The zone reaches from -1 to 1 on each axis and the mover is a 1 m cube. At x = 1.4 its near
  // face is at 0.9, so it still overlaps by 0.1; at x = 1.6 the face is at 1.1 and leaves a gap of
  // 0.1. Repeated positions show that a stay needs no movement and that an exit is told only once.
  // The last row jumps 30 m straight out of the zone and must still give an exit.
  const std::vector<Move> moves{
      {glm::vec3(0.0f, 0.0f, 10.0f), {}},    {glm::vec3(0.0f), enter},
      {glm::vec3(0.2f, 0.0f, 0.0f), stay},   {glm::vec3(0.2f, 0.0f, 0.0f), stay},
      {glm::vec3(1.4f, 0.3f, 0.0f), stay}, // only its corner inside
      {glm::vec3(3.0f, 0.0f, 0.0f), exit},   {glm::vec3(3.0f, 0.0f, 0.0f), {}},
      {glm::vec3(1.6f, 0.0f, 0.0f), {}}, // a finger's breadth apart
      {glm::vec3(0.0f, -0.4f, 0.0f), enter}, {glm::vec3(0.0f, 0.0f, 30.0f), exit},
  };
  for (std::size_t i = 0; i < moves.size(); ++i) {
    EXPECT_THAT(MoveTo(moves[i].position), ElementsAreArray(moves[i].reports)) << "move " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerMovesTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "Kinematic" : "Dynamic");
});

// Neither object has a RigidBody, and the 1 m post sits wholly inside the 4 m zone.
TEST_F(PhysicsContactTest, StaticCollidersInsideAStaticTriggerReportNothing) {
  Build([&](Scene& scene) {
    SceneObject& zone = scene.CreateObject("Zone");
    zone.AddComponent<BoxCollider>(glm::vec3(4.0f), glm::vec3(0.0f), true);
    zone.AddComponent<ContactLog>(log, "zone");
    SceneObject& post = scene.CreateObject("Post");
    post.AddComponent<BoxCollider>();
    post.AddComponent<ContactLog>(log, "post");
  });
  // The list is not cleared after Build, so its first step counts too: six silent steps in all.
  Frames(5);
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(PhysicsContactTest, CollisionEnterOncePerNewContactWithTheOthersTag) {
  SceneObject* crate = nullptr;
  ContactLog* crateLog = nullptr;
  ContactLog* groundLog = nullptr;
  Build([&](Scene& scene) {
    SceneObject& ground = Ground(scene);
    ground.SetTag("Road");
    groundLog = &ground.AddComponent<ContactLog>(log, "ground");
    // The crate's underside starts at y = 1.0, half its height below its centre.
    RigidBody& body = Box(scene, "Crate", glm::vec3(0.0f, 1.5f, 0.0f));
    crate = &body.Object();
    crate->SetTag("Cargo");
    crateLog = &crate->AddComponent<ContactLog>(log, "crate");
  });
  Seconds(3.0);
  // Nothing was cleared since Build, so these two lines are the whole story of the fall. The
  // ground's line comes first because the ground was made first.
  EXPECT_THAT(log, ElementsAre("ground:Hit:Crate", "crate:Hit:Ground")) << "once, resting after";
  ASSERT_EQ(crateLog->collisions.size(), 1u);
  // A reference into the log's vector, good only until another collision is added. It is not used
  // again after the second drop below.
  const Collision& hit = crateLog->collisions[0];
  EXPECT_EQ(hit.object->Tag(), "Road");
  // The ground has a collider but no RigidBody, so the crate is told of none.
  EXPECT_EQ(hit.rigidBody, nullptr);
  EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
  EXPECT_GT(hit.normal.y, 0.99f) << "from the ground towards the crate";
  // Dropped 1 m: it meets the ground at about 4.4 m/s downwards.
  EXPECT_NEAR(hit.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 1.0f), 0.3f);
  ASSERT_EQ(groundLog->collisions.size(), 1u);
  EXPECT_EQ(groundLog->collisions[0].object->Tag(), "Cargo");
  EXPECT_EQ(groundLog->collisions[0].rigidBody, crate->GetComponent<RigidBody>());
  // Each side gets its own view of the contact: the normal and the relative velocity point the
  // opposite way for the ground.
  EXPECT_LT(groundLog->collisions[0].normal.y, -0.99f);
  EXPECT_NEAR(groundLog->collisions[0].relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);

  // Lifting the crate parts the pair, so its next landing is a new contact and must be reported
  // again.
  crate->GetTransform().localPosition = glm::vec3(0.0f, 3.0f, 0.0f); // picked up, dropped again
  log.clear();
  Seconds(3.0);
  EXPECT_THAT(log, ElementsAre("ground:Hit:Crate", "crate:Hit:Ground"));
}

// The bus is one body with three colliders: its own hull, a trigger ahead of it and a bumper
// behind. The expected order is the part's own object, then the object holding the RigidBody, then
// the other side.
TEST_F(PhysicsContactTest, BodyPartsReportToTheirOwnObjectAndToTheBodysObject) {
  SceneObject* bus = nullptr;
  Build([&](Scene& scene) {
    bus = &scene.CreateObject("Bus");
    // Clear of everything at first: the sensor covers z from -16 to -14 and the bumper from -24 to
    // -23, while the post is at 0 and the ball at -40.
    bus->GetTransform().localPosition = glm::vec3(0.0f, 1.0f, -20.0f);
    bus->AddComponent<BoxCollider>(glm::vec3(2.0f, 2.0f, 6.0f));
    RigidBody& body = bus->AddComponent<RigidBody>(1000.0f);
    body.useGravity = false;
    bus->AddComponent<ContactLog>(log, "bus");
    SceneObject& sensor = scene.CreateObject("Sensor", bus);
    sensor.GetTransform().localPosition = glm::vec3(0.0f, 0.0f, 5.0f);
    sensor.AddComponent<BoxCollider>(glm::vec3(2.0f, 2.0f, 2.0f), glm::vec3(0.0f), true);
    sensor.AddComponent<ContactLog>(log, "sensor");
    SceneObject& bumper = scene.CreateObject("Bumper", bus);
    bumper.GetTransform().localPosition = glm::vec3(0.0f, -0.5f, -3.5f); // sticks out 1 m
    bumper.AddComponent<BoxCollider>(glm::vec3(2.0f, 0.5f, 1.0f));
    bumper.AddComponent<ContactLog>(log, "bumper");
    SceneObject& post = scene.CreateObject("Post");
    post.GetTransform().localPosition = glm::vec3(0.0f, 1.0f, 0.0f);
    post.AddComponent<BoxCollider>();
    post.AddComponent<ContactLog>(log, "post");
    RigidBody& ball = Box(scene, "Ball", glm::vec3(0.0f, 0.5f, -40.0f), 1.0f);
    ball.useGravity = false;
    ball.Object().AddComponent<ContactLog>(log, "ball");
  });
  log.clear();
  // The sensor now covers z from -1 to 1, around the post, while the hull ends at -2. So the bus
  // hears of the post only through its sensor, and the post is told of the sensor, not of the bus.
  bus->GetTransform().localPosition = glm::vec3(0.0f, 1.0f, -5.0f); // sensor reaches the post
  Frames(1);
  EXPECT_THAT(log, ElementsAre("sensor:Enter:Post", "bus:Enter:Post", "post:Enter:Sensor"));
  EXPECT_EQ(bus->FindChild("Sensor")->GetComponent<BoxCollider>()->AttachedRigidBody(),
            bus->GetComponent<RigidBody>());

  log.clear();
  // The bumper now covers z from -40.2 to -39.2 and overlaps the ball, which ends at -39.5. The
  // hull begins at -39.2 and stays clear. The sensor has left the post in the same step, and the
  // trigger exits are expected ahead of the collision.
  bus->GetTransform().localPosition =
      glm::vec3(0.0f, 1.0f, -36.2f); // only the bumper meets the ball
  Frames(1);
  EXPECT_THAT(log, ElementsAre("sensor:Exit:Post", "bus:Exit:Post", "post:Exit:Sensor",
                               "bumper:Hit:Ball", "bus:Hit:Ball", "ball:Hit:Bumper"));
}

// Takes the zone out of the world in one of the ways the game can.
enum class Removal { DestroyObject, DestroyCollider, Deactivate };

// Takes its target out of the world once, either from its own FixedUpdate or from inside a trigger
// report that is still being handed round. It does nothing until the test arms it.
class Remover : public Behaviour {
public:
  Remover(SceneObject*& target, Removal how, bool inFixedUpdate)
      : target_(target), how_(how), inFixedUpdate_(inFixedUpdate) {}
  void FixedUpdate() override {
    if (inFixedUpdate_ && armed) {
      Remove();
    }
  }
  void OnTriggerEnter(Collider&) override {
    if (!inFixedUpdate_ && armed) {
      Remove();
    }
  }
  // Starts false so that the frame run by Build cannot set the removal off.
  bool armed = false;

private:
  void Remove() {
    // Disarmed before acting, since the later fixed steps of the same frame call FixedUpdate again
    // and the target must not be removed twice.
    armed = false;
    switch (how_) {
    case Removal::DestroyObject:
      GetEngine().Scenes().Destroy(*target_);
      break;
    case Removal::DestroyCollider:
      // Only the collider goes. The zone's object and its ContactLog live on, so later silence is
      // due to the missing collider and not to a missing listener.
      GetEngine().Scenes().Destroy(*target_->GetComponent<BoxCollider>());
      break;
    case Removal::Deactivate:
      target_->SetActive(false);
      break;
    }
  }
  // A reference to the test's pointer, not a copy of it: when the mover is made first, the zone's
  // pointer is still null as this component is built. It is read only in Remove.
  SceneObject*& target_;
  Removal how_;
  bool inFixedUpdate_;
};

struct RemovalCase {
  const char* name;
  Removal how;
  bool inFixedUpdate; // before the frame's first physics step, instead of in its report
  bool zoneFirst;     // the zone made before the mover: its side hears the report first
  // Everything the frame of three steps may log, in order.
  std::vector<std::string> frame;
};

class RemovalTest : public PhysicsFixture, public ::testing::WithParamInterface<RemovalCase> {};

// The remover sits between two logs on the mover, so the list shows exactly where delivery
// stopped: "first" may hear the report, "second" must not.
TEST_P(RemovalTest, ColliderLeavingTheWorldHearsAndCausesNothingMore) {
  const RemovalCase& c = GetParam();
  SceneObject* zone = nullptr;
  SceneObject* mover = nullptr;
  Remover* remover = nullptr;
  auto makeZone = [&](Scene& scene) {
    zone = &scene.CreateObject("Zone");
    zone->AddComponent<BoxCollider>(glm::vec3(2.0f), glm::vec3(0.0f), true);
    zone->AddComponent<ContactLog>(log, "zone");
  };
  auto makeMover = [&](Scene& scene) {
    mover = &scene.CreateObject("Mover");
    mover->GetTransform().localPosition = glm::vec3(0.0f, 0.0f, 10.0f);
    mover->AddComponent<BoxCollider>();
    mover->AddComponent<RigidBody>().isKinematic = true;
    mover->AddComponent<ContactLog>(log, "first");
    remover = &mover->AddComponent<Remover>(zone, c.how, c.inFixedUpdate);
    mover->AddComponent<ContactLog>(log, "second");
  };
  Build([&](Scene& scene) {
    if (c.zoneFirst) {
      makeZone(scene);
      makeMover(scene);
    } else {
      makeMover(scene);
      makeZone(scene);
    }
  });
  log.clear();
  mover->GetTransform().localPosition = glm::vec3(0.0f);
  remover->armed = true;
  // With three steps in one frame, a contact kept by mistake would show up as a stay in the second
  // or third step.
  engine.RunFrame(3 * kStep); // three fixed steps in one frame
  EXPECT_THAT(log, ElementsAreArray(c.frame));
  log.clear();
  // The mover first stands where the zone was, then leaves. A remembered contact would give stays
  // in the first three frames and an exit in the next three.
  Frames(3);
  mover->GetTransform().localPosition = glm::vec3(0.0f, 0.0f, 10.0f);
  Frames(3);
  EXPECT_THAT(log, IsEmpty()) << "no stay and no exit for a collider that left";
}

// In the row with the mover made first, the mover's side is told first and removes the zone, so
// the zone's own log stays silent as well.
INSTANTIATE_TEST_SUITE_P(
    Physics, RemovalTest,
    ::testing::Values(
        // Gone during the first report: the listeners after the remover hear nothing of it.
        RemovalCase{"DestroyedInReport",
                    Removal::DestroyObject,
                    false,
                    true,
                    {"zone:Enter:Mover", "first:Enter:Zone"}},
        RemovalCase{"ColliderDestroyedInReport",
                    Removal::DestroyCollider,
                    false,
                    true,
                    {"zone:Enter:Mover", "first:Enter:Zone"}},
        RemovalCase{"DeactivatedInReport",
                    Removal::Deactivate,
                    false,
                    true,
                    {"zone:Enter:Mover", "first:Enter:Zone"}},
        RemovalCase{"DestroyedInReportBeforeItsSideHeard",
                    Removal::DestroyObject,
                    false,
                    false,
                    {"first:Enter:Zone"}},
        // Gone before the first step of the frame: nothing at all.
        RemovalCase{"DestroyedInFixedUpdate", Removal::DestroyObject, true, true, {}},
        RemovalCase{"DeactivatedInFixedUpdate", Removal::Deactivate, true, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContactTest, ReactivatedColliderStillInsideEntersAgain) {
  SceneObject* mover = nullptr;
  Build([&](Scene& scene) {
    SceneObject& zone = scene.CreateObject("Zone");
    zone.AddComponent<BoxCollider>(glm::vec3(2.0f), glm::vec3(0.0f), true);
    zone.AddComponent<ContactLog>(log, "zone");
    mover = &scene.CreateObject("Mover");
    mover->AddComponent<BoxCollider>();
    mover->AddComponent<RigidBody>().isKinematic = true;
  });
  // Both boxes start at the origin, so Build's step has already logged an enter. Clearing it makes
  // the one expected below a second enter.
  log.clear();
  mover->SetActive(false);
  Frames(2);
  EXPECT_THAT(log, IsEmpty()) << "no exit for a collider switched off";
  mover->SetActive(true);
  Frames(1);
  // The mover carries no log, so a single line is the full report.
  EXPECT_THAT(log, ElementsAre("zone:Enter:Mover"));
}

} // namespace
} // namespace citybus::physics_test
