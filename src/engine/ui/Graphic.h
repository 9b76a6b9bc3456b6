#pragma once
// What images and texts share: a colour (with the alpha fades change), and
// whether touches stop at it. A button pressing on the graphic tints it;
// the tint is kept apart from `color` so fades and tints never fight.
#include "engine/scene/TypeInfo.h"

namespace sky {

class UiRect;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;  // touches on it stop here (and go to a button on it or above)

    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }
    // The colour to draw: color x tint, alpha times the canvas groups above.
    Color displayColor() const;
    UiRect* rect() const;

    template <class T>
    static void describeGraphic(TypeInfo<T>& t) {
        t.field("color", &Graphic::color)
            .field("raycastTarget", &Graphic::raycastTarget)
            .validate([](const T& g) { return g.needsRectMessage(); });
    }

protected:
    // Load-time check: a screen element needs a UiRect beside it.
    std::string needsRectMessage() const;

private:
    Color tint_ = Color::white();
};

}  // namespace sky
