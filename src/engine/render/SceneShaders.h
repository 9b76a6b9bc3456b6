#pragma once
// GLSL sources of the 3D renderer, written once for GLSL 3.30 core and
// GLSL ES 3.00 (ShaderProgram puts the version line on).
//
// Software rasterisers pay for every instruction of every pixel, so the
// light is worked out per vertex (sun, sky, point lights, haze) and a pixel
// only mixes in its shadow. Runway paint, water ripples and pictures run per
// pixel inside branches that whole draw calls take or skip together.
//
// Depth: an ordinary depth buffer, so the early depth test stays on (a view
// too deep for one range is drawn in two, see SceneRenderer::depthRanges).
namespace sky::shaders {

// Variants, by #define before the source: PAINT (runway paint, stripes,
// fire, pictures: needs texture coordinates per pixel; a plain glow, the
// same colour all over, is the plain variant unlit), WATER (ripples, sky
// reflection and sun glitter per pixel), SHADOWS (the sun's shadow map).
// Plain meshes pay for none of them.
inline constexpr const char* kLitVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec4 aColor;
in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uNormalMat;
uniform vec4 uTint;
uniform vec3 uSunDir;        // the way sunlight travels
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform float uFogDensity;   // 1 / metres
uniform int uPointCount;
uniform vec4 uPointPos[4];   // xyz, range
uniform vec3 uPointColor[4]; // colour times intensity
uniform vec3 uFogColor;
#if defined(PAINT) || defined(WATER)
// The colour changes across a triangle: light and haze go separately.
#define PIXEL_ALBEDO 1
uniform vec4 uUvTransform;   // scale xy, offset zw
out vec2 vUv;
out vec4 vColor;
out vec3 vAmbient;           // light that shadows do not take away
out vec3 vSun;               // sunlight, before the shadow
out float vFog;
#else
// One colour per vertex, lit and hazed already: the fewer values a pixel
// interpolates, the cheaper it is.
uniform float uUnlit;        // 1: lit from within (glowing signs, clouds): no shading, half the haze
out vec4 vLit;               // what shows in the shade, haze included
#ifdef SHADOWS
out vec3 vSunLit;            // what the sun adds where it reaches
#endif
#endif
#ifdef WATER
out vec3 vWorld;
out vec3 vNormal;
#endif
#ifdef SHADOWS
uniform mat4 uShadowMat;
out vec3 vShadow;  // where in the shadow map (an orthographic projection: no divide)
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(uNormalMat) * aNormal);
    vec4 base = aColor * uTint;
#ifdef PIXEL_ALBEDO
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
#ifdef WATER
    vWorld = w.xyz;
    vNormal = n;
#endif
#ifdef SHADOWS
    vShadow = (uShadowMat * w).xyz;
#endif
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 l = uPointPos[i].xyz - w.xyz;
        float d = length(l);
        float fall = clamp(1.0 - d / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i] * (fall * fall * max(dot(n, l / max(d, 1e-4)), 0.0));
    }
    vec3 sun = uSunColor * max(dot(n, -uSunDir), 0.0);
    float f = length(uCameraPos - w.xyz) * uFogDensity;
    float fog = clamp(1.0 - exp(-f * f), 0.0, 1.0);
#ifdef PIXEL_ALBEDO
    vColor = base;
    vAmbient = light;
    vSun = sun;
    vFog = fog;
#elif defined(SHADOWS)
    vLit = vec4(mix(mix(base.rgb * light, base.rgb, uUnlit), uFogColor, fog * (1.0 - 0.5 * uUnlit)), base.a);
    vSunLit = base.rgb * sun * ((1.0 - fog) * (1.0 - uUnlit));
#else
    vLit = vec4(mix(mix(base.rgb * (light + sun), base.rgb, uUnlit), uFogColor, fog * (1.0 - 0.5 * uUnlit)), base.a);
