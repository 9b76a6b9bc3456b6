// One fixed step of a level-sized world: an aeroplane on three wheels, a
// 256 x 256 height field, 50 static boxes and 30 triggers (one of them around
// the aeroplane), two ray casts a step. The same world is also built directly
// with Bullet, and its bare step (with the same two rays) is timed in the
// same run, so the cost of our layer reads as a ratio. Heap allocations per
// step are counted by the replaced global operator new.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace sky {
namespace {

// Builds one level twice, through the engine in GameLevel and through Bullet calls in BareLevel,
// and times a step of each. The constants and the three placement functions feed both
// constructors, so the geometry agrees; anything written inside one constructor, such as the
// recipe arguments or the box size, has to be mirrored by hand in the other. Each constructor ends
// with 200 untimed steps, and each step() casts two rays and then advances the world by 0.02 s.
// The benchmark functions construct their levels first and measure only the step() calls after
// that.
constexpr int kResolution = 256;
const Vector3 kTerrainSize{2000, 40, 2000};
const Vector3 kTerrainCorner{-1000, -45, -1000};  // hills stay below the runway
// With a height of 1 the slab spans y -1 to 0, so its top is the zero level that the plane and the
// boxes are placed against. The terrain tops out at -45 + 40 = -5.
const Vector3 kRunwayCentre{0, -0.5f, 0};
const Vector3 kRunwaySize{40, 1, 800};
const Vector3 kPlaneStart{0, 0.94f, -300};
const Vector3 kHullSize{2, 1, 6};
constexpr float kPlaneMass = 1200;

// Callers start at i = 1, which gives (-191, 2, 73). The step of 9 in x keeps the 4-wide boxes
// from touching one another.
Vector3 boxCentre(int i) {
    return {-200 + 9.0f * static_cast<float>(i), 2, 60 + 13.0f * static_cast<float>(i % 7)};
}
// Trigger 0 shares the plane's starting z of -300; the last, i = 29, stands at z 425.
Vector3 triggerCentre(int i) {
    return {0, 5, -300 + 25.0f * static_cast<float>(i)};
}
// The first trigger spans y -5 to 15 and z -315 to -285, so the plane starts wholly inside it and
// a standing overlap is part of the measured step. The others are thin gates.
Vector3 triggerSize(int i) {
    return i == 0 ? Vector3(30, 20, 30) : Vector3(12, 12, 2);
}

// --- The game's world -------------------------------------------------------

class GameLevel {
public:
    GameLevel() {
        // The builder captures nothing and reads only constants of this namespace, so it does not
        // depend on the lifetime of this GameLevel.
        SceneManager::get().registerBuilder("BenchLevel", [](Scene& s, std::string&) {
            GameObject* land = s.createObject("Land");
            land->transform()->setPosition(kTerrainCorner);
            land->AddComponent<TerrainCollider>()->setRecipe("hills", kResolution, kTerrainSize, 11, 6);
            GameObject* runway = s.createObject("Runway1");
            runway->setTag("RunWay");
            runway->transform()->setPosition(kRunwayCentre);
            runway->AddComponent<BoxCollider>()->setSize(kRunwaySize);
            // Starts at 1 because the runway is itself a box: 49 here and the runway make 50.
            // BareLevel counts the same way.
            for (int i = 1; i < 50; ++i) {
                GameObject* b = s.createObject("Box");
                b->transform()->setPosition(boxCentre(i));
                b->AddComponent<BoxCollider>()->setSize({4, 4, 4});
            }
            for (int i = 0; i < 30; ++i) {
                GameObject* t = s.createObject("Ring");
                t->transform()->setPosition(triggerCentre(i));
                auto* c = t->AddComponent<BoxCollider>();
                c->setSize(triggerSize(i));
                c->setIsTrigger(true);
            }
            GameObject* plane = s.createObject("Plane");
            plane->setTag("Body");
            plane->transform()->setPosition(kPlaneStart);
            plane->AddComponent<BoxCollider>()->setSize(kHullSize);
            auto* rb = plane->AddComponent<Rigidbody>();
            rb->setMass(kPlaneMass);
            // Wheel positions are local to the plane: one at z 2.5 and a pair at z -0.5, 1.2 to
            // either side.
            for (Vector3 m :
                 {Vector3(0, -0.4f, 2.5f), Vector3(-1.2f, -0.4f, -0.5f), Vector3(1.2f, -0.4f, -0.5f)}) {
                GameObject* w = s.createObject("Wheel", plane->transform());
                w->transform()->setLocalPosition(m);
                w->AddComponent<WheelCollider>()->radius = 0.3f;
            }
            return true;
        });
        std::string error;
        SceneManager::get().loadNow("BenchLevel", error);
        world = PhysicsWorld::current();
        plane = SceneManager::get().activeScene()->findByPath("Plane")->transform();
        for (int i = 0; i < 200; ++i) step();  // settle on the wheels, fill every reserve
    }
    void step() {
        RaycastHit hit;
        // Starts near y -9, below the runway's underside at -1, so the slab cannot be what this
        // ray hits.
        Physics::Raycast(plane->position() - Vector3(0, 10, 0), Vector3::down(), hit);  // altitude
        Physics::Raycast(plane->position(), Vector3::down(), hit);                      // runway probe
        benchmark::DoNotOptimize(hit.distance);
        world->fixedStep(0.02f);
    }

