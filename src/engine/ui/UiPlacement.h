#pragma once
// Where a screen element is: its rectangle in its own units (relative to its
// pivot) and the map from those units to screen pixels (origin bottom-left).
#include <cstdint>

#include "engine/ui/Affine2D.h"
#include "engine/ui/Rect.h"

namespace sky {

class Canvas;

struct UiPlacement {
    Affine2D toScreen;
    Rect rect;
    Canvas* canvas = nullptr;  // the root canvas above, null for an element outside any canvas
    float scaleFactor = 1;     // screen pixels per canvas unit
};

// A fresh number for a placement just worked out: equal stamps mean the same
// placement, so whatever was laid out in it is still right.
std::uint64_t newPlacementStamp();
// The whole screen, one unit per pixel (elements outside any canvas), and its stamp.
const UiPlacement& screenPlacement(std::uint64_t& stamp);

}  // namespace sky
