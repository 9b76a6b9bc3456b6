/*
 * Turns the accelerometer reading into a steering value once per frame. Update passes the reading
 * through measuredAngle, which picks the tilt direction and applies the gate, then through
 * valueForAngle, and the mapping type decides where the result goes. A named axis exists only
 * between OnEnable, which registers it, and OnDisable, which gives it up. The codec at the end
 * loads and saves the mapping as JSON.
 */
#include "controls/TiltInput.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "controls/ControlPartners.h"
#include "controls/ControlPoint.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "shared/Mathf.h"

namespace sky {

namespace {
// Same order as MappingType: read casts an index into this list to the enum, and write indexes the
// list by the enum.
const std::vector<std::string> kMappingNames = {"NamedAxis", "MousePositionX", "MousePositionY",
                                                "MousePositionZ"};
// Same order as AxisOptions, with ForwardAxis first.
const std::vector<std::string> kAxisNames = {"ForwardAxis", "SidewaysAxis"};

// Without an aeroplane the gate stays closed. The altitude test is strict and the speed test is
// not: altitude 170 at speed 99 is closed, while speed 100 opens it at any altitude.
bool rollGateOpen() {
    if (!ControlPoint::EnableControls) return false;
    const Component* plane = ControlPartners::aeroplane();
    if (!plane) return false;
    return ControlPartners::floatField(plane, "Altitude") > TiltInput::kOpenAltitude ||
           ControlPartners::floatField(plane, "ForwardSpeed") >= TiltInput::kOpenForwardSpeed;
}
}  // namespace

void TiltInput::OnEnable() {
    // Pointer mappings need no axis, so m_SteerAxis stays null, and the code that uses it tests
    // for that.
    if (mapping.type != AxisMapping::MappingType::NamedAxis) return;
    m_SteerAxis = std::make_shared<CrossPlatformInputManager::VirtualAxis>(mapping.axisName);
    // A name already taken keeps its first owner (logged by the table); this
    // source then writes to an axis nobody reads.
    CrossPlatformInputManager::RegisterVirtualAxis(m_SteerAxis);
}

void TiltInput::OnDisable() {
    if (!m_SteerAxis) return;
    // Only take out the axis if it is ours: a second source that lost the
    // registration must not pull the first one's axis from under it.
    if (CrossPlatformInputManager::VirtualAxisReference(m_SteerAxis->name()) == m_SteerAxis)
        CrossPlatformInputManager::UnRegisterVirtualAxis(m_SteerAxis->name());
    // Dropping the pointer makes a repeated disable do nothing.
    m_SteerAxis.reset();
}

// Compares bit patterns because == treats -0 and +0 as equal, yet atan2 does not: with down = -1
// they give -pi and +pi. A NaN reading also matches itself this way.
float TiltInput::turnOf(float across, float down) const {
    if (!turnKept_ || std::bit_cast<std::uint32_t>(across) != std::bit_cast<std::uint32_t>(keptAcross_) ||
        std::bit_cast<std::uint32_t>(down) != std::bit_cast<std::uint32_t>(keptDown_)) {
        keptTurn_ = std::atan2(across, down);
        keptAcross_ = across;
        keptDown_ = down;
        turnKept_ = true;
    }
    return keptTurn_;
}

float TiltInput::measuredAngle(Vector3 a) const {
    // An all-zero reading has no direction, so it returns before centreAngleOffset could turn it
    // into a tilt.
    if (a.x == 0.0f && a.y == 0.0f && a.z == 0.0f) return 0.0f;
    // A phone lying flat has y = 0; -(+0) is -0 and atan2(0, -0) is 180, not 0.
    float down = a.y == 0.0f ? 0.0f : -a.y;
    const bool forward = tiltAroundAxis == AxisOptions::ForwardAxis;
    if (!forward && tiltAroundAxis != AxisOptions::SidewaysAxis) return 0.0f;
    // The offset goes in ahead of the gate, so a closed gate silences it too. For a = (0.5,
    // -0.866, 0) about the forward axis, atan2(0.5, 0.866) is about 30 degrees; an offset of -5
    // makes it 25.
    const float angle = turnOf(forward ? a.x : a.z, down) * Mathf::Rad2Deg + centreAngleOffset;
    // A closed gate gives +0 too, so the gate (the roll's reads the
    // aeroplane's fields) is only asked when its answer matters.
    if (std::bit_cast<std::uint32_t>(angle) == 0) return 0.0f;
    const bool open = forward ? rollGateOpen() : ControlPoint::EnableControls;
    return open ? angle : 0.0f;
}

// InverseLerp gives the place between the two limits as 0..1, which is then stretched to -1..1.
// With fullTiltAngle 25, an angle of 12.5 gives 37.5 / 50 = 0.75, so 0.5.
float TiltInput::valueForAngle(float angle) const {
    return Mathf::InverseLerp(-fullTiltAngle, fullTiltAngle, angle) * 2.0f - 1.0f;
}

void TiltInput::Update() {
    float value = valueForAngle(measuredAngle(Input::acceleration()));
    // The pointer mappings scale by the width for all three components.
    float pixels = value * static_cast<float>(Screen::width());
    switch (mapping.type) {
        case AxisMapping::MappingType::NamedAxis:
            // Null when the mapping was switched to NamedAxis after enabling, since only OnEnable
            // creates the axis.
            if (m_SteerAxis) m_SteerAxis->Update(value);
            break;
        case AxisMapping::MappingType::MousePositionX:
            CrossPlatformInputManager::SetVirtualMousePositionX(pixels);
            break;
        case AxisMapping::MappingType::MousePositionY:
            CrossPlatformInputManager::SetVirtualMousePositionY(pixels);
            break;
        case AxisMapping::MappingType::MousePositionZ:
            CrossPlatformInputManager::SetVirtualMousePositionZ(pixels);
            break;
    }
}

void TiltInput::Describe(TypeInfo<TiltInput>& t) {
    t.field("mapping", &TiltInput::mapping)
        .enumField("tiltAroundAxis", &TiltInput::tiltAroundAxis, kAxisNames)
        .field("fullTiltAngle", &TiltInput::fullTiltAngle)
        .field("centreAngleOffset", &TiltInput::centreAngleOffset)
        // The registered axis, shown by its value; setting it writes the axis.
        .property<float>(
            "m_SteerAxis",
            [](const TiltInput& c) { return c.m_SteerAxis ? c.m_SteerAxis->GetValue() : 0.0f; },
            [](TiltInput& c, const float& v) {
                // While the mapping is NamedAxis, the next Update overwrites a value set here.
                if (c.m_SteerAxis) c.m_SteerAxis->Update(v);
            })
        .validate([](const TiltInput& c) -> std::string {
            // Written as a negation so that NaN is refused as well.
            if (!(c.fullTiltAngle > 0)) return "fullTiltAngle must be greater than 0";
            if (c.mapping.type == AxisMapping::MappingType::NamedAxis && c.mapping.axisName.empty())
                return "mapping.axisName must name an axis";
            return {};
        });
}

SKY_COMPONENT(TiltInput)

bool FieldCodec<TiltInput::AxisMapping>::read(const Json& j, TiltInput::AxisMapping& v, const RefResolver&,
                                              std::string& err) {
    if (!j.is_object()) {
        err = "expected {\"type\": ..., \"axisName\": ...}, got " + jsonTypeName(j);
        return false;
    }
    // Works on a copy: a key left out keeps its present value, and a failed read leaves v
    // untouched.
    TiltInput::AxisMapping out = v;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") {
            int type = 0;
            if (!readEnum(it.value(), kMappingNames, type, err)) {
                err = "type: " + err;
                return false;
            }
            out.type = static_cast<TiltInput::AxisMapping::MappingType>(type);
        } else if (it.key() == "axisName") {
            if (!it.value().is_string()) {
                err = "axisName: expected a string, got " + jsonTypeName(it.value());
                return false;
            }
            out.axisName = it.value().get<std::string>();
        } else {
            // A misspelt key such as "axisname" fails the read instead of being silently dropped.
            err = "unknown key '" + it.key() + "' (expected type, axisName)";
            return false;
        }
    }
    v = std::move(out);
    return true;
}

Json FieldCodec<TiltInput::AxisMapping>::write(const TiltInput::AxisMapping& v) {
    return Json{{"type", kMappingNames[static_cast<int>(v.type)]}, {"axisName", v.axisName}};
}

}  // namespace sky
