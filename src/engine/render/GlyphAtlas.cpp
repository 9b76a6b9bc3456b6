/*
 * Turns UTF-8 text into textured quads, rendering each glyph with FreeType the first time it is
 * needed and packing it into one shared bitmap. Layout and measuring decode the text, pick a face
 * and a whole pixel size, then fetch glyphs from a cache that rasterises on a miss. When the
 * bitmap is full, everything is cleared and the generation goes up, which tells layout to place
 * its quads again. A regular face has to be loaded first; until then layout gives nothing and
 * measure gives 0. Layout and measure share the decoding scratch, so calls must not overlap.
 */
#include "engine/render/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sky {

namespace {

// The header holds FreeType handles as void* so that its users need no FreeType headers; these two
// casts bring the types back.
FT_Library lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face face(void* p) { return static_cast<FT_Face>(p); }

// Decodes UTF-8; a malformed sequence becomes '?', one byte at a time.
void decodeUtf8(std::string_view s, std::vector<std::uint32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes, or -1 for a byte that
        // cannot start a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // The last continuation byte, at i + extra, must still lie inside the text, so a sequence
        // cut off at the end is malformed.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC,
        // the euro sign.
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
}

// The clamp also keeps the size within the eight bits it gets in the glyph cache key.
int roundPixels(float size) {
    return std::clamp(static_cast<int>(std::lround(size)), GlyphAtlas::kMinPixels, GlyphAtlas::kMaxPixels);
}

}  // namespace

// If FreeType does not start, library_ stays null and loadFace reports it later.
GlyphAtlas::GlyphAtlas() : pixels_(static_cast<std::size_t>(kSize) * kSize, 0) {
    clearAtlas();
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) == 0) library_ = l;
}

GlyphAtlas::~GlyphAtlas() {
    // Faces go before the library, because FT_Done_FreeType also destroys the faces it still owns
    // and would leave these handles dangling.
    for (void*& f : faces_) {
        if (f) FT_Done_Face(face(f));
        f = nullptr;
    }
    if (library_) FT_Done_FreeType(lib(library_));
}

bool GlyphAtlas::loadFace(FontFace which, const std::string& path, std::string& error) {
    if (!library_) {
        error = "FreeType did not start";
        return false;
    }
    FT_Face f = nullptr;
    // The new face is opened before the old one is released, so a failed load leaves the current
    // face in use.
    if (FT_New_Face(lib(library_), path.c_str(), 0, &f) != 0 || !f) {
        error = path + ": not a font FreeType can read";
        return false;
    }
    const int i = static_cast<int>(which);
    if (faces_[i]) FT_Done_Face(face(faces_[i]));
    faces_[i] = f;
    // The new face has no pixel size set yet, and cached glyphs under this index belong to the old
    // one, so both are forgotten.
    sizedFace_ = -1;
    clearAtlas();
    return true;
}

bool GlyphAtlas::loadDefault(const std::string& dir, std::string& error) {
    std::vector<std::string> dirs;
    if (!dir.empty()) dirs.push_back(dir);
    else {
        if (const char* env = std::getenv("SKYFERRY_FONT_DIR"); env && *env) dirs.push_back(env);
        dirs.push_back("/usr/share/fonts/truetype/dejavu");
        dirs.push_back("/usr/share/fonts/TTF");
        dirs.push_back("/usr/share/fonts/dejavu");
        dirs.push_back("/usr/local/share/fonts");
    }
    const char* files[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                            "DejaVuSans-BoldOblique.ttf"};
    // The first folder that has the regular file decides: if that file cannot be read, later
    // folders are not tried. Failures of the other three styles are ignored, since faceIndex has a
    // fallback.
    for (const auto& d : dirs) {
        std::error_code ec;
        if (!std::filesystem::exists(d + "/" + files[0], ec)) continue;
        if (!loadFace(FontFace::Regular, d + "/" + files[0], error)) return false;
        for (int i = 1; i < 4; ++i) {
            std::string ignored;
            if (std::filesystem::exists(d + "/" + files[i], ec)) loadFace(static_cast<FontFace>(i), d + "/" + files[i], ignored);
        }
        return true;
    }
    error = "DejaVu Sans not found (install fonts-dejavu-core, or set SKYFERRY_FONT_DIR)";
    return false;
}

bool GlyphAtlas::ready() const { return faces_[0] != nullptr; }

int GlyphAtlas::faceIndex(FontFace f) const {
    int i = static_cast<int>(f);
    if (i < 0 || i > 3 || !faces_[i]) {
        // Bold italic falls back to bold, then everything to regular.
        if (i == 3 && faces_[1]) return 1;
        return 0;
    }
    return i;
}

// Besides the pixels, this drops every cached glyph, so Glyph pointers obtained earlier dangle.
// The white block covers texels 1 to 4 both ways, and the pen starts at 6 to leave a blank column
// beside it.
void GlyphAtlas::clearAtlas() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x) pixels_[static_cast<std::size_t>(y) * kSize + x] = 255;  // the white block
    glyphs_.clear();
    penX_ = 6;
    penY_ = 1;
    rowHeight_ = 4;
    ++revision_;
    ++generation_;
}

