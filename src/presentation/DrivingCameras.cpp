/*
 * Puts the follow, orbit and interior cameras on one bus and wires their components to each other.
 * Attach first refuses a second fitting, then sets up the follow view, the orbit view and the
 * interior view, filling Attached as it goes. The two outside cameras each hang under a rig object
 * that tracks the bus, which leaves their local position free for the components that slide or
 * orbit them.
 */
#include "presentation/DrivingCameras.h"

#include "bus/SimpleCarController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "presentation/BusCameraRig.h"
#include "presentation/CameraLerp.h"
#include "presentation/HoodCam.h"
#include "presentation/PinchZoom.h"
#include "presentation/StationFollowFraming.h"
#include "presentation/TunnelCamSettings.h"
#include "presentation/garageOrbit.h"

#include <algorithm>

namespace citybus {
namespace {

// The bus's length from its body collider, for placing the follow view behind its tail.
float BusLength(const SimpleCarController& bus) {
  const SceneObject* body = bus.Object().FindChild("Body");
  const BoxCollider* box = body != nullptr ? body->GetComponent<BoxCollider>() : nullptr;
  // A bus without a "Body" child, or whose body has no box collider, counts as 12 m long.
  return box != nullptr ? box->size.z : 12.0f;
}

BusCameraRig& Rig(SceneObject& camera, const std::string& name, SimpleCarController& bus,
                  glm::vec3 offset, bool followYaw) {
  SceneObject& holder = camera.GetScene().CreateObject(name);
  auto& rig = holder.AddComponent<BusCameraRig>();
  rig.target = &bus.GetTransform();
  rig.offset = offset;
  rig.followYaw = followYaw;
  // Comes after the settings above, so that it works from the target and offset just given.
  rig.Snap();
  camera.GetTransform().SetParent(&holder.GetTransform(), false);
  return rig;
}

void AttachFollow(SceneObject& mainCam, SimpleCarController& bus, DrivingCameras::Attached& out) {
  const float length = BusLength(bus);
  out.followRig =
      &Rig(mainCam, "MainCamRig", bus, {0.0f, DrivingCameras::kFollowHeight, 0.0f}, true);
  Transform& t = mainCam.GetTransform();
  // Measured from the rig's origin over the bus: a 12 m bus puts the camera at -(6 + 7) = -13,
  // which is 7 m behind the tail.
  t.localPosition = {0.0f, 0.0f, -(length / 2.0f + DrivingCameras::kFollowBehindTail)};
  t.SetLocalEulerAngles({DrivingCameras::kFollowPitch, 0.0f, 0.0f});
  out.lerp = &mainCam.AddComponent<CameraLerp>();
  out.lerp->car = &bus;
  out.lerp->MaxDistance = DrivingCameras::kSlideBack;
  out.lerp->LerpSpeed = 2;
  out.framing = &mainCam.AddComponent<StationFollowFraming>();
  // The framing is given the rig, not the camera, whose own z belongs to CameraLerp.
  out.framing->rig = out.followRig;
  out.tunnel = &mainCam.AddComponent<TunnelCamSettings>();
  // The camera meets the tunnels' trigger volumes, and only those, through a small trigger of
  // its own.
  mainCam.SetLayer(TunnelCamSettings::kProbeLayer);
  TunnelCamSettings::SeparateLayers(mainCam.GetScene(),
                                    mainCam.GetScene().GetEngine().Services().physics);
  auto& body = mainCam.AddComponent<RigidBody>(1.0f);
  // Kinematic and without gravity, the body goes where its transform goes: it neither falls nor
  // gets pushed off the view.
  body.isKinematic = true;
  body.useGravity = false;
  mainCam.AddComponent<BoxCollider>(glm::vec3(0.5f), glm::vec3(0.0f), true);
}

// The rig moves with the bus but does not turn with it (followYaw is false), so a bend leaves the
// chosen viewing angle alone.
void AttachOrbit(SceneObject& orbitCam, SimpleCarController& bus, DrivingCameras::Attached& out) {
  const float length = BusLength(bus);
  out.orbitRig =
      &Rig(orbitCam, "OrbitCamRig", bus, {0.0f, DrivingCameras::kOrbitCentreHeight, 0.0f}, false);
  out.pinch = &orbitCam.AddComponent<PinchZoom>();
  out.orbit = &orbitCam.AddComponent<garageOrbit>();
  out.orbit->target = &bus.GetTransform();
  out.orbit->touchZoom = out.pinch;
  // Never into the bus, never so far that it is lost in traffic.
  out.orbit->distanceMin = length / 2.0f + 2.5f;
  // For a 12 m bus the range is 8.5 to 20.
  out.orbit->distanceMax = std::max(out.orbit->distanceMin + 4.0f, length / 2.0f + 14.0f);
  // Starts one bus length away where the range allows: 12 stays 12, while a 4 m bus gets its
  // minimum, 4.5.
  out.orbit->distance = std::clamp(length, out.orbit->distanceMin, out.orbit->distanceMax);
}

} // namespace

DrivingCameras::Attached DrivingCameras::Attach(SceneObject& mainCam, SceneObject& orbitCam,
                                                SimpleCarController& bus) {
  Attached out;
  // One fitted camera is enough to refuse both, and the caller then gets an Attached whose
  // pointers are all null.
  if (mainCam.GetComponent<CameraLerp>() != nullptr ||
      orbitCam.GetComponent<garageOrbit>() != nullptr) {
    Log::For("camera")->error("{} and {} already carry the driving cameras; left as they are",
                              mainCam.Path(), orbitCam.Path());
    return out;
  }
  AttachFollow(mainCam, bus, out);
  AttachOrbit(orbitCam, bus, out);
  // Without an interior camera `hood` stays null, but the other two views are already fitted.
  if (bus.HoodCam != nullptr) {
    out.hood = &bus.HoodCam->AddComponent<HoodCam>();
    out.hood->car = &bus;
    out.hood->YMinLimit = -30.0f;
    out.hood->YMaxLimit = 30.0f;
    // Turned round, the view stands in the aisle at the front, clear of the driver's head rest.
    const glm::vec3 seat = bus.HoodCam->GetTransform().localPosition;
    // Subtracting seat.x puts the eye at x 0 whichever side the driver sits on: a seat at (-0.8,
    // 2, 4) gives (0, 2.12, 4.3).
    out.hood->lookBackEye = seat + DrivingCameras::kLookBackLean - glm::vec3(seat.x, 0.0f, 0.0f);
  } else {
    Log::For("camera")->error("{}: the bus has no HoodCam; the interior view will not turn",
                              bus.Object().Path());
  }
  return out;
}

} // namespace citybus
