#pragma once

#include <glm/glm.hpp>

namespace citybus {

class BusCameraRig;
class CameraLerp;
class HoodCam;
class PinchZoom;
class SceneObject;
class SimpleCarController;
class StationFollowFraming;
class TunnelCamSettings;
class garageOrbit;

// Fits the driving scene's views to its bus, once the bus is placed:
// - the follow view ("MainCam") goes on a rig that trails the bus and turns after it; the
//   camera slides back with speed (CameraLerp) and drops lower in tunnels (TunnelCamSettings,
//   with a trigger on a kinematic body so it meets the "TunnelIn" volumes), and at a station
//   stop it moves out to the door side (StationFollowFraming);
// - the orbit view ("OrbitCam") goes on a rig that stands on the bus, with garageOrbit and
//   PinchZoom: drag to turn, pinch or wheel to zoom;
// - the bus's interior camera ("HoodCam") turns into bends and looks back down the aisle
//   (HoodCam).
// The station cameras ("PickCams") come with the bus. Which camera is enabled stays the camera
// switch's business: nothing here enables or disables a Camera.
class DrivingCameras {
public:
  struct Attached {
    BusCameraRig* followRig = nullptr;
    CameraLerp* lerp = nullptr;
    TunnelCamSettings* tunnel = nullptr;
    StationFollowFraming* framing = nullptr;
    BusCameraRig* orbitRig = nullptr;
    garageOrbit* orbit = nullptr;
    PinchZoom* pinch = nullptr;
    HoodCam* hood = nullptr;
  };

  // Follow view: this far up from the road, and this far behind the bus's tail at rest.
  static constexpr float kFollowHeight = 3.6f;
  static constexpr float kFollowBehindTail = 7.0f;
  static constexpr float kFollowPitch = 11.0f;
  static constexpr int kSlideBack = 4;
  static constexpr float kOrbitCentreHeight = 1.6f;
  // The interior view's look back: the eye over the aisle (x 0) beside the dashboard, this much
  // higher than the driver's and nearer the windscreen, so the first row is not under its nose.
  static constexpr glm::vec3 kLookBackLean{0.0f, 0.12f, 0.3f};

  // Call once per bus; a second call for the same cameras changes nothing and logs why.
  static Attached Attach(SceneObject& mainCam, SceneObject& orbitCam, SimpleCarController& bus);
};

} // namespace citybus
