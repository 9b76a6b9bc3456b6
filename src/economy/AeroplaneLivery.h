#pragma once
// Paints the aeroplane of a flight in the colours of the hangar slot it was
// chosen from. Several slots share a flying template until each has its
// own, so without this a bought aeroplane would fly in the template's paint.
#include <string>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class AeroplaneLivery : public Component {
public:
    // Per hangar slot (index = Selected_Flight - 1): the model's part colours.
    std::vector<std::vector<Color>> Liveries;
    std::string ModelPath = "Visual/Model";  // below the aeroplane

    void Update() override;

    static void Describe(TypeInfo<AeroplaneLivery>& t);

private:
    bool painted_ = false;
};

}  // namespace sky
