/*
 * Keeps the screen elements in a texture behind a framebuffer, and supplies the program that lays
 * that texture over the scene. init builds the program, and ensure has to succeed before drawing
 * starts, since it makes the texture and the framebuffer that begin binds. Between begin and end
 * the caller clears everything or one rectangle at a time. Afterwards useForComposite and release
 * bracket the laying over.
 */
#include "engine/render/CanvasLayer.h"

#include "engine/log/Log.h"
#include "engine/render/GlApi.h"

namespace sky {

namespace {

const char* kCompositeVertex = R"(
in vec2 aPos;
uniform vec2 uScreen;
noperspective out vec2 vUv;
void main() {
    vUv = aPos / uScreen;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is read without filtering, one texel per pixel (llvmpipe
// samples that more cheaply than texelFetch at the fragment's position).
const char* kCompositeFragment = R"(
noperspective in vec2 vUv;
uniform sampler2D uLayer;
out vec4 fragColor;
void main() { fragColor = texture(uLayer, vUv); }
)";

}  // namespace

CanvasLayer::~CanvasLayer() {
    if (fbo_ && gl::DeleteFramebuffers) gl::DeleteFramebuffers(1, &fbo_);
}

bool CanvasLayer::init(std::string& error) {
    if (!composite_.build("canvas layer", kCompositeVertex, kCompositeFragment, error)) return false;
    composite_.use();
    gl::Uniform1i(composite_.uniform("uLayer"), 0);
    screenUniform_ = composite_.uniform("uScreen");
    return true;
}

// A matching size returns early and keeps the contents; a new size replaces only the attachment,
// reusing the framebuffer object.
bool CanvasLayer::ensure(int width, int height, bool& fresh) {
    fresh = false;
    if (broken_ || !composite_.valid() || width <= 0 || height <= 0) return false;
    if (texture_.valid() && texture_.width() == width && texture_.height() == height) return true;
    fresh = true;
    texture_.upload(GpuTexture::Format::Rgba8, width, height, nullptr, false);
    if (!fbo_) gl::GenFramebuffers(1, &fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.id(), 0);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Drawn straight onto the screen from now on.
        Log::warning("canvas: no offscreen layer on this driver; elements are drawn every frame");
        // Stays set, so later calls give up at the first test instead of retrying and logging each
        // frame.
        broken_ = true;
        texture_.destroy();
        return false;
    }
    return true;
}

void CanvasLayer::begin() {
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::Viewport(0, 0, texture_.width(), texture_.height());
}

void CanvasLayer::clearAll() {
    gl::Disable(GL_SCISSOR_TEST);
    gl::ClearColor(0, 0, 0, 0);
    gl::Clear(GL_COLOR_BUFFER_BIT);
}

// Scissoring limits the clear as well, so pixels outside the rectangle survive.
void CanvasLayer::beginRect(const PixelRect& r) {
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    gl::ClearColor(0, 0, 0, 0);
    gl::Clear(GL_COLOR_BUFFER_BIT);
}

void CanvasLayer::end() {
    gl::Disable(GL_SCISSOR_TEST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, texture_.width(), texture_.height());
}

void CanvasLayer::useForComposite() const {
    composite_.use();
    gl::Uniform2f(screenUniform_, static_cast<float>(texture_.width()),
                  static_cast<float>(texture_.height()));
    texture_.bind(0);
}

void CanvasLayer::release() const {
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace sky
