#pragma once
// Sun shadows for software rasterisers. A shadow map costs them a depth pass
// plus a filtered look-up on every pixel that may lie in shadow; here each
// caster is flattened along the sunlight onto the ground under it and drawn
// as a shade over what is already there, which costs only the shadow's own
// pixels. The stencil lets a pixel darken once however many triangles of the
// casters land on it. The ground is a plane per caster (where a ray down from
// it meets the ground), so a shadow over a slope lies on the slope under the
// caster rather than on every hump of it.
//
// Still casters are flattened once on the CPU (`flatten`); moving ones on the
// GPU every frame, each with its own plane.
//
// A closed surface casts its whole shadow from the triangles that face the
// sun (a ray of sunlight that meets it crosses as many facing it as facing
// away), so of a caster's closed parts only those are drawn: half their
// triangles, and half the pixels the stencil would turn away.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ShaderProgram.h"
#include "shared/Matrix4x4.h"
#include "shared/Vector3.h"
#include "shared/Vector4.h"

namespace sky {

struct MeshData;
class GpuMesh;
class Rigidbody;

class ProjectedShadows {
public:
    // How far under a caster the ground may be for it to cast (metres).
    static constexpr float kReach = 150.0f;

    // A flat thing that takes shadows though it may have no collider (a
    // runway, an apron): its world bounds; its top is the surface.
    struct Flat {
        Vector3 min, max;
    };
    // The ground under a caster centred at `centre`: a plane (unit normal in
    // xyz, n . p = w) lifted a few centimetres so the shade does not fight the
    // surface. The nearest collider under the centre that is not the caster's
    // own body, or the top of a flat thing above it. False when nothing lies
    // within reach.
    static bool groundUnder(Vector3 centre, float radius, const Rigidbody* self, const std::vector<Flat>& flats,
                            Vector4& plane);
    // A mesh's triangles as a caster: those of its closed parts first (the
    // first `closed` indices), then those of its open ones. A part is the
    // triangles joined by corners (by position); it is closed when every edge
    // between two corners is crossed as often one way round as the other.
    struct Caster {
        std::vector<std::uint32_t> indices;
        std::size_t closed = 0;
    };
    static Caster casterOf(const MeshData& mesh);
    // Whether all of `mesh` is closed (and it has triangles).
    static bool closedSurface(const MeshData& mesh);
    // Appends `mesh`, placed by `model`, flattened onto `plane` along `sunDir`:
    // every triangle, or of a caster's closed parts only those facing the sun.
    static void flatten(const MeshData& mesh, const Matrix4x4& model, Vector4 plane, Vector3 sunDir, MeshData& out);
    static void flatten(const MeshData& mesh, const Caster& caster, const Matrix4x4& model, Vector4 plane,
                        Vector3 sunDir, MeshData& out);
    // Where a point lands when flattened (the same rule as the GPU's).
    static Vector3 flattenPoint(Vector3 p, Vector4 plane, Vector3 sunDir);
    // A sphere holding the shadow of everything inside the sphere (centre,
    // radius) flattened onto `plane`: its radius, or a negative one when the
    // light runs (nearly) along the plane and the shadow has no bound.
    static float shadowBound(Vector3 centre, float radius, Vector4 plane, Vector3 sunDir, Vector3& shadowCentre);

    // Draws nothing until `begin`; programs are built the first time.
    bool begin(const Matrix4x4& viewProj, Vector3 sunDir, float shade);
    // `plane` null: the mesh is flattened already (world space). A `closed`
    // mesh (see closedSurface) casts from the triangles that keep their
    // winding: the others are culled.
    void draw(const GpuMesh& mesh, std::size_t first, std::size_t count, const Matrix4x4& model, const Vector4* plane,
              bool closed = false);
    void end();

private:
    struct Program {
        ShaderProgram program;
        int viewProj = -1, model = -1, plane = -1, sunDir = -1, flatten = -1, shade = -1;
        bool tried = false;
    };
    Program program_;
    Program* current_ = nullptr;
    bool culling_ = false;
};

}  // namespace sky
