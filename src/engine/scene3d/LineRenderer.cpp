/*
 * Describes a polyline's fields for the type registry and gives bounds-checked access to its
 * points by index. The count must be raised before a new index is written, since SetPosition does
 * not grow the list.
 */
#include "engine/scene3d/LineRenderer.h"

#include "engine/log/Log.h"

namespace sky {

SKY_COMPONENT(LineRenderer)

void LineRenderer::Describe(TypeInfo<LineRenderer>& t) {
    t.field("positions", &LineRenderer::positions)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop)
        .validate([](const LineRenderer& r) -> std::string {
            if (!(r.startWidth >= 0 && r.endWidth >= 0)) return "widths must not be negative";
            return {};
        });
}

void LineRenderer::setPositionCount(int count) {
    // Going from 3 points to 5 keeps the first three; -2 empties the list instead of wrapping to a
    // huge unsigned size.
    positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer.SetPosition: index " + std::to_string(index) + " out of range (" +
                   std::to_string(positionCount()) + " points)");
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition, a bad index is not logged here; the caller just gets a default vector.
    if (index < 0 || index >= positionCount()) return Vector3();
    return positions[static_cast<std::size_t>(index)];
}

}  // namespace sky
