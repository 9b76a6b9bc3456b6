#pragma once
// The table every component type declares once, next to its class: its name,
// how to make one, its fields and its callable operations. Scene files,
// dumps, scripts, delayed calls by name, buttons and the reflected input
// source all read these tables; nothing else inspects components by name.
//
//   static void Describe(TypeInfo<TimerScript>& t) {
//       t.field("TimerTimeInSec", &TimerScript::TimerTimeInSec)
//        .field("Text_Time", &TimerScript::Text_Time)
//        .operation("StopTimer", &TimerScript::StopTimer)
//        .instance(&TimerScript::myScript);
//   }
//   SKY_COMPONENT(TimerScript)   // in the .cpp
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace sky {

class GameObject;

// What a named operation may be given: nothing, or one value.
using OperationArg = std::variant<std::monostate, int, float, std::string, bool, GameObject*>;
enum class ArgKind { None, Int, Float, String, Bool, Object };

struct FieldInfo {
    std::string name;
    std::string typeName;  // "float", "Text reference", ... for error messages
    bool isBool = false;
    // Sets the field from scene-file JSON. False with `error` filled on bad input.
    std::function<bool(Component&, const Json&, const RefResolver&, std::string& error)> read;
    // The same from a scene document's node: true when set, false (nothing
    // set, no message) when `read` must look at it. Empty for codecs without one.
    std::function<bool(Component&, const JsonNode&, const RefResolver&)> readNode;
    std::function<Json(const Component&)> write;
    // Copies the value to a copy of the object, remapping references inside the copy.
    std::function<void(const Component&, Component&, const RefRemap&)> copy;
    std::function<bool(const Component&)> getBool;  // only for bool fields
    // Nulls references to freed objects and components (reference fields only).
    std::function<void(Component&, const DeadSet&)> forget;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OperationArg&)> call;
};

class TypeInfoBase {
public:
    virtual ~TypeInfoBase() = default;
    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<OperationInfo>& operations() const { return operations_; }
    const FieldInfo* findField(std::string_view name) const;
    const OperationInfo* findOperation(std::string_view name) const;
    int operationIndex(std::string_view name) const;  // -1 when absent
    std::uint8_t callMask() const { return callMask_; }
    // What this type is a kind of, learnt as components of it are looked up.
    TypeCasts* casts() const { return &casts_; }

    virtual std::unique_ptr<Component> create() const = 0;
    // Static instance field (myScript, mee, instance), set at creation and
    // cleared when that instance is destroyed.
    void setInstance(Component* c) const {
        if (instanceSetter_) instanceSetter_(c, true);
    }
    void clearInstance(Component* c) const {
        if (instanceSetter_) instanceSetter_(c, false);
    }
    // Every existing component of this type, in creation order (kept by the
    // engine), so "the newest instance of a type" needs no walk of the scene.
    const std::vector<Component*>& instances() const { return instances_; }
    void addInstance(Component* c) const {
        instances_.push_back(c);
        ++instancesVersion_;
    }
    void removeInstance(Component* c) const {
        std::erase(instances_, c);
        ++instancesVersion_;
    }
    // Drops every destroyed instance at once (a scene unload frees thousands).
    void dropDestroyedInstances() const {
        std::erase_if(instances_, [](Component* c) { return c->isDestroyed(); });
        ++instancesVersion_;
    }
    // An instance's object went to another scene.
    void instanceMoved() const { ++instancesVersion_; }
    // Changes whenever an instance is added, removed or moves scene: a kept
    // "newest instance" stays right while this stays the same.
    std::uint64_t instancesVersion() const { return instancesVersion_; }

    // Checks run once, when a scene file has set all fields ("mass must be >= 0").
    std::string validate(const Component& c) const {
        for (auto& v : validators_) {
            std::string e = v(c);
            if (!e.empty()) return e;
        }
        return {};
    }

protected:
    TypeInfoBase(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
    std::string name_;
    std::type_index type_;
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
    std::function<void(Component*, bool)> instanceSetter_;
    std::vector<std::function<std::string(const Component&)>> validators_;
    std::uint8_t callMask_ = 0;
    mutable std::vector<Component*> instances_;
    mutable std::uint64_t instancesVersion_ = 0;
    mutable TypeCasts casts_;
};

template <class T>
class TypeInfo final : public TypeInfoBase {
public:
    explicit TypeInfo(std::string name) : TypeInfoBase(std::move(name), typeid(T)) { callMask_ = callMaskOf<T>(); }

    std::unique_ptr<Component> create() const override { return std::make_unique<T>(); }

