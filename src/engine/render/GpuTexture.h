#pragma once
// A 2D texture on the GPU: RGBA pictures, or one-channel coverage (glyphs,
// shadow depth). Owns its GL name.
#include <cstdint>

namespace sky {

class GpuTexture {
public:
    enum class Format { Rgba8, R8 };

    GpuTexture() = default;
    ~GpuTexture() { destroy(); }
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;
    GpuTexture(GpuTexture&& o) noexcept { *this = static_cast<GpuTexture&&>(o); }
    GpuTexture& operator=(GpuTexture&& o) noexcept;

    // Rows from the top, as decoded. `mipmaps` for pictures seen small.
    void upload(Format format, int width, int height, const std::uint8_t* pixels, bool smooth = true,
                bool mipmaps = false);
    // Replaces the whole image (same size and format).
    void update(const std::uint8_t* pixels);
    void bind(int unit) const;
    void destroy();
    bool valid() const { return id_ != 0; }
    unsigned id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned id_ = 0;
    int width_ = 0, height_ = 0;
    Format format_ = Format::Rgba8;
};

}  // namespace sky
