/*
 * Checks how the driving scene's sound controller sets, starts and stops its audio sources.
 * StartScene saves the preferences, then loads a scene whose builder creates the controller with
 * its sources, and runs one frame so that the saved volumes take effect. The tests call the
 * controller directly and read the sources back, stepping further frames where the sound system
 * has to act first. Nothing can be read from the controller before StartScene has run, since that
 * is what sets the manager pointer.
 */
#include "audio/AudioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

namespace citybus {
namespace {

// A driving-scene sound controller with every one of its sources on a silent sound system.
class AudioManagerTest : public ::testing::Test {
protected:
  void StartScene(int soundEnabled, float busVolume, float engineVolume = 0.5f) {
    prefs->SetInt("SoundEnabled", soundEnabled);
    prefs->SetFloat("BusFxVol", busVolume);
    prefs->SetFloat("EngineVol", engineVolume);
    prefs->SetFloat("AmbientVol", 0.8f);
    prefs->SetFloat("ButtonVol", 0.5f);
    prefs->SetFloat("MusicVol", 0.3f);
    engine.Services().prefs = prefs.get();
    engine.Services().audio = audio.get();
    // The builder overwrites manager on each load, so a test that calls StartScene again must
    // fetch its source pointers afresh.
    engine.Scenes().Register(2, "Driving", [this](Scene& scene) {
      SceneObject& holder = scene.CreateObject("AudioManager");
      manager = &holder.AddComponent<AudioManager>();
      // 4410 samples at 44100 a second make a tone of 0.1 s, which bounds how many frames a test
      // can step before the position reaches the end.
      auto clip = std::make_shared<AudioClip>("tone", std::vector<float>(4410, 0.1f), 44100);
      for (AudioSource** source : Sources()) {
        *source = &scene.CreateObject("Source", &holder).AddComponent<AudioSource>(clip, true);
      }
      manager->LevelCompleted =
          std::make_shared<AudioClip>("done", std::vector<float>(441, 0.1f), 44100);
    });
    engine.Scenes().LoadScene(2);
    Frame();
  }
  // Gives the addresses of the controller's fields, not their values, so that the builder can fill
  // each one in. It reads manager, which must therefore be set first.
  std::vector<AudioSource**> Sources() {
    AudioManager& m = *manager;
    return {&m.Music,           &m.EngineSound,    &m.EngineInternalSound,
            &m.BrakeSound,      &m.CollisionSound, &m.HornSound,
            &m.IndicatorSound,  &m.GasFill,        &m.BusStop,
            &m.InternalAmbient, &m.Ambient,        &m.Footsteps,
            &m.Reverse,         &m.DoorOpen,       &m.PressureRelease,
            &m.gearShift,       &m.uiSfx,          &m.ButtonClick};
  }
  void Frame() {
    engine.RunFrame(1.0 / 60.0);
    audio->Update(1.0f / 60.0f);
  }

