/*
 * Checks the built pedestrian figures by measuring where their drawn points and joints end up,
 * instead of comparing stored poses. Figures are built by variant number in the fixture's empty
 * scene, and the engine's frames drive their animator through idle, walking and sitting. The
 * expected sizes come from a body computed separately for the same variant, so each test has to
 * use one variant number for both. Other tests need no figure and look at the table of looks or at
 * the walk clip directly.
 */
#include "people/PersonModel.h"

#include "people/PersonBody.h"
#include "people/PersonLook.h"
#include "people/PersonMotion.h"
#include "platform/anim/AnimFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <tuple>

namespace citybus::anim_test {
namespace {

// Goes through the look of the variant with the same count of variants as the tests of the looks,
// so the lengths belong to the figure built from that number.
PersonBody BodyOf(int variant) {
  return PersonBody::For(PersonLook::ForVariant(variant, PersonModel::kVariants));
}

// The lowest and highest drawn point of the figure, and the farthest forward and back, as the
// figure's object stands now (in its root's space).
struct Extent {
  // The limits start inside out, so the first point grown into the extent replaces both of them.
  // An extent that got no points stays inside out and fails the comparisons.
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};
};

// Takes every mesh point to world space through the renderer's own transform and then into the
// space of the frame. Parts on different joints can therefore be gathered into one extent,
// wherever the figure stands.
void Grow(Extent& e, const Transform& frame, const MeshRenderer& r) {
  const Transform& t = r.Object().GetTransform();
  for (const glm::vec3& p : r.mesh->positions) {
    const glm::vec3 local = frame.InverseTransformPoint(t.TransformPoint(p));
    e.min = glm::min(e.min, local);
    e.max = glm::max(e.max, local);
  }
}

Extent DrawnExtent(SceneObject& root) {
  Extent e;
  for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
    Grow(e, root.GetTransform(), *r);
  }
  return e;
}

// One part's extent in its own joint's space.
Extent DrawnExtent(const MeshRenderer* part) {
  // The part serves as its own frame, so turns of the joints above it cancel out and only the
  // shape of its mesh is measured.
  Extent e;
  Grow(e, part->GetTransform(), *part);
  return e;
}

// Where a sole meets the ground, in the figure's root space.
glm::vec3 Sole(SceneObject& root, const PersonBody& body, bool right) {
  // The shin's origin is the knee, so the sole lies one shin length straight down in the shin's
  // own space. The joint path must match the hierarchy of the figure, as the result of Find is
  // used without a check.
  Transform* shin =
      root.GetTransform().Find(right ? "Hips/RightLeg/RightShin" : "Hips/LeftLeg/LeftShin");
  return root.GetTransform().InverseTransformPoint(shin->TransformPoint({0.0f, -body.shin, 0.0f}));
}

// How far forward a limb hanging down reaches when turned by the rotation.
float Reach(const glm::quat& rotation) {
  // The limb is a unit vector pointing down, so its z after the turn is the sine of the swing: 30
  // degrees forward gives 0.5, and the same swing backward gives -0.5.
  return (rotation * glm::vec3(0.0f, -1.0f, 0.0f)).z;
}

class PersonModelTest : public AnimTest {
protected:
  SceneObject& Figure(int variant) {
    return PersonModel::Build(ActiveScene(), nullptr, variant, "Person" + std::to_string(variant));
  }
  // Frames of `step` seconds until the animator has played `seconds` of the state.
  void Play(SceneObject& figure, const char* state, float seconds, double step,
            const std::function<void()>& each = {}) {
    // The state is started once, before the first frame, and the callback sees the pose after each
    // frame.
    figure.GetComponent<Animator>()->Play(state);
    // The time is summed as a double and compared with a float, so a rounded limit can add a
    // frame: 0.5 seconds in steps of 0.1 takes five frames, but 0.2f lies just above 0.2 and takes
    // three.
    for (double t = 0.0; t < seconds; t += step) {
      Run(1, step);
      if (each) {
        each();
      }
    }
  }
};

