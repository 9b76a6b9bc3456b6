#pragma once
// Text through FreeType: glyphs are rendered on first use into one 8-bit
// coverage atlas shared by every face and size, and laid out into quads in
// pixels. No GL here; the canvas drawer uploads the atlas when it changed.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sky {

enum class FontFace { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };
enum class TextAlignX { Left, Center, Right };
enum class TextAlignY { Top, Middle, Bottom };

// One glyph placed by layout: a rectangle in pixels (x right, y down, from the
// top-left of the layout box) and its place in the atlas (0..1).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextLayoutRequest {
    std::string_view text;      // UTF-8; '\n' breaks a line
    float pixelSize = 14;       // em size in pixels, rounded to a whole pixel size
    FontFace face = FontFace::Regular;
    float boxWidth = 0;         // pixels; 0 or less: no wrapping, no horizontal box
    float boxHeight = 0;        // pixels, for vertical alignment
    bool wrap = true;           // break lines at spaces to fit boxWidth
    float lineSpacing = 1.0f;   // multiple of the face's line height
    TextAlignX alignX = TextAlignX::Left;
    TextAlignY alignY = TextAlignY::Top;
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    float width = 0, height = 0;  // extent of the laid-out lines
    int lines = 0;
};

class GlyphAtlas {
public:
    static constexpr int kSize = 1024;  // the atlas is kSize x kSize
    static constexpr int kMinPixels = 4, kMaxPixels = 160;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Loads the four DejaVu Sans faces from `dir` (or, when empty, from
    // $SKYFERRY_FONT_DIR, then the usual system folders). A missing bold or
    // italic face falls back to the regular one. False if no regular face.
    bool loadDefault(const std::string& dir, std::string& error);
    bool loadFace(FontFace face, const std::string& path, std::string& error);
    bool ready() const;

    // Lays out into `out`, reusing its memory. Unknown characters draw as '?'.
    void layout(const TextLayoutRequest& request, TextLayoutResult& out);
    // Width in pixels of one line of text.
    float measure(std::string_view text, float pixelSize, FontFace face = FontFace::Regular);
    float lineHeight(float pixelSize, FontFace face = FontFace::Regular);

    // A solid block of full coverage: plain shapes sample it, so they and
    // text share one program and one draw call.
    static constexpr float kWhiteU = 2.5f / kSize, kWhiteV = 2.5f / kSize;

    const std::uint8_t* pixels() const { return pixels_.data(); }
    // Bumped whenever pixels change; the drawer re-uploads when it differs.
    std::uint64_t revision() const { return revision_; }
    // Bumped when the atlas was cleared to make room: cached quads are stale.
    std::uint64_t generation() const { return generation_; }

private:
    struct Glyph {
        float u0, v0, u1, v1;
        int width, height, left, top;  // bitmap size and bearing, pixels
        float advance;                 // pixels
    };
    struct FaceMetrics {
        float ascender, lineHeight;
    };
    const Glyph* glyph(int face, std::uint32_t codepoint, int pixels);
    bool rasterise(int face, std::uint32_t codepoint, int pixels, Glyph& out);
    FaceMetrics metrics(int face, int pixels);
    int faceIndex(FontFace f) const;
    void clearAtlas();

    void* library_ = nullptr;
    void* faces_[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<std::uint32_t, FaceMetrics> metrics_;
    std::vector<std::uint8_t> pixels_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    std::uint64_t revision_ = 1, generation_ = 1;
    int sizedFace_ = -1, sizedPixels_ = 0;
    bool warming_ = false;  // rasterising a size's digits ahead
    // Scratch for layout, kept to avoid allocating every frame.
    std::vector<std::uint32_t> codepoints_;
    struct LineSpan {
        std::size_t begin, end;
        float width;
    };
    std::vector<LineSpan> lines_;
};

}  // namespace sky
