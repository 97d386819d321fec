/*
 * Checks the menu's sound controller as its own Build function sets it up: what starts by itself,
 * what the saved switches silence, and how loud each source is. SetUp connects the services and
 * saves two volumes, and OpenMenu then loads a scene holding only the controller and runs one
 * frame. Preferences a test wants the controller to see must be written between those two steps.
 * Most checks read a source straight after the call, as starting and stopping show at once.
 */
#include "audio/MenuAudioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <optional>

namespace citybus {
namespace {

// The menu's sound controller as the menu builds it, on a silent sound system.
class MenuAudioManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine.Services().prefs = prefs.get();
    engine.Services().audio = audio.get();
    prefs->SetFloat("MusicVol", 0.4f);
    prefs->SetFloat("ButtonVol", 0.5f);
  }
  // Can be called repeatedly in one test: the scene is built anew each time and manager then
  // points to the latest controller.
  void OpenMenu() {
    engine.Scenes().Register(1, "_MainMenu", [this](Scene& scene) {
      manager = &MenuAudioManager::Build(scene.CreateObject("MenuAudio"));
    });
    engine.Scenes().LoadScene(1);
    Frame();
  }
  void Frame() {
    engine.RunFrame(1.0 / 60.0);
    audio->Update(1.0f / 60.0f);
  }

  // Declared before the engine so that they outlive it, since the engine holds plain pointers to
  // both.
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  std::unique_ptr<AudioSystem> audio = AudioSystem::Create(true);
  Engine engine;
  MenuAudioManager* manager = nullptr;
};

TEST_F(MenuAudioManagerTest, TheMusicStartsByItselfAndLoops) {
  OpenMenu();
  EXPECT_EQ(MenuAudioManager::instance, manager);
  ASSERT_NE(manager->Music->clip, nullptr);
  EXPECT_EQ(manager->Music->clip->Name(), "MenuMusic");
  EXPECT_TRUE(manager->Music->loop);
  EXPECT_TRUE(manager->Music->IsPlaying());
  // The shuffle is set to loop from the start although it is not playing yet.
  EXPECT_TRUE(manager->shufflingCards->loop);
  EXPECT_FALSE(manager->ButtonClick->IsPlaying()) << "only the music starts by itself";
}

TEST_F(MenuAudioManagerTest, TheSwitchesComeFromTheMusicKeyOnly) {
  // An empty optional leaves the key unwritten, which is not the same as storing 0: with neither
  // key present both switches come out as 1.
  const struct {
    std::optional<int> gameMusic;
    std::optional<int> gameFx;
    int musicVolume;
    int fxVolume;
  } cases[] = {{std::nullopt, std::nullopt, 1, 1},
               {std::nullopt, 0, 1, 1}, // without the music key the effects key is not read
               {0, std::nullopt, 0, 1},
               {1, 0, 1, 0},
               {0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "GameMusic " << c.gameMusic.value_or(-1) << ", GameFX "
                                      << c.gameFx.value_or(-1));
    // A new store for each case keeps the keys of the one before from leaking in. The old store is
    // destroyed here, so the engine must be given the new pointer before the menu opens again.
    prefs = PreferenceStore::InMemory();
    engine.Services().prefs = prefs.get();
    if (c.gameMusic) {
      prefs->SetInt("GameMusic", *c.gameMusic);
    }
    if (c.gameFx) {
      prefs->SetInt("GameFX", *c.gameFx);
    }
    OpenMenu();
    EXPECT_EQ(manager->MusicVolume, c.musicVolume);
    EXPECT_EQ(manager->FXVolume, c.fxVolume);
    manager->PlayButtonClick();
    EXPECT_EQ(manager->ButtonClick->IsPlaying(), c.fxVolume != 0);
  }
}

TEST_F(MenuAudioManagerTest, WithEffectsOffNothingButTheMusicSounds) {
  prefs->SetInt("GameMusic", 1);
  prefs->SetInt("GameFX", 0);
  OpenMenu();
  manager->PlayButtonClick();
  manager->PlayBlockClick();
  manager->Toggleshufflecard(true);
  // This name plays a clip when effects are on, so the silence checked below is the switch's doing
  // and not that of an unknown name.
  manager->PlayUISFX("busSelection");
  Frame();
  for (const AudioSource* silent :
       {manager->ButtonClick, manager->blockClick, manager->shufflingCards, manager->uiSfx}) {
    EXPECT_FALSE(silent->IsPlaying()) << silent->Object().Name();
  }
  EXPECT_TRUE(manager->Music->IsPlaying());
}

