/*
 * Checks that one call to the sound switch pauses or resumes the whole audio system and updates
 * the picture and its caption to match. Each test calls it directly on a small scene with a
 * looping sound, and runs the engine and the audio system in step wherever time has to pass.
 */
#include "menu/SoundSwitch.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace citybus {
namespace {

// A switch picture with its caption, and a looping sound playing, on a silent sound system.
class SoundSwitchTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The audio system is in place before the scene loads, as the sound starts by itself when it
    // wakes.
    engine.Services().audio = audio.get();
    engine.Scenes().Register(1, "Menu", [this](Scene& scene) {
      SceneObject& picture = scene.CreateObject("Sound");
      image = &picture.AddComponent<Image>();
      caption = &scene.CreateObject("Text", &picture).AddComponent<Label>();
      auto clip = std::make_shared<AudioClip>("hum", std::vector<float>(44100, 0.1f), 44100);
      music = &scene.CreateObject("Music").AddComponent<AudioSource>(clip, true);
      music->playOnAwake = true;
    });
    engine.Scenes().LoadScene(1);
    Frames(1);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.RunFrame(1.0 / 60.0);
      audio->Update(1.0f / 60.0f);
    }
  }

  // Declared before the engine, which is given a bare pointer to it: members are destroyed in
  // reverse order, so the audio system outlives the engine.
  std::unique_ptr<AudioSystem> audio = AudioSystem::Create(true);
  Engine engine;
  Image* image = nullptr;
  Label* caption = nullptr;
  AudioSource* music = nullptr;
};

TEST_F(SoundSwitchTest, OffHoldsEverySoundAndOnLetsItCarryOn) {
  Frames(5);
  SoundSwitch::Apply(false, audio.get(), image);
  EXPECT_TRUE(audio->Paused());
  Frames(1); // the frame the device hears of it
  const double heldAt = music->Time();
  Frames(10);
  EXPECT_EQ(music->Time(), heldAt) << "nothing moves on while the sound is off";
  EXPECT_TRUE(music->IsPlaying()) << "held, not stopped";
  SoundSwitch::Apply(true, audio.get(), image);
  EXPECT_FALSE(audio->Paused());
  Frames(10);
  // The sound has run for about 17 frames in all, under 0.3 s, so the loop has not wrapped round
  // to a smaller time.
  EXPECT_GT(music->Time(), heldAt);
}

TEST_F(SoundSwitchTest, ThePictureAndItsCaptionSayWhichWayItIs) {
  const struct {
    bool on;
    glm::vec4 colour;
    const char* text;
  } looks[] = {{false, SoundSwitch::kOffColour, "Sound off"},
               {true, SoundSwitch::kOnColour, "Sound on"}};
  for (const auto& look : looks) {
    SoundSwitch::Apply(look.on, audio.get(), image);
    EXPECT_EQ(image->sprite, SoundSwitch::kSprite);
    EXPECT_EQ(image->colour, look.colour);
    EXPECT_EQ(caption->text, look.text);
  }
  EXPECT_NE(SoundSwitch::kOnColour, SoundSwitch::kOffColour);
}

TEST_F(SoundSwitchTest, AMissingPictureOrSoundSystemLeavesTheOtherToBeSet) {
  SoundSwitch::Apply(false, audio.get(), nullptr);
  EXPECT_TRUE(audio->Paused());
  // Switching on after off, with no audio system passed, shows that the caption changes while the
  // pause from the call before stays.
  SoundSwitch::Apply(true, nullptr, image);
  EXPECT_EQ(caption->text, "Sound on");
  EXPECT_TRUE(audio->Paused()) << "untouched without a system to switch";
}

} // namespace
} // namespace citybus
