#pragma once

#include "people/PersonBody.h"
#include "people/PersonLook.h"
#include "platform/render/Mesh.h"

namespace citybus {

// The drawn parts of a figure, each in the space of the joint it hangs from, every vertex
// sampling its colour from PersonPalette.
class PersonMeshes {
public:
  // Hips, torso, neck, head, face, hair, hat and any backpack, about the hip joints' middle.
  static Mesh Body(const PersonLook& look, const PersonBody& body);
  // Hip to knee, about the hip joint.
  static Mesh Thigh(const PersonLook& look, const PersonBody& body);
  // Knee to sole with the shoe, about the knee.
  static Mesh Shin(const PersonLook& look, const PersonBody& body);
  // Shoulder to hand, about the shoulder; a handbag hangs from the right hand.
  static Mesh Arm(const PersonLook& look, const PersonBody& body, bool right);
};

} // namespace citybus
