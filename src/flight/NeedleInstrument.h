#pragma once
// A needle gauge in the cockpit model: it turns about RotationAxis from
// MinAngleDegrees at MinValue to MaxAngleDegrees at MaxValue, showing one of
// the aircraft's read-outs. Altimeters are two needles, thousands and
// hundreds of feet, each a full turn per ten units.
#include "engine/scene/TypeInfo.h"
#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

class Aircraft;

class NeedleInstrument : public Component {
public:
    enum class InstrumentSource {
        AirspeedKnots = 0,
        AltitudeThousandsFeet = 1,
        AltitudeHundredsFeet = 2,
        RateOfClimbFPM = 3,
        EngineRPM = 4,
        Heading = 5,
        Bank = 6,
    };

    InstrumentSource Source = InstrumentSource::AirspeedKnots;
    float MinValue = 0;
    float MaxValue = 1;
    float MinAngleDegrees = 0;
    float MaxAngleDegrees = 360;
    Vector3 RotationAxis{0, 0, 1};
    Quaternion InitialRotation = Quaternion::identity();
    Aircraft* Parent = nullptr;

    void Start() override;
    void Update() override;

    // The value the needle shows, from the aircraft now.
    float SourceValue() const;
    // Needle angle for a value, degrees.
    float AngleFor(float value) const;

    static void Describe(TypeInfo<NeedleInstrument>& t);
};

}  // namespace sky
