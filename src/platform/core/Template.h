#pragma once

#include <functional>
#include <string>

namespace citybus {

class SceneObject;

// A stored template: a function that builds a fresh object tree under the root it is given.
// Copying it runs the function; the copy's behaviours wake once the whole tree is built.
struct Template {
  std::string name;
  std::function<void(SceneObject& root)> build;
};

} // namespace citybus
