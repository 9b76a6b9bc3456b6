/*
 * Owns one GL texture name, made by the first upload and handed over on a move. An upload records
 * the size and format, and an update relies on them to replace the pixels without allocating
 * again, so it does nothing before the first upload.
 */
#include "engine/render/GpuTexture.h"

#include "engine/render/GlApi.h"

namespace sky {

GpuTexture& GpuTexture::operator=(GpuTexture&& o) noexcept {
    if (this != &o) {
        destroy();
        id_ = o.id_;
        width_ = o.width_;
        height_ = o.height_;
        format_ = o.format_;
        // The source gives up the name, or its destructor would delete the texture now held here.
        o.id_ = 0;
    }
    return *this;
}

void GpuTexture::upload(Format format, int width, int height, const std::uint8_t* pixels, bool smooth, bool mipmaps) {
    if (!id_) gl::GenTextures(1, &id_);
    format_ = format;
    width_ = width;
    height_ = height;
    gl::BindTexture(GL_TEXTURE_2D, id_);
    // Rows are tightly packed: a one-channel row 5 pixels wide takes 5 bytes, where GL's default
    // alignment of 4 would step 8.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == Format::R8) gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    else gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const GLint mag = smooth ? GL_LINEAR : GL_NEAREST;
    // Without mipmaps the filter must not be a mipmap one, GL's default, or the texture would be
    // incomplete.
    const GLint min = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : mag;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mipmaps) gl::GenerateMipmap(GL_TEXTURE_2D);
}

void GpuTexture::update(const std::uint8_t* pixels) {
    if (!id_) return;
    gl::BindTexture(GL_TEXTURE_2D, id_);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, format_ == Format::R8 ? GL_RED : GL_RGBA,
                      GL_UNSIGNED_BYTE, pixels);
}

void GpuTexture::bind(int unit) const {
    gl::ActiveTexture(GL_TEXTURE0 + unit);
    gl::BindTexture(GL_TEXTURE_2D, id_);
}

void GpuTexture::destroy() {
    if (id_ && gl::DeleteTextures) gl::DeleteTextures(1, &id_);
    id_ = 0;
}

}  // namespace sky
