#include "mission/RouteGuide.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/DestinationPointCheck.h"
#include "core/GameManager.h"
#include "core/LevelFullData.h"
#include "core/LevelManager.h"
#include "engine/input/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "mission/RingCount.h"
#include "mission/StarCount.h"
#include "shared/Mathf.h"

namespace sky {

namespace {

// Whether a stop is still to come: read afresh every frame from the pieces the route list keeps.
bool isLive(const RouteGuide::RouteStop& r) {
    if (r.star) return r.star->Is_OnlyOnce;
    return r.at->gameObject()->activeSelf();  // a ring flown through is switched off
}

// Where a stop is and what it is called; read only for the one shown.
RouteGuide::Stop stopOf(const RouteGuide::RouteStop& r) {
    RouteGuide::Stop stop;
    stop.position = r.at->position();
    if (r.mesh) stop.size = r.mesh->size.x;
    if (r.ring) {
        stop.kind = r.ring->Is_timer ? "TIME RING" : "RING";
    } else if (r.star) {
        stop.kind = r.star->ISStar ? "STAR" : "CHECKPOINT";
        stop.position = r.star->transform()->position();
    } else {
        stop.kind = r.at->gameObject()->name();
    }
    return stop;
}

}  // namespace

void RouteGuide::Describe(TypeInfo<RouteGuide>& t) {
    t.field("Marker", &RouteGuide::Marker)
        .field("Arrow", &RouteGuide::Arrow)
        .field("PathMarker", &RouteGuide::PathMarker)
        .field("Label", &RouteGuide::Label)
        .field("MinSize", &RouteGuide::MinSize)
        .field("MaxSize", &RouteGuide::MaxSize)
        .field("CanvasHeight", &RouteGuide::CanvasHeight)
        .field("EdgeMargin", &RouteGuide::EdgeMargin)
        .field("EdgeMarginY", &RouteGuide::EdgeMarginY)
        .validate([](const RouteGuide& g) -> std::string {
            if (!(g.MinSize > 0) || g.MaxSize < g.MinSize) return "sizes must satisfy 0 < MinSize <= MaxSize";
            if (!(g.CanvasHeight > 0)) return "CanvasHeight must be positive";
            if (g.EdgeMargin < 0 || g.EdgeMargin >= 0.5f || g.EdgeMarginY < 0 || g.EdgeMarginY >= 0.5f)
                return "EdgeMargin and EdgeMarginY must lie in [0, 0.5)";
            return {};
        });
}

namespace {

// Copies text into out as snprintf would (cut to size - 1, terminated); returns text's length.
int copyOut(char* out, std::size_t size, const char* text, std::size_t length) {
    if (size > 0) {
        const std::size_t n = std::min(length, size - 1);
        std::memcpy(out, text, n);
        out[n] = '\0';
    }
    return static_cast<int>(length);
}

}  // namespace

int RouteGuide::formatDistance(char* out, std::size_t size, float metres) {
    // The text of "%d m" and "%.1f km", written by hand: the label changes
    // most frames near a stop and printf was a tenth of the guide's cost.
    // For kilometres printf rounds the float's exact value, times ten, to
    // the nearest integer, ties to even; that product is exact in a double.
    char buf[32];
    char* end;
    if (metres < 1000) {
        end = std::to_chars(buf, buf + sizeof buf, static_cast<int>(std::max(0.0f, metres))).ptr;
        end = std::copy_n(" m", 2, end);
    } else {
        if (!(metres < 1e12f)) return std::snprintf(out, size, "%.1f km", metres / 1000);
        const float km = metres / 1000;
        const auto tenths = static_cast<long long>(std::nearbyint(static_cast<double>(km) * 10));
        end = std::to_chars(buf, buf + sizeof buf, tenths / 10).ptr;
        *end++ = '.';
        *end++ = static_cast<char>('0' + tenths % 10);
        end = std::copy_n(" km", 3, end);
    }
    return copyOut(out, size, buf, static_cast<std::size_t>(end - buf));
}

long long RouteGuide::shownDistance(float metres) {
    // Whole metres, or (1000 m and up) kilometres to one decimal: printf
    // rounds the product by ten, exact in a double, to nearest even, as
    // nearbyint does. Kilometre values sit above every metre value.
    if (metres < 1000) return static_cast<long long>(std::max(0.0f, metres));
    if (!(metres < 1e12f)) return -1;
    const float km = metres / 1000;
    return 1000000000000LL + static_cast<long long>(std::nearbyint(static_cast<double>(km) * 10));
}

std::string RouteGuide::distanceText(float metres) {
    char buf[32];
    formatDistance(buf, sizeof buf, metres);
    return buf;
}

// The level holder's stops in the order they are flown; groups (a
// mid-station's) are walked in place.
void RouteGuide::listStops(const GameObject* holder, std::vector<RouteStop>& out) {
    for (Transform* t : holder->transform()->children()) {
        GameObject* o = t->gameObject();
        RouteStop r;
        r.at = t;
        r.mesh = o->GetComponent<MeshRenderer>();
        r.ring = o->GetComponentInChildren<RingCount>(true);
        if (!r.ring) r.star = o->GetComponentInChildren<StarCount>(true);
        if (!r.ring && !r.star && !o->GetComponent<DestinationPointCheck>()) {
            if (t->childCount() > 0) listStops(o, out);
            continue;
        }
        out.push_back(r);
    }
}

bool RouteGuide::NextStop(Stop& out) const {
    const LevelManager* lm = LevelManager::myScript;
    if (!lm || !lm->_LFULLDATA) return false;
    // The route is listed again when the level or the scene's objects change
    // (stops are switched off, not destroyed, as they are flown): searching
    // every stop's children each frame cost a fifth of a headless frame.
    const GameObject* holder = lm->_LFULLDATA->gameObject();
    const Scene* scene = holder->scene();
    const std::size_t objects = scene ? scene->objects().size() : 0;
    if (holder != routeHolder_ || objects != routeObjects_) {
        route_.clear();
        listStops(holder, route_);
        routeHolder_ = holder;
        routeObjects_ = objects;
    }
    // The first stop still to come after the last one passed (a star missed
    // on the way is not worth turning back for); when every stop after the
    // last passed one is gone too, the first live one from the start.
    const RouteStop* after = nullptr;
    const RouteStop* first = nullptr;
    for (const RouteStop& r : route_) {
        if (!isLive(r)) {
            after = nullptr;
            continue;
        }
        if (!after) after = &r;
        if (!first) first = &r;
    }
    if (after) out = stopOf(*after);
    else if (first) out = stopOf(*first);
    return first != nullptr;
}

void RouteGuide::writeLabel(std::string_view kind, float distance) {
    const long long shown = shownDistance(distance);
    if (shown >= 0 && shown == labelShown_ && kind == labelKind_ && Label->text == labelLine_) return;
    // Written in place: the label changes often and must not cost an allocation each time.
    // The kind is cut at 60 characters (or a NUL), then two spaces and the distance.
    char line[96];
    const std::size_t cut = std::min<std::size_t>(kind.size(), 60);
    const std::size_t n = static_cast<std::size_t>(std::find(kind.data(), kind.data() + cut, '\0') - kind.data());
    std::memcpy(line, kind.data(), n);
    line[n] = line[n + 1] = ' ';
    formatDistance(line + n + 2, sizeof line - n - 2, distance);
    if (Label->text != line) Label->text.assign(line);
    labelShown_ = shown;
    if (kind != labelKind_) labelKind_.assign(kind);
    if (labelLine_ != line) labelLine_.assign(line);
}

void RouteGuide::hideAll() {
    for (GameObject* g : {Marker, Arrow, PathMarker, Label ? Label->gameObject() : nullptr})
        if (g && g->activeSelf()) g->SetActive(false);
}

void RouteGuide::place(GameObject* element, Vector2 viewport, float size) const {
    if (!element) return;
    if (!element->activeSelf()) element->SetActive(true);
    if (auto* r = element->GetComponent<UiRect>()) {
        r->anchorMin = r->anchorMax = viewport;
        r->setAnchoredPosition(Vector2(0, 0));
        if (size > 0) r->size = Vector2(size, size);
    }
}

void RouteGuide::LateUpdate() {
    const LevelManager* lm = LevelManager::myScript;
    const GameObject* plane = LevelManager::MyPlayer;
    // Not while a continue offer is open (the run is on hold), nor once it is over.
    const bool flying = lm && lm->Is_LevelStarted && !lm->Is_LevelCompleted && !LevelManager::Lfailed && plane &&
                        plane->activeInHierarchy() &&
                        GameManager::myScript && GameManager::myScript->MyGameState == GameManager::GameState::AtInGame;
    const Camera* cam = Camera::main();
    Stop stop;
    if (!flying || !cam || !NextStop(stop)) {
        hideAll();
        return;
    }
    const float aspect = static_cast<float>(std::max(1, Screen::width())) / std::max(1, Screen::height());
    const Vector3 from = plane->transform()->position();

    // Where the aeroplane is heading.
    const Rigidbody* body = plane->GetComponent<Rigidbody>();
    const Vector3 v = body ? body->velocity() : Vector3();
    const Vector3 ahead = cam->WorldToViewportPoint(from + v.normalized() * 3000, aspect);
    if (PathMarker) {
        if (v.magnitude() > 5 && ahead.z > 0) place(PathMarker, Vector2(ahead.x, ahead.y));
        else if (PathMarker->activeSelf()) PathMarker->SetActive(false);
    }

    const float distance = (stop.position - from).magnitude();
    if (Label) writeLabel(stop.kind, distance);
    const Vector3 vp = cam->WorldToViewportPoint(stop.position, aspect);
    // Framed anywhere on the screen; the arrow keeps to the margins, clear of the side controls.
    const float mx = EdgeMargin, my = EdgeMarginY, edge = 0.03f;
    const bool onScreen = vp.z > 0 && vp.x >= edge && vp.x <= 1 - edge && vp.y >= edge && vp.y <= 1 - edge;
    if (onScreen) {
        // As big as the stop looks, never a speck.
        const float tanHalf = std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
        const float looks = stop.size > 0 ? stop.size / (2 * std::max(1.0f, vp.z) * tanHalf) * CanvasHeight : 0.0f;
        const float size = std::clamp(looks * 1.2f, MinSize, MaxSize);
        place(Marker, Vector2(vp.x, vp.y), size);
        if (Arrow && Arrow->activeSelf()) Arrow->SetActive(false);
        if (Label) place(Label->gameObject(), Vector2(vp.x, std::max(0.03f, vp.y - (size * 0.5f + 28) / CanvasHeight)));
        return;
    }
    // Off the screen: an arrow on the edge, the way to turn (a stop behind
    // points the opposite way of where it projects).
    Vector2 d(vp.x - 0.5f, vp.y - 0.5f);
    if (vp.z <= 0) d = d * -1.0f;
    if (d.magnitude() < 1e-4f) d = Vector2(0, -1);
    // Out to the margins, along d.
    const float k = std::min(std::fabs(d.x) > 1e-6f ? (0.5f - mx) / std::fabs(d.x) : 1e9f,
                             std::fabs(d.y) > 1e-6f ? (0.5f - my) / std::fabs(d.y) : 1e9f);
    const Vector2 at(0.5f + d.x * k, 0.5f + d.y * k);
    place(Arrow, at);
    // The arrow's picture points up; turn it along d (measured on screen, so
    // the screen's proportions count).
    const float angle = std::atan2(d.y, d.x * aspect) * Mathf::Rad2Deg - 90;
    Arrow->transform()->setLocalEulerAngles(Vector3(0, 0, angle));
    if (Marker && Marker->activeSelf()) Marker->SetActive(false);
    if (Label) place(Label->gameObject(), Vector2(0.5f + d.x * k * 0.8f, 0.5f + d.y * k * 0.8f - 0.05f));
}

SKY_COMPONENT(RouteGuide)

}  // namespace sky
