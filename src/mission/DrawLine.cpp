/*
 * Pins the first four points of a line to four scene objects, read again on each update.
 */
#include "mission/DrawLine.h"

#include "engine/scene/GameObject.h"
#include "engine/scene3d/LineRenderer.h"

namespace sky {

void DrawLine::Describe(TypeInfo<DrawLine>& t) {
    t.field("cubeBottom", &DrawLine::cubeBottom)
        .field("MiddleBottom", &DrawLine::MiddleBottom)
        .field("TopBottom", &DrawLine::TopBottom)
        .field("Top2Bottom", &DrawLine::Top2Bottom)
        .field("line", &DrawLine::line);
}

void DrawLine::Update() {
    if (!line) return;
    // Only a short line is resized; further points of a longer one are left alone.
    if (line->positionCount() < 4) line->setPositionCount(4);
    const GameObject* points[] = {cubeBottom, MiddleBottom, TopBottom, Top2Bottom};
    // An unset object leaves its point where it was without shifting the others.
    for (int i = 0; i < 4; ++i)
        if (points[i]) line->SetPosition(i, points[i]->transform()->position());
}

SKY_COMPONENT(DrawLine)

}  // namespace sky
