#pragma once
// The root of a screen layer. Its elements are laid out in canvas units; the
// canvas maps them to pixels. With ScaleWithScreenSize (the default) a
// layout authored for `referenceResolution` keeps its proportions on any
// screen: the scale follows the screen's width (match 0), height (match 1)
// or a log-average between them, or the smaller (Expand) or larger
// (Shrink) of the two ratios. Canvases draw in `sortingOrder`, higher on
// top; a canvas inside another canvas is an ordinary element of the outer one.
#include <vector>

#include "engine/scene/TypeInfo.h"
#include "engine/ui/UiPlacement.h"

namespace sky {

class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class MatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    MatchMode screenMatchMode = MatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // [0, 1]: 0 width, 1 height
    float scaleFactor = 1;         // pixels per unit with ConstantPixelSize
    int sortingOrder = 0;

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per canvas unit, for the current screen size.
    float currentScaleFactor() const;
    // The whole screen, in canvas units, centred on the canvas origin
    // (worked out again when the screen or the scaling fields change).
    const UiPlacement& placement() const;
    // Changes whenever the placement does.
    std::uint64_t placementStamp() const {
        placement();
        return stamp_;
    }
    // No canvas above it.
    bool isRootCanvas() const;

    // Every enabled canvas of a loaded scene, in the order they were enabled
    // (a scene still loading in the background has none here).
    static const std::vector<Canvas*>& all();

    static void Describe(TypeInfo<Canvas>& t);

private:
    struct Inputs {
        int screenWidth = 0, screenHeight = 0;
        ScaleMode scaleMode{};
        float referenceWidth = 0, referenceHeight = 0;
        MatchMode screenMatchMode{};
        float matchWidthOrHeight = 0, scaleFactor = 0;
        bool operator==(const Inputs&) const = default;
    };
    mutable Inputs inputs_;
    mutable UiPlacement placement_;
    mutable std::uint64_t stamp_ = 0;
};

}  // namespace sky
