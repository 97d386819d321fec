#pragma once

namespace citybus::shaders {

// Attribute slots shared by the mesh uploads and the shaders.
constexpr int kPositionSlot = 0;
constexpr int kNormalSlot = 1;
constexpr int kUvSlot = 2;
constexpr int kLightmapUvSlot = 3;
constexpr int kMaxLocalLights = 16;

// Texture units of the lit shader.
constexpr int kTextureUnit = 0;
constexpr int kEmissiveUnit = 1;
constexpr int kLightmapUnit = 2;
constexpr int kShadowUnit = 3;

inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aLightmapUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uTextureTransform;
uniform vec4 uLightmapTransform;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec2 vLightmapUv;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
  vLightmapUv = aLightmapUv * uLightmapTransform.xy + uLightmapTransform.zw;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(#version 330 core
const int kMaxLights = 16;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec2 vLightmapUv;
uniform vec4 uBaseColour;
uniform int uHasTexture;
uniform sampler2D uTexture;
uniform vec3 uEmissive;
uniform int uHasEmissiveMap;
uniform sampler2D uEmissiveMap;
uniform int uHasLightmap;
uniform sampler2D uLightmap;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uAmbient;
uniform vec3 uToSun;
uniform vec3 uSunColour;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowTexel;
uniform float uShadowBias;
uniform float uShadowNormalOffset;
uniform int uLightCount;
uniform vec4 uLightPosition[kMaxLights];
uniform vec4 uLightColour[kMaxLights];
uniform vec4 uLightDirection[kMaxLights];
uniform vec4 uLightCone[kMaxLights];
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
out vec4 fragColour;

// 3x3 filtered lookups in the sun's depth map; outside the map everything is lit.
float SunLight(vec3 normal, float facing) {
  vec3 moved = vWorldPosition + normal * uShadowNormalOffset * (1.0 - facing);
  vec4 p = uShadowMatrix * vec4(moved, 1.0);
  vec3 c = p.xyz / p.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) {
    return 1.0;
  }
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      lit += texture(uShadowMap, vec3(c.xy + vec2(x, y) * uShadowTexel, c.z - uShadowBias));
    }
  }
  return lit / 9.0;
}

void main() {
  vec3 n = normalize(vNormal);
  vec4 albedo = uBaseColour;
  if (uHasTexture != 0) {
    albedo *= texture(uTexture, vUv);
  }
  vec3 toEye = normalize(uCameraPosition - vWorldPosition);
  vec3 diffuse = uAmbient;
  vec3 shine = vec3(0.0);
  float sunFacing = dot(n, uToSun);
  if (sunFacing > 0.0) {
    float light = uShadows != 0 ? SunLight(n, sunFacing) : 1.0;
    diffuse += uSunColour * sunFacing * light;
    shine += uSunColour * pow(max(dot(n, normalize(uToSun + toEye)), 0.0), uShininess) * light;
  }
  for (int i = 0; i < uLightCount; ++i) {
    vec3 toLight = uLightPosition[i].xyz - vWorldPosition;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-4);
    float range = uLightPosition[i].w;
    float fade = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
    fade *= fade;
    if (uLightColour[i].w > 0.5) {
      fade *= smoothstep(uLightDirection[i].w, uLightCone[i].x, dot(-l, uLightDirection[i].xyz));
    }
    float facing = dot(n, l);
    if (facing > 0.0) {
      diffuse += uLightColour[i].rgb * facing * fade;
      shine += uLightColour[i].rgb * pow(max(dot(n, normalize(l + toEye)), 0.0), uShininess) *
               fade;
    }
  }
  vec3 colour = albedo.rgb * diffuse + shine * uSpecular;
  if (uHasLightmap != 0) {
    colour *= texture(uLightmap, vLightmapUv).rgb;
  }
  if (uFog != 0) {
    float span = max(uFogRange.y - uFogRange.x, 1e-3);
    float amount = clamp((distance(uCameraPosition, vWorldPosition) - uFogRange.x) / span, 0.0, 1.0);
    colour = mix(colour, uFogColour, amount);
  }
  vec3 glow = uEmissive;
  if (uHasEmissiveMap != 0) {
    glow *= texture(uEmissiveMap, vUv).rgb;
  }
  fragColour = vec4(colour + glow, 1.0);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle that covers the screen, at the far plane.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform int uFog;
uniform vec3 uFogColour;
out vec4 fragColour;
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 direction = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float up = clamp(direction.y, 0.0, 1.0);
  vec3 colour = mix(uHorizon, uZenith, sqrt(up));
  if (uFog != 0) {
    colour = mix(uFogColour, colour, smoothstep(0.0, 0.3, up));
  }
  fragColour = vec4(colour, 1.0);
}
)";

// Flat shapes in pixels from the top-left corner.
inline constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
uniform vec2 uScreen;
void main() {
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0,
                     0.0, 1.0);
}
)";

inline constexpr const char* kFlatFragment = R"(#version 330 core
uniform vec4 uColour;
out vec4 fragColour;
void main() {
  fragColour = uColour;
}
)";

} // namespace citybus::shaders
