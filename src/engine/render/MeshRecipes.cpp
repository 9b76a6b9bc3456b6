/*
 * Turns a recipe request into triangles by driving a MeshBuilder, whose transform and colour stay
 * in force until the next call replaces them. The build method clears the output, picks a branch
 * by mesh name and either adds one shape itself or hands over to a function for a composite one.
 * Numbers and colours are read by index with a fallback, so short lists are fine. The coarser
 * method draws nothing: it rewrites a request with fewer segments, ready to be passed to build,
 * and therefore repeats build's default segment counts.
 */
#include "engine/render/MeshRecipes.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/TerrainCollider.h"
#include "engine/render/MeshBuilder.h"

namespace sky {

namespace {

// A NaN or infinite entry counts as absent, so it can hold the place of a parameter left at its
// default while a later one is set.
float param(const RecipeRequest& r, std::size_t i, float fallback) {
    return i < r.params.size() && std::isfinite(r.params[i]) ? r.params[i] : fallback;
}
// Rounds first and clamps second: with the default limits 15.6 gives 16 and 500 gives 128.
int segments(const RecipeRequest& r, std::size_t i, int fallback, int lo = 3, int hi = 128) {
    return std::clamp(static_cast<int>(std::lround(param(r, i, static_cast<float>(fallback)))), lo, hi);
}
Color part(const RecipeRequest& r, std::size_t i, Color fallback) { return i < r.colors.size() ? r.colors[i] : fallback; }

// These turn a shape's own axis, +y for cylinders and cones or +z for extrusions, to where a part
// needs it. The last one also sends an outline's +x to -z, so outlines extruded sideways have
// their front at negative x.
const Quaternion kUpToForward = Quaternion::FromToRotation(Vector3::up(), Vector3::forward());
const Quaternion kUpToRight = Quaternion::FromToRotation(Vector3::up(), Vector3::right());
const Quaternion kForwardToRight = Quaternion::FromToRotation(Vector3::forward(), Vector3::right());

// A small hash for per-vertex colour variation that does not shimmer.
float hash01(float x, float z) {
    // Subtracting the floor keeps the fraction positive for negative sines too: -0.25 becomes
    // 0.75.
    const float s = std::sin(x * 12.9898f + z * 78.233f) * 43758.5453f;
    return s - std::floor(s);
}

void terrain(const RecipeRequest& r, MeshData& out) {
    std::vector<float> own;
    const std::vector<float>* h = r.heights;
    int res = r.heightResolution;
    // Given heights are used only when they fill a grid of at least 2 by 2; otherwise hills are
    // generated into `own`, which has to live as long as `h` points at it.
    if (!h || res < 2 || h->size() < static_cast<std::size_t>(res) * res) {
        res = segments(r, 0, 65, 2, 513);
        MeshRecipes::hills(res, r.size, static_cast<int>(param(r, 1, 1)), param(r, 2, 4), own);
        h = &own;
    }
    std::vector<float> metres(static_cast<std::size_t>(res) * res);
    for (std::size_t i = 0; i < metres.size(); ++i) metres[i] = std::clamp((*h)[i], 0.0f, 1.0f) * r.size.y;
    const Color shore = part(r, 0, {0.76f, 0.70f, 0.50f}), grass = part(r, 1, {0.30f, 0.52f, 0.22f}),
                rock = part(r, 2, {0.45f, 0.42f, 0.38f}), snow = part(r, 3, {0.95f, 0.96f, 0.98f});
    // Keeps the division by height below defined for a terrain of zero height.
    const float top = std::max(1e-3f, r.size.y);
    MeshBuilder b(out);
    b.place({r.size.x * 0.5f, 0, r.size.z * 0.5f});  // corner at the origin, as the collider
    // The callback isn't told which vertex it paints, so this counts the calls. That gives the
    // grid position only while heightField paints each vertex once, row by row: with res = 65,
    // call 70 is column 5 of row 1.
    int k = 0;
    b.heightField(r.size.x, r.size.z, res - 1, res - 1, metres, [&](float height, float slope) {
        const float f = height / top;
        const int i = k++;
        const float jitter = 0.92f + 0.16f * hash01(static_cast<float>(i % res), static_cast<float>(i / res));
        // Order matters, as each blend covers the ones before it: grass darkening with height,
        // shore fading out between 1% and 5% of the height, rock by slope, then snow by height but
        // held back on steep ground. At f = 0.785 and slope 0.5 rock is complete and snow covers
        // 0.5 * 0.5 = a quarter of it.
        Color c = Color::Lerp(grass, grass * 0.7f, f * 1.4f);
        c = Color::Lerp(shore, c, Mathf::InverseLerp(0.01f, 0.05f, f));
        c = Color::Lerp(c, rock, Mathf::InverseLerp(0.25f, 0.45f, slope));
        c = Color::Lerp(c, snow, Mathf::InverseLerp(0.72f, 0.85f, f) * (1 - Mathf::InverseLerp(0.4f, 0.6f, slope)));
        c = c * jitter;
        c.a = 1;
        return c;
    });
}

// The aeroplane at its own proportions (8 m long, 11 m span, 2.7 m tall,
// centred on the fuselage), scaled to the requested size afterwards.
void aircraft(const RecipeRequest& r, MeshData& out) {
    const Color body = part(r, 0, {0.95f, 0.95f, 0.93f});
    // Wings and tail fall back to the fuselage colour, so a single colour paints the whole skin.
    const Color wings = part(r, 1, body), tail = part(r, 2, body);
    const Color prop = part(r, 3, {0.15f, 0.15f, 0.17f}), glass = part(r, 4, {0.18f, 0.26f, 0.36f});
    const Color gear = part(r, 5, {0.12f, 0.12f, 0.12f});
    const bool blades = param(r, 0, 1) > 0.5f, lowWing = param(r, 1, 0) > 0.5f;
    const bool undercarriage = param(r, 2, 1) > 0.5f;
    const Vector3 nominal(11.0f, 2.7f, 8.0f);
    const Vector3 k(r.size.x / nominal.x, r.size.y / nominal.y, r.size.z / nominal.z);
    MeshBuilder b(out);
    auto at = [&](Vector3 p, Quaternion q = Quaternion::identity(), Vector3 s = Vector3::one()) {
        // The scale stands on the left and so acts after the part is placed, stretching offsets
        // and shapes alike along the aeroplane's axes. With size.x = 22, a point at x = 2.6 lands
        // at 5.2.
        b.setTransform(Matrix4x4::Scale(k) * Matrix4x4::TRS(p, q, s));
    };

    at({0, 0, 0});
    b.setColor(body).loft({{-4.00f, 0.06f, 0.10f, 0.55f},
                           {-3.40f, 0.16f, 0.26f, 0.45f},
                           {-1.60f, 0.42f, 0.52f, 0.20f},
                           {0.00f, 0.60f, 0.70f, 0.10f},
                           {1.50f, 0.64f, 0.74f, 0.08f},
                           {3.20f, 0.58f, 0.62f, 0.02f},
                           {3.95f, 0.42f, 0.44f, 0.00f}},
                          16);
    // Half extents come to 0.63, 0.25 and 0.9 m around a centre inside the fuselage, so only the
    // outer part of the canopy shows.
    at({0, 0.62f, 1.05f}, Quaternion::identity(), {1.05f, 0.42f, 1.5f});
    b.setColor(glass).sphere(0.6f, 8, 14);

    // Wings: an airfoil section drawn in (chord, thickness), extruded along the span.
    const std::vector<Vector2> foil = {{-0.80f, 0.0f}, {-0.62f, 0.09f}, {-0.1f, 0.11f}, {0.72f, 0.015f},
                                       {0.72f, -0.015f}, {-0.1f, -0.05f}, {-0.62f, -0.06f}};
    const float wingY = lowWing ? -0.42f : 0.86f;
    // The turn puts the outline's x = -0.80 at z = 0.55 + 0.80 = 1.35, making it the leading edge;
    // the trailing edge falls at -0.17.
    at({0, wingY, 0.55f}, kForwardToRight);
    b.setColor(wings).extrude(foil, 11.0f);
    if (!lowWing) {  // struts from the wing to the bottom of the fuselage
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 from(side * 0.55f, -0.45f, 0.6f), to(side * 2.6f, wingY - 0.05f, 0.6f);
            const Vector3 d = to - from;
            // A cylinder is centred on its origin and runs along +y, so it goes to the midpoint,
            // is turned towards `d` and takes its length, about 2.41 m here.
            at((from + to) * 0.5f, Quaternion::FromToRotation(Vector3::up(), d));
            b.setColor(wings).cylinder(0.05f, 0.05f, d.magnitude(), 6, false);
        }
    }
    // Tail: stabiliser and fin.
    const std::vector<Vector2> tailFoil = {{-0.48f, 0.0f}, {-0.35f, 0.05f}, {0.45f, 0.0f}, {-0.35f, -0.04f}};
    at({0, 0.5f, -3.55f}, kForwardToRight);
    b.setColor(tail).extrude(tailFoil, 3.6f);
    const std::vector<Vector2> fin = {{4.05f, 0.45f}, {3.0f, 0.45f}, {3.55f, 1.8f}, {4.1f, 1.8f}};  // (-z, y)
    // No offset is needed: the fin's outline is already in the aeroplane's own coordinates.
    at({0, 0, 0}, kForwardToRight);
    b.setColor(tail).extrude(fin, 0.1f);

