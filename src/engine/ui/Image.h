#pragma once
// A filled shape or a picture on the screen. Kinds: Solid (a rectangle in
// `color`), Rounded (corners of `cornerRadius` canvas units), Picture
// (the picture named `sprite`, or `picture` when one was decoded at run
// time, tinted by `color`), Ring (an outline ellipse `thickness` canvas
// units wide; 0: a sixth of its width), Star (a five-pointed star, a
// point upwards) and Arrow (an arrowhead pointing up). A fill method draws only part of it (a Ring's Radial360
// fill is an arc of the ring):
//   Horizontal  from the left (origin 0) or the right (1)
//   Vertical    from the bottom (0) or the top (1)
//   Radial360   a sweep starting at the bottom (0), right (1), top (2) or left (3),
//               clockwise unless `fillClockwise` is off
// covering `fillAmount` of it (a countdown ring, a loading bar).
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Picture.h"

namespace sky {

class Image : public Graphic {
public:
    enum class Kind { Solid, Rounded, Picture, Ring, Star, Arrow };
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    Kind kind = Kind::Solid;
    float cornerRadius = 0;                       // canvas units, Rounded only
    float thickness = 0;                          // canvas units, Ring only (0: a sixth of the width)
    std::string sprite;                           // picture name, Picture only
    std::shared_ptr<const sky::Picture> picture;  // decoded pixels; drawn instead of `sprite` when set
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1].
    void setFillAmount(float amount);

    static void Describe(TypeInfo<Image>& t);

private:
    float fillAmount_ = 1;
};

}  // namespace sky
