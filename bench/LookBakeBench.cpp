// The weather looks' baked light: the LookTest junction built and dressed with a cold and a
// warm cache, and a synthetic square kilometre of city (300 box buildings on an 8 x 8 grid of
// blocks, lamps along every street, lit shop fronts) baked cold and loaded warm.
#include "app/LookTestScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderWorld.h"
#include "presentation/LightmapCache.h"
#include "presentation/LightmapPacker.h"
#include "presentation/LookData.h"
#include "support/ProgramRun.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

namespace citybus {
namespace {

// Two pairs of cold and warm runs. The junction pair goes through an engine and a scene, and what
// the cache folder holds beforehand decides whether light is baked or loaded. The city pair needs
// no engine: CityInput lays out meshes, boxes, glows and lamps as plain bake input, which goes
// straight to the baker when cold and through a LightmapCache when warm.
const std::filesystem::path kContent = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

// Builds the LookTest scene once with its lightmaps kept in `cache`.
void BuildJunction(const std::filesystem::path& cache) {
  // Must come before the scene is built. It replaces any earlier value and stays set for the rest
  // of the process, so each build names its own folder.
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  Engine engine;
  RenderWorld render;
  engine.Services().render = &render;
  engine.Scenes().Register(0, "LookTest",
                           [](Scene& scene) { LookTestScene::Build(scene, kContent, 0); });
  engine.Scenes().LoadScene(0);
  // The scene is built inside this frame, so this is where the light is baked or loaded.
  engine.RunFrame(1.0 / 60.0);
}

void BM_LookTestBuildCold(benchmark::State& state) {
  testing::TempDir dir;
  for (auto _ : state) {
    state.PauseTiming();
    // Removing a folder that does not exist is no error, so the first iteration passes here too.
    std::filesystem::remove_all(dir.Path() / "citybus");
    state.ResumeTiming();
    BuildJunction(dir.Path());
  }
}
BENCHMARK(BM_LookTestBuildCold)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LookTestBuildWarm(benchmark::State& state) {
  testing::TempDir dir;
  // Fills the cache off the clock, so that the timed builds find their lightmaps there.
  BuildJunction(dir.Path());
  for (auto _ : state) {
    BuildJunction(dir.Path());
  }
}
BENCHMARK(BM_LookTestBuildWarm)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Deterministic 0..1 from two numbers.
float Hash(int a, int b) {
  // Unsigned arithmetic wraps on overflow, so the result is well defined. Hash(0, 0) stays 0
  // through every step, which gives the first building the smallest size, 14 x 8 x 14 m.
  std::uint32_t h =
      static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // Keeps the low 16 bits; dividing by 65535 makes both 0 and 1 reachable.
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

void AddMesh(LightBakeInput& input, LightmapPacker& packer, Mesh mesh, const glm::vec3& at) {
  const glm::mat4 place = glm::translate(glm::mat4(1.0f), at);
  // Packing comes first because the surface needs the lightmap index it returns. Both calls use
  // the same copy of the mesh.
  const int lightmap = packer.Add(mesh, place);
  input.surfaces.push_back(LightmapPacker::Surface(mesh, place, lightmap));
}

// About 1 km a side: 8 x 8 blocks of 105 m between 20 m streets, five buildings a block.
LightBakeInput CityInput(const LookData& looks) {
  constexpr int kBlocks = 8;
  constexpr float kPitch = 125.0f;
  constexpr float kStreet = 20.0f;
  constexpr float kBlock = kPitch - kStreet;
  LightBakeInput input;
  input.resolution = looks.lightmapResolution;
  for (std::size_t i = 0; i < 3; ++i) {
    input.looks[i] = looks.looks[i].bake;
  }
  LightmapPacker packer(looks.lightmapResolution, looks.texelsPerMetre);
  for (int bx = 0; bx < kBlocks; ++bx) {
    for (int bz = 0; bz < kBlocks; ++bz) {
      // A street lies before each block: block 0 spans 20 to 125 m, block 1 spans 145 to 250 m.
      const glm::vec3 corner(bx * kPitch + kStreet, 0.0f, bz * kPitch + kStreet);
      AddMesh(input, packer, MeshBuilder::Plane({kBlock, kBlock}),
              corner + glm::vec3(kBlock * 0.5f, 0.15f, kBlock * 0.5f));
      // This street runs the full 125 m pitch, from 20 m before the corner to the block's far end,
      // so it covers the crossing. The other street is only 105 m long and starts at the corner,
      // so the two do not overlap.
      AddMesh(input, packer, MeshBuilder::Plane({kStreet, kPitch}),
              corner + glm::vec3(-kStreet * 0.5f, 0.0f, kBlock * 0.5f - kStreet * 0.5f));
      AddMesh(input, packer, MeshBuilder::Plane({kBlock, kStreet}),
              corner + glm::vec3(kBlock * 0.5f, 0.0f, -kStreet * 0.5f));
      for (int k = 0; k < 5; ++k) {
        // Widths run from 14 to 26 m, heights from 8 to 50 m and depths from 14 to 24 m.
        const glm::vec3 size(14.0f + 12.0f * Hash(bx * 16 + k, bz),
                             8.0f + 42.0f * Hash(bz, bx * 16 + k),
                             14.0f + 10.0f * Hash(k, bx + bz * 16));
        // Centres are 19 m apart in x, and odd buildings stand 40 m further back. Neighbours in a
        // row are thus 38 m apart, more than the greatest width, and the front row ends at 32 m,
        // before the back row starts at 48 m.
        const glm::vec3 at = corner + glm::vec3(6.0f + 19.0f * k, size.y * 0.5f,
                                                8.0f + size.z * 0.5f + (k % 2) * 40.0f);
        AddMesh(input, packer, MeshBuilder::Box(size), at);
        input.boxes.push_back({at - size * 0.5f, at + size * 0.5f});
        // Centred on the face towards -z, 1.5 m above the ground: for an 8 m building, 4 + 1.5 -
        // 4. At 3 m high it reaches from the ground up.
        input.glows.push_back({at + glm::vec3(0.0f, 1.5f - size.y * 0.5f, -size.z * 0.5f),
                               {0.0f, 0.0f, -1.0f},
                               {size.x, 3.0f},
                               {1.0f, 0.9f, 0.7f},
                               5.0f,
                               10.0f});
      }
      // Lamps at 0, 25, 50, 75 and 100 m; the next block carries on at 125 m, so the spacing never
      // breaks. Two streets make ten lamps a block, 640 in all.
      for (float d = 0.0f; d < kPitch; d += 25.0f) {
        input.lamps.push_back(
            {corner + glm::vec3(-4.0f, 6.0f, d), {1.0f, 0.72f, 0.38f}, 24.0f, 16.0f});
        input.lamps.push_back(
            {corner + glm::vec3(d, 6.0f, -4.0f), {1.0f, 0.72f, 0.38f}, 24.0f, 16.0f});
      }
    }
  }
  // Read after the last mesh is packed, since adding meshes can raise the count.
  input.lightmapCount = packer.LightmapCount();
  return input;
}

void BM_CityBakeCold(benchmark::State& state) {
  const LightBakeInput input = CityInput(LookData::Load(kContent));
  for (auto _ : state) {
    // Calling the baker directly passes the cache by, so nothing has to be cleared between
    // iterations.
    benchmark::DoNotOptimize(LightBaker::Bake(input));
  }
  state.counters["lightmaps"] = input.lightmapCount;
  state.counters["buildings"] = static_cast<double>(input.boxes.size());
  state.counters["lamps"] = static_cast<double>(input.lamps.size());
}
BENCHMARK(BM_CityBakeCold)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_CityLoadWarm(benchmark::State& state) {
  const LightBakeInput input = CityInput(LookData::Load(kContent));
  testing::TempDir dir;
  const LightmapCache cache(dir.Path());
  // The untimed first fetch bakes and stores the result that the timed ones load.
  cache.Fetch(input);
  for (auto _ : state) {
    const LightmapCache::Fetched fetched = cache.Fetch(input);
    if (fetched.baked) {
      state.SkipWithError("the warm load baked");
    }
  }
  // The file is named by the input's key, so this must be the same input that was fetched.
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(
                             dir.Path() / LightmapCache::FileName(LightmapCache::Key(input)))) /
                         1e6;
}
BENCHMARK(BM_CityLoadWarm)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
} // namespace citybus