    // Spinner and propeller.
    at({0, 0.0f, 4.15f}, kUpToForward);
    // Centred at z = 4.15, the cone starts at 3.925, just behind the last fuselage ring at 3.95,
    // which leaves no gap.
    b.setColor(prop).cone(0.22f, 0.45f, 12);
    if (blades) {
        // One box through the hub makes both blades.
        at({0, 0, 4.05f}, Quaternion::Euler(0, 0, 20));
        b.setColor(prop).box({0.14f, 1.9f, 0.04f});
    }
    // Undercarriage: legs and wheels (axles along x).
    if (!undercarriage) return;
    for (const Vector3 w : {Vector3(-1.25f, -1.05f, 0.3f), Vector3(1.25f, -1.05f, 0.3f), Vector3(0, -1.05f, 3.0f)}) {
        at({w.x * 0.6f, -0.72f, w.z}, Quaternion::identity());
        // A main leg is 0.9 m wide around x = 0.75, reaching from 0.3 to 1.2; the nose leg, at x =
        // 0, would get no width from that formula and has a fixed one.
        b.setColor(gear).box({w.x == 0 ? 0.08f : 0.9f * std::fabs(w.x) / 1.25f, 0.06f, 0.1f});
        at({w.x, -0.85f, w.z});
        b.setColor(gear).box({0.06f, 0.35f, 0.08f});
        at(w, kUpToRight);
        b.setColor(gear).cylinder(0.3f, 0.3f, 0.18f, 12);
    }
}

void propeller(const RecipeRequest& r, MeshData& out) {
    const int n = segments(r, 0, 2, 2, 8);
    const Color blade = part(r, 0, {0.15f, 0.15f, 0.17f}), spinner = part(r, 1, blade);
    const float radius = r.size.x * 0.5f, depth = std::max(0.02f, r.size.z);
    MeshBuilder b(out);
    for (int i = 0; i < n; ++i) {
        const Quaternion q = Quaternion::Euler(0, 0, 360.0f * i / n);
        // The centre sits half a radius out, so the blade reaches from hub to tip. The 12 degree
        // pitch is on the right and so turns the blade about its own length before `q` carries it
        // round.
        b.place(q * Vector3(0, radius * 0.5f, 0), q * Quaternion::Euler(0, 12, 0));
        b.setColor(blade).box({radius * 0.14f, radius, depth * 0.3f});
    }
    b.place({0, 0, depth * 0.1f}, kUpToForward);
    b.setColor(spinner).cone(radius * 0.14f, depth, 12);
}

void wheel(const RecipeRequest& r, MeshData& out) {
    const Color tyre = part(r, 0, {0.1f, 0.1f, 0.1f}), hub = part(r, 1, {0.7f, 0.7f, 0.72f});
    MeshBuilder b(out);
    b.place({0, 0, 0}, kUpToRight);
    b.setColor(tyre).cylinder(r.size.y * 0.5f, r.size.y * 0.5f, r.size.x, 20);
    // The hub is a tenth wider than the tyre, so its end faces stand clear of the tyre's instead
    // of sharing a plane with them.
    b.setColor(hub).cylinder(r.size.y * 0.25f, r.size.y * 0.25f, r.size.x * 1.1f, 12);
}

}  // namespace

