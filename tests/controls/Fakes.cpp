#include "Fakes.h"

namespace sky::test {

bool FakeWheelBrake::Is_BreakPressing = false;

// A function-local static is created on first use, so the list is ready whenever it is first asked
// for.
std::vector<std::string>& FakeWheelBrake::calls() {
    static std::vector<std::string> log;
    return log;
}
void FakeWheelBrake::Apply_Break() {
    Is_BreakPressing = true;
    calls().push_back("Apply_Break");
}
void FakeWheelBrake::Remove_Break() {
    Is_BreakPressing = false;
    calls().push_back("Remove_Break");
}

void FakeAeroplane::Describe(TypeInfo<FakeAeroplane>& t) {
    t.field("Altitude", &FakeAeroplane::Altitude).field("ForwardSpeed", &FakeAeroplane::ForwardSpeed);
}
void FakeWheelBrake::Describe(TypeInfo<FakeWheelBrake>& t) {
    t.operation("Apply_Break", &FakeWheelBrake::Apply_Break)
        .operation("Remove_Break", &FakeWheelBrake::Remove_Break);
}
void FakeHelpManager::Describe(TypeInfo<FakeHelpManager>& t) {
    t.operation("Off_HelpThrottle", &FakeHelpManager::Off_HelpThrottle);
}
void ReflectProbe::Describe(TypeInfo<ReflectProbe>& t) {
    t.field("GearDown", &ReflectProbe::GearDown)
        .field("Count", &ReflectProbe::Count)
        .field("input", &ReflectProbe::input);
}

namespace {
// Runs during static initialisation, before any test. The chain stops at the first registration
// that returns false, leaving the later types unregistered.
[[maybe_unused]] const bool registered = registerComponentType<FakeAeroplane>("AeroplaneController") &&
                                         registerComponentType<FakeWheelBrake>("WheelBreakNew") &&
                                         registerComponentType<FakeHelpManager>("HelpManager") &&
                                         registerComponentType<ReflectProbe>("ReflectProbe");
}  // namespace

}  // namespace sky::test
