#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace citybus {

// How a track goes from one key to the next.
enum class Interpolation {
  Linear,    // a straight blend (rotations slerp)
  Step,      // each key holds until the next one
  EaseInOut, // a blend that starts and stops gently
};

template <class T> struct Keyframe {
  float time = 0.0f;
  T value{};
};

// One animated property of one object: path "" is the animator's own object, "Panel/Title" a
// descendant of it.
template <class T> struct Track {
  std::string path;
  std::vector<Keyframe<T>> keys;
  Interpolation interpolation = Interpolation::Linear;
};

// A named callback to run when playback passes a time of the clip.
struct AnimationEvent {
  float time = 0.0f;
  std::string callback;
};

// A timeline of poses for an object and its descendants, written in code:
//   AnimationClip clip(0.3f);
//   clip.Position("Panel", {{0, {0, 0, 0}}, {0.3f, {0, 100, 0}}}).Event(0.1f, "Chime");
class AnimationClip {
public:
  AnimationClip() = default;
  // A length of 0 means the clip ends at its last key or event.
  explicit AnimationClip(float length, bool loop = false) : length(length), loop(loop) {}

  float length = 0.0f;
  bool loop = false;
  std::vector<Track<glm::vec3>> positions;
  std::vector<Track<glm::quat>> rotations;
  std::vector<Track<glm::vec3>> scales;
  std::vector<Track<float>> opacities; // alpha of every Graphic on the object
  std::vector<AnimationEvent> events;
  // Runs when a pass ends: once for a one-shot clip, at every wrap for a looping one.
  std::string endEvent;

  AnimationClip& Position(std::string path, std::vector<Keyframe<glm::vec3>> keys,
                          Interpolation interpolation = Interpolation::Linear);
  // Keys in Euler degrees; between keys the rotation slerps, so it takes the shorter way round
  // and keys should be less than 180 degrees apart.
  AnimationClip& Rotation(std::string path, std::vector<Keyframe<glm::vec3>> eulerDegrees,
                          Interpolation interpolation = Interpolation::Linear);
  AnimationClip& RotationQuat(std::string path, std::vector<Keyframe<glm::quat>> keys,
                              Interpolation interpolation = Interpolation::Linear);
  AnimationClip& Scale(std::string path, std::vector<Keyframe<glm::vec3>> keys,
                       Interpolation interpolation = Interpolation::Linear);
  AnimationClip& Opacity(std::string path, std::vector<Keyframe<float>> keys,
                         Interpolation interpolation = Interpolation::Linear);
  AnimationClip& Event(float time, std::string callback);
  AnimationClip& OnEnd(std::string callback);

  // A copy ready for playback: keys and events in time order, broken keys and empty tracks
  // dropped, the length filled in, events past the end moved to it. Each change made is
  // described in problems.
  AnimationClip Prepared(std::vector<std::string>& problems) const;

  // The value of a track at a time; before the first key it is the first, after the last the
  // last. The track must have keys.
  static glm::vec3 Sample(const Track<glm::vec3>& track, float time);
  static glm::quat Sample(const Track<glm::quat>& track, float time);
  static float Sample(const Track<float>& track, float time);
};

} // namespace citybus
