/*
 * Flattens two levels of a hierarchy under two holders and records the moved objects in two lists.
 * StartA does it all in one pass; it renames the first level and nothing here reverses it.
 */
#include "mission/LodManger.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace sky {

void LodManger::Describe(TypeInfo<LodManger>& t) {
    t.field("MainObj", &LodManger::MainObj)
        .field("TopOBJ", &LodManger::TopOBJ)
        .field("SecondObj", &LodManger::SecondObj)
        .field("TopLayerObjects", &LodManger::TopLayerObjects)
        .field("SecondLayerObjects", &LodManger::SecondLayerObjects)
        .operation("StartA", &LodManger::StartA);
}

void LodManger::StartA() {
    // Checked up front, so a missing holder leaves the hierarchy untouched.
    if (!MainObj || !TopOBJ || !SecondObj) {
        Log::error("LodManger on '" + gameObject()->name() + "': StartA needs MainObj, TopOBJ and SecondObj");
        return;
    }
    // Taken first: the moves below change MainObj's list of children.
    const std::vector<Transform*> children = MainObj->transform()->children();
    for (Transform* child : children) {
        GameObject* top = child->gameObject();
        TopLayerObjects.push_back(top);
        Log::info(top->name());
        child->SetParent(TopOBJ->transform(), true);
        if (child->childCount() == 0) {
            top->setName("NoChild");
            // For a childless A and a B holding c and d, the lists become A, B and Placeholder, c,
            // d. Indices therefore correspond only while no child has more than one child.
            SecondLayerObjects.push_back(gameObject()->scene()->createObject("Placeholder"));
            continue;
        }
        top->setName("HadChild");
        // Copied because the loop empties the child's own list as it goes.
        const std::vector<Transform*> grandchildren = child->children();
        for (Transform* g : grandchildren) {
            Log::info("second " + g->gameObject()->name());
            SecondLayerObjects.push_back(g->gameObject());
            g->SetParent(SecondObj->transform(), true);
        }
    }
}

SKY_COMPONENT(LodManger)

}  // namespace sky
