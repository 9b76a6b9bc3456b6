// Every camera fills the whole screen, so one that clears the colour paints
// over all the cameras drawn before it: those must not be drawn at all (the
// gameplay level keeps a spare camera below the flight camera), and the
// ones after it, which only clear depth or nothing, draw on top of it.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SceneRenderer.h"
#include "engine/scene3d/Camera.h"

namespace sky {
namespace {

using Clear = Camera::ClearFlags;

struct Stack {
    const char* what;
    std::vector<Clear> clears;  // in drawing order
    std::size_t firstSeen;
};

class HiddenCameras : public ::testing::TestWithParam<Stack> {};

TEST_P(HiddenCameras, DrawingStartsAtTheLastCameraThatClearsTheColour) {
    const Stack& s = GetParam();
    std::vector<std::unique_ptr<Camera>> owned;
    std::vector<const Camera*> cameras;
    for (Clear c : s.clears) {
        owned.push_back(std::make_unique<Camera>());
        owned.back()->clearFlags = c;
        cameras.push_back(owned.back().get());
    }
    EXPECT_EQ(SceneRenderer::firstSeenCamera(cameras), s.firstSeen) << s.what;
}

// Test names from the case's words (the default prints the object's bytes,
// pointers included, which differ from run to run).
std::string nameOf(const ::testing::TestParamInfo<Stack>& info) {
    std::string n;
    for (const char* c = info.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, HiddenCameras,
    ::testing::Values(Stack{"one camera", {Clear::Skybox}, 0},
                      Stack{"a spare camera under the flight camera", {Clear::Skybox, Clear::Skybox}, 1},
                      Stack{"a solid colour hides the sky below", {Clear::Skybox, Clear::SolidColor}, 1},
                      Stack{"an overlay that clears depth only", {Clear::Skybox, Clear::Depth}, 0},
                      Stack{"an overlay that clears nothing", {Clear::SolidColor, Clear::Skybox, Clear::Nothing}, 1},
                      Stack{"no camera clears the colour", {Clear::Depth, Clear::Nothing}, 0},
                      Stack{"the hidden ones are all below", {Clear::Skybox, Clear::Skybox, Clear::Skybox, Clear::Depth}, 2}), nameOf);

}  // namespace
}  // namespace sky
