/*
 * Turns world positions into icon positions on the map. LateUpdate turns the aeroplane's own icon,
 * builds one View from the tracked aeroplane and the element's size, and hands it to place for
 * each registered marker; place has makeIcon supply a missing icon, then shows it where project
 * puts it or hides it. Without a valid View the icons are still made but stay hidden. mapPoint
 * offers the same mathematics to callers, with a View of its own.
 */
#include "core/MiniMap.h"

#include <cmath>

#include "core/MiniMapMarker.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "shared/Mathf.h"

namespace sky {

MiniMap* MiniMap::myScript = nullptr;

void MiniMap::Describe(TypeInfo<MiniMap>& t) {
    t.field("Player", &MiniMap::Player)
        .field("PlayerIcon", &MiniMap::PlayerIcon)
        .field("Markers", &MiniMap::Markers)
        .field("Range", &MiniMap::Range)
        .field("RotateWithPlayer", &MiniMap::RotateWithPlayer)
        .field("ClampToEdge", &MiniMap::ClampToEdge)
        .field("MarkerSize", &MiniMap::MarkerSize)
        .field("MarkerSprite", &MiniMap::MarkerSprite)
        .field("DestinationColor", &MiniMap::DestinationColor)
        .field("RingColor", &MiniMap::RingColor)
        .field("StarColor", &MiniMap::StarColor)
        .field("CheckpointColor", &MiniMap::CheckpointColor)
        .operation("SetPlayer", &MiniMap::SetPlayer)
        .validate([](const MiniMap& m) -> std::string {
            // Written as a negated comparison so that NaN is rejected too; makeView divides by
            // this value.
            if (!(m.Range > 0) || !std::isfinite(m.Range)) return "Range must be above 0";
            if (!(m.MarkerSize >= 0)) return "MarkerSize must not be negative";
            return {};
        })
        .instance(&MiniMap::myScript);
}

void MiniMap::SetPlayer(GameObject* player) {
    Player = player;
}

Vector2 MiniMap::halfSize() const {
    if (const UiRect* r = GetComponent<UiRect>()) {
        const Rect box = r->rect();
        return {box.width / 2, box.height / 2};
    }
    return {50, 50};
}

bool MiniMap::makeView(View& v) const {
    if (!Player || Player->isDestroyed() || !(Range > 0)) return false;
    const Transform* p = Player->transform();
    v.centre = p->position();
    v.cos = 1;
    v.sin = 0;
    if (RotateWithPlayer) {
        // Turn the world so the aeroplane's heading points up.
        const Vector3 f = p->forward();
        if (f.x != 0 || f.z != 0) {
            // Flying along +x gives a yaw of 90 degrees, cos 0 and sin 1, so project sends a point
            // 100 m ahead on +x to x 0 and a positive y, straight up. A vertical heading has no
            // yaw and keeps the identity set above.
            const float yaw = std::atan2(f.x, f.z);
            v.cos = std::cos(yaw);
            v.sin = std::sin(yaw);
        }
    }
    v.half = halfSize();
    // The shorter half sets the scale for both axes: a 200 by 100 element with Range 1500 gives 50
    // / 1500, about 0.033 units a metre. With MarkerSize 12 the icon centres may then go out to 94
    // and 44.
    v.perMetre = std::min(v.half.x, v.half.y) / Range;
    // Keep the whole icon inside the map.
    const float inset = MarkerSize / 2;
    v.hx = std::max(v.half.x - inset, 0.0f);
    v.hy = std::max(v.half.y - inset, 0.0f);
    return true;
}

// Leaves out untouched when the result is false.
bool MiniMap::mapPoint(Vector3 world, Vector2& out) const {
    View v;
    return makeView(v) && project(v, world, out);
}

bool MiniMap::project(const View& v, Vector3 world, Vector2& out) const {
    const Vector3 d = world - v.centre;
    float x = (d.x * v.cos - d.z * v.sin) * v.perMetre;
    float y = (d.x * v.sin + d.z * v.cos) * v.perMetre;
    const float hx = v.hx, hy = v.hy;
    // How many times too far out the point is on its worse axis. With limits 94 and 44, a point at
    // (188, 22) gives 2 and is pulled to (94, 11); dividing both axes keeps its bearing. An axis
    // with no room is left out to avoid a division by zero.
    const float over = std::max(hx > 0 ? std::fabs(x) / hx : 0.0f, hy > 0 ? std::fabs(y) / hy : 0.0f);
    if (over > 1) {
        if (!ClampToEdge) return false;
        x /= over;
        y /= over;
    }
    out = {x, y};
    return true;
}

GameObject* MiniMap::makeIcon(const MiniMapMarker& marker) {
    Scene* scene = gameObject()->scene();
    if (!scene) return nullptr;
    GameObject* parent = Markers ? Markers : gameObject();
    GameObject* icon = scene->createObject("MapIcon_" + marker.gameObject()->name(), parent->transform());
    auto* rect = icon->AddComponent<UiRect>();
    rect->size = {MarkerSize, MarkerSize};
    auto* image = icon->AddComponent<Image>();
    image->raycastTarget = false;
    if (!MarkerSprite.empty()) {
        image->kind = Image::Kind::Picture;
        image->sprite = MarkerSprite;
    } else {
        image->kind = Image::Kind::Rounded;
        image->cornerRadius = MarkerSize / 2;
    }
    switch (marker.Kind) {
        case MiniMapMarker::MarkerKind::Destination:
            image->color = DestinationColor;
            break;
        case MiniMapMarker::MarkerKind::Ring:
            image->color = RingColor;
            break;
        case MiniMapMarker::MarkerKind::Star:
            image->color = StarColor;
            break;
        case MiniMapMarker::MarkerKind::Checkpoint:
            image->color = CheckpointColor;
            break;
    }
    // The aeroplane's icon stays on top of the markers.
    if (PlayerIcon && PlayerIcon->transform()->parent() == parent->transform())
        PlayerIcon->transform()->SetSiblingIndex(parent->transform()->childCount() - 1);
    return icon;
}

void MiniMap::place(const View* view, MiniMapMarker& marker) {
    // Every marker gets its icon the first frame the map sees it, in range
    // or not: made later, when the aeroplane comes near, it would cost a
    // handful of allocations in the middle of the flight.
    if (!marker.Icon) {
        GameObject* made = makeIcon(marker);
        // Without a scene the marker stays iconless and is tried again at the next drawing.
        if (!made) return;
        // Marks the icon as made here, so that the marker destroys it along with itself; setting
        // Icon alone would leave it behind.
        marker.adoptIcon(made);
        made->SetActive(false);
    }
    Vector2 at;
    // The order matters: a null view must end the test before it is dereferenced, and the point is
    // set only when project succeeds.
    const bool visible = view && marker.shown() && project(*view, marker.transform()->position(), at);
    if (!visible) {
        marker.Icon->SetActive(false);
        return;
    }
    GameObject* icon = marker.Icon;
    icon->SetActive(true);
    if (auto* r = icon->GetComponent<UiRect>())
        r->setAnchoredPosition(at);
    else
        icon->transform()->setLocalPosition(Vector3(at.x, at.y, 0));
}

void MiniMap::LateUpdate() {
    if (PlayerIcon && Player && !Player->isDestroyed()) {
        float turn = 0;
        if (!RotateWithPlayer) {
            const Vector3 f = Player->transform()->forward();
            // With north up the icon turns instead: a heading along +x gives -90 degrees.
            if (f.x != 0 || f.z != 0) turn = -std::atan2(f.x, f.z) * Mathf::Rad2Deg;
        }
        PlayerIcon->transform()->setLocalEulerAngles(Vector3(0, 0, turn));
    }
    View view;
    const bool tracking = makeView(view);
    for (MiniMapMarker* m : MiniMapMarker::all()) place(tracking ? &view : nullptr, *m);
}

SKY_COMPONENT(MiniMap)

}  // namespace sky
