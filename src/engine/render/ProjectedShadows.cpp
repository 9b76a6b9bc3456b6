#include "engine/render/ProjectedShadows.h"

#include <cmath>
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

void ProjectedShadows::flatten(const MeshData& mesh, const Matrix4x4& model, Vector4 plane, Vector3 sunDir, MeshData& out) {
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (MeshVertex v : mesh.vertices) {
        const Vector3 p = flattenPoint(model.MultiplyPoint3x4({v.px, v.py, v.pz}), plane, sunDir);
        v.px = p.x, v.py = p.y, v.pz = p.z;
        out.vertices.push_back(v);
    }
    for (std::uint32_t i : mesh.indices) out.indices.push_back(base + i);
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
    gl::Disable(GL_CULL_FACE);  // flattening turns some triangles over
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(-1.0f, -2.0f);
    gl::Enable(GL_STENCIL_TEST);
    gl::StencilFunc(GL_EQUAL, 0, 0xff);
    gl::StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    return true;
}

void ProjectedShadows::draw(const GpuMesh& mesh, std::size_t first, std::size_t count, const Matrix4x4& model,
                            const Vector4* plane) {
    if (!current_) return;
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
