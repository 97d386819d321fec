#pragma once

#include "platform/render/RenderWorld.h"
#include "presentation/LightBakeInput.h"

#include <array>
#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>

namespace citybus {

class DataFile;

// How one look changes the material of one surface kind. Unset fields keep the world's own.
struct SurfaceLook {
  std::optional<glm::vec3> colour;
  glm::vec3 tint{1.0f};
  // A texture made in code ("asphalt", "wet_asphalt", "snow", "slush"), "none", or unset.
  std::optional<std::string> texture;
  std::optional<glm::vec2> textureScale;
  std::optional<float> specular;
  std::optional<float> shininess;
  glm::vec3 emissive{0.0f};
  // "window_lights": the lit windows of the surface's window grid glow with `emissive`.
  bool windowLights = false;
  float litFraction = 0.35f;
};

// The light rig's one directional light: the sun, the moon, the overcast's soft light.
struct RigLight {
  glm::vec3 colour{1.0f};
  float intensity = 1.0f;
  // Degrees: how far below the horizon it shines (pitch) and where from (yaw).
  float pitch = 45.0f;
  float yaw = 0.0f;
  bool shadows = true;
};

// Snow falling round the camera.
struct Snowfall {
  int flakes = 0;
  float radius = 30.0f;
  float height = 18.0f;
  // Metres per second.
  float speed = 1.5f;
  float size = 0.06f;
};

// One weather's look of the world.
struct WeatherLookData {
  glm::vec3 ambient{0.4f};
  Sky sky;
  // "moon_and_stars", or unset for the gradient alone.
  std::optional<std::string> dome;
  RigLight light;
  // The fog the drive switches on for some levels (its `enabled` is left off here).
  Fog fog;
  BakeLookSettings bake;
  Snowfall snowfall;
  // Night: the bulbs of the street lamps and the glow of lit windows and shop fronts.
  BakeLamp lamp;
  BakeGlow windows;
  BakeGlow shopFronts;
  std::map<std::string, SurfaceLook> surfaces;
};

// data/looks.json: the three looks (day, night, snow) and how finely light is baked.
struct LookData {
  int lightmapResolution = 512;
  float texelsPerMetre = 1.0f;
  std::array<WeatherLookData, 3> looks;

  static const std::array<const char*, 3> kLookNames;
  // Surface kinds the world names; materials of other names are left alone.
  static bool IsSurfaceKind(const std::string& kind);
  // Kinds whose surfaces take baked light (thin things like posts and trees do not).
  static bool IsLightmapped(const std::string& kind);

  static LookData Load(const std::filesystem::path& contentDir);
  static LookData FromData(const DataFile& file);
};

} // namespace citybus
