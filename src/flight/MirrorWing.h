#pragma once
// Marks a wing that is the mirror image of another (negative local scale x).
// It carries nothing and does nothing; tools and readers of a scene use it.
#include "engine/scene/TypeInfo.h"

namespace sky {

class MirrorWing : public Component {
public:
    static void Describe(TypeInfo<MirrorWing>&) {}
};

}  // namespace sky
