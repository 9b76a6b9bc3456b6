#include "core/GameManager.h"

namespace sky {

GameManager* GameManager::myScript = nullptr;

void GameManager::Describe(TypeInfo<GameManager>& t) {
    t.enumField("MyGameState", &GameManager::MyGameState, {"AtInGame", "AtPause", "AtLevelC", "AtLevelF"})
        .instance(&GameManager::myScript);
}

SKY_COMPONENT(GameManager)

}  // namespace sky
