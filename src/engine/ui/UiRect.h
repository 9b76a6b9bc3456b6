#pragma once
// The rectangle of a screen element, laid out in its parent element's
// rectangle (or the canvas). Every screen element (image, text, button,
// slider) needs one on its object.
//
// The anchors mark a point or a box in the parent's rectangle, as fractions
// of it (0,0 lower left, 1,1 upper right). With both anchors at one point,
// `size` is the element's size; with the anchors apart, the element spans
// the box between them plus `size` (negative values inset it). The pivot,
// as a fraction of the element's own rectangle, is the point that the
// object's Transform places and that it turns and scales about.
//
// Position, scale and turn come from the object's Transform, so tweens that
// move, scale or spin an object move screen elements too:
//   local position (x, y)  the pivot's offset from its anchor point, in canvas
//                          units (the anchor point is the anchors' box at the
//                          pivot fraction; for centred anchors the parent's centre)
//   local scale (x, y)     scales the element and its children about the pivot
//   local rotation         seen from the front: a turn about z spins the element
// Objects between two elements that have no UiRect add nothing.
//
// The placement is kept between frames and worked out again only when
// something it depends on has changed: this element's fields or Transform,
// the placement it is laid out in (its parent element's, the canvas's, the
// screen's), or the hierarchy above it. A layout query is then a walk up
// comparing stamps, and a change costs one layout of each element below it.
#include <array>
#include <cstdint>

#include "engine/scene/TypeInfo.h"
#include "engine/ui/UiPlacement.h"

namespace sky {

class UiRect : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 size{100, 100};  // canvas units
    Vector2 pivot{0.5f, 0.5f};

    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 p);

    // Placement inside a parent placement (the layout step, no lookups).
    UiPlacement placeIn(const UiPlacement& parent) const;
    // Placement through all its parents up to the canvas.
    const UiPlacement& placement() const;
    // Same, for any object: the placement its children are laid out in.
    static UiPlacement placementOf(const GameObject* object);

    // Own rectangle in own units, relative to the pivot.
    Rect rect() const { return placement().rect; }
    // Lower left, upper left, upper right, lower right, in screen pixels.
    std::array<Vector2, 4> screenCorners() const;
    // The smallest screen rectangle holding the corners (the element itself
    // when nothing above it is turned).
    Rect screenRect() const;
    bool containsScreenPoint(Vector2 pixel) const;
    // A screen pixel in the element's own units; false for a squashed element.
    bool screenToLocal(Vector2 pixel, Vector2& local) const;

    static void Describe(TypeInfo<UiRect>& t);

    // A number that changes whenever this element's placement does (never 0).
    std::uint64_t placementStamp() const {
        placement();
        return stamp_;
    }

private:
    // What the placement was worked out from (the fields bit for bit).
    struct Inputs {
        float fields[8] = {};  // anchorMin, anchorMax, size, pivot
        std::uint32_t transformVersion = 0;
        std::uint64_t parentStamp = 0;
        bool operator==(const Inputs&) const = default;
    };
    // Where this element is laid out: found again when the hierarchy changes.
    struct Source {
        std::uint64_t structure = 0;  // GameObject::structureVersion() when found
        const Canvas* ownCanvas = nullptr;  // this object is a root canvas: its placement, not ours
        const UiRect* parentRect = nullptr;
        const Canvas* parentCanvas = nullptr;  // neither: the whole screen
    };
    const Source& source() const;

    mutable Source source_;
    mutable Inputs inputs_;
    mutable UiPlacement placement_;
    mutable std::uint64_t stamp_ = 0;
};

// Corners of a placement's rectangle on the screen, and whether a pixel is inside it.
std::array<Vector2, 4> screenCornersOf(const UiPlacement& p);
bool placementContains(const UiPlacement& p, Vector2 pixel);

}  // namespace sky
