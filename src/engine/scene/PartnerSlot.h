#pragma once
// Partner::find for a caller that asks every frame: the type is looked up by
// name once, and the instance found is kept while nothing could change the
// answer. The answer is worked out again when an instance of the type is
// created, freed or moved to another scene, when the active scene changes,
// and when the kept component or its object has been destroyed (which takes
// effect at once, before the end-of-frame collection frees it). So the slot
// returns exactly what Partner::find would, never a stale pointer.
#include <cstdint>
#include <string_view>

namespace sky {

class Component;
class Scene;
class TypeInfoBase;

class PartnerSlot {
public:
    // typeName must outlive the slot (a literal).
    explicit constexpr PartnerSlot(std::string_view typeName) : typeName_(typeName) {}
    Component* get();

private:
    std::string_view typeName_;
    const TypeInfoBase* type_ = nullptr;  // found once; types stay registered
    Component* found_ = nullptr;
    const Scene* activeWhenFound_ = nullptr;
    std::uint64_t versionWhenFound_ = 0;
    bool valid_ = false;
};

}  // namespace sky
