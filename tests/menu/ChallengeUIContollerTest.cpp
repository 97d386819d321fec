/*
 * Checks which lock covers the controller hides and which bars it fills for a saved count, using
 * bare objects in place of the full panel. Open saves the count, registers a scene that attaches
 * the controller and fills its lists, then loads it and runs a frame before the results are read.
 * The last test instead passes the lists to the constructor in a running scene, where the outcome
 * must be there without another frame.
 */
#include "menu/ChallengeUIContoller.h"

#include "boot/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <optional>

namespace citybus {
namespace {

// A challenge list of bare lock covers and bars, and the saved count it opens.
class ChallengeUIContollerTest : public ::testing::Test {
protected:
  void SetUp() override { engine.Services().prefs = prefs.get(); }

  // An empty optional leaves the key unwritten, which is a different case from a saved 0. The
  // counts are captured by value, so the scene builder holds its own copies.
  void Open(std::optional<int> saved, int lockCount, int barCount) {
    if (saved) {
      prefs->SetInt(SavedKeys::CompleteChallenges, *saved);
    }
    engine.Scenes().Register(0, "List", [=, this](Scene& scene) {
      SceneObject& list = scene.CreateObject("List");
      // The controller is attached while its lists are still empty, so it has to open the
      // challenges after the builder has filled them.
      auto& controller = list.AddComponent<ChallengeUIContoller>();
      for (int i = 0; i < lockCount; ++i) {
        locks.push_back(&scene.CreateObject("Lock" + std::to_string(i + 1), &list));
        controller.ChallengesButtons.push_back(locks.back());
      }
      for (int i = 0; i < barCount; ++i) {
        bars.push_back(
            &scene.CreateObject("Bar" + std::to_string(i + 1), &list).AddComponent<Image>());
        // Starting from empty means that a full bar can only be the controller's doing.
        bars.back()->fillAmount = 0.0f;
        controller.fills.push_back(bars.back());
      }
      this->controller = &controller;
    });
    engine.Scenes().LoadScene(0);
    engine.RunFrame(1.0 / 60.0);
  }

  // Which challenges show no lock, and which bars are full.
  std::vector<bool> OpenChallenges() const {
    std::vector<bool> open;
    for (const SceneObject* lock : locks) {
      // An active cover means the challenge is closed, hence the negation.
      open.push_back(!lock->ActiveSelf());
    }
    return open;
  }
  std::vector<float> Fills() const {
    std::vector<float> fills;
    for (const Image* bar : bars) {
      fills.push_back(bar->fillAmount);
    }
    return fills;
  }

  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  Engine engine;
  std::vector<SceneObject*> locks;
  std::vector<Image*> bars;
  ChallengeUIContoller* controller = nullptr;
};

TEST_F(ChallengeUIContollerTest, OpensTheChallengesReachedAndFillsTheBarsBetweenThem) {
  // Bars follow the saved count, not the number of cards: a count of 4 fills three bars even where
  // there are two cards. Counts below 1 act as 1, and the extreme ints guard the arithmetic
  // against overflow.
  const struct {
    const char* what;
    std::optional<int> saved;
    int locks;
    int bars;
    std::vector<bool> open;
    std::vector<float> fills;
  } cases[] = {
      {"first launch", 1, 4, 3, {true, false, false, false}, {0, 0, 0}},
      {"two passed", 3, 4, 3, {true, true, true, false}, {1, 1, 0}},
      {"every one passed", 5, 4, 3, {true, true, true, true}, {1, 1, 1}},
      {"a count beyond the cards", 40, 4, 3, {true, true, true, true}, {1, 1, 1}},
      {"fewer bars than cards", 4, 4, 1, {true, true, true, true}, {1}},
      {"fewer cards than bars", 4, 2, 3, {true, true}, {1, 1, 1}},
      // The first challenge is always open, so the free mode can always be played.
      {"nothing saved", std::nullopt, 3, 2, {true, false, false}, {0, 0}},
      {"a count of 0", 0, 3, 2, {true, false, false}, {0, 0}},
      {"a negative count", -3, 3, 2, {true, false, false}, {0, 0}},
      {"the lowest int", INT_MIN, 3, 2, {true, false, false}, {0, 0}},
      {"the highest int", INT_MAX, 3, 2, {true, true, true}, {1, 1}},
      {"no cards", 3, 0, 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigning the new store destroys the old one, so the engine's pointer must be renewed before
    // anything reads it.
    prefs = PreferenceStore::InMemory();
    engine.Services().prefs = prefs.get();
    // Open appends to these lists, so pointers from the previous case have to go first.
    locks.clear();
    bars.clear();
    Open(c.saved, c.locks, c.bars);
    EXPECT_EQ(OpenChallenges(), c.open);
    EXPECT_EQ(Fills(), c.fills);
    // Raised to at least 1 but not capped by the number of cards: -3 gives 1, while 40 stays 40.
    EXPECT_EQ(controller->unlockedCount, std::max(c.saved.value_or(0), 1));
  }
}

TEST_F(ChallengeUIContollerTest, ListMadeInARunningSceneOpensAtOnce) {
  // Supplies a running scene and a saved count of 2; its own list is empty.
  Open(2, 0, 0);
  Scene& scene = *engine.Scenes().ActiveScene();
  SceneObject& list = scene.CreateObject("Later");
  SceneObject& first = scene.CreateObject("Lock1", &list);
  SceneObject& second = scene.CreateObject("Lock2", &list);
  SceneObject& third = scene.CreateObject("Lock3", &list);
  Image& bar = scene.CreateObject("Bar1", &list).AddComponent<Image>();
  bar.fillAmount = 0.0f;
  // The lists arrive through the constructor, so they are complete before the component starts.
  // With a count of 2 the first two covers go, the third stays and the single bar fills.
  list.AddComponent<ChallengeUIContoller>(std::vector<SceneObject*>{&first, &second, &third},
                                          std::vector<Image*>{&bar});
  EXPECT_FALSE(first.ActiveSelf());
  EXPECT_FALSE(second.ActiveSelf());
  EXPECT_TRUE(third.ActiveSelf());
  EXPECT_EQ(bar.fillAmount, 1.0f);
}

} // namespace
} // namespace citybus
