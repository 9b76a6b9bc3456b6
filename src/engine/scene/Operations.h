#pragma once
// Calling a component's declared operation by name: buttons, sliders,
// scripts and delayed calls all come through here.
#include <string>
#include <string_view>

#include "engine/scene/TypeInfo.h"

namespace sky {

// A call bound in a scene file: {"target": "Path/To/Object", "call": "Name", "arg": 3}.
// A component type may be named too ("component": "LevelManager") when the
// object holds several components with the same operation. A list of calls
// ([{...}, {...}]) runs them in order: the first is this one, the rest `then`.
struct OperationCall {
    GameObject* target = nullptr;
    std::string component;
    std::string call;
    Json arg;  // null for none
    std::vector<OperationCall> then;
    bool empty() const { return call.empty(); }
    // Whether this call or one that follows it runs `operation`.
    bool calls(std::string_view operation) const {
        if (call == operation) return true;
        for (const auto& c : then)
            if (c.call == operation) return true;
        return false;
    }
};

template <>
struct HoldsRefs<OperationCall> : std::true_type {};

// A call whose target is freed becomes an empty call.
inline bool forgetDead(OperationCall& call, const DeadSet& dead) {
    auto isDead = [&](const OperationCall& c) { return c.target && dead.count(c.target); };
    std::size_t before = call.then.size();
    std::erase_if(call.then, isDead);
    bool changed = call.then.size() != before;
    if (isDead(call)) {
        std::vector<OperationCall> rest = std::move(call.then);
        call = OperationCall{};
        if (!rest.empty()) {
            call = std::move(rest.front());
            call.then.assign(std::make_move_iterator(rest.begin() + 1), std::make_move_iterator(rest.end()));
        }
        changed = true;
    }
    return changed;
}

// Converts a JSON value to the argument kind the operation takes.
bool toOperationArg(const Json& j, ArgKind kind, const RefResolver* resolver, OperationArg& out, std::string& err);

// Finds the component on `target` whose type declares `name` (of `componentType`
// when given) and calls it. False with `err` filled when there is none or
// the argument does not fit.
bool invokeOperation(GameObject* target, std::string_view componentType, std::string_view name,
                     const OperationArg& arg, std::string* err = nullptr);
// Same, with a JSON argument (scripts, scene-bound calls).
bool invokeOperationJson(GameObject* target, std::string_view componentType, std::string_view name,
                         const Json& arg, std::string* err = nullptr);
// Runs a bound call; an extra argument (a slider's new value) is used when
// the binding gives none.
bool invoke(const OperationCall& call, const Json& extraArg = nullptr);

template <>
struct FieldCodec<OperationCall> {
    static std::string typeName() { return "operation call"; }
    static bool read(const Json& j, OperationCall& v, const RefResolver& r, std::string& err);
    static Json write(const OperationCall& v);
    static void copy(const OperationCall& a, OperationCall& b, const RefRemap& m) {
        b = a;
        b.target = m.map(a.target);
        for (auto& c : b.then) c.target = m.map(c.target);
    }
};

}  // namespace sky
