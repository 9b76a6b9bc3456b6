/*
 * Owns the glyphs, pictures and two renderers that turn a loaded scene into a window frame, and
 * can read that frame back as a picture. The constructor wires the shared caches into both
 * renderers, and init must succeed before the first render. Each render takes the window's size,
 * and capture relies on that stored size, so it fails until a frame with a real size has been
 * drawn.
 */
#include "engine/render/RenderSystem.h"

#include "engine/input/Screen.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/GlyphTexture.h"
#include "engine/render/PictureCache.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"

namespace sky {

RenderSystem::RenderSystem(Window& window, std::string contentDir)
    : window_(window),
      contentDir_(std::move(contentDir)),
      glyphs_(std::make_unique<GlyphAtlas>()),
      pictures_(std::make_unique<PictureCache>()) {
    pictures_->setContentDir(contentDir_);
    glyphTexture_ = std::make_unique<GlyphTexture>(*glyphs_);
    canvas_ = std::make_unique<CanvasRenderer>(*glyphs_, *glyphTexture_, *pictures_);
    scene_ = std::make_unique<SceneRenderer>(*glyphs_, *glyphTexture_, *pictures_);
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
RenderSystem::~RenderSystem() = default;

bool RenderSystem::init(std::string& error) {
    if (!glyphs_->loadDefault("", error)) return false;
    if (!scene_->init(error)) return false;
    // Where the CPU draws, a shadow map costs more than the rest of the scene.
    scene_->setShadowMethod(window_.softwareRenderer() ? SceneRenderer::ShadowMethod::Projected
                                                       : SceneRenderer::ShadowMethod::Map);
    if (!canvas_->init(error)) return false;
    return true;
}

void RenderSystem::sceneLoaded(Scene&) {
    // Reset goes first: it drops the items and batches that still point at the old scene's
    // renderers and at pictures.
    scene_->reset();
    pictures_->collect();
}

void RenderSystem::render() {
    window_.refreshSize();
    width_ = window_.width();
    height_ = window_.height();
    // With no area nothing is drawn: stats keep the last frame's numbers, and capture refuses.
    if (width_ <= 0 || height_ <= 0) return;
    if (Screen::width() != width_ || Screen::height() != height_) Screen::setSize(width_, height_);
    canvas_->prepare(width_, height_);
    scene_->draw(width_, height_);
    // The canvases must follow the scene, whose cameras may clear the colour buffer.
    canvas_->draw(width_, height_);
    stats_.drawCalls = scene_->stats().drawCalls + canvas_->drawCalls();
    // Scene triangles only; the canvases add to the draw calls but not here.
    stats_.triangles = scene_->stats().triangles;
    stats_.uiElements = canvas_->elementsDrawn();
}

bool RenderSystem::capture(Picture& out) const {
    if (width_ <= 0 || height_ <= 0) return false;
    out.width = width_;
    out.height = height_;
    out.rgba.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL reads bottom row first; pictures are stored top row first.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends inwards: with height 5, rows 0 and 4, then 1 and 3, while row 2
    // stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = &out.rgba[static_cast<std::size_t>(y) * row];
        std::uint8_t* b = &out.rgba[static_cast<std::size_t>(height_ - 1 - y) * row];
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the window has no alpha
    return true;
}

bool RenderSystem::captureToPng(const std::string& path, std::string& error) const {
    Picture img;
    if (!capture(img)) {
        error = "nothing drawn yet";
        return false;
    }
    return ImageDecoder::writePng(path, img, error);
}

}  // namespace sky
