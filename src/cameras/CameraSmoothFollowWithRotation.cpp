/*
 * Drives the camera from the physics step: touchOrbit turns finger movement into an orbit offset
 * and a height, and follow reads both to place the camera and aim it at the target. Start prepares
 * the view points, culling and drag window in that order, then leaves a routine running that looks
 * up the target and hands it over. Until target is set, touches are still tracked but the camera
 * is not moved by follow. The camera's own yaw and height are the memory of the easing, so outside
 * changes to its transform feed into the next step.
 */
#include "cameras/CameraSmoothFollowWithRotation.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/scene3d/Camera.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"
#include "shared/Mathf.h"
#include "shared/Quaternion.h"

namespace sky {

CameraSmoothFollowWithRotation* CameraSmoothFollowWithRotation::Instance = nullptr;

namespace {

constexpr const char* kFreeHandViewName = "FreeHandDriverView";
constexpr int kStartViewIndex = 2;   // the camera waits at "Pos3" until it has a target
constexpr float kOrbitDecay = 0.9f;  // share of the orbit and height velocity kept per step
// Smaller movements do not replace the current velocity, so a finger held still lets the swing die
// away instead of stopping it dead.
constexpr float kMinDragPixels = 0.001f;
constexpr float kMaxHeight = 10;

}  // namespace

void CameraSmoothFollowWithRotation::Start() {
    if (!buildViewList()) return;  // a scene error, logged: no target, the camera stays put
    setCullDistances();
    setDragWindow();

    // The target object is looked up a moment after start and followed a
    // moment later; until then the camera waits at the start view point.
    StartRoutine([](CameraSmoothFollowWithRotation* self) -> Routine {
        // self is a parameter because parameters are copied into the coroutine frame. A captured
        // this would live in the lambda temporary, which is gone by the time the routine resumes.
        co_await WaitSeconds{0.1f};
        self->FindFreeHandView();
        self->CanMoveNow();
        co_await WaitSeconds{0.2f};
        // Repeats the call made in Start, now that _tFreeHandView has been looked up, and so hands
        // over the target. It also resets height and the orbit angle, dropping what a drag changed
        // in the meantime.
        self->setFollowParameters();
    }(this));

    // With totalInitalViews below 3 there is no such entry, and the camera stays where the scene
    // put it.
    if (kStartViewIndex < static_cast<int>(_arrInitialViewList.size())) {
        Transform* view = _arrInitialViewList[kStartViewIndex]->transform();
        transform()->setPositionAndRotation(view->position(), view->rotation());
    }
    setFollowParameters();
}

// Carries on past a missing name so that one run logs all the gaps. Entries after a gap move down,
// for example "Pos3" to index 1 when "Pos2" is missing, so indexes match names only when this
// returns true.
bool CameraSmoothFollowWithRotation::buildViewList() {
    _arrInitialViewList.clear();
    bool complete = true;
    for (int i = 1; i <= totalInitalViews; ++i) {
        std::string name = "Pos" + std::to_string(i);
        if (GameObject* view = GameObject::Find(name)) {
            _arrInitialViewList.push_back(view);
        } else {
            Log::error("CameraSmoothFollowWithRotation: no view point named '" + name + "'");
            complete = false;
        }
    }
    return complete;
}

void CameraSmoothFollowWithRotation::setCullDistances() {
    Camera* camera = GetComponent<Camera>();
    // Without a camera just the culling is skipped; following works on the transform alone.
    if (!camera) {
        Log::warning("CameraSmoothFollowWithRotation on '" + gameObject()->name() +
                     "': no camera on the object");
        return;
    }
    // 0 means "use the far clip plane".
    std::vector<float> distances(Camera::kLayers, 0.0f);
    for (int layer = kNearLayerFirst; layer <= kNearLayerLast; ++layer)
        distances[layer] = kNearLayerCullDistance;
    camera->layerCullDistances = std::move(distances);
}

// On a 1920 by 1080 screen the window runs from x 192 to about 1707 and from y 135 to 972. Only
// Start calls this, so the limits keep the screen size of that moment.
void CameraSmoothFollowWithRotation::setDragWindow() {
    float width = static_cast<float>(Screen::width());
    float screenHeight = static_cast<float>(Screen::height());
    XTouchSwipeLowerLimit = width / 10;
    XTouchSwipeHighrLimit = width - width / 9;
    YTouchSwipeLowerLimit = screenHeight * 0.125f;
    YTouchSwipeHigherLimit = screenHeight - screenHeight / 10;
}

void CameraSmoothFollowWithRotation::FindFreeHandView() {
    _tFreeHandView = GameObject::Find(kFreeHandViewName);
    if (!_tFreeHandView)
        Log::error(std::string("CameraSmoothFollowWithRotation: no object named '") + kFreeHandViewName +
                   "'");
}

// Just logs; what lets the camera move is the target assigned by setFollowParameters.
void CameraSmoothFollowWithRotation::CanMoveNow() {
    Log::info("can move now.....");
}

// Overwrites whatever the scene or a drag had put in these fields. A null _tFreeHandView clears
// target, which makes FixedUpdate skip follow.
void CameraSmoothFollowWithRotation::setFollowParameters() {
    distance = 15;
    height = 5.5f;
    rotationOffSet = Vector3(0, 10, 0);
    target = _tFreeHandView;
    rotationDamping = 3;
    heightDamping = 2;
}

// The edges themselves are outside. While the limits are still 0 no point passes, so no drag can
// begin before setDragWindow has run.
bool CameraSmoothFollowWithRotation::insideDragWindow(Vector2 p) const {
    return p.x > XTouchSwipeLowerLimit && p.x < XTouchSwipeHighrLimit && p.y > YTouchSwipeLowerLimit &&
           p.y < YTouchSwipeHigherLimit;
}

void CameraSmoothFollowWithRotation::FixedUpdate() {
    // Runs before follow so that this step's orbit and height already count in the new position.
    touchOrbit();
    if (target) follow(Time::deltaTime());
}

void CameraSmoothFollowWithRotation::touchOrbit() {
    Touch touch;
    if (Input::touchCount() == 1) {
        touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Began) {
            if (insideDragWindow(touch.position)) {
                // Recording the press position makes the differences below zero on the first step,
                // so a press causes no jump. After this the finger may leave the window without
                // ending the drag.
                mv_InitialPos = touch.position;
                isSingleTouch = true;
            }
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            isSingleTouch = false;
        }
    } else {
        // A second finger ends the drag, and it takes a new press inside the window to start
        // another.
        isSingleTouch = false;
    }

