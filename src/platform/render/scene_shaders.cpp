#include "platform/render/scene_shaders.h"

#include "platform/render/shader.h"

#include <string>

namespace engine {
namespace {

const char* kVersion = "#version 330 core\n";

// The per-instance attributes of a shape and what the vertex shaders derive from them.
const char* kInstanceGlsl = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
layout(location = 8) in vec4 iRim;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProj;
mat4 Model() { return mat4(iM0, iM1, iM2, iM3); }
// Inverse-transpose of rotation x scale without an inverse: divide by the squared axis scales.
vec3 WorldNormal(mat4 m) {
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    return mat3(m) * (aNormal / max(s2, vec3(1e-8)));
}
// The surface colour, in greys when the material asks for it (the same for the whole shape).
vec3 SurfaceColor() {
    return iParams.x > 0.5 ? vec3(dot(iColor.rgb, vec3(0.299, 0.587, 0.114))) : iColor.rgb;
}
)";

// The colour grade every scene shader applies as it writes a colour: see ColorGrade.
const char* kGradeGlsl = R"(uniform vec2 uGrade; // saturation, contrast
vec3 Grade(vec3 c) {
    c = mix(vec3(dot(c, vec3(0.299, 0.587, 0.114))), c, uGrade.x);
    return (c - 0.5) * uGrade.y + 0.5;
}
)";

// The light, the same whether it is evaluated per pixel or once per vertex of a flat face.
const char* kLightGlsl = R"(uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
// Half-Lambert keeps the unlit side readable: a small screen has no room for black shapes.
vec3 Light(vec3 n, vec3 base) {
    float wrap = dot(n, -uLightDir) * 0.5 + 0.5;
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    return base * (ambient + uLightColor * wrap * wrap);
}
// Linear light to the graded, gamma-corrected colour that is written.
vec3 Output(vec3 c) { return clamp(Grade(pow(max(c, vec3(0.0)), vec3(1.0 / 2.2))), 0.0, 1.0); }
)";

// The vignette: darker toward the corners. It only scales a colour, so scaling each colour as it is drawn
// gives the frame that scaling the finished scene gave (see kGlowCapFs for light that is added).
// It is 1 - v * smoothstep(0.1, 0.5, r2), r2 the squared distance from the middle in halves of the frame, in
// as few operations as software rendering can run for every pixel: the ramp's scale and the frame's size are
// folded into uVignetteAxes, the cubic's into uVignetteCubic, and the ramp never passes 1 inside the frame.
const char* kVignetteGlsl =
    R"(uniform vec4 uVignetteAxes; // xy: sqrt(2.5) / the frame's size in pixels, zw: -sqrt(2.5) / 2
uniform vec2 uVignetteCubic; // 2 v, -3 v
float VignetteKeep() {
    vec2 u = gl_FragCoord.xy * uVignetteAxes.xy + uVignetteAxes.zw;
    float t = max(u.x * u.x + (u.y * u.y - 0.25), 0.0);
    return 1.0 + t * t * (t * uVignetteCubic.x + uVignetteCubic.y);
}
vec3 Vignette(vec3 c) { return c * VignetteKeep(); }
)";

const char* kMeshVs = R"(out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out vec3 vEmission;
flat out vec3 vRim;
void main() {
    mat4 m = Model();
    vec4 world = m * vec4(aPos, 1.0);
    vNormal = WorldNormal(m);
    vWorld = world.xyz;
    vColor = vec4(SurfaceColor(), iColor.a);
    vEmission = iEmission.rgb;
    vRim = iRim.rgb;
    gl_Position = uViewProj * world;
}
)";

const char* kMeshFs = R"(in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec3 vEmission;
flat in vec3 vRim;
uniform vec3 uCameraPos;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPos - vWorld);
    vec3 c = Light(n, vColor.rgb);
    float fresnel = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0);
    c += vRim * fresnel + vEmission;
    fragColor = vec4(Vignette(Output(c)), vColor.a);
}
)";

// The sea's swell, for the faceted program: three waves of different headings and speeds tilt each vertex's
// normal, and the flat facets take the light of their last vertex, so the sea glitters facet by facet while
// the surface itself stays a plane (it can still fill the view). Only the slopes matter, so no height.
const char* kWavesGlsl = R"(uniform float uTime;
uniform vec3 uCameraPos;
vec3 WaveNormal(vec2 p, float size) {
    float k = 6.2831853 / size;
    const vec2 d1 = vec2(0.8, 0.6), d2 = vec2(-0.45, 0.89), d3 = vec2(0.96, -0.28);
    vec2 g = d1 * (0.30 * cos(dot(d1, p) * k + uTime * 1.1))
           + d2 * (0.22 * cos(dot(d2, p) * k * 1.7 + uTime * 1.6))
           + d3 * (0.14 * cos(dot(d3, p) * k * 2.9 + uTime * 2.3));
    return normalize(vec3(-g.x, 1.0, -g.y));
}
// The sun caught on a facet: a small highlight, per vertex like the rest.
vec3 Glint(vec3 n, vec3 world) {
    vec3 toEye = normalize(uCameraPos - world);
    return uLightColor * (0.6 * pow(max(dot(reflect(uLightDir, n), toEye), 0.0), 24.0));
}
)";

