#pragma once
// Draws the screen elements of every active canvas over the scene, back to
// front in the event system's order (canvases by sorting order, parents
// before children). Everything goes into one vertex stream per frame; a
// draw call starts only where the look (plain shape, text, picture) changes. Solid, rounded and
// picture images honour fill amounts; texts go through the glyph atlas.
//
// Where the CPU draws, a heads-up display that barely changes from frame to
// frame is cheaper kept in a layer (CanvasLayer): each frame's elements are
// set against the last frame's, only the rectangles that changed are drawn
// again into the layer, and the layer is laid over the tiles that hold
// elements. Elements that change frame after frame (moving markers) stay out
// of the layer and are drawn straight over it. A frame where the layer would
// cost about as much as drawing straight (a fade over the whole screen, a
// page being built) draws straight.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/CanvasLayer.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/LayerRegions.h"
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
    // Lays out every canvas and brings the layer up to date: called before
    // the scene is drawn, so the scene's drawing is not cut in two by a
    // switch of framebuffer. Optional: `draw` does it when it was not called.
    void prepare(int width, int height);
    // Draws every canvas into the current framebuffer of width x height
    // pixels (lays the layer over, or draws the elements straight).
    void draw(int width, int height);

    // Counters of the last draw (for benchmarks).
    int elementsDrawn() const { return elements_; }
    int drawCalls() const { return drawCalls_; }
    // Whether the last draw went through the layer, and the pixels it drew
    // again into it.
    bool layered() const { return layered_; }
    long long redrawnPixels() const { return redrawnPixels_; }
    // The pixels the layer is laid over (the tiles that hold drawn pixels).
    long long coverPixels() const { return layered_ ? coverPixels_ : 0; }
    // Off: every frame drawn straight onto the screen (comparisons).
    void setLayerAllowed(bool allowed) { layerAllowed_ = allowed; }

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
    void drawRing(const Image& img, const UiPlacement& p, const Rect& r, const Rect& uv,
                  const std::uint8_t* rgba);
    void drawStar(const UiPlacement& p, const Rect& r, const Rect& uv, const std::uint8_t* rgba, bool arrow);
    void drawText(const Text& txt, const UiPlacement& p, Color c);
    void drawFocusFrame(const UiPlacement& p);
    const TextLayoutResult& layoutFor(const Text& txt, float pixelScale, const Rect& r);
    void useLook(Look look, const GpuTexture* tex);
    static void startBatch(std::vector<Batch>& batches, std::uint32_t at, Look look, const GpuTexture* tex);
    // The element whose vertices run from `first` to the end of the stream.
    void noteElement(const void* key, std::size_t first);
    bool layerPays(int width, int height);
    void drawStraight(int width, int height);
    void redrawLayer(int width, int height);
    void composite();
    void beginState(int width, int height);
    void endState();
    void upload(const std::vector<Vertex>& stream);
    void drawBatches(const std::vector<Batch>& batches, std::size_t from, std::size_t to, int width,
                     int height);
    // Small plain shapes read the atlas's white block whatever `uv` says (whiteUv_).
    void push(Vector2 screen, Vector2 uv, const std::uint8_t* rgba);
    static constexpr float kLargeShape = 16384;  // screen pixels
    void quad(const UiPlacement& p, Rect r, Rect uv, const std::uint8_t* rgba);
    void fan(const UiPlacement& p, Vector2 centre, const std::vector<Vector2>& ring, const Rect& r,
             const Rect& uv, const std::uint8_t* rgba, bool closed);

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

    CanvasLayer layer_;
    bool prepared_ = false;
    int coverFirst_ = 0, coverEnd_ = 0, coverWidth_ = 0, coverHeight_ = 0;
    bool layerReady_ = false, layerAllowed_ = true, layerValid_ = false, layered_ = false;
    int favourableFrames_ = 0;
    std::uint64_t layerGlyphGeneration_ = 0, layerPictureRevision_ = 0;
    long long redrawnPixels_ = 0, coverPixels_ = 0;
    std::vector<LayerElement> drawn_, drawnBefore_;
    std::vector<LayerElement> kept_, keptBefore_;  // the ones the layer holds
    std::vector<Batch> straightBatches_;             // the restless ones, over the layer
    std::vector<Vertex> verticesBefore_, redraw_;
    std::vector<Batch> redrawBatches_;
    std::vector<std::size_t> rectBatchEnds_;  // per dirty rectangle, the end of its batches
    std::vector<PixelRect> dirty_, cover_;
    std::vector<std::uint8_t> tiles_;
};

}  // namespace sky
