#pragma once
// Puts a world object (a destination, ring, star or checkpoint) on the
// heads-up minimap. The minimap draws one icon per marker; the icon shows
// only while the marker is enabled, `isActive`, on an active object, and the
// flight is in play (GameManager state AtInGame).
//
// Switching a marker off when its object is passed:
//   star, destination:  marker->SwitchOff()          (inactive and disabled)
//   checkpoint:         marker->isActive = false     (component stays enabled)
// MiniMapMarker::of(object) finds the marker on an object or below it.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class MiniMapMarker : public Component {
public:
    enum class MarkerKind { Destination = 0, Ring = 1, Star = 2, Checkpoint = 3 };

    MarkerKind Kind = MarkerKind::Destination;  // picks the icon's colour on the map
    bool isActive = true;                       // false: off the map for good (a passed object)
    // The icon on the map: authored in the scene, or made by the minimap when
    // it first draws this marker.
    GameObject* Icon = nullptr;

    // Inactive and disabled at once.
    void SwitchOff();
    void SetMarkerActive(bool on) { isActive = on; }

    // Whether its icon belongs on the map now (the game state included).
    bool shown() const;

    // Every marker that has woken and not yet gone, in waking order.
    static const std::vector<MiniMapMarker*>& all();
    // The marker on `object` or on one of its descendants (inactive ones too).
    static MiniMapMarker* of(const GameObject* object);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<MiniMapMarker>& t);

    // The minimap's side: an icon it made for this marker, which goes when the marker goes.
    void adoptIcon(GameObject* icon) {
        Icon = icon;
        madeIcon_ = true;
    }

private:
    bool madeIcon_ = false;
};

}  // namespace sky
