#pragma once
// A polyline the game writes point by point (a route guide, a tow rope).
// Points are world positions, or local to the object when useWorldSpace is
// off; `loop` joins the last point to the first.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class LineRenderer : public Component {
public:
    std::vector<Vector3> positions;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at the origin or drops points from the end; negative counts as 0.
    void setPositionCount(int count);
    // Out of range: a logged error and no change.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }

    static void Describe(TypeInfo<LineRenderer>& t);
};

}  // namespace sky
