/*
 * Turns one control's settings into an axis value or a button state, and converts those settings
 * to and from their scene-file form. The axis reads differ only in which acceleration component
 * they offer; readAxis then chooses between that and the platform axis, clamps and inverts.
 * GetButton picks the raw state by Source, applies Invert and updates the edge flags that
 * GetButtonPressed returns. The codec at the end builds a complete copy before replacing the
 * caller's value, and leaves the component reference until the other keys are known.
 */
#include "controls/InputController.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeInfo.h"
#include "shared/Mathf.h"

namespace sky {

namespace {
// The order must match the InputSource values, because sourceName indexes this list with the enum
// and the scene reader casts an index back to it: Tilt is 3 and so stands fourth.
const std::vector<std::string> kSourceNames = {"InputManager", "Reflected", "Manual", "Tilt"};
int phoneMode = -1;

constexpr const char* kNoAxisWarning =
    "InputController - Trying to get input from InputManager with no axis defined.";
constexpr const char* kNoButtonWarning =
    "InputController - Trying to get input from InputManager with no button defined.";
}  // namespace

bool InputController::onPhone() {
    if (phoneMode >= 0) return phoneMode == 1;
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

// Folds the argument to -1, 0 or 1, since onPhone takes 1 alone as a forced phone: a mode of 5 is
// stored as 1, and -7 as -1.
void InputController::forcePhoneForTests(int mode) {
    phoneMode = mode < 0 ? -1 : (mode > 0 ? 1 : 0);
}

const char* InputController::sourceName(InputSource s) {
    int i = static_cast<int>(s);
    // A value cast from outside the enum gives "?" instead of indexing past the list.
    return i >= 0 && i < static_cast<int>(kSourceNames.size()) ? kSourceNames[i].c_str() : "?";
}

// The phoneValue argument counts only on the phone; elsewhere AxisName decides, and an empty name
// logs a warning on each read and yields zero.
float InputController::readAxis(float phoneValue) {
    float raw = 0;
    if (onPhone()) {
        raw = phoneValue;
    } else if (!AxisName.empty()) {
        raw = Input::GetAxis(AxisName);
    } else {
        Log::warning(kNoAxisWarning);
        raw = 0;
    }
    // Clamping comes before inversion, and the range is symmetric, so the result stays within it
    // either way: a raw 1.4 becomes 1, then -1 with Invert set.
    float v = Mathf::Clamp(raw, -1.0f, 1.0f);
    return Invert ? -v : v;
}

float InputController::GetAxisInput() {
    Log::info("Input Here");
    float v = readAxis(onPhone() ? Input::acceleration().x : 0.0f);
    if (!onPhone() && AxisName.empty()) Log::info("Input Here");
    return v;
}

// The phone is held tipped back a little, so half a g is added to y to
// centre the pitch read.
float InputController::GetAxisInput_Y() {
    // A y of -0.5 reads as 0 and -0.2 as about 0.3; 0.7 would give 1.2 and is clamped to 1.
    return readAxis(onPhone() ? Input::acceleration().y + 0.5f : 0.0f);
}

// Off the phone this reads the same AxisName as the other two axis methods, so there all three
// return the same platform axis.
float InputController::GetAxisInput_Z() {
    return readAxis(onPhone() ? Input::acceleration().z : 0.0f);
}

// The field is looked up by name on each read. Any missing link, whether component, type
// information, field or boolean getter, counts as a raw state of released.
bool InputController::reflectedButton() const {
    if (!ReflectedComponent || ReflectedComponent->isDestroyed() || ReflectedFieldName.empty()) return false;
    const TypeInfoBase* type = ReflectedComponent->typeInfo();
    if (!type) return false;
    const FieldInfo* f = type->findField(ReflectedFieldName);
    if (!f || !f->isBool || !f->getBool) return false;
    return f->getBool(*ReflectedComponent);
}

bool InputController::GetButton() {
    bool value = false;
    switch (Source) {
        case InputSource::Manual:
            value = ManualButtonPressed;
            break;
        case InputSource::Reflected:
            value = reflectedButton();
            break;
        case InputSource::InputManager:
            if (ButtonName.empty()) {
                Log::warning(kNoButtonWarning);
                value = false;
            } else {
                value = Input::GetButton(ButtonName);
            }
            break;
        case InputSource::Tilt:
            value = false;
            break;
    }
    // The comparison acts as an exclusive or. With Invert set, a raw false reads as pressed, and
    // that includes a Tilt source, an empty ButtonName or a reflected field that cannot be found.
    bool pressed = value != Invert;
    // The edge must be worked out before the previous state is overwritten. Reads of released,
    // pressed, pressed give false, true, false; the state advances per call, not per frame.
    ButtonWasPressedThisFrame = pressed && !ButtonPressedLastFrame;
    ButtonPressedLastFrame = pressed;
    return pressed;
}

bool InputController::GetButtonPressed() {
    GetButton();
    return ButtonWasPressedThisFrame;
}

void InputController::SetManualInputMinusOneToOne(float value) {
    // The wrong mode only earns a warning; the clamped value is stored all the same.
    if (Source != InputSource::Manual)
        Log::warning("InputController - Setting manual input when not in manual input mode.");
    ManualInput = Mathf::Clamp(value, -1.0f, 1.0f);
}

// ---- scene-file form ----

namespace {

// An explicit type name must match or the read fails with an error. Without one, a boolean field
// of the wanted name decides, and the first component is the fallback; if that one lacks the
// field, reflectedButton reads it as released.
Component* pickReflected(GameObject* o, const std::string& typeName, const std::string& field,
                         std::string& err) {
    if (!typeName.empty()) {
        Component* c = o->GetComponentByTypeName(typeName);
        if (!c) err = "ReflectedComponent: object '" + o->path() + "' has no " + typeName;
        return c;
    }
    for (const auto& c : o->components()) {
        const FieldInfo* f = c->typeInfo() ? c->typeInfo()->findField(field) : nullptr;
        if (f && f->isBool) return c.get();
    }
    if (o->components().empty()) {
        err = "ReflectedComponent: object '" + o->path() + "' has no components";
        return nullptr;
    }
    return o->components().front().get();
}

template <class T>
bool readKey(const Json& j, const char* key, T& out, const RefResolver& r, std::string& err) {
    if (!FieldCodec<T>::read(j, out, r, err)) {
        err = std::string(key) + ": " + err;
        return false;
    }
    return true;
}

}  // namespace

bool FieldCodec<InputController>::read(const Json& j, InputController& v, const RefResolver& r,
                                       std::string& err) {
    if (!j.is_object()) {
        err = "expected an object of input source settings, got " + jsonTypeName(j);
        return false;
    }
    // Work goes into a copy, so a failure part-way leaves the caller's value untouched, and keys
    // absent from the object keep the values it already had.
    InputController out = v;
    std::string refType;
    const Json* refPath = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& val = it.value();
        bool ok = true;
        if (k == "Source") {
            int s = 0;
            ok = readEnum(val, kSourceNames, s, err);
            if (!ok) err = "Source: " + err;
            out.Source = static_cast<InputController::InputSource>(s);
        } else if (k == "Invert")
            ok = readKey(val, "Invert", out.Invert, r, err);
        else if (k == "AxisName")
            ok = readKey(val, "AxisName", out.AxisName, r, err);
        else if (k == "ButtonName")
            ok = readKey(val, "ButtonName", out.ButtonName, r, err);
        else if (k == "ReflectedFieldName")
            ok = readKey(val, "ReflectedFieldName", out.ReflectedFieldName, r, err);
        else if (k == "ReflectedComponentType")
            ok = readKey(val, "ReflectedComponentType", refType, r, err);
        else if (k == "ReflectedComponent")
            refPath = &val;
        else if (k == "ManualInput") {
            ok = readKey(val, "ManualInput", out.ManualInput, r, err);
            // Keeps the same range as the setter, so a file value of 3 is stored as 1.
            out.ManualInput = Mathf::Clamp(out.ManualInput, -1.0f, 1.0f);
        } else if (k == "ManualButtonPressed")
            ok = readKey(val, "ManualButtonPressed", out.ManualButtonPressed, r, err);
        else if (k == "ButtonPressedLastFrame")
            ok = readKey(val, "ButtonPressedLastFrame", out.ButtonPressedLastFrame, r, err);
        else if (k == "ButtonWasPressedThisFrame")
            ok = readKey(val, "ButtonWasPressedThisFrame", out.ButtonWasPressedThisFrame, r, err);
        else {
            // An unknown key rejects the whole object, so a new key given to write needs a branch
            // here too.
            err = "unknown key '" + k + "'";
            ok = false;
        }
        if (!ok) return false;
    }
    // The component is resolved last: picking one may depend on the field name.
    if (refPath) {
        bool ok = true;
        GameObject* o = resolveObjectRef(*refPath, r, err, ok);
        if (!ok) {
            err = "ReflectedComponent: " + err;
            return false;
        }
        // Clears the reference copied from the old value, so a path that resolves to no object
        // without an error leaves none behind.
        out.ReflectedComponent = nullptr;
        if (o && !(out.ReflectedComponent = pickReflected(o, refType, out.ReflectedFieldName, err)))
            return false;
    }
    v = std::move(out);
    return true;
}

Json FieldCodec<InputController>::write(const InputController& v) {
    Json j = {{"Source", InputController::sourceName(v.Source)},
              {"Invert", v.Invert},
              {"AxisName", v.AxisName},
              {"ButtonName", v.ButtonName},
              {"ReflectedComponent",
               v.ReflectedComponent ? Json(componentObjectPath(v.ReflectedComponent)) : Json()},
              {"ReflectedFieldName", v.ReflectedFieldName},
              {"ManualInput", v.ManualInput},
              {"ManualButtonPressed", v.ManualButtonPressed},
              {"ButtonPressedLastFrame", v.ButtonPressedLastFrame},
              {"ButtonWasPressedThisFrame", v.ButtonWasPressedThisFrame}};
    // The path names only an object, so the type is written beside it to let a later read choose
    // among its components.
    if (v.ReflectedComponent) j["ReflectedComponentType"] = std::string(v.ReflectedComponent->typeName());
    return j;
}

void FieldCodec<InputController>::copy(const InputController& a, InputController& b, const RefRemap& m) {
    b = a;
    // The plain assignment brought over the source's own pointer; it is replaced by its mapped
    // counterpart. The button edge state is copied as it stands.
    b.ReflectedComponent = a.ReflectedComponent ? m.map(a.ReflectedComponent) : nullptr;
}

}  // namespace sky
