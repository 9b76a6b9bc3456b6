#pragma once
// The screen elements drawn once into a texture of the window's size and
// kept there: frames where little of the heads-up display changes draw only
// the changed rectangles again and lay the texture over the scene where
// elements are. The texture holds colour already weighted by coverage and
// the coverage itself (blended as the elements blend on the screen, from
// clear), so laying it over with ONE, ONE_MINUS_SRC_ALPHA gives the picture
// drawing them straight onto the scene gives, to rounding.
#include <string>

#include "engine/render/GpuTexture.h"
#include "engine/render/LayerRegions.h"
#include "engine/render/ShaderProgram.h"

namespace sky {

class CanvasLayer {
public:
    CanvasLayer() = default;
    ~CanvasLayer();
    CanvasLayer(const CanvasLayer&) = delete;
    CanvasLayer& operator=(const CanvasLayer&) = delete;

    // The program that lays the texture over; false when it cannot be built.
    bool init(std::string& error);
    // A texture of width x height: true when it is ready, `fresh` when its
    // contents are undefined (new or resized).
    bool ensure(int width, int height, bool& fresh);
    // Draws go to the texture until `end`.
    void begin();
    void clearAll();
    // The rectangle is scissored and cleared; draws stay inside it.
    void beginRect(const PixelRect& r);
    void end();
    // Binds the laying-over program and the texture; the caller draws
    // pixel-space triangles over the tiles that hold elements.
    void useForComposite() const;
    void release() const;
    int width() const { return texture_.width(); }
    int height() const { return texture_.height(); }

private:
    GpuTexture texture_;
    unsigned fbo_ = 0;
    bool broken_ = false;
    ShaderProgram composite_;
    int screenUniform_ = -1;
};

}  // namespace sky
