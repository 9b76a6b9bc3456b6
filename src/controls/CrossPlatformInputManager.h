#pragma once
// The process-wide table of virtual inputs: named float axes and named
// buttons that touch widgets, the tilt sources and the level controller
// write, and the arcade pilot reads. Names are case-sensitive. Reading or
// writing a name that does not exist yet creates it (an axis at 0, a
// released button), so readers and writers may come up in any order.
//
// Only the touch flavour exists: every value here is set by game code, none
// is read through from the platform input.
//
// Lookups are hash lookups by name and take string_view without building a
// string; the names asked for every frame are answered from a few
// remembered look-ups, forgotten whenever an entry goes. The
// table lives for the whole process and survives scene loads.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shared/Vector3.h"

namespace sky {

class CrossPlatformInputManager {
public:
    class VirtualAxis {
    public:
        explicit VirtualAxis(std::string name, bool matchWithInputManager = true)
            : name_(std::move(name)), matchWithInputManager_(matchWithInputManager) {}
        const std::string& name() const { return name_; }
        bool matchWithInputManager() const { return matchWithInputManager_; }
        float GetValue() const { return value_; }
        void Update(float value) { value_ = value; }

    private:
        std::string name_;
        float value_ = 0;
        bool matchWithInputManager_ = true;
    };

    class VirtualButton {
    public:
        explicit VirtualButton(std::string name, bool matchWithInputManager = true)
            : name_(std::move(name)), matchWithInputManager_(matchWithInputManager) {}
        const std::string& name() const { return name_; }
        bool matchWithInputManager() const { return matchWithInputManager_; }
        bool GetButton() const { return pressed_; }
        // Frame numbers of the last press and release; -1 before the first.
        std::int64_t lastPressedFrame() const { return lastPressedFrame_; }
        std::int64_t releasedFrame() const { return releasedFrame_; }
        // A press while already held changes nothing, so the press frame
        // keeps marking the start of the hold.
        void Pressed(std::int64_t frame);
        void Released(std::int64_t frame);

    private:
        std::string name_;
        bool pressed_ = false;
        std::int64_t lastPressedFrame_ = -1;
        std::int64_t releasedFrame_ = -1;
        bool matchWithInputManager_ = true;
    };

    // Axes.
    static float GetAxis(std::string_view name);
    static void SetAxis(std::string_view name, float value);
    static void SetAxisPositive(std::string_view name) { SetAxis(name, 1.0f); }
    static void SetAxisZero(std::string_view name) { SetAxis(name, 0.0f); }
    static void SetAxisNegative(std::string_view name) { SetAxis(name, -1.0f); }
    static bool AxisExists(std::string_view name);

    // Buttons.
    static bool GetButton(std::string_view name);
    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);
    static bool ButtonExists(std::string_view name);
    // The button of that name, or null; for read-outs and checks.
    static const VirtualButton* FindButton(std::string_view name);

    // Adds an axis the caller keeps a handle on (a tilt source updates its
    // own). A name already taken is logged as an error and the axis already
    // there stays. Returns whether this axis went in.
    static bool RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis);
    // Removes the axis of that name if there is one. An empty name is a
    // caller's mistake: logged as an error, nothing removed. Returns whether
    // an axis went.
    static bool UnRegisterVirtualAxis(std::string_view name);
    // The axis of that name, or null.
    static std::shared_ptr<VirtualAxis> VirtualAxisReference(std::string_view name);

    // Virtual pointer position, in screen pixels.
    static void SetVirtualMousePositionX(float x);
    static void SetVirtualMousePositionY(float y);
    static void SetVirtualMousePositionZ(float z);
    static Vector3 mousePosition();

    // Forgets every axis and button and recentres the pointer (tests, and a
    // clean start of the process).
    static void Clear();

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using AxisTable =
        std::unordered_map<std::string, std::shared_ptr<VirtualAxis>, NameHash, std::equal_to<>>;
    using ButtonTable = std::unordered_map<std::string, VirtualButton, NameHash, std::equal_to<>>;

    // A handful of recent look-ups, each the entry's own name and the entry:
    // valid while no entry went since (`changes`). One coming in cannot be
    // among them.
    template <class Value>
    struct RecentNames {
        struct Slot {
            const std::string* key = nullptr;
            Value* value = nullptr;
            std::uint64_t changes = 0;
        };
        Slot slots[16];
        std::uint64_t changes = 1;
        // Length and end letters: the game's per-frame names ("Mouse X",
        // "Mouse Y", "Horizontal", "Vertical") each get a slot of their own.
        static std::size_t slotOf(std::string_view name) {
            if (name.empty()) return 0;
            const auto front = static_cast<unsigned char>(name.front());
            const auto back = static_cast<unsigned char>(name.back());
            return (name.size() * 7 + front * 3u + back) & 15;
        }
        Value* find(std::string_view name) const {
            const Slot& s = slots[slotOf(name)];
            return s.changes == changes && *s.key == name ? s.value : nullptr;
        }
        void keep(const std::string& key, Value* value) { slots[slotOf(key)] = {&key, value, changes}; }
    };

    static AxisTable& axes();
    static ButtonTable& buttons();
    static RecentNames<VirtualAxis>& recentAxes();
    static RecentNames<VirtualButton>& recentButtons();
    static VirtualAxis& axis(std::string_view name);
    static VirtualButton& button(std::string_view name);
};

}  // namespace sky
