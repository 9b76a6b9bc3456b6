/*
 * Computes the aerodynamic force of one wing panel and applies it to the root's Rigidbody. Each
 * physics step rebuilds the panel's corners from the transform, cuts the panel into strips, lets
 * the attached modifiers alter corners, airflow and scales, and passes each strip to
 * EvaluateSection. The results are summed about the centre of mass and applied once after the
 * loop. EvaluateSection works only from its input struct, so a strip can be evaluated without a
 * scene. The AngleOfAttack left behind is what StallWarner reads.
 */
#include "flight/Wing.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "flight/Aerofoil.h"
#include "flight/Aircraft.h"
#include "flight/ControlSurface.h"
#include "flight/Engine.h"
#include "flight/GroundEffect.h"
#include "flight/PropWash.h"
#include "shared/Quaternion.h"

namespace sky {

void Wing::Start() {
    GameObject* root = transform()->root()->gameObject();
    Parent = root->GetComponent<Rigidbody>();
    ParentAircraft = root->GetComponent<Aircraft>();
    AttachedControlSurface = GetComponent<ControlSurface>();
    AttachedPropWash = GetComponent<PropWash>();
    AttachedGroundEffect = GetComponent<GroundEffect>();
    WingBoxCollider = GetComponent<BoxCollider>();
    // Gives the corners and WingArea real values before the first physics step.
    UpdateWingGeometry();
}

float Wing::CalculateArea(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    return quadArea(a, b, c, d);
}

namespace {
// acos for the strips' angle of attack: a polynomial good to 2e-8 radians
// (Abramowitz and Stegun 4.4.46), several times cheaper than the library's.
float arcCos(float x) {
    // The polynomial covers 0 to 1 only, so a negative x is folded over and mirrored by acos(-x) =
    // pi - acos(x): for -0.5 that is 3.1416 - 1.0472 = 2.0944.
    const bool negative = x < 0;
    x = std::fabs(x);
    // Estrin's scheme: the polynomial in a few independent steps, not eight in a row.
    const float x2 = x * x, x4 = x2 * x2;
    const float p01 = 1.5707963050f - 0.2145988016f * x, p23 = 0.0889789874f - 0.0501743046f * x;
    const float p45 = 0.0308918810f - 0.0170881256f * x, p67 = 0.0066700901f - 0.0012624911f * x;
    const float p = (p01 + x2 * p23) + x4 * (p45 + x2 * p67);
    const float r = std::sqrt(std::max(0.0f, 1.0f - x)) * p;
    return negative ? Mathf::PI - r : r;
}
}  // namespace

// Example: at the origin with right = x, forward = z, scale x 4 and scale z 2, and the other
// fields at their defaults, the root centre is x = -2 and the tip centre x = 2. The edges lie at z
// = 1 and -1, the lift line at -1 + 2 * 0.75 = 0.5, and the area is 8.
void Wing::UpdateWingGeometry() {
    const Transform* t = transform();
    const Vector3 p = t->position(), r = t->right(), f = t->forward(), s = t->localScale();
    const Vector3 rootCentre = p - r * (s.x * 0.5f);
    const Vector3 tipCentre = p + r * (s.x * 0.5f) + f * WingTipSweep;
    WingRootLeadingEdge = rootCentre + f * (s.z * 0.5f);
    WingRootTrailingEdge = rootCentre - f * (s.z * 0.5f);
    const Vector3 tipChord = f * (WingTipWidthZeroToOne * s.z);
    // The twist turns the chord about its own middle, since half of it is laid off on each side of
    // tipCentre.
    const Vector3 twisted = Quaternion::AngleAxis(WingTipAngle, r) * tipChord;
    WingTipTrailingEdge = tipCentre - twisted * 0.5f;
    WingTipLeadingEdge = tipCentre + twisted * 0.5f;
    RootLiftPosition =
        WingRootTrailingEdge + (WingRootLeadingEdge - WingRootTrailingEdge) * LiftLineChordPosition;
    TipLiftPosition =
        WingTipTrailingEdge + (WingTipLeadingEdge - WingTipTrailingEdge) * LiftLineChordPosition;
    // The corners must go round the outline in order, because the formula uses the lengths of
    // successive sides.
    WingArea =
        CalculateArea(WingRootLeadingEdge, WingTipLeadingEdge, WingTipTrailingEdge, WingRootTrailingEdge);
}

// Uses the same arithmetic as EvaluateSection, so that FixedUpdate can work out the airflow at the
// very point where the strip's force will act. Change both together.
Vector3 Wing::SectionCentre(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float liftLine) {
    const Vector3 lr = p3 + (p0 - p3) * liftLine;
    const Vector3 lt = p2 + (p1 - p2) * liftLine;
    return (lr + lt) * 0.5f;
}

Wing::SectionForce Wing::EvaluateSection(const SectionInput& in) {
    // Runs for every strip of every wing each physics step: square roots are
    // spent only where a length is needed, directions used for a sign alone
    // are left unnormalised.
    SectionForce out;
    const Vector3 lr = in.p3 + (in.p0 - in.p3) * in.liftLine;
    const Vector3 lt = in.p2 + (in.p1 - in.p2) * in.liftLine;
    out.centre = (lr + lt) * 0.5f;
    // Runs from the middle of the trailing edge to the middle of the leading edge, so its length
    // is the strip's mean chord.
    const Vector3 k = (in.p0 + in.p1 - in.p3 - in.p2) * 0.5f;
    const float chord = k.magnitude();
    // Spanwise flow neither lifts nor drags.
    const Vector3 w = in.airflow - in.right * Vector3::Dot(in.right, in.airflow);
    const float speed = w.magnitude();
    // Written as a negated test so that NaN also ends here. It guards the two divisions below as
    // well.
    if (!(speed > 0) || !(chord > 0)) return out;  // no air over it, or no strip: no force
    const Vector3 wHat = w * (1.0f / speed);
    const Vector3 kHat = k * (1.0f / chord);

    // Air coming straight at the leading edge runs against kHat, so the negated dot product is 1
    // and alpha is 0; air from directly behind gives 180. The clamp absorbs rounding beyond 1.
    float alpha = arcCos(Mathf::Clamp(-Vector3::Dot(kHat, wHat), -1.0f, 1.0f)) * Mathf::Rad2Deg;
    // The strip's normal (chord x span, flipped on a mirrored panel) only
    // tells which side the air comes from.
    float side = Vector3::Dot(Vector3::Cross(kHat, lt - lr), wHat);
    // On a mirrored panel root to tip runs against the right axis, which turns the cross product
    // over.
    if (in.mirrored) side = -side;
    if (side < 0) alpha = -alpha;
    out.angleOfAttack = alpha;

    float cl, cd, cm;
    if (in.aerofoil) {
        cl = in.aerofoil->CL.Evaluate(alpha);
        cd = in.aerofoil->CD.Evaluate(alpha);
        cm = in.aerofoil->CM.Evaluate(alpha);
    } else {
        // At 5 degrees this gives 2 * pi * 0.0873, about 0.55.
        cl = 2.0f * Mathf::PI * alpha * Mathf::Deg2Rad;
        cd = in.cdOverride;
        cm = 0;
    }
    const float area = quadArea(in.p0, in.p1, in.p2, in.p3);
    // Dynamic pressure times area: at 50 m/s over 1 m^2 it is 0.5 * 1.29 * 2500 = 1612.5 N.
    const float qa = 0.5f * AirDensity * speed * speed * area;
    // The right axis is a unit vector square to w, so right x w-hat is too.
    const Vector3 liftDir = Vector3::Cross(in.right, wHat);
    out.lift = liftDir * (qa * cl * in.liftScale);
    out.drag = wHat * (qa * cd * in.dragScale);
    // kHat and liftDir are not square to each other in general, so their product is normalised to
    // keep the angle out of the moment's size. A strip without an aerofoil has cm 0 and skips
    // this.
    if (cm != 0) out.torque = Vector3::Cross(kHat, liftDir).normalized() * (qa * chord * cm);
    return out;
}

void Wing::FixedUpdate() {
    UpdateWingGeometry();
    // Comes after the geometry update, so the corners follow the transform even without a body.
    // The count test also protects the divisions by n.
    if (!Parent || SectionCount <= 0) return;
    const Transform* t = transform();
    SectionInput in;
    in.right = t->right();
    in.mirrored = t->localScale().x < 0;
    in.liftLine = LiftLineChordPosition;
    in.aerofoil = Aerofoil;
    in.cdOverride = CDOverride;

    // Read once before the loop, so all strips are worked out from the same state of motion.
    const Vector3 bodyVelocity = Parent->velocity();
    const Vector3 spin = Parent->angularVelocity();
    const Vector3 centreOfMass = Parent->worldCenterOfMass();
    // Scales only the airflow caused by the body's rotation: 1 keeps it whole, 0 ignores it.
    const float damping = ParentAircraft ? ParentAircraft->RollwiseDamping : 1.0f;
    Vector3 wash;
    if (AttachedPropWash && AttachedPropWash->PropWashSource)
        wash = -AttachedPropWash->PropWashSource->Thrust * AttachedPropWash->PropWashStrength;

    const float n = static_cast<float>(SectionCount);
    Vector3 totalForce, totalTorque;
    for (int i = 0; i < SectionCount; ++i) {
        // Fractions of the span from root to tip: with 10 strips, i = 3 covers 0.3 to 0.4. One
        // strip's b is the next one's a, so neighbours meet without a gap.
        const float a = static_cast<float>(i) / n, b = static_cast<float>(i + 1) / n;
        in.p0 = WingRootLeadingEdge + (WingTipLeadingEdge - WingRootLeadingEdge) * a;
        in.p1 = WingRootLeadingEdge + (WingTipLeadingEdge - WingRootLeadingEdge) * b;
        in.p2 = WingRootTrailingEdge + (WingTipTrailingEdge - WingRootTrailingEdge) * b;
        in.p3 = WingRootTrailingEdge + (WingTipTrailingEdge - WingRootTrailingEdge) * a;
        // Must come before the centre, airflow and ground effect are worked out, as they all
        // depend on the corners.
        if (AttachedControlSurface) AttachedControlSurface->ModifyWingGeometry(i, in.p0, in.p1, in.p2, in.p3);

        const Vector3 centre = SectionCentre(in.p0, in.p1, in.p2, in.p3, in.liftLine);
        // A point of the body moves at velocity + spin x offset, and the air meets it with the
        // opposite of that.
        in.airflow = -bodyVelocity - Vector3::Cross(spin, centre - centreOfMass) * damping;
        if (AttachedPropWash && AttachedPropWash->affects(i)) in.airflow = in.airflow + wash;

        in.liftScale = in.dragScale = 1;
        if (AttachedGroundEffect) {
            const GroundEffect::Coefficients g =
                AttachedGroundEffect->GetGroundEffectCoefficients(in.p0, in.p1, in.p2, in.p3);
            in.liftScale = g.lift;
            in.dragScale = g.drag;
        }
        const SectionForce f = EvaluateSection(in);
        // Overwritten by each strip, so after the loop it holds the angle of the strip at the tip.
        AngleOfAttack = f.angleOfAttack;
        // Forces at the strip's centre, summed: the same push and turn as
        // applying each on its own.
        const Vector3 force = f.lift + f.drag;
        totalForce = totalForce + force;
        totalTorque = totalTorque + Vector3::Cross(f.centre - centreOfMass, force) + f.torque;
    }
    Parent->AddForce(totalForce);
    Parent->AddTorque(totalTorque);
}

void Wing::Describe(TypeInfo<Wing>& t) {
    DescribeAttachment(t);
    t.field("Aerofoil", &Wing::Aerofoil)
        .field("SectionCount", &Wing::SectionCount)
        .field("WingTipWidthZeroToOne", &Wing::WingTipWidthZeroToOne)
        .field("WingTipSweep", &Wing::WingTipSweep)
        .field("WingTipAngle", &Wing::WingTipAngle)
        .field("CDOverride", &Wing::CDOverride)
        .field("WingArea", &Wing::WingArea)
        .field("AngleOfAttack", &Wing::AngleOfAttack)
        .field("LiftLineChordPosition", &Wing::LiftLineChordPosition)
        .validate([](const Wing& w) -> std::string {
            if (w.SectionCount < 1 || w.SectionCount > 100) return "SectionCount must be 1 to 100";
            if (w.WingTipWidthZeroToOne < 0) return "WingTipWidthZeroToOne must not be negative";
            return {};
        });
}

SKY_COMPONENT(Wing)

}  // namespace sky
