// Bullet shapes for the collider components, with the object's scale baked in.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "shared/Mathf.h"

namespace sky {
namespace {

void refuse(const Collider& c, const std::string& why) {
    Log::warning(std::string(c.typeName()) + " on '" +
                 (c.gameObject() ? c.gameObject()->path() : std::string("?")) +
                 "' takes no part in physics: " + why);
}

// Sizes need this because a mirrored object has negative scale factors. Offsets use the signed
// scale instead.
Vector3 absolute(Vector3 v) {
    return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

}  // namespace

// Rebuilds the proxy's shape from nothing, so it can be called again after a change of collider or
// scale. cp.collider must be set, and cp.body must already say whether a Rigidbody owns the
// collider, since meshes and terrains depend on it.
void PhysicsWorld::Impl::buildShape(ColliderProxy& cp) {
    // The shape goes first: mesh and terrain shapes hold raw pointers into the mesh interface and
    // the arrays cleared after it.
    cp.shape.reset();
    cp.meshInterface.reset();
    cp.vertexData.clear();
    cp.indexData.clear();
    cp.heightData.clear();
    cp.usable = false;
    cp.volume = 0;
    cp.convex = true;
    cp.offset = btVector3(0, 0, 0);
    const Collider& c = *cp.collider;
    const Vector3 scale = c.transform()->lossyScale();
    const Vector3 a = absolute(scale);
    // Stored before any refusal, so a refused collider also records the scale it was judged at.
    cp.bakedScale = scale;

    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            const Vector3 half = Vector3::Scale(box.size(), a) * 0.5f;
            const float smallest = std::min({half.x, half.y, half.z});
            if (!(smallest > 0)) return refuse(c, "its size is zero");
            auto shape = std::make_unique<btBoxShape>(toBt(half));
            // The margin of a Bullet box lies inside its extents, so it must stay well below the
            // thinnest half size. A smallest half of 0.1 gives 0.02; one of 0.5 would give 0.1 and
            // is held to 0.04.
            shape->setMargin(std::min(0.04f, smallest * 0.2f));
            cp.shape = std::move(shape);
            // With the signed scale a mirrored object's centre changes sides: centre x 1 at scale
            // x -2 lands at -2.
            cp.offset = toBt(Vector3::Scale(box.center(), scale));
            cp.volume = 8 * half.x * half.y * half.z;
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            // A sphere has to stay round, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
            // becomes 1.5.
            const float r = sphere.radius() * std::max({a.x, a.y, a.z});
            // Written as a negation so that a NaN radius is refused too.
            if (!(r > 0)) return refuse(c, "its radius is zero");
            cp.shape = std::make_unique<btSphereShape>(r);
            cp.offset = toBt(Vector3::Scale(sphere.center(), scale));
            cp.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            float r = 0, h = 0;
            capsule.scaledSize(r, h);
            if (!(r > 0)) return refuse(c, "its radius is zero");
            // Bullet wants the distance between the cap centres, not the full height. Height 2
            // with radius 0.5 gives 1; height 0.8 would give -0.2 and becomes 0, which leaves a
            // sphere.
            const float cylinder = std::max(0.0f, h - 2 * r);
            // The clamp sends a direction out of range to the X or Z capsule, so a shape is made
            // for whatever value is stored.
            switch (std::clamp(capsule.direction(), 0, 2)) {
                case 0:
                    cp.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
                    break;
                case 1:
                    cp.shape = std::make_unique<btCapsuleShape>(r, cylinder);
                    break;
                default:
                    cp.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
                    break;
            }
            cp.offset = toBt(Vector3::Scale(capsule.center(), scale));
            // The two caps together make one full sphere.
            cp.volume = Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
            break;
        }
        case Collider::Kind::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c);
            std::string why = mesh.problem();
            if (!why.empty()) return refuse(c, why);
            std::vector<Vector3> vertices;
            std::vector<int> indices;
            mesh.buildMesh(vertices, indices);
            if (cp.body) {
                // Moving meshes collide as their convex hull.
                auto hull = std::make_unique<btConvexHullShape>();
                // Reads the first vertex without a check, so a mesh that passes problem() has to
                // yield at least one.
                Vector3 lo = Vector3::Scale(vertices[0], scale), hi = lo;
                for (const Vector3& v : vertices) {
                    Vector3 s = Vector3::Scale(v, scale);
                    // False puts off the bounds update, which recalcLocalAabb then does once for
                    // all points.
                    hull->addPoint(toBt(s), false);
                    lo = Vector3::Min(lo, s);
                    hi = Vector3::Max(hi, s);
                }
                hull->recalcLocalAabb();
                hull->setMargin(0.01f);
                Vector3 extent = hi - lo;
                // The volume is that of the bounding box, not of the hull. The floor keeps a flat
                // mesh above zero: 2 x 0 x 3 counts as 2 * 0.001 * 3 = 0.006.
                cp.volume = std::max(extent.x, 1e-3f) * std::max(extent.y, 1e-3f) * std::max(extent.z, 1e-3f);
                cp.shape = std::move(hull);
                break;
            }
            cp.vertexData.reserve(vertices.size() * 3);
            for (const Vector3& v : vertices) {
                Vector3 s = Vector3::Scale(v, scale);
                cp.vertexData.insert(cp.vertexData.end(), {s.x, s.y, s.z});
            }
            cp.indexData = indices;
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(cp.indexData.size() / 3);
            // Bullet keeps these pointers and copies nothing, which is why the data lives in the
            // proxy. Neither array may be resized while the shape exists.
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(cp.indexData.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = static_cast<int>(vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(cp.vertexData.data());
            part.m_vertexStride = 3 * sizeof(btScalar);
            part.m_indexType = PHY_INTEGER;
            // Matches vertexData only while btScalar is a float, as in a single-precision Bullet
            // build.
            part.m_vertexType = PHY_FLOAT;
            cp.meshInterface = std::make_unique<btTriangleIndexVertexArray>();
            cp.meshInterface->addIndexedMesh(part, PHY_INTEGER);
            // The constructor builds the tree from the arrays, so they must be complete by now.
            // The volume stays 0 for this shape.
            cp.shape = std::make_unique<btBvhTriangleMeshShape>(cp.meshInterface.get(), true);
            cp.convex = false;
            break;
        }
        case Collider::Kind::Terrain: {
            const auto& terrain = static_cast<const TerrainCollider&>(c);
            std::string why = terrain.problem();
            if (!why.empty()) return refuse(c, why);
            if (cp.body) return refuse(c, "a terrain cannot move with a Rigidbody");
            std::vector<float> fractions;
            terrain.buildHeights(fractions);
            const int n = terrain.resolution();
            const Vector3 size = Vector3::Scale(terrain.size(), a);
            cp.heightData.resize(fractions.size());
            // Height is baked into the samples here, so the local scaling below leaves y at 1.
            for (std::size_t i = 0; i < fractions.size(); ++i) cp.heightData[i] = fractions[i] * size.y;
            cp.terrainResolution = n;
            cp.terrainHalfHeight = size.y * 0.5f;
            auto field = std::make_unique<btHeightfieldTerrainShape>(n, n, cp.heightData.data(), 0.0f, size.y,
                                                                     1, false);
            // n samples span n - 1 cells: 129 samples over a width of 256 lie 2 apart. The
            // resolution must therefore be above 1.
            const float cell = 1.0f / static_cast<float>(n - 1);
            field->setLocalScaling(btVector3(size.x * cell, 1, size.z * cell));
            field->buildAccelerator();
            // Bullet centres a field on its origin, halfway up its height range.
            cp.offset = btVector3(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
            cp.shape = std::move(field);
            cp.convex = false;
            break;
        }
    }
    // A kind without a case above ends here with no shape and stays unusable.
    cp.usable = cp.shape != nullptr;
}

}  // namespace sky
