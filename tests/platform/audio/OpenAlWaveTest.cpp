// The sound as OpenAL Soft really mixes it, written to a wave file by its file output instead
// of a sound card. Each case runs in a child process of its own: OpenAL Soft reads its settings
// and driver list once per process.
#include "AudioLogCapture.h"
#include "ChildProcess.h"
#include "SignalAnalysis.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/WaveFile.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace citybus {
namespace {

namespace fs = std::filesystem;
using audio_test::AudioLogCapture;
using audio_test::Rms;
using audio_test::RunInChildProcess;
using audio_test::Spectrum;
using audio_test::WindowedRms;

constexpr int kRate = 44100;
// 441 samples, the unit in which SteadyPart and Runs measure level.
constexpr std::size_t kWindow = kRate / 100; // 10 ms
// Exit codes of the child that Render turns into a skip. They stay clear of 0 for success, 1 for
// an exception, and 128 and up for a signal.
constexpr int kNoWaveOutput = 77;
constexpr int kOtherOutput = 78;

// The tests fill this by position, as in {1.0f, 1.0f, Scenario::Then::Nothing, 40}, so the order
// of the fields matters.
struct Scenario {
  float pitch = 1.0f;
  float volume = 1.0f;
  enum class Then { Nothing, PauseAndResume, Deactivate } then = Then::Nothing;
  int sources = 1;
};

// Frames at the pace of the wall clock, as the wave output mixes at that pace too.
void RunFor(Engine& engine, AudioSystem& audio, double seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  // Measured from the start rather than by counting frames, so late wake-ups do not add up; the
  // run overshoots by no more than its last frame.
  while (std::chrono::duration<double>(last - start).count() < seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const Clock::time_point now = Clock::now();
    engine.RunFrame(std::chrono::duration<double>(now - last).count());
    audio.Update(engine.GetClock().UnscaledDeltaTime());
    last = now;
  }
}

// Plays the scenario on a scene of its own. The engine is local, so its scene and sources are gone
// before the caller closes the audio system they use.
void Play(AudioSystem& audio, const Scenario& scenario, const fs::path& dir) {
  Engine engine;
  engine.Services().audio = &audio;
  std::vector<AudioSource*> sources;
  engine.Scenes().Register(0, "Wave", [&](Scene& scene) {
    scene.CreateObject("Ears").AddComponent<AudioListener>();
    for (int i = 0; i < scenario.sources; ++i) {
      sources.push_back(&scene.CreateObject("Engine" + std::to_string(i))
                             .AddComponent<AudioSource>(ClipLibrary::Get("EngineExterior"), true));
    }
  });
  engine.Scenes().LoadScene(0);
  // The scene's callback fills the sources list, so the scene has to be built before the loop
  // below can start them.
  RunFor(engine, audio, 0.1);
  for (AudioSource* source : sources) {
    source->pitch = scenario.pitch;
    // Shares the volume out so that many copies of one clip do not add up past full scale: 40
    // sources at volume 1 get 0.025 each.
    source->volume = scenario.volume / static_cast<float>(scenario.sources);
    source->Play();
  }
  RunFor(engine, audio, 1.0);
  switch (scenario.then) {
  case Scenario::Then::PauseAndResume:
    // The lengths of these stretches are what the tests later measure in the wave file; change
    // them together.
    audio.SetPaused(true);
    RunFor(engine, audio, 0.6);
    audio.SetPaused(false);
    RunFor(engine, audio, 0.6);
    break;
  case Scenario::Then::Deactivate:
    sources.front()->Object().SetActive(false);
    // Frames keep running after the source goes quiet, so that the file holds a stretch of silence
    // to measure.
    RunFor(engine, audio, 0.6);
    break;
  case Scenario::Then::Nothing:
    break;
  }
  // Written while the sources are still alive, since the counts are wanted as they stood during
  // play. The temporary stream closes at the end of the statement.
  std::ofstream(dir / "voices.txt") << audio.VoiceCount() << ' ' << audio.VoicesInUse();
}

// In the child: OpenAL Soft on its file output, the scenario, and the log it left.
int RenderHere(const fs::path& dir, const Scenario& scenario) {
  // The settings file and both environment variables must be in place before AudioSystem::Create,
  // as OpenAL Soft reads them only once. The log capture also comes first, so that warnings from
  // start-up are kept.
  const fs::path wave = dir / "out.wav";
  std::ofstream(dir / "alsoft.conf") << "[general]\nperiod_size = 512\nperiods = 3\n"
                                     << "frequency = " << kRate << "\n"
                                     << "channels = stereo\nsample-type = float32\n"
                                     << "[wave]\nfile = " << wave.string() << "\n";
  ::setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "wave", 1);
  AudioLogCapture log;
  std::unique_ptr<AudioSystem> audio = AudioSystem::Create(false);
  if (audio->Silent()) {
    return kNoWaveOutput;
  }
  // An engine that is not silent but has made no wave file is playing to some other output, so
  // there would be nothing to measure.
  if (!fs::exists(wave)) {
    return kOtherOutput;
  }
  Play(*audio, scenario, dir);
  audio.reset(); // closing the device finishes the file
  // Created even when there is nothing to report; Render expects it to be empty.
  std::ofstream lines(dir / "log.txt");
  for (const auto& [level, text] : log.Entries()) {
    if (level >= spdlog::level::warn) {
      lines << text << '\n';
    }
  }
  return 0;
}