    if (isSingleTouch) {
        xDiff = touch.position.x - mv_InitialPos.x;
        yDiff = touch.position.y - mv_InitialPos.y;
        mv_InitialPos = touch.position;
        // The velocity is replaced, not added to. One 10-pixel step sets it to 1, which then turns
        // 0.9, 0.81 and so on, about 9 degrees in total.
        if (Mathf::Abs(xDiff) > kMinDragPixels) xOffset = xDiff * mf_FreeHandResponse;
        if (Mathf::Abs(yDiff) > kMinDragPixels) yOffset = yDiff * mf_FreeHandResponse;
    }

    // The swing outlives the drag and dies away a tenth per step.
    rotationOffSet.x = 0;
    xOffset *= kOrbitDecay;
    yOffset *= kOrbitDecay;
    // follow subtracts this offset from the target's heading, so the two minus signs make a drag
    // to the right raise the wanted heading.
    rotationOffSet.y -= xOffset;
    height = Mathf::Clamp(height - yOffset, 0.0f, kMaxHeight);
}

void CameraSmoothFollowWithRotation::follow(float dt) {
    Transform* self = transform();
    Transform* followed = target->transform();
    Vector3 targetPosition = followed->position();

    float wantedHeading = followed->eulerAngles().y - rotationOffSet.y;
    float wantedHeight = targetPosition.y + height;
    float newHeight = Mathf::Lerp(self->position().y, wantedHeight, heightDamping * dt);
    // Reads back the yaw that LookAt left in the previous step, which equals the orbit heading,
    // and eases it the short way round.
    float newHeading = Mathf::LerpAngle(self->eulerAngles().y, wantedHeading, rotationDamping * dt);

    Vector3 position = targetPosition + Quaternion::Euler(0, newHeading, 0) * Vector3(0, 0, -distance);
    Vector3 overhead(targetPosition.x, targetPosition.y + distance, targetPosition.z);
    // Pulls the camera slightly towards the point above the target: with a 0.02 s step that is 1%,
    // or 14.85 flat metres instead of 15. The blended height is discarded, so y has to be set
    // after this line.
    position = Vector3::Lerp(position, overhead, 0.5f * Time::fixedDeltaTime());
    position.y = newHeight;
    self->setPosition(position);
    self->LookAt(targetPosition);
}

void CameraSmoothFollowWithRotation::Describe(TypeInfo<CameraSmoothFollowWithRotation>& t) {
    using C = CameraSmoothFollowWithRotation;
    t.field("_arrInitialViewList", &C::_arrInitialViewList)
        .field("totalInitalViews", &C::totalInitalViews)
        .field("_tFreeHandView", &C::_tFreeHandView)
        .field("target", &C::target)
        .field("distance", &C::distance)
        .field("height", &C::height)
        .field("rotationOffSet", &C::rotationOffSet)
        .field("rotationDamping", &C::rotationDamping)
        .field("heightDamping", &C::heightDamping)
        .field("XTouchSwipeLowerLimit", &C::XTouchSwipeLowerLimit)
        .field("XTouchSwipeHighrLimit", &C::XTouchSwipeHighrLimit)
        .field("YTouchSwipeLowerLimit", &C::YTouchSwipeLowerLimit)
        .field("YTouchSwipeHigherLimit", &C::YTouchSwipeHigherLimit)
        .field("mf_FreeHandResponse", &C::mf_FreeHandResponse)
        .field("isSingleTouch", &C::isSingleTouch)
        .field("mv_InitialPos", &C::mv_InitialPos)
        .field("xDiff", &C::xDiff)
        .field("yDiff", &C::yDiff)
        .field("xOffset", &C::xOffset)
        .field("yOffset", &C::yOffset)
        .instance(&C::Instance)
        .validate([](const C& c) -> std::string {
            // Zero is allowed: buildViewList then succeeds with an empty list and Start skips the
            // start view.
            if (c.totalInitalViews < 0) return "totalInitalViews must not be negative";
            return {};
        });
}

SKY_COMPONENT(CameraSmoothFollowWithRotation)

}  // namespace sky
