/*
 * Carries a call by name from JSON to a component in two steps. First the lookup picks a component
 * on the target and the operation it declares; then the JSON argument is converted to the kind
 * that operation takes, so conversion has to come after the lookup. Bound calls run through the
 * same path one after another, with failures logged. The field codec takes both steps while
 * reading a binding too, so one that does not fit is refused before it is stored.
 */
#include "engine/scene/Operations.h"

#include <climits>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace sky {

// A null value turns into the zero of its kind (0, 0.0, empty text, false, no object), so a call
// without an argument fits every kind. A case that breaks ends at the wrong-type message; out is
// written only on success.
bool toOperationArg(const Json& j, ArgKind kind, const RefResolver* resolver, OperationArg& out, std::string& err) {
    switch (kind) {
        // Whatever value came along is dropped, so a slider's extra argument does not make an
        // operation without parameters fail.
        case ArgKind::None: out = std::monostate{}; return true;
        case ArgKind::Int:
            if (j.is_null()) {
                out = 0;
                return true;
            }
            if (j.is_number_float()) {
                // Fractions truncate, as the game's conversions do; what an int cannot hold is refused.
                const double d = std::trunc(j.get<double>());
                // Tested after truncation: 2147483647.9 passes as 2147483647, while 2147483648.0
                // is refused. Casting a double that int cannot hold would be undefined behaviour.
                if (!std::isfinite(d) || d < static_cast<double>(INT_MIN) ||
                    d > static_cast<double>(INT_MAX)) {
                    err = "argument " + j.dump() + " is out of range for an integer";
                    return false;
                }
                out = static_cast<int>(d);
                return true;
            }
            if (j.is_number()) {
                int v = 0;
                if (!jsonToInt(j, v, err)) return false;
                out = v;
                return true;
            }
            break;
        case ArgKind::Float:
            if (j.is_number()) {
                float v = 0;
                if (!jsonToFloat(j, v, err)) {
                    err = "argument: " + err;
                    return false;
                }
                out = v;
                return true;
            }
            if (j.is_null()) {
                out = 0.0f;
                return true;
            }
            break;
        case ArgKind::String:
            if (j.is_string()) {
                out = j.get<std::string>();
                return true;
            }
            if (j.is_null()) {
                out = std::string();
                return true;
            }
            break;
        case ArgKind::Bool:
            if (j.is_boolean()) {
                out = j.get<bool>();
                return true;
            }
            if (j.is_null()) {
                out = false;
                return true;
            }
            break;
        case ArgKind::Object:
            if (j.is_null()) {
                out = static_cast<GameObject*>(nullptr);
                return true;
            }
            if (j.is_string()) {
                GameObject* o = resolver ? resolver->findObject(j.get<std::string>()) : GameObject::Find(j.get<std::string>());
                if (o) {
                    out = o;
                    return true;
                }
                err = "argument '" + j.get<std::string>() + "' names no object";
                return false;
            }
            break;
    }
    err = "argument of the wrong type (" + jsonTypeName(j) + ")";
    return false;
}

namespace {
// The first live component in the object's own order wins, so componentType is needed to reach a
// later one with the same operation. The assignment inside the condition is intended: op is
// non-null whenever a component is returned. target must not be null.
Component* findTarget(GameObject* target, std::string_view componentType, std::string_view name,
                      const OperationInfo*& op) {
    for (const auto& c : target->components()) {
        if (c->isDestroyed() || !c->typeInfo()) continue;
        if (!componentType.empty() && c->typeName() != componentType) continue;
        if ((op = c->typeInfo()->findOperation(name))) return c.get();
    }
    return nullptr;
}
}  // namespace

namespace {
// The component of `target` that declares the operation, or null with `err` filled.
Component* resolveOperation(GameObject* target, std::string_view componentType, std::string_view name,
                            const OperationInfo*& op, std::string* err) {
    if (!target) {
        if (err) *err = "no target object";
        return nullptr;
    }
    Component* c = findTarget(target, componentType, name, op);
    if (!c && err) *err = "'" + target->path() + "' has no operation '" + std::string(name) + "'";
    return c;
}
}  // namespace

bool invokeOperation(GameObject* target, std::string_view componentType, std::string_view name,
                     const OperationArg& arg, std::string* err) {
    const OperationInfo* op = nullptr;
    Component* c = resolveOperation(target, componentType, name, op, err);
    if (!c) return false;
    op->call(*c, arg);
    return true;
}

