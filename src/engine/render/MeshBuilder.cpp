/*
 * Builds triangle meshes for basic shapes by appending to the vertices and indices of out_. Shapes
 * pass their points through vertex(), which applies the current transform and colour, and their
 * corners through tri(), which drops empty triangles and settles the winding. Transform and colour
 * are therefore set before the shape they are meant for. Spheres, capsules and round cylinders are
 * profiles turned by lathe(), a plane is a level heightField(), and a wedge is a turned extrude().
 * Indices count from the start of out_, so many shapes can share one mesh.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {
constexpr float kTwoPi = 6.28318530718f;
// Clamps before scaling, since a value above 1 would wrap round in eight bits; 0.5 gives 127.5 and
// rounds to 128.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
Vector3 pos(const MeshVertex& v) { return {v.px, v.py, v.pz}; }
Vector3 nor(const MeshVertex& v) { return {v.nx, v.ny, v.nz}; }

// Ear clipping of a simple polygon given counter-clockwise (y up).
void triangulate(const std::vector<Vector2>& p, std::vector<int>& out) {
    // The corners still to be cut, as indices into p. Clipping an ear removes its middle corner
    // and leaves a smaller polygon.
    std::vector<int> idx(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
    auto cross = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    // Points on an edge count as inside, so a corner touching the candidate ear blocks it.
    auto inside = [&](Vector2 q, Vector2 a, Vector2 b, Vector2 c) {
        return cross(a, b, q) >= 0 && cross(b, c, q) >= 0 && cross(c, a, q) >= 0;
    };
    std::size_t guard = 0;
    while (idx.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            if (cross(p[ia], p[ib], p[ic]) <= 1e-9f) continue;  // reflex or flat
            bool ear = true;
            for (int j : idx)
                if (j != ia && j != ib && j != ic && inside(p[j], p[ia], p[ib], p[ic])) {
                    ear = false;
                    break;
                }
            if (!ear) continue;
            // For a convex square 0 1 2 3 the first ear is (3, 0, 1), which leaves 1 2 3 for the
            // last triangle below.
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple after all: give up on the rest
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
}
}  // namespace

// Normals need the inverse transpose to stay perpendicular under uneven scale. With x doubled, a
// slope along (1, -1) becomes (2, -1), and its normal (1, 1) must become (0.5, 1). The matrix has
// to be invertible. Vertices already added keep their old place.
MeshBuilder& MeshBuilder::setTransform(const Matrix4x4& m) {
    transform_ = m;
    normalMatrix_ = m.inverse().transpose();
    return *this;
}

MeshBuilder& MeshBuilder::setColor(Color c) {
    rgba_[0] = channel(c.r);
    rgba_[1] = channel(c.g);
    rgba_[2] = channel(c.b);
    rgba_[3] = channel(c.a);
    return *this;
}

// Adds a new vertex on every call, even at a point already used, so faces meeting at a corner can
// each have their own normal. The returned index is the one tri() expects.
std::uint32_t MeshBuilder::vertex(Vector3 p, Vector3 n, Vector2 uv) {
    const Vector3 w = worldPoint(p), wn = worldNormal(n);
    out_.vertices.push_back({w.x, w.y, w.z, wn.x, wn.y, wn.z, rgba_[0], rgba_[1], rgba_[2], rgba_[3], uv.x, uv.y});
    return static_cast<std::uint32_t>(out_.vertices.size() - 1);
}

// Works on transformed positions. Triangles with almost no area are dropped, which lets shapes
// send collapsed cells, as at a pole, without a special case. The other corners are swapped if the
// face points against the sum of its vertex normals, so callers may list them either way round and
// a mirroring transform still gives a consistent winding.
void MeshBuilder::tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const MeshVertex &va = out_.vertices[a], &vb = out_.vertices[b], &vc = out_.vertices[c];
    const Vector3 face = Vector3::Cross(pos(vb) - pos(va), pos(vc) - pos(va));
    if (face.sqrMagnitude() < 1e-14f) return;
    const Vector3 n = nor(va) + nor(vb) + nor(vc);
    if (Vector3::Dot(face, n) < 0) std::swap(b, c);
    out_.indices.insert(out_.indices.end(), {a, b, c});
}

// The facing follows the corner order: swapping two corners turns the normal round.
void MeshBuilder::triangle(Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    const std::uint32_t i = vertex(a, n), j = vertex(b, n), k = vertex(c, n);
    tri(i, j, k);
}

// Corners go round the outline, and the split runs from a to c. If a, b and c lie on a line, the
// normal comes from the other half. One normal serves all four corners, so a bent quad still
// shades as flat.
void MeshBuilder::quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.sqrMagnitude() < 1e-14f) n = Vector3::Cross(c - a, d - a);
    n = n.normalized();
    const std::uint32_t i = vertex(a, n, {0, 0}), j = vertex(b, n, {0, 1}), k = vertex(c, n, {1, 1}),
                        l = vertex(d, n, {1, 0});
    tri(i, j, k);
    tri(i, k, l);
}

void MeshBuilder::box(Vector3 size) { boxFaces(size, true); }
void MeshBuilder::boxSides(Vector3 size) { boxFaces(size, false); }

// Faces share no vertices, so the edges stay sharp: 24 vertices with the top, 20 without.
void MeshBuilder::boxFaces(Vector3 size, bool top) {
    const Vector3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        // Texture axes: the other two in x, y, z order, so the top reads u = x, v = z like a plane.
        const int t1 = axis == 0 ? 1 : 0, t2 = axis == 2 ? 1 : 2;
        // This makes (u, v) run along (z, y) on the x faces, (x, z) on top and bottom, and (x, y)
        // on the z faces.
        const int tu = axis == 0 ? 2 : t1, tv = axis == 0 ? 1 : t2;  // a side faces: u along z, v up
        for (float sgn : {-1.0f, 1.0f}) {
            if (!top && axis == 1 && sgn > 0) continue;
            Vector3 n, du, dv;
            n[axis] = sgn;
            du[tu] = h[tu];
            dv[tv] = h[tv];
            // n has one component that is not zero, so this is the middle of the face, and du and
            // dv reach from it to the edges.
            const Vector3 c(n.x * h.x, n.y * h.y, n.z * h.z);
            const std::uint32_t a = vertex(c - du - dv, n, {0, 0}), b = vertex(c - du + dv, n, {0, 1}),
                                cc = vertex(c + du + dv, n, {1, 1}), d = vertex(c + du - dv, n, {1, 0});
            tri(a, b, cc);
            tri(a, cc, d);
        }
    }
}

void MeshBuilder::paintedRect(float width, float depth, float y, const std::vector<PaintArea>& areas, Color base,
                              Color paint) {
    // Saved as bytes, so the caller's colour comes back exactly after the two setColor() calls.
    const std::uint8_t keep[4] = {rgba_[0], rgba_[1], rgba_[2], rgba_[3]};
    const Vector3 n(0, 1, 0);
    // u and v are fractions of the whole rectangle, centred on the origin: at width 10, u = 0.25
    // lies at x = -2.5. Texture coordinates therefore run on unbroken from row to row.
    auto quad = [&](float u0, float u1, float v0, float v1, float height) {
        auto at = [&](float u, float v) { return Vector3((u - 0.5f) * width, height, (v - 0.5f) * depth); };
        const std::uint32_t a = vertex(at(u0, v0), n, {u0, v0}), b = vertex(at(u0, v1), n, {u0, v1}),
                            c = vertex(at(u1, v1), n, {u1, v1}), d = vertex(at(u1, v0), n, {u1, v0});
        tri(a, b, c);
        tri(a, c, d);
    };
    // The base across the whole width, in rows at most kPaintRowLength long:
    // light and haze are worked out per vertex, and a long rectangle needs
    // vertices along its length for the haze to deepen smoothly.
    const int rows = std::max(1, static_cast<int>(std::ceil(depth / kPaintRowLength)));
    setColor(base);
    for (int j = 0; j < rows; ++j)
        quad(0, 1, static_cast<float>(j) / rows, static_cast<float>(j + 1) / rows, y);
    // Each area a quad of its own over it.
    setColor(paint);
    for (const PaintArea& a : areas) {
        const float u0 = std::clamp(a.u0, 0.0f, 1.0f), u1 = std::clamp(a.u1, 0.0f, 1.0f);
        const float v0 = std::clamp(a.v0, 0.0f, 1.0f), v1 = std::clamp(a.v1, 0.0f, 1.0f);
        // An area wholly off the rectangle collapses in the clamp (1.2 to 1.5 becomes 1 to 1) and
        // is skipped. The lift keeps the paint from sharing the base's depth.
        if (u1 > u0 && v1 > v0) quad(u0, u1, v0, v1, y + kPaintLift);
    }
    std::copy(keep, keep + 4, rgba_);
}

void MeshBuilder::torus(float width, float height, float tube, int segments, int tubeSegments) {
    segments = std::max(3, segments);
    tubeSegments = std::max(3, tubeSegments);
    // Width and height are outer sizes, so half a tube comes off each side: width 10 with tube 2
    // gives rx = 4, and the tube's radius of 1 brings the edge back to 5.
    const float rx = std::max(0.0f, (width - tube) * 0.5f), ry = std::max(0.0f, (height - tube) * 0.5f);
    const float r = tube * 0.5f;
    const auto base = static_cast<std::uint32_t>(out_.vertices.size());
    // Both loops include their end value, doubling the vertices at the seam so that texture
    // coordinates reach 1 there instead of running back to 0.
    for (int i = 0; i <= segments; ++i) {
        const float a = kTwoPi * i / segments, ca = std::cos(a), sa = std::sin(a);
        // Centre line of the tube: an ellipse in the xy plane; the hole looks along z.
        const Vector3 centre(rx * ca, ry * sa, 0);
        // Direction square to the ellipse, which differs from the direction to its centre unless
        // rx equals ry.
        const Vector3 out = Vector3(ry * ca, rx * sa, 0).normalized();
        for (int j = 0; j <= tubeSegments; ++j) {
            const float b = kTwoPi * j / tubeSegments;
            const Vector3 n = out * std::cos(b) + Vector3(0, 0, std::sin(b));
            vertex(centre + n * r, n, {static_cast<float>(i) / segments, static_cast<float>(j) / tubeSegments});
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(tubeSegments) + 1;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(tubeSegments); ++j) {
            const std::uint32_t a = base + i * stride + j, b = a + stride;
            tri(a, b, b + 1);
            tri(a, b + 1, a + 1);
        }
}

void MeshBuilder::wedge(Vector3 size) {
    // A ramp: full height at -z falling to nothing at +z, as wide as size.x.
    // Its side outline, drawn in (-z, y), is extruded across x.
    const Vector3 h = size * 0.5f;
    const Matrix4x4 keep = transform_;
    // Turns the extrusion's depth from z onto x and the outline's x onto -z, within the shape's
    // own space before the caller's transform.
    setTransform(transform_ * Matrix4x4::Rotate(Quaternion::FromToRotation(Vector3::forward(), Vector3::right())));
    extrude({{h.z, -h.y}, {h.z, h.y}, {-h.z, -h.y}}, size.x);
    // Goes through setTransform() so that the normal matrix is put back along with the transform.
    setTransform(keep);
}

// Turns a profile of radius, height and normal about the y axis. Normals are taken as given, so
// two rings at one place with different normals make a crease; the empty band between them is
// dropped by tri(). A single ring yields vertices but no triangles.
void MeshBuilder::lathe(const std::vector<LatheRing>& profile, int segments) {
    segments = std::max(3, segments);
    const auto base = static_cast<std::uint32_t>(out_.vertices.size());
    const std::uint32_t stride = static_cast<std::uint32_t>(segments) + 1;
    for (std::size_t r = 0; r < profile.size(); ++r) {
        const LatheRing& ring = profile[r];
        for (int s = 0; s <= segments; ++s) {
            const float t = kTwoPi * s / segments, c = std::cos(t), sn = std::sin(t);
            // v goes by ring number and not by distance, so unevenly spaced rings stretch the
            // texture.
            vertex({ring.radius * c, ring.y, ring.radius * sn}, {ring.normalR * c, ring.normalY, ring.normalR * sn},
                   {static_cast<float>(s) / segments, profile.size() > 1 ? static_cast<float>(r) / (profile.size() - 1) : 0});
        }
    }
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // Vertices lie ring after ring: with 8 segments the stride is 9, and column 2 of ring
            // 1 is base + 11.
            const std::uint32_t a = base + r * stride + s, b = base + (r + 1) * stride + s;
            tri(a, b, b + 1);
            tri(a, b + 1, a + 1);
        }
}

// The fan does not close itself: the ring must end with a repeat of its first point, as cylinder()
// and loft() build it.
void MeshBuilder::capFan(const std::vector<std::uint32_t>& ring, Vector3 centre, Vector3 normal) {
    const std::uint32_t c = vertex(centre, normal, {0.5f, 0.5f});
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) tri(c, ring[i], ring[i + 1]);
}

// r0 is the bottom radius and r1 the top one, with the middle of the height at y = 0.
void MeshBuilder::cylinder(float r0, float r1, float height, int segments, bool caps) {
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    // Side normal of a frustum: tilted by the change of radius over the height.
    const Vector3 side = Vector3(height, r0 - r1, 0).normalized();
    // The side normal leans by the taper: radii 1 and 0 over height 1 give (1, 1) before
    // normalizing, 45 degrees upwards.
    if (segments >= 8) {
        lathe({{r0, -h, side.x, side.y}, {r1, h, side.x, side.y}}, segments);
    } else {  // few sides: flat facets read better than smooth shading
        for (int s = 0; s < segments; ++s) {
            const float t0 = kTwoPi * s / segments, t1 = kTwoPi * (s + 1) / segments;
            const Vector3 a(r0 * std::cos(t0), -h, r0 * std::sin(t0)), b(r1 * std::cos(t0), h, r1 * std::sin(t0)),
                c(r1 * std::cos(t1), h, r1 * std::sin(t1)), d(r0 * std::cos(t1), -h, r0 * std::sin(t1));
            // At a pointed top b and c coincide, so a triangle is enough. A pointed bottom needs
            // no case: a and d coincide, and tri() drops that half of the quad.
            if (r1 > 0) quad(a, b, c, d);
            else triangle(a, b, d);
        }
    }
    if (!caps) return;
    for (int end = 0; end < 2; ++end) {
        const float r = end ? r1 : r0, y = end ? h : -h;
        if (r <= 0) continue;
        const Vector3 n(0, end ? 1.0f : -1.0f, 0);
        // Rim points are added again with the cap's own normal, as sharing the side's vertices
        // would shade the rim round.
        std::vector<std::uint32_t> ring;
        for (int s = 0; s <= segments; ++s) {
            const float t = kTwoPi * s / segments;
            ring.push_back(vertex({r * std::cos(t), y, r * std::sin(t)}, n));
        }
        capFan(ring, {0, y, 0}, n);
    }
}

// The unit direction (s, c) serves as both position and normal. With the minimum of 2 rings the
// profile is pole, equator, pole.
void MeshBuilder::sphere(float radius, int rings, int segments) {
    rings = std::max(2, rings);
    std::vector<LatheRing> profile;
    for (int i = 0; i <= rings; ++i) {
        const float phi = 3.14159265f * i / rings;  // south pole to north pole
        const float s = std::sin(phi), c = -std::cos(phi);
        profile.push_back({radius * s, radius * c, s, c});
    }
    lathe(profile, segments);
}

void MeshBuilder::capsule(float radius, float height, int rings, int segments) {
    // Rounds down to an even number (7 becomes 6), so that the equator falls on a ring that both
    // halves can use.
    rings = std::max(2, rings / 2 * 2);
    // Height includes the round ends: radius 1 and height 4 give half = 1, with tips at -2 and 2.
    // A height below twice the radius gives a plain sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<LatheRing> profile;
    for (int i = 0; i <= rings / 2; ++i) {  // lower half sphere
        const float phi = 3.14159265f * i / rings;
        profile.push_back({radius * std::sin(phi), -half - radius * std::cos(phi), std::sin(phi), -std::cos(phi)});
    }
    // Starts at the equator again, now at +half; the band between the two equator rings is the
    // straight side.
    for (int i = rings / 2; i <= rings; ++i) {  // upper half sphere
        const float phi = 3.14159265f * i / rings;
        profile.push_back({radius * std::sin(phi), half - radius * std::cos(phi), std::sin(phi), -std::cos(phi)});
    }
    lathe(profile, segments);
}

void MeshBuilder::plane(float width, float depth, int cellsX, int cellsZ) {
    // Clamped here as well as in heightField(), so that the buffer has the size expected there.
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    std::vector<float> flat(static_cast<std::size_t>(cellsX + 1) * (cellsZ + 1), 0.0f);
    heightField(width, depth, cellsX, cellsZ, flat);
}

// Heights are grid corners, (cellsX + 1) * (cellsZ + 1) of them with x running fastest; too short
// a list adds nothing. `paint`, if given, picks the colour per vertex from the height and the
// steepness.
void MeshBuilder::heightField(float width, float depth, int cellsX, int cellsZ, const std::vector<float>& heights,
                              const std::function<Color(float, float)>& paint) {
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    const int nx = cellsX + 1, nz = cellsZ + 1;
    if (heights.size() < static_cast<std::size_t>(nx) * nz) return;
    const float dx = width / cellsX, dz = depth / cellsZ;
    // Clamped indices let border vertices ask for neighbours beyond the grid.
    auto hAt = [&](int i, int j) {
        i = std::clamp(i, 0, nx - 1);
        j = std::clamp(j, 0, nz - 1);
        return heights[static_cast<std::size_t>(j) * nx + i];
    };
    const auto base = static_cast<std::uint32_t>(out_.vertices.size());
    const std::uint8_t keep[4] = {rgba_[0], rgba_[1], rgba_[2], rgba_[3]};
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const float h = hAt(i, j);
            // A field with no extent along an axis has no slope along it.
            const float sx = dx > 0 ? (hAt(i + 1, j) - hAt(i - 1, j)) / (2 * dx) : 0.0f;
            const float sz = dz > 0 ? (hAt(i, j + 1) - hAt(i, j - 1)) / (2 * dz) : 0.0f;
            // A rise of 1 per unit along x gives (-0.71, 0.71, 0) and so a steepness of about
            // 0.29; level ground gives 0.
            const Vector3 n = Vector3(-sx, 1, -sz).normalized();
            if (paint) setColor(paint(h, 1.0f - n.y));
            vertex({-width * 0.5f + i * dx, h, -depth * 0.5f + j * dz}, n,
                   {static_cast<float>(i) / cellsX, static_cast<float>(j) / cellsZ});
        }
    std::copy(keep, keep + 4, rgba_);
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i) {
            // Corners in order round the cell: a at (i, j), b one row on in z, c opposite a, d one
            // column on in x.
            const std::uint32_t a = base + j * nx + i, b = a + nx, c = b + 1, d = a + 1;
            // Split along the diagonal that follows the ground, not across a ridge.
            if (std::fabs(hAt(i, j) - hAt(i + 1, j + 1)) <= std::fabs(hAt(i + 1, j) - hAt(i, j + 1))) {
                tri(a, b, c);
                tri(a, c, d);
            } else {
                // With heights a = 0, b = 5, c = 10, d = 5 the a-c difference is 10 and the b-d
                // difference 0, so the split follows the level line b-d. Ties, as on flat ground,
                // take a-c.
                tri(a, b, d);
                tri(b, c, d);
            }
        }
}

// Sweeps a closed outline in the xy plane along z, centred on z = 0. The outline may run either
// way round, and its last point joins the first by itself.
void MeshBuilder::extrude(const std::vector<Vector2>& outline, float depth) {
    if (outline.size() < 3) return;
    std::vector<Vector2> p = outline;
    // The shoelace sum, twice the signed area; a negative sum means clockwise. The reversal below
    // matters because both the side normals and triangulate() rely on counter-clockwise order.
    float area = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (std::fabs(area) < 1e-10f) return;
    if (area < 0) std::reverse(p.begin(), p.end());  // counter-clockwise from here on
    const float h = depth * 0.5f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()];
        // The edge direction turned a quarter clockwise, which points outwards: a bottom edge from
        // (0, 0) to (1, 0) gives (0, -1).
        const Vector3 n = Vector3(b.y - a.y, a.x - b.x, 0).normalized();
        const std::uint32_t i0 = vertex({a.x, a.y, -h}, n), i1 = vertex({a.x, a.y, h}, n),
                            i2 = vertex({b.x, b.y, h}, n), i3 = vertex({b.x, b.y, -h}, n);
        tri(i0, i1, i2);
        tri(i0, i2, i3);
    }
    std::vector<int> tris;
    triangulate(p, tris);
    // One triangulation serves both caps; tri() reverses the corners for the one facing -z.
    for (float z : {-h, h}) {
        const Vector3 n(0, 0, z < 0 ? -1.0f : 1.0f);
        const auto base = static_cast<std::uint32_t>(out_.vertices.size());
        for (const Vector2& q : p) vertex({q.x, q.y, z}, n);
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) tri(base + tris[t], base + tris[t + 1], base + tris[t + 2]);
    }
}

// Skins a row of ellipses, which must be listed towards +z: the slope assumes it, and the first
// ring's cap faces -z, the last one's +z.
void MeshBuilder::loft(const std::vector<LoftRing>& rings, int segments) {
    if (rings.size() < 2) return;
    segments = std::max(3, segments);
    const auto base = static_cast<std::uint32_t>(out_.vertices.size());
    const std::uint32_t stride = static_cast<std::uint32_t>(segments) + 1;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const LoftRing& ring = rings[r];
        // Slope of the skin along z, so the nose and tail shade as they taper.
        const LoftRing& prev = rings[r ? r - 1 : r];
        const LoftRing& next = rings[r + 1 < rings.size() ? r + 1 : r];
        // At the two ends prev or next is the ring itself, so the slope is taken over one gap. The
        // floor avoids dividing by zero for rings at the same z.
        const float dz = std::max(1e-4f, next.z - prev.z);
        const float dw = (next.halfWidth - prev.halfWidth) / dz, dh = (next.halfHeight - prev.halfHeight) / dz;
        for (int s = 0; s <= segments; ++s) {
            const float t = kTwoPi * s / segments, c = std::cos(t), sn = std::sin(t);
            // The x and y parts are square to the ellipse, with a floor so that a ring shrunk to a
            // point still has a direction. The z part leans against the slope: a circle of radius
            // 1 that widens by 1 per unit gets -1, facing 45 degrees backwards.
            const Vector3 n = Vector3(c * std::max(ring.halfHeight, 1e-3f), sn * std::max(ring.halfWidth, 1e-3f),
                                      -(c * c * dw + sn * sn * dh) * std::max(ring.halfWidth, ring.halfHeight))
                                  .normalized();
            vertex({ring.halfWidth * c, ring.centreY + ring.halfHeight * sn, ring.z}, n);
        }
    }
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = base + r * stride + s, b = base + (r + 1) * stride + s;
            tri(a, b, b + 1);
            tri(a, b + 1, a + 1);
        }
    for (int end = 0; end < 2; ++end) {
        const LoftRing& ring = end ? rings.back() : rings.front();
        // An end that has shrunk to a point or a line is already closed by the skin and gets no
        // cap.
        if (ring.halfWidth < 1e-4f || ring.halfHeight < 1e-4f) continue;
        const Vector3 n(0, 0, end ? 1.0f : -1.0f);
        std::vector<std::uint32_t> cap;
        for (int s = 0; s <= segments; ++s) {
            const float t = kTwoPi * s / segments;
            cap.push_back(vertex({ring.halfWidth * std::cos(t), ring.centreY + ring.halfHeight * std::sin(t), ring.z}, n));
        }
        capFan(cap, {0, ring.centreY, ring.z}, n);
    }
}

}  // namespace sky
