#pragma once
// A ribbon left behind a moving object (smoke, wing-tip trails). While
// emitting, the object's position is recorded after each frame's late
// updates whenever it has moved at least minVertexDistance; points older
// than `time` seconds of game time fall off the end. The renderer draws the
// points from newest (startWidth, startColor) to oldest (endWidth, endColor).
#include <deque>

#include "engine/scene/TypeInfo.h"

namespace sky {

class TrailRenderer : public Component {
public:
    struct Point {
        Vector3 position;
        float time;  // Time::time() when recorded
    };

    float time = 5;  // seconds a point lives
    float startWidth = 1;
    float endWidth = 0;
    Color startColor = Color::white();
    Color endColor = Color::white().withAlpha(0);
    bool emitting = true;
    float minVertexDistance = 0.1f;

    const std::deque<Point>& points() const { return points_; }
    void Clear() { points_.clear(); }

    void LateUpdate() override;
    void OnDisable() override { Clear(); }

    static void Describe(TypeInfo<TrailRenderer>& t);

private:
    std::deque<Point> points_;
};

}  // namespace sky
