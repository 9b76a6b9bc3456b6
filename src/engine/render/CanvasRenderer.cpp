/*
 * Turns the tree of canvases into one stream of screen-space triangles per frame, then draws it
 * straight to the screen or by way of a texture that keeps unchanging elements. build walks the
 * tree and fills the vertices, batches and element boxes; layerPays compares them with the
 * previous frame's and picks the cheaper way. If the layer wins, prepare refreshes its changed
 * parts and draw lays it over; otherwise draw sends the whole stream. Both ways share one vertex
 * buffer, so what prepare uploads has to stay there until draw has used it.
 */
#include "engine/render/CanvasRenderer.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlyphTexture.h"
#include "engine/render/PictureCache.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiRect.h"

namespace sky {

namespace {

// Positions arrive in pixels with y upwards and are mapped to -1..1: on a screen 800 wide, x = 400
// becomes 0 and x = 800 becomes 1.
const char* kVertex = R"(
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
uniform vec2 uScreen;
noperspective out vec2 vUv;
noperspective out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Text, and small plain shapes (they read the atlas's white block).
const char* kCoverageFragment = R"(
noperspective in vec2 vUv;
noperspective in vec4 vColor;
uniform sampler2D uGlyphs;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uGlyphs, vUv).r); }
)";

// Plain shapes: the vertex colour alone. A software rasteriser pays two to
// three times as much for a pixel that reads a texture, and panels are the
// largest things on the screen.
const char* kSolidFragment = R"(
noperspective in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* kPictureFragment = R"(
noperspective in vec2 vUv;
noperspective in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

constexpr float kPi = 3.14159265f;

// The layer's rules of thumb, in pixels drawn (a software rasteriser pays
// per pixel): at most this many rectangles drawn again, joined when that
// wastes fewer pixels than the slack; tiles this wide laid over.
constexpr std::size_t kMaxRedrawRects = 8;
constexpr long long kRedrawSlack = 4096;
constexpr int kCoverTile = 8;
// llvmpipe pays for each rectangle laid over about what a thousand of its
// pixels cost (a thin one is shaded twice along its diagonal): the tiles'
// rectangles are joined while that wastes fewer pixels than this.
constexpr std::size_t kMaxCoverRects = 1024;
constexpr long long kCoverSlack = 1024;
// Whole-number weights for layerPays, 5 to 2 standing for the ratio of two and a half measured
// there; a cleared pixel counts 1.
constexpr long long kElementPixel = 5, kCoverPixel = 2;
// Frames in a row the layer must pay for before it is rebuilt.
constexpr int kFramesBeforeRebuild = 3;


