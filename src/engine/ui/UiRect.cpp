/*
 * Works out each element's rectangle and its map to screen pixels from its anchors, size, pivot
 * and transform inside the placement above it. placement() climbs to a root canvas or the whole
 * screen and keeps its result. Each newly computed placement takes a fresh stamp, and elements
 * below compare that stamp to notice a change above them. Corners, bounds and hit tests start from
 * this placement.
 */
#include "engine/ui/UiRect.h"

#include <algorithm>

#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"

namespace sky {

SKY_COMPONENT(UiRect)

void UiRect::Describe(TypeInfo<UiRect>& t) {
    t.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("size", &UiRect::size)
        .field("pivot", &UiRect::pivot);
}

Vector2 UiRect::anchoredPosition() const {
    Vector3 p = transform()->localPosition();
    return {p.x, p.y};
}

void UiRect::setAnchoredPosition(Vector2 p) {
    Vector3 old = transform()->localPosition();
    // Only x and y belong to the layout; the depth is carried over.
    transform()->setLocalPosition(Vector3(p.x, p.y, old.z));
}

UiPlacement UiRect::placeIn(const UiPlacement& parent) const {
    const Rect& box = parent.rect;
    // Anchors are fractions of the parent's box, and `size` is added to the span between them. In
    // a box from -100 to 100, anchors 0.25 and 0.75 give -50 and 50; with size 20 the element is
    // 120 wide. With equal anchors `size` is the whole width.
    Vector2 a0(box.x + anchorMin.x * box.width, box.y + anchorMin.y * box.height);
    Vector2 a1(box.x + anchorMax.x * box.width, box.y + anchorMax.y * box.height);
    Vector2 span = a1 - a0;
    Vector2 sz = span + size;
    Vector2 at = a0 + Vector2::Scale(span, pivot) + anchoredPosition();

    const Transform* t = transform();
    Quaternion q = t->localRotation();
    Vector3 s = t->localScale();
    // Keeping only x and y of the turned axes flattens a 3D rotation onto the screen: a turn of 60
    // degrees about y halves the width.
    Vector3 ex = q * Vector3(s.x, 0, 0);
    Vector3 ey = q * Vector3(0, s.y, 0);

    // Copied from the parent so that the canvas and scale factor are inherited.
    UiPlacement out = parent;
    out.toScreen = parent.toScreen * Affine2D::fromColumns({ex.x, ex.y}, {ey.x, ey.y}, at);
    // The pivot is the origin of the element's own units: 120 wide with pivot 0.5 runs from -60 to
    // 60.
    out.rect = Rect(-pivot.x * sz.x, -pivot.y * sz.y, sz.x, sz.y);
    return out;
}

std::uint64_t newPlacementStamp() {
    static std::uint64_t last = 0;
    // The first stamp is 1, which leaves 0 to mean that nothing has been worked out yet.
    return ++last;
}

const UiPlacement& screenPlacement(std::uint64_t& stamp) {
    static UiPlacement p;
    static int width = -1, height = -1;
    static std::uint64_t stampNow = 0;
    if (stampNow == 0 || width != Screen::width() || height != Screen::height()) {
        width = Screen::width();
        height = Screen::height();
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        // The origin is the middle of the screen: at 800 by 600, x runs from -400 to 400 and the
        // map sends (0, 0) to pixel (400, 300).
        p.rect = Rect(-w / 2, -h / 2, w, h);
        p.toScreen = Affine2D::translate({w / 2, h / 2});
        stampNow = newPlacementStamp();
    }
    stamp = stampNow;
    return p;
}

UiPlacement UiRect::placementOf(const GameObject* object) {
    std::uint64_t stamp = 0;
    if (!object) return screenPlacement(stamp);
    // A root canvas is asked before a UiRect on the same object, matching the order in source().
    if (Canvas* c = object->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->placement();
    if (const UiRect* r = object->GetComponent<UiRect>()) return r->placement();
    const Transform* parent = object->transform()->parent();
    return placementOf(parent ? parent->gameObject() : nullptr);
}

const UiRect::Source& UiRect::source() const {
    const std::uint64_t now = GameObject::structureVersion();
    // The pointers found below hold only for this version of the hierarchy; any change to it makes
    // the search run again.
    if (source_.structure == now) return source_;
    source_ = Source{};
    source_.structure = now;
    const GameObject* go = gameObject();
    if (Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) {
        source_.ownCanvas = c;
        return source_;
    }
    // The nearest object above that is a root canvas or has an element.
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) {
        const GameObject* o = t->gameObject();
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) {
            source_.parentCanvas = c;
            break;
        }
        if (const UiRect* r = o->GetComponent<UiRect>()) {
            source_.parentRect = r;
            break;
        }
    }
    return source_;
}

const UiPlacement& UiRect::placement() const {
    if (!gameObject()) return screenPlacement(stamp_);
    const Source& src = source();
    if (src.ownCanvas) {
        stamp_ = src.ownCanvas->placementStamp();
        return src.ownCanvas->placement();
    }
    std::uint64_t parentStamp = 0;
    const UiPlacement* parent = nullptr;
    if (src.parentRect) {
        // placement() has to be called before stamp_ is read, because the call is what brings the
        // parent's stamp up to date.
        parent = &src.parentRect->placement();
        parentStamp = src.parentRect->stamp_;
    } else if (src.parentCanvas) {
        parent = &src.parentCanvas->placement();
        parentStamp = src.parentCanvas->placementStamp();
    } else {
        parent = &screenPlacement(parentStamp);
    }
    // These stand for everything placeIn reads. Anything new it comes to depend on must be added
    // here, or an outdated placement would be returned.
    const Inputs now{{anchorMin.x, anchorMin.y, anchorMax.x, anchorMax.y, size.x, size.y, pivot.x, pivot.y},
                     transform()->version(),
                     parentStamp};
    if (stamp_ != 0 && now == inputs_) return placement_;
    inputs_ = now;
    placement_ = placeIn(*parent);
    stamp_ = newPlacementStamp();
    return placement_;
}

std::array<Vector2, 4> screenCornersOf(const UiPlacement& p) {
    // Bottom left, top left, top right, bottom right in the element's own units.
    const Rect& r = p.rect;
    return {p.toScreen.apply({r.xMin(), r.yMin()}), p.toScreen.apply({r.xMin(), r.yMax()}),
            p.toScreen.apply({r.xMax(), r.yMax()}), p.toScreen.apply({r.xMax(), r.yMin()})};
}

bool placementContains(const UiPlacement& p, Vector2 pixel) {
    Affine2D inv;
    // An element squashed flat, for instance by a zero scale, has no inverse map and so contains
    // no point.
    if (!p.toScreen.inverse(inv)) return false;
    return p.rect.Contains(inv.apply(pixel));
}

std::array<Vector2, 4> UiRect::screenCorners() const {
    return screenCornersOf(placement());
}

Rect UiRect::screenRect() const {
    // The upright box around all four corners, so a turned element gets a larger one: a 100 pixel
    // square at 45 degrees is about 141 wide.
    auto c = screenCorners();
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& v : c) {
        lo = Vector2::Min(lo, v);
        hi = Vector2::Max(hi, v);
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

bool UiRect::containsScreenPoint(Vector2 pixel) const {
    return placementContains(placement(), pixel);
}

bool UiRect::screenToLocal(Vector2 pixel, Vector2& local) const {
    Affine2D inv;
    // On failure `local` keeps its old contents; on success it is relative to the pivot.
    if (!placement().toScreen.inverse(inv)) return false;
    local = inv.apply(pixel);
    return true;
}

}  // namespace sky