std::vector<MeshBuilder::PaintArea> MeshRecipes::runwayMarkings(float length) {
    // In metres, as painted on a real runway (a short one gets them smaller):
    // threshold bars 30 m long from 6 m in, aiming points 45 m long from
    // 300 m in, centre-line dashes of 30 m every 50 m between them.
    const float len = std::max(1.0f, length), k = std::clamp(len / 1000.0f, 0.3f, 1.0f);
    // Gives a fraction of the length, held to the runway's own half. At 500 m, k is 0.5 and
    // at(300) is 0.3, or 150 m. Below 300 m k stays at 0.3, and on very short runways the inner
    // marks shrink to zero length at the middle.
    auto at = [&](float metres) { return std::min(0.5f, metres * k / len); };
    std::vector<MeshBuilder::PaintArea> a;
    a.push_back({0.025f, 0.045f, 0.0f, 1.0f});  // edge lines
    a.push_back({0.955f, 0.975f, 0.0f, 1.0f});
    for (int i = 0; i < 16; i += 2) {            // threshold bars at both ends
        const float u0 = 0.08f + 0.84f * i / 16, u1 = 0.08f + 0.84f * (i + 1) / 16;
        a.push_back({u0, u1, at(6), at(36)});
        a.push_back({u0, u1, 1 - at(36), 1 - at(6)});
    }
    for (float u : {0.3f, 0.6f}) {              // aiming points
        a.push_back({u, u + 0.1f, at(300), at(345)});
        a.push_back({u, u + 0.1f, 1 - at(345), 1 - at(300)});
    }
    // For 1000 m this runs from 0.365 to 0.635, a span of 270 m: 5 dashes in cells of 54 m, each
    // painted over the middle 0.6, about 32 m.
    const float from = at(365), to = 1 - at(365), span = (to - from) * len;
    const int dashes = std::max(1, static_cast<int>(span / 50.0f));
    for (int i = 0; i < dashes; ++i) {
        const float v0 = from + (to - from) * (i + 0.2f) / dashes, v1 = from + (to - from) * (i + 0.8f) / dashes;
        a.push_back({0.488f, 0.512f, v0, v1});
    }
    return a;
}

