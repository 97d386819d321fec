/*
 * Builds animation timelines, cleans them up for playback and samples them. The builder methods
 * append tracks and events without checking them; Prepared then makes a repaired copy and reports
 * what it changed. Sampling relies on that repair, because SampleKeys searches keys that must be
 * present and in time order. The three Sample overloads share that search and differ only in how
 * they blend two values.
 */
#include "platform/anim/AnimationClip.h"

#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <utility>

namespace citybus {
namespace {

bool Finite(float v) {
  return std::isfinite(v);
}
bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// A quaternion of almost zero length is rejected too, because PrepareTracks normalises what passes
// and would otherwise divide by nearly zero.
bool Finite(const glm::quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
         glm::dot(q, q) > 1e-12f;
}

// Maps the linear fraction between two keys to the blend weight. Step returns 0, so the earlier
// key's value holds until the next key's time is reached. EaseInOut has zero slope at both ends: a
// fraction of 0.25 gives 0.0625 * 2.5 = 0.15625, and 0.5 stays 0.5.
float Ease(Interpolation interpolation, float f) {
  switch (interpolation) {
  case Interpolation::Step:
    return 0.0f;
  case Interpolation::EaseInOut:
    return f * f * (3.0f - 2.0f * f);
  case Interpolation::Linear:
    break;
  }
  return f;
}

// Finds the first key later than the time and blends from the one before it. With keys at 0 and
// 0.3, time 0.1 gives a fraction of about 0.33. Where keys share a time, the last of them wins
// from that moment on, so two keys at one time make a sudden jump. An empty track must not get
// here, since front() would have nothing to return.
template <class T, class Blend> T SampleKeys(const Track<T>& track, float time, Blend blend) {
  const auto& keys = track.keys;
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe<T>& key) { return t < key.time; });
  if (next == keys.begin()) {
    return keys.front().value;
  }
  if (next == keys.end()) {
    return keys.back().value;
  }
  const Keyframe<T>& from = *(next - 1);
  // upper_bound guarantees from.time <= time < next->time, so the span is never zero.
  const float f = (time - from.time) / (next->time - from.time);
  return blend(from.value, next->value, Ease(track.interpolation, f));
}

template <class T>
void PrepareTracks(std::vector<Track<T>>& tracks, const char* property,
                   std::vector<std::string>& problems) {
  for (Track<T>& track : tracks) {
    const std::size_t before = track.keys.size();
    // Bad keys go before the sort, because a NaN time has no consistent order and would break the
    // comparison's contract.
    std::erase_if(track.keys, [](const Keyframe<T>& key) {
      return !std::isfinite(key.time) || !Finite(key.value);
    });
    if (track.keys.size() != before) {
      problems.push_back(fmt::format("{} track '{}': {} key(s) with a non-finite time or value "
                                     "dropped",
                                     property, track.path, before - track.keys.size()));
    }
    // The quaternion blend expects unit rotations, and RotationQuat accepts keys of any length.
    if constexpr (std::is_same_v<T, glm::quat>) {
      for (Keyframe<T>& key : track.keys) {
        key.value = glm::normalize(key.value);
      }
    }
    // The stable sort keeps keys with equal times in the order they were written, which decides
    // the side of a jump each one is on.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const Keyframe<T>& a, const Keyframe<T>& b) { return a.time < b.time; });
  }
  const std::size_t before = tracks.size();
  // Done last, so a track whose keys were all dropped above goes as well. StretchToKeys and
  // SampleKeys depend on each remaining track having a key.
  std::erase_if(tracks, [](const Track<T>& track) { return track.keys.empty(); });
  if (tracks.size() != before) {
    problems.push_back(
        fmt::format("{} {} track(s) without keys dropped", before - tracks.size(), property));
  }
}

// Reads only the last key of each track, so it must run after PrepareTracks has sorted them and
// removed empty tracks. It can raise end but not lower it.
template <class T> void StretchToKeys(const std::vector<Track<T>>& tracks, float& end) {
  for (const Track<T>& track : tracks) {
    end = std::max(end, track.keys.back().time);
  }
}

} // namespace

AnimationClip& AnimationClip::Position(std::string path, std::vector<Keyframe<glm::vec3>> keys,
                                       Interpolation interpolation) {
  positions.push_back({std::move(path), std::move(keys), interpolation});
  return *this;
}

AnimationClip& AnimationClip::Rotation(std::string path,
                                       std::vector<Keyframe<glm::vec3>> eulerDegrees,
                                       Interpolation interpolation) {
  // Each key becomes an orientation on its own, so the number of turns is lost: keys at 0 and 360
  // degrees about one axis are the same pose and produce no motion.
  std::vector<Keyframe<glm::quat>> keys;
  keys.reserve(eulerDegrees.size());
  for (const Keyframe<glm::vec3>& key : eulerDegrees) {
    keys.push_back({key.time, Transform::FromEuler(key.value)});
  }
  return RotationQuat(std::move(path), std::move(keys), interpolation);
}

