/*
 * Turns JSON values into enums, numbers, colours, curves and object references for the field
 * codecs, in two parallel families. The read functions take Json and explain a refusal in err; the
 * node functions take a JsonNode and only return false. A rule changed in one family has to change
 * in the other, or the same scene value would be accepted by one path and refused by the other.
 * References are resolved by path through the RefResolver given by the caller.
 */
#include "engine/scene/FieldCodec.h"

#include <cfloat>
#include <climits>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace sky {

// Accepts a name or its index. With names A, B and C, "B" gives 1 and the number 2 gives 2, while
// 3 and -1 are refused. out is written only on success.
bool readEnum(const Json& j, const std::vector<std::string>& names, int& out, std::string& err) {
    if (j.is_string()) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == j.get<std::string>()) {
                out = static_cast<int>(i);
                return true;
            }
        }
        err = "unknown value '" + j.get<std::string>() + "' (one of:";
        // Lists every accepted name, so the message alone is enough to correct the scene file.
        for (auto& n : names) err += " " + n;
        err += ")";
        return false;
    }
    if (j.is_number_integer()) {
        int v = -1;
        std::string why;
        if (jsonToInt(j, v, why) && v >= 0 && v < static_cast<int>(names.size())) {
            out = v;
            return true;
        }
        err = "enum value out of range";
        return false;
    }
    err = "expected an enum name, got " + jsonTypeName(j);
    return false;
}

// Needs exactly n elements. Those before a bad one have already been stored in out, so callers
// pass a scratch array and use it only when the result is true.
bool readFloats(const Json& j, float* out, int n, std::string& err) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        err = "expected an array of " + std::to_string(n) + " numbers, got " + jsonTypeName(j);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        std::string why;
        if (!jsonToFloat(j[static_cast<std::size_t>(i)], out[i], why)) {
            err = "element " + std::to_string(i) + ": " + why;
            return false;
        }
    }
    return true;
}

bool readColor(const Json& j, Color& c, std::string& err) {
    if (j.is_string()) {
        auto parsed = Color::FromHex(j.get<std::string>());
        if (!parsed) {
            err = "expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\"";
            return false;
        }
        c = *parsed;
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a three-number colour is opaque: [1, 0, 0] becomes (1, 0, 0, 1).
        float f[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string why;
            if (!jsonToFloat(j[i], f[i], why)) {
                err = "colour component " + std::to_string(i) + ": " + why;
                return false;
            }
        }
        c = Color(f[0], f[1], f[2], f[3]);
        return true;
    }
    err = "expected a colour ([r, g, b, a] or \"#RRGGBB\"), got " + jsonTypeName(j);
    return false;
}

// A curve is a list of keys: [time, value] or [time, value, inTangent, outTangent].
bool readCurve(const Json& j, ResponseCurve& c, std::string& err) {
    // The list may stand alone or sit under "keys" in an object; both forms lead to the same loop.
    const Json* keys = &j;
    if (j.is_object() && j.contains("keys")) keys = &j["keys"];
    if (!keys->is_array()) {
        err = "expected a list of curve keys, got " + jsonTypeName(j);
        return false;
    }
    // Keys collect in a local curve, so a bad key halfway leaves the caller's curve as it was.
    ResponseCurve out;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const Json& k = (*keys)[i];
        // Tangents stay 0 for a two-number key: [0.5, 2] becomes time 0.5, value 2, in 0, out 0.
        float f[4] = {0, 0, 0, 0};
        bool ok = k.is_array() && (k.size() == 2 || k.size() == 4);
        std::string why;
        // Testing ok in the loop condition stops at the first bad number and skips keys of the
        // wrong shape altogether.
        for (std::size_t n = 0; ok && n < k.size(); ++n) ok = jsonToFloat(k[n], f[n], why);
        if (!ok) {
            err = "curve key " + std::to_string(i) + ": expected [time, value] or [time, value, in, out]";
            return false;
        }
        out.AddKey(Keyframe{f[0], f[1], f[2], f[3]});
    }
    c = std::move(out);
    return true;
}

// Writes the four-number form even for keys read from two, so tangents survive and readCurve can
// take the result back.
Json writeCurve(const ResponseCurve& c) {
    Json a = Json::array();
    for (const Keyframe& k : c.keys) a.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return a;
}

