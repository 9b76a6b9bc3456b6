#pragma once
// The data of one level, on its holder object: time limit, rings to collect,
// reward and the traffic that appears once the task starts.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class LevelFullData : public Component {
public:
    int LeveL_Time = 6000;                   // seconds on the level timer (not used in training)
    int Level_Rings = 0;                     // rings to collect; 0 or less hides the counter and demands none
    int LevelReward = 1000;                  // coins paid on victory
    std::vector<GameObject*> DelayAiPlanes;  // activated when the task is assigned

    static void Describe(TypeInfo<LevelFullData>& t);
};

}  // namespace sky
