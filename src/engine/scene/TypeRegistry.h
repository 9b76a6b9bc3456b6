#pragma once
// Every component type, by name and by C++ type. Types add themselves with
// SKY_COMPONENT(T) in their .cpp; T must have `static void Describe(TypeInfo<T>&)`.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace sky {

class TypeInfoBase;
class Component;
class GameObject;

class TypeRegistry {
public:
    static const TypeInfoBase* find(std::string_view name);
    static const TypeInfoBase* find(std::type_index type);
    static std::vector<const TypeInfoBase*> all();
    // Takes ownership; a second type of the same name is an error (logged, ignored).
    static bool add(std::unique_ptr<TypeInfoBase> type);
};

template <class T>
class TypeInfo;

template <class T>
bool registerComponentType(const char* name) {
    auto info = std::make_unique<TypeInfo<T>>(name);
    T::Describe(*info);
    return TypeRegistry::add(std::move(info));
}

}  // namespace sky

#define SKY_CONCAT_INNER(a, b) a##b
#define SKY_CONCAT(a, b) SKY_CONCAT_INNER(a, b)
#define SKY_COMPONENT(T) \
    [[maybe_unused]] static const bool SKY_CONCAT(sky_registered_, __LINE__) = ::sky::registerComponentType<T>(#T);