GlyphAtlas::FaceMetrics GlyphAtlas::metrics(int fi, int px) {
    const std::uint32_t key = static_cast<std::uint32_t>(fi) << 16 | static_cast<std::uint32_t>(px);
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    FaceMetrics m{px * 0.93f, px * 1.17f};
    if (FT_Face f = face(faces_[fi])) {
        // The pixel size is state inside the FreeType face, so it is set again only when the face
        // or size differs from the last one used; rasterise shares this record.
        if (sizedFace_ != fi || sizedPixels_ != px) {
            FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
            sizedFace_ = fi;
            sizedPixels_ = px;
        }
        // FreeType gives these in 1/64 pixel: 832 becomes 13 pixels.
        m.ascender = static_cast<float>(f->size->metrics.ascender) / 64.0f;
        m.lineHeight = static_cast<float>(f->size->metrics.height) / 64.0f;
    }
    metrics_.emplace(key, m);
    return m;
}

// Packs glyphs left to right on shelves as tall as their tallest bitmap, with one blank texel
// between neighbours so that filtering does not mix them. False can mean a missing character as
// well as a full atlas; glyph tells them apart.
bool GlyphAtlas::rasterise(int fi, std::uint32_t cp, int px, Glyph& g) {
    FT_Face f = face(faces_[fi]);
    if (!f) return false;
    if (sizedFace_ != fi || sizedPixels_ != px) {
        FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
        sizedFace_ = fi;
        sizedPixels_ = px;
    }
    FT_UInt index = FT_Get_Char_Index(f, cp);
    if (index == 0) return false;
    if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    const FT_GlyphSlot slot = f->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    if (w + 2 > kSize || h + 2 > kSize) return false;
    // With the pen at 1015, a bitmap 10 wide needs 1026 texels and moves down; from row 1 with a
    // shelf 12 high the next starts at row 14.
    if (penX_ + w + 1 > kSize) {  // next shelf
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > kSize) return false;  // full: the caller clears and retries
    for (int y = 0; y < h; ++y) {
        // Rows are copied one by one because FreeType's row pitch may differ from the bitmap's
        // width.
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::memcpy(&pixels_[static_cast<std::size_t>(penY_ + y) * kSize + penX_], src, static_cast<std::size_t>(w));
    }
    const float inv = 1.0f / kSize;
    g.u0 = penX_ * inv;
    g.v0 = penY_ * inv;
    g.u1 = (penX_ + w) * inv;
    g.v1 = (penY_ + h) * inv;
    g.width = w;
    g.height = h;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    ++revision_;
    return true;
}