AnimationClip& AnimationClip::RotationQuat(std::string path, std::vector<Keyframe<glm::quat>> keys,
                                           Interpolation interpolation) {
  rotations.push_back({std::move(path), std::move(keys), interpolation});
  return *this;
}

AnimationClip& AnimationClip::Scale(std::string path, std::vector<Keyframe<glm::vec3>> keys,
                                    Interpolation interpolation) {
  scales.push_back({std::move(path), std::move(keys), interpolation});
  return *this;
}

AnimationClip& AnimationClip::Opacity(std::string path, std::vector<Keyframe<float>> keys,
                                      Interpolation interpolation) {
  opacities.push_back({std::move(path), std::move(keys), interpolation});
  return *this;
}

AnimationClip& AnimationClip::Event(float time, std::string callback) {
  events.push_back({time, std::move(callback)});
  return *this;
}

AnimationClip& AnimationClip::OnEnd(std::string callback) {
  // There is one end callback, so a second call replaces the first, unlike Event, which adds to a
  // list.
  endEvent = std::move(callback);
  return *this;
}

// The order of the steps matters: tracks and events are cleaned first, the length is derived from
// what is left, events are then clamped to that length and sorted, and looping is judged last. The
// clip itself is untouched.
AnimationClip AnimationClip::Prepared(std::vector<std::string>& problems) const {
  AnimationClip out = *this;
  PrepareTracks(out.positions, "position", problems);
  PrepareTracks(out.rotations, "rotation", problems);
  PrepareTracks(out.scales, "scale", problems);
  PrepareTracks(out.opacities, "opacity", problems);

  const std::size_t eventsBefore = out.events.size();
  std::erase_if(out.events, [](const AnimationEvent& e) { return !std::isfinite(e.time); });
  if (out.events.size() != eventsBefore) {
    problems.push_back(
        fmt::format("{} event(s) at a non-finite time dropped", eventsBefore - out.events.size()));
  }

  if (!std::isfinite(out.length) || out.length < 0.0f) {
    problems.push_back(
        fmt::format("length {} is not a duration; the clip ends at its last key", out.length));
    out.length = 0.0f;
  }
  // An explicit length is kept even when keys lie beyond it. With length 1 and a last key at 2,
  // playback ends partway through that blend.
  if (out.length == 0.0f) {
    StretchToKeys(out.positions, out.length);
    StretchToKeys(out.rotations, out.length);
    StretchToKeys(out.scales, out.length);
    StretchToKeys(out.opacities, out.length);
    for (const AnimationEvent& e : out.events) {
      out.length = std::max(out.length, e.time);
    }
  }

  // Playback runs events only up to the length, so one left beyond it would not fire.
  for (AnimationEvent& e : out.events) {
    if (e.time > out.length) {
      problems.push_back(
          fmt::format("event '{}' at {} s is past the end ({} s); it runs at the end", e.callback,
                      e.time, out.length));
      e.time = out.length;
    } else if (e.time < 0.0f) {
      problems.push_back(fmt::format("event '{}' at {} s is before the start; it runs at the start",
                                     e.callback, e.time));
      e.time = 0.0f;
    }
  }
  // Sorted after clamping because Animator walks the list with a single advancing index. Events
  // that end up at the same time run in the order they were added.
  std::stable_sort(
      out.events.begin(), out.events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

  // Animator::Advance uses up one length per pass, so a loop of zero length would make no progress
  // through the frame's time.
  if (out.loop && out.length <= 0.0f) {
    problems.push_back("a looping clip needs a length above zero; it plays once");
    out.loop = false;
  }
  return out;
}

glm::vec3 AnimationClip::Sample(const Track<glm::vec3>& track, float time) {
  return SampleKeys(track, time, [](const glm::vec3& a, const glm::vec3& b, float f) {
    return glm::mix(a, b, f);
  });
}

glm::quat AnimationClip::Sample(const Track<glm::quat>& track, float time) {
  return SampleKeys(track, time, [](const glm::quat& a, const glm::quat& b, float f) {
    // Normalising again keeps rounding errors in the blend from reaching the transform as a scaled
    // rotation.
    return glm::normalize(glm::slerp(a, b, f));
  });
}

float AnimationClip::Sample(const Track<float>& track, float time) {
  return SampleKeys(track, time, [](float a, float b, float f) { return a + (b - a) * f; });
}

} // namespace citybus
