#pragma once
// Scene queries against the running physics world.
//
// Layers: an object's layer (0 to 31) selects the bit (1 << layer) of a layer
// mask. Layer 0 is "Default"; layer 2 is "Ignore Raycast", left out of
// DefaultRaycastLayers. Triggers are not hit unless asked for.
#include <vector>

#include "shared/Mathf.h"
#include "shared/Vector3.h"

namespace sky {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;       // world
    Vector3 normal;      // unit, facing the ray
    float distance = 0;  // metres from the origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any
    Transform* transform = nullptr;  // the body's transform, or the collider's when static
};

enum class QueryTriggerInteraction { Ignore, Collide };

class Physics {
public:
    static constexpr int DefaultLayer = 0;
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

    // The nearest collider along the ray within maxDistance metres. A ray
    // that starts inside a box, sphere or capsule does not hit that one.
    // False (hit untouched) when nothing is hit, with no world, or for a zero direction.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Every collider along the ray, nearest first; returns how many.
    static int RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                          float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Queries see bodies where game code put them at once; colliders without
    // a body that game code moved are seen there after the next step, or
    // after this call.
    static void SyncTransforms();

    static Vector3 gravity();
    static void setGravity(Vector3 g);
};

}  // namespace sky
