#pragma once
// GLSL sources of the 3D renderer, written once for GLSL 3.30 core and
// GLSL ES 3.00 (ShaderProgram puts the version line on). Depth is
// logarithmic (written per fragment), so a far plane a million metres out
// keeps millimetre precision next to the camera.
namespace sky::shaders {

// Shared by every 3D program: the log depth write.
inline constexpr const char* kLogDepth = R"(
uniform float uLogDepth;  // 2 / log2(far + 1)
void writeLogDepth(float w) { gl_FragDepth = log2(max(1e-6, w)) * uLogDepth * 0.5; }
)";

inline constexpr const char* kLitVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec4 aColor;
in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uNormalMat;
uniform mat4 uShadowMat;
uniform vec4 uTint;
uniform vec4 uUvTransform;  // scale xy, offset zw
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadow;
out float vDepthW;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(uNormalMat) * aNormal;
    vColor = aColor * uTint;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vShadow = uShadowMat * w;
    gl_Position = uViewProj * w;
    vDepthW = 1.0 + gl_Position.w;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;
in float vDepthW;
uniform vec3 uSunDir;        // the way sunlight travels
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;   // 1 / metres
uniform vec3 uSkyZenith;
uniform int uPattern;        // 0 plain, 1 runway, 2 water, 3 stripes, 4 arrows, 5 checker
uniform int uUseTexture;
uniform sampler2D uTexture;
uniform int uShadows;
uniform float uShadowTexel;
uniform mediump sampler2DShadow uShadowMap;
uniform int uPointCount;
uniform vec4 uPointPos[4];   // xyz, range
uniform vec3 uPointColor[4]; // colour times intensity
uniform float uTime;
out vec4 fragColor;

float shadowAt(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, -uSunDir), 0.0, 1.0);
    float bias = uShadowTexel * (1.5 + 4.0 * slope);
    float s = texture(uShadowMap, vec3(p.xy, p.z - bias));
    // Fade out towards the edge of the shadowed area instead of a hard border.
    vec2 e = min(p.xy, 1.0 - p.xy);
    return mix(1.0, s, clamp(min(e.x, e.y) * 12.0, 0.0, 1.0));
}

float band(float x, float a, float b) { return step(a, x) * step(x, b); }

vec3 pattern(vec3 base, inout vec3 n, inout float shine) {
    vec2 uv = vUv;
    if (uPattern == 1) {  // runway: u across, v along
        float u = fract(uv.x), v = uv.y;
        float edge = band(u, 0.025, 0.045) + band(u, 0.955, 0.975);
        float centre = band(abs(u - 0.5), 0.0, 0.012) * step(0.5, fract(v * 24.0)) * band(v, 0.09, 0.91);
        float keys = band(v, 0.015, 0.06) + band(v, 0.94, 0.985);
        keys *= step(0.5, fract(u * 16.0)) * band(u, 0.08, 0.92);
        float aim = (band(v, 0.12, 0.16) + band(v, 0.84, 0.88)) * (band(u, 0.3, 0.4) + band(u, 0.6, 0.7));
        float paint = clamp(edge + centre + keys + aim, 0.0, 1.0);
        return mix(base, vec3(0.92), paint);
    }
    if (uPattern == 2) {  // water: moving ripples bend the normal
        vec2 p = vWorld.xz * 0.08 + uv;
        float t = uTime;
        vec2 d = vec2(sin(p.x * 3.1 + t * 1.3) + sin(p.y * 2.3 - t * 0.9) * 0.7,
                      cos(p.y * 2.9 + t * 1.1) + cos(p.x * 1.7 - t * 1.4) * 0.7);
        n = normalize(n + vec3(d.x, 0.0, d.y) * 0.06);
        shine = 1.0;
        return base;
    }
    if (uPattern == 3) return mix(base, base * 0.55, step(0.5, fract(uv.x * 4.0)));
    if (uPattern == 4) {  // chevrons that scroll with the offset
        float c = fract(uv.x * 3.0 + abs(fract(uv.y) - 0.5));
        return mix(base * 0.35, base, step(0.5, c));
    }
    if (uPattern == 5) {
        vec2 c = floor(uv * 8.0);
        return mix(base, base * 0.7, mod(c.x + c.y, 2.0));
    }
    return base;
}

void main() {
    writeLogDepth(vDepthW);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = vColor;
    if (uUseTexture == 1) base *= texture(uTexture, vUv);
    float shine = 0.0;
    vec3 albedo = pattern(base.rgb, n, shine);
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    float sun = max(dot(n, -uSunDir), 0.0) * shadowAt(n);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 light = ambient + uSunColor * sun;
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 l = uPointPos[i].xyz - vWorld;
        float d = length(l);
        float fall = clamp(1.0 - d / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i] * fall * fall * max(dot(n, l / max(d, 1e-4)), 0.0);
    }
    vec3 color = albedo * light;
    if (shine > 0.0) {
        // Water: the sky seen in it at grazing angles, and the sun's glitter.
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
        color = mix(color, uSkyZenith * 0.9 + uFogColor * 0.3, fresnel * 0.8);
        vec3 h = normalize(v - uSunDir);
        color += uSunColor * pow(max(dot(n, h), 0.0), 180.0) * 1.5 * (sun > 0.0 ? 1.0 : 0.0);
    }
    float fog = 1.0 - exp(-pow(dist * uFogDensity, 2.0));
    color = mix(color, uFogColor, clamp(fog, 0.0, 1.0));
    fragColor = vec4(color, base.a);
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

inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;  // of the camera's turn only
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w);
    float up = d.y;
    vec3 sky = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.45));
    vec3 below = mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
    vec3 c = up >= 0.0 ? sky : below;
    float s = max(dot(d, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 900.0) * 3.0 + pow(s, 12.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

// Ribbons (trails, lines), world-space texts and soft effects: unlit, blended.
inline constexpr const char* kFxVertex = R"(
in vec3 aPos;
in vec4 aColor;
in vec2 aUv;
in float aMode;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
out float vMode;
out float vDepthW;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vUv = aUv;
    vMode = aMode;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vDepthW = 1.0 + gl_Position.w;
}
)";

inline constexpr const char* kFxFragment = R"(
in vec4 vColor;
in vec2 vUv;
in float vMode;
in float vDepthW;
in vec3 vWorld;
uniform sampler2D uGlyphs;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    writeLogDepth(vDepthW);
    float a;
    if (vMode > 1.5) {
        // Smoke: soft across the ribbon and lumpy along it.
        float across = 1.0 - abs(vUv.y * 2.0 - 1.0);
        float puff = 0.75 + 0.25 * sin(vUv.x * 9.0) * sin(vUv.x * 3.7 + 1.3);
        a = smoothstep(0.0, 0.8, across) * puff;
    } else if (vMode > 0.5) {
        a = texture(uGlyphs, vUv).r;
    } else {
        a = 1.0;
    }
    float dist = length(uCameraPos - vWorld);
    float fog = clamp(1.0 - exp(-pow(dist * uFogDensity, 2.0)), 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * a);
}
)";

}  // namespace sky::shaders