// Clamping comes before the conversion because a tinted colour may leave 0..1 and would wrap in a
// byte: 1.2 gives 255, 0.5 gives 128.
void toBytes(Color c, std::uint8_t out[4]) {
    out[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
    out[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
    out[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
    out[3] = static_cast<std::uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
}

// Pixels per element unit along the element's axes (turned or not).
float pixelScale(const UiPlacement& p) {
    const Affine2D& m = p.toScreen;
    // The determinant is the factor by which areas grow, so its root is the mean scale: 2 across
    // and 8 up gives 4. Turning leaves it unchanged, and fabs covers mirrored placements.
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

// Finds where local lies in r as a fraction and takes the same fraction of uv. A side of zero
// length gives fraction 0 instead of a division by zero; points outside r, such as the feather's,
// run past the edge of uv.
Vector2 uvAt(Vector2 local, const Rect& r, const Rect& uv) {
    const float fx = r.width != 0 ? (local.x - r.x) / r.width : 0,
                fy = r.height != 0 ? (local.y - r.y) / r.height : 0;
    // Pictures are stored top row first: v grows downwards.
    return {uv.x + fx * uv.width, uv.y + (1 - fy) * uv.height};
}

TextAlignX alignX(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return TextAlignX::Center;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TextAlignX::Right;
        default:
            return TextAlignX::Left;
    }
}
TextAlignY alignY(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return TextAlignY::Middle;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return TextAlignY::Bottom;
        default:
            return TextAlignY::Top;
    }
}
FontFace faceOf(FontStyle s) {
    switch (s) {
        case FontStyle::Bold:
            return FontFace::Bold;
        case FontStyle::Italic:
            return FontFace::Italic;
        case FontStyle::BoldAndItalic:
            return FontFace::BoldItalic;
        default:
            return FontFace::Regular;
    }
}

}  // namespace

// The GL entry point is tested as well as the name, since it can be null when GL was not loaded.
// The buffer is created together with the vertex array, so one test serves both.
CanvasRenderer::~CanvasRenderer() {
    if (vao_ && gl::DeleteVertexArrays) {
        gl::DeleteVertexArrays(1, &vao_);
        gl::DeleteBuffers(1, &vbo_);
    }
}

// Fails only when the solid or text program cannot be built. The layer is optional, and the
// picture program waits for its first use.
bool CanvasRenderer::init(std::string& error) {
    if (!solid_.build("canvas shapes", kVertex, kSolidFragment, error)) return false;
    if (!coverage_.build("canvas text", kVertex, kCoverageFragment, error)) return false;
    // Without the layer every frame is drawn straight: slower, same picture.
    std::string layerError;
    layerReady_ = layer_.init(layerError);
    if (!layerReady_) Log::warning("canvas: " + layerError);

    coverage_.use();
    // Glyphs are read from texture unit 1, so binding a picture or the layer to unit 0 does not
    // displace them.
    gl::Uniform1i(coverage_.uniform("uGlyphs"), 1);

    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    // The shaders give their inputs no explicit location, so the numbers 0, 3 and 2 have to agree
    // with those the programs are linked with. Colours are normalised bytes: 255 reaches the
    // shader as 1.0.
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    gl::BindVertexArray(0);
    // Both frames' streams: nothing grows once the screens are drawn.
    vertices_.reserve(8192);
    verticesBefore_.reserve(8192);
    drawn_.reserve(512);
    kept_.reserve(512);
    keptBefore_.reserve(512);
    straightBatches_.reserve(64);
    drawnBefore_.reserve(512);
    redraw_.reserve(8192);
    redrawBatches_.reserve(64);
    rectBatchEnds_.reserve(kMaxRedrawRects + 1);
    dirty_.reserve(1024);
    cover_.reserve(1024);
    return true;
}

// Built the first time a picture is drawn: many screens have none.
const ShaderProgram* CanvasRenderer::pictureProgram(int width, int height) {
    // Marked as tried before building, so a failure is logged once and not repeated every frame;
    // callers then get null and leave pictures out.
    if (!pictureTried_) {
        pictureTried_ = true;
        std::string error;
        if (picture_.build("canvas pictures", kVertex, kPictureFragment, error)) {
            picture_.use();
            gl::Uniform1i(picture_.uniform("uTex"), 0);
            // beginState has already run for this pass and skipped the program while it was not
            // valid, so the screen size has to be set here the first time.
            gl::Uniform2f(picture_.uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
        } else {
            Log::error("canvas: " + error);
        }
    }
    return picture_.valid() ? &picture_ : nullptr;
}

// Makes the last batch one of this look and texture, starting a new one at vertex index at if
// needed. Starting one fixes the count of the batch before it: a batch from 0 followed by one at
// 12 gets count 12. The newest batch keeps count 0 until the caller closes it.
void CanvasRenderer::startBatch(std::vector<Batch>& batches, std::uint32_t at, Look look,
                                const GpuTexture* tex) {
    if (!batches.empty() && batches.back().look == look && batches.back().texture == tex) return;
    // The last batch has no vertices yet, so it is relabelled instead of leaving an empty one
    // behind. redrawLayer relies on this to reuse the empty batch it places between groups.
    if (!batches.empty() && batches.back().first == at) {
        batches.back().look = look;
        batches.back().texture = tex;
        return;
    }
    if (!batches.empty()) batches.back().count = at - batches.back().first;
    batches.push_back({look, tex, at, 0});
}

// To be called before an element's first push: vertices belong to whichever batch is open when
// they are added.
void CanvasRenderer::useLook(Look look, const GpuTexture* tex) {
    startBatch(batches_, static_cast<std::uint32_t>(vertices_.size()), look, tex);
}

// Records the vertices from first to the end of the stream as one element, with its bounding box
// and the look of the last batch. That holds only if the element used a single look, as each of
// the draw methods does. An element that added no vertices is not recorded.
void CanvasRenderer::noteElement(const void* key, std::size_t first) {
    if (vertices_.size() <= first || batches_.empty()) return;
    float x0 = vertices_[first].x, y0 = vertices_[first].y, x1 = x0, y1 = y0;
    for (std::size_t i = first + 1; i < vertices_.size(); ++i) {
        x0 = std::min(x0, vertices_[i].x);
        x1 = std::max(x1, vertices_[i].x);
        y0 = std::min(y0, vertices_[i].y);
        y1 = std::max(y1, vertices_[i].y);
    }
    // A pixel is drawn when its centre is inside; one more all round is for
    // the rasteriser's rounding. Boxes are kept well inside int range.
    static constexpr float kFar = 1 << 20;
    // x1 and y1 are exclusive. A shape from 10.2 to 19.7 gets the range 9 to 21: rounded outwards
    // to 10 and 20, then widened by one on each side.
    auto lo = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -kFar, kFar))) - 1; };
    auto hi = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -kFar, kFar))) + 1; };
    const Batch& b = batches_.back();
    drawn_.push_back({key, static_cast<std::uint32_t>(first),
                      static_cast<std::uint32_t>(vertices_.size() - first), static_cast<int>(b.look),
                      b.texture, PixelRect{lo(x0), lo(y0), hi(x1), hi(y1)}});
}

// While whiteUv_ is set the given coordinates are ignored and the atlas's white block is read,
// which lets a small plain shape share the text program and come out in its full colour.
void CanvasRenderer::push(Vector2 s, Vector2 uv, const std::uint8_t* rgba) {
    if (whiteUv_) uv = {GlyphAtlas::kWhiteU, GlyphAtlas::kWhiteV};
    vertices_.push_back({s.x, s.y, uv.x, uv.y, {rgba[0], rgba[1], rgba[2], rgba[3]}});
}

// Two triangles, a-b-c and a-c-d, sharing a diagonal. Each corner goes through the transform by
// itself, so turned elements work. The bottom corners take the larger v because pictures start
// with their top row.
void CanvasRenderer::quad(const UiPlacement& p, Rect r, Rect uv, const std::uint8_t* rgba) {
    const Vector2 a = p.toScreen.apply({r.xMin(), r.yMin()}), b = p.toScreen.apply({r.xMin(), r.yMax()}),
                  c = p.toScreen.apply({r.xMax(), r.yMax()}), d = p.toScreen.apply({r.xMax(), r.yMin()});
    const Vector2 ta{uv.x, uv.y + uv.height}, tb{uv.x, uv.y}, tc{uv.x + uv.width, uv.y},
        td{uv.x + uv.width, uv.y + uv.height};
    push(a, ta, rgba);
    push(b, tb, rgba);
    push(c, tc, rgba);
    push(a, ta, rgba);
    push(c, tc, rgba);
    push(d, td, rgba);
}

// One triangle from the centre to each edge of the ring. Five points give four triangles when open
// and five when closed, the last joining the end to the start. The ring has to be fully visible
// from centre, or triangles would overlap.
void CanvasRenderer::fan(const UiPlacement& p, Vector2 centre, const std::vector<Vector2>& ring,
                         const Rect& r, const Rect& uv, const std::uint8_t* rgba, bool closed) {
    const Vector2 sc = p.toScreen.apply(centre), tc = uvAt(centre, r, uv);
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        const Vector2 a = ring[i], b = ring[(i + 1) % n];
        push(sc, tc, rgba);
        push(p.toScreen.apply(a), uvAt(a, r, uv), rgba);
        push(p.toScreen.apply(b), uvAt(b, r, uv), rgba);
    }
}

