#pragma once
// Pixels decoded at run time (a downloaded advert picture), handed to an
// Image. The renderer uploads it the first time it sees this object.
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

struct Picture {
    std::string name;  // where it came from, for logs
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top

    bool valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

}  // namespace sky
