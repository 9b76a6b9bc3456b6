#pragma once
// Casts a ray straight down every fixed step and keeps the distance to what
// it hits (-1 over nothing); Report() writes it to the log.
#include "engine/scene/TypeInfo.h"

namespace sky {

class HeightProbe : public Component {
public:
    float height = -1;
    std::string groundName;

    static void Describe(TypeInfo<HeightProbe>& t);
    void FixedUpdate() override;
    void Report();
};

}  // namespace sky