// Fits the picture, chooses the batch, then emits triangles for the shape. Rings, stars and arrows
// leave early for their own methods; a fill method cuts a plain rectangle, so corners are rounded
// only on an image without a fill. A picture with no texture is drawn as a plain shape in its
// colour.
void CanvasRenderer::drawImage(const Image& img, const UiPlacement& p, Color color) {
    Rect r = p.rect;
    Rect uv{0, 0, 1, 1};
    const GpuTexture* tex = nullptr;
    if (img.kind == Image::Kind::Picture) {
        tex = img.picture ? pictures_.byPicture(img.picture) : pictures_.byName(img.sprite);
        // Shrinks the longer side and centres the result: a square picture in a box 200 by 100 has
        // have = 2 against want = 1, so it becomes 100 wide and moves 50 to the right. The height
        // tests keep both divisions from zero.
        if (tex && img.preserveAspect && tex->height() > 0 && r.height > 0) {
            const float want = static_cast<float>(tex->width()) / tex->height(), have = r.width / r.height;
            if (have > want) {
                const float w = r.height * want;
                r.x += (r.width - w) * 0.5f;
                r.width = w;
            } else {
                const float h = r.width / want;
                r.y += (r.height - h) * 0.5f;
                r.height = h;
            }
        }
    }
    std::uint8_t rgba[4];
    toBytes(color, rgba);
    // Large plain shapes skip the texture read (a software rasteriser pays
    // two to three times as much for a pixel that reads one); small ones stay
    // in the text's batch, reading the atlas's white block, so a screen of
    // many small panels and labels is still one draw call.
    const Vector2 span = p.toScreen.apply({r.xMax(), r.yMax()}) - p.toScreen.apply({r.xMin(), r.yMin()});
    // Measured along the diagonal on the screen, which is the true area for an unturned element.
    // The choice affects cost, not the picture: both programs give a plain shape the same colour.
    const bool large = std::fabs(span.x * span.y) > kLargeShape;
    useLook(tex ? Look::Picture : large ? Look::Solid : Look::Glyphs, tex);
    // Set for every image because the flag carries over from the element drawn before. Pictures
    // need their real coordinates.
    whiteUv_ = !tex && !large;
    const float amount = img.fillAmount();
    if (img.kind == Image::Kind::Ring) {
        drawRing(img, p, r, uv, rgba);
        return;
    }
    if (img.kind == Image::Kind::Star || img.kind == Image::Kind::Arrow) {
        drawStar(p, r, uv, rgba, img.kind == Image::Kind::Arrow);
        return;
    }
    switch (img.fillMethod) {
        // The texture is cut along with the rectangle, so a picture is uncovered and not squeezed.
        // With width 200, amount 0.25 and origin 1, the part covers the last 50 units and u runs
        // from 0.75 to 1.
        case Image::FillMethod::Horizontal: {
            if (amount <= 0) return;
            Rect part = r, puv = uv;
            part.width = r.width * amount;
            puv.width = amount;
            if (img.fillOrigin == 1) {
                part.x = r.xMax() - part.width;
                puv.x = 1 - amount;
            }
            quad(p, part, puv, rgba);
            return;
        }
        // Fills from the bottom unless the origin is 1. An amount of 0.25 shows v from 0.75 to 1
        // at the bottom, or 0 to 0.25 at the top.
        case Image::FillMethod::Vertical: {
            if (amount <= 0) return;
            Rect part = r, puv = uv;
            part.height = r.height * amount;
            puv.height = amount;  // v runs downwards: the bottom part is the far end of v
            puv.y = 1 - amount;
            if (img.fillOrigin == 1) {
                part.y = r.yMax() - part.height;
                puv.y = 0;
            }
            quad(p, part, puv, rgba);
            return;
        }
        case Image::FillMethod::Radial360: {
            if (amount <= 0) return;
            const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
            const float a0 = starts[std::clamp(img.fillOrigin, 0, 3)] * kPi / 180;
            // Angles grow anticlockwise because y points up, so a clockwise fill walks them
            // backwards.
            const float dir = img.fillClockwise ? -1.0f : 1.0f;
            const float sweep = amount * 2 * kPi;
            const Vector2 c = r.center();
            const float hw = r.width * 0.5f, hh = r.height * 0.5f;
            // Points where a ray from the centre meets the border, angles
            // measured as if the rectangle were square (corners at 45 degrees).
            auto border = [&](float a) {
                float x = std::cos(a), y = std::sin(a);
                // Dividing by the larger component pushes the point out to the edge of a unit
                // square: at 45 degrees both become 1, the corner. The larger one is at least
                // about 0.7, so it cannot be zero.
                const float m = std::max(std::fabs(x), std::fabs(y));
                return Vector2(c.x + x / m * hw, c.y + y / m * hh);
            };
            // The corners the sweep passes, in sweep order.
            std::array<std::pair<float, int>, 4> corners;
            for (int k = 0; k < 4; ++k) {
                const float corner = (45.0f + 90.0f * k) * kPi / 180;
                // How far the sweep travels before it meets this corner, wrapped to one turn;
                // adding two turns keeps fmod's input positive. Starting at the top and going
                // clockwise, the 45 degree corner is 45 degrees away and the 135 degree one 315.
                corners[k] = {std::fmod((corner - a0) * dir + 4 * kPi, 2 * kPi), k};
            }
            std::sort(corners.begin(), corners.end());
            ring_.clear();
            ring_.push_back(border(a0));
            // Corners beyond the end, or falling on either end point, are left out. A quarter
            // clockwise from the top passes one corner, so the ring is top, corner, right: two
            // triangles.
            for (const auto& [d, k] : corners)
                if (d > 1e-5f && d < sweep - 1e-5f) ring_.push_back(border(a0 + d * dir));
            ring_.push_back(border(a0 + sweep * dir));
            fan(p, c, ring_, r, uv, rgba, amount >= 1.0f);
            return;
        }
        case Image::FillMethod::None:
            break;
    }
    // Held to half the shorter side so that opposite corners cannot overlap: a radius of 40 in a
    // box 200 by 60 becomes 30.
    const float radius = std::min({img.cornerRadius, r.width * 0.5f, r.height * 0.5f});
    if (img.kind != Image::Kind::Rounded || radius <= 0) {
        quad(p, r, uv, rgba);
        return;
    }
    // Rounded: a fan over the outline, then a one-pixel feather that fades
    // to clear so the curves do not look stepped.
    const int steps = std::clamp(static_cast<int>(radius * pixelScale(p) / 3), 3, 12);
    ring_.clear();
    feather_.clear();
    // Top right, top left, bottom left, bottom right: the order matters, as corner k is swept from
    // 90 * k degrees.
    const Vector2 centres[4] = {{r.xMax() - radius, r.yMax() - radius},
                                {r.xMin() + radius, r.yMax() - radius},
                                {r.xMin() + radius, r.yMin() + radius},
                                {r.xMax() - radius, r.yMin() + radius}};
    // One screen pixel in element units, 0.5 at a scale of 2; the lower bound avoids dividing by
    // zero for an element shrunk to nothing.
    const float px = 1.0f / std::max(1e-4f, pixelScale(p));
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s <= steps; ++s) {
            // Both ends of each quarter are included, so every corner owns steps + 1 points. The
            // last point of one corner and the first of the next then span the straight side
            // between them.
            const float a = (90.0f * k + 90.0f * s / steps) * kPi / 180;
            const Vector2 n(std::cos(a), std::sin(a));
            ring_.push_back(centres[k] + n * radius);
            feather_.push_back(centres[k] + n * (radius + px));
        }
    // The inside as three rectangles and a small fan per corner: a fan from
    // the centre would be all long thin triangles, which a tile rasteriser
    // walks edge by edge.
    auto part = [&](Rect q) {
        // A strip vanishes when the radius takes up half of a side, and is then skipped.
        if (q.width <= 0 || q.height <= 0) return;
        const Rect puv{uv.x + (q.x - r.x) / r.width * uv.width,
                       uv.y + (1 - (q.yMax() - r.y) / r.height) * uv.height, q.width / r.width * uv.width,
                       q.height / r.height * uv.height};
        quad(p, q, puv, rgba);
    };
    // The pieces meet without overlapping, since a translucent colour would show twice where they
    // did. A box 100 by 60 with radius 10 gives a middle of 80 by 60 and two sides of 10 by 40.
    part({r.x + radius, r.y, r.width - 2 * radius, r.height});
    part({r.x, r.y + radius, radius, r.height - 2 * radius});
    part({r.xMax() - radius, r.y + radius, radius, r.height - 2 * radius});
    const std::size_t perCorner = static_cast<std::size_t>(steps) + 1;
    for (int k = 0; k < 4; ++k) {
        const Vector2 sc = p.toScreen.apply(centres[k]), tc = uvAt(centres[k], r, uv);
        for (std::size_t i = 0; i + 1 < perCorner; ++i) {
            const Vector2 a = ring_[k * perCorner + i], b = ring_[k * perCorner + i + 1];
            push(sc, tc, rgba);
            push(p.toScreen.apply(a), uvAt(a, r, uv), rgba);
            push(p.toScreen.apply(b), uvAt(b, r, uv), rgba);
        }
    }
    // Only the alpha goes to zero. Keeping the colour lets the edge fade out without darkening on
    // the way.
    std::uint8_t clear[4] = {rgba[0], rgba[1], rgba[2], 0};
    const std::size_t n = ring_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Wraps round at the end, closing the feather from the last corner back to the first.
        const std::size_t j = (i + 1) % n;
        const Vector2 a = ring_[i], b = ring_[j], fa = feather_[i], fb = feather_[j];
        push(p.toScreen.apply(a), uvAt(a, r, uv), rgba);
        push(p.toScreen.apply(fa), uvAt(fa, r, uv), clear);
        push(p.toScreen.apply(fb), uvAt(fb, r, uv), clear);
        push(p.toScreen.apply(a), uvAt(a, r, uv), rgba);
        push(p.toScreen.apply(fb), uvAt(fb, r, uv), clear);
        push(p.toScreen.apply(b), uvAt(b, r, uv), rgba);
    }
}

