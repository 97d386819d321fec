#pragma once

#include "presentation/LightBakeInput.h"

namespace citybus::testing {

// A 16 m square of ground with one block on it and one street lamp, lamps lit in the second look:
// a bake small enough to make, store and read back in a test.
inline LightBakeInput SmallBakeInput() {
  LightBakeInput input;
  input.resolution = 16;
  BakeSurface ground;
  ground.positions = {{0, 0, 0}, {0, 0, 16}, {16, 0, 16}, {16, 0, 0}};
  ground.normals.assign(4, {0, 1, 0});
  ground.lightmapUvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  ground.indices = {0, 1, 2, 0, 2, 3};
  input.surfaces = {ground};
  input.boxes = {{{4, 0, 4}, {8, 10, 8}}};
  input.lamps = {BakeLamp{{10, 5, 10}}};
  input.looks[1].lamps = true;
  input.looks[1].range = 4.0f;
  return input;
}

} // namespace citybus::testing
