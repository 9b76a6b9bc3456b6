#include "engine/scene/TypeRegistry.h"

#include <map>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/scene/TypeInfo.h"

namespace sky {
namespace {
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfoBase>, std::less<>> byName;
    std::unordered_map<std::type_index, const TypeInfoBase*> byType;
    // The same as byName, hashed: a scene file names a type for each of its
    // thousands of components. Keys are the types' own names.
    std::unordered_map<std::string_view, const TypeInfoBase*> lookUp;
};
// Function-local so registration from other translation units' static
// initialisers never sees it unconstructed. Never destroyed: types are
// looked up until the last static object goes, and taking a thousand
// tables apart at exit only costs time.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}
}  // namespace

const TypeInfoBase* TypeRegistry::find(std::string_view name) {
    auto& r = registry();
    auto it = r.lookUp.find(name);
    return it == r.lookUp.end() ? nullptr : it->second;
}

const TypeInfoBase* TypeRegistry::find(std::type_index type) {
    auto& r = registry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfoBase*> TypeRegistry::all() {
    std::vector<const TypeInfoBase*> out;
    for (auto& [name, t] : registry().byName) out.push_back(t.get());
    return out;
}

bool TypeRegistry::add(std::unique_ptr<TypeInfoBase> type) {
    auto& r = registry();
    if (r.byName.count(type->name())) {
        Log::error("component type registered twice: " + type->name());
        return false;
    }
    r.byType[type->type()] = type.get();
    r.lookUp[std::string_view(type->name())] = type.get();
    std::string name = type->name();
    r.byName.emplace(std::move(name), std::move(type));
    return true;
}

const FieldInfo* TypeInfoBase::findField(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const OperationInfo* TypeInfoBase::findOperation(std::string_view name) const {
    int i = operationIndex(name);
    return i < 0 ? nullptr : &operations_[static_cast<std::size_t>(i)];
}

int TypeInfoBase::operationIndex(std::string_view name) const {
    for (std::size_t i = 0; i < operations_.size(); ++i)
        if (operations_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace sky
