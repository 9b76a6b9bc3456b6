#pragma once
// The glyph atlas on the GPU, shared by the canvas and the world-space texts
// and brought up to date by whichever draws first after new glyphs appeared.
#include <cstdint>

#include "engine/render/GpuTexture.h"

namespace sky {

class GlyphAtlas;

class GlyphTexture {
public:
    static constexpr int kUnit = 1;  // the texture unit both drawers read glyphs from

    explicit GlyphTexture(GlyphAtlas& atlas) : atlas_(atlas) {}
    // Uploads what changed since the last call and binds it to kUnit.
    void sync();

private:
    GlyphAtlas& atlas_;
    GpuTexture texture_;
    std::uint64_t revision_ = 0;
};

}  // namespace sky
