/*
 * Walks a passenger along a short bent path and checks where it stands, which way it faces and
 * which waypoints it reports. SetUp builds the scene and gives each waypoint a callback that logs
 * index, position and frame number, so a test sets the mover's options, starts it, runs frames and
 * compares those logs with the path. Frames are 0.1 s unless a test passes another length, and the
 * untouched speed is 1 m/s, so a plain frame is worth 0.1 m. The later tests replace a callback to
 * stop, hide or destroy the walker in the middle of a step.
 */
#include "platform/anim/PathMover.h"

#include "AnimFixture.h"
#include "platform/core/Transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus::anim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Compares by distance, within 1 mm, because positions built up from many float steps do not land
// on the exact coordinates.
MATCHER_P(Near, expected, "") {
  return glm::length(arg - expected) < 1e-3f;
}

// A path that bends: 1 m forward, 1 m more, 1 m right, 3 m forward (6 m in all).
const std::vector<glm::vec3> kPoints = {{0, 0, 1}, {0, 0, 2}, {1, 0, 2}, {1, 0, 5}};

class PathMoverTest : public AnimTest {
protected:
  void SetUp() override {
    AnimTest::SetUp();
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
      SceneObject& point = Make("Waypoint" + std::to_string(i));
      point.GetTransform().localPosition = kPoints[i];
      // Pointers are kept so that a test can destroy one waypoint object while the mover still
      // lists it.
      points.push_back(&point);
    }
    walker = &Make("Passenger");
    mover = &walker->AddComponent<PathMover>();
    for (SceneObject* point : points) {
      mover->waypoints.push_back(&point->GetTransform());
    }
    // The index is captured by value, so each callback reports its own waypoint. Position and
    // frame are read inside the callback: when one step passes several waypoints, the walker's
    // place at the end of the frame would say nothing about the arrivals on the way.
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
      mover->waypointCallbacks.push_back([this, i] {
        reached.push_back(static_cast<int>(i));
        reachedAt.push_back(walker->GetTransform().Position());
        arrivalFrames.push_back(engine.GetClock().FrameCount());
      });
    }
  }
  glm::vec3 Where() const { return walker->GetTransform().Position(); }
  glm::vec3 Facing() const { return walker->GetTransform().Forward(); }
  // Frames until the walk ends, at most a minute of them.
  void RunToEnd(double seconds = kFrame) {
    // The frame limit ends the loop for a mover that does not stop, which then shows up as a
    // failed check instead of a hanging test.
    for (int i = 0; i < 600 && mover->IsMoving(); ++i) {
      engine.RunFrame(seconds);
    }
  }

  std::vector<int> reached;
  std::vector<glm::vec3> reachedAt;
  std::vector<std::uint64_t> arrivalFrames;
  std::vector<SceneObject*> points;
  SceneObject* walker = nullptr;
  PathMover* mover = nullptr;
};

TEST_F(PathMoverTest, EachWaypointIsReachedOnceInOrderWhateverTheStep) {
  struct Case {
    float speed;
    double frameSeconds;
    bool reverse;
  };
  // Steps of 0.13 m, of 2.1 m (past several waypoints), and of the whole path at once.
  const Case cases[] = {{1.3f, 0.1, false}, {1.3f, 0.1, true},     {7.0f, 0.3, false},
                        {7.0f, 0.3, true},  {1000.0f, 0.3, false}, {1000.0f, 0.3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speed " << c.speed << ", frame " << c.frameSeconds
                                      << (c.reverse ? ", reverse" : ""));
    // The cases share one fixture, so what the last walk logged has to go before the next one
    // starts.
    reached.clear();
    reachedAt.clear();
    arrivalFrames.clear();
    // Forward starts at the origin, 1 m short of waypoint 0. Reverse starts right on the last
    // waypoint, so its first arrival has no distance to cover.
    walker->GetTransform().localPosition = c.reverse ? kPoints.back() : glm::vec3(0.0f);
    mover->speed = c.speed;
    mover->reverse = c.reverse;
    mover->StartMoving();
    const std::uint64_t startedAt = engine.GetClock().FrameCount();
    RunToEnd(c.frameSeconds);

    std::vector<int> order = {0, 1, 2, 3};
    std::vector<glm::vec3> where = kPoints;
    if (c.reverse) {
      std::reverse(order.begin(), order.end());
      std::reverse(where.begin(), where.end());
    }
    EXPECT_THAT(reached, ElementsAreArray(order));
    // Fatal on a mismatch, because the loop below indexes the logs by waypoint.
    ASSERT_EQ(reachedAt.size(), where.size());
    // Each arrival falls on the frame whose step covers the distance walked to it.
    const double step = c.speed * c.frameSeconds;
    double walked = glm::length(where[0] - (c.reverse ? kPoints.back() : glm::vec3(0.0f)));
    for (std::size_t i = 0; i < where.size(); ++i) {
      if (i > 0) {
        walked += glm::length(where[i] - where[i - 1]);
      }
      // At 7 m/s and 0.3 s a step is 2.1 m. Forward, the waypoints lie 1, 2, 3 and 6 m along,
      // giving frames 1, 1, 2 and 3. The lower bound of 1 is for reverse, where the first distance
      // is 0 but the arrival still waits for the first frame.
      const auto frame = static_cast<std::uint64_t>(std::max(1.0, std::ceil(walked / step)));
      EXPECT_THAT(reachedAt[i], Near(where[i])) << "arrival " << i;
      EXPECT_EQ(arrivalFrames[i], startedAt + frame) << "arrival " << i;
    }
    EXPECT_FALSE(mover->IsMoving());
    EXPECT_THAT(Where(), Near(where.back()));
  }
}

