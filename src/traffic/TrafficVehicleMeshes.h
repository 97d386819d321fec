#pragma once

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace citybus {

struct TrafficVehicleShape;

// The colours of a traffic vehicle's fittings, side by side in one small texture, so that tyres,
// trim, plates, lenses and riders draw as one mesh with one material.
enum class Swatch {
  Tyre,
  Rim,
  Hub,
  Trim,
  Chrome,
  PlateFront,
  PlateRear,
  LensClear,
  LensRed,
  LensAmber,
  Well,
  Grille,
  BoxWhite,
  Jacket,
  Jeans,
  Skin,
  SignYellow,
  LitWhite,
  LitTail,
  LitRed,
  LitSign,
  Count
};

// The three meshes a vehicle's body is drawn with: its paint, its fittings (coloured by Swatch)
// and its glass.
struct VehicleBodyMeshes {
  Mesh paint;
  Mesh fittings;
  Mesh glass;
};

// Shapes of traffic vehicles, in the vehicle's own space (x right, y up from the road, z
// forward).
class TrafficVehicleMeshes {
public:
  // The fittings' texture, shared by every vehicle: one texel per Swatch, sampled unfiltered.
  // It never changes.
  static std::shared_ptr<Texture> Palette();
  // Points every uv of mesh at the swatch.
  static Mesh Tinted(Mesh mesh, Swatch swatch);
  // Adds mesh, tinted, into into.
  static void AddTinted(Mesh& into, Mesh mesh, Swatch swatch);
  // A car's body lofted along its outline: the lower body and the nose and tail in paint; the
  // greenhouse in glass where the shape says, the roof and the pillars in paint.
  static void Loft(const TrafficVehicleShape& shape, VehicleBodyMeshes& out);
  // The half width of the lower body at z (the ends are drawn a little narrower).
  static float HalfWidthAt(const TrafficVehicleShape& shape, float z);
  // The half width of the body's outer skin at z and height y, where it has one.
  static float SideAt(const TrafficVehicleShape& shape, float z, float y);
  // A wheel lying on its axle (x): tyre, rim and hub; twin sets two tyres side by side.
  static Mesh Wheel(float radius, float width, bool twin);
  // One mesh holding the parts in turn, one submesh each.
  static Mesh Joined(const std::vector<const Mesh*>& parts);
};

} // namespace citybus
