#pragma once
// A 2D affine map, p' = [a c; b d] p + (tx, ty): how a screen element's own
// units land on the screen through its parents' offsets, turns and scales.
#include <cmath>

#include "shared/Vector2.h"

namespace sky {

struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine2D translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2D scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Images of the unit x and y axes, then the image of the origin.
    static constexpr Affine2D fromColumns(Vector2 x, Vector2 y, Vector2 origin) {
        return {x.x, x.y, y.x, y.y, origin.x, origin.y};
    }

    constexpr Vector2 apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after `o`.
    constexpr Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // False (and `out` untouched) when the map squashes to a line or a point.
    bool inverse(Affine2D& out) const {
        float det = a * d - b * c;
        if (!(std::fabs(det) > 1e-12f)) return false;
        float i = 1.0f / det;
        out = {d * i, -b * i, -c * i, a * i, (c * ty - d * tx) * i, (b * tx - a * ty) * i};
        return true;
    }
};

}  // namespace sky