TEST_F(PathMoverTest, WalksAtItsSpeedAndFacesTheWayItGoes) {
  mover->speed = 2.0f;
  mover->StartMoving();
  Run(3); // 0.6 m of the first metre
  EXPECT_THAT(Where(), Near(glm::vec3(0, 0, 0.6f)));
  EXPECT_THAT(Facing(), Near(glm::vec3(0, 0, 1)));
  // Eleven frames at 0.2 m make 2.2 m: 2 m to waypoint 1, where the path turns, and 0.2 m along
  // +x. The part of a step left over at a corner is spent on the next leg.
  Run(8); // 2.2 m: on the leg to the right
  EXPECT_THAT(Where(), Near(glm::vec3(0.2f, 0, 2)));
  EXPECT_THAT(Facing(), Near(glm::vec3(1, 0, 0)));
  EXPECT_NEAR(walker->GetTransform().EulerAngles().y, 90.0f, 1e-3f);

  mover->reverse = true;
  // The arrivals logged so far, 0 and 1, stay in the list, so the expected order below begins with
  // them.
  mover->StartMoving(); // back to the last waypoint first, then down the path
  RunToEnd();
  EXPECT_THAT(reached, ElementsAre(0, 1, 3, 2, 1, 0));
  EXPECT_THAT(Facing(), Near(glm::vec3(0, 0, -1))) << "still facing the way of its last leg";
}

// The waypoints have no parent but the walker gets one that is moved and turned. A mover that
// wrote world coordinates into the local position, or took its heading as a local rotation, would
// fail here.
TEST_F(PathMoverTest, FollowsWaypointsInTheWorldWhateverItsParent) {
  SceneObject& bus = Make("Bus");
  bus.GetTransform().localPosition = {10, 0, 0};
  bus.GetTransform().SetLocalEulerAngles({0, 90, 0});
  walker->GetTransform().SetParent(&bus.GetTransform());
  // Set after the parent, in world space, so the walk starts at the world origin whatever local
  // position that takes.
  walker->GetTransform().SetPosition({0, 0, 0});
  mover->StartMoving();
  Run(5);
  EXPECT_THAT(Where(), Near(glm::vec3(0, 0, 0.5f)));
  EXPECT_THAT(Facing(), Near(glm::vec3(0, 0, 1)));
  // The new speed counts from the next frame without a restart: 10 m in one frame covers the 5.5 m
  // that are left.
  mover->speed = 100.0f;
  Run(1);
  EXPECT_THAT(reachedAt,
              ElementsAre(Near(kPoints[0]), Near(kPoints[1]), Near(kPoints[2]), Near(kPoints[3])));
  EXPECT_THAT(Where(), Near(kPoints[3]));
}

TEST_F(PathMoverTest, StopHoldsItResumeCarriesOnStartBeginsAgain) {
  mover->StartMoving();
  Run(15); // 1.5 m, past waypoint 0
  mover->StopMoving();
  const glm::vec3 stoppedAt = Where();
  Run(20);
  EXPECT_THAT(Where(), Near(stoppedAt));
  EXPECT_FALSE(mover->IsMoving());
  // A stopped mover reports no target, yet it remembers the waypoint it was heading for, as the
  // resume below shows.
  EXPECT_EQ(mover->TargetWaypoint(), -1);

  mover->ResumeMoving();
  EXPECT_EQ(mover->TargetWaypoint(), 1);
  // This brings the walk to 2.0 m, exactly the distance to waypoint 1, so the arrival has to count
  // in this very frame despite float rounding.
  Run(5);
  EXPECT_THAT(reached, ElementsAre(0, 1));

  // The walker stands on waypoint 1 now, so it goes back 1 m and reports 0 and 1 a second time.
  mover->StartMoving(); // heads for waypoint 0 again, from where it stands
  EXPECT_EQ(mover->TargetWaypoint(), 0);
  RunToEnd();
  EXPECT_THAT(reached, ElementsAre(0, 1, 0, 1, 2, 3));
}

