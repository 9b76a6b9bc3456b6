#include "controls/ControlPartners.h"

#include "engine/scene/Operations.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

namespace {

constexpr std::string_view kAeroplaneType = "AeroplaneController";
constexpr std::string_view kWheelBrakeType = "WheelBreakNew";
constexpr std::string_view kTrainingType = "HelpManager";

// The last live component of that type in `scene`, in creation order. Types
// are compared by their table, so the walk is pointer compares only.
Component* newestOfType(const Scene& scene, const TypeInfoBase* type) {
    const auto& objects = scene.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const GameObject& o = **it;
        if (o.isDestroyed()) continue;
        const auto& comps = o.components();
        for (auto c = comps.rbegin(); c != comps.rend(); ++c) {
            if ((*c)->typeInfo() == type && !(*c)->isDestroyed()) return c->get();
        }
    }
    return nullptr;
}

Component* newestLoaded(std::string_view typeName) {
    const TypeInfoBase* type = TypeRegistry::find(typeName);
    if (!type) return nullptr;  // that module is not linked in
    for (Scene* s : SceneManager::get().loadedScenes()) {
        if (!s) continue;
        if (Component* c = newestOfType(*s, type)) return c;
    }
    return nullptr;
}

}  // namespace

Component* ControlPartners::aeroplane() {
    return newestLoaded(kAeroplaneType);
}

float ControlPartners::floatField(const Component* c, std::string_view field, float fallback) {
    if (!c || !c->typeInfo()) return fallback;
    const FieldInfo* f = c->typeInfo()->findField(field);
    if (!f || !f->write) return fallback;
    Json v = f->write(*c);
    return v.is_number() ? v.get<float>() : fallback;
}

bool ControlPartners::setWheelBrakes(bool on) {
    Component* wheel = newestLoaded(kWheelBrakeType);
    if (!wheel) return false;
    return invokeOperation(wheel->gameObject(), kWheelBrakeType, on ? "Apply_Break" : "Remove_Break",
                           OperationArg{});
}

bool ControlPartners::dismissThrottleHint() {
    Component* help = newestLoaded(kTrainingType);
    if (!help) return false;
    return invokeOperation(help->gameObject(), kTrainingType, "Off_HelpThrottle", OperationArg{});
}

}  // namespace sky
