#pragma once
// Base of every part of a wing-element aircraft that the pilot's control can
// switch on and off (wings, their modifiers, engines, the centre of gravity,
// the yoke). The Aircraft on the root flips Controllable on all of them at
// once; parts that read pilot input check it, the rest ignore it.
#include "engine/scene/TypeInfo.h"

namespace sky {

class AircraftAttachment : public Component {
public:
    bool Controllable = false;

    void SetControllable(bool enable) { Controllable = enable; }

    // Fields and operations every attachment shares; subclasses call it from Describe.
    template <class T>
    static void DescribeAttachment(TypeInfo<T>& t) {
        t.field("Controllable", &AircraftAttachment::Controllable)
            .operation("SetControllable", &AircraftAttachment::SetControllable);
    }
};

}  // namespace sky
