#pragma once
// Keys the game and the desktop mapping know. The window layer translates
// its own key codes to these; scripts name them ("Escape", "A", "LeftArrow").
#include <optional>
#include <string_view>

namespace sky {

enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count  // not a key: the number of codes
};

// "Escape" -> KeyCode::Escape; nullopt for a name that is no key.
std::optional<KeyCode> keyCodeFromName(std::string_view name);
std::string_view keyCodeName(KeyCode key);

}  // namespace sky
