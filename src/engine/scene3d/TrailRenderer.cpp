/*
 * Keeps a queue of timed positions, oldest at the front, for a trail behind the object. Each late
 * update drops expired points from the front, then may append the current position at the back.
 */
#include "engine/scene3d/TrailRenderer.h"

#include "engine/time/Time.h"

namespace sky {

SKY_COMPONENT(TrailRenderer)

void TrailRenderer::Describe(TypeInfo<TrailRenderer>& t) {
    t.field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("emitting", &TrailRenderer::emitting)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .validate([](const TrailRenderer& r) -> std::string {
            // Written as a negated >= so that NaN, which fails every comparison, is refused too.
            if (!(r.time >= 0)) return "time must not be negative";
            if (!(r.startWidth >= 0 && r.endWidth >= 0)) return "widths must not be negative";
            if (!(r.minVertexDistance >= 0)) return "minVertexDistance must not be negative";
            return {};
        });
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
    // Expiry has already run, so a trail that stops emitting still shrinks away.
    if (!emitting) return;
    Vector3 at = transform()->position();
    if (points_.empty() || Vector3::Distance(points_.back().position, at) >= minVertexDistance)
        points_.push_back({at, now});
}

}  // namespace sky