// A missing file reads as an empty string, just like an empty one, so Render checks the child's
// exit code as well before it relies on an empty log.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The middle half of where the output is sounding: steady, away from the starts and stops.
std::vector<float> SteadyPart(const std::vector<float>& left) {
  const std::vector<double> levels = WindowedRms(left, kWindow);
  // Thirty percent of the loudest window counts as sounding, which makes the cut independent of
  // the scenario's volume.
  const double loud = *std::max_element(levels.begin(), levels.end()) * 0.3;
  std::size_t first = levels.size(), last = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] > loud) {
      first = std::min(first, i);
      last = i;
    }
  }
  // A quarter is cut from each end. If windows 20 to 120 sound, the span is 100 and windows 45 up
  // to 95 are kept, which is samples 19845 up to 41895.
  const std::size_t span = last - first;
  return {left.begin() + static_cast<std::ptrdiff_t>((first + span / 4) * kWindow),
          left.begin() + static_cast<std::ptrdiff_t>((last - span / 4) * kWindow)};
}

// Runs of windows that are sounding (true) or silent (false), in order, with their lengths in
// seconds; the windows in between count for neither.
std::vector<std::pair<bool, double>> Runs(const std::vector<float>& left) {
  const std::vector<double> levels = WindowedRms(left, kWindow);
  const double loud = *std::max_element(levels.begin(), levels.end()) * 0.3;
  std::vector<std::pair<bool, double>> runs;
  for (double level : levels) {
    // Levels between the two limits come from windows that straddle a start or stop, or from
    // fades. Skipping them shortens the runs a little but does not split one in two.
    if (level > loud || level < 1e-4) {
      const bool sounding = level > loud;
      if (runs.empty() || runs.back().first != sounding) {
        runs.emplace_back(sounding, 0.0);
      }
      // Each window adds 0.01 s, so a pause of 60 silent windows comes out as 0.6 s.
      runs.back().second += static_cast<double>(kWindow) / kRate;
    }
  }
  return runs;
}

// Gives each test a temporary folder, with a subfolder for each rendering. Render leaves its side
// results in the members, so voices describes the latest successful rendering only.
class OpenAlWaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the string must be writable, and folder is taken from
    // it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "citybus-openal-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    ClipLibrary::Shared(); // made once here, so the children share it
  }
  void TearDown() override { fs::remove_all(folder); }

  // The left channel of the scenario as mixed, or nothing with skipReason set.
  std::optional<std::vector<float>> Render(const std::string& name, const Scenario& scenario) {
    const fs::path dir = folder / name;
    fs::create_directories(dir);
    // The child works on a copy of this process's memory, so nothing it assigns is seen here. Its
    // results come back as files in dir and as the exit code.
    const int code = RunInChildProcess([&] { return RenderHere(dir, scenario); });
    if (code == kNoWaveOutput || code == kOtherOutput) {
      skipReason = code == kNoWaveOutput
                       ? "OpenAL Soft's wave file output could not start here"
                       : "OpenAL was set up before this process forked; its output is elsewhere";
      return std::nullopt;
    }
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void. A
    // child stopped by its alarm would show here as 128 + 14 = 142.
    EXPECT_EQ(code, 0) << name;
    EXPECT_EQ(ReadText(dir / "log.txt"), "") << name << ": warnings while playing";
    const WaveFile wave = WaveFile::Read(dir / "out.wav");
    EXPECT_EQ(wave.sampleRate, kRate);
    EXPECT_GT(wave.Seconds(), 1.0) << name;
    voices = ReadText(dir / "voices.txt");
    return wave.Channel(0);
  }

  fs::path folder;
  std::string skipReason;
  std::string voices;
};

TEST_F(OpenAlWaveTest, EngineAtPitchTwoHasItsFundamentalAnOctaveUp) {
  const auto normal = Render("pitch1", {1.0f});
  if (!normal) {
    GTEST_SKIP() << skipReason;
  }
  const auto doubled = Render("pitch2", {2.0f});
  // The first rendering has shown that wave output works here, so a second one without output is a
  // failure, not a skip.
  ASSERT_TRUE(doubled);
  const double f1 = Spectrum(SteadyPart(*normal), kRate).LowestStrongPeak(25, 2000, 0.5);
  const double f2 = Spectrum(SteadyPart(*doubled), kRate).LowestStrongPeak(25, 2000, 0.5);
  EXPECT_NEAR(f1, ClipLibrary::kEngineFrequency, ClipLibrary::kEngineFrequency * 0.1);
  // Compares the two renderings with each other, accepting ratios from 1.8 to 2.2.
  EXPECT_NEAR(f2 / f1, 2.0, 0.2) << f1 << " Hz, then " << f2 << " Hz";
}

