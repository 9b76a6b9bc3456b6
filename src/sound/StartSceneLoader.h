#pragma once
// Opens the menu once the start scene is set up (the sound manager made and
// kept). The menu writes the first-run defaults itself. The start scene's ad
// manager will take this job over; remove this component from the start
// scene then.
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class StartSceneLoader : public Component {
public:
    std::string SceneName = "Menu";  // the scene to open

    void Start() override;

    static void Describe(TypeInfo<StartSceneLoader>& t);
};

}  // namespace sky
