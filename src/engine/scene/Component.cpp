#include "engine/scene/Component.h"

#include "engine/scene/Scene.h"
#include "engine/scene/TypeInfo.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Routine.h"

namespace sky {

int TypeCasts::newQuery() {
    static int next = 0;
    return ++next;
}

// Scenes take their components off the type lists in bulk; this catches a
// component freed any other way (an object that never joined a scene).
Component::~Component() {
    if (listed_ && type_) type_->removeInstance(this);
}

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name()) : "Component"; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    refreshLive();
    if (!awoken_ || destroyed_) return;
    if (on) {
        wake();
    } else if (enabledNotified_) {
        enabledNotified_ = false;
        OnDisable();
    }
}

void Component::refreshLive() {
    const bool now = started_ && enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
    // The walks keep only live entries: one turning live must be listed.
    // One turning idle is skipped by its flag.
    if (now && !live_ && callMask_) Scene::walksChanged();
    live_ = now;
}

void Component::wake() {
    if (destroyed_ || !gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (!awoken_) {
        awoken_ = true;
        Awake();
        if (destroyed_ || !gameObject_->activeInHierarchy()) return;  // Awake may switch itself off
    }
    if (enabled_ && !enabledNotified_) {
        enabledNotified_ = true;
        OnEnable();
        if (Scene* s = gameObject_->scene()) s->componentEnabled(this);
    }
}

void Component::Invoke(std::string_view operation, float delaySeconds) {
    DelayedCalls::schedule(this, operation, delaySeconds);
}
void Component::CancelInvoke(std::string_view operation) { DelayedCalls::cancel(this, operation); }
void Component::CancelInvoke() { DelayedCalls::cancelAll(this); }
bool Component::IsInvoking(std::string_view operation) const { return DelayedCalls::isPending(this, operation); }

std::uint64_t Component::StartRoutine(Routine routine) { return Routines::start(this, std::move(routine)); }
void Component::StopRoutine(std::uint64_t handle) { Routines::stop(handle); }
void Component::StopAllRoutines() { Routines::stopAll(this); }

}  // namespace sky
