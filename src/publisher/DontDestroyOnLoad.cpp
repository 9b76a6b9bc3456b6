#include "publisher/DontDestroyOnLoad.h"

#include "engine/scene/GameObject.h"

namespace sky::publisher {

void DontDestroyOnLoad::Describe(TypeInfo<DontDestroyOnLoad>&) {}

void DontDestroyOnLoad::Start() {
    // Moved once its scene is awake: a subtree moved while its scene is still
    // waking would leave parts of it asleep.
    ::sky::DontDestroyOnLoad(gameObject());
}

SKY_COMPONENT(DontDestroyOnLoad)

}  // namespace sky::publisher
