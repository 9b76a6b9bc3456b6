#pragma once
// The loading scene's bar: a horizontal fill and a "NN%" caption, both
// following mf_Percentage every frame, after LoadingManager has written it
// (late update), so the frame that lets the next scene in shows its figure.
#include "engine/scene/TypeInfo.h"

namespace sky {

class Image;
class Text;

class LoadingProgressBar : public Component {
public:
    float mf_Percentage = 0;  // 0..100
    Text* LoadingPer = nullptr;
    Image* LoadingBar = nullptr;

    void LateUpdate() override;

    static void Describe(TypeInfo<LoadingProgressBar>& t);
};

}  // namespace sky
