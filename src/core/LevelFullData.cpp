/*
 * Ties one level's data members to text names and registers the component type.
 */
#include "core/LevelFullData.h"

namespace sky {

void LevelFullData::Describe(TypeInfo<LevelFullData>& t) {
    // Renaming a member does not change its string.
    t.field("LeveL_Time", &LevelFullData::LeveL_Time)
        .field("Level_Rings", &LevelFullData::Level_Rings)
        .field("LevelReward", &LevelFullData::LevelReward)
        .field("DelayAiPlanes", &LevelFullData::DelayAiPlanes);
}

SKY_COMPONENT(LevelFullData)

}  // namespace sky
