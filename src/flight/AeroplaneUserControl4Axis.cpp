#include "flight/AeroplaneUserControl4Axis.h"

#include "controls/CrossPlatformInputManager.h"
#include "flight/AeroplaneController.h"
#include "shared/Mathf.h"

namespace sky {

namespace {
// The names the cockpit widgets and the tilt sources write.
constexpr std::string_view kRollAxis = "Mouse X";
constexpr std::string_view kPitchAxis = "Mouse Y";
constexpr std::string_view kYawAxis = "Horizontal";
constexpr std::string_view kThrottleAxis = "Vertical";
constexpr std::string_view kAirBrakesButton = "Fire1";
}  // namespace

void AeroplaneUserControl4Axis::Awake() {
    m_Aeroplane = GetComponent<AeroplaneController>();
}

void AeroplaneUserControl4Axis::FixedUpdate() {
    float roll = CrossPlatformInputManager::GetAxis(kRollAxis);
    float pitch = CrossPlatformInputManager::GetAxis(kPitchAxis);
    m_AirBrakes = CrossPlatformInputManager::GetButton(kAirBrakesButton);
    m_Yaw = CrossPlatformInputManager::GetAxis(kYawAxis);
    m_Throttle = CrossPlatformInputManager::GetAxis(kThrottleAxis);
    // Code that adds the pilot before the controller gets it found here instead.
    if (!m_Aeroplane) m_Aeroplane = GetComponent<AeroplaneController>();
    if (!m_Aeroplane) return;

    // The axes say which attitude the player wants; what the controller gets is
    // how far off it the aeroplane is, in radians, saturated so a large error
    // asks for full deflection and no more.
    roll = Mathf::Clamp(roll * maxRollAngle * Mathf::Deg2Rad - m_Aeroplane->RollAngle, -1.0f, 1.0f);
    pitch = Mathf::Clamp(pitch * maxPitchAngle * Mathf::Deg2Rad - m_Aeroplane->PitchAngle, -1.0f, 1.0f);
    m_Aeroplane->Move(roll, pitch, m_Yaw, m_Throttle, m_AirBrakes);
}

void AeroplaneUserControl4Axis::Describe(TypeInfo<AeroplaneUserControl4Axis>& t) {
    t.field("maxRollAngle", &AeroplaneUserControl4Axis::maxRollAngle)
        .field("maxPitchAngle", &AeroplaneUserControl4Axis::maxPitchAngle)
        .field("m_Aeroplane", &AeroplaneUserControl4Axis::m_Aeroplane)
        .field("m_Throttle", &AeroplaneUserControl4Axis::m_Throttle)
        .field("m_AirBrakes", &AeroplaneUserControl4Axis::m_AirBrakes)
        .field("m_Yaw", &AeroplaneUserControl4Axis::m_Yaw);
}

SKY_COMPONENT(AeroplaneUserControl4Axis)

}  // namespace sky
