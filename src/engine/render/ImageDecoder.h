#pragma once
// Pictures from PNG and JPEG bytes (files, or bodies downloaded by the
// publisher layer) into 8-bit RGBA, top row first: a Picture, which an
// Image on the screen can show as it is. Everything from outside
// is checked: size limits first, then the decoder's own errors, never a crash.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Picture.h"

namespace sky {

struct ImageLimits {
    std::size_t maxBytes = 16u << 20;  // encoded size
    int maxSide = 4096;                // pixels, either side
};

class ImageDecoder {
public:
    // Detects the format from the first bytes. False with `error` on a
    // damaged, truncated, oversized or unknown picture.
    static bool decode(const std::uint8_t* bytes, std::size_t size, Picture& out, std::string& error,
                       const ImageLimits& limits = {});
    static bool decode(const std::vector<std::uint8_t>& bytes, Picture& out, std::string& error,
                       const ImageLimits& limits = {}) {
        return decode(bytes.data(), bytes.size(), out, error, limits);
    }
    static bool load(const std::string& path, Picture& out, std::string& error, const ImageLimits& limits = {});

    // Writes RGBA (top row first) as a PNG file.
    static bool writePng(const std::string& path, const Picture& image, std::string& error);
};

}  // namespace sky
