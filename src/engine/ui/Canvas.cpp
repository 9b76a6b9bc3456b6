/*
 * Works out how many pixels a canvas unit covers and, from that, the screen's rectangle in canvas
 * units and the map to pixels. placement() keeps its result and a stamp, and redoes both only when
 * one of the inputs it compares has changed. Enabled canvases sit in a shared list that enabling,
 * disabling and destruction keep up to date.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Screen.h"

namespace sky {
namespace {
std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> r;
    return r;
}
}  // namespace

SKY_COMPONENT(Canvas)

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.enumField("scaleMode", &Canvas::scaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"})
        .field("referenceResolution", &Canvas::referenceResolution)
        .enumField("screenMatchMode", &Canvas::screenMatchMode, {"MatchWidthOrHeight", "Expand", "Shrink"})
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortingOrder", &Canvas::sortingOrder)
        .validate([](const Canvas& c) -> std::string {
            // Written as a negated comparison so that NaN, which compares false with everything,
            // is refused too.
            if (!(c.referenceResolution.x > 0 && c.referenceResolution.y > 0))
                return "referenceResolution must be positive";
            if (!(c.scaleFactor > 0)) return "scaleFactor must be positive";
            if (!(c.matchWidthOrHeight >= 0 && c.matchWidthOrHeight <= 1))
                return "matchWidthOrHeight must be within [0, 1]";
            return {};
        });
}

void Canvas::OnEnable() {
    // Erasing first prevents a double entry and moves a canvas that is enabled again to the end,
    // which keeps the list in enabling order.
    std::erase(registry(), this);
    registry().push_back(this);
}
void Canvas::OnDisable() {
    std::erase(registry(), this);
}
Canvas::~Canvas() {
    std::erase(registry(), this);
}

const std::vector<Canvas*>& Canvas::all() {
    return registry();
}

float Canvas::currentScaleFactor() const {
    // placement() divides by this result, so a factor of zero or less set at run time falls back
    // to 1.
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) return 1.0f;
    float w = static_cast<float>(Screen::width()) / referenceResolution.x;
    float h = static_cast<float>(Screen::height()) / referenceResolution.y;
    switch (screenMatchMode) {
        case MatchMode::Expand:
            return std::min(w, h);
        case MatchMode::Shrink:
            return std::max(w, h);
        case MatchMode::MatchWidthOrHeight:
            break;
    }
    // Averaging the logarithms keeps a 2x-wide and a 2x-tall screen symmetric.
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // With w = 2, h = 0.5 and m = 0.5 the logarithms 1 and -1 average to 0, giving a scale of 1; a
    // plain average would give 1.25.
    return std::exp2(std::log2(w) * (1 - m) + std::log2(h) * m);
}

const UiPlacement& Canvas::placement() const {
    const Inputs now{Screen::width(), Screen::height(), scaleMode,           referenceResolution.x,
                     referenceResolution.y, screenMatchMode, matchWidthOrHeight, scaleFactor};
    // Stamp 0 means nothing has been worked out yet, so the first call cannot match the default
    // inputs by chance.
    if (stamp_ != 0 && now == inputs_) return placement_;
    inputs_ = now;
    stamp_ = newPlacementStamp();
    UiPlacement& p = placement_;
    p.scaleFactor = currentScaleFactor();
    float w = static_cast<float>(Screen::width()) / p.scaleFactor;
    float h = static_cast<float>(Screen::height()) / p.scaleFactor;
    p.rect = Rect(-w / 2, -h / 2, w, h);
    // The right-hand map applies first: shift by half the screen in units, then scale to pixels.
    // On a 1920x1080 screen at factor 1.5 the rect is 1280x720 units, so (-640, -360) lands on
    // pixel (0, 0) and the origin on (960, 540).
    p.toScreen = Affine2D::scale({p.scaleFactor, p.scaleFactor}) * Affine2D::translate({w / 2, h / 2});
    p.canvas = const_cast<Canvas*>(this);
    return p;
}

bool Canvas::isRootCanvas() const {
    const Transform* t = transform();
    for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

}  // namespace sky
