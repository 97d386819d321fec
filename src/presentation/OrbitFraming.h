#pragma once

#include "platform/core/Behaviour.h"

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

class Camera;
class SceneObject;
class garageOrbit;

// Sizes an orbit camera's rig to what it shows. The orbit works in its rig's units, so the
// rig's scale sets how many metres one unit of the orbit's distance spans: given the metres a
// unit should span for each subject, the orbit's resting distance frames a long bus as well as
// a short one. The first shown subject sets the size; the first time one shows the rig takes
// its size at once, afterwards it eases there, so browsing glides from bus to bus.
//
// When controls cover part of the screen, `window` is the part left for the subject: the rig
// then stands off the orbit centre, across the camera's view, so that the centre shows in the
// middle of the window, and the unit grows so that what filled the screen fills the window. The
// subject keeps its place in the window as the camera turns.
class OrbitFraming : public Behaviour {
public:
  struct Subject {
    SceneObject* object = nullptr;
    float unit = 1.0f; // metres per unit of orbit distance while this one shows
  };

  std::vector<Subject> subjects;
  // Fraction per second of the way to the new size.
  float easing = 4.0f;
  // The camera orbiting under the rig; without it the window is not applied.
  Camera* camera = nullptr;
  // The screen's part for the subject, as fractions from the lower-left corner: min x, min y,
  // max x, max y.
  glm::vec4 window{0.0f, 0.0f, 1.0f, 1.0f};
  // The fractions of the screen's width and height a subject spans when it has the whole
  // screen, and how much of a smaller window it may take.
  glm::vec2 fill{1.0f, 1.0f};
  float windowFill = 0.92f;
  // When set, the orbit's farthest zoom is held to this many metres from the centre however
  // far a small window sends the camera (0: no limit), so it stays inside the room.
  garageOrbit* orbit = nullptr;
  float farthestMetres = 0.0f;

  void LateUpdate() override;

  // Metres per unit of orbit distance now.
  float Unit() const;
  // Where the orbit centre is: the rig's own place when the window is the whole screen.
  glm::vec3 Centre() const { return centre_; }

  // How much farther the camera stands for a subject framed in `window` than on the whole
  // screen (never nearer: at least 1).
  static float WindowDistanceFactor(glm::vec4 window, glm::vec2 fill, float windowFill);
  // Where in the camera's view (x right, y up, at unit depth) the window's middle lies.
  static glm::vec2 WindowCentreAtUnitDepth(glm::vec4 window, float fieldOfView, float aspect);

private:
  const Subject* Shown() const;
  float Aspect() const;
  void PlaceRig();
  void LimitZoom(float unit);

  bool framed_ = false;
  bool placed_ = false;
  glm::vec3 centre_{0.0f};
  float baseUnit_ = 1.0f;      // the unit before the window's factor
  float farthestUnits_ = 0.0f; // the orbit's own farthest zoom
};

} // namespace citybus
