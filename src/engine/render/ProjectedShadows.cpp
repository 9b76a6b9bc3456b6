#include "engine/render/ProjectedShadows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/GlApi.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/MeshData.h"

namespace sky {

namespace {

constexpr const char* kVertex = R"(
in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec4 uPlane;     // n.xyz, n . p = w
uniform vec3 uSunDir;    // the way sunlight travels
uniform float uFlatten;  // 0 for meshes flattened already
void main() {
    vec3 p = (uModel * vec4(aPos, 1.0)).xyz;
    p -= uSunDir * (uFlatten * (dot(uPlane.xyz, p) - uPlane.w) / dot(uPlane.xyz, uSunDir));
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

constexpr const char* kFragment = R"(
uniform float uShade;  // what is left of the light in the shadow
out vec4 fragColor;
void main() {
    fragColor = vec4(uShade, uShade, uShade * 1.06, 1.0);  // shade is a little bluer: sky light
}
)";

constexpr float kLift = 0.03f;  // metres above the ground

}  // namespace

bool ProjectedShadows::groundUnder(Vector3 centre, float radius, const Rigidbody* self, const std::vector<Flat>& flats,
                                   Vector4& plane) {
    thread_local std::vector<RaycastHit> hits;
    hits.clear();
    const int n = Physics::RaycastAll(centre, Vector3::down(), hits, kReach + radius);
    const RaycastHit* ground = nullptr;
    for (int i = 0; i < n && !ground; ++i)
        if (!self || hits[static_cast<std::size_t>(i)].rigidbody != self) ground = &hits[static_cast<std::size_t>(i)];
    Vector3 point = centre + Vector3::down() * (kReach + radius), normal = Vector3::up();
    if (ground) point = ground->point, normal = ground->normal.normalized();
    bool found = ground != nullptr;
    // A flat thing between the centre and that ground wins (its top, level).
    for (const Flat& f : flats) {
        if (centre.x < f.min.x || centre.x > f.max.x || centre.z < f.min.z || centre.z > f.max.z) continue;
        if (f.max.y > centre.y || f.max.y <= point.y) continue;
        point = Vector3(centre.x, f.max.y, centre.z), normal = Vector3::up();
        found = true;
    }
    if (!found || normal.y < 0.2f) return false;  // no shadows on walls
    plane = Vector4(normal.x, normal.y, normal.z, Vector3::Dot(normal, point) + kLift);
    return true;
}

Vector3 ProjectedShadows::flattenPoint(Vector3 p, Vector4 plane, Vector3 sunDir) {
    const Vector3 n(plane.x, plane.y, plane.z);
    const float along = Vector3::Dot(n, sunDir);
    if (std::fabs(along) < 1e-4f) return p;
    return p - sunDir * ((Vector3::Dot(n, p) - plane.w) / along);
}

float ProjectedShadows::shadowBound(Vector3 c, float radius, Vector4 plane, Vector3 sunDir, Vector3& shadowCentre) {
    // A point p of the sphere lands at p - s (n.p - w) / (n.s): from where
    // the centre lands it lies at most |p - c| + |n.(p - c)| / |n.s| away.
    const float along = std::fabs(Vector3::Dot(Vector3(plane.x, plane.y, plane.z), sunDir));
    if (along < 0.02f) return -1;
    shadowCentre = flattenPoint(c, plane, sunDir);
    return radius * (1 + 1 / along) * 1.001f + 0.01f;
}

ProjectedShadows::Caster ProjectedShadows::casterOf(const MeshData& mesh) {
    Caster out;
    // Corners at the same place are one corner (meshes split them for their
    // normals); the same place within a hundred-thousandth of the mesh's
    // size, as a round mesh's seam is (the sine of a full turn is not quite 0).
    const std::size_t n = mesh.vertices.size(), triangles = mesh.indices.size() / 3;
    for (std::uint32_t i : mesh.indices)
        if (i >= n) {
            out.indices = mesh.indices;
            return out;
        }
    Vector3 mn, mx;
    mesh.bounds(mn, mx);
    const float step = std::max({mx.x - mn.x, mx.y - mn.y, mx.z - mn.z, 1e-3f}) * 1e-5f;
    auto at = [&](std::uint32_t i) {
        const MeshVertex& v = mesh.vertices[i];
        return std::array<long long, 3>{std::llround(v.px / step), std::llround(v.py / step), std::llround(v.pz / step)};
    };
    std::vector<std::uint32_t> order(n), corner(n);
    for (std::uint32_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return at(a) < at(b); });
    std::uint32_t ids = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0 && at(order[k]) != at(order[k - 1])) ++ids;
        corner[order[k]] = ids;
    }
    // The parts: triangles joined by a corner.
    std::vector<std::uint32_t> root(ids + 1);
    for (std::uint32_t i = 0; i <= ids; ++i) root[i] = i;
    auto find = [&](std::uint32_t a) {
        while (root[a] != a) a = root[a] = root[root[a]];
        return a;
    };
    for (std::size_t t = 0; t < triangles; ++t)
        for (std::size_t k = 1; k < 3; ++k)
            root[find(corner[mesh.indices[t * 3 + k]])] = find(corner[mesh.indices[t * 3]]);
    // A part is closed when each of its edges is crossed as often one way round as the other.
    struct Edge {
        std::uint32_t part, a, b;
        bool operator<(const Edge& o) const { return std::tie(part, a, b) < std::tie(o.part, o.a, o.b); }
        bool operator==(const Edge& o) const { return part == o.part && a == o.a && b == o.b; }
    };
    std::vector<Edge> edges, reversed;
    for (std::size_t t = 0; t < triangles; ++t)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t a = corner[mesh.indices[t * 3 + k]], b = corner[mesh.indices[t * 3 + (k + 1) % 3]];
            if (a == b) continue;  // a degenerate triangle's collapsed edge
            const std::uint32_t part = find(a);
            edges.push_back({part, a, b});
            reversed.push_back({part, b, a});
        }
    std::sort(edges.begin(), edges.end());
    std::sort(reversed.begin(), reversed.end());
    std::vector<bool> open(ids + 1, false);
    for (std::size_t i = 0, j = 0; i < edges.size() || j < reversed.size();) {
        // Walk both lists; an edge in one and not the other opens its part.
        if (j == reversed.size() || (i < edges.size() && edges[i] < reversed[j])) open[edges[i++].part] = true;
        else if (i == edges.size() || reversed[j] < edges[i]) open[reversed[j++].part] = true;
        else ++i, ++j;
    }
    // Closed parts' triangles first, then the rest, each in the mesh's order.
    out.indices.reserve(mesh.indices.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t t = 0; t < triangles; ++t)
            if (open[find(corner[mesh.indices[t * 3]])] == (pass == 1))
                out.indices.insert(out.indices.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(t * 3),
                                   mesh.indices.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
        if (pass == 0) out.closed = out.indices.size();
    }
    return out;
}

