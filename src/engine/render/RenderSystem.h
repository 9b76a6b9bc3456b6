#pragma once
// The frame's draw step (step 5) in a window build: the 3D scene through the
// main camera, then the canvases on top. Added to the engine by the window
// runner; a headless engine never has one.
#include <memory>
#include <string>

#include "engine/render/ImageDecoder.h"
#include "engine/scene/Engine.h"

namespace sky {

class Window;
class GlyphAtlas;
class GlyphTexture;
class PictureCache;
class CanvasRenderer;
class SceneRenderer;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int uiElements = 0;
};

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Window& window, std::string contentDir = "content");
    ~RenderSystem() override;

    // Shaders, the font and GL state; false with a one-line error.
    bool init(std::string& error);

    const char* name() const override { return "render"; }
    int order() const override { return 1000; }
    void render() override;
    void sceneLoaded(Scene& scene) override;

    // Reads what the last render drew (call before the window swaps).
    bool capture(Picture& out) const;
    bool captureToPng(const std::string& path, std::string& error) const;

    const RenderStats& stats() const { return stats_; }
    GlyphAtlas& glyphs() { return *glyphs_; }
    CanvasRenderer& canvas() { return *canvas_; }
    SceneRenderer& scene() { return *scene_; }

private:
    Window& window_;
    std::string contentDir_;
    std::unique_ptr<GlyphAtlas> glyphs_;
    std::unique_ptr<GlyphTexture> glyphTexture_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<CanvasRenderer> canvas_;
    std::unique_ptr<SceneRenderer> scene_;
    RenderStats stats_;
    int width_ = 0, height_ = 0;
};

}  // namespace sky
