#pragma once
// Draws the screen elements of every active canvas over the scene, back to
// front in the event system's order (canvases by sorting order, parents
// before children). Everything goes into one vertex stream per frame; a
// draw call starts only where the look (plain shape, text, picture) changes. Solid, rounded and
// picture images honour fill amounts; texts go through the glyph atlas.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlyphAtlas.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/UiPlacement.h"
#include "shared/Color.h"

namespace sky {

class GameObject;
class Image;
class Text;
class PictureCache;
class GlyphTexture;

class CanvasRenderer {
public:
    CanvasRenderer(GlyphAtlas& glyphs, GlyphTexture& glyphTexture, PictureCache& pictures)
        : glyphs_(glyphs), glyphTexture_(glyphTexture), pictures_(pictures) {}
    ~CanvasRenderer();

    bool init(std::string& error);
    // Lays out and draws every canvas into the current framebuffer of
    // width x height pixels.
    void draw(int width, int height);

    // Counters of the last draw (for benchmarks).
    int elementsDrawn() const { return elements_; }
    int drawCalls() const { return drawCalls_; }

    // The layout step alone, without GL: fills the vertex stream (benchmarks, tests).
    void build();

    struct Vertex {
        float x, y, u, v;
        std::uint8_t rgba[4];
    };
    const std::vector<Vertex>& vertices() const { return vertices_; }

private:
    enum class Look { Solid, Glyphs, Picture };
    struct Batch {
        Look look;
        const GpuTexture* texture;  // the picture of a Picture batch
        std::uint32_t first, count;
    };
    struct CachedText {
        std::string text;
        float pixelScale = 0, width = 0, height = 0;
        int fontSize = 0, style = 0, alignment = 0, minSize = 0, maxSize = 0;
        bool wrap = false, bestFit = false;
        float lineSpacing = 0;
        std::uint64_t generation = 0;
        std::uint64_t lastFrame = 0;
        TextLayoutResult layout;
    };

    void walk(GameObject* go, const UiPlacement& parent, float alpha, bool isRoot);
    void drawImage(const Image& img, const UiPlacement& p, Color c);
    // An outline ellipse (or the arc of it a radial fill leaves), a five-pointed star or an arrowhead.
    void drawRing(const Image& img, const UiPlacement& p, const Rect& r, const Rect& uv, const std::uint8_t* rgba);
    void drawStar(const UiPlacement& p, const Rect& r, const Rect& uv, const std::uint8_t* rgba, bool arrow);
    void drawText(const Text& txt, const UiPlacement& p, Color c);
    void drawFocusFrame(const UiPlacement& p);
    const TextLayoutResult& layoutFor(const Text& txt, float pixelScale, const Rect& r);
    void useLook(Look look, const GpuTexture* tex);
    // Small plain shapes read the atlas's white block whatever `uv` says (whiteUv_).
    void push(Vector2 screen, Vector2 uv, const std::uint8_t* rgba);
    static constexpr float kLargeShape = 16384;  // screen pixels
    void quad(const UiPlacement& p, Rect r, Rect uv, const std::uint8_t* rgba);
    void fan(const UiPlacement& p, Vector2 centre, const std::vector<Vector2>& ring, const Rect& r, const Rect& uv,
             const std::uint8_t* rgba, bool closed);

    GlyphAtlas& glyphs_;
    GlyphTexture& glyphTexture_;
    PictureCache& pictures_;
    ShaderProgram solid_, coverage_, picture_;
    bool pictureTried_ = false;
    const ShaderProgram* pictureProgram(int width, int height);
    unsigned vao_ = 0, vbo_ = 0;
    std::size_t vboCapacity_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<Vector2> ring_, feather_;
    std::vector<const void*> roots_;
    std::unordered_map<const Text*, CachedText> texts_;
    std::uint64_t frame_ = 0;
    bool whiteUv_ = false;
    int elements_ = 0, drawCalls_ = 0;
};

}  // namespace sky
