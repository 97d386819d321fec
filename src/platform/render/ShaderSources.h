#pragma once

namespace citybus::shaders {

// Attribute slots shared by the mesh uploads and the shaders.
constexpr int kPositionSlot = 0;
constexpr int kNormalSlot = 1;
constexpr int kUvSlot = 2;
constexpr int kLightmapUvSlot = 3;
constexpr int kMaxLocalLights = 16;
// Local-light counts the lit shader is built for; a draw takes the smallest that holds its lights.
constexpr int kLightBuckets[] = {0, 2, 4, 8, kMaxLocalLights};

// Texture units of the lit shader.
constexpr int kTextureUnit = 0;
constexpr int kEmissiveUnit = 1;
constexpr int kLightmapUnit = 2;
constexpr int kShadowUnit = 3;
// The texture unit of the anti-aliasing pass's picture.
constexpr int kPostUnit = 0;

// The step from linear light to the screen's sRGB, shared by the lit and sky shaders, which
// take it after their first line.
inline constexpr const char* kSrgbStep = R"(
// The picture is lit in linear light and shown in sRGB: the one step from one to the other.
// Three square roots follow the curve to within half a step in 255, cheaper than pow.
vec3 SrgbFromLinear(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  vec3 s1 = sqrt(c);
  vec3 s2 = sqrt(s1);
  vec3 s3 = sqrt(s2);
  vec3 curve = 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3;
  return mix(c * 12.92, curve, step(vec3(0.0031308), c));
}
)";
// The lit shader's stages without their first line: ShaderVariants puts the version and the
// variant's features (#define SHADOWS, LIGHTS n, TEXTURE, LIGHTMAP, EMISSIVE, EMISSIVE_MAP,
// FOG) in front, so a feature a material does not use costs nothing at all.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aLightmapUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uTextureTransform;
uniform vec4 uLightmapTransform;
// The same position as the depth pre-pass works out, to the last bit.
invariant gl_Position;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
#ifdef LIGHTMAP
out vec2 vLightmapUv;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
#ifdef LIGHTMAP
  vLightmapUv = aLightmapUv * uLightmapTransform.xy + uLightmapTransform.zw;
#endif
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uBaseColour;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uAmbient;
uniform vec3 uToSun;
uniform vec3 uSunColour;
uniform vec3 uCameraPosition;
out vec4 fragColour;

#ifdef TEXTURE
uniform sampler2D uTexture;
#endif
#ifdef LIGHTMAP
in vec2 vLightmapUv;
uniform sampler2D uLightmap;
#endif
#ifdef EMISSIVE
uniform vec3 uEmissive;
#endif
#ifdef EMISSIVE_MAP
uniform sampler2D uEmissiveMap;
#endif
#ifdef FOG
uniform vec3 uFogColour;
uniform vec2 uFogRange;
#endif

#ifdef SHADOWS
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowTexel;
uniform float uShadowBias;
uniform float uShadowNormalOffset;

// Each lookup compares a 2x2 block and blends it (the map filters linearly); four of them half a
// texel apart add up to a 3x3 tent, as soft as nine plain taps. Outside the map all is lit.
float SunLight(vec3 normal, float facing) {
  vec3 moved = vWorldPosition + normal * uShadowNormalOffset * (1.0 - facing);
  vec4 p = uShadowMatrix * vec4(moved, 1.0);
  vec3 c = p.xyz / p.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) {
    return 1.0;
  }
  float z = c.z - uShadowBias;
#if SHADOW_TAPS >= 4
  float h = 0.5 * uShadowTexel;
  return 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-h, -h), z)) +
                 texture(uShadowMap, vec3(c.xy + vec2(h, -h), z)) +
                 texture(uShadowMap, vec3(c.xy + vec2(-h, h), z)) +
                 texture(uShadowMap, vec3(c.xy + vec2(h, h), z)));
#else
  return texture(uShadowMap, vec3(c.xy, z));
#endif
}
#endif