TEST_F(PathMoverTest, StandsStillAtTimeScaleZero) {
  mover->StartMoving();
  Run(5);
  engine.GetClock().SetTimeScale(0.0f);
  const glm::vec3 before = Where();
  Run(20);
  EXPECT_THAT(Where(), Near(before));
  // A frame without game time moves nothing, but the walk is still under way and not stopped.
  EXPECT_TRUE(mover->IsMoving());
}

TEST_F(PathMoverTest, MissingAndDestroyedWaypointsAreSkippedWithOneLineEach) {
  mover->waypoints[1] = nullptr;
  engine.Scenes().Destroy(*points[2]);
  // Looping brings the walk past the two bad entries again and again, which is what puts the
  // one-line-each rule to the test.
  mover->loop = true;
  mover->speed = 1000.0f; // several laps in one frame
  mover->StartMoving();
  Run(1);
  mover->StopMoving();
  ASSERT_GE(reached.size(), 4u);
  // The callbacks keep the numbers of the original list: with 1 and 2 skipped the walk goes
  // between 0 and 3.
  EXPECT_THAT(std::vector<int>(reached.begin(), reached.begin() + 4), ElementsAre(0, 3, 0, 3));
  // The space after the number keeps the search from matching a longer number that begins with the
  // same digit.
  EXPECT_EQ(animLog.CountContaining("waypoint 1 "), 1);
  EXPECT_EQ(animLog.CountContaining("waypoint 2 "), 1);
}

TEST_F(PathMoverTest, EmptyOrBrokenPathDoesNothing) {
  mover->waypoints.clear();
  mover->StartMoving();
  EXPECT_FALSE(mover->IsMoving());
  Run(3);
  EXPECT_THAT(Where(), Near(glm::vec3(0.0f)));

  // With looping on and no usable entry, a search for the next waypoint has no natural end; it
  // must give up and stop the mover.
  mover->waypoints = {nullptr, nullptr};
  mover->loop = true;
  mover->StartMoving();
  Run(3);
  EXPECT_FALSE(mover->IsMoving());
  EXPECT_THAT(reached, IsEmpty());
}

TEST_F(PathMoverTest, LoopGoesRoundAgain) {
  mover->loop = true;
  mover->speed = 10.0f;
  mover->StartMoving();
  Run(20); // 20 m from the origin: 1 m to waypoint 0, then laps of 4 + sqrt(10) m
  // The eighth arrival comes about 15.1 m in: 1 m to waypoint 0, 5 m along the path, sqrt(17) m
  // back to the start and 5 m again. That is inside the 20 m walked.
  ASSERT_GE(reached.size(), 8u);
  EXPECT_THAT(std::vector<int>(reached.begin(), reached.begin() + 8),
              ElementsAre(0, 1, 2, 3, 0, 1, 2, 3));
  EXPECT_TRUE(mover->IsMoving());
}

TEST_F(PathMoverTest, StartsByItselfWhenEnabledIfAsked) {
  walker->SetActive(false);
  mover->startOnEnable = true;
  Run(3);
  EXPECT_FALSE(mover->IsMoving());
  walker->SetActive(true);
  // Checked before a frame runs: the walk begins with the activation itself.
  EXPECT_TRUE(mover->IsMoving());
  RunToEnd();
  EXPECT_THAT(reached, ElementsAre(0, 1, 2, 3));
}

TEST_F(PathMoverTest, CallbackThatStopsTheWalkerHoldsItAtThatWaypoint) {
  // One step of 100 m would reach the end of the path. The mover has to look at its state again
  // after the callback and drop the rest of the step.
  mover->waypointCallbacks[1] = [this] {
    reached.push_back(1);
    mover->StopMoving();
  };
  mover->speed = 1000.0f;
  mover->StartMoving();
  Run(1);
  EXPECT_THAT(reached, ElementsAre(0, 1));
  EXPECT_THAT(Where(), Near(kPoints[1]));
}

TEST_F(PathMoverTest, WalkerHiddenByACallbackStopsWhereItWas) {
  // As above, but the walker's object is switched off instead of the mover being stopped, and that
  // too must end the step under way.
  mover->waypointCallbacks[1] = [this] {
    reached.push_back(1);
    walker->SetActive(false);
  };
  mover->speed = 1000.0f;
  mover->StartMoving();
  Run(1);
  EXPECT_THAT(reached, ElementsAre(0, 1));
  EXPECT_THAT(Where(), Near(kPoints[1]));
}

TEST_F(PathMoverTest, WalkerDestroyedOnArrivalIsNoTrouble) {
  // The callback destroys the mover's own object while its step is still running. The frames after
  // that one show that the dead walker can stay behind without upsetting the update.
  mover->waypointCallbacks[3] = [this] { engine.Scenes().Destroy(*walker); };
  mover->speed = 1000.0f;
  mover->StartMoving();
  Run(3);
  EXPECT_TRUE(walker->IsDead());
}

} // namespace
} // namespace citybus::anim_test