    // A field of T or of one of its bases.
    template <class C, class M>
    TypeInfo& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        using Codec = FieldCodec<M>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = Codec::typeName();
        f.isBool = std::is_same_v<M, bool>;
        f.read = [member](Component& c, const Json& j, const RefResolver& r, std::string& err) {
            return Codec::read(j, static_cast<T&>(c).*member, r, err);
        };
        if constexpr (requires(const JsonNode& n, M& v, const RefResolver& r) { Codec::readNode(n, v, r); }) {
            f.readNode = [member](Component& c, const JsonNode& n, const RefResolver& r) {
                return Codec::readNode(n, static_cast<T&>(c).*member, r);
            };
        }
        f.write = [member](const Component& c) { return Codec::write(static_cast<const T&>(c).*member); };
        f.copy = [member](const Component& from, Component& to, const RefRemap& remap) {
            Codec::copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, remap);
        };
        if constexpr (HoldsRefs<M>::value) {
            f.forget = [member](Component& c, const DeadSet& dead) { forgetDead(static_cast<T&>(c).*member, dead); };
        }
        if constexpr (std::is_same_v<M, bool>) {
            f.getBool = [member](const Component& c) { return static_cast<const T&>(c).*member; };
        }
        replaceOrAdd(std::move(f));
        return *this;
    }

    // An enum field stored by name in scene files; names[i] is the value i.
    template <class C, class E>
    TypeInfo& enumField(std::string name, E C::*member, std::vector<std::string> names) {
        static_assert(std::is_enum_v<E> && std::is_base_of_v<C, T>);
        auto shared = std::make_shared<std::vector<std::string>>(std::move(names));
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = "enum";
        f.read = [member, shared](Component& c, const Json& j, const RefResolver&, std::string& err) {
            int v = 0;
            if (!readEnum(j, *shared, v, err)) return false;
            static_cast<T&>(c).*member = static_cast<E>(v);
            return true;
        };
        f.readNode = [member, shared](Component& c, const JsonNode& n, const RefResolver&) {
            int v = 0;
            if (!nodeToEnum(n, *shared, v)) return false;
            static_cast<T&>(c).*member = static_cast<E>(v);
            return true;
        };
        f.write = [member, shared](const Component& c) {
            int v = static_cast<int>(static_cast<const T&>(c).*member);
            return (v >= 0 && v < static_cast<int>(shared->size())) ? Json((*shared)[v]) : Json(v);
        };
        f.copy = [member](const Component& from, Component& to, const RefRemap&) {
            static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
        };
        replaceOrAdd(std::move(f));
        return *this;
    }

    // A field reached through accessors (for values that need work on change).
    template <class V>
    TypeInfo& property(std::string name, std::function<V(const T&)> get, std::function<void(T&, const V&)> set) {
        using Codec = FieldCodec<V>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = Codec::typeName();
        f.isBool = std::is_same_v<V, bool>;
        f.read = [get, set](Component& c, const Json& j, const RefResolver& r, std::string& err) {
            V v = get(static_cast<T&>(c));
            if (!Codec::read(j, v, r, err)) return false;
            set(static_cast<T&>(c), v);
            return true;
        };
        if constexpr (requires(const JsonNode& n, V& v, const RefResolver& r) { Codec::readNode(n, v, r); }) {
            f.readNode = [get, set](Component& c, const JsonNode& n, const RefResolver& r) {
                V v = get(static_cast<T&>(c));
                if (!Codec::readNode(n, v, r)) return false;
                set(static_cast<T&>(c), v);
                return true;
            };
        }
        f.write = [get](const Component& c) { return Codec::write(get(static_cast<const T&>(c))); };
        f.copy = [get, set](const Component& from, Component& to, const RefRemap& remap) {
            V v = get(static_cast<const T&>(to));
            Codec::copy(get(static_cast<const T&>(from)), v, remap);
            set(static_cast<T&>(to), v);
        };
        if constexpr (std::is_same_v<V, bool>) {
            f.getBool = [get](const Component& c) { return get(static_cast<const T&>(c)); };
        }
        replaceOrAdd(std::move(f));
        return *this;
    }

    // A value that dumps show and partners read by name, but that no scene
    // file or script sets: state the component keeps itself (a sound's
    // playing state and clock). Copies start without it.
    template <class V>
    TypeInfo& readOnly(std::string name, std::function<V(const T&)> get) {
        using Codec = FieldCodec<V>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = Codec::typeName();
        f.isBool = std::is_same_v<V, bool>;
        f.read = [](Component&, const Json&, const RefResolver&, std::string& err) {
            err = "is read-only: it shows what the component does, it cannot be set";
            return false;
        };
        f.write = [get](const Component& c) { return Codec::write(get(static_cast<const T&>(c))); };
        f.copy = [](const Component&, Component&, const RefRemap&) {};
        if constexpr (std::is_same_v<V, bool>) {
            f.getBool = [get](const Component& c) { return get(static_cast<const T&>(c)); };
        }
        replaceOrAdd(std::move(f));
        return *this;
    }

    // A callable operation: void() or void(one of int, float, std::string, bool, GameObject*).
    template <class C>
    TypeInfo& operation(std::string name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        operations_.push_back({std::move(name), ArgKind::None,
                               [fn](Component& c, const OperationArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class C, class A>
    TypeInfo& operation(std::string name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        ArgKind kind;
        if constexpr (std::is_same_v<Arg, int>) kind = ArgKind::Int;
        else if constexpr (std::is_same_v<Arg, float>) kind = ArgKind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>) kind = ArgKind::String;
        else if constexpr (std::is_same_v<Arg, bool>) kind = ArgKind::Bool;
        else if constexpr (std::is_same_v<Arg, GameObject*>) kind = ArgKind::Object;
        else static_assert(sizeof(Arg) == 0, "unsupported operation argument");
        operations_.push_back({std::move(name), kind, [fn](Component& c, const OperationArg& a) {
                                   Arg value{};
                                   if (const Arg* p = std::get_if<Arg>(&a)) value = *p;
                                   (static_cast<T&>(c).*fn)(value);
                               }});
        return *this;
    }

    template <class P>
    TypeInfo& instance(P** slot) {
        instanceSetter_ = [slot](Component* c, bool set) {
            P* self = static_cast<P*>(static_cast<T*>(c));
            if (set) *slot = self;
            else if (*slot == self) *slot = nullptr;
        };
        return *this;
    }

    // A load-time check: returns an error text, or empty when the values are fine.
    TypeInfo& validate(std::function<std::string(const T&)> check) {
        validators_.push_back([check](const Component& c) { return check(static_cast<const T&>(c)); });
        return *this;
    }

private:
    void replaceOrAdd(FieldInfo f) {
        for (auto& existing : fields_) {
            if (existing.name == f.name) {
                existing = std::move(f);
                return;
            }
        }
        fields_.push_back(std::move(f));
    }
};

}  // namespace sky