// A flat face without a rim light has one colour all over: light it per vertex, leave the pixels only the
// vignette. Most of the screen is such faces (the ground, walls), so this is where software rendering saves.
const char* kFacetedVs = R"(flat out vec4 vColor;
void main() {
    mat4 m = Model();
    vec4 world = m * vec4(aPos, 1.0);
    vec3 n = normalize(WorldNormal(m));
    vec3 c = SurfaceColor();
    vec3 lit;
    if (iParams.z > 2.5) { // waves
        n = WaveNormal(world.xz, iParams.w);
        lit = Light(n, c) + Glint(n, world.xyz);
    } else {
        lit = Light(n, c);
    }
    vColor = vec4(Output(lit + iEmission.rgb), iColor.a);
    gl_Position = uViewProj * world;
}
)";

// Flagstones and bricks: lit per vertex like the faceted program, with the pattern's coordinates passed on so
// the pixels only add a few operations. Tiles lie in the world's xz plane; bricks run along each side of a
// box in courses half as high as a brick is long, with flagstones on top, and darken toward the box's foot
// where the sky's light does not reach. Flagstones get their coordinates a grout line's half-width on, so
// that a pixel finds the grout with one fract and one comparison.
const char* kPatternedVs = R"(flat out vec4 vColor;
#if defined(BRICKS)
out vec3 vPattern; // xy: in bricks; z: height above the foot, world units
#else
out vec2 vPattern; // in stones, plus the grout's half-width
#endif
void main() {
    mat4 m = Model();
    vec4 world = m * vec4(aPos, 1.0);
    vec3 n = normalize(WorldNormal(m));
    vColor = vec4(Output(Light(n, SurfaceColor()) + iEmission.rgb), iColor.a);
    float size = iParams.w;
    float height = (aPos.y + 0.5) * length(iM1.xyz);
    vec2 p = world.xz / size;
    if (abs(n.y) < 0.5) { // a side: courses along it
        vec2 along = normalize(vec2(-n.z, n.x));
        p = vec2(dot(world.xz, along), height * 2.0) / size;
    }
#if defined(BRICKS)
    vPattern = vec3(p, height);
#else
    vPattern = p + 0.025;
#endif
    gl_Position = uViewProj * world;
}
)";

// Software rendering pays for every operation on every pixel, and runs both sides of a branch, so flagstones
// and bricks are programs of their own and each a handful of operations: grout lines where the coordinates
// lie within a line's half-width of a whole number; bricks add the half-brick shift of every other course, a
// light and a dark brick in turn, and a linear darkening toward the box's foot. The floor, most of the
// screen, has only the grout. Every factor is one number, multiplied into the colour once.
const char* kPatternedFs = R"(flat in vec4 vColor;
out vec4 fragColor;
#if defined(BRICKS)
in vec3 vPattern;
void main() {
    vec2 p = vPattern.xy;
    float row = floor(p.y);
    p.x += 0.5 * mod(row, 2.0);
    // A brick course is half as high as a brick is long, so its grout line is twice as wide in its units.
    vec2 f = fract(p + vec2(0.04, 0.08));
    float grout = f.x < 0.08 || f.y < 0.16 ? 0.76 : 1.0;
    float shade = (1.0 - 0.06 * mod(floor(p.x) + row, 2.0)) * min(0.62 + 0.42 * vPattern.z, 1.0);
    fragColor = vec4(vColor.rgb * (VignetteKeep() * shade * grout), vColor.a);
}
#else
in vec2 vPattern;
void main() {
    vec2 f = fract(vPattern);
    fragColor = vec4(vColor.rgb * (VignetteKeep() * (min(f.x, f.y) < 0.05 ? 0.76 : 1.0)), vColor.a);
}
#endif
)";

const char* kFacetedFs = R"(flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(Vignette(vColor.rgb), vColor.a); }
)";

const char* kShadowVs = R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterRadius;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
out vec2 vCorner;
flat out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = iColor;
    vec3 world = iCenterRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCenterRadius.w;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kShadowFs = R"(in vec2 vCorner;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    fragColor = vec4(Vignette(clamp(Grade(vColor.rgb), 0.0, 1.0)), vColor.a * (1.0 - smoothstep(0.25, 1.0, d)));
}
)";