// Builds the ring as a strip of quads between an outer and an inner ellipse. Only a radial fill
// shortens it; with other fill methods the whole ring is drawn.
void CanvasRenderer::drawRing(const Image& img, const UiPlacement& p, const Rect& r, const Rect& uv,
                              const std::uint8_t* rgba) {
    const float amount = img.fillMethod == Image::FillMethod::Radial360 ? img.fillAmount() : 1.0f;
    if (amount <= 0) return;
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // Without a thickness the band is a sixth of the width, 10 for a ring 60 wide. The upper limit
    // is where the inner edge reaches the centre; beyond it the band would turn inside out.
    const float t = std::clamp(img.thickness > 0 ? img.thickness : r.width / 6, 0.0f, std::min(hw, hh));
    const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const bool radial = img.fillMethod == Image::FillMethod::Radial360;
    const float a0 = radial ? starts[std::clamp(img.fillOrigin, 0, 3)] * kPi / 180 : 0.0f;
    const float dir = radial && img.fillClockwise ? -1.0f : 1.0f;
    const float sweep = amount * 2 * kPi;
    // Smooth at any size: about one segment per 6 pixels of the outline.
    const float outline = 2 * kPi * std::max(hw, hh) * pixelScale(p);
    // A ring 120 pixels across has an outline of about 377, so 62 segments in full and 31 for
    // half. The bounds keep small rings round and large ones affordable.
    const int segments = std::clamp(static_cast<int>(outline / 6 * amount), 8, 96);
    const Vector2 c = r.center();
    auto at = [&](float a, float inset) {
        return Vector2(c.x + std::cos(a) * (hw - inset), c.y + std::sin(a) * (hh - inset));
    };
    for (int i = 0; i < segments; ++i) {
        // Each end is computed from its index, not added up, so a segment ends exactly where the
        // next begins and no gap opens between them.
        const float a = a0 + dir * sweep * i / segments, b = a0 + dir * sweep * (i + 1) / segments;
        const Vector2 o0 = at(a, 0), o1 = at(b, 0), i0 = at(a, t), i1 = at(b, t);
        push(p.toScreen.apply(o0), uvAt(o0, r, uv), rgba);
        push(p.toScreen.apply(i0), uvAt(i0, r, uv), rgba);
        push(p.toScreen.apply(o1), uvAt(o1, r, uv), rgba);
        push(p.toScreen.apply(o1), uvAt(o1, r, uv), rgba);
        push(p.toScreen.apply(i0), uvAt(i0, r, uv), rgba);
        push(p.toScreen.apply(i1), uvAt(i1, r, uv), rgba);
    }
}

