/*
 * Describes an image's fields to the scene loader, checks their ranges and keeps the fill amount
 * within 0 to 1.
 */
#include "engine/ui/Image.h"

namespace sky {

SKY_COMPONENT(Image)

void Image::Describe(TypeInfo<Image>& t) {
    describeGraphic(t);
    // fillAmount is bound through its setter, so a loaded value is clamped, whereas a negative
    // cornerRadius or thickness is stored as it is and reported by the check below.
    t.enumField("kind", &Image::kind, {"Solid", "Rounded", "Picture", "Ring", "Star", "Arrow"})
        .field("cornerRadius", &Image::cornerRadius)
        .field("thickness", &Image::thickness)
        .field("sprite", &Image::sprite)
        .field("preserveAspect", &Image::preserveAspect)
        .enumField("fillMethod", &Image::fillMethod, {"None", "Horizontal", "Vertical", "Radial360"})
        .property<float>(
            "fillAmount", [](const Image& i) { return i.fillAmount(); },
            [](Image& i, const float& v) { i.setFillAmount(v); })
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .validate([](const Image& i) -> std::string {
            if (i.cornerRadius < 0) return "cornerRadius must not be negative";
            if (i.thickness < 0) return "thickness must not be negative";
            // Radial360 has origins 0 to 3, the other methods 0 and 1, so fillOrigin 2 passes with
            // Radial360 but is refused with Horizontal.
            int origins = i.fillMethod == FillMethod::Radial360 ? 4 : 2;
            if (i.fillOrigin < 0 || i.fillOrigin >= origins)
                return "fillOrigin " + std::to_string(i.fillOrigin) + " does not exist for this fill method";
            return {};
        });
}

void Image::setFillAmount(float amount) {
    fillAmount_ = Mathf::Clamp01(amount);
}

}  // namespace sky