// The returned pointer holds until the next clearAtlas, which any later call that misses the cache
// may trigger.
const GlyphAtlas::Glyph* GlyphAtlas::glyph(int fi, std::uint32_t cp, int px) {
    auto keyOf = [&](std::uint32_t c) {
        // Face, size and character get separate bits: face 1 at 14 pixels with 'A' gives
        // 0x10E00000041.
        return static_cast<std::uint64_t>(fi) << 40 | static_cast<std::uint64_t>(px) << 32 | c;
    };
    const std::uint64_t key = keyOf(cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    // The first glyph of a face at a size brings the digits along: the
    // heads-up numbers change every frame, and a digit first met in the
    // middle of a flight would cost a rasterisation and an allocation there.
    if (!warming_ && glyphs_.find(keyOf('0')) == glyphs_.end()) {
        // The flag stops the nested glyph calls from starting this warm-up again.
        warming_ = true;
        for (const char c : std::string_view("0123456789.:-")) glyph(fi, static_cast<std::uint32_t>(c), px);
        warming_ = false;
        if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    }
    Glyph g{};
    if (!rasterise(fi, cp, px, g)) {
        // The face does have the character, so the failure is taken as lack of room.
        if (FT_Face f = face(faces_[fi]); f && FT_Get_Char_Index(f, cp) != 0) {
            clearAtlas();  // out of room: start over; the caller notices the new generation
            if (!rasterise(fi, cp, px, g)) return nullptr;
        } else {
            // The '?' test ends the recursion when the face lacks even that.
            return cp == '?' ? nullptr : glyph(fi, '?', px);
        }
    }
    return &glyphs_.emplace(key, g).first->second;
}

float GlyphAtlas::lineHeight(float pixelSize, FontFace f) {
    if (!ready()) return pixelSize * 1.17f;
    return metrics(faceIndex(f), roundPixels(pixelSize)).lineHeight;
}

float GlyphAtlas::measure(std::string_view text, float pixelSize, FontFace f) {
    if (!ready()) return 0;
    const int fi = faceIndex(f), px = roundPixels(pixelSize);
    decodeUtf8(text, codepoints_);
    float w = 0;
    for (std::uint32_t cp : codepoints_)
        if (const Glyph* g = glyph(fi, cp, px)) w += g->advance;
    return w;
}

void GlyphAtlas::layout(const TextLayoutRequest& rq, TextLayoutResult& out) {
    out.quads.clear();
    out.width = out.height = 0;
    out.lines = 0;
    if (!ready() || rq.text.empty()) return;
    const int fi = faceIndex(rq.face), px = roundPixels(rq.pixelSize);
    // A size of 14.4 uses 14-pixel glyphs enlarged by about 1.029.
    const float scale = rq.pixelSize / px;  // the sizes between whole pixels are scaled quads
    const FaceMetrics fm = metrics(fi, px);
    const float lineStep = fm.lineHeight * scale * std::max(0.0f, rq.lineSpacing);
    decodeUtf8(rq.text, codepoints_);
    // Room for a short line at once: a read-out that grows by a digit in the
    // middle of a flight then needs no new storage.
    if (out.quads.capacity() < codepoints_.size() || out.quads.capacity() < 32)
        out.quads.reserve(std::max<std::size_t>(codepoints_.size(), 32));

    // A clear halfway through leaves earlier quads pointing at overwritten texels, so a second
    // pass places them all again, mostly from glyphs now cached.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t gen = generation_;
        out.quads.clear();
        // Break into lines.
        lines_.clear();
        const bool wrap = rq.wrap && rq.boxWidth > 0;
        std::size_t begin = 0, lastSpace = std::string::npos;
        float width = 0, widthAtSpace = 0;
        for (std::size_t i = 0; i < codepoints_.size(); ++i) {
            const std::uint32_t cp = codepoints_[i];
            if (cp == '\n') {
                lines_.push_back({begin, i, width});
                begin = i + 1;
                width = 0;
                lastSpace = std::string::npos;
                continue;
            }
            const Glyph* g = glyph(fi, cp, px);
            const float adv = g ? g->advance * scale : 0;
            if (cp == ' ') {
                lastSpace = i;
                widthAtSpace = width;
            }
            // Spaces never cause a break, and i > begin keeps at least one character on a line, so
            // a box narrower than a glyph still makes progress.
            if (wrap && cp != ' ' && width + adv > rq.boxWidth && i > begin) {
                if (lastSpace != std::string::npos && lastSpace > begin) {
                    lines_.push_back({begin, lastSpace, widthAtSpace});
                    begin = lastSpace + 1;
                    width = 0;
                    // The part of the word already passed moves to the new line, so its width is
                    // summed again. With 10-pixel glyphs and a box of 45, "ab cd" overflows at
                    // 'd': the first line keeps 20, and 'c' carries 10 over.
                    for (std::size_t k = begin; k < i; ++k)
                        if (const Glyph* gk = glyph(fi, codepoints_[k], px)) width += gk->advance * scale;
                } else {
                    lines_.push_back({begin, i, width});
                    begin = i;
                    width = 0;
                }
                lastSpace = std::string::npos;
            }
            width += adv;
        }
        lines_.push_back({begin, codepoints_.size(), width});

        // Trailing spaces do not count towards alignment.
        for (auto& l : lines_) {
            while (l.end > l.begin && codepoints_[l.end - 1] == ' ') {
                if (const Glyph* g = glyph(fi, ' ', px)) l.width -= g->advance * scale;
                --l.end;
            }
        }
        out.lines = static_cast<int>(lines_.size());
        // The last line counts at its full height, without spacing: height 16 with spacing 1.5
        // gives 16 + 2 * 24 = 64 for three lines.
        out.height = fm.lineHeight * scale + lineStep * (out.lines - 1);
        float top = 0;
        if (rq.alignY == TextAlignY::Middle) top = (rq.boxHeight - out.height) * 0.5f;
        else if (rq.alignY == TextAlignY::Bottom) top = rq.boxHeight - out.height;
        for (int li = 0; li < out.lines; ++li) {
            const LineSpan& l = lines_[li];
            out.width = std::max(out.width, l.width);
            float x = 0;
            if (rq.alignX == TextAlignX::Center) x = (rq.boxWidth - l.width) * 0.5f;
            else if (rq.alignX == TextAlignX::Right) x = rq.boxWidth - l.width;
            // Whole-pixel starts keep unscaled glyphs aligned with the screen's pixels, and so
            // sharp.
            x = std::round(x);
            const float baseline = std::round(top + fm.ascender * scale + lineStep * li);
            for (std::size_t i = l.begin; i < l.end; ++i) {
                const Glyph* g = glyph(fi, codepoints_[i], px);
                if (!g) continue;
                if (g->width > 0 && g->height > 0) {
                    GlyphQuad q;
                    q.x0 = std::round(x + g->left * scale);
                    // The glyph's top is measured upwards from the baseline while y runs down,
                    // hence the minus: baseline 13 and top 10 give 3.
                    q.y0 = baseline - g->top * scale;
                    q.x1 = q.x0 + g->width * scale;
                    q.y1 = q.y0 + g->height * scale;
                    q.u0 = g->u0;
                    q.v0 = g->v0;
                    q.u1 = g->u1;
                    q.v1 = g->v1;
                    out.quads.push_back(q);
                }
                x += g->advance * scale;
            }
        }
        if (generation_ == gen) return;  // no glyph was evicted while placing these
    }
}

}  // namespace sky
