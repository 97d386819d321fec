#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace citybus {

class SceneObject;

// Sizes an orbit camera's rig to what it shows. The orbit works in its rig's units, so the
// rig's scale sets how many metres one unit of the orbit's distance spans: given the metres a
// unit should span for each subject, the orbit's resting distance frames a long bus as well as
// a short one. The first shown subject sets the size; the first time one shows the rig takes
// its size at once, afterwards it eases there, so browsing glides from bus to bus.
class OrbitFraming : public Behaviour {
public:
  struct Subject {
    SceneObject* object = nullptr;
    float unit = 1.0f; // metres per unit of orbit distance while this one shows
  };

  std::vector<Subject> subjects;
  // Fraction per second of the way to the new size.
  float easing = 4.0f;

  void LateUpdate() override;

  // Metres per unit of orbit distance now.
  float Unit() const;

private:
  const Subject* Shown() const;

  bool framed_ = false;
};

} // namespace citybus