bool ProjectedShadows::closedSurface(const MeshData& mesh) {
    return !mesh.indices.empty() && casterOf(mesh).closed == mesh.indices.size();
}

void ProjectedShadows::flatten(const MeshData& mesh, const Matrix4x4& model, Vector4 plane, Vector3 sunDir, MeshData& out) {
    Caster all;
    all.indices = mesh.indices;
    flatten(mesh, all, model, plane, sunDir, out);
}

void ProjectedShadows::flatten(const MeshData& mesh, const Caster& caster, const Matrix4x4& model, Vector4 plane,
                               Vector3 sunDir, MeshData& out) {
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (MeshVertex v : mesh.vertices) {
        const Vector3 p = flattenPoint(model.MultiplyPoint3x4({v.px, v.py, v.pz}), plane, sunDir);
        v.px = p.x, v.py = p.y, v.pz = p.z;
        out.vertices.push_back(v);
    }
    // Of the closed parts, the triangles whose front (clockwise seen from outside) faces the sun.
    for (std::size_t t = 0; t + 2 < caster.closed; t += 3) {
        auto corner = [&](std::size_t k) {
            const MeshVertex& v = mesh.vertices[caster.indices[t + k]];
            return model.MultiplyPoint3x4({v.px, v.py, v.pz});
        };
        const Vector3 a = corner(0), b = corner(1), c = corner(2);
        if (!(Vector3::Dot(Vector3::Cross(b - a, c - a), sunDir) < 0)) continue;
        for (std::size_t k = 0; k < 3; ++k) out.indices.push_back(base + caster.indices[t + k]);
    }
    for (std::size_t i = caster.closed; i < caster.indices.size(); ++i) out.indices.push_back(base + caster.indices[i]);
}

bool ProjectedShadows::begin(const Matrix4x4& viewProj, Vector3 sunDir, float shade) {
    Program& p = program_;
    if (!p.tried) {
        p.tried = true;
        std::string error;
        if (!p.program.build("projected shadows", kVertex, kFragment, error)) {
            Log::error("renderer: " + error);
        } else {
            const ShaderProgram& s = p.program;
            p.viewProj = s.uniform("uViewProj"), p.model = s.uniform("uModel"), p.plane = s.uniform("uPlane");
            p.sunDir = s.uniform("uSunDir"), p.flatten = s.uniform("uFlatten"), p.shade = s.uniform("uShade");
        }
    }
    if (!p.program.valid()) return false;
    current_ = &p;
    p.program.use();
    gl::UniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.data());
    gl::Uniform3f(p.sunDir, sunDir.x, sunDir.y, sunDir.z);
    gl::Uniform1f(p.shade, shade);
    // Multiplies what is drawn already; every pixel once (stencil 0 -> 1).
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);  // flattening turns some triangles over (see draw)
    culling_ = false;
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(-1.0f, -2.0f);
    gl::Enable(GL_STENCIL_TEST);
    gl::StencilFunc(GL_EQUAL, 0, 0xff);
    gl::StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    return true;
}

void ProjectedShadows::draw(const GpuMesh& mesh, std::size_t first, std::size_t count, const Matrix4x4& model,
                            const Vector4* plane, bool closed) {
    if (!current_) return;
    // Flattened, the triangles facing the sun keep their winding and those
    // facing away turn over (seen from the sun's side of the plane; from the
    // other side the other way round): either half covers a closed mesh's shadow.
    if (closed != culling_) {
        culling_ = closed;
        if (closed) {
            gl::Enable(GL_CULL_FACE);
            gl::CullFace(GL_BACK);
        } else {
            gl::Disable(GL_CULL_FACE);
        }
    }
    gl::UniformMatrix4fv(current_->model, 1, GL_FALSE, model.data());
    gl::Uniform1f(current_->flatten, plane ? 1.0f : 0.0f);
    if (plane) gl::Uniform4f(current_->plane, plane->x, plane->y, plane->z, plane->w);
    else gl::Uniform4f(current_->plane, 0, 1, 0, 0);
    mesh.draw(first, count);
}

void ProjectedShadows::end() {
    if (!current_) return;
    current_ = nullptr;
    gl::Disable(GL_STENCIL_TEST);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
}

}  // namespace sky
