/*
 * Converts colours to and from hex text, two digits per channel in the order red, green, blue,
 * alpha.
 */
#include "shared/Color.h"

namespace sky {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int toByte(float channel) {
    return Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f);
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 1, so six-digit text gives an opaque colour.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "#FF8000" gives 255, 128 and 0, so 1, about 0.502 and 0.
        channels[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

std::string Color::ToHex() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (float channel : {r, g, b, a}) {
        int v = toByte(channel);
        // The high four bits give the first digit, the low four the second: 0.5 becomes 128,
        // written "80".
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

}  // namespace sky
