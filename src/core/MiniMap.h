#pragma once
// The small map on the heads-up canvas. It sits on a screen element (a
// UiRect, usually with a backdrop Image) and, once told which aeroplane to
// track (SetPlayer, at task assignment), places one icon per MiniMapMarker
// around its centre: the aeroplane is the centre, `Range` metres reach the
// element's nearer edge, and with RotateWithPlayer the aeroplane's heading
// points up. Markers beyond the range sit on the rim (ClampToEdge) or hide.
//
// Icons a marker does not bring are made here: a round dot (or MarkerSprite)
// of MarkerSize canvas units, coloured by the marker's kind, under `Markers`
// (or this element).
#include <string>

#include "engine/scene/TypeInfo.h"
#include "shared/Vector2.h"

namespace sky {

class MiniMapMarker;

class MiniMap : public Component {
public:
    static MiniMap* myScript;

    GameObject* Player = nullptr;      // the tracked aeroplane
    GameObject* PlayerIcon = nullptr;  // the aeroplane's icon at the centre
    GameObject* Markers = nullptr;     // parent of the icons made here; null: this element
    float Range = 1500;                // metres from the centre to the nearer edge
    bool RotateWithPlayer = true;      // heading up; false: north (+z) up and the icon turns
    bool ClampToEdge = true;
    float MarkerSize = 12;     // canvas units
    std::string MarkerSprite;  // picture of the icons made here; empty: round dots
    Color DestinationColor{0.2f, 0.9f, 0.3f, 1};
    Color RingColor{1.0f, 0.85f, 0.1f, 1};
    Color StarColor{1.0f, 0.55f, 0.1f, 1};
    Color CheckpointColor{0.25f, 0.6f, 1.0f, 1};

    static void Describe(TypeInfo<MiniMap>& t);

    void LateUpdate() override;

    void SetPlayer(GameObject* player);

    // Where a world point goes on the map, in canvas units from its centre;
    // false when it is off the map (beyond the range without ClampToEdge, or
    // no aeroplane tracked).
    bool mapPoint(Vector3 world, Vector2& out) const;

private:
    // What every marker of one drawing shares: the aeroplane's place and heading, the map's size.
    struct View {
        Vector3 centre;
        float cos = 1, sin = 0;  // heading turn (identity when north is up)
        Vector2 half;
        float perMetre = 0;
        float hx = 0, hy = 0;  // how far an icon's centre may go, MarkerSize kept inside
    };
    bool makeView(View& view) const;
    bool project(const View& view, Vector3 world, Vector2& out) const;
    void place(const View* view, MiniMapMarker& marker);
    GameObject* makeIcon(const MiniMapMarker& marker);
    Vector2 halfSize() const;
};

}  // namespace sky