TEST_F(MenuAudioManagerTest, EachInterfaceEffectPlaysItsOwnClipOnce) {
  OpenMenu();
  const struct {
    const char* name;
    const char* clip;
  } effects[] = {{"busSelection", "BusSelect"},   {"levelSelection", "LevelSelect"},
                 {"modeSelection", "ModeSelect"}, {"notifier", "Notifier"},
                 {"upgradeButton", "Upgrade"},    {"ModeOpenSFX", "ModeOpen"}};
  for (const auto& effect : effects) {
    SCOPED_TRACE(effect.name);
    // Without this stop, the effect before would still be playing and the check below would pass
    // even if this call did nothing.
    manager->uiSfx->Stop();
    manager->PlayUISFX(effect.name);
    EXPECT_TRUE(manager->uiSfx->IsPlaying());
    ASSERT_NE(manager->uiSfx->clip, nullptr);
    EXPECT_EQ(manager->uiSfx->clip->Name(), effect.clip);
    EXPECT_FALSE(manager->uiSfx->loop);
  }
  // Names are matched exactly, including case: BusSelection is refused where busSelection plays.
  // LevelCompleted belongs to the driving scene's controller, not to this one.
  for (const char* other : {"", "BusSelection", "LevelCompleted", "ButtonClick"}) {
    SCOPED_TRACE(other);
    manager->uiSfx->Stop();
    manager->PlayUISFX(other);
    EXPECT_FALSE(manager->uiSfx->IsPlaying());
  }
}

TEST_F(MenuAudioManagerTest, TheFirstFrameSetsTheClickAndMusicVolumes) {
  OpenMenu();
  // The saved button volume of 0.5 is shared out as 0.6 for the click and 0.2 each for the shuffle
  // and the block click. The music takes its saved 0.4 unscaled.
  EXPECT_FLOAT_EQ(manager->ButtonClick->volume, 0.5f * 0.6f);
  EXPECT_FLOAT_EQ(manager->shufflingCards->volume, 0.5f * 0.2f);
  EXPECT_FLOAT_EQ(manager->blockClick->volume, 0.5f * 0.2f);
  EXPECT_FLOAT_EQ(manager->Music->volume, 0.4f);
  manager->ButtonVol = 1.0f;
  manager->musicVol = 0.9f;
  // Changing the fields does not need a reload; this call carries them to the sources, so a button
  // volume of 1 gives 0.6 and 0.2.
  manager->ApplyAllSoundSettings();
  EXPECT_FLOAT_EQ(manager->ButtonClick->volume, 0.6f);
  EXPECT_FLOAT_EQ(manager->blockClick->volume, 0.2f);
  EXPECT_FLOAT_EQ(manager->Music->volume, 0.9f);
}

TEST_F(MenuAudioManagerTest, TheShuffleGoesOnUntilStoppedWithoutStartingOver) {
  OpenMenu();
  manager->Toggleshufflecard(true);
  for (int i = 0; i < 10; ++i) {
    Frame();
  }
  const double into = manager->shufflingCards->Time();
  EXPECT_GT(into, 0.0);
  manager->Toggleshufflecard(true);
  // No frame runs between the two readings, so the position must be exactly the same; a restart
  // would have put it back to 0.
  EXPECT_EQ(manager->shufflingCards->Time(), into);
  manager->Toggleshufflecard(false);
  EXPECT_FALSE(manager->shufflingCards->IsPlaying());
}

TEST_F(MenuAudioManagerTest, LeavingTheMenuWithdrawsTheController) {
  OpenMenu();
  engine.Scenes().Register(2, "Elsewhere", [](Scene&) {});
  engine.Scenes().LoadScene(2);
  Frame();
  EXPECT_EQ(MenuAudioManager::instance, nullptr);
}

} // namespace
} // namespace citybus
