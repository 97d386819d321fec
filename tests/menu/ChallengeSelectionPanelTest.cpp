/*
 * Builds the challenge panel from generated missions and checks what taps trigger, what the cards
 * show, where they lie and how the panel slides. Open saves the progress count, builds the scene
 * and runs enough frames for the panel to settle; tests then tap or measure widgets found by path.
 * The hooks and animation callbacks append words to one shared list, so a single comparison covers
 * which of them ran, how often and in what order.
 */
#include "menu/ChallengeSelectionPanel.h"

#include "boot/SavedKeys.h"
#include "menu/ChallengeUIContoller.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiFixture.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace citybus {
namespace {

using Kind = Challenge::Cmodes;
using ::testing::ElementsAre;

constexpr const char* kPanel = "Canvas/EnvirnomentSelectionPanel";
// Long enough for the panel to slide in.
constexpr int kOpenFrames = 30;

// Challenge k drives k minutes, with a condition that varies along the list.
std::vector<Mission> Missions(int count) {
  // Counting starts at 1, so k = 1 takes the collision condition and the first entry comes up at k
  // = 4 and k = 8.
  const Challenge conditions[] = {
      {Kind::JustTime, 0}, {Kind::Collision, 3}, {Kind::Overtakes, 2}, {Kind::Speed_Limited, 60}};
  std::vector<Mission> missions;
  for (int k = 1; k <= count; ++k) {
    // Rewards differ from card to card, 1500 for the first and 2500 for the second, so a card
    // showing its neighbour's mission is noticed.
    missions.push_back(
        Mission{{{Kind::Time, static_cast<float>(k)}, conditions[k % 4]}, 1000 * k + 500});
  }
  return missions;
}

class ChallengeSelectionPanelTest : public testing::UiFixture {
protected:
  void SetUp() override {
    UiFixture::SetUp();
    engine.Services().prefs = prefs.get();
  }

  // Can be called repeatedly within a test: the log and the missions are replaced before the new
  // scene is built. The count is saved first so the controller finds it when it opens the list.
  void Open(int completeChallenges, int missionCount = 9) {
    prefs->SetInt(SavedKeys::CompleteChallenges, completeChallenges);
    calls.clear();
    missions = Missions(missionCount);
    Build([this](Scene& scene) {
      SceneObject& canvas = MakeCanvas(scene);
      ChallengePanelHooks hooks;
      // The hooks keep a pointer to the fixture's list, which outlives this call. Clearing the
      // list leaves that pointer valid.
      std::vector<std::string>* log = &calls;
      hooks.onChallenge = [log](int k) { log->push_back("challenge " + std::to_string(k)); };
      hooks.onBack = [log] { log->push_back("back"); };
      hooks.onClick = [log] { log->push_back("click"); };
      hooks.onLockedClick = [log] { log->push_back("locked"); };
      controller = &ChallengeSelectionPanel::Build(scene, canvas, missions, hooks);
    });
    // Taps and measurements made earlier would catch the panel still on its way in.
    Frames(kOpenFrames);
  }