TEST_F(PersonModelTest, EveryVariantStandsOnItsFeetFacingForwardWithItsThreeStates) {
  for (int variant = 0; variant < PersonModel::kVariants; ++variant) {
    SCOPED_TRACE(variant);
    SceneObject& figure = Figure(variant);
    Run(1);
    const Animator* animator = figure.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    for (const char* state : {"Walk", "Idle", "Sitting (1)"}) {
      EXPECT_TRUE(animator->HasState(state)) << state;
    }
    EXPECT_EQ(animator->CurrentState(), "Idle");
    // Nothing but the animator: the users of a figure add their own behaviours and colliders.
    EXPECT_EQ(figure.GetComponentsInChildren<Behaviour>(true).size(), 1u);
    EXPECT_TRUE(figure.GetComponentsInChildren<Collider>(true).empty());
    const Extent e = DrawnExtent(figure);
    // The left shin is measured in its own space, where z = 0 runs through the leg, so the part in
    // front of it can be compared with the part behind. A toe at 0.20 and a heel at -0.08 would
    // pass, since 0.20 is more than 0.13.
    const Extent feet = DrawnExtent(
        figure.GetTransform().Find("Hips/LeftLeg/LeftShin")->Object().GetComponent<MeshRenderer>());
    const PersonLook look = PersonLook::ForVariant(variant, PersonModel::kVariants);
    EXPECT_NEAR(e.min.y, 0.0f, 0.01f) << "the soles are at the origin";
    // The top of the figure may miss the height of its look by 2 cm at most.
    EXPECT_GT(e.max.y, look.height - 0.02f);
    EXPECT_LT(e.max.y, look.height + 0.2f) << "a hat adds a little, no more";
    EXPECT_GT(feet.max.z, -feet.min.z + 0.05f) << "the toes point along +z";
    // The sum of both sides is twice the offset of the middle, so the tolerance of 0.1 lets the
    // figure sit 0.05 off centre.
    EXPECT_NEAR(e.min.x + e.max.x, 0.0f, 0.1f) << "centred on its origin";
  }
}

TEST_F(PersonModelTest, VariantsWrapIntoTheRangeOfLooks) {
  // Numbers outside the range wrap in both directions: 95 is three rounds of thirty plus 5, and -1
  // counts back from the end to 29. A plain C++ remainder would leave -1 negative.
  for (const auto& [given, same] :
       std::vector<std::pair<int, int>>{{30, 0}, {31, 1}, {-1, 29}, {-30, 0}, {95, 5}}) {
    EXPECT_EQ(PersonLook::ForVariant(given, PersonModel::kVariants),
              PersonLook::ForVariant(same, PersonModel::kVariants))
        << given;
  }
  EXPECT_EQ(PersonLook::ForVariant(7, PersonModel::kVariants),
            PersonLook::ForVariant(7, PersonModel::kVariants));
}

TEST_F(PersonModelTest, ThirtyLooksDifferInWhatOneSeesAndSpreadOverTheHeights) {
  using Seen = std::tuple<int, int, HairStyle, HatKind, int, bool, bool, int, bool, int, BagKind>;
  // A set drops equal entries, so its size reaches the number of variants only if no two looks
  // share the whole tuple.
  std::set<Seen> seen;
  std::set<int> skins;
  int hats = 0;
  int bags = 0;
  int skirts = 0;
  int coats = 0;
  // Both start beyond the expected heights, so the first look replaces them.
  float lowest = 10.0f;
  float highest = 0.0f;
  for (int variant = 0; variant < PersonModel::kVariants; ++variant) {
    const PersonLook l = PersonLook::ForVariant(variant, PersonModel::kVariants);
    // Height and build aside: two figures alike in every colour and shape would read as twins.
    seen.insert({l.skin, l.hair, l.hairStyle, l.hat, l.top, l.coat, l.shortSleeves, l.bottom,
                 l.skirt, l.shoes, l.bag});
    skins.insert(l.skin);
    hats += l.hat != HatKind::None ? 1 : 0;
    bags += l.bag != BagKind::None ? 1 : 0;
    skirts += l.skirt ? 1 : 0;
    coats += l.coat ? 1 : 0;
    EXPECT_NE(l.top, l.bottom) << variant;
    EXPECT_GE(l.height, PersonLook::kMinHeight);
    EXPECT_LE(l.height, PersonLook::kMaxHeight);
    lowest = std::min(lowest, l.height);
    highest = std::max(highest, l.height);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(PersonModel::kVariants));
  EXPECT_GE(skins.size(), 6u);
  EXPECT_LT(lowest, 1.56f);
  EXPECT_GT(highest, 1.89f);
  // Each feature must appear on some figures and be missing from others; a count of zero or of all
  // variants would mean it no longer tells people apart.
  for (const int count : {hats, bags, skirts, coats}) {
    EXPECT_GT(count, 0);
    EXPECT_LT(count, PersonModel::kVariants);
  }
}

