// The sky's cells are skipped where the terrain will surely cover the
// pixels. "Surely" must hold: a ray that could miss the ground (through a
// hole, past the edge of the world, beyond the far plane) must keep its sky,
// or the player sees the bare clear colour there.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>

#include "engine/render/SceneRenderer.h"
#include "shared/Quaternion.h"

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

// The sky's cells against the pixels: every pixel that looks above the
// ground band where the ground may not cover lies in a drawn cell, and no
// cell is drawn that the ground covers whole (its sky would be painted over:
// pixels paid for twice).
struct SkyView {
    const char* what;
    Vector3 eye;
    Vector3 euler;  // pitch (down), yaw, roll in degrees
    float fov, farPlane;
    bool ground;    // the terrain is drawn out to the far plane
};

class SkyCells : public ::testing::TestWithParam<SkyView> {};

TEST_P(SkyCells, DrawnWhereSomePixelNeedsTheSkyOnly) {
    const SkyView& c = GetParam();
    const SceneRenderer::Ground g = world(kTiled);
    const Quaternion turn = Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z);
    const Matrix4x4 view = Matrix4x4::TRS(Vector3::zero(), turn, Vector3::one()).inverse();
    const Matrix4x4 inv = (Matrix4x4::Perspective(c.fov, 4.0f / 3.0f, 0.3f, c.farPlane) * view).inverse();
    const Vector3 forward = turn * Vector3(0, 0, 1);
    std::array<bool, SceneRenderer::kSkyCols * SceneRenderer::kSkyRows> draw{};
    SceneRenderer::skyCells(inv, c.ground, g, c.eye, forward, c.farPlane, draw);

    constexpr int cols = SceneRenderer::kSkyCols, rows = SceneRenderer::kSkyRows, per = 12;  // samples a cell side
    int needed = 0;
    std::array<bool, cols * rows> open{};
    for (int y = 0; y <= rows * per; ++y)
        for (int x = 0; x <= cols * per; ++x) {
            const Vector4 far = inv * Vector4(-1.0f + 2.0f * x / (cols * per), -1.0f + 2.0f * y / (rows * per), 1, 1);
            const Vector3 d = Vector3(far.x, far.y, far.z).normalized() * (far.w < 0 ? -1.0f : 1.0f);
            const bool covered = c.ground && SceneRenderer::rayMeetsGround(g, c.eye, forward, c.farPlane, d);
            const bool sky = d.y > -SceneRenderer::kGroundBand && !covered;
            // The cells this sample touches (on a cell edge: both sides).
            for (int j = std::max(0, (y - 1) / per); j <= std::min(rows - 1, y / per); ++j)
                for (int i = std::max(0, (x - 1) / per); i <= std::min(cols - 1, x / per); ++i) {
                    const auto k = static_cast<std::size_t>(j * cols + i);
                    open[k] = open[k] || !covered;
                    if (!sky) continue;
                    ++needed;
                    EXPECT_TRUE(draw[k]) << c.what << ": the sky left out at " << x << ", " << y;
                }
        }
    for (std::size_t k = 0; k < draw.size(); ++k)
        EXPECT_FALSE(draw[k] && !open[k]) << c.what << ": cell " << k << " drawn where the ground covers it whole";
    EXPECT_GT(needed, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Views, SkyCells,
    ::testing::Values(SkyView{"on the runway, looking a little down", {0, 3, 0}, {5, 0, 0}, 60, 10000, true},
                      SkyView{"climbing, banked", {0, 300, 0}, {-10, 30, 25}, 60, 10000, true},
                      SkyView{"high, looking down, the far plane short of the ground", {0, 3000, 0}, {35, 0, 0}, 60,
                              10000, true},
                      SkyView{"rolled on its back", {0, 500, 0}, {0, 0, 170}, 70, 20000, true},
                      SkyView{"the ground not drawn out", {0, 3, 0}, {5, 0, 0}, 60, 10000, false},
                      SkyView{"narrow, from the tower", {0, 40, 0}, {2, 90, 0}, 28, 10000, true}),
    [](const ::testing::TestParamInfo<SkyView>& info) {
        std::string n;
        for (const char* ch = info.param.what; *ch; ++ch) n += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
        return n;
    });

}  // namespace
}  // namespace sky