  // A widget by its path below the panel; "" is the panel itself.
  SceneObject& Find(const std::string& path) const {
    const std::string full = path.empty() ? kPanel : std::string(kPanel) + "/" + path;
    SceneObject* found = engine.Scenes().ActiveScene()->Find(full);
    EXPECT_NE(found, nullptr) << path;
    // An unknown path is recorded as a failure, and the panel stands in for the widget so the test
    // can run on without a null reference.
    return found != nullptr ? *found : *engine.Scenes().ActiveScene()->Find(kPanel);
  }
  void Tap(const std::string& path) {
    const glm::vec2 at = CentreOf(Find(path));
    // Press and release get a frame each, so the UI sees both states at the same point.
    MouseDown(at);
    Frame();
    MouseUp(at);
    Frame();
  }
  UiRect Rect(const std::string& path) const {
    // A widget without a rectangle is placed far off the screen with no size, so the checks
    // against the screen's edges fail instead of reading an empty optional.
    return ui.ScreenRect(Find(path)).value_or(UiRect{glm::vec2(-1e6f), glm::vec2(-1e6f)});
  }

  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  std::vector<Mission> missions;
  std::vector<std::string> calls;
  ChallengeUIContoller* controller = nullptr;
};

// More than touching: by half a pixel or more.
bool Overlap(const UiRect& a, const UiRect& b) {
  // If a ends at x = 100 and b starts at 99.8, then 100.3 < 100 is false and they count as
  // touching. With b starting at 99, 99.5 < 100 holds on that side.
  constexpr float kSlack = 0.5f;
  return a.min.x + kSlack < b.max.x && b.min.x + kSlack < a.max.x && a.min.y + kSlack < b.max.y &&
         b.min.y + kSlack < a.max.y;
}

TEST_F(ChallengeSelectionPanelTest, TapsReachTheHookOfWhatIsUnderTheFinger) {
  // The saved count is the highest open challenge: 3 opens the third card but not the fourth, and
  // 10 is more than the nine cards there are.
  const struct {
    int saved;
    const char* tapped;
    std::vector<std::string> calls;
  } cases[] = {
      {1, "Challenge1", {"click", "challenge 1"}},  {1, "Challenge2", {"locked"}},
      {3, "Challenge3", {"click", "challenge 3"}},  {3, "Challenge4", {"locked"}},
      {10, "Challenge9", {"click", "challenge 9"}}, {1, "Back", {"click", "back"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tapped) + " with " + std::to_string(c.saved) + " open");
    Open(c.saved);
    Tap(c.tapped);
    // The whole log is compared, so a locked card that also clicked, or a click coming after its
    // action, would fail.
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(ChallengeSelectionPanelTest, OpenChallengesLoseTheirLockAndTheBarsBetweenThemFill) {
  Open(3);
  // Asserted because the loops below index both lists. Nine cards have eight gaps between them.
  ASSERT_EQ(controller->ChallengesButtons.size(), 9u);
  ASSERT_EQ(controller->fills.size(), 8u);
  for (int k = 1; k <= 9; ++k) {
    SceneObject& lock = Find("Challenge" + std::to_string(k) + "/Lock");
    EXPECT_EQ(controller->ChallengesButtons[k - 1], &lock) << k;
    EXPECT_EQ(lock.ActiveSelf(), k > 3) << "challenge " << k;
  }
  for (int k = 1; k <= 8; ++k) {
    const Image* fill = Find("Bar" + std::to_string(k) + "/Fill").GetComponent<Image>();
    EXPECT_EQ(controller->fills[k - 1], fill) << k;
    // Bar k joins cards k and k + 1 and fills once the later one is open. With 3 open, bars 1 and
    // 2 are full and bar 3 is empty.
    EXPECT_EQ(fill->fillAmount, k < 3 ? 1.0f : 0.0f) << "bar " << k;
  }
}

TEST_F(ChallengeSelectionPanelTest, CardsShowNumberTaskRewardAndWeather) {
  Open(1);
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE("challenge " + std::to_string(k));
    const std::string card = "Challenge" + std::to_string(k);
    EXPECT_EQ(Find(card + "/Number").GetComponent<Label>()->text, std::to_string(k));
    EXPECT_EQ(Find(card + "/Description").GetComponent<Label>()->text,
              DescribeMission(missions[k - 1]));
    EXPECT_EQ(Find(card + "/Reward/Amount").GetComponent<Label>()->text,
              std::to_string(missions[k - 1].Reward));
    EXPECT_EQ(Find(card + "/Reward/Coin").GetComponent<Image>()->sprite, "coin");
    EXPECT_EQ(Find(card + "/Weather").GetComponent<Label>()->text,
              k <= 3 ? "Day" : (k <= 6 ? "Night" : "Snow"));
  }
  // One tint per weather: warm yellow by day, deep blue by night, pale ice in snow.
  const auto tint = [&](int k) {
    return Find("Challenge" + std::to_string(k)).GetComponent<Image>()->colour;
  };
  const glm::vec4 day = tint(1);
  const glm::vec4 night = tint(4);
  const glm::vec4 snow = tint(7);
  for (int k = 1; k <= 9; ++k) {
    // Tints must match exactly within a weather group, which runs in threes: 1 to 3, 4 to 6 and 7
    // to 9.
    EXPECT_EQ(tint(k), k <= 3 ? day : (k <= 6 ? night : snow)) << k;
  }
  // These margins compare channels rather than fixed colours, so a shade can be adjusted while its
  // character is kept.
  EXPECT_GT(day.r, day.b + 0.3f);
  EXPECT_GT(night.b, night.r + 0.2f);
  EXPECT_LT(night.g, 0.4f);
  EXPECT_GT(std::min({snow.r, snow.g, snow.b}), 0.7f);
  EXPECT_GE(snow.b, snow.r);
}

TEST_F(ChallengeSelectionPanelTest, CardsFitBelowTheTopBarOnEveryScreenShape) {
  const struct {
    glm::ivec2 screen;
    int missions;
  } cases[] = {{{1920, 1080}, 9}, {{1440, 1080}, 9},  {{1024, 768}, 9},  {{2340, 1080}, 9},
               {{2520, 1080}, 9}, {{1920, 1080}, 14}, {{1024, 768}, 14}, {{1280, 720}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y) + ", " +
                 std::to_string(c.missions) + " cards");
    SetScreen(c.screen);
    Open(1, c.missions);
    const float scale =
        engine.Scenes().ActiveScene()->Find("Canvas")->GetComponent<Canvas>()->ScaleFor(c.screen);
    // Screen y grows upwards, so the bar's lower edge is the screen height minus the bar's height,
    // scaled from canvas units to pixels.
    const float below =
        static_cast<float>(c.screen.y) - ChallengeSelectionPanel::kTopBarHeight * scale;
    std::vector<UiRect> cards;
    for (int k = 1; k <= c.missions; ++k) {
      const UiRect card = Rect("Challenge" + std::to_string(k));
      EXPECT_GE(card.min.x, 0.0f) << k;
      EXPECT_LE(card.max.x, static_cast<float>(c.screen.x)) << k;
      EXPECT_GE(card.min.y, 0.0f) << k;
      EXPECT_LE(card.max.y, below) << k;
      // Comparing with the cards already placed covers each pair once.
      for (std::size_t other = 0; other < cards.size(); ++other) {
        EXPECT_FALSE(Overlap(card, cards[other])) << k << " and " << other + 1;
      }
      cards.push_back(card);
    }
    const UiRect back = Rect("Back");
    EXPECT_LE(back.max.y, below + 0.5f);
    EXPECT_GE(back.min.x, 0.0f);
    for (std::size_t k = 0; k < cards.size(); ++k) {
      EXPECT_FALSE(Overlap(back, cards[k])) << "Back and " << k + 1;
    }
    // Each bar fills the gap between the two cards it joins.
    for (int k = 1; k < c.missions; ++k) {
      const UiRect bar = Rect("Bar" + std::to_string(k));
      const UiRect from = cards[k - 1];
      const UiRect to = cards[k];
      EXPECT_GT(bar.Size().x * bar.Size().y, 0.0f) << "bar " << k;
      EXPECT_FALSE(Overlap(bar, from)) << "bar " << k;
      EXPECT_FALSE(Overlap(bar, to)) << "bar " << k;
      // Two cards in a row share their centre height, which would leave a range of no height, so
      // half a pixel is allowed on either side.
      const glm::vec2 low = glm::min(from.Centre(), to.Centre()) - glm::vec2(0.5f);
      const glm::vec2 high = glm::max(from.Centre(), to.Centre()) + glm::vec2(0.5f);
      // Neighbours at the same height are joined along x; otherwise the list has turned to another
      // line and the bar runs along y.
      const bool along = std::abs(from.Centre().y - to.Centre().y) < 0.5f;
      const int axis = along ? 0 : 1;
      // The far card's near edge minus the near card's far edge, whichever comes first. Cards at 0
      // to 100 and 120 to 220 give 120 - 100 = 20, and the same when swapped.
      const float gap =
          std::max(from.min[axis], to.min[axis]) - std::min(from.max[axis], to.max[axis]);
      EXPECT_NEAR(bar.Size()[axis], gap, 1.0f) << "bar " << k;
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(bar.Centre(), low)) &&
                  glm::all(glm::lessThanEqual(bar.Centre(), high)))
          << "bar " << k << " is not between its cards";
    }
  }
}

