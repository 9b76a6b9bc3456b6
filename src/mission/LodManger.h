#pragma once
// Splits a hierarchy into two layers for a scene event: StartA moves every
// child of MainObj under TopOBJ and every grandchild under SecondObj. A
// child without children is renamed "NoChild" and gets an empty placeholder
// in SecondLayerObjects; one with children is renamed "HadChild". Both lists
// keep the order the objects were found in.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class LodManger : public Component {
public:
    GameObject* MainObj = nullptr;
    GameObject* TopOBJ = nullptr;
    GameObject* SecondObj = nullptr;
    std::vector<GameObject*> TopLayerObjects;
    std::vector<GameObject*> SecondLayerObjects;

    void StartA();

    static void Describe(TypeInfo<LodManger>& t);
};

}  // namespace sky