TEST_F(PersonModelTest, WalkSwingsTheLegsOppositeAndEachArmAgainstItsLeg) {
  for (const int variant : {0, 7, 19}) {
    SCOPED_TRACE(variant);
    const PersonBody body = BodyOf(variant);
    const AnimationClip walk = PersonMotion::Walk(body, PersonModel::kWalkSpeed);
    ASSERT_TRUE(walk.loop);
    // Samples the clip directly, without a figure or an animator, at a share of its length. A path
    // without a track reports a failure and returns 0, which lies outside all the limits below as
    // well.
    auto reach = [&](const char* path, float share) {
      for (const Track<glm::quat>& track : walk.rotations) {
        if (track.path == path) {
          return Reach(AnimationClip::Sample(track, share * walk.length));
        }
      }
      ADD_FAILURE() << "no track for " << path;
      return 0.0f;
    };
    for (const float share : {0.25f, 0.75f}) {
      SCOPED_TRACE(share);
      // Half a cycle later the legs have changed places, so turning the sign lets the same limits
      // serve both moments. A reach of 0.3 is a swing of about 17 degrees, and 0.2 is about 12.
      const float sign = share < 0.5f ? 1.0f : -1.0f; // the left leg leads at a quarter
      EXPECT_GT(sign * reach(PersonMotion::kLeftLeg, share), 0.3f);
      EXPECT_LT(sign * reach(PersonMotion::kRightLeg, share), -0.3f);
      EXPECT_LT(sign * reach(PersonMotion::kLeftArm, share), -0.2f);
      EXPECT_GT(sign * reach(PersonMotion::kRightArm, share), 0.2f);
    }
    // The knee bends as the leg swings through, and is straight on the ground.
    EXPECT_GT(PersonMotion::KneeBend(0.0f), 40.0f);
    EXPECT_EQ(PersonMotion::KneeBend(0.5f), 0.0f);
    // This is the end of the cycle, where the knee must be bent as at 0, or the leg would jump
    // when the clip loops.
    EXPECT_GT(PersonMotion::KneeBend(0.5f + 0.5f), 40.0f);
  }
}

// Played by the real animator: the foot on the ground moves back at the walking speed and
// stays on the ground, so a figure moved at kWalkSpeed does not slide or sink.
TEST_F(PersonModelTest, TheFootOnTheGroundKeepsPaceWithTheWalkingSpeed) {
  for (const int variant : {0, 4, 11, 22}) {
    SCOPED_TRACE(variant);
    SceneObject& figure = Figure(variant);
    const PersonBody body = BodyOf(variant);
    const float period = PersonMotion::WalkPeriod(body, PersonModel::kWalkSpeed);
    // With 96 frames to a cycle the foot moves only a little between two samples, so few of them
    // straddle the moments it lands or lifts.
    const double step = period / 96.0;
    float lowest = 1.0f;
    float travelled = 0.0f;
    float groundTime = 0.0f;
    glm::vec3 before = Sole(figure, body, false);
    Play(figure, "Walk", 2.0f * period, step, [&] {
      const glm::vec3 now = Sole(figure, body, false);
      lowest = std::min({lowest, now.y, Sole(figure, body, true).y});
      // A step counts only if the foot was within 4 mm of the ground at both its ends. Otherwise
      // the forward swing through the air would cancel the backward travel being measured.
      if (before.y < 0.004f && now.y < 0.004f) {
        travelled += now.z - before.z;
        groundTime += static_cast<float>(step);
      }
      before = now;
    });
    // This stops the test before the division below if the foot hardly touched the ground. Over
    // two periods, at least 0.7 of one must be spent there.
    ASSERT_GT(groundTime, 0.35f * 2.0f * period) << "the foot is on the ground half the time";
    // The figure itself stays in place, so the planted foot travels towards -z and the sign is
    // turned to get a speed. It may differ from the walking speed by 5 percent.
    EXPECT_NEAR(-travelled / groundTime, PersonModel::kWalkSpeed, 0.05f * PersonModel::kWalkSpeed);
    EXPECT_GT(lowest, -0.01f) << "no foot sinks into the ground";
  }
}

