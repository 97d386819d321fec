#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace citybus {

// The strokes of a number as a speed-limit sign shows it: bold segment digits, side by side and
// centred on the sign's middle, each stroke a rectangle in the face's plane (x to the right, y up,
// metres from the face's centre). Made to sit inside a round face of the given radius.
class SignDigits {
public:
  struct Stroke {
    glm::vec2 centre{0.0f};
    glm::vec2 size{0.0f};
  };

  // Which of the seven segments a digit lights: bit 0 top, 1 upper right, 2 lower right,
  // 3 bottom, 4 lower left, 5 upper left, 6 middle.
  static unsigned Segments(int digit);

  // The strokes of `number` (0 to 999) for a face of `radius` metres; throws
  // std::invalid_argument for numbers outside that range or a radius that is not positive.
  static std::vector<Stroke> Strokes(int number, float radius);
};

} // namespace citybus