bool invokeOperationJson(GameObject* target, std::string_view componentType, std::string_view name, const Json& arg,
                         std::string* err) {
    const OperationInfo* op = nullptr;
    Component* c = resolveOperation(target, componentType, name, op, err);
    if (!c) return false;
    OperationArg a;
    std::string e;
    if (!toOperationArg(arg, op->arg, nullptr, a, e)) {
        if (err) *err = std::string(name) + ": " + e;
        return false;
    }
    op->call(*c, a);
    return true;
}

namespace {
bool invokeOne(const OperationCall& call, const Json& extraArg) {
    std::string err;
    // The binding's own argument wins. With none bound, a slider's 0.5 goes on to the conversion,
    // where an integer operation receives 0.
    const Json& arg = call.arg.is_null() ? extraArg : call.arg;
    if (!invokeOperationJson(call.target, call.component, call.call, arg, &err)) {
        Log::error("call failed: " + err);
        return false;
    }
    return true;
}
}  // namespace

bool invoke(const OperationCall& call, const Json& extraArg) {
    // An unbound call counts as success. Its followers are not looked at, which is why forgetDead
    // moves the first surviving call to the front.
    if (call.empty()) return true;
    // Copied first: a call may change the binding it came from.
    std::vector<OperationCall> rest = call.then;
    bool ok = invokeOne(call, extraArg);
    // invokeOne stands left of && so that later calls still run after a failed one; ok stays false
    // once a call has failed.
    for (const OperationCall& c : rest) ok = invokeOne(c, extraArg) && ok;
    return ok;
}

// v is assigned only on success, so a failed read leaves the earlier binding as it was.
bool FieldCodec<OperationCall>::read(const Json& j, OperationCall& v, const RefResolver& r, std::string& err) {
    if (j.is_null()) {
        v = OperationCall{};
        return true;
    }
    if (j.is_array()) {
        OperationCall first;
        // An empty list gives an empty call. The index in messages counts from 0: a bad second
        // element reports "call 1".
        for (std::size_t i = 0; i < j.size(); ++i) {
            OperationCall c;
            if (!read(j[i], c, r, err)) {
                err = "call " + std::to_string(i) + ": " + err;
                return false;
            }
            if (i == 0) first = std::move(c);
            else first.then.push_back(std::move(c));
        }
        v = std::move(first);
        return true;
    }
    // Without this check the key would be ignored and the calls under it silently lost.
    if (j.is_object() && j.contains("then")) {
        err = "\"then\" is not a key of a call; give a list of calls instead";
        return false;
    }
    if (!j.is_object() || !j.contains("call") || !j["call"].is_string()) {
        err = "expected {\"target\": path, \"call\": operation}";
        return false;
    }
    OperationCall out;
    out.call = j["call"].get<std::string>();
    if (j.contains("component")) {
        if (!j["component"].is_string()) {
            err = "\"component\" must be a type name";
            return false;
        }
        out.component = j["component"].get<std::string>();
    }
    if (j.contains("arg")) out.arg = j["arg"];
    bool ok = true;
    out.target = resolveObjectRef(j.value("target", Json()), r, err, ok);
    if (!ok) return false;
    if (!out.target) {
        err = "a call needs a \"target\"";
        return false;
    }
    // The operation must exist now, not fail silently on the first click.
    const OperationInfo* op = nullptr;
    if (!findTarget(out.target, out.component, out.call, op)) {
        err = "'" + out.target->path() + "' has no operation '" + out.call + "'";
        return false;
    }
    // A trial conversion: its result is thrown away and the JSON kept, as invoke converts again on
    // each run. A null argument is not tried, because the value may only arrive at run time as
    // extraArg.
    if (!out.arg.is_null()) {
        OperationArg a;
        if (!toOperationArg(out.arg, op->arg, &r, a, err)) return false;
    }
    v = std::move(out);
    return true;
}

// A single call is written as a bare object and several as a flat list, the two shapes that read
// accepts.
Json FieldCodec<OperationCall>::write(const OperationCall& v) {
    if (v.empty()) return nullptr;
    auto one = [](const OperationCall& c) {
        Json j = {{"target", c.target ? c.target->path() : std::string()}, {"call", c.call}};
        if (!c.component.empty()) j["component"] = c.component;
        if (!c.arg.is_null()) j["arg"] = c.arg;
        return j;
    };
    if (v.then.empty()) return one(v);
    Json list = Json::array({one(v)});
    for (const auto& c : v.then) list.push_back(one(c));
    return list;
}

}  // namespace sky
