#pragma once
// On a checkpoint: a world-space label showing a figure that shrinks as the
// player's aeroplane comes closer: distance x 0.2 - 100, shown while it lies
// in [0.1, 1500], blank otherwise. Passing the checkpoint disables this
// component, which leaves the label at its last text.
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class WorldText;

class CheckPlayerPos : public Component {
public:
    WorldText* Mtext = nullptr;  // the label; its position is the measuring point

    // The label's text for the aeroplane at `distance` from it.
    static std::string labelFor(float distance);

    void Update() override;

    static void Describe(TypeInfo<CheckPlayerPos>& t);
};

}  // namespace sky