TEST_F(OpenAlWaveTest, HalfVolumeHalvesTheAmplitude) {
  const auto full = Render("full", {1.0f, 1.0f});
  if (!full) {
    GTEST_SKIP() << skipReason;
  }
  const auto half = Render("half", {1.0f, 0.5f});
  ASSERT_TRUE(half);
  // RMS follows amplitude, so half the volume gives 0.5; a ratio of energies would give 0.25.
  const double ratio = Rms(SteadyPart(*half)) / Rms(SteadyPart(*full));
  EXPECT_NEAR(ratio, 0.5, 0.05);
}

TEST_F(OpenAlWaveTest, GlobalPauseSilencesTheOutputUntilItIsLifted) {
  const auto left = Render("pause", {1.0f, 1.0f, Scenario::Then::PauseAndResume});
  if (!left) {
    GTEST_SKIP() << skipReason;
  }
  std::vector<std::pair<bool, double>> runs = Runs(*left);
  // Before the first sound and after the last there is silence; in between: sound, the pause,
  // sound again.
  while (!runs.empty() && !runs.front().first) {
    runs.erase(runs.begin());
  }
  while (!runs.empty() && !runs.back().first) {
    runs.pop_back();
  }
  // Must stop the test on a mismatch, as the lines below index all three runs.
  ASSERT_EQ(runs.size(), 3u) << "sound, silence, sound";
  // The limits lie below the 1.0 s and 0.6 s that were played, leaving room for windows lost at
  // the edges.
  EXPECT_GT(runs[0].second, 0.8);
  EXPECT_NEAR(runs[1].second, 0.6, 0.15) << "the pause";
  EXPECT_GT(runs[2].second, 0.4);
}

TEST_F(OpenAlWaveTest, DeactivatedSourceFallsSilentAtOnce) {
  const auto left = Render("deactivate", {1.0f, 1.0f, Scenario::Then::Deactivate});
  if (!left) {
    GTEST_SKIP() << skipReason;
  }
  std::vector<std::pair<bool, double>> runs = Runs(*left);
  // Only the leading silence is dropped. The silence at the end is the result being tested, and a
  // source that came back would add a third run.
  while (!runs.empty() && !runs.front().first) {
    runs.erase(runs.begin());
  }
  ASSERT_EQ(runs.size(), 2u) << "sound, then silence to the end";
  EXPECT_GT(runs[0].second, 0.8);
  EXPECT_GT(runs[1].second, 0.5);
}

TEST_F(OpenAlWaveTest, ThirtyTwoVoicesAtMost) {
  const auto left = Render("crowd", {1.0f, 1.0f, Scenario::Then::Nothing, 40});
  if (!left) {
    GTEST_SKIP() << skipReason;
  }
  // Voices available, then voices in use: 40 looping sources were started, and 32 of them got a
  // voice.
  EXPECT_EQ(voices, "32 32");
}

TEST_F(OpenAlWaveTest, NoDeviceMeansTheSilentEngineAndOneLogLine) {
  const fs::path dir = folder / "none";
  fs::create_directories(dir);
  const int code = RunInChildProcess([&] {
    ::unsetenv("ALSOFT_CONF");
    ::setenv("ALSOFT_DRIVERS", "null-does-not-exist", 1);
    // Runs in the child, where a failed EXPECT would not reach the parent's test result. It
    // therefore writes down what it saw, and the parent does the checking.
    AudioLogCapture log;
    const std::unique_ptr<AudioSystem> audio = AudioSystem::Create(false, dir);
    std::ofstream out(dir / "result.txt");
    out << audio->EngineName() << '\n';
    for (const auto& [level, text] : log.Entries()) {
      out << spdlog::level::to_string_view(level).data() << ": " << text << '\n';
    }
    return 0;
  });
  ASSERT_EQ(code, 0);
  std::istringstream result(ReadText(dir / "result.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(result, line);) {
    lines.push_back(line);
  }
  // One line for the engine's name and one for the log. Entries of every captured level are
  // written, so any extra message fails the test.
  ASSERT_EQ(lines.size(), 2u) << ReadText(dir / "result.txt");
  EXPECT_EQ(lines[0], "silent");
  // rfind with position 0 matches only at the start of the line, so this tests the prefix.
  EXPECT_EQ(lines[1].rfind("warning: no audio device (", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("); playing silently"), std::string::npos) << lines[1];
  // With no settings of the user's own, the game's were written for OpenAL Soft to read.
  EXPECT_NE(ReadText(dir / "alsoft.conf").find("period_size = 512"), std::string::npos);
}

} // namespace
} // namespace citybus
