/*
 * Checks that sets of lighting features map to shader programs one to one. Combinations supplies
 * the shared list of feature sets. The first tests need no graphics context and compare only the
 * keys, the generated defines and the light buckets. The last one builds a real program for each
 * set through ShaderVariants, using the GL fixture.
 */
#include "platform/render/ShaderVariants.h"

#include "platform/render/GlFixture.h"
#include "platform/render/ShaderSources.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <set>

namespace citybus {
namespace {

// Every feature on its own, a few together, and each light bucket.
std::vector<LitFeatures> Combinations() {
  std::vector<LitFeatures> all{LitFeatures{}};
  // Starts from the defaults and applies one change, so an entry differs from the plain one only
  // in the fields it names.
  auto with = [](auto change) {
    LitFeatures f;
    change(f);
    return f;
  };
  all.push_back(with([](LitFeatures& f) { f.shadows = true; }));
  all.push_back(with([](LitFeatures& f) {
    f.shadows = true;
    f.shadowTaps = 4;
  }));
  all.push_back(with([](LitFeatures& f) { f.texture = true; }));
  all.push_back(with([](LitFeatures& f) { f.lightmap = true; }));
  all.push_back(with([](LitFeatures& f) { f.emissive = true; }));
  all.push_back(with([](LitFeatures& f) {
    f.emissive = true;
    f.emissiveMap = true;
  }));
  all.push_back(with([](LitFeatures& f) { f.fog = true; }));
  for (int bucket : shaders::kLightBuckets) {
    if (bucket == 0) {
      continue; // the plain one, first in the list
    }
    all.push_back(with([bucket](LitFeatures& f) { f.lights = bucket; }));
  }
  // Filled by position, so it depends on the order of the fields in LitFeatures.
  all.push_back(LitFeatures{true, 4, shaders::kMaxLocalLights, true, true, true, true, true});
  return all;
}

TEST(LitFeaturesTest, DifferentFeaturesDifferentKeysAndDefines) {
  std::set<std::uint32_t> keys;
  std::set<std::string> defines;
  for (const LitFeatures& f : Combinations()) {
    keys.insert(f.Key());
    defines.insert(f.Defines());
    EXPECT_EQ(f.Defines().rfind("#version 330 core\n", 0), 0u) << "the version line comes first";
  }
  // The sets drop duplicates, so equal sizes mean that no two combinations share a key or a block
  // of defines.
  EXPECT_EQ(keys.size(), Combinations().size());
  EXPECT_EQ(defines.size(), Combinations().size());
  // Settings that change nothing do not make another program.
  LitFeatures mapWithoutGlow;
  // A glow map without glow, like extra taps without shadows, must give the plain key.
  mapWithoutGlow.emissiveMap = true;
  LitFeatures tapsWithoutShadows;
  tapsWithoutShadows.shadowTaps = 4;
  EXPECT_EQ(mapWithoutGlow.Key(), LitFeatures{}.Key());
  EXPECT_EQ(tapsWithoutShadows.Key(), LitFeatures{}.Key());
}

TEST(LitFeaturesTest, LightsGoInTheSmallestBucketThatHoldsThem) {
  // Each pair is a light count and its bucket: 5 lights no longer fit in 4 and go to 8, and 9 go
  // to 16.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 4}, {5, 8}, {9, 16}, {16, 16}};
  for (const auto& [count, bucket] : cases) {
    EXPECT_EQ(ShaderVariants::LightBucket(count), bucket) << count << " lights";
  }
}

using ShaderVariantsTest = render_test::GlFixture;

TEST_F(ShaderVariantsTest, EachCombinationBuildsOnceAndIsKept) {
  ShaderVariants variants;
  for (const LitFeatures& f : Combinations()) {
    ShaderProgram& first = variants.Get(f);
    EXPECT_NE(first.Handle(), 0u);
    // Comparing addresses shows that the second request returns the kept program and not an equal
    // new one.
    EXPECT_EQ(&variants.Get(f), &first) << first.Name();
  }
  EXPECT_EQ(variants.Count(), Combinations().size());
  // OpenGL keeps a deleted program alive while it is current, so none is left bound when variants
  // goes out of scope.
  glUseProgram(0);
}

} // namespace
} // namespace citybus