    // Declared first, so the engine exists before the constructor body loads the scene. The two
    // pointers below it are borrowed, not owned.
    Engine engine;
    PhysicsWorld* world = nullptr;
    Transform* plane = nullptr;
};

// --- The same world, straight on Bullet -------------------------------------

btTransform at(Vector3 p) {
    btTransform t = btTransform::getIdentity();
    t.setOrigin(btVector3(p.x, p.y, p.z));
    return t;
}

class BareLevel {
public:
    BareLevel() {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        // As the game's world does: static objects sleep and keep their bounds.
        world->setForceUpdateAllAabbs(false);
        // The terrain, with the game's own heights.
        TerrainCollider terrain;  // not on any object: only its recipe is used
        terrain.setRecipe("hills", kResolution, kTerrainSize, 11, 6);
        std::vector<float> fractions;
        terrain.buildHeights(fractions);
        // Bullet gets real heights, so a fraction of 0.5 becomes 20. The shape keeps a pointer
        // into this vector instead of copying it, so the vector must be full before the shape is
        // made and must not grow afterwards.
        for (float f : fractions) heights.push_back(f * kTerrainSize.y);
        auto field = std::make_unique<btHeightfieldTerrainShape>(kResolution, kResolution, heights.data(),
                                                                 0.0f, kTerrainSize.y, 1, false);
        // 256 samples span 255 cells, so neighbours lie 2000 / 255, about 7.84, apart. The y scale
        // stays 1 because the heights are already scaled.
        const float cell = 1.0f / (kResolution - 1);
        field->setLocalScaling(btVector3(kTerrainSize.x * cell, 1, kTerrainSize.z * cell));
        field->buildAccelerator();
        // Bullet centres a height field on the middle of its height range, so the corner is
        // shifted by half the size: y = -45 + 20 = -25.
        addStatic(field.release(), kTerrainCorner + kTerrainSize * 0.5f, false);
        addStatic(new btBoxShape(btVector3(kRunwaySize.x, kRunwaySize.y, kRunwaySize.z) * 0.5f),
                  kRunwayCentre, false);
        for (int i = 1; i < 50; ++i) addStatic(new btBoxShape(btVector3(2, 2, 2)), boxCentre(i), false);
        for (int i = 0; i < 30; ++i) {
            Vector3 s = triggerSize(i) * 0.5f;
            addStatic(new btBoxShape(btVector3(s.x, s.y, s.z)), triggerCentre(i), true);
        }
        // The aeroplane: a compound hull, held up as its wheels would.
        hull = std::make_unique<btBoxShape>(btVector3(kHullSize.x, kHullSize.y, kHullSize.z) * 0.5f);
        compound = std::make_unique<btCompoundShape>();
        compound->addChildShape(btTransform::getIdentity(), hull.get());
        btVector3 inertia;
        compound->calculateLocalInertia(kPlaneMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kPlaneMass, nullptr, compound.get(), inertia);
        info.m_startWorldTransform = at(kPlaneStart);
        body = std::make_unique<btRigidBody>(info);
        // A body at rest would otherwise fall asleep, and the timed steps would skip its work.
        body->setActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(body.get());
        // Must follow addRigidBody, which gives the body the world's gravity. With zero gravity
        // the hull hovers clear of the runway.
        body->setGravity(btVector3(0, 0, 0));
        for (int i = 0; i < 200; ++i) step();
    }
    // Members are destroyed in reverse order, so the body and the objects go before the world.
    // They are taken out here so that the world never holds pointers to freed objects.
    ~BareLevel() {
        world->removeRigidBody(body.get());
        for (auto& o : objects) world->removeCollisionObject(o.get());
    }
    // Takes ownership of the shape. The transform is set before the object is added, since adding
    // it computes the bounds, and a sleeping object's bounds are not refreshed later.
    void addStatic(btCollisionShape* shape, Vector3 centre, bool trigger) {
        shapes.emplace_back(shape);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(at(centre));
        if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->forceActivationState(ISLAND_SLEEPING);
        // The mask drops the static bit, so static objects never pair with each other, even where
        // a trigger cuts through the runway.
        world->addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
    }
    void step() {
        const btVector3 p = body->getWorldTransform().getOrigin();
        for (float drop : {10.0f, 0.0f}) {
            btVector3 from = p - btVector3(0, drop, 0);
            btCollisionWorld::ClosestRayResultCallback cb(from, from - btVector3(0, 2000, 0));
            world->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
            benchmark::DoNotOptimize(cb.m_closestHitFraction);
        }
        // Zero substeps makes Bullet advance exactly once by the given time, with no accumulator
        // carrying a remainder over.
        world->stepSimulation(0.02f, 0, 0.02f);
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<float> heights;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btBoxShape> hull;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
};

void BM_GameStep(benchmark::State& state) {
    GameLevel level;
    // Read after the level is built, so construction and the settling steps are not counted.
    long long before = bench::allocations();
    for (auto _ : state) level.step();
    state.counters["allocs_per_step"] = benchmark::Counter(
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_BareBulletStep(benchmark::State& state) {
    BareLevel level;
    long long before = bench::allocations();
    for (auto _ : state) level.step();
    state.counters["allocs_per_step"] = benchmark::Counter(
        static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations()));
}

// Both worlds, timed in turns of 200 steps, so both see the same machine load.
void BM_GameOverBareRatio(benchmark::State& state) {
    GameLevel game;
    BareLevel bare;
    using Clock = std::chrono::steady_clock;
    double gameNs = 0, bareNs = 0;
    long long steps = 0;
    // One iteration is 200 steps of each world, so the time the library reports covers 400 steps;
    // the counters below give the cost per step.
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 200; ++i) game.step();
        auto t1 = Clock::now();
        for (int i = 0; i < 200; ++i) bare.step();
        auto t2 = Clock::now();
        gameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        steps += 200;
    }
    state.counters["game_us_per_step"] = gameNs / static_cast<double>(steps) / 1000.0;
    state.counters["bare_us_per_step"] = bareNs / static_cast<double>(steps) / 1000.0;
    state.counters["ratio"] = bareNs > 0 ? gameNs / bareNs : 0;
}

}  // namespace
}  // namespace sky

BENCHMARK(sky::BM_GameStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(sky::BM_BareBulletStep)->Unit(benchmark::kMicrosecond);
// 20 iterations make 4000 steps of each world.
BENCHMARK(sky::BM_GameOverBareRatio)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
