/*
 * Turns a camera by rotating a parent placed at the pivot, so the camera swings round that point
 * while its own local pose stays untouched. startCamFun has to run first, as tumble turns nothing
 * without camParent. Touch and mouse share oldInputPosition, and each tumble measures from the
 * position recorded last.
 */
#include "cameras/CaneraTumble.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace sky {

void CaneraTumble::startCamFun() {
    if (!pivotPoint) {
        Log::error("CaneraTumble on '" + gameObject()->name() + "': no pivotPoint to turn about");
        return;
    }
    Scene* scene = gameObject()->scene();
    if (!scene) return;
    Transform* camera = transform();
    Transform* oldParent = camera->parent();
    // Read before any reparenting, because the new parent has to take over this exact place among
    // the siblings.
    const int oldIndex = camera->GetSiblingIndex();
    GameObject* pivot = scene->createObject("camParent");
    pivot->transform()->setPosition(pivotPoint->transform()->position());
    pivot->transform()->SetParent(oldParent, true);
    pivot->transform()->SetSiblingIndex(oldIndex);
    // Keeping world poses in both SetParent calls means the camera does not visibly jump when the
    // parent is slipped in.
    camera->SetParent(pivot->transform(), true);
    camParent = pivot;
}

void CaneraTumble::tumble(float x) {
    // Moving from x 100 to 110 at sensitivity 0.3 turns the parent by 3 degrees.
    float d = x - oldInputPosition.x;
    if (!naturalMotion) d = -d;
    if (d != 0 && camParent)
        camParent->transform()->Rotate(Vector3(0, d * tumbleSensitivity, 0), Space::Self);
}

void CaneraTumble::Update() {
    if (!StartRot) return;
    for (const Touch& touch : Input::touches()) {
        if (touch.fingerId != 0) continue;
        // Down and up only record where the finger is; in between it turns.
        if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary)
            tumble(touch.position.x);
        oldInputPosition = touch.position;
    }
    // The button also counts as held in the frame it goes down, so recording first makes that
    // frame's turn zero.
    if (Input::GetMouseButtonDown(0)) oldInputPosition = Input::mousePosition().xy();
    if (Input::GetMouseButton(0)) {
        tumble(Input::mousePosition().x);
        oldInputPosition = Input::mousePosition().xy();
    }
    if (Input::GetMouseButtonUp(0)) oldInputPosition = Input::mousePosition().xy();
}

void CaneraTumble::Describe(TypeInfo<CaneraTumble>& t) {
    t.field("tumbleSensitivity", &CaneraTumble::tumbleSensitivity)
        .field("pivotPoint", &CaneraTumble::pivotPoint)
        .field("naturalMotion", &CaneraTumble::naturalMotion)
        .field("camParent", &CaneraTumble::camParent)
        .field("oldInputPosition", &CaneraTumble::oldInputPosition)
        .field("StartRot", &CaneraTumble::StartRot)
        .operation("startCamFun", &CaneraTumble::startCamFun);
}

SKY_COMPONENT(CaneraTumble)

}  // namespace sky
