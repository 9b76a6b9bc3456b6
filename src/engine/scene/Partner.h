#pragma once
// Reaches components that a module may not include: those of folders that
// build on it (the game core reaching the timer, the landing probe or the
// result pages; the controls reaching the aeroplane) or that may be absent
// altogether (the tutorial layer). They are found by type name and used
// through the fields and operations their type tables declare. Whatever is
// absent (type not built, nothing placed, no such field) is skipped quietly,
// as an optional partner should be.
#include <string>
#include <string_view>

#include "engine/scene/FieldCodec.h"

namespace sky {

class Component;
class GameObject;
class TypeInfoBase;

class Partner {
public:
    // The most recently created live instance of that type in the loaded
    // scenes (objects inactive or not, as a static instance field would see
    // it); null when there is none.
    static Component* find(std::string_view typeName);
    static Component* find(const TypeInfoBase* type);
    // The first live component of that type on the object itself.
    static Component* findOn(const GameObject* object, std::string_view typeName);

    static bool hasOperation(const Component* c, std::string_view op);
    // Calls a declared operation; false when c is null or has no such operation.
    static bool call(Component* c, std::string_view op, const Json& arg = nullptr);
    static bool call(std::string_view typeName, std::string_view op, const Json& arg = nullptr);
    // Schedules a declared operation of c by name; false when it has none.
    static bool callLater(Component* c, std::string_view op, float delaySeconds);
    // Calls a declared operation that takes an object.
    static bool callWithObject(Component* c, std::string_view op, GameObject* object);

    // Declared field values; false (out unchanged) when absent or of another kind.
    static bool getBool(const Component* c, std::string_view field, bool& out);
    static bool getFloat(const Component* c, std::string_view field, float& out);
    static bool getString(const Component* c, std::string_view field, std::string& out);
    // An object or component reference field: the object it names, or null.
    static GameObject* getObject(const Component* c, std::string_view field);
    // Element `index` of an array of object or component references, or null.
    static GameObject* getObjectAt(const Component* c, std::string_view field, int index);

    static bool set(Component* c, std::string_view field, const Json& value);
    // Points an object or component reference field at `object`.
    static bool setObject(Component* c, std::string_view field, GameObject* object);
};

}  // namespace sky