// Fills ring_ with the outline and fans it from the centre, stretched to the rectangle's width and
// height.
void CanvasRenderer::drawStar(const UiPlacement& p, const Rect& r, const Rect& uv, const std::uint8_t* rgba,
                              bool arrow) {
    const Vector2 c = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    ring_.clear();
    if (arrow) {
        // An arrowhead: the tip at the top, a notch at the bottom.
        for (Vector2 f : {Vector2(0, 1), Vector2(-1, -1), Vector2(0, -0.45f), Vector2(1, -1)})
            ring_.push_back(Vector2(c.x + f.x * hw, c.y + f.y * hh));
        // The notch lies below the centre, so the centre still sees all four corners and the fan
        // covers the concave outline without overlap.
        fan(p, c, ring_, r, uv, rgba, true);
        return;
    }
    // Five points, the first straight up; the inner corners at 0.45 of the radius.
    for (int k = 0; k < 10; ++k) {
        // Ten points 36 degrees apart, starting at 90 degrees: even ones are tips, odd ones inner
        // corners.
        const float a = kPi / 2 + k * kPi / 5, f = k % 2 ? 0.45f : 1.0f;
        ring_.push_back(Vector2(c.x + std::cos(a) * hw * f, c.y + std::sin(a) * hh * f));
    }
    fan(p, c, ring_, r, uv, rgba, true);
}

// Returns the layout kept for this Text, redoing it when any input differs. A new property that
// affects layout has to be added to the comparison, the request and the copies at the end, or
// stale layouts are returned. The reference points into the cache and is meant for use straight
// away.
const TextLayoutResult& CanvasRenderer::layoutFor(const Text& txt, float scale, const Rect& r) {
    CachedText& c = texts_[&txt];
    c.lastFrame = frame_;
    // Comparing the contents also covers a new Text at the address of a destroyed one. The atlas
    // generation is included because the stored quads hold atlas coordinates.
    const bool same = c.generation == glyphs_.generation() && c.text == txt.text && c.pixelScale == scale &&
                      c.width == r.width && c.height == r.height && c.fontSize == txt.fontSize &&
                      c.style == static_cast<int>(txt.fontStyle) &&
                      c.alignment == static_cast<int>(txt.alignment) && c.wrap == txt.wrap &&
                      c.bestFit == txt.bestFit && c.minSize == txt.minSize && c.maxSize == txt.maxSize &&
                      c.lineSpacing == txt.lineSpacing;
    if (same) return c.layout;
    TextLayoutRequest rq;
    rq.text = txt.text;
    rq.face = faceOf(txt.fontStyle);
    // Layout works in screen pixels so that glyphs are made at their final size: a box of 200
    // units at scale 1.5 is 300 pixels wide.
    rq.boxWidth = r.width * scale;
    rq.boxHeight = r.height * scale;
    rq.wrap = txt.wrap;
    rq.lineSpacing = txt.lineSpacing;
    rq.alignX = alignX(txt.alignment);
    rq.alignY = alignY(txt.alignment);
    if (txt.bestFit) {
        // The largest size that fits, from the top of the range down.
        const int lo = std::max(1, std::min(txt.minSize, txt.maxSize)),
                  hi = std::max(txt.minSize, txt.maxSize);
        // If no size fits, the loop runs out and the layout of the smallest one stays in place.
        // Half a pixel of tolerance keeps rounding from rejecting a size that fits.
        for (int size = hi; size >= lo; --size) {
            rq.pixelSize = size * scale;
            glyphs_.layout(rq, c.layout);
            if (c.layout.height <= rq.boxHeight + 0.5f && c.layout.width <= rq.boxWidth + 0.5f) break;
        }
    } else {
        rq.pixelSize = std::max(1, txt.fontSize) * scale;
        glyphs_.layout(rq, c.layout);
    }
    c.generation = glyphs_.generation();
    c.text = txt.text;
    c.pixelScale = scale;
    c.width = r.width;
    c.height = r.height;
    c.fontSize = txt.fontSize;
    c.style = static_cast<int>(txt.fontStyle);
    c.alignment = static_cast<int>(txt.alignment);
    c.wrap = txt.wrap;
    c.bestFit = txt.bestFit;
    c.minSize = txt.minSize;
    c.maxSize = txt.maxSize;
    c.lineSpacing = txt.lineSpacing;
    return c.layout;
}

void CanvasRenderer::drawText(const Text& txt, const UiPlacement& p, Color color) {
    if (txt.text.empty()) return;
    const float s = pixelScale(p);
    // An element scaled to almost nothing is skipped, since the scale is divided by below.
    if (s <= 1e-4f) return;
    const Rect& r = p.rect;
    const TextLayoutResult& lay = layoutFor(txt, s, r);
    useLook(Look::Glyphs, nullptr);
    whiteUv_ = false;
    std::uint8_t rgba[4];
    toBytes(color, rgba);
    const float inv = 1.0f / s;
    for (const GlyphQuad& q : lay.quads) {
        // Layout pixels (y down from the top-left) to element units, then to the screen.
        const Vector2 a = p.toScreen.apply({r.x + q.x0 * inv, r.yMax() - q.y1 * inv});
        const Vector2 b = p.toScreen.apply({r.x + q.x0 * inv, r.yMax() - q.y0 * inv});
        const Vector2 c = p.toScreen.apply({r.x + q.x1 * inv, r.yMax() - q.y0 * inv});
        const Vector2 d = p.toScreen.apply({r.x + q.x1 * inv, r.yMax() - q.y1 * inv});
        push(a, {q.u0, q.v1}, rgba);
        push(b, {q.u0, q.v0}, rgba);
        push(c, {q.u1, q.v0}, rgba);
        push(a, {q.u0, q.v1}, rgba);
        push(c, {q.u1, q.v0}, rgba);
        push(d, {q.u1, q.v1}, rgba);
    }
}