#endif
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFragment = R"(
uniform vec3 uFogColor;
#if defined(PAINT) || defined(WATER)
#define PIXEL_ALBEDO 1
in vec2 vUv;
in vec4 vColor;
in vec3 vAmbient;
in vec3 vSun;
in float vFog;
#else
in vec4 vLit;
#ifdef SHADOWS
in vec3 vSunLit;
#endif
#endif
#ifdef PAINT
uniform int uPattern;        // 0 none, 1 runway, 3 stripes, 4 arrows, 5 checker, 6 fire, 7 glow
uniform float uTime;
uniform int uUseTexture;
uniform sampler2D uTexture;
float band(float x, float a, float b) { return step(a, x) * step(x, b); }
#endif
#ifdef WATER
in vec3 vWorld;
in vec3 vNormal;
uniform vec3 uSkyZenith;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uCameraPos;
uniform float uTime;
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform float uShadowBias;
uniform mediump sampler2DShadow uShadowMap;
// Off the map the edge texels answer (kept clear); beyond its far end, lit.
float shadowAt() { return texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0) - uShadowBias)); }
#endif
out vec4 fragColor;

void main() {
#ifndef PIXEL_ALBEDO
#ifdef SHADOWS
    fragColor = vec4(vLit.rgb + vSunLit * shadowAt(), vLit.a);
#else
    fragColor = vLit;
#endif
#else
    vec4 base = vColor;
#ifdef PAINT
    if (uUseTexture == 1) base *= texture(uTexture, vUv);
    if (uPattern == 1) {  // runway paint: u across, v along
        float u = fract(vUv.x), v = vUv.y;
        float paint = band(u, 0.025, 0.045) + band(u, 0.955, 0.975);
        paint += band(abs(u - 0.5), 0.0, 0.012) * step(0.5, fract(v * 24.0)) * band(v, 0.09, 0.91);
        paint += (band(v, 0.015, 0.06) + band(v, 0.94, 0.985)) * step(0.5, fract(u * 16.0)) * band(u, 0.08, 0.92);
        paint += (band(v, 0.12, 0.16) + band(v, 0.84, 0.88)) * (band(u, 0.3, 0.4) + band(u, 0.6, 0.7));
        base.rgb = mix(base.rgb, vec3(0.92), clamp(paint, 0.0, 1.0));
    } else if (uPattern == 3) {
        base.rgb *= 1.0 - 0.45 * step(0.5, fract(vUv.x * 4.0));
    } else if (uPattern == 4) {  // chevrons that move with the texture offset
        base.rgb *= 0.35 + 0.65 * step(0.5, fract(vUv.x * 3.0 + abs(fract(vUv.y) - 0.5)));
    } else if (uPattern == 5) {
        vec2 c = floor(vUv * 8.0);
        base.rgb *= 1.0 - 0.3 * mod(c.x + c.y, 2.0);
    } else if (uPattern >= 6) {
        // Lit from within (fire, glowing signs): no shading, only the haze.
        vec3 hot = base.rgb;
        if (uPattern == 6) {  // flickering fire: hot streaks that crawl upwards
            float f = sin(vUv.x * 17.0 + uTime * 7.0) * sin(vUv.y * 13.0 - uTime * 9.0);
            hot *= 0.75 + 0.45 * f;
        }
        fragColor = vec4(mix(hot, uFogColor, vFog * 0.5), base.a);
        return;
    }
#endif
    float shade = 1.0;
#ifdef SHADOWS
    shade = shadowAt();
#endif
    vec3 color = base.rgb * (vAmbient + vSun * shade);
#ifdef WATER
    // Ripples bend the normal; the sky shows in the water at grazing angles
    // and the sun glitters on it.
    vec2 q = vWorld.xz * 0.08 + vUv;
    vec2 d = vec2(sin(q.x * 3.1 + uTime * 1.3) + sin(q.y * 2.3 - uTime * 0.9) * 0.7,
                  cos(q.y * 2.9 + uTime * 1.1) + cos(q.x * 1.7 - uTime * 1.4) * 0.7);
    vec3 n = normalize(vNormal + vec3(d.x, 0.0, d.y) * 0.06);
    vec3 v = normalize(uCameraPos - vWorld);
    float fresnel = 1.0 - max(dot(n, v), 0.0);
    fresnel *= fresnel;
    color = mix(color, uSkyZenith * 0.9 + uFogColor * 0.3, fresnel * fresnel * 0.8);
    float h = max(dot(n, normalize(v - uSunDir)), 0.0);
    h *= h; h *= h; h *= h; h *= h; h *= h; h *= h; h *= h;  // h^128
    color += uSunColor * (h * 1.5 * shade);
#endif
    fragColor = vec4(mix(color, uFogColor, vFog), base.a);
#endif
}
)";