#if LIGHTS > 0
uniform int uLightCount;
uniform vec4 uLightPosition[LIGHTS];
uniform vec4 uLightColour[LIGHTS];
uniform vec4 uLightDirection[LIGHTS];
uniform vec4 uLightCone[LIGHTS];

void AddLocalLights(vec3 n, vec3 toEye, inout vec3 diffuse, inout vec3 shine) {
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
}
#endif

void main() {
  vec3 n = normalize(vNormal);
  vec4 albedo = uBaseColour;
#ifdef TEXTURE
  albedo *= texture(uTexture, vUv);
#endif
  vec3 toEye = normalize(uCameraPosition - vWorldPosition);
  vec3 diffuse = uAmbient;
  vec3 shine = vec3(0.0);
  float sunFacing = dot(n, uToSun);
  if (sunFacing > 0.0) {
#ifdef SHADOWS
    float light = SunLight(n, sunFacing);
#else
    float light = 1.0;
#endif
    diffuse += uSunColour * sunFacing * light;
    shine += uSunColour * pow(max(dot(n, normalize(uToSun + toEye)), 0.0), uShininess) * light;
  }
#if LIGHTS > 0
  AddLocalLights(n, toEye, diffuse, shine);
#endif
  vec3 colour = albedo.rgb * diffuse + shine * uSpecular;
#ifdef LIGHTMAP
  colour *= texture(uLightmap, vLightmapUv).rgb;
#endif
#ifdef FOG
  float span = max(uFogRange.y - uFogRange.x, 1e-3);
  float amount = clamp((distance(uCameraPosition, vWorldPosition) - uFogRange.x) / span, 0.0, 1.0);
  colour = mix(colour, uFogColour, amount);
#endif
#ifdef EMISSIVE
  vec3 glow = uEmissive;
#ifdef EMISSIVE_MAP
  glow *= texture(uEmissiveMap, vUv).rgb;
#endif
  colour += glow;
#endif
  fragColour = vec4(SrgbFromLinear(colour), 1.0);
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

// Depth alone from the main camera, for the big occluders before the lit pass: the position is
// worked out exactly as the lit vertex shader does, so the lit pass meets the same depths.
inline constexpr const char* kPrepassVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
// Nothing past this distance from the eye is written (where the fog hides all), unless negative.
uniform vec3 uEye;
uniform float uReach;
invariant gl_Position;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * world;
  gl_ClipDistance[0] = uReach < 0.0 ? 1.0 : uReach - distance(uEye, world.xyz);
}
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

inline constexpr const char* kSkyFragment = R"(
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
  fragColour = vec4(SrgbFromLinear(colour), 1.0);
}
)";

// The anti-aliasing pass: one triangle over the screen reading the drawn picture.
inline constexpr const char* kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Edges found from the brightness of the four diagonal neighbours, then blended along the edge
// with two or four lookups: a few texture reads a pixel, and flat areas stay untouched.
inline constexpr const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColour;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 centre = texture(uPicture, vUv).rgb;
  float lNW = Luma(texture(uPicture, vUv + vec2(-0.5, 0.5) * uTexel).rgb);
  float lNE = Luma(texture(uPicture, vUv + vec2(0.5, 0.5) * uTexel).rgb);
  float lSW = Luma(texture(uPicture, vUv + vec2(-0.5, -0.5) * uTexel).rgb);
  float lSE = Luma(texture(uPicture, vUv + vec2(0.5, -0.5) * uTexel).rgb);
  float lM = Luma(centre);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin < max(0.05, lMax * 0.125)) {
    fragColour = vec4(centre, 1.0);
    return;
  }
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-4.0), vec2(4.0)) * uTexel;
  vec3 near = 0.5 * (texture(uPicture, vUv - dir * (1.0 / 6.0)).rgb +
                     texture(uPicture, vUv + dir * (1.0 / 6.0)).rgb);
  vec3 far = near * 0.5 + 0.25 * (texture(uPicture, vUv - dir * 0.5).rgb +
                                  texture(uPicture, vUv + dir * 0.5).rgb);
  float lFar = Luma(far);
  fragColour = vec4(lFar < lMin || lFar > lMax ? near : far, 1.0);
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