void CanvasRenderer::drawFocusFrame(const UiPlacement& p) {
    // Four bars just outside the element: the keyboard's and gamepad's cursor.
    constexpr float kGap = 5, kBar = 6;
    static constexpr std::uint8_t kRgba[4] = {90, 220, 255, 255};
    const Rect r = p.rect;
    // For an element from 0 to 100 the left bar spans -11 to -5, the right one 105 to 111, and the
    // long bars are 122 wide. The bars overlap at the corners, which does not show because the
    // colour is opaque.
    const float x0 = r.xMin() - kGap - kBar, x1 = r.xMax() + kGap, y0 = r.yMin() - kGap - kBar,
                y1 = r.yMax() + kGap;
    const float w = r.width + 2 * (kGap + kBar), h = r.height + 2 * (kGap + kBar);
    useLook(Look::Solid, nullptr);
    const Rect uv(GlyphAtlas::kWhiteU, GlyphAtlas::kWhiteV, 0, 0);
    quad(p, Rect(x0, y0, w, kBar), uv, kRgba);
    quad(p, Rect(x0, y1, w, kBar), uv, kRgba);
    quad(p, Rect(x0, y0, kBar, h), uv, kRgba);
    quad(p, Rect(x1, y0, kBar, h), uv, kRgba);
}

// Draws an object, then its children, so children lie on top. Placement and alpha pass down by
// value, so a branch cannot affect its siblings.
void CanvasRenderer::walk(GameObject* go, const UiPlacement& parent, float alpha, bool isRoot) {
    if (go->isDestroyed() || !go->activeInHierarchy()) return;
    UiRect* rect = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    for (const auto& comp : go->components()) {
        Component* c = comp.get();
        if (c->isDestroyed()) continue;
        // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. All components are read before
        // anything is drawn, so the group's position among them does not matter.
        if (auto* g = c->as<CanvasGroup>()) {
            if (g->enabled()) alpha *= Mathf::Clamp01(g->alpha());
        } else if (auto* u = c->as<UiRect>()) {
            // The first UiRect counts, as do the first enabled Image and Text; further ones on the
            // same object are ignored.
            if (!rect) rect = u;
        } else if (auto* i = c->as<Image>()) {
            if (!image && i->enabled()) image = i;
        } else if (auto* t = c->as<Text>()) {
            if (!text && t->enabled()) text = t;
        }
    }
    // An object without a UiRect draws nothing itself and hands its parent's placement on. The
    // root keeps the canvas's placement and does not draw components of its own.
    UiPlacement here = parent;
    if (rect && !isRoot) {
        here = rect->placeIn(parent);
        if (image || text) ++elements_;
        if (image) {
            Color col = image->color * image->tint();
            col.a *= alpha;
            // The stream's length before drawing marks where this element begins. If it is too
            // faint to draw, nothing is added and noteElement records nothing.
            const std::size_t first = vertices_.size();
            if (col.a > 0.002f) drawImage(*image, here, col);
            noteElement(image, first);
        }
        if (text) {
            Color col = text->color * text->tint();
            col.a *= alpha;
            const std::size_t first = vertices_.size();
            if (col.a > 0.002f) drawText(*text, here, col);
            noteElement(text, first);
        }
        // Noted as an element of its own, so moving the focus does not make the image or text
        // beneath it count as changed.
        if (const Selectable* f = UiFocus::focused(); f && f->gameObject() == go && alpha > 0.2f) {
            const std::size_t first = vertices_.size();
            drawFocusFrame(here);
            noteElement(f, first);
        }
    }
    if (alpha <= 0.0f) return;  // a faded-out branch draws nothing below
    for (Transform* child : go->transform()->children()) walk(child->gameObject(), here, alpha, false);
}

// Produces this frame's vertices, batches and element list. The swaps also hand back buffers that
// already have their capacity, so clearing and refilling them seldom allocates.
void CanvasRenderer::build() {
    ++frame_;
    // Last frame's stream is kept to tell what changed.
    std::swap(vertices_, verticesBefore_);
    std::swap(drawn_, drawnBefore_);
    vertices_.clear();
    drawn_.clear();
    batches_.clear();
    elements_ = 0;
    roots_.clear();
    for (Canvas* c : Canvas::all())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots_.push_back(c);
    // Insertion sort: stable (equal orders keep creation order) and, unlike
    // std::stable_sort, no scratch buffer to allocate every frame.
    for (std::size_t i = 1; i < roots_.size(); ++i)
        for (std::size_t j = i; j > 0 && static_cast<const Canvas*>(roots_[j])->sortingOrder <
                                             static_cast<const Canvas*>(roots_[j - 1])->sortingOrder;
             --j)
            std::swap(roots_[j], roots_[j - 1]);
    for (const void* v : roots_) {
        const Canvas* c = static_cast<const Canvas*>(v);
        walk(c->gameObject(), c->placement(), 1.0f, true);
    }
    // startBatch closes a batch only when another follows, so the last one gets its count here.
    if (!batches_.empty())
        batches_.back().count = static_cast<std::uint32_t>(vertices_.size()) - batches_.back().first;
    // Has to come after the walk and before layerPays, which splits the elements on their straight
    // flag.
    LayerRegions::markRestless(drawnBefore_, verticesBefore_.data(), drawn_, vertices_.data(), sizeof(Vertex));
    // Forget layouts of texts that were not drawn for a while.
    if (frame_ % 300 == 0)
        std::erase_if(texts_, [this](const auto& kv) { return frame_ - kv.second.lastFrame > 300; });
}


