#pragma once
// A view into the scene: what the renderer draws from. The camera looks
// along its object's +z with +y up. Layers listed in layerCullDistances are
// drawn only up to that distance (0: up to the far plane), so small scenery
// can stop well before the horizon.
#include <vector>

#include "engine/scene/TypeInfo.h"
#include "shared/Matrix4x4.h"
#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

class Camera : public Component {
public:
    static constexpr int kLayers = 32;
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    float fieldOfView = 60;  // vertical, degrees, (0, 180)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Set by game code that drives this camera's far plane itself (the flight
    // camera's far plane follows the altitude); whoever else sets the camera's
    // lens then leaves the far plane alone.
    bool farClipPlaneHeld = false;
    std::vector<float> layerCullDistances = std::vector<float>(kLayers, 0.0f);  // metres per layer
    float depth = 0;  // cameras draw in depth order, higher on top
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    int cullingMask = -1;  // bit per layer drawn
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, metres

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    // How far objects of `layer` are drawn: its cull distance, or the far plane.
    float cullDistanceFor(int layer) const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix(float aspect) const;
    // (0, 0) bottom-left to (1, 1) top-right of the view; z is the distance in
    // front of the camera (negative behind it).
    Vector3 WorldToViewportPoint(Vector3 world, float aspect) const;

    // The enabled, active camera tagged "MainCamera"; else the one enabled
    // first; else null. Cameras of a scene still loading in the background
    // do not count.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    static void Describe(TypeInfo<Camera>& t);

private:
    // Several screen elements project through the camera each frame: the
    // matrices are kept for as long as the camera stays exactly where it
    // was and its lens and the screen's proportions stay the same.
    const Matrix4x4& keptWorldToCamera() const;
    const Matrix4x4& keptProjection(float aspect) const;
    mutable Matrix4x4 worldToCamera_;
    mutable Vector3 matrixPosition_;
    mutable Quaternion matrixRotation_;
    mutable bool matrixKept_ = false;
    struct Lens {
        float fieldOfView, aspect, nearClipPlane, farClipPlane, orthographicSize;
        bool orthographic;
    };
    mutable Matrix4x4 projection_;
    mutable Lens projectionLens_{};
    mutable bool projectionKept_ = false;
};

}  // namespace sky
