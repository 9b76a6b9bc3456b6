#pragma once
// Device tilt as a virtual input. Each instance measures one tilt of the
// phone and writes it, as -1..1, to a named axis of the virtual input table
// (or to the virtual pointer position).
//
// Device coordinates are the accelerometer's: x to the right of the screen,
// y up the screen, z out of the screen's face (towards the player holding
// it). The reading is gravity in those axes, in g: (0, -1, 0) held upright,
// (0, 0, -1) lying face up.
//
//   ForwardAxis   turning the phone about z, like a steering wheel:
//                 angle = atan2(a.x, -a.y). Clockwise (right edge down)
//                 is positive: bank right on "Mouse X".
//   SidewaysAxis  tipping the phone about x: angle = atan2(a.z, -a.y).
//                 The phone's forward is +z, the side its screen faces:
//                 tipping the top edge forward over the screen (screen
//                 turning to the ground) makes a.z positive, a positive
//                 "Mouse Y", and so lowers the nose, the way a stick
//                 pushed forward does. Tipping it back, screen up, climbs.
//
// Held upright both angles are 0, so the aeroplane flies level with no
// offset. Tilt stays silent (reads exactly 0, which the pilot turns into
// "hold level") until a control point has been passed, and roll tilt also
// until the aeroplane is high (Altitude > 170) or fast (ForwardSpeed >= 100).
#include <memory>
#include <string>

#include "controls/CrossPlatformInputManager.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class TiltInput : public Component {
public:
    enum class AxisOptions { ForwardAxis, SidewaysAxis };

    struct AxisMapping {
        enum class MappingType { NamedAxis, MousePositionX, MousePositionY, MousePositionZ };
        MappingType type = MappingType::NamedAxis;
        std::string axisName;
    };

    // Roll tilt opens above this altitude or at this forward speed.
    static constexpr float kOpenAltitude = 170.0f;
    static constexpr float kOpenForwardSpeed = 100.0f;

    AxisMapping mapping;
    AxisOptions tiltAroundAxis = AxisOptions::ForwardAxis;
    float fullTiltAngle = 25;     // degrees of tilt for full deflection; must be > 0
    float centreAngleOffset = 0;  // degrees added to the measured angle
    std::shared_ptr<CrossPlatformInputManager::VirtualAxis> m_SteerAxis;  // while enabled, NamedAxis only

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The signed tilt angle in degrees for this reading, 0 while a gate is closed.
    float measuredAngle(Vector3 acceleration) const;
    // -1..1 for an angle: -1 at -fullTiltAngle or less, +1 at +fullTiltAngle or more.
    float valueForAngle(float angle) const;

    static void Describe(TypeInfo<TiltInput>& t);

private:
    // atan2 of the last reading, in radians: the reading rarely changes
    // (never without a device) and this runs every frame for each source.
    float turnOf(float across, float down) const;
    mutable float keptAcross_ = 0, keptDown_ = 0, keptTurn_ = 0;
    mutable bool turnKept_ = false;
};

template <>
struct FieldCodec<TiltInput::AxisMapping> {
    static std::string typeName() { return "axis mapping"; }
    static bool read(const Json& j, TiltInput::AxisMapping& v, const RefResolver& r, std::string& err);
    static Json write(const TiltInput::AxisMapping& v);
    static void copy(const TiltInput::AxisMapping& a, TiltInput::AxisMapping& b, const RefRemap&) { b = a; }
};

}  // namespace sky