// Updates what is known about the layer, estimates both ways of drawing and returns whether to use
// the layer this frame. Expects build to have run, and leaves the dirty rectangles and cover tiles
// for redrawLayer.
bool CanvasRenderer::layerPays(int width, int height) {
    // What the layer holds: everything but the restless elements.
    std::swap(kept_, keptBefore_);
    // Done even when the layer cannot be used, so that next frame keptBefore_ still matches the
    // vertices in verticesBefore_.
    kept_.clear();
    for (const LayerElement& e : drawn_)
        if (!e.straight) kept_.push_back(e);
    bool fresh = false;
    if (!layerReady_ || !layerAllowed_ || !layer_.ensure(width, height, fresh)) {
        layerValid_ = false;
        return false;
    }
    // New atlas or picture contents can change the look of elements whose vertices are the same,
    // which the comparison below would miss.
    if (fresh || layerGlyphGeneration_ != glyphs_.generation() ||
        layerPictureRevision_ != pictures_.revision())
        layerValid_ = false;
    layerGlyphGeneration_ = glyphs_.generation();
    layerPictureRevision_ = pictures_.revision();
    dirty_.clear();
    LayerRegions::changed(keptBefore_, verticesBefore_.data(), kept_, vertices_.data(), sizeof(Vertex), dirty_);
    const PixelRect screen{0, 0, width, height};
    // Boxes may reach past the window; clipped, they cost only what can be seen.
    for (PixelRect& r : dirty_) r = r.intersected(screen);
    LayerRegions::merge(dirty_, kMaxRedrawRects, kRedrawSlack);
    // The tiles change only with what the layer holds.
    if (!(layerValid_ && dirty_.empty() && coverWidth_ == width && coverHeight_ == height)) {
        LayerRegions::cover(kept_, vertices_.data(), sizeof(Vertex), width, height, kCoverTile, tiles_, cover_);
        LayerRegions::merge(cover_, kMaxCoverRects, kCoverSlack);
        coverWidth_ = width;
        coverHeight_ = height;
    }
    // Drawing straight against clearing and drawing the changed rectangles
    // again and laying the tiles over, in pixels weighted by what llvmpipe
    // pays for them (callgrind over the take-off's heads-up display: an
    // element's pixel, edges and small triangles included, costs about two
    // and a half of a laid-over one).
    long long straight = 0, layered = 0;
    for (const LayerElement& e : drawn_) straight += kElementPixel * e.box.intersected(screen).area();
    coverPixels_ = 0;
    for (const PixelRect& r : cover_) coverPixels_ += r.area();
    layered += kCoverPixel * coverPixels_;
    for (const PixelRect& r : dirty_) {
        // Clearing the rectangle, then below it every kept element that reaches into it, since all
        // of them have to be drawn again there.
        layered += r.area();
        for (const LayerElement& e : kept_) layered += kElementPixel * e.box.intersected(r).area();
    }
    for (const LayerElement& e : drawn_)
        if (e.straight) layered += kElementPixel * e.box.intersected(screen).area();
    // The layer has to be more than a tenth cheaper: against 100000 for drawing straight, it must
    // stay under 90000.
    const bool pays = layered * 10 < straight * 9;
    favourableFrames_ = pays ? favourableFrames_ + 1 : 0;
    // A frame drawn straight does not bring the texture up to date, so its contents can no longer
    // be relied on.
    if (!pays) layerValid_ = false;
    // A valid layer is used at once. Otherwise the third favourable frame in a row starts the
    // rebuild, so one quiet frame does not cause a costly full redraw.
    return pays && (layerValid_ || favourableFrames_ >= kFramesBeforeRebuild);
}

// Replaces the buffer's contents from the start, so it holds one stream at a time. Growing to
// twice the need makes further growth rare. The vertex array stays bound for the draws that
// follow.
void CanvasRenderer::upload(const std::vector<Vertex>& stream) {
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = stream.size() * sizeof(Vertex);
    if (bytes > vboCapacity_) {
        vboCapacity_ = bytes * 2;
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), stream.data());
}

// Draws batches from up to but not including to, out of the stream uploaded last. The vertex array
// has to be bound already.
void CanvasRenderer::drawBatches(const std::vector<Batch>& batches, std::size_t from, std::size_t to,
                                 int width, int height) {
    const ShaderProgram* current = nullptr;
    for (std::size_t i = from; i < to; ++i) {
        const Batch& b = batches[i];
        if (b.count == 0) continue;
        const ShaderProgram* want = b.look == Look::Picture  ? pictureProgram(width, height)
                                    : b.look == Look::Glyphs ? &coverage_
                                                             : &solid_;
        // The picture program could not be built: its batches are left out and the rest is still
        // drawn.
        if (!want) continue;
        if (want != current) {
            want->use();
            current = want;
        }
        if (b.texture) b.texture->bind(0);
        gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++drawCalls_;
    }
}

void CanvasRenderer::beginState(int width, int height) {
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::DepthMask(GL_FALSE);
    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage, which the layer needs: 0.5 over
    // 0.5 gives 0.75, where weighting the source by its own alpha would give 0.5.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (ShaderProgram* p : {&solid_, &coverage_, &picture_}) {
        if (!p->valid()) continue;
        p->use();
        gl::Uniform2f(p->uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    }
    glyphTexture_.sync();
}

// Depth testing and face culling stay off; whatever draws next and needs them has to enable them.
void CanvasRenderer::endState() {
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
}

// Builds the frame and, if the layer is used, brings its texture up to date. Doing so ends with
// framebuffer 0 bound and the viewport at the full size, so a caller with another target has to
// bind it afterwards.
void CanvasRenderer::prepare(int width, int height) {
    build();
    prepared_ = true;
    drawCalls_ = 0;
    redrawnPixels_ = 0;
    layered_ = layerPays(width, height);
    if (!layered_) return;
    beginState(width, height);
    redrawLayer(width, height);
    endState();
}

