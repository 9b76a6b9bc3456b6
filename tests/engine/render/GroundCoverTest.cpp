// The sky's cells are skipped where the terrain will surely cover the
// pixels. "Surely" must hold: a ray that could miss the ground (through a
// hole, past the edge of the world, beyond the far plane) must keep its sky,
// or the player sees the bare clear colour there.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/render/SceneRenderer.h"

namespace sky {
namespace {

// A world like the gameplay level's: 72 km of land, its lowest point 40 m
// below sea level, in pieces that tile it exactly.
SceneRenderer::Ground world(float area) {
    SceneRenderer::Ground g;
    g.min = {-36000, -40, -36000};
    g.max = {36000, 640, 36000};
    g.area = area;
    g.layers = 1;
    g.any = true;
    return g;
}
constexpr float kTiled = 72000.0f * 72000.0f;

struct Ray {
    const char* what;
    SceneRenderer::Ground ground;
    Vector3 eye, direction;
    float farPlane;
    bool meets;
};

class GroundCover : public ::testing::TestWithParam<Ray> {};

TEST_P(GroundCover, TheSkyIsSkippedOnlyWhereTheGroundSurelyCovers) {
    const Ray& r = GetParam();
    EXPECT_EQ(SceneRenderer::rayMeetsGround(r.ground, r.eye, Vector3(0, 0, 1), r.farPlane, r.direction), r.meets)
        << r.what;
}

// Test names from the case's words (the default prints the object's bytes,
// pointers included, which differ from run to run).
std::string nameOf(const ::testing::TestParamInfo<Ray>& info) {
    std::string n;
    for (const char* c = info.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    Rays, GroundCover,
    ::testing::Values(
        Ray{"steeply down from the runway", world(kTiled), {0, 3, 0}, {0, -0.5f, 1}, 10000, true},
        Ray{"a hair below the horizon: the ground lies beyond the far plane", world(kTiled), {0, 3, 0}, {0, -0.001f, 1},
            10000, false},
        Ray{"level", world(kTiled), {0, 3, 0}, {0, 0, 1}, 10000, false},
        Ray{"up", world(kTiled), {0, 3, 0}, {0, 0.3f, 1}, 10000, false},
        Ray{"high up, the far plane near", world(kTiled), {0, 3000, 0}, {0, -0.2f, 1}, 10000, false},
        Ray{"high up, the far plane far enough", world(kTiled), {0, 3000, 0}, {0, -0.5f, 1}, 10000, true},
        Ray{"near the edge of the world", world(kTiled), {30000, 3, 0}, {0, -0.5f, 1}, 10000, false},
        Ray{"a far plane longer than the world", world(kTiled), {0, 3, 0}, {0, -0.5f, 1}, 1000000, false},
        Ray{"a piece missing: a hole somewhere", world(kTiled * 8 / 9), {0, 3, 0}, {0, -0.5f, 1}, 10000, false},
        Ray{"below the lowest ground", world(kTiled), {0, -60, 0}, {0, -0.5f, 1}, 10000, false},
        Ray{"no terrain at all", SceneRenderer::Ground{}, {0, 3, 0}, {0, -0.5f, 1}, 10000, false}), nameOf);

}  // namespace
}  // namespace sky
