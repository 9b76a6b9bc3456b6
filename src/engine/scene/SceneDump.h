#pragma once
// The state of the loaded scenes as JSON: every object's path, tag, layer,
// active flag and world position, and every declared field of every
// component with its current value. Tests and reviewers read what a player
// would see from it without a window.
#include "engine/scene/FieldCodec.h"

namespace sky {

class Scene;

class SceneDump {
public:
    static Json scene(const Scene& scene);
    static Json allLoaded();
    static bool writeFile(const std::string& path, std::string& error);
};

}  // namespace sky
