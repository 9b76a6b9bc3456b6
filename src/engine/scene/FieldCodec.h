/*
 * Picks the handling of a field by its type at compile time: each FieldCodec specialisation offers
 * the same static functions, so generic code can load, dump or copy a field without knowing what
 * it is. Array codecs delegate to the codec of their element. References take an extra step in
 * each direction: RefResolver turns paths into objects on load, and RefRemap redirects pointers
 * when an object is copied. forgetDead and HoldsRefs stand beside the codecs and serve
 * destruction.
 */
#pragma once
// How each kind of field value reads from a scene file, writes to a dump and
// copies into a copy of its object. Scene files are JSON; every read checks
// the value's type once, here, and reports what it expected.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/JsonDoc.h"
#include "engine/scene/JsonInput.h"
#include "shared/Color.h"
#include "shared/Quaternion.h"
#include "shared/ResponseCurve.h"
#include "shared/Vector2.h"
#include "shared/Vector3.h"

namespace sky {

class GameObject;
class Component;

// Finds the object a reference path names, in the scene being loaded.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // Null means the path names nothing, which the reference readers report as a failure.
    virtual GameObject* findObject(std::string_view path) const = 0;
};

// Original -> copy, for references inside an object being copied.
struct RefRemap {
    // Filled by whoever copies, and it must be complete before fields are copied: an entry still
    // absent is taken for an object outside the copy.
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    // Pointers without an entry come back unchanged. When a parent is copied with its child, a
    // field naming the child leads to the child's copy, while one naming an object elsewhere still
    // leads to that object.
    GameObject* map(GameObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    // The same rule for components, keyed by the address of the Component base.
    Component* map(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

// Helpers shared by the codecs (FieldCodec.cpp).
//
// Besides `read` from Json, a codec may have `readNode` from a scene
// document's node (JsonDoc.h), which is how scene files are built. It reads
// the same values and returns true exactly when `read` would succeed with
// the same result; it writes nothing and says nothing otherwise, and the
// loader then runs `read` on the same value made Json, for its message.
// Codecs without one are read through Json.
bool nodeToInt(const JsonNode& n, int& out);
bool nodeToFloat(const JsonNode& n, float& out);
// count may be at most 4; anything larger returns false.
bool nodeToFloats(const JsonNode& n, float* out, int count);
bool nodeToColor(const JsonNode& n, Color& out);
bool nodeToCurve(const JsonNode& n, ResponseCurve& out);
// out receives the index of the name in names, not a value of the enum type.
bool nodeToEnum(const JsonNode& n, const std::vector<std::string>& names, int& out);
bool nodeToObjectRef(const JsonNode& n, const RefResolver& r, GameObject*& out);
bool readEnum(const Json& j, const std::vector<std::string>& names, int& out, std::string& err);
std::string objectPathOf(const GameObject* o);
std::string componentObjectPath(const Component* c);
// Check ok before using the result, since null is also the valid answer for "no object".
GameObject* resolveObjectRef(const Json& j, const RefResolver& r, std::string& err, bool& ok);
// matches carries the wanted type as a plain function pointer, which lets this be an ordinary
// function defined outside the header.
Component* findComponentOfType(GameObject* o, const std::type_info& type, bool (*matches)(Component*));

// Addresses of objects and components being freed this frame.
using DeadSet = std::unordered_set<const void*>;

// Reference fields that point at something being freed become null, as a
// destroyed object reads as "none" to the game; other values are untouched.
template <class T>
bool forgetDead(T&, const DeadSet&) {
    // The fallback for types without references. The overloads below are better matches for
    // pointers and vectors; the result says whether something was changed.
    return false;
}
inline bool forgetDead(GameObject*& v, const DeadSet& dead) {
    if (v && dead.count(v)) {
        v = nullptr;
        return true;
    }
    return false;
}
// Covers pointers to Component and to any class derived from it, which the exact GameObject*
// overload does not.
template <class T, std::enable_if_t<std::is_base_of_v<Component, T>, int> = 0>
bool forgetDead(T*& v, const DeadSet& dead) {
    // The set holds untyped addresses, so the pointer is first converted to its Component base.
    // With multiple inheritance a T* may hold a different address and would be missed.
    if (v && dead.count(static_cast<const void*>(static_cast<const Component*>(v)))) {
        v = nullptr;
        return true;
    }
    return false;
}
// Dead entries become null in place. The vector keeps its length, so indices into it stay valid.
template <class T>
bool forgetDead(std::vector<T>& v, const DeadSet& dead) {
    bool any = false;
    // The call stands left of the ||, so it runs for every element. The other way round, the first
    // hit would end the clearing: of {dead, live, dead} the last would keep its stale pointer.
    for (auto& x : v) any = forgetDead(x, dead) || any;
    return any;
}
// Whether a field of this type can hold a reference at all (most cannot,
// and are skipped when something is destroyed).
template <class T>
struct HoldsRefs : std::false_type {};
// Pointers to objects are named outright because GameObject is not a Component.
template <>
struct HoldsRefs<GameObject*> : std::true_type {};
// T must be a complete type where this is used, as is_base_of cannot look into a class that is
// only declared.
template <class T>
struct HoldsRefs<T*> : std::is_base_of<Component, T> {};
// Asks about the element type, so nested vectors are followed down to what they finally hold.
template <class T>
struct HoldsRefs<std::vector<T>> : HoldsRefs<T> {};

// Declared but not defined, so a field of an unsupported type fails to compile. Enable lets a
// partial specialisation apply to a family of types, as the component references below do.
template <class T, class Enable = void>
struct FieldCodec;

// The pattern for plain values: no reference is involved, so the resolver and the remap are
// ignored and a copy is an assignment.
template <>
struct FieldCodec<int> {
    static std::string typeName() { return "int"; }
    static bool read(const Json& j, int& v, const RefResolver&, std::string& err) {
        return jsonToInt(j, v, err);
    }
    static bool readNode(const JsonNode& n, int& v, const RefResolver&) { return nodeToInt(n, v); }
    static Json write(int v) { return v; }
    static void copy(const int& a, int& b, const RefRemap&) { b = a; }
};

template <>
struct FieldCodec<float> {
    static std::string typeName() { return "float"; }
    static bool read(const Json& j, float& v, const RefResolver&, std::string& err) {
        return jsonToFloat(j, v, err);
    }
    static bool readNode(const JsonNode& n, float& v, const RefResolver&) { return nodeToFloat(n, v); }
    static Json write(float v) {
        // JSON has no notation for infinities or NaN, so they are dumped as text. NaN compares
        // false both ways and so ends at "nan".
        return std::isfinite(v) ? Json(v) : Json(v > 0 ? "inf" : (v < 0 ? "-inf" : "nan"));
    }
    static void copy(const float& a, float& b, const RefRemap&) { b = a; }
};

template <>
struct FieldCodec<bool> {
    static std::string typeName() { return "bool"; }
    static bool read(const Json& j, bool& v, const RefResolver&, std::string& err) {
        // Strict on purpose of the type check: 0, 1 and "true" are refused, here and in readNode
        // alike.
        if (!j.is_boolean()) {
            err = "expected true or false, got " + jsonTypeName(j);
            return false;
        }
        v = j.get<bool>();
        return true;
    }
    static bool readNode(const JsonNode& n, bool& v, const RefResolver&) {
        if (!n.isBoolean()) return false;
        v = n.boolean();
        return true;
    }
    static Json write(bool v) { return v; }
    static void copy(const bool& a, bool& b, const RefRemap&) { b = a; }
};

template <>
struct FieldCodec<std::string> {
    static std::string typeName() { return "string"; }
    static bool read(const Json& j, std::string& v, const RefResolver&, std::string& err) {
        if (!j.is_string()) {
            err = "expected a string, got " + jsonTypeName(j);
            return false;
        }
        v = j.get<std::string>();
        return true;
    }
    static bool readNode(const JsonNode& n, std::string& v, const RefResolver&) {
        if (!n.isString()) return false;
        // Copies the characters, so the field does not depend on the document after loading.
        v.assign(n.string());
        return true;
    }
    static Json write(const std::string& v) { return v; }
    static void copy(const std::string& a, std::string& b, const RefRemap&) { b = a; }
};

bool readFloats(const Json& j, float* out, int n, std::string& err);

template <>
struct FieldCodec<Vector2> {
    static std::string typeName() { return "Vector2"; }
    static bool read(const Json& j, Vector2& v, const RefResolver&, std::string& err) {
        // Read into a scratch array first, because readFloats may store some numbers before it
        // fails; v changes only once both are good.
        float f[2];
        if (!readFloats(j, f, 2, err)) return false;
        v = Vector2(f[0], f[1]);
        return true;
    }
    static bool readNode(const JsonNode& n, Vector2& v, const RefResolver&) {
        float f[2];
        if (!nodeToFloats(n, f, 2)) return false;
        v = Vector2(f[0], f[1]);
        return true;
    }
    static Json write(Vector2 v) { return Json::array({v.x, v.y}); }
    static void copy(const Vector2& a, Vector2& b, const RefRemap&) { b = a; }
};

// Exactly three numbers are required; a shorter list is refused, not padded with zeros.
template <>
struct FieldCodec<Vector3> {
    static std::string typeName() { return "Vector3"; }
    static bool read(const Json& j, Vector3& v, const RefResolver&, std::string& err) {
        float f[3];
        if (!readFloats(j, f, 3, err)) return false;
        v = Vector3(f[0], f[1], f[2]);
        return true;
    }
    static bool readNode(const JsonNode& n, Vector3& v, const RefResolver&) {
        float f[3];
        if (!nodeToFloats(n, f, 3)) return false;
        v = Vector3(f[0], f[1], f[2]);
        return true;
    }
    static Json write(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
    static void copy(const Vector3& a, Vector3& b, const RefRemap&) { b = a; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static std::string typeName() { return "rotation"; }
    static bool read(const Json& j, Quaternion& q, const RefResolver&, std::string& err) {
        float f[3];
        if (!readFloats(j, f, 3, err)) return false;
        // The file's three angles go to Euler in the order x, y, z, the same order in which write
        // puts them out.
        q = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    static bool readNode(const JsonNode& n, Quaternion& q, const RefResolver&) {
        float f[3];
        if (!nodeToFloats(n, f, 3)) return false;
        q = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    // Several sets of angles describe one rotation, so a dump may show other numbers than the
    // scene file did for the same orientation.
    static Json write(Quaternion q) {
        Vector3 e = q.eulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    // Copies the quaternion itself, avoiding the rounding of a trip through angles.
    static void copy(const Quaternion& a, Quaternion& b, const RefRemap&) { b = a; }
};

bool readColor(const Json& j, Color& c, std::string& err);

template <>
struct FieldCodec<Color> {
    static std::string typeName() { return "Color"; }
    static bool read(const Json& j, Color& c, const RefResolver&, std::string& err) {
        return readColor(j, c, err);
    }
    static bool readNode(const JsonNode& n, Color& c, const RefResolver&) { return nodeToColor(n, c); }
    // Written as four numbers even if the file used the hex form; readColor accepts both.
    static Json write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void copy(const Color& a, Color& b, const RefRemap&) { b = a; }
};

bool readCurve(const Json& j, ResponseCurve& c, std::string& err);
Json writeCurve(const ResponseCurve& c);

// Only forwards to the curve helpers, so the accepted key forms are defined in one place.
template <>
struct FieldCodec<ResponseCurve> {
    static std::string typeName() { return "curve"; }
    static bool read(const Json& j, ResponseCurve& c, const RefResolver&, std::string& err) {
        return readCurve(j, c, err);
    }
    static bool readNode(const JsonNode& n, ResponseCurve& c, const RefResolver&) {
        return nodeToCurve(n, c);
    }
    static Json write(const ResponseCurve& c) { return writeCurve(c); }
    static void copy(const ResponseCurve& a, ResponseCurve& b, const RefRemap&) { b = a; }
};

// A reference to an object, by its path in the scene ("HUD/Time/Text"); null for none.
template <>
struct FieldCodec<GameObject*> {
    static std::string typeName() { return "object reference"; }
    static bool read(const Json& j, GameObject*& v, const RefResolver& r, std::string& err) {
        bool ok = true;
        // The result is assigned before ok is looked at, so a failed read leaves v null instead of
        // at its earlier value.
        v = resolveObjectRef(j, r, err, ok);
        return ok;
    }
    static bool readNode(const JsonNode& n, GameObject*& v, const RefResolver& r) {
        return nodeToObjectRef(n, r, v);
    }
    // No reference is written as JSON null and not as an empty string, because null is what the
    // readers take for "none".
    static Json write(const GameObject* v) { return v ? Json(objectPathOf(v)) : Json(nullptr); }
    // An object copied along is replaced by its copy; one outside the copied set stays shared with
    // the original.
    static void copy(GameObject* const& a, GameObject*& b, const RefRemap& m) { b = m.map(a); }
};

// A reference to a component: the path of its object; the first component of
// the field's type on that object is taken.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string typeName() { return "component reference"; }
    static bool read(const Json& j, T*& v, const RefResolver& r, std::string& err) {
        bool ok = true;
        // Null with ok still true is an explicit "none"; only ok set to false ends the read with
        // an error.
        GameObject* o = resolveObjectRef(j, r, err, ok);
        if (!ok) return false;
        if (!o) {
            v = nullptr;
            return true;
        }
        // The lambda captures nothing, so it converts to the function pointer findComponentOfType
        // expects and takes T with it.
        Component* c =
            findComponentOfType(o, typeid(T), [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
        if (!c) {
            // j is certainly a string here: null has returned above and other types failed in
            // resolveObjectRef.
            err = "object '" + j.get<std::string>() + "' has no component of the referenced type";
            return false;
        }
        // Cannot give null, since the matcher has just passed the same cast on this component.
        v = dynamic_cast<T*>(c);
        return true;
    }
    static bool readNode(const JsonNode& n, T*& v, const RefResolver& r) {
        GameObject* o = nullptr;
        // The object goes into a local first, so v keeps its value if the path or the component is
        // not found.
        if (!nodeToObjectRef(n, r, o)) return false;
        if (!o) {
            v = nullptr;
            return true;
        }
        Component* c =
            findComponentOfType(o, typeid(T), [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
        if (!c) return false;
        v = dynamic_cast<T*>(c);
        return true;
    }
    static Json write(const T* v) {
        if (!v) return nullptr;
        // Only the object's path is stored; on reading, the field's type selects the component
        // again.
        return Json(componentObjectPath(v));
    }
    static void copy(T* const& a, T*& b, const RefRemap& m) {
        // The map works on Component pointers, so the pointer goes up to the base, through the
        // map, and back down to T. Null skips the lookup.
        b = a ? dynamic_cast<T*>(m.map(static_cast<Component*>(a))) : nullptr;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string typeName() { return "array of " + FieldCodec<T>::typeName(); }
    static bool read(const Json& j, std::vector<T>& v, const RefResolver& r, std::string& err) {
        if (!j.is_array()) {
            err = "expected an array, got " + jsonTypeName(j);
            return false;
        }
        // Elements are read into a new vector that replaces v at the end, so a bad element leaves
        // the old contents whole.
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<T>::read(j[i], out[i], r, err)) {
                // Each level adds its own index, so a fault in a nested array reads like "element
                // 1: element 2: ..." and leads straight to the value.
                err = "element " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        v = std::move(out);
        return true;
    }
    // Exists only if the element's codec has a readNode, so a check for the function gives the
    // right answer for vectors too, and the others fall back to read.
    static bool readNode(const JsonNode& n, std::vector<T>& v, const RefResolver& r) requires
        requires(const JsonNode& m, T& x, const RefResolver& q) {
        FieldCodec<T>::readNode(m, x, q);
    }
    {
        if (!n.isArray()) return false;
        std::vector<T> out(n.size());
        for (std::size_t i = 0; i < n.size(); ++i)
            if (!FieldCodec<T>::readNode(n[i], out[i], r)) return false;
        v = std::move(out);
        return true;
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& x : v) a.push_back(FieldCodec<T>::write(x));
        return a;
    }
    static void copy(const std::vector<T>& a, std::vector<T>& b, const RefRemap& m) {
        // The target takes the source's length, then elements are copied one by one, because
        // references among them have to pass through the remap.
        b.resize(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) FieldCodec<T>::copy(a[i], b[i], m);
    }
};

// Flags per item (which wing strips a surface covers): std::vector<bool>
// hands out proxies, not references, so it has a codec of its own.
template <>
struct FieldCodec<std::vector<bool>> {
    static std::string typeName() { return "array of bool"; }
    static bool read(const Json& j, std::vector<bool>& v, const RefResolver& r, std::string& err) {
        if (!j.is_array()) {
            err = "expected an array, got " + jsonTypeName(j);
            return false;
        }
        std::vector<bool> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            // read needs a bool&, which a proxy from the vector cannot provide, so the value
            // passes through a local.
            bool b = false;
            if (!FieldCodec<bool>::read(j[i], b, r, err)) {
                err = "element " + std::to_string(i) + ": " + err;
                return false;
            }
            out[i] = b;
        }
        v = std::move(out);
        return true;
    }
    static bool readNode(const JsonNode& n, std::vector<bool>& v, const RefResolver&) {
        if (!n.isArray()) return false;
        std::vector<bool> out(n.size());
        for (std::size_t i = 0; i < n.size(); ++i) {
            // Tests and reads the node directly, with the same strictness as the bool codec and
            // without a temporary.
            if (!n[i].isBoolean()) return false;
            out[i] = n[i].boolean();
        }
        v = std::move(out);
        return true;
    }
    static Json write(const std::vector<bool>& v) {
        Json a = Json::array();
        // Taken by value, which turns the proxy into a real bool before it goes into the array.
        for (bool x : v) a.push_back(x);
        return a;
    }
    // Flags hold no references, so the whole vector is assigned at once instead of element by
    // element.
    static void copy(const std::vector<bool>& a, std::vector<bool>& b, const RefRemap&) { b = a; }
};

}  // namespace sky
