/*
 * Turns the pilot's input into a signed deflection in degrees and uses it in two places: Update
 * poses the visual model, and ModifyWingGeometry swings the trailing corners of the strip passed
 * to it. CurrentDeflection links the two, so a wing gets the angle from the latest ReadInput.
 * FixedUpdate is independent of the deflection and limits the attitude of PlaneModel.
 */
#include "flight/ControlSurface.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace sky {

void ControlSurface::Start() {
    ModelRotationAxis = ModelRotationAxis.normalized();
    // The rest pose is taken once. Update turns from it and not from the current pose, so
    // deflections don't add up over frames.
    if (Model) InitialModelRotation = Model->transform()->localRotation();
}

void ControlSurface::ReadInput() {
    const bool phone = InputController::onPhone();
    if (Is_Vertical)
        input = phone ? Controller.GetAxisInput_Y() : Controller.GetAxisInput();
    else if (Is_Horizontal)
        input = Controller.GetAxisInput();
    else if (Is_Daigonal)
        input = phone ? Controller.GetAxisInput_Z() : Controller.GetAxisInput();
    // A surface of no kind keeps its last input.
    if (Controllable) {
        // The curve is read at the input's size and the sign is put back after, so both directions
        // respond alike. With the linear curve and a maximum of 30, an input of -0.5 gives -15
        // degrees.
        const float sign = input < 0 ? -1.0f : 1.0f;
        CurrentDeflection = InputCurve.Evaluate(std::fabs(input)) * sign * MaxDeflectionDegrees;
    }
}

void ControlSurface::Update() {
    ReadInput();
    if (Model)
        Model->transform()->setLocalRotation(InitialModelRotation *
                                             Quaternion::AngleAxis(CurrentDeflection, ModelRotationAxis));
}

Quaternion ControlSurface::LimitAttitude(Quaternion q) {
    Quaternion limited(Mathf::Clamp(q.x, -0.25f, 0.25f), q.y, Mathf::Clamp(q.z, -0.33f, 0.35f), q.w);
    // Clamping changes the quaternion's length, so it is scaled back to a unit rotation; a zero
    // length can't be scaled and gives identity.
    const float m = std::sqrt(Quaternion::Dot(limited, limited));
    return m > 0 ? Quaternion(limited.x / m, limited.y / m, limited.z / m, limited.w / m)
                 : Quaternion::identity();
}

void ControlSurface::FixedUpdate() {
    if (!PlaneModel) return;
    Transform* model = PlaneModel->transform();
    model->setRotation(LimitAttitude(model->rotation()));
}

void ControlSurface::ModifyWingGeometry(int section, Vector3 p0, Vector3 p1, Vector3& p2, Vector3& p3) {
    if (section < 0 || section >= static_cast<int>(AffectedSections.size()) || !AffectedSections[section])
        return;
    // p0 and p3 are the root's leading and trailing corners, p1 and p2 the tip's. A distance of 0
    // puts the hinge on the trailing edge; 0.25 on a 2 m chord puts it 0.5 m ahead.
    const Vector3 h0 = p3 + (p0 - p3) * RootHingeDistanceFromTrailingEdge;
    const Vector3 h1 = p2 + (p1 - p2) * TipHingeDistanceFromTrailingEdge;
    WingRootAileronHingePos = h0;
    WingTipAileronHingePos = h1;
    // The hinge positions are stored before this return, so they stay current at zero deflection
    // too.
    if (CurrentDeflection == 0) return;
    const Quaternion turn = Quaternion::AngleAxis(CurrentDeflection, (h1 - h0).normalized());
    // Each corner's offset from its hinge point is turned and added back, which keeps its distance
    // from the hinge.
    p3 = h0 + turn * (p3 - h0);
    p2 = h1 + turn * (p2 - h1);
}

void ControlSurface::Describe(TypeInfo<ControlSurface>& t) {
    DescribeAttachment(t);
    t.field("Is_Vertical", &ControlSurface::Is_Vertical)
        .field("Is_Horizontal", &ControlSurface::Is_Horizontal)
        .field("Is_Daigonal", &ControlSurface::Is_Daigonal)
        .field("PlaneModel", &ControlSurface::PlaneModel)
        .field("MaxDeflectionDegrees", &ControlSurface::MaxDeflectionDegrees)
        .field("RootHingeDistanceFromTrailingEdge", &ControlSurface::RootHingeDistanceFromTrailingEdge)
        .field("TipHingeDistanceFromTrailingEdge", &ControlSurface::TipHingeDistanceFromTrailingEdge)
        .field("AffectedSections", &ControlSurface::AffectedSections)
        .field("Model", &ControlSurface::Model)
        .field("ModelRotationAxis", &ControlSurface::ModelRotationAxis)
        .field("InputCurve", &ControlSurface::InputCurve)
        .field("Controller", &ControlSurface::Controller)
        .field("CurrentDeflection", &ControlSurface::CurrentDeflection)
        .field("input", &ControlSurface::input)
        .validate([](const ControlSurface& c) -> std::string {
            if (c.MaxDeflectionDegrees < 0 || c.MaxDeflectionDegrees > 90)
                return "MaxDeflectionDegrees must be 0 to 90";
            auto in01 = [](float v) { return v >= 0 && v <= 1; };
            if (!in01(c.RootHingeDistanceFromTrailingEdge) || !in01(c.TipHingeDistanceFromTrailingEdge))
                return "hinge distances must be 0 to 1";
            // An empty message means the values are accepted.
            return {};
        });
}

SKY_COMPONENT(ControlSurface)

}  // namespace sky