// The darkening round a box's foot: a rectangle on the ground, the footprint grown by the spread, fading
// out from the footprint's edge. Inside the footprint the box itself hides it.
const char* kContactVs = R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterYaw;
layout(location = 2) in vec4 iHalfSpreadDark;
uniform mat4 uViewProj;
out vec2 vLocal;
flat out vec4 vHalfSpreadDark;
void main() {
    vec2 local = aCorner * (iHalfSpreadDark.xy + iHalfSpreadDark.z);
    vLocal = local;
    vHalfSpreadDark = iHalfSpreadDark;
    float c = cos(iCenterYaw.w), s = sin(iCenterYaw.w);
    vec2 xz = vec2(local.x * c - local.y * s, local.x * s + local.y * c);
    gl_Position = uViewProj * vec4(iCenterYaw.x + xz.x, iCenterYaw.y, iCenterYaw.z + xz.y, 1.0);
}
)";

// Black needs neither the grade nor the vignette: both leave it black.
const char* kContactFs = R"(in vec2 vLocal;
flat in vec4 vHalfSpreadDark;
out vec4 fragColor;
void main() {
    vec2 q = max(abs(vLocal) - vHalfSpreadDark.xy, 0.0);
    float d = 1.0 - min(length(q) / vHalfSpreadDark.z, 1.0);
    fragColor = vec4(0.0, 0.0, 0.0, vHalfSpreadDark.w * d * d);
}
)";

const char* kGlowVs = R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterRadius;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
flat out vec3 vColor;
void main() {
    vCorner = aCorner;
    vColor = iColor.rgb;
    vec3 world = iCenterRadius.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * iCenterRadius.w;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Glows are added, so they take only the grade's scaling; its offset is already in what they land on.
const char* kGlowFs = R"(in vec2 vCorner;
flat in vec3 vColor;
out vec4 fragColor;
void main() {
    float f = max(0.0, 1.0 - length(vCorner));
    vec3 c = vColor * f * f * 0.8;
    c = mix(vec3(dot(c, vec3(0.299, 0.587, 0.114))), c, uGrade.x) * uGrade.y;
    fragColor = vec4(Vignette(max(c, vec3(0.0))), 1.0);
}
)";

// Added light saturates at white, and the vignette scaled the saturated colour: v * min(1, d + g). The scene
// has v * d and adds v * g, which saturates at 1 instead; a second pass over the glows with MIN blending
// caps it at v, which gives the same value.
const char* kGlowCapFs = R"(out vec4 fragColor;
void main() { fragColor = vec4(vec3(VignetteKeep()), 1.0); }
)";

// One triangle over the viewport at the far plane: drawn after the opaque shapes with the depth test, it
// fills only the pixels they left, so the background is tinted like the rest without a pass of its own.
const char* kBackgroundVs = R"(void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* kBackgroundFs = R"(uniform vec3 uBackground; // graded
out vec4 fragColor;
void main() { fragColor = vec4(Vignette(uBackground), 1.0); }
)";

} // namespace

bool ScenePrograms::Build() {
    const auto build = [](const char* name, const std::string& vs, const std::string& fs) {
        return BuildProgram(name, (kVersion + vs).c_str(), (kVersion + fs).c_str());
    };
    const std::string instance = kInstanceGlsl;
    const std::string lit = std::string(kGradeGlsl) + kLightGlsl;
    const std::string vignette = kVignetteGlsl;
    mesh = build("mesh", instance + kMeshVs, lit + vignette + kMeshFs);
    faceted = build("faceted mesh", instance + lit + kWavesGlsl + kFacetedVs, vignette + kFacetedFs);
    tiles = build("flagstones", instance + lit + kPatternedVs, vignette + kPatternedFs);
    bricks = build("bricks", "#define BRICKS\n" + instance + lit + kPatternedVs,
                   "#define BRICKS\n" + vignette + kPatternedFs);
    contact = build("contact shadow", kContactVs, kContactFs);
    shadow = build("blob shadow", kShadowVs, kGradeGlsl + vignette + kShadowFs);
    glow = build("glow", kGlowVs, "uniform vec2 uGrade;\n" + vignette + kGlowFs);
    glowCap = build("glow cap", kGlowVs, vignette + kGlowCapFs);
    background = build("background", kBackgroundVs, vignette + kBackgroundFs);
    if (!mesh || !faceted || !tiles || !bricks || !shadow || !contact || !glow || !glowCap || !background) {
        Delete();
        return false;
    }
    return true;
}

void ScenePrograms::Delete() {
    for (GLuint* p : {&mesh, &faceted, &tiles, &bricks, &shadow, &contact, &glow, &glowCap, &background}) {
        glDeleteProgram(*p);
        *p = 0;
    }
}

} // namespace engine
