/*
 * Assembles a figure as a tree of jointed parts and gives it its animation states. Build derives
 * the look, then the body from the look, and uses that same body for meshes, joint positions and
 * clips, so all three agree.
 */
#include "people/PersonModel.h"

#include "people/PersonMeshes.h"
#include "people/PersonMotion.h"
#include "people/PersonPalette.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

#include <memory>

namespace citybus {
namespace {

SceneObject& Part(Scene& scene, SceneObject& parent, const char* name, const glm::vec3& at,
                  Mesh mesh) {
  SceneObject& part = scene.CreateObject(name, &parent);
  // Local to the parent joint, so turning a leg carries its shin along.
  part.GetTransform().localPosition = at;
  part.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)),
                                  PersonPalette::SharedMaterial());
  return part;
}

} // namespace

SceneObject& PersonModel::Build(Scene& scene, SceneObject* parent, int variant,
                                const std::string& name) {
  const PersonLook look = PersonLook::ForVariant(variant, kVariants);
  const PersonBody body = PersonBody::For(look);
  SceneObject& root = scene.CreateObject(name, parent);

  // The part names and their nesting must match the paths in PersonMotion, such as
  // "Hips/LeftLeg/LeftShin", because the clips find their joints by them.
  SceneObject& hips =
      Part(scene, root, "Hips", {0.0f, body.hipY, 0.0f}, PersonMeshes::Body(look, body));
  // Arms hang from the hips object, so the shoulder height is counted from there and not from the
  // feet.
  const float shoulder = body.shoulderY - body.hipY;
  for (const bool right : {false, true}) {
    const float side = right ? 1.0f : -1.0f;
    SceneObject& leg =
        Part(scene, hips, right ? "RightLeg" : "LeftLeg", {side * body.hipHalfWidth, 0.0f, 0.0f},
             PersonMeshes::Thigh(look, body));
    Part(scene, leg, right ? "RightShin" : "LeftShin", {0.0f, -body.thigh, 0.0f},
         PersonMeshes::Shin(look, body));
    Part(scene, hips, right ? "RightArm" : "LeftArm",
         {side * body.shoulderHalfWidth, shoulder, 0.0f}, PersonMeshes::Arm(look, body, right));
  }

  auto& animator = root.AddComponent<Animator>();
  animator.AddState(kWalk, PersonMotion::Walk(body, kWalkSpeed));
  animator.AddState(kIdle, PersonMotion::Idle(body));
  animator.AddState(kSitting, PersonMotion::Sitting(body, kSeatHeight));
  animator.defaultState = kIdle;
  return root;
}

} // namespace citybus
