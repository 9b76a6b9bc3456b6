/*
 * Keeps the last Partner::find result, a null one included, together with the active scene and
 * instance version it was found under.
 */
#include "engine/scene/PartnerSlot.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Partner.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"

namespace sky {

Component* PartnerSlot::get() {
    if (!type_) {
        type_ = TypeRegistry::find(typeName_);
        if (!type_) return nullptr;  // not part of this build (yet)
    }
    const Scene* active = SceneManager::get().activeScene();
    // The version is compared before found_ is followed, since freeing an instance changes it and
    // would leave the pointer dangling.
    if (valid_ && type_->instancesVersion() == versionWhenFound_ && active == activeWhenFound_ &&
        (!found_ || (!found_->isDestroyed() && !found_->gameObject()->isDestroyed())))
        return found_;
    found_ = Partner::find(type_);
    activeWhenFound_ = active;
    versionWhenFound_ = type_->instancesVersion();
    valid_ = true;
    return found_;
}

}  // namespace sky
