#pragma once
// A request to animate one quantity of an object over time. This is only the
// description; the tween runner in the engine plays it.
//
// Vector quantities (Position, Scale, Rotation as Euler degrees) use
// fromVector/toVector; the single-axis ones (PositionX, ScaleY, ...) and
// Value use fromValue/toValue. An unset "from" starts at the current value
// when the animation starts (after its delay). Value changes nothing on the
// object: the runner passes the eased number to the update callbacks.
#include <functional>
#include <optional>
#include <string>

#include "shared/Ease.h"
#include "shared/Vector3.h"

namespace sky {

class GameObject;

enum class TweenQuantity {
    Position,
    PositionX,
    PositionY,
    PositionZ,
    Scale,
    ScaleX,
    ScaleY,
    ScaleZ,
    Rotation,
    Value
};

struct ValueAnimation {
    GameObject* target = nullptr;
    TweenQuantity quantity = TweenQuantity::Position;

    std::optional<Vector3> fromVector;
    Vector3 toVector;
    std::optional<float> fromValue;
    float toValue = 0;

    float duration = 1;  // seconds
    float delay = 0;     // seconds before it starts
    EaseType ease = EaseType::easeOutExpo;
    LoopType loop = LoopType::none;
    bool isLocal = false;          // position relative to the parent rather than the world
    bool ignoreTimeScale = false;  // runs on real time, through pauses
    std::string name;              // lets a running animation be found and stopped

    // Operations called by name on each step and at the ends. A null target
    // means the animated object. onUpdate receives the current value for Value.
    std::string onStart, onUpdate, onComplete;
    GameObject* onStartTarget = nullptr;
    GameObject* onUpdateTarget = nullptr;
    GameObject* onCompleteTarget = nullptr;

    // For callers in code rather than data.
    std::function<void(float)> onUpdateValue;
    std::function<void()> onCompleteFn;

    bool usesVector() const {
        return quantity == TweenQuantity::Position || quantity == TweenQuantity::Scale ||
               quantity == TweenQuantity::Rotation;
    }

    static ValueAnimation MoveTo(GameObject* target, Vector3 position, float duration) {
        return vectorTo(target, TweenQuantity::Position, position, duration);
    }
    static ValueAnimation ScaleTo(GameObject* target, Vector3 scale, float duration) {
        return vectorTo(target, TweenQuantity::Scale, scale, duration);
    }
    // Euler angles in degrees.
    static ValueAnimation RotateTo(GameObject* target, Vector3 eulerAngles, float duration) {
        return vectorTo(target, TweenQuantity::Rotation, eulerAngles, duration);
    }
    static ValueAnimation ValueTo(GameObject* target, float from, float to, float duration) {
        ValueAnimation a;
        a.target = target;
        a.quantity = TweenQuantity::Value;
        a.fromValue = from;
        a.toValue = to;
        a.duration = duration;
        return a;
    }

private:
    static ValueAnimation vectorTo(GameObject* target, TweenQuantity quantity, Vector3 to, float duration) {
        ValueAnimation a;
        a.target = target;
        a.quantity = quantity;
        a.toVector = to;
        a.duration = duration;
        return a;
    }
};

}  // namespace sky
