#pragma once
// A chase camera with one-finger orbit. It sits `distance` behind the object
// named "FreeHandDriverView" and `height` above it, turning with it; a drag
// that starts inside the central window of the screen swings it round the
// target (sideways drag) and lowers or raises it (vertical drag). A flick
// keeps swinging and decays by a tenth every physics step.
//
// Start-up: it waits at the third view point ("Pos3") and takes up its
// target 0.3 s after start.
#include <vector>

#include "engine/scene/TypeInfo.h"
#include "shared/Vector2.h"
#include "shared/Vector3.h"

namespace sky {

class CameraSmoothFollowWithRotation : public Component {
public:
    static CameraSmoothFollowWithRotation* Instance;

    // Layers drawn only near the camera (small scenery), and how near, metres.
    static constexpr int kNearLayerFirst = 8;
    static constexpr int kNearLayerLast = 11;
    static constexpr float kNearLayerCullDistance = 200;

    std::vector<GameObject*> _arrInitialViewList;  // "Pos1" .. "PosN", found at start
    int totalInitalViews = 3;
    GameObject* _tFreeHandView = nullptr;  // the object named "FreeHandDriverView"
    GameObject* target = nullptr;          // followed and looked at
    float distance = 15;                   // metres behind the target, flat
    float height = 5.5f;                   // metres above the target, kept in [0, 10]
    Vector3 rotationOffSet{0, 10, 0};      // y: orbit angle offset, degrees
    float rotationDamping = 3;             // heading follow rate
    float heightDamping = 2;               // height follow rate
    // The drag window, screen pixels from the bottom-left corner.
    float XTouchSwipeLowerLimit = 0;
    float XTouchSwipeHighrLimit = 0;
    float YTouchSwipeLowerLimit = 0;
    float YTouchSwipeHigherLimit = 0;
    float mf_FreeHandResponse = 0.1f;  // degrees (or metres) per pixel of drag
    bool isSingleTouch = false;        // a drag is in progress
    Vector2 mv_InitialPos;             // last finger position used, pixels
    float xDiff = 0, yDiff = 0;        // finger movement since the last step, pixels
    float xOffset = 0, yOffset = 0;    // current orbit and height velocity

    void Start() override;
    void FixedUpdate() override;

    static void Describe(TypeInfo<CameraSmoothFollowWithRotation>& t);

private:
    bool buildViewList();
    void setCullDistances();
    void setDragWindow();
    void setFollowParameters();
    void FindFreeHandView();
    void CanMoveNow();
    bool insideDragWindow(Vector2 p) const;
    void touchOrbit();
    void follow(float dt);
};

}  // namespace sky