void MeshRecipes::hills(int resolution, Vector3 size, int seed, float hillCount, std::vector<float>& out) {
    // A temporary collider makes the heights, so drawn hills and collided ones come from the same
    // generator.
    TerrainCollider maker;
    maker.setRecipe("hills", resolution, size, seed, hillCount);
    maker.buildHeights(out);
}

int MeshRecipes::segmentsFor(float radiusPixels) {
    // Never under six: a thinner polygon makes a line under a pixel wide (a
    // far ring's tube) lose a quarter of its width and break into dots.
    constexpr int kFewest = 6;
    // A chord across 2 pi / n of the circle sags r (1 - cos(pi / n)) inside it.
    if (!(radiusPixels > kEdgeShiftPixels)) return kFewest;
    // Solves the sag formula for pi / n. A radius of 100 pixels gives acos(0.995), about 0.1,
    // hence 31.4 and so 32 segments.
    const float halfStep = std::acos(1.0f - kEdgeShiftPixels / radiusPixels);
    return std::max(kFewest, static_cast<int>(std::ceil(Mathf::PI / halfStep)));
}

bool MeshRecipes::coarser(const RecipeRequest& r, float radiusPixels, RecipeRequest& out) {
    const std::string& m = r.mesh;
    // Negative sizes mirror a shape without changing its radii.
    const Vector3 s(std::fabs(r.size.x), std::fabs(r.size.y), std::fabs(r.size.z));
    // Round parts' radii and the bounding radius, both in metres.
    float around = 0, tube = 0, bound = 0;
    if (m == "sphere") around = std::max({s.x, s.y, s.z}) * 0.5f, bound = s.magnitude() * 0.5f;
    else if (m == "cylinder" || m == "cone") around = std::max(s.x, s.z) * 0.5f, bound = s.magnitude() * 0.5f;
    else if (m == "capsule") around = s.x * 0.5f, bound = Vector3(s.x, s.y, s.x).magnitude() * 0.5f;
    else if (m == "torus") around = std::max(s.x, s.y) * 0.5f, tube = s.z * 0.5f, bound = s.magnitude() * 0.5f;
    else return false;
    if (!(bound > 0)) return false;
    // A face curved both ways (a sphere's quad) sinks by about the sum of
    // its two edges' sags: each direction gets half the allowance, which is
    // what a circle twice as large needs.
    const bool bothWays = m != "cylinder" && m != "cone";
    // Pixels per metre at this distance. A sphere of size 1 has a bounding radius of 0.866, so 10
    // pixels give 23.1 after doubling; its 0.5 m radius then counts as 11.5 pixels, needs 11
    // segments and gets 12 once made even.
    const float perMetre = radiusPixels / bound * (bothWays ? 2.0f : 1.0f);
    // These defaults have to match the ones build uses, or the comparison below would be against a
    // mesh that is never built.
    const int full = segments(r, 0, m == "torus" ? 32 : 16);
    int fewer = segmentsFor(around * perMetre);
    if (m == "sphere" || m == "capsule") fewer += fewer % 2;  // rings are half the segments: the same step
    fewer = std::min(full, fewer);
    int fullTube = 0, fewerTube = 0;
    if (m == "torus") {
        fullTube = segments(r, 1, 12);
        fewerTube = std::min(fullTube, segmentsFor(tube * perMetre));
    }
    if (fewer == full && fewerTube == fullTube) return false;
    out = r;
    // Only ever grows the list; the entries it adds are overwritten right after.
    out.params.resize(std::max<std::size_t>(out.params.size(), m == "torus" ? 2 : 1));
    out.params[0] = static_cast<float>(fewer);
    if (m == "torus") out.params[1] = static_cast<float>(fewerTube);
    return true;
}

