#pragma once
// Guidance on the heads-up display while a level is flown: the next thing
// to fly to (the first ring, star, checkpoint or destination still to come
// on the level's route, in the order the level holder lists them) is
// framed by `Marker`, never smaller on screen than `MinSize` however far
// away it is, with its kind and distance in `Label` ("RING 850 m"). When it
// is off the screen or behind, `Arrow` sits at the screen's edge pointing
// the way to turn, the label beside it. `PathMarker` shows where the
// aeroplane is heading (its velocity, far ahead), so lining that up with
// the frame flies through the ring, whatever the camera's angle.
//
// Nothing shows before the task is assigned, while a continue offer is
// open, or once the flight is over.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/TypeInfo.h"
#include "shared/Vector2.h"
#include "shared/Vector3.h"

namespace sky {

class Text;
class Transform;
class MeshRenderer;
class RingCount;
class StarCount;

class RouteGuide : public Component {
public:
    GameObject* Marker = nullptr;      // a frame around the next stop (screen element)
    GameObject* Arrow = nullptr;       // points to the next stop from the screen's edge
    GameObject* PathMarker = nullptr;  // where the aeroplane is heading
    Text* Label = nullptr;             // kind and distance of the next stop
    float MinSize = 70;                // canvas units: the smallest the frame gets
    float MaxSize = 600;               // canvas units: the largest
    float CanvasHeight = 1080;         // canvas units from the bottom of the screen to the top
    float EdgeMargin = 0.07f;          // of the screen's width, kept clear left and right of the arrow
    float EdgeMarginY = 0.07f;         // of the screen's height, kept clear above and below it
                                       // (the frame shows anywhere on the screen)

    // The next stop: its world position, a short name of its kind, and false when there is none.
    // `kind` is a constant or the destination object's name: read it in the same frame.
    struct Stop {
        Vector3 position;
        std::string_view kind;
        float size = 0;  // metres across
    };
    bool NextStop(Stop& out) const;

    void LateUpdate() override;

    // "850 m" below a kilometre, "1.2 km" from there.
    static std::string distanceText(float metres);
    // The same into `out` (size bytes, the terminator included); returns the characters written.
    static int formatDistance(char* out, std::size_t size, float metres);
    // A number that is the same for two distances exactly when formatDistance
    // writes the same text for both; -1 when it cannot be told (NaN, huge).
    static long long shownDistance(float metres);

    static void Describe(TypeInfo<RouteGuide>& t);

    // One stop of the level's route, as listed: its place, and the piece that says what it is.
    struct RouteStop {
        Transform* at = nullptr;
        const MeshRenderer* mesh = nullptr;
        const RingCount* ring = nullptr;  // else
        const StarCount* star = nullptr;  // else a destination
    };

private:
    static void listStops(const GameObject* holder, std::vector<RouteStop>& out);
    mutable std::vector<RouteStop> route_;
    mutable const GameObject* routeHolder_ = nullptr;
    mutable std::size_t routeObjects_ = 0;
    void hideAll();
    void place(GameObject* element, Vector2 viewport, float size = -1) const;
    void writeLabel(std::string_view kind, float distance);
    // The label as last written, and what it was made from (the distance as
    // shown: whole metres, or tenths of a kilometre from 1000 m up).
    std::string labelKind_;
    std::string labelLine_;
    long long labelShown_ = -1;
};

}  // namespace sky
