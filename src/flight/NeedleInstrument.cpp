/*
 * Reads one value from the aircraft at the root and turns the needle to match. Each Update runs
 * SourceValue, then AngleFor, and applies the angle to the rotation saved in Start, so the
 * needle's angle never builds up over frames. Without an aircraft the needle stays as it was
 * placed.
 */
#include "flight/NeedleInstrument.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "flight/Aircraft.h"

namespace sky {

namespace {
// Wraps a value into one turn of a ten-unit dial. Rounding down, unlike a plain remainder, keeps
// negative values on the dial: 12.5 gives 2.5 and -1 gives 9.
float modTen(float a) {
    return a - 10.0f * std::floor(a / 10.0f);
}
}  // namespace

void NeedleInstrument::Start() {
    RotationAxis = RotationAxis.normalized();
    InitialRotation = transform()->localRotation();
    Parent = transform()->root()->gameObject()->GetComponent<Aircraft>();
}

float NeedleInstrument::SourceValue() const {
    if (!Parent) return MinValue;
    switch (Source) {
        case InstrumentSource::AirspeedKnots:
            return Parent->GetAirspeedKnots();
        case InstrumentSource::AltitudeThousandsFeet:
            // At 12,500 feet this needle shows 2.5 and the hundreds needle, from 125, shows 5.
            return modTen(Parent->GetAltitudeThousandsFeet());
        case InstrumentSource::AltitudeHundredsFeet:
            return modTen(Parent->GetAltitudeHundredsFeet());
        case InstrumentSource::RateOfClimbFPM:
            return Parent->GetRateOfClimbFPM();
        case InstrumentSource::EngineRPM:
            return Parent->GetEngineRPM();
        case InstrumentSource::Heading:
            return Parent->GetHeadingDegrees();
        case InstrumentSource::Bank: {
            const float b = Parent->GetBankDegrees();
            // Moves angles above 180 below zero, so 350 becomes -10 and small banks either way lie
            // close to 0.
            return b > 180 ? b - 360 : b;
        }
    }
    return MinValue;
}

// Values off the scale stop at its ends, and an empty scale gives MinAngleDegrees. On a scale of 0
// to 200 over 360 degrees, 50 gives 90. MaxAngleDegrees may be the smaller angle, which turns the
// needle the other way.
float NeedleInstrument::AngleFor(float value) const {
    const float span = MaxValue - MinValue;
    const float f =
        span != 0 ? Mathf::Clamp01((Mathf::Clamp(value, MinValue, MaxValue) - MinValue) / span) : 0.0f;
    return MinAngleDegrees + f * (MaxAngleDegrees - MinAngleDegrees);
}

void NeedleInstrument::Update() {
    if (!Parent) return;  // a gauge outside an aircraft has nothing to show
    transform()->setLocalRotation(InitialRotation *
                                  Quaternion::AngleAxis(AngleFor(SourceValue()), RotationAxis));
}

void NeedleInstrument::Describe(TypeInfo<NeedleInstrument>& t) {
    t.enumField("Source", &NeedleInstrument::Source,
                {"AirspeedKnots", "AltitudeThousandsFeet", "AltitudeHundredsFeet", "RateOfClimbFPM",
                 "EngineRPM", "Heading", "Bank"})
        .field("MinValue", &NeedleInstrument::MinValue)
        .field("MaxValue", &NeedleInstrument::MaxValue)
        .field("MinAngleDegrees", &NeedleInstrument::MinAngleDegrees)
        .field("MaxAngleDegrees", &NeedleInstrument::MaxAngleDegrees)
        .field("RotationAxis", &NeedleInstrument::RotationAxis);
}

SKY_COMPONENT(NeedleInstrument)

}  // namespace sky
