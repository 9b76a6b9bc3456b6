#pragma once
// Refreshes every level button of the level page at once.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class LevelDetails;

class AllLevelButtons : public Component {
public:
    static AllLevelButtons* mee;

    std::vector<LevelDetails*> Lbutton;

    void CheckAllButtons();

    static void Describe(TypeInfo<AllLevelButtons>& t);
};

}  // namespace sky