void CanvasRenderer::draw(int width, int height) {
    // prepare is optional. Clearing the flag below makes the next draw build a new frame unless
    // prepare has been called again.
    if (!prepared_) prepare(width, height);
    prepared_ = false;
    if (vertices_.empty() && !layered_) return;
    beginState(width, height);
    if (layered_)
        composite();
    else
        drawStraight(width, height);
    endState();
}

void CanvasRenderer::drawStraight(int width, int height) {
    upload(vertices_);
    drawBatches(batches_, 0, batches_.size(), width, height);
}

// Fills one stream with three sections: the elements to redraw in the layer, the cover triangles,
// and the restless elements. A single upload then serves both the redraw here and composite later.
void CanvasRenderer::redrawLayer(int width, int height) {
    // The elements to draw again, grouped by rectangle (all of them, once,
    // when the layer is rebuilt), then the tiles to lay over.
    redraw_.clear();
    redrawBatches_.clear();
    rectBatchEnds_.clear();
    // Copies an element's vertices. One that touches two rectangles is copied into both groups,
    // and the scissor trims each copy.
    auto append = [&](const LayerElement& e) {
        startBatch(redrawBatches_, static_cast<std::uint32_t>(redraw_.size()), static_cast<Look>(e.look),
                   static_cast<const GpuTexture*>(e.texture));
        redraw_.insert(redraw_.end(), vertices_.begin() + e.first, vertices_.begin() + e.first + e.count);
    };
    auto closeGroup = [&] {
        if (!redrawBatches_.empty())
            redrawBatches_.back().count =
                static_cast<std::uint32_t>(redraw_.size()) - redrawBatches_.back().first;
        // Marks where the group's batches stop. If the first group makes two batches its end is 2,
        // and the empty batch added next, at index 2, becomes the second group's first. Without
        // it, equal looks would merge across groups and be drawn under the wrong scissor.
        rectBatchEnds_.push_back(redrawBatches_.size());
        // The next group starts a batch of its own even in the same look.
        redrawBatches_.push_back({Look::Solid, nullptr, static_cast<std::uint32_t>(redraw_.size()), 0});
    };
    const bool rebuild = !layerValid_;
    // A rebuild draws all kept elements as a single group, whose end is rectBatchEnds_[0].
    if (rebuild) {
        for (const LayerElement& e : kept_) append(e);
        closeGroup();
    } else {
        for (const PixelRect& r : dirty_) {
            // Unchanged elements are included, because clearing the rectangle wipes them too;
            // going through kept_ in order preserves what lies on top.
            for (const LayerElement& e : kept_)
                if (e.box.overlaps(r)) append(e);
            closeGroup();
        }
    }
    const auto coverFirst = static_cast<GLint>(redraw_.size());
    for (const PixelRect& r : cover_) {
        const float x0 = static_cast<float>(r.x0), y0 = static_cast<float>(r.y0),
                    x1 = static_cast<float>(r.x1), y1 = static_cast<float>(r.y1);
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}})
            redraw_.push_back({x, y, 0, 0, {0, 0, 0, 0}});
    }
    // The restless elements, drawn straight after the laying over.
    straightBatches_.clear();
    for (const LayerElement& e : drawn_) {
        if (!e.straight) continue;
        startBatch(straightBatches_, static_cast<std::uint32_t>(redraw_.size()), static_cast<Look>(e.look),
                   static_cast<const GpuTexture*>(e.texture));
        redraw_.insert(redraw_.end(), vertices_.begin() + e.first, vertices_.begin() + e.first + e.count);
    }
    if (!straightBatches_.empty()) {
        straightBatches_.back().count = static_cast<std::uint32_t>(redraw_.size()) - straightBatches_.back().first;
        // The cover triangles end where the first restless element starts, or at the end of the
        // stream if there is none.
        coverEnd_ = static_cast<GLint>(straightBatches_.front().first);
    } else {
        coverEnd_ = static_cast<GLint>(redraw_.size());
    }
    // Needed even when nothing changed, since composite reads the cover and restless vertices from
    // this buffer.
    upload(redraw_);
    coverFirst_ = coverFirst;
    if (!rebuild && dirty_.empty()) return;  // nothing changed: no switch of framebuffer

    layer_.begin();
    if (rebuild) {
        layer_.clearAll();
        drawBatches(redrawBatches_, 0, rectBatchEnds_[0], width, height);
        redrawnPixels_ = static_cast<long long>(width) * height;
    } else {
        std::size_t from = 0;
        // rectBatchEnds_ has one entry per rectangle in the same order, so each group starts where
        // the previous one stopped.
        for (std::size_t k = 0; k < dirty_.size(); ++k) {
            layer_.beginRect(dirty_[k]);
            drawBatches(redrawBatches_, from, rectBatchEnds_[k], width, height);
            from = rectBatchEnds_[k];
            redrawnPixels_ += dirty_[k].area();
        }
    }
    layer_.end();
    // Set once the texture matches kept_; from here on only differences between frames are
    // redrawn.
    layerValid_ = true;
}

// Lays the tiles that hold elements over the scene, then draws the restless elements on top. It
// reads the stream redrawLayer uploaded, so no other upload may come in between.
void CanvasRenderer::composite() {
    // Colour in the layer is already weighted by its coverage.
    gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::BindVertexArray(vao_);
    layer_.useForComposite();
    const auto coverCount = static_cast<GLsizei>(coverEnd_ - coverFirst_);
    if (coverCount > 0) {
        gl::DrawArrays(GL_TRIANGLES, coverFirst_, coverCount);
        ++drawCalls_;
    }
    if (!straightBatches_.empty()) {
        // Restless elements carry colours not yet weighted by alpha, so the usual blending has to
        // return before they are drawn.
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawBatches(straightBatches_, 0, straightBatches_.size(), layer_.width(), layer_.height());
    }
    // Not left bound where the next frame draws into it.
    layer_.release();
}

}  // namespace sky
