/*
 * Checks the easing curves over the whole list of types, then the traits of single families and
 * the lookup by name. Progress gives a curve's raw course, from 0 to 1 for most types, while
 * Evaluate maps it onto a start and an end. Looping over AllTypes puts a newly listed curve under
 * the general checks without further work. The exception is punch, which ends where it began.
 */
#include "shared/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace sky {
namespace {

// Picks the curves by the end of their name, so the in, out and in-out forms of a family all
// match. Back, elastic, bounce, spring and punch fall through to false, as they may turn back on
// the way.
bool IsMonotonic(EaseType type) {
    std::string_view n = Ease::Name(type);
    for (std::string_view family : {"Quad", "Cubic", "Quart", "Quint", "Sine", "Expo", "Circ"}) {
        if (n.ends_with(family)) return true;
    }
    return type == EaseType::linear;
}

TEST(Ease, EveryTypeIsExactAtItsEnds) {
    // Includes a falling range, an empty one and values such as 0.1 and 0.7 that floats cannot
    // hold exactly. Computing start + (end - start) can miss the end by a rounding error, and the
    // checks demand equality.
    struct Range {
        float start, end;
    } ranges[] = {{0, 1}, {0.1f, 0.7f}, {-3, 12.5f}, {5, 5}, {100, -0.3f}};
    ASSERT_EQ(Ease::AllTypes().size(), 33u);
    for (EaseType type : Ease::AllTypes()) {
        for (const Range& r : ranges) {
            SCOPED_TRACE(testing::Message() << Ease::Name(type) << " " << r.start << " -> " << r.end);
            EXPECT_EQ(Ease::Evaluate(type, r.start, r.end, 0), r.start);
            float atEnd = type == EaseType::punch ? r.start : r.end;
            EXPECT_EQ(Ease::Evaluate(type, r.start, r.end, 1), atEnd);
            // Outside [0, 1] (and NaN) the progress is clamped.
            EXPECT_EQ(Ease::Evaluate(type, r.start, r.end, -0.5f), r.start);
            EXPECT_EQ(Ease::Evaluate(type, r.start, r.end, NAN), r.start);
            EXPECT_EQ(Ease::Evaluate(type, r.start, r.end, 7), atEnd);
        }
    }
}

// No curve jumps as it leaves or reaches its ends, and each in-out curve is half way at t = 0.5.
TEST(Ease, CurvesAreContinuousAtTheEnds) {
    for (EaseType type : Ease::AllTypes()) {
        SCOPED_TRACE(Ease::Name(type));
        float last = type == EaseType::punch ? 0.0f : 1.0f;
        // The tolerance leaves room for steep starts: a circular ease-out has already reached
        // about sqrt(2e-6) = 0.0014 here.
        EXPECT_NEAR(Ease::Progress(type, 1e-6f), 0, 0.01f);
        EXPECT_NEAR(Ease::Progress(type, 1 - 1e-6f), last, 0.01f);
        if (Ease::Name(type).starts_with("easeInOut")) {
            EXPECT_NEAR(Ease::Progress(type, 0.5f), 0.5f, 1e-5f);
        }
    }
}

TEST(Ease, MonotonicCurvesNeverTurnBack) {
    for (EaseType type : Ease::AllTypes()) {
        if (!IsMonotonic(type)) continue;
        SCOPED_TRACE(Ease::Name(type));
        float previous = Ease::Evaluate(type, 2, 8, 0);
        for (int i = 1; i <= 1000; ++i) {
            float v = Ease::Evaluate(type, 2, 8, i / 1000.0f);
            // Equal neighbours are allowed, since flat stretches can round to the same float.
            ASSERT_GE(v, previous) << "at t = " << i / 1000.0f;
            ASSERT_LE(v, 8.0f);
            previous = v;
        }
    }
}

// The curves that are meant to leave [start, end] do, and by about the usual amounts.
TEST(Ease, OvershootingCurvesOvershoot) {
    // Returns the lowest and highest progress over 1001 samples. Starting from 0 and 1 means that
    // a curve staying inside reports exactly those, so anything beyond is overshoot.
    auto extremes = [](EaseType type) {
        float lo = 0, hi = 1;
        for (int i = 0; i <= 1000; ++i) {
            float v = Ease::Progress(type, i / 1000.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return std::pair(lo, hi);
    };
    EXPECT_NEAR(extremes(EaseType::easeOutBack).second, 1.1f, 0.01f);
    EXPECT_NEAR(extremes(EaseType::easeInBack).first, -0.1f, 0.01f);
    EXPECT_GT(extremes(EaseType::easeOutElastic).second, 1.2f);
    EXPECT_LT(extremes(EaseType::easeInElastic).first, -0.2f);
    EXPECT_NEAR(extremes(EaseType::spring).second, 1.2f, 0.03f);
    // A bounce turns back but stays between its ends; the margin is for rounding only.
    for (EaseType bounce : {EaseType::easeInBounce, EaseType::easeOutBounce, EaseType::easeInOutBounce}) {
        auto [lo, hi] = extremes(bounce);
        EXPECT_GE(lo, -1e-6f) << Ease::Name(bounce);
        EXPECT_LE(hi, 1 + 1e-6f) << Ease::Name(bounce);
    }
}

TEST(Ease, PunchShakesAboutTheStart) {
    float lo = 0, hi = 0;
    for (int i = 0; i <= 1000; ++i) {
        // Taking off the start of 10 leaves the swing itself, whose amplitude is 12 - 10 = 2.
        float v = Ease::Evaluate(EaseType::punch, 10, 12, i / 1000.0f) - 10;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GT(hi, 1.5f);  // the first swing reaches most of the amplitude of 2
    EXPECT_LE(hi, 2.0f);
    EXPECT_LT(lo, -0.5f);  // and it swings both ways
}

TEST(Ease, NamesRoundTrip) {
    std::set<std::string_view> seen;
    for (EaseType type : Ease::AllTypes()) {
        std::string_view name = Ease::Name(type);
        // insert reports false for a name already in the set; two types sharing one could not both
        // be found by name.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        EXPECT_EQ(Ease::FromName(name), type) << name;
    }
    EXPECT_EQ(Ease::FromName("easeOutBack"), EaseType::easeOutBack);
    EXPECT_EQ(Ease::FromName("EASEINELASTIC"), EaseType::easeInElastic);
    EXPECT_EQ(Ease::FromName("spring"), EaseType::spring);
    EXPECT_FALSE(Ease::FromName("").has_value());
    // The whole name must match; a known name at the front is not enough.
    EXPECT_FALSE(Ease::FromName("easeOutBackwards").has_value());
    for (LoopType loop : {LoopType::none, LoopType::loop, LoopType::pingPong})
        EXPECT_EQ(Ease::LoopFromName(Ease::Name(loop)), loop);
    EXPECT_EQ(Ease::Name(LoopType::pingPong), "pingPong");
    // Case is ignored for loop names as well.
    EXPECT_EQ(Ease::LoopFromName("pingpong"), LoopType::pingPong);
    EXPECT_FALSE(Ease::LoopFromName("bounce").has_value());
}

}  // namespace
}  // namespace sky
