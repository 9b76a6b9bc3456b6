#pragma once
// Keeps its object, and everything under it, alive across scene loads: the
// publisher objects live for the whole run.
#include "engine/scene/TypeInfo.h"

// Its own namespace: the engine's free function of the same name is in sky.
namespace sky::publisher {

class DontDestroyOnLoad : public Component {
public:
    void Start() override;

    static void Describe(TypeInfo<DontDestroyOnLoad>& t);
};

}  // namespace sky::publisher
