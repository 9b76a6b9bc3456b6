#pragma once
// Builds meshes in code from primitives. Every shape is placed by the
// builder's current transform (set it, add a part, set the next) and painted
// in the current colour, so composite recipes read as a list of parts.
// Sizes are metres; shapes are centred on the local origin unless noted.
#include <functional>
#include <vector>

#include "engine/render/MeshData.h"
#include "shared/Color.h"
#include "shared/Matrix4x4.h"
#include "shared/Vector2.h"

namespace sky {

class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& out) : out_(out) {}

    MeshBuilder& setTransform(const Matrix4x4& m);
    MeshBuilder& place(Vector3 position, Quaternion rotation = Quaternion::identity(), Vector3 scale = Vector3::one()) {
        return setTransform(Matrix4x4::TRS(position, rotation, scale));
    }
    MeshBuilder& setColor(Color c);

    // Low-level: one vertex in local coordinates; returns its index.
    std::uint32_t vertex(Vector3 p, Vector3 n, Vector2 uv = {});
    // A triangle / quad given clockwise as seen from the front (flat normal).
    void triangle(Vector3 a, Vector3 b, Vector3 c);
    void quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d);

    // Shapes. `segments` is the count around a circle (at least 3).
    void box(Vector3 size);
    // Along local +y, from -height/2 to +height/2. Radii may differ (a frustum); 0 top is a cone.
    void cylinder(float bottomRadius, float topRadius, float height, int segments, bool caps = true);
    void cone(float radius, float height, int segments) { cylinder(radius, 0.0f, height, segments, true); }
    void sphere(float radius, int rings, int segments);
    // Along local +y; `height` is the whole length, caps included.
    void capsule(float radius, float height, int rings, int segments);
    // A ring standing in the xy plane (its hole looks along z): outer width
    // and height, tube thickness.
    void torus(float width, float height, float tube, int segments, int tubeSegments);
    // A ramp: full height at -z sloping down to nothing at +z.
    void wedge(Vector3 size);
    // A box without its top face (for a painted top).
    void boxSides(Vector3 size);
    // A flat rectangle in the xz plane facing +y, split into cells.
    void plane(float width, float depth, int cellsX = 1, int cellsZ = 1);
    // A grid of (cellsX + 1) x (cellsZ + 1) heights, row by row along +z,
    // spanning width x depth centred on the origin; `paint` colours each
    // vertex from its height and slope (0 flat .. 1 vertical). Smooth normals.
    void heightField(float width, float depth, int cellsX, int cellsZ, const std::vector<float>& heights,
                     const std::function<Color(float height, float slope)>& paint = nullptr);
    // A flat rectangle facing +y at height y in `base`, with areas (fractions
    // of the rectangle, u along x, v along z; not overlapping) painted
    // `paint` as quads of their own kPaintLift above it. Drawn into the mesh,
    // runway markings cost nothing per pixel. The base is a few large quads
    // rather than the cells between the areas: a software rasteriser pays
    // for every triangle crossing a block of pixels, and the many thin cells
    // of a runway cost more than its few paint pixels drawn twice.
    struct PaintArea {
        float u0, u1, v0, v1;
    };
    // Enough for the depth buffer to keep paint above the base out to the
    // horizon from a few metres up; small enough that its parallax stays
    // under a pixel a few metres away.
    static constexpr float kPaintLift = 0.01f;
    // Rows of the base no longer than this (metres): the haze between two
    // rows' vertices then strays under a level of colour from the true one.
    static constexpr float kPaintRowLength = 100.0f;
    void paintedRect(float width, float depth, float y, const std::vector<PaintArea>& areas, Color base, Color paint);
    // A closed outline in the xy plane (any winding, may be concave, no
    // self-crossings) extruded along +z from -depth/2 to +depth/2.
    void extrude(const std::vector<Vector2>& outline, float depth);
    // Sections of an elliptic tube along +z: each ring is (z, half-width,
    // half-height, centre height). The ends are closed. Smooth normals.
    struct LoftRing {
        float z, halfWidth, halfHeight, centreY;
    };
    void loft(const std::vector<LoftRing>& rings, int segments);

private:
    // Adds the triangle of three existing vertices, wound so that its face
    // agrees with their normals (which makes every shape's winding right by
    // construction, mirrored transforms included). Degenerate ones are dropped.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    struct LatheRing {
        float radius, y, normalR, normalY;
    };
    // Turns a profile around local +y.
    void lathe(const std::vector<LatheRing>& profile, int segments);
    void boxFaces(Vector3 size, bool top);
    Vector3 worldPoint(Vector3 p) const { return transform_.MultiplyPoint3x4(p); }
    Vector3 worldNormal(Vector3 n) const { return normalMatrix_.MultiplyVector(n).normalized(); }
    void capFan(const std::vector<std::uint32_t>& ring, Vector3 centre, Vector3 normal);

    MeshData& out_;
    Matrix4x4 transform_ = Matrix4x4::identity();
    Matrix4x4 normalMatrix_ = Matrix4x4::identity();
    bool mirrored_ = false;  // a negative scale flips winding
    std::uint8_t rgba_[4] = {255, 255, 255, 255};
};

}  // namespace sky
