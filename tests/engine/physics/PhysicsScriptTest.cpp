/*
 * Calls the script handlers for velocity and angular velocity directly with JSON and checks that
 * they change the named object's body, and that a target without a body or a vector of two numbers
 * makes them return false with an error text.
 */
#include "PhysicsFixture.h"
#include "engine/scene/ScriptRunner.h"

namespace sky::test {
namespace {

using PhysicsScript = PhysicsTest;

TEST_F(PhysicsScript, SetsABodysVelocities) {
    Rigidbody* rb = body(make("Player"), 1, false);
    const ScriptActions::Handler* velocity = ScriptActions::find("velocity");
    const ScriptActions::Handler* spin = ScriptActions::find("angularVelocity");
    ASSERT_NE(velocity, nullptr);
    ASSERT_NE(spin, nullptr);
    std::string error;
    ASSERT_TRUE((*velocity)(Json{{"do", "velocity"}, {"target", "Player"}, {"value", {0, 0, 30}}}, error))
        << error;
    ASSERT_TRUE((*spin)(Json{{"do", "angularVelocity"}, {"target", "Player"}, {"value", {0, 1, 0}}}, error))
        << error;
    EXPECT_EQ(rb->velocity(), Vector3(0, 0, 30));
    step();
    // Gravity is off, so one step of 0.02 s carries the body 30 * 0.02 = 0.6 along z.
    EXPECT_NEAR(rb->position().z, 0.6f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 1, 1e-4f);

    make("Tree");
    EXPECT_FALSE((*velocity)(Json{{"do", "velocity"}, {"target", "Tree"}, {"value", {1, 2, 3}}}, error));
    EXPECT_EQ(error, "'Tree' has no Rigidbody");
    EXPECT_FALSE((*velocity)(Json{{"do", "velocity"}, {"target", "Player"}, {"value", {1, 2}}}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace sky::test