  // Members are destroyed in reverse order, so the engine goes before the store and the sound
  // system it points to.
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
  std::unique_ptr<AudioSystem> audio = AudioSystem::Create(true);
  Engine engine;
  AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, BusSoundVolumesFollowTheViewAndTheBusEffectsSetting) {
  StartScene(1, 0.5f);
  AudioManager& m = *manager;
  // These figures hold for a bus effects setting of 0.5 only; another argument to StartScene means
  // working them out again. The gear shift is the one source here that is louder inside than
  // outside.
  const struct {
    AudioSource* source;
    float interior;
    float exterior;
  } table[] = {{m.HornSound, 0.1f, 0.25f},      {m.CollisionSound, 0.025f, 0.075f},
               {m.IndicatorSound, 0.15f, 0.4f}, {m.Reverse, 0.1f, 0.15f},
               {m.gearShift, 0.06f, 0.04f},     {m.DoorOpen, 0.2f, 0.3f},
               {m.BrakeSound, 0.035f, 0.055f},  {m.Footsteps, 0.3f, 0.3f},
               {m.BusStop, 0.25f, 0.25f},       {m.PressureRelease, 0.1f, 0.1f}};
  m.ActiveInternalAudio();
  for (const auto& row : table) {
    EXPECT_NEAR(row.source->volume, row.interior, 1e-6f);
  }
  // StartScene saved a music volume of 0.3, yet the view decides here: 0.2 inside and 0.5 outside.
  EXPECT_FLOAT_EQ(m.Music->volume, 0.2f);
  m.ActiveExternalAudio();
  for (const auto& row : table) {
    EXPECT_NEAR(row.source->volume, row.exterior, 1e-6f);
  }
  EXPECT_FLOAT_EQ(m.Music->volume, 0.5f);
}

TEST_F(AudioManagerTest, TheFirstFrameAppliesTheSavedVolumes) {
  StartScene(1, 0.5f, 1.0f);
  // With the engine volume at 1.0 the shares show directly, 0.65 outside and 0.35 inside. The
  // ambience is 0.8 * 0.5 = 0.4, the click 0.5 * 0.6 = 0.3, and the music plays at its saved 0.3.
  EXPECT_FLOAT_EQ(manager->EngineSound->volume, 0.65f);
  EXPECT_FLOAT_EQ(manager->EngineInternalSound->volume, 0.35f);
  EXPECT_FLOAT_EQ(manager->Ambient->volume, 0.4f);
  EXPECT_FLOAT_EQ(manager->InternalAmbient->volume, 0.4f);
  EXPECT_FLOAT_EQ(manager->ButtonClick->volume, 0.3f);
  EXPECT_FLOAT_EQ(manager->Music->volume, 0.3f);
}

TEST_F(AudioManagerTest, SavedVolumesPastEitherEndOrInfinitePlayWithinZeroAndOne) {
  const float infinity = std::numeric_limits<float>::infinity();
  // Finite values are clamped to the nearer end, so 5 plays as 1 and -2 as 0. An infinite one
  // falls back to 0.5 whatever its sign.
  const struct {
    float saved;
    float played; // the engine's share of its volume is 0.65
  } cases[] = {{5.0f, 1.0f}, {1e30f, 1.0f}, {-2.0f, 0.0f}, {infinity, 0.5f}, {-infinity, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    StartScene(1, 0.5f, c.saved);
    EXPECT_FLOAT_EQ(manager->EngineVol, c.played);
    EXPECT_FLOAT_EQ(manager->EngineSound->volume, c.played * 0.65f);
  }
}

TEST_F(AudioManagerTest, TheViewSwitchSwapsEnginesAndAmbience) {
  StartScene(1, 0.5f);
  manager->ActiveExternalAudio();
  Frame();
  // The outside pair is seen playing first, so its silence after the switch inside shows that it
  // was stopped, not that it never started.
  EXPECT_TRUE(manager->EngineSound->IsPlaying());
  EXPECT_TRUE(manager->Ambient->IsPlaying());
  EXPECT_FALSE(manager->EngineInternalSound->IsPlaying());
  manager->ActiveInternalAudio();
  Frame();
  EXPECT_FALSE(manager->EngineSound->IsPlaying());
  EXPECT_FALSE(manager->Ambient->IsPlaying());
  EXPECT_TRUE(manager->EngineInternalSound->IsPlaying());
  EXPECT_TRUE(manager->InternalAmbient->IsPlaying());
}

TEST_F(AudioManagerTest, WithSoundOffNoEffectStartsButHornAndMusicStillAct) {
  StartScene(0, 0.5f);
  AudioManager& m = *manager;
  m.ToggleBrakeSound(true);
  m.PlayGearShift();
  m.PlayDoorOpen();
  m.Accident();
  m.BusStationSound();
  m.Engine(true);
  m.EngineInternal(true);
  m.PlayButtonClick();
  // This name does play a clip when sound is on, so silence here comes from the setting.
  m.PlayUISFX("LevelCompleted");
  m.ToggleHorn(true);
  m.ToggleMusic(true);
  Frame();
  for (AudioSource* silent : {m.BrakeSound, m.gearShift, m.DoorOpen, m.CollisionSound, m.BusStop,
                              m.EngineSound, m.EngineInternalSound, m.ButtonClick, m.uiSfx}) {
    EXPECT_FALSE(silent->IsPlaying());
  }
  EXPECT_TRUE(m.HornSound->IsPlaying());
  EXPECT_TRUE(m.Music->IsPlaying());
  m.ToggleHorn(false);
  Frame();
  EXPECT_FALSE(m.HornSound->IsPlaying()) << "the stop halves still act";
}

TEST_F(AudioManagerTest, InterfaceEffectsPlayOnlyTheirOwnClips) {
  StartScene(1, 0.5f);
  manager->PlayUISFX("somethingElse");
  Frame();
  EXPECT_FALSE(manager->uiSfx->IsPlaying());
  manager->PlayUISFX("LevelCompleted");
  Frame();
  EXPECT_TRUE(manager->uiSfx->IsPlaying());
  EXPECT_EQ(manager->uiSfx->clip, manager->LevelCompleted);
  EXPECT_FALSE(manager->uiSfx->loop) << "an effect plays once";
}

TEST_F(AudioManagerTest, AHeldSoundIsNotRestartedByASecondStart) {
  StartScene(1, 0.5f);
  manager->ToggleIndicatorSound(true);
  // Three frames come to 0.05 s and the fourth to about 0.067 s, still inside the 0.1 s tone. The
  // position cannot have wrapped, so a smaller time could only mean a restart.
  for (int i = 0; i < 3; ++i) {
    Frame();
  }
  const double playedFor = manager->IndicatorSound->Time();
  ASSERT_GT(playedFor, 0.0);
  manager->ToggleIndicatorSound(true);
  Frame();
  EXPECT_GT(manager->IndicatorSound->Time(), playedFor);
}

} // namespace
} // namespace citybus
