#pragma once
// The in-flight game manager. For now it only holds the state of the flight
// that the landing checks, the timer, crash detection and the minimap read;
// the heads-up display, the continue offers and the result-page actions
// will be added to this class.
#include "engine/scene/TypeInfo.h"

namespace sky {

class GameManager : public Component {
public:
    enum class GameState { AtInGame = 0, AtPause = 1, AtLevelC = 2, AtLevelF = 3 };

    static GameManager* myScript;
    GameState MyGameState = GameState::AtInGame;

    static void Describe(TypeInfo<GameManager>& t);
};

}  // namespace sky
