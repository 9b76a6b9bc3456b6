// Text layout through FreeType with DejaVu Sans: lines, wrapping, alignment,
// odd input, and a full atlas.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/GlyphAtlas.h"

namespace sky {
namespace {

// Lays out short strings at a given pixel size and box width, then checks the resulting quads,
// line counts and atlas pixels. GoogleTest builds a new fixture for each test, so each starts with
// its own atlas, loaded in SetUp before lay() can be used. If no font loads, the fixture's tests
// are skipped, while the last test stands apart and needs the load to fail.
class GlyphAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!atlas.loadDefault("", error)) GTEST_SKIP() << error;
    }
    TextLayoutResult lay(std::string_view text, float box = 0, TextAlignX ax = TextAlignX::Left, float px = 20) {
        TextLayoutRequest rq;
        rq.text = text;
        rq.pixelSize = px;
        rq.boxWidth = box;
        rq.boxHeight = 200;
        rq.alignX = ax;
        TextLayoutResult r;
        atlas.layout(rq, r);
        return r;
    }
    GlyphAtlas atlas;
};

TEST_F(GlyphAtlasTest, GlyphsRunLeftToRightOnOneLine) {
    const auto r = lay("Skyferry");
    ASSERT_EQ(r.quads.size(), 8u);
    EXPECT_EQ(r.lines, 1);
    for (std::size_t i = 1; i < r.quads.size(); ++i) EXPECT_GT(r.quads[i].x0, r.quads[i - 1].x0);
    // Both widths must be taken at the same pixel size: 20 is also lay()'s default.
    EXPECT_NEAR(r.width, atlas.measure("Skyferry", 20), 0.01f);
    EXPECT_GT(r.width, 60.0f);
    EXPECT_LT(r.width, 120.0f);
    // Each quad points at inked pixels of the atlas.
    for (const GlyphQuad& q : r.quads) {
        int ink = 0;
        // Texture coordinates are fractions of the atlas side, so scaling by kSize gives pixel
        // rows and columns. A quad aimed at an empty patch would count no ink.
        for (int y = static_cast<int>(q.v0 * GlyphAtlas::kSize); y < static_cast<int>(q.v1 * GlyphAtlas::kSize); ++y)
            for (int x = static_cast<int>(q.u0 * GlyphAtlas::kSize); x < static_cast<int>(q.u1 * GlyphAtlas::kSize); ++x)
                ink += atlas.pixels()[y * GlyphAtlas::kSize + x] > 128;
        EXPECT_GT(ink, 3);
    }
}

TEST_F(GlyphAtlasTest, WrapsAtSpacesToFitTheBoxAndKeepsNewlines) {
    const std::string text = "cleared for take-off on runway two seven";
    // Room for the first three words and 2 pixels more, so the rest has to go on to another line.
    const float box = atlas.measure("cleared for take-off", 20) + 2;
    const auto r = lay(text, box);
    EXPECT_GE(r.lines, 2);
    EXPECT_LE(r.width, box);
    for (const GlyphQuad& q : r.quads) EXPECT_LE(q.x1, box + 1);
    EXPECT_EQ(lay("one\ntwo\nthree").lines, 3);
    // A word longer than the box is broken inside the word rather than overflowing.
    const auto longWord = lay("aaaaaaaaaaaaaaaaaaaaaaaaaaaa", 60);
    EXPECT_GT(longWord.lines, 1);
}

TEST_F(GlyphAtlasTest, CentredAndRightAlignedLinesSitInTheBox) {
    const float box = 300;
    const auto c = lay("middle", box, TextAlignX::Center);
    const float left = c.quads.front().x0, right = c.quads.back().x1;
    // Compares the gaps on both sides: ink from 120 to 180 in a box of 300 leaves 120 each way, a
    // difference of 0.
    EXPECT_NEAR((box - right) - left, 0.0f, 4.0f);
    const auto r = lay("right", box, TextAlignX::Right);
    EXPECT_NEAR(r.quads.back().x1, box, 4.0f);
}

TEST_F(GlyphAtlasTest, OddInputNeverBreaksLayout) {
    EXPECT_TRUE(lay("").quads.empty());
    EXPECT_EQ(lay("\xC3\xA9t\xC3\xA9").quads.size(), 3u);        // "été": two-byte characters
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFE escape. Four bytes give four quads, one for each bad byte.
    EXPECT_EQ(lay("a\xFF\xFE" "b").quads.size(), 4u);           // bad bytes draw as '?'
    EXPECT_EQ(lay("\xE2\x82").quads.size(), 2u);                // cut-off sequence
    EXPECT_EQ(lay("\xF0\x9F\x9B\xA9").quads.size(), 1u);        // no glyph in the face: '?'
}

TEST_F(GlyphAtlasTest, AFullAtlasStartsOverAndLayoutStaysRight) {
    const std::uint64_t gen = atlas.generation();
    // Many big sizes of many characters overflow the atlas.
    for (int px = 60; px <= 160 && atlas.generation() == gen; px += 4)
        lay("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 0, TextAlignX::Left, static_cast<float>(px));
    EXPECT_GT(atlas.generation(), gen);
    const auto r = lay("after", 0, TextAlignX::Left, 30);
    ASSERT_EQ(r.quads.size(), 5u);
    for (const GlyphQuad& q : r.quads) {
        EXPECT_GE(q.u0, 0.0f);
        EXPECT_LE(q.u1, 1.0f);
        EXPECT_GT(q.u1, q.u0);
    }
}

// Not a TEST_F, as the fixture would load a font first.
TEST(GlyphAtlas, WithoutAFontNothingIsLaidOut) {
    GlyphAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.loadDefault("/nonexistent-font-dir", error));
    EXPECT_NE(error.find("DejaVu"), std::string::npos);
    TextLayoutRequest rq;
    rq.text = "x";
    TextLayoutResult r;
    atlas.layout(rq, r);
    EXPECT_TRUE(r.quads.empty());
}

}  // namespace
}  // namespace sky
