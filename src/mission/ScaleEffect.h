#pragma once
// An ambient pulse or sway: once it starts, the object either turns back and
// forth to a world y angle of 60 degrees (2 s each way) or grows to `_val`
// and back (`_time` each way), after `Delayy` seconds, for ever.
//
// Disabling it stops the motion and puts the object back as it was; enabling
// it again starts over. The store uses that to pulse one panel at a time.
#include "engine/scene/TypeInfo.h"
#include "shared/Vector3.h"

namespace sky {

class ScaleEffect : public Component {
public:
    bool Is_Rotate = false;
    bool Is_Scale = false;
    float _val = 1.1f;   // scale reached at the top of the pulse
    float _time = 0.5f;  // seconds each way
    float Delayy = 0;    // seconds before the motion starts

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    bool moving() const { return moving_; }

    static void Describe(TypeInfo<ScaleEffect>& t);

private:
    void begin();
    void rest();

    Vector3 restScale_;
    Vector3 restAngles_;
    bool moving_ = false;
};

}  // namespace sky