TEST_F(ChallengeSelectionPanelTest, PanelSlidesInWithTheShuffleAndOutToTheMenusBackStep) {
  Open(1);
  auto* animator = Find("").GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  // Open has already let the panel settle, so this is the resting place that the replayed slide
  // must return to.
  const UiRect rest = Rect("");
  for (const char* event :
       {"PlayShuffleCard", "StopShuffleCard", "DisableNoTouch", "BackCallMethod"}) {
    // The names are string literals, so the captured pointers stay valid after the loop.
    animator->RegisterCallback(event, [this, event] { calls.emplace_back(event); });
  }

  animator->Play(ChallengeSelectionPanel::kOpenState);
  Frame();
  // After a single frame just the opening event may have fired; the other two belong to the end of
  // the slide.
  EXPECT_THAT(calls, ElementsAre("PlayShuffleCard"));
  EXPECT_GT(Rect("").min.x, rest.min.x) << "the panel starts off to the side";
  Frames(kOpenFrames);
  EXPECT_THAT(calls, ElementsAre("PlayShuffleCard", "StopShuffleCard", "DisableNoTouch"));
  EXPECT_NEAR(Rect("").min.x, rest.min.x, 0.5f);
  EXPECT_NEAR(Rect("").max.y, rest.max.y, 0.5f);

  calls.clear();
  animator->Play(ChallengeSelectionPanel::kCloseState);
  Frames(kOpenFrames);
  EXPECT_THAT(calls, ElementsAre("BackCallMethod"));
  // The left edge has reached the right side of the screen, so no part of the panel remains
  // visible.
  EXPECT_GE(Rect("").min.x, static_cast<float>(kScreen.x)) << "the panel has left the screen";
}

} // namespace
} // namespace citybus