// The node readers mirror jsonToInt, jsonToFloat and the readers above, check for check.
bool nodeToInt(const JsonNode& n, int& out) {
    switch (n.kind()) {
        case JsonNode::Kind::Unsigned:
            // Compared as 64-bit unsigned before the cast, so a large value is refused instead of
            // wrapping. No lower check is needed.
            if (n.unsignedInteger() > static_cast<std::uint64_t>(INT_MAX)) return false;
            out = static_cast<int>(n.unsignedInteger());
            return true;
        case JsonNode::Kind::Integer:
            if (n.integer() < INT_MIN || n.integer() > INT_MAX) return false;
            out = static_cast<int>(n.integer());
            return true;
        case JsonNode::Kind::Float: {
            const double d = n.floating();
            // Whole numbers written with a fraction part are accepted: 3.0 gives 3, while 3.5,
            // infinities and NaN are refused.
            if (!std::isfinite(d) || std::floor(d) != d) return false;
            // A double holds both int limits exactly, so this comparison is exact and the cast
            // below stays in range.
            if (d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX)) return false;
            out = static_cast<int>(d);
            return true;
        }
        default:
            return false;
    }
}

bool nodeToFloat(const JsonNode& n, float& out) {
    if (!n.isNumber()) return false;
    const double d = n.number();
    // The range is checked as a double, before narrowing: 1e39 is finite here but does not fit a
    // float.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

bool nodeToFloats(const JsonNode& n, float* out, int count) {
    // Values wait here until all have passed, so out is untouched on failure. The array's size is
    // why count may not exceed 4.
    float f[4];
    if (count > 4 || !n.isArray() || static_cast<int>(n.size()) != count) return false;
    for (int i = 0; i < count; ++i)
        if (!nodeToFloat(n[static_cast<std::size_t>(i)], f[i])) return false;
    for (int i = 0; i < count; ++i) out[i] = f[i];
    return true;
}

bool nodeToColor(const JsonNode& n, Color& out) {
    if (n.isString()) {
        auto parsed = Color::FromHex(n.string());
        if (!parsed) return false;
        out = *parsed;
        return true;
    }
    if (!n.isArray() || (n.size() != 3 && n.size() != 4)) return false;
    // The same opaque default as in readColor, for colours of three numbers.
    float f[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < n.size(); ++i)
        if (!nodeToFloat(n[i], f[i])) return false;
    out = Color(f[0], f[1], f[2], f[3]);
    return true;
}

bool nodeToCurve(const JsonNode& n, ResponseCurve& out) {
    const JsonNode* keys = &n;
    // With no "keys" member the node itself must be the list.
    if (const JsonNode* inside = n.find("keys")) keys = inside;
    if (!keys->isArray()) return false;
    ResponseCurve curve;
    for (const JsonNode& k : *keys) {
        float f[4] = {0, 0, 0, 0};
        if (!k.isArray() || (k.size() != 2 && k.size() != 4)) return false;
        for (std::size_t i = 0; i < k.size(); ++i)
            if (!nodeToFloat(k[i], f[i])) return false;
        curve.AddKey(Keyframe{f[0], f[1], f[2], f[3]});
    }
    out = std::move(curve);
    return true;
}

bool nodeToEnum(const JsonNode& n, const std::vector<std::string>& names, int& out) {
    if (n.isString()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == n.string()) {
                out = static_cast<int>(i);
                return true;
            }
        return false;
    }
    // isInteger is asked first because nodeToInt would also take 2.0, which readEnum refuses.
    // Starting v at -1 keeps it outside the valid indices.
    int v = -1;
    if (!n.isInteger() || !nodeToInt(n, v) || v < 0 || v >= static_cast<int>(names.size())) return false;
    out = v;
    return true;
}

// A null node is a successful "none". A path that names nothing returns false and leaves out
// alone.
bool nodeToObjectRef(const JsonNode& n, const RefResolver& r, GameObject*& out) {
    if (n.isNull()) {
        out = nullptr;
        return true;
    }
    if (!n.isString()) return false;
    GameObject* o = r.findObject(n.string());
    if (!o) return false;
    out = o;
    return true;
}

// No object gives an empty path, which callers that must tell "none" apart have to test for
// beforehand.
std::string objectPathOf(const GameObject* o) { return o ? o->path() : std::string(); }
std::string componentObjectPath(const Component* c) { return c ? objectPathOf(c->gameObject()) : std::string(); }

// A null result has two meanings, told apart by ok: true for an explicit null in the file, false
// for a wrong type or an unknown path, with err filled.
GameObject* resolveObjectRef(const Json& j, const RefResolver& r, std::string& err, bool& ok) {
    ok = true;
    if (j.is_null()) return nullptr;
    if (!j.is_string()) {
        ok = false;
        err = "expected an object path, got " + jsonTypeName(j);
        return nullptr;
    }
    GameObject* o = r.findObject(j.get<std::string>());
    if (!o) {
        ok = false;
        err = "reference '" + j.get<std::string>() + "' names no object";
    }
    return o;
}

// Takes the first match in the order of the object's component list; matches alone decides. The
// walk lives here because the header only forward-declares GameObject. o must not be null.
Component* findComponentOfType(GameObject* o, const std::type_info&, bool (*matches)(Component*)) {
    for (const auto& c : o->components())
        if (matches(c.get())) return c.get();
    return nullptr;
}

}  // namespace sky