TEST_F(PersonModelTest, IdleBreathesWithoutMovingTheFeet) {
  SceneObject& figure = Figure(3);
  const PersonBody body = BodyOf(3);
  // One frame lets the animator pose the figure first, so the reference points below are taken
  // from the idle pose and not from the joints as built.
  Run(1);
  const glm::vec3 left = Sole(figure, body, false);
  float drift = 0.0f;
  float sway = 0.0f;
  // A point 0.8 above the hips acts as a lever that makes a small tilt measurable: one degree
  // moves it by about 0.014, already more than the 0.01 asked for below.
  const glm::vec3 head = figure.GetTransform().Find("Hips")->TransformPoint({0, 0.8f, 0});
  Play(figure, "Idle", 4.0f, 0.05, [&] {
    drift = std::max(drift, glm::length(Sole(figure, body, false) - left));
    sway = std::max(
        sway, glm::length(figure.GetTransform().Find("Hips")->TransformPoint({0, 0.8f, 0}) - head));
  });
  EXPECT_LT(drift, 0.01f);
  EXPECT_GT(sway, 0.01f) << "the upper body moves";
  EXPECT_TRUE(figure.GetComponent<Animator>()->IsPlaying()) << "idle loops";
}

TEST_F(PersonModelTest, SittingPutsTheHipsOnTheSeatAndTheFeetOnTheFloor) {
  // The shortest and the tallest figure, and one between.
  for (const int variant : {0, 8, 11}) {
    SCOPED_TRACE(variant);
    SceneObject& figure = Figure(variant);
    const PersonBody body = BodyOf(variant);
    Play(figure, "Sitting (1)", 0.5f, 0.1);
    Transform& hips = *figure.GetTransform().Find("Hips");
    // The hips hang directly under the figure's root, so their local y is the height above the
    // floor, the same for short and tall figures.
    EXPECT_NEAR(hips.localPosition.y, PersonModel::kSeatHeight, 1e-4f);
    // The figure's origin lies at the front edge of the seat, so sitting moves the hips to
    // negative z while the knees stay near zero.
    EXPECT_LT(hips.localPosition.z, -0.25f) << "on the seat, behind its front edge";
    const glm::vec3 knee = figure.GetTransform().InverseTransformPoint(
        figure.GetTransform().Find("Hips/LeftLeg/LeftShin")->Position());
    EXPECT_NEAR(knee.z, 0.0f, 0.08f) << "knees at the seat's edge";
    for (const bool right : {false, true}) {
      const glm::vec3 sole = Sole(figure, body, right);
      EXPECT_NEAR(sole.y, 0.0f, 0.03f) << "feet on the floor";
      // A sole behind the knee would put the foot inside the seat, so only 2 cm of that is
      // allowed.
      EXPECT_GE(sole.z, knee.z - 0.02f) << "feet below or ahead of the knees";
    }
    // Then up again: every state keys every joint.
    Play(figure, "Idle", 0.2f, 0.1);
    // Sitting has moved the hips down and back. Were they not keyed in the idle state, they would
    // keep that offset and the figure would stand sunk into the floor.
    EXPECT_NEAR(hips.localPosition.y, body.hipY, 1e-4f);
    EXPECT_NEAR(hips.localPosition.z, 0.0f, 1e-4f);
  }
}

} // namespace
} // namespace citybus::anim_test
