/*
 * Keeps the process-wide tables of virtual axes and buttons that on-screen controls write and game
 * code reads by name. Lookups try a small memory of recent names, then the table, and create the
 * entry if it is absent, so readers and writers may come in either order. Removing entries must
 * also raise the matching change count, because the memory holds raw pointers into what the tables
 * own. The virtual pointer position is kept separately.
 */
#include "controls/CrossPlatformInputManager.h"

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace sky {

namespace {
Vector3& pointer() {
    static Vector3 position;
    return position;
}
std::int64_t currentFrame() {
    return static_cast<std::int64_t>(Time::frameCount());
}
}  // namespace

// Only the first press of a hold sets the frame: pressed at frame 100 and again at 103, it still
// reads 100.
void CrossPlatformInputManager::VirtualButton::Pressed(std::int64_t frame) {
    if (pressed_) return;
    pressed_ = true;
    lastPressedFrame_ = frame;
}

// Has no such guard, so a repeated release moves the release frame forward.
void CrossPlatformInputManager::VirtualButton::Released(std::int64_t frame) {
    pressed_ = false;
    releasedFrame_ = frame;
}

CrossPlatformInputManager::AxisTable& CrossPlatformInputManager::axes() {
    static AxisTable table;
    return table;
}

CrossPlatformInputManager::ButtonTable& CrossPlatformInputManager::buttons() {
    static ButtonTable table;
    return table;
}

CrossPlatformInputManager::RecentNames<CrossPlatformInputManager::VirtualAxis>&
CrossPlatformInputManager::recentAxes() {
    static RecentNames<VirtualAxis> recent;
    return recent;
}

CrossPlatformInputManager::RecentNames<CrossPlatformInputManager::VirtualButton>&
CrossPlatformInputManager::recentButtons() {
    static RecentNames<VirtualButton> recent;
    return recent;
}

// Never fails: an unknown name gets a new axis. Merely reading a name therefore creates it, and a
// later RegisterVirtualAxis for that name is refused.
CrossPlatformInputManager::VirtualAxis& CrossPlatformInputManager::axis(std::string_view name) {
    RecentNames<VirtualAxis>& recent = recentAxes();
    if (VirtualAxis* known = recent.find(name)) return *known;
    AxisTable& table = axes();
    auto it = table.find(name);
    if (it == table.end()) {
        std::string key(name);
        it = table.emplace(key, std::make_shared<VirtualAxis>(key)).first;
    }
    // Remembers the name stored in the axis rather than the caller's view, whose text may be gone
    // after the call.
    recent.keep(it->second->name(), it->second.get());
    return *it->second;
}

// Works like axis(), except that the table holds the buttons by value, so the remembered pointer
// is to the table's own element.
CrossPlatformInputManager::VirtualButton& CrossPlatformInputManager::button(std::string_view name) {
    RecentNames<VirtualButton>& recent = recentButtons();
    if (VirtualButton* known = recent.find(name)) return *known;
    ButtonTable& table = buttons();
    auto it = table.find(name);
    if (it == table.end()) {
        std::string key(name);
        it = table.emplace(key, VirtualButton(key)).first;
    }
    recent.keep(it->first, &it->second);
    return it->second;
}

float CrossPlatformInputManager::GetAxis(std::string_view name) {
    return axis(name).GetValue();
}

void CrossPlatformInputManager::SetAxis(std::string_view name, float value) {
    axis(name).Update(value);
}

// Searches the table directly, since going through axis() would create the very entry being asked
// about.
bool CrossPlatformInputManager::AxisExists(std::string_view name) {
    return axes().find(name) != axes().end();
}

bool CrossPlatformInputManager::GetButton(std::string_view name) {
    return button(name).GetButton();
}

void CrossPlatformInputManager::SetButtonDown(std::string_view name) {
    button(name).Pressed(currentFrame());
}

void CrossPlatformInputManager::SetButtonUp(std::string_view name) {
    button(name).Released(currentFrame());
}

bool CrossPlatformInputManager::ButtonExists(std::string_view name) {
    return buttons().find(name) != buttons().end();
}

// Null for an unknown name, without creating it. The pointer is into the table, so it must not be
// kept across Clear.
const CrossPlatformInputManager::VirtualButton* CrossPlatformInputManager::FindButton(std::string_view name) {
    auto it = buttons().find(name);
    return it == buttons().end() ? nullptr : &it->second;
}

// The first holder of a name wins; a duplicate is logged and refused, leaving the existing axis in
// place.
bool CrossPlatformInputManager::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) {
        Log::error("CrossPlatformInputManager: RegisterVirtualAxis was given no axis.");
        return false;
    }
    AxisTable& table = axes();
    if (table.find(axis->name()) != table.end()) {
        Log::error("There is already a virtual axis named " + axis->name() + " registered.");
        return false;
    }
    std::string key = axis->name();
    table.emplace(std::move(key), std::move(axis));
    return true;
}

bool CrossPlatformInputManager::UnRegisterVirtualAxis(std::string_view name) {
    if (name.empty()) {
        Log::error("CrossPlatformInputManager: UnRegisterVirtualAxis needs an axis name.");
        return false;
    }
    AxisTable& table = axes();
    auto it = table.find(name);
    if (it == table.end()) return false;
    // Drops only the table's share. Code still holding the axis keeps a live object, but later
    // lookups by this name no longer reach it.
    table.erase(it);
    ++recentAxes().changes;  // its entry may be remembered
    return true;
}

std::shared_ptr<CrossPlatformInputManager::VirtualAxis> CrossPlatformInputManager::VirtualAxisReference(
    std::string_view name) {
    // Returns shared ownership, so the axis outlives its removal from the table for as long as the
    // caller keeps it.
    auto it = axes().find(name);
    return it == axes().end() ? nullptr : it->second;
}

void CrossPlatformInputManager::SetVirtualMousePositionX(float x) {
    pointer().x = x;
}
void CrossPlatformInputManager::SetVirtualMousePositionY(float y) {
    pointer().y = y;
}
void CrossPlatformInputManager::SetVirtualMousePositionZ(float z) {
    pointer().z = z;
}
Vector3 CrossPlatformInputManager::mousePosition() {
    return pointer();
}

void CrossPlatformInputManager::Clear() {
    axes().clear();
    buttons().clear();
    // Both memories are invalidated along with their tables; otherwise a remembered name could
    // lead to a destroyed entry.
    ++recentAxes().changes;
    ++recentButtons().changes;
    pointer() = Vector3();
}

}  // namespace sky
