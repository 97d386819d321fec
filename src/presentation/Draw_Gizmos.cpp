/*
 * Works out the box on each call; PositionOffset is added unrotated.
 */
#include "presentation/Draw_Gizmos.h"

#include "platform/core/SceneObject.h"

namespace citybus {

Draw_Gizmos::GizmoBox Draw_Gizmos::Box() const {
  return {GetTransform().Position() + PositionOffset, length, kColour};
}

} // namespace citybus