inline constexpr const char* kDepthVertex = R"(
in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Drawn before the opaque meshes, over the part of the screen that looks
// above the ground band (below it the sky is plain ground colour: the frame
// is cleared to it), with no depth test: what is drawn next covers it. The
// colour is worked out on a grid
// across the screen, each pixel only blending its cell's corners (the sun's
// disc is drawn with the effects).
inline constexpr const char* kSkyVertex = R"(
// Every sky vertex has w 1, so its colour interpolates the same straight
// across the screen, without the per-pixel divide of perspective (GLSL ES
// 3.00 has no such qualifier and interpolates as before).
#ifdef GL_ES
#define SCREEN_LINEAR
#else
#define SCREEN_LINEAR noperspective
#endif
in vec3 aPos;               // the grid, in normalised screen coordinates
uniform mat4 uInvViewProj;  // of the camera's turn only
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uBand;        // 1 / the ground band
SCREEN_LINEAR out vec3 vColor;
void main() {
    vec4 far = uInvViewProj * vec4(aPos.xy, 1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(d.y)) : mix(uHorizon, uGround, min(-d.y * uBand, 1.0));
    float s = max(dot(d, -uSunDir), 0.0);
    float glow = s * s;
    glow *= glow;
    glow *= glow * glow;  // s^12
    vColor = c + uSunColor * glow * 0.12;
    gl_Position = vec4(aPos.xy, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
#ifdef GL_ES
#define SCREEN_LINEAR
#else
#define SCREEN_LINEAR noperspective
#endif
SCREEN_LINEAR in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Ribbons (trails, lines), world-space texts: unlit and blended.
inline constexpr const char* kFxVertex = R"(
in vec3 aPos;
in vec4 aColor;
in vec2 aUv;
in float aMode;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 vColor;
out vec2 vUv;
out float vMode;
void main() {
    float f = (aMode > 2.5 && aMode < 3.5) ? 0.0 : length(uCameraPos - aPos) * uFogDensity;  // the sun is beyond the haze
    vColor = vec4(mix(aColor.rgb, uFogColor, clamp(1.0 - exp(-f * f), 0.0, 1.0)), aColor.a);
    vUv = aUv;
    vMode = aMode;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kFxFragment = R"(
in vec4 vColor;
in vec2 vUv;
in float vMode;
uniform sampler2D uGlyphs;
out vec4 fragColor;
void main() {
    float a = 1.0;
    if (vMode > 3.5) {
        // A particle: a soft disc, a little uneven so a cloud of them reads as puffs.
        vec2 d = vUv * 2.0 - 1.0;
        float r = length(d);
        a = (1.0 - smoothstep(0.25, 1.0, r)) * (0.85 + 0.15 * sin(d.x * 7.0 + d.y * 5.0));
    } else if (vMode > 2.5) {
        // The sun's disc: a bright core with a soft rim.
        a = 1.0 - smoothstep(0.55, 1.0, length(vUv * 2.0 - 1.0));
    } else if (vMode > 1.5) {
        // Smoke: soft across the ribbon and lumpy along it.
        float across = 1.0 - abs(vUv.y * 2.0 - 1.0);
        a = smoothstep(0.0, 0.8, across) * (0.7 + 0.3 * sin(vUv.x * 1.9) * sin(vUv.x * 0.73 + 1.3));
    } else if (vMode > 0.5) {
        a = texture(uGlyphs, vUv).r;
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace sky::shaders
