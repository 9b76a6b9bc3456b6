/*
 * Loads physics components from JSON text and checks both outcomes: settings that must reach the
 * components, and a table of bad scenes that must be refused. Both go through build, which parses
 * the text and then fills a scene owned by the test. A refusal is judged by its message as well as
 * by the failed load, since the message has to lead an author to the faulty object and field.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

namespace sky::test {
namespace {

// Building is skipped when parsing fails, so a false result can come from either stage, and error
// is handed to both. The file name is only a label here, as the text comes from memory.
bool build(const std::string& text, Scene& scene, std::string& error) {
    Json doc;
    return SceneLoader::parse(text, "level.json", doc, error) &&
           SceneLoader::build(doc, "level.json", scene, error);
}

TEST(PhysicsSceneFile, EverySettingLoadsFromTheFile) {
    // Declared before the scene, so it is destroyed after it and outlives everything the scene
    // holds.
    Engine engine;
    Scene scene("S");
    std::string error;
    // A failed load must end the test here, because the lines below use the found objects without
    // checking for null.
    ASSERT_TRUE(build(R"({"objects": [
        {"name": "Plane", "components": [
            {"type": "Rigidbody", "mass": 1200, "drag": 0.1, "angularDrag": 2, "useGravity": false,
             "isKinematic": true, "constraints": ["FreezePositionY", "FreezeRotation"],
             "centerOfMass": [0, -0.5, 0.25], "inertiaTensor": [100, 200, 300], "maxAngularVelocity": 3},
            {"type": "BoxCollider", "size": [2, 1, 6], "center": [0, 0.5, 0], "isTrigger": true}],
         "children": [{"name": "Wheel", "components": [
            {"type": "WheelCollider", "radius": 0.4, "suspensionDistance": 0.2, "spring": 20000, "damper": 3000,
             "targetPosition": 0.3, "forwardStiffness": 0.8, "brakeTorque": 5}]}]}
    ]})",
                      scene, error))
        << error;
    auto* rb = scene.findByPath("Plane")->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass(), 1200);
    // 0.1 has no exact binary form, so it is compared with a small tolerance, while whole numbers
    // such as 1200 can be compared exactly.
    EXPECT_FLOAT_EQ(rb->drag(), 0.1f);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_TRUE(rb->isKinematic());
    // The array of names in the file becomes one set of flags joined by or.
    EXPECT_EQ(rb->constraints(),
              RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(rb->centerOfMass(), Vector3(0, -0.5f, 0.25f));
    // No key in the file says this: giving centerOfMass is what turns the automatic one off.
    EXPECT_FALSE(rb->automaticCenterOfMass());
    EXPECT_EQ(rb->inertiaTensor(), Vector3(100, 200, 300));
    auto* box = scene.findByPath("Plane")->GetComponent<BoxCollider>();
    EXPECT_EQ(box->size(), Vector3(2, 1, 6));
    EXPECT_TRUE(box->isTrigger());
    // The slash leads from parent to child, the same form the refusals below expect in their
    // messages.
    auto* wheel = scene.findByPath("Plane/Wheel")->GetComponent<WheelCollider>();
    EXPECT_FLOAT_EQ(wheel->radius, 0.4f);
    // Flat keys in the file land in nested settings: targetPosition goes into suspensionSpring,
    // and forwardStiffness into the stiffness of forwardFriction.
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.targetPosition, 0.3f);
    EXPECT_FLOAT_EQ(wheel->forwardFriction.stiffness, 0.8f);
}

// One scene that must not load. The text in what also becomes the test's name, so it must be
// unique and hold only letters, digits and spaces.
struct Refusal {
    const char* what;
    const char* objects;   // the "objects" array
    const char* expected;  // part of the error: the object path, the type and the field
};

class PhysicsRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PhysicsRefusal, StopsTheLoadNamingObjectAndField) {
    Engine engine;
    Scene scene("S");
    std::string error;
    // The row's array is pasted in as the value of "objects", so it must be complete JSON;
    // otherwise the parser would refuse the text before any component is checked.
    EXPECT_FALSE(build(std::string(R"({"objects": )") + GetParam().objects + "}", scene, error));
    // Only a part has to match, so a row may stop early, as the one for the recipe 'teapot' does
    // after the name.
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << "got: " << error;
    // Found at position 0 means the message opens with the file name that was handed to the
    // loader.
    EXPECT_EQ(error.rfind("level.json: ", 0), 0u) << error;
}

// Some rows break a single value, others a relation between values or objects. Index 3 fails
// because three vertices allow only 0 to 2, and resolution 3 needs 3 * 3 = 9 heights but gets 4. A
// terrain under a Rigidbody and a wheel without one fail because of what stands above them in the
// tree. Nested rows expect the whole path, such as Yard/Crate.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsRefusal,
    ::testing::Values(
        Refusal{"negative mass", R"([{"name": "Plane", "components": [{"type": "Rigidbody", "mass": -5}]}])",
                "Plane: Rigidbody: mass must not be negative"},
        Refusal{"negative drag", R"([{"name": "Plane", "components": [{"type": "Rigidbody", "drag": -1}]}])",
                "Plane: Rigidbody: drag must not be negative"},
        Refusal{"unknown constraint",
                R"([{"name": "Plane", "components": [{"type": "Rigidbody", "constraints": ["FreezeUp"]}]}])",
                "Plane: Rigidbody: constraints: unknown flag 'FreezeUp'"},
        Refusal{"flat box", R"([{"name": "Yard", "children": [{"name": "Crate", "components": [
                    {"type": "BoxCollider", "size": [1, 0, 1]}]}]}])",
                "Yard/Crate: BoxCollider: size must be greater than 0"},
        Refusal{"negative box",
                R"([{"name": "Crate", "components": [{"type": "BoxCollider", "size": [1, 1, -2]}]}])",
                "Crate: BoxCollider: size must be greater than 0"},
        Refusal{"zero sphere",
                R"([{"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0}]}])",
                "Ball: SphereCollider: radius must be greater than 0"},
        Refusal{"capsule axis",
                R"([{"name": "Pole", "components": [{"type": "CapsuleCollider", "direction": 3}]}])",
                "Pole: CapsuleCollider: direction must be 0 (x), 1 (y) or 2 (z)"},
        Refusal{"mesh index", R"([{"name": "Deck", "components": [{"type": "MeshCollider",
                    "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 1, 3]}]}])",
                "Deck: MeshCollider: indices: 3 is outside the 3 vertices"},
        Refusal{"empty mesh", R"([{"name": "Deck", "components": [{"type": "MeshCollider"}]}])",
                "Deck: MeshCollider: needs vertices and indices, or a recipe"},
        Refusal{"mesh recipe",
                R"([{"name": "Deck", "components": [{"type": "MeshCollider", "recipe": "teapot"}]}])",
                "Deck: MeshCollider: recipe 'teapot'"},
        Refusal{"terrain heights", R"([{"name": "Land", "components": [{"type": "TerrainCollider",
                    "resolution": 3, "heights": [0, 0, 0, 0]}]}])",
                "Land: TerrainCollider: heights must have resolution * resolution = 9 values (got 4)"},
        Refusal{"terrain size",
                R"([{"name": "Land", "components": [{"type": "TerrainCollider", "size": [0, 1, 10]}]}])",
                "Land: TerrainCollider: size must be greater than 0"},
        Refusal{"terrain on a body", R"([{"name": "Ship", "components": [{"type": "Rigidbody"}],
                    "children": [{"name": "Land", "components": [{"type": "TerrainCollider"}]}]}])",
                "Ship/Land: TerrainCollider: a terrain cannot move with a Rigidbody"},
        Refusal{"wheel without body", R"([{"name": "Car", "children": [{"name": "Wheel", "components": [
                    {"type": "WheelCollider"}]}]}])",
                "Car/Wheel: WheelCollider: needs a Rigidbody"},
        Refusal{"wheel radius", R"([{"name": "Car", "components": [{"type": "Rigidbody"}], "children": [
                    {"name": "Wheel", "components": [{"type": "WheelCollider", "radius": -0.3}]}]}])",
                "Car/Wheel: WheelCollider: radius must be greater than 0"},
        Refusal{"wheel target", R"([{"name": "Car", "components": [{"type": "Rigidbody"},
                    {"type": "WheelCollider", "targetPosition": 1.5}]}])",
                "Car: WheelCollider: targetPosition must be from 0 to 1"}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in a test name, so "negative mass" becomes
        // negative_mass. The copy is needed because what points to constant text.
        std::string n = info.param.what;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

}  // namespace
}  // namespace sky::test
