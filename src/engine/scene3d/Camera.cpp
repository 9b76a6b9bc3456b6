/*
 * Keeps a process-wide list of enabled cameras and turns a camera's pose and lens into matrices.
 * OnEnable and OnDisable maintain the list, and main() picks from it in enabling order.
 * WorldToViewportPoint goes through two cached matrices, each rebuilt on demand when the values it
 * was built from differ from the current ones, so the public fields can be changed freely without
 * telling the camera.
 */
#include "engine/scene3d/Camera.h"

#include <algorithm>
#include <cstring>

namespace sky {
namespace {
std::vector<Camera*>& registry() {
    static std::vector<Camera*> r;
    return r;
}
}  // namespace

SKY_COMPONENT(Camera)

void Camera::Describe(TypeInfo<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("farClipPlaneHeld", &Camera::farClipPlaneHeld)
        .field("layerCullDistances", &Camera::layerCullDistances)
        .field("depth", &Camera::depth)
        .enumField("clearFlags", &Camera::clearFlags, {"Skybox", "SolidColor", "Depth", "Nothing"})
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .validate([](const Camera& c) -> std::string {
            // Written as negated comparisons so that NaN, which fails each comparison, is rejected
            // too.
            if (!(c.fieldOfView > 0 && c.fieldOfView < 180)) return "fieldOfView must be within (0, 180)";
            if (!(c.nearClipPlane > 0)) return "nearClipPlane must be positive";
            if (!(c.farClipPlane > c.nearClipPlane)) return "farClipPlane must be beyond nearClipPlane";
            if (c.layerCullDistances.size() > static_cast<std::size_t>(kLayers))
                return "layerCullDistances has " + std::to_string(c.layerCullDistances.size()) +
                       " entries; there are 32 layers";
            for (float d : c.layerCullDistances)
                if (!(d >= 0)) return "layerCullDistances must not be negative";
            if (c.orthographic && !(c.orthographicSize > 0)) return "orthographicSize must be positive";
            return {};
        });
}

void Camera::OnEnable() {
    // Erasing first keeps a camera from being listed twice; one that is enabled again moves to the
    // end of the order.
    std::erase(registry(), this);
    registry().push_back(this);
}
void Camera::OnDisable() {
    std::erase(registry(), this);
}
Camera::~Camera() {
    // Repeats OnDisable's removal so that the list cannot keep a pointer to a destroyed camera.
    std::erase(registry(), this);
}

const std::vector<Camera*>& Camera::allCameras() {
    // This is the live list, so enabling or disabling a camera while looping over it invalidates
    // the loop's iterators.
    return registry();
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : registry()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        // The scan goes on after the fallback is found, because a tagged camera enabled later
        // still wins.
        if (!first) first = c;
    }
    return first;
}

float Camera::cullDistanceFor(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layerCullDistances.size())) return farClipPlane;
    float d = layerCullDistances[static_cast<std::size_t>(layer)];
    // With the far plane at 1000, an entry of 250 gives 250, while 0 and 3000 both give 1000.
    return d > 0 ? std::min(d, farClipPlane) : farClipPlane;
}

namespace {
// Compares bytes, not values: a NaN matches itself and so does not force a rebuild on each call,
// while 0 and -0 differ and merely cost one.
bool sameBits(const void* a, const void* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}
bool sameBits(float a, float b) {
    return sameBits(&a, &b, sizeof a);
}
}  // namespace

const Matrix4x4& Camera::keptWorldToCamera() const {
    const Transform* t = transform();
    const Vector3 p = t->position();
    const Quaternion q = t->rotation();
    if (!matrixKept_ || !sameBits(&p, &matrixPosition_, sizeof p) ||
        !sameBits(&q, &matrixRotation_, sizeof q)) {
        // Built with unit scale, so the scale of the camera's object does not affect the view.
        worldToCamera_ = Matrix4x4::TRS(p, q, Vector3::one()).inverse();
        matrixPosition_ = p;
        matrixRotation_ = q;
        matrixKept_ = true;
    }
    return worldToCamera_;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return keptWorldToCamera();
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect;
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

const Matrix4x4& Camera::keptProjection(float aspect) const {
    const Lens& k = projectionLens_;
    // Only the size that the current mode uses is compared: changing fieldOfView on an
    // orthographic camera keeps the matrix.
    if (!projectionKept_ || k.orthographic != orthographic || !sameBits(k.aspect, aspect) ||
        !sameBits(k.nearClipPlane, nearClipPlane) || !sameBits(k.farClipPlane, farClipPlane) ||
        (orthographic ? !sameBits(k.orthographicSize, orthographicSize) : !sameBits(k.fieldOfView, fieldOfView))) {
        projection_ = projectionMatrix(aspect);
        projectionLens_ = {fieldOfView, aspect, nearClipPlane, farClipPlane, orthographicSize, orthographic};
        projectionKept_ = true;
    }
    return projection_;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world, float aspect) const {
    Vector3 view = keptWorldToCamera().MultiplyPoint3x4(world);
    Vector4 clip = keptProjection(aspect) * Vector4(view, 1);
    float w = orthographic ? 1.0f : clip.w;
    // Avoids dividing by zero by answering with the centre of the view. Otherwise clip.x = 2 with
    // w = 4 gives 0.5, which maps to 0.75 across the view.
    if (w == 0) return {0.5f, 0.5f, view.z};
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

}  // namespace sky
