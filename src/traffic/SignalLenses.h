#pragma once

#include <array>
#include <memory>
#include <vector>

namespace citybus {

class Material;
class Scene;
class SceneObject;
class TLGraphicsControlMY;

// The dark glass behind every lamp of a junction's heads, so an unlit lamp reads as a lamp and
// not as a hole in the housing. One static mesh per colour and junction, drawn in the static
// batches (every junction shares the three glass materials); a lit lamp covers its glass.
class SignalLenses {
public:
  SignalLenses();
  void Add(Scene& scene, SceneObject& junction, const std::vector<TLGraphicsControlMY*>& heads);

private:
  std::array<std::shared_ptr<Material>, 3> materials_;
};

} // namespace citybus
