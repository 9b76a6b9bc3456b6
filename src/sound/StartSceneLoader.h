#pragma once
// Stand-in for the main menu while the game has none: once the start scene
// is set up (the sound manager made and kept), it writes the defaults a
// fresh install gets from the menu and opens the flight scene. The start
// scene's ad manager will take this over and open "Menu" instead; remove
// this component from the start scene then.
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class StartSceneLoader : public Component {
public:
    std::string SceneName = "GameplayEurope";  // the scene to open

    void Start() override;

    static void Describe(TypeInfo<StartSceneLoader>& t);
};

}  // namespace sky
