/*
 * Works out the centre of mass and principal inertia of a body made of boxes. A first pass sums
 * volume and weighted centres, a second adds up each box's inertia tensor about the chosen centre,
 * and diagonalising the sum gives the principal axes and moments.
 */
#include "platform/physics/bullet/MassProperties.h"

namespace citybus::bullet {
namespace {

btScalar Volume(const BoxPart& part) {
  const btVector3& h = part.halfExtents;
  return 8 * h.x() * h.y() * h.z();
}

// Inertia tensor of a box part of mass m about `point`, in the object's frame.
btMatrix3x3 BoxTensor(const BoxPart& part, btScalar m, const btVector3& point) {
  const btVector3 h2 = part.halfExtents * part.halfExtents;
  // With half extents the factor is m/3, the same as m/12 with full lengths. Turning the tensor
  // into the object's frame takes the rotation on one side and its transpose on the other.
  const btMatrix3x3 local(m / 3 * (h2.y() + h2.z()), 0, 0, 0, m / 3 * (h2.x() + h2.z()), 0, 0, 0,
                          m / 3 * (h2.x() + h2.y()));
  const btMatrix3x3& r = part.pose.getBasis();
  btMatrix3x3 tensor = r * local * r.transpose();
  // Moved to `point` by the parallel axis rule.
  const btVector3 d = part.pose.getOrigin() - point;
  const btScalar dd = d.length2();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // For m = 3 and d = (2, 0, 0) this adds nothing about x and 12 about y and z.
      tensor[i][j] += m * ((i == j ? dd : 0) - d[i] * d[j]);
    }
  }
  return tensor;
}

} // namespace

MassProperties ComputeMassProperties(const std::vector<BoxPart>& parts, float mass,
                                     const std::optional<btVector3>& centerOfMass) {
  btScalar totalVolume = 0;
  btVector3 centroid(0, 0, 0);
  for (const BoxPart& part : parts) {
    totalVolume += Volume(part);
    centroid += part.pose.getOrigin() * Volume(part);
  }
  MassProperties result{btTransform::getIdentity(), btVector3(0, 0, 0)};
  // This also guards the divisions by total volume below. A solid ball has 0.4·m·r², so with r =
  // 0.5 a mass of 10 gives 1 about each axis.
  if (totalVolume <= SIMD_EPSILON) {
    const btScalar ball = btScalar(0.4) * mass * btScalar(0.25);
    result.comFrame.setOrigin(centerOfMass.value_or(btVector3(0, 0, 0)));
    result.inertia = btVector3(ball, ball, ball);
    return result;
  }
  const btVector3 com = centerOfMass.value_or(centroid / totalVolume);
  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (const BoxPart& part : parts) {
    const btMatrix3x3 t = BoxTensor(part, mass * Volume(part) / totalVolume, com);
    for (int i = 0; i < 3; ++i) {
      tensor[i] += t[i];
    }
  }
  btMatrix3x3 axes;
  axes.setIdentity();
  // Rotates the tensor in place until its off-diagonal terms are negligible or 20 steps are done,
  // and leaves in axes the rotation from the principal frame to the object's.
  tensor.diagonalize(axes, btScalar(1e-5), 20);
  result.comFrame.setBasis(axes);
  result.comFrame.setOrigin(com);
  result.inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
  return result;
}

} // namespace citybus::bullet
