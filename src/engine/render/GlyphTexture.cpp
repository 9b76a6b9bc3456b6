/*
 * Creates the texture on the first call, then sends the whole atlas again only when its revision
 * differs from the one last uploaded.
 */
#include "engine/render/GlyphTexture.h"

#include "engine/render/GlyphAtlas.h"

namespace sky {

void GlyphTexture::sync() {
    if (!texture_.valid()) {
        texture_.upload(GpuTexture::Format::R8, GlyphAtlas::kSize, GlyphAtlas::kSize, atlas_.pixels(), true);
        revision_ = atlas_.revision();
    } else if (revision_ != atlas_.revision()) {
        texture_.update(atlas_.pixels());
        revision_ = atlas_.revision();
    }
    texture_.bind(kUnit);
}

}  // namespace sky
