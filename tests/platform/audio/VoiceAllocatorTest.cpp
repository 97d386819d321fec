/*
 * Drives an allocator that shares a fixed number of voices among competing requests. Each Assign
 * call takes the complete list of current requests and returns a plan of what was started, kept
 * and freed, while VoiceOf shows who holds a voice afterwards. The allocator remembers holders
 * between calls, so the later tests depend on the order of their Assign and Release calls.
 */
#include "platform/audio/VoiceAllocator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

VoiceRequest Wanting(std::uint64_t key, float gain, std::uint64_t order) {
  VoiceRequest request;
  request.key = key;
  request.gain = gain;
  request.order = order;
  return request;
}

// Asks for keys 1 to upToKey in rising order, so expected lists must be sorted by key, not by
// loudness. A negative voice means the key holds none.
std::vector<std::uint64_t> Holders(const VoiceAllocator& voices, std::uint64_t upToKey) {
  std::vector<std::uint64_t> holders;
  for (std::uint64_t key = 1; key <= upToKey; ++key) {
    if (voices.VoiceOf(key) >= 0) {
      holders.push_back(key);
    }
  }
  return holders;
}

TEST(VoiceAllocatorTest, LoudestWinAndTiesGoToTheNewer) {
  struct Case {
    const char* what;
    std::vector<VoiceRequest> requests;
    std::vector<std::uint64_t> holders;
  };
  const std::vector<Case> cases = {
      {"room for all", {Wanting(1, 0.5f, 1), Wanting(2, 0.1f, 2)}, {1, 2}},
      {"quietest waits",
       {Wanting(1, 0.5f, 1), Wanting(2, 0.1f, 2), Wanting(3, 0.9f, 3), Wanting(4, 0.3f, 4)},
       {1, 3, 4}},
      {"oldest waits",
       {Wanting(1, 0.5f, 1), Wanting(2, 0.5f, 2), Wanting(3, 0.5f, 3), Wanting(4, 0.5f, 4)},
       {2, 3, 4}},
      {"inaudible never holds one", {Wanting(1, 0.0f, 1), Wanting(2, 0.2f, 2)}, {2}},
  };
  for (const Case& c : cases) {
    // A fresh allocator for each case has nothing to keep, so every holder must also appear as
    // started.
    VoiceAllocator voices(3);
    const VoicePlan plan = voices.Assign(c.requests);
    EXPECT_EQ(Holders(voices, 4), c.holders) << c.what;
    EXPECT_EQ(plan.started.size(), c.holders.size()) << c.what;
    EXPECT_EQ(voices.InUse(), static_cast<int>(c.holders.size())) << c.what;
  }
}

TEST(VoiceAllocatorTest, KeptVoicesStayPutAndFreedOnesSayWhy) {
  VoiceAllocator voices(2);
  voices.Assign(std::vector{Wanting(1, 0.5f, 1), Wanting(2, 0.4f, 2)});
  const int first = voices.VoiceOf(1);
  const int second = voices.VoiceOf(2);
  ASSERT_NE(first, second);

  // 2 is outranked by 3; 1 carries on in the same voice.
  VoicePlan plan =
      voices.Assign(std::vector{Wanting(1, 0.5f, 1), Wanting(2, 0.4f, 2), Wanting(3, 0.9f, 3)});
  EXPECT_EQ(voices.VoiceOf(1), first);
  ASSERT_EQ(plan.freed.size(), 1u);
  EXPECT_EQ(plan.freed[0].key, 2u);
  EXPECT_TRUE(plan.freed[0].taken);
  ASSERT_EQ(plan.started.size(), 1u);
  EXPECT_EQ(plan.started[0].voice, second) << "the newcomer takes the freed voice";
  // A plan names requests by their index in the list just passed: 2 is the third entry, key 3, and
  // 0 below is key 1.
  EXPECT_EQ(plan.started[0].request, 2u);
  ASSERT_EQ(plan.kept.size(), 1u);
  EXPECT_EQ(plan.kept[0].request, 0u);

  // 3 stops: its voice is freed, not taken, and 2 gets one back.
  plan = voices.Assign(std::vector{Wanting(1, 0.5f, 1), Wanting(2, 0.4f, 2)});
  // Key 3 is absent from this list, so it gave up its voice. Key 2 earlier was still asking when
  // it lost its own, which is what taken reports.
  ASSERT_EQ(plan.freed.size(), 1u);
  EXPECT_EQ(plan.freed[0].key, 3u);
  EXPECT_FALSE(plan.freed[0].taken);
  EXPECT_GE(voices.VoiceOf(2), 0);
}

TEST(VoiceAllocatorTest, ReleaseFreesAVoiceAtOnce) {
  VoiceAllocator voices(2);
  voices.Assign(std::vector{Wanting(1, 0.5f, 1)});
  const int voice = voices.VoiceOf(1);
  EXPECT_EQ(voices.Release(1), voice);
  EXPECT_EQ(voices.VoiceOf(1), -1);
  EXPECT_EQ(voices.Release(1), -1);
  const VoicePlan plan = voices.Assign(std::vector{Wanting(1, 0.5f, 1)});
  // Release already gave the voice back, so the next plan must not report it a second time.
  EXPECT_TRUE(plan.freed.empty()) << "nothing left to free";
  EXPECT_EQ(plan.started.size(), 1u);
}

} // namespace
} // namespace citybus