bool MeshRecipes::build(const RecipeRequest& r, MeshData& out) {
    // Clearing before the name is looked at is what leaves the mesh empty for an unknown recipe.
    out.clear();
    const Vector3 s = r.size;
    MeshBuilder b(out);
    b.setColor(part(r, 0, Color::white()));
    const std::string& m = r.mesh;
    const Color paint(0.92f, 0.92f, 0.92f, 1);
    if (m == "box" && r.runwayPaint) {
        // The top face is left out because paintedRect lays its own at half the height; two faces
        // in one plane would flicker.
        b.setColor(r.paintBase).boxSides(s);
        b.paintedRect(s.x, s.z, s.y * 0.5f, runwayMarkings(s.z), r.paintBase, paint);
    } else if (m == "box") {
        b.box(s);
    } else if (m == "plane" && r.runwayPaint) {
        b.paintedRect(s.x, s.z, 0, runwayMarkings(s.z), r.paintBase, paint);
    } else if (m == "plane") {
        const int cells = segments(r, 0, 1, 1, 256);
        b.plane(s.x, s.z, cells, cells);
    } else if (m == "quad") {
        // The plane faces +y, so it is turned to face -z, and its depth becomes the quad's height.
        b.place({0, 0, 0}, Quaternion::FromToRotation(Vector3::up(), Vector3::back()));
        b.plane(s.x, s.y);
    } else if (m == "cylinder" || m == "cone") {
        // The cylinder is round, so z is stretched to fit: size.x = 2 and size.z = 3 give radius 1
        // and a scale of 1.5. A zero width skips the division.
        b.place({0, 0, 0}, Quaternion::identity(), {1, 1, s.x > 0 ? s.z / s.x : 1});
        b.cylinder(s.x * 0.5f, m == "cone" ? 0.0f : s.x * 0.5f, s.y, segments(r, 0, 16));
    } else if (m == "sphere") {
        const int seg = segments(r, 0, 16);
        b.place({0, 0, 0}, Quaternion::identity(), s);
        // At least 4 rings keep a coarse sphere rounded: 6 segments would otherwise give 3.
        b.sphere(0.5f, std::max(4, seg / 2), seg);
    } else if (m == "capsule") {
        const int seg = segments(r, 0, 16);
        b.capsule(s.x * 0.5f, s.y, std::max(4, seg / 2), seg);
    } else if (m == "torus") {
        b.torus(s.x, s.y, std::max(0.01f, s.z), segments(r, 0, 32), segments(r, 1, 12));
    } else if (m == "wedge") b.wedge(s);
    else if (m == "terrain") terrain(r, out);
    else if (m == "aircraft") aircraft(r, out);
    else if (m == "propeller") propeller(r, out);
    else if (m == "wheel") wheel(r, out);
    else return false;
    return true;
}

}  // namespace sky
