#pragma once
// Bobs its object between A = start + startPos and B = start + endPos: the
// fraction along is (sin(speed * game time) * factor + 1) / 2, held to
// 0..1, so a factor above 1 rests at each end for part of the swing. With
// isTriggerControled it stands still.
#include "engine/scene/TypeInfo.h"

namespace sky {

class pingPongMove : public Component {
public:
    float speed = 1.5f;
    float factor = 1;
    Vector3 startPos;  // offsets from where it starts
    Vector3 endPos;
    bool isTriggerControled = false;

    void Start() override;
    void Update() override;

    static void Describe(TypeInfo<pingPongMove>& t);

private:
    Vector3 a_, b_;
};

}  // namespace sky
