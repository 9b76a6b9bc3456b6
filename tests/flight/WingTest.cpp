// The wing-element model: panel geometry, the strips' angle of attack and
// forces, and the three modifiers that change single strips.
#include <cmath>

#include "FlightFixture.h"
#include "engine/input/InputFeed.h"
#include "engine/physics/Physics.h"
#include "flight/Aerofoil.h"
#include "flight/Aircraft.h"
#include "flight/ControlSurface.h"
#include "flight/GroundEffect.h"
#include "flight/Wing.h"

namespace sky::test {
namespace {

// A strip 1 m wide and 1 m of chord, level, right axis +x, chord along +z.
Wing::SectionInput levelStrip(Vector3 airflow) {
    Wing::SectionInput in;
    // Corners go round the strip: root leading, tip leading, tip trailing, root trailing. The area
    // is 1 square metre, so the tests can leave it out of their force sums.
    in.p0 = {0, 0, 0.5f};
    in.p1 = {1, 0, 0.5f};
    in.p2 = {1, 0, -0.5f};
    in.p3 = {0, 0, -0.5f};
    in.right = {1, 0, 0};
    in.airflow = airflow;
    return in;
}

// The air meeting a strip flying forward at `speed` with the nose `alpha` degrees up.
Vector3 airAt(float alphaDegrees, float speed = 50) {
    const float a = alphaDegrees * Mathf::Deg2Rad;
    // This is the air's velocity as the strip sees it, so it runs towards -z, and a raised nose
    // gives it an upward part. At 5 degrees and 50 m/s it is about (0, 4.36, -49.8).
    return Vector3(0, std::sin(a), -std::cos(a)) * speed;
}

TEST(WingSection, AngleOfAttackSignAndFlatPlateCoefficients) {
    struct Case {
        const char* what;
        Vector3 air;
        float alpha;
    };
    // The 40 degree case has no stall to show: without an aerofoil the lift line stays straight,
    // and CL is expected to reach about 4.39.
    const Case cases[] = {
        {"along the chord from the leading edge", {0, 0, -30}, 0},
        {"from below", airAt(5), 5},
        {"from above", airAt(-5), -5},
        {"steeply from below", airAt(40), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Wing::SectionForce f = Wing::EvaluateSection(levelStrip(c.air));
        EXPECT_NEAR(f.angleOfAttack, c.alpha, 1e-3f);
        // Flat plate: CL = 2 pi alpha (radians); lift is across the airflow.
        const float q = 0.5f * Wing::AirDensity * c.air.sqrMagnitude();
        const float cl = 2 * Mathf::PI * c.alpha * Mathf::Deg2Rad;
        // Crossing the right axis with air that flows towards -z points up, so the dot product
        // keeps the sign of the lift and the -5 degree case must come out negative.
        EXPECT_NEAR(Vector3::Dot(f.lift, Vector3::Cross({1, 0, 0}, c.air).normalized()), q * cl, q * 1e-4f);
        EXPECT_NEAR(Vector3::Dot(f.lift.normalized(), c.air.normalized()), 0, 1e-4f);
        EXPECT_NEAR(f.drag.magnitude(), q * 0.045f, q * 1e-5f);
        EXPECT_GT(Vector3::Dot(f.drag, c.air), 0) << "drag acts with the air";
    }
    // Checks the formula used above against a figure worked by hand: 5 degrees is 0.0873 radians,
    // and times 2 pi that is 0.548.
    EXPECT_NEAR(2 * Mathf::PI * 5 * Mathf::Deg2Rad, 0.548f, 5e-4f);
    const Wing::SectionForce five = Wing::EvaluateSection(levelStrip(airAt(5)));
    const float q = 0.5f * Wing::AirDensity * 50 * 50;
    EXPECT_NEAR(five.lift.magnitude() / q, 0.548f, 5e-4f);
    EXPECT_GT(five.lift.y, 0) << "air from below lifts";
}

TEST(WingSection, MirroredStripLiftsOnTheSameSideAndSideslipGivesNothing) {
    Wing::SectionInput plain = levelStrip(airAt(6));
    // The mirrored twin: root and tip swapped along -x, scale x negative.
    Wing::SectionInput mirrored = plain;
    // Swapping the tip to -x reverses the order in which the corners go round, so a normal taken
    // from them alone would point down. The right axis stays +x and the mirrored flag carries the
    // difference.
    mirrored.p0 = {0, 0, 0.5f};
    mirrored.p1 = {-1, 0, 0.5f};
    mirrored.p2 = {-1, 0, -0.5f};
    mirrored.p3 = {0, 0, -0.5f};
    mirrored.mirrored = true;
    const Wing::SectionForce a = Wing::EvaluateSection(plain), b = Wing::EvaluateSection(mirrored);
    EXPECT_NEAR(b.angleOfAttack, a.angleOfAttack, 1e-4f);
    EXPECT_NEAR(b.lift.y, a.lift.y, 1e-2f);
    // Equal lifts could both be zero or both point down; this rules that out.
    EXPECT_GT(b.lift.y, 0);

    // Air purely along the span has no part along the chord or across the strip, so the forces
    // must be exactly zero, not merely small.
    const Wing::SectionForce side = Wing::EvaluateSection(levelStrip({25, 0, 0}));
    EXPECT_EQ(side.lift, Vector3());
    EXPECT_EQ(side.drag, Vector3());
    // Zero area or zero air: zero force.
    EXPECT_EQ(Wing::EvaluateSection(levelStrip({})).lift, Vector3());
    Wing::SectionInput flat = levelStrip(airAt(5));
    // Folding the trailing edge onto the leading edge leaves no chord and no area, so a division
    // by either would show up here as a value that is not zero.
    flat.p2 = flat.p1;
    flat.p3 = flat.p0;
    EXPECT_EQ(Wing::EvaluateSection(flat).lift, Vector3());
}

TEST(WingSection, AerofoilCurvesGiveLiftDragAndPitchingMoment) {
    Scene scene("curves");
    Aerofoil* foil = scene.createObject("Foil")->AddComponent<Aerofoil>();
    // The line reads 0.5 at 5 degrees, far enough from the flat plate's 0.548 to prove that the
    // curve is used. The constant drag of 0.02 does the same against the plate's 0.045.
    foil->CL = ResponseCurve::Linear(-10, -1, 10, 1);
    foil->CD = ResponseCurve::Constant(-10, 10, 0.02f);
    foil->CM = ResponseCurve::Constant(-10, 10, -0.1f);
    Wing::SectionInput in = levelStrip(airAt(5, 40));
    in.aerofoil = foil;
    const Wing::SectionForce f = Wing::EvaluateSection(in);
    const float q = 0.5f * Wing::AirDensity * 40 * 40;
    EXPECT_NEAR(f.lift.magnitude(), q * 0.5f, q * 1e-3f);
    EXPECT_NEAR(f.drag.magnitude(), q * 0.02f, q * 1e-4f);
    // Negative CM noses down: a torque about +x in this frame.
    EXPECT_NEAR(f.torque.x, q * 1 * 0.1f, q * 1e-3f);
}

class WingStand : public FlightFixture {
protected:
    // A wing of span 10 m and chord 2 m on a weightless 1000 kg body.
    Wing* buildWing(Scene& s, float rollDamping = 1, Vector3 position = {}, float scaleX = 10) {
        GameObject* root = s.createObject("Plane");
        auto* body = root->AddComponent<Rigidbody>();
        body->setMass(1000);
        body->setUseGravity(false);
        body->setAngularDrag(0);
        // With gravity and angular drag off and the same inertia about each axis, a change in the
        // body's motion can be put down to the wing.
        body->setInertiaTensor({1000, 1000, 1000});
        root->AddComponent<Aircraft>()->RollwiseDamping = rollDamping;
        GameObject* w = s.createObject("Wing", root->transform());
        w->transform()->setLocalPosition(position);
        // The panel takes its size from the scale: x is the span and z the chord, so the corners
        // lie at plus and minus 5 and plus and minus 1.
        w->transform()->setLocalScale({scaleX, 0.1f, 2});
        return w->AddComponent<Wing>();
    }
};

TEST_F(WingStand, RectangularPanelAreaAndStripAreas) {
    Wing* wing = nullptr;
    load([&](Scene& s) { wing = buildWing(s); });
    wing->UpdateWingGeometry();
    EXPECT_NEAR(wing->WingArea, 20, 1e-3f);
    EXPECT_EQ(wing->WingRootLeadingEdge, Vector3(-5, 0, 1));
    EXPECT_EQ(wing->WingTipTrailingEdge, Vector3(5, 0, -1));
    // The lift acts a quarter of the chord behind the leading edge: 1 - 0.25 x 2 = 0.5.
    EXPECT_EQ(wing->RootLiftPosition, Vector3(-5, 0, 0.5f));
    // Ten equal strips of 1 m by 2 m, which together make up the 20 square metres above.
    for (int i = 0; i < 10; ++i) {
        const float a = i / 10.0f, b = (i + 1) / 10.0f;
        const Vector3 p0 = Vector3::Lerp(wing->WingRootLeadingEdge, wing->WingTipLeadingEdge, a);
        const Vector3 p1 = Vector3::Lerp(wing->WingRootLeadingEdge, wing->WingTipLeadingEdge, b);
        const Vector3 p2 = Vector3::Lerp(wing->WingRootTrailingEdge, wing->WingTipTrailingEdge, b);
        const Vector3 p3 = Vector3::Lerp(wing->WingRootTrailingEdge, wing->WingTipTrailingEdge, a);
        EXPECT_NEAR(Wing::CalculateArea(p0, p1, p2, p3), 2, 1e-4f) << i;
    }
    // Half-width tip: a trapezoid of (2 + 1) / 2 x 10; 10 degrees of twist keeps the tip chord's length.
    wing->WingTipWidthZeroToOne = 0.5f;
    wing->WingTipAngle = 10;
    wing->UpdateWingGeometry();
    EXPECT_NEAR((wing->WingTipLeadingEdge - wing->WingTipTrailingEdge).magnitude(), 1, 1e-4f);
    EXPECT_LT(wing->WingTipLeadingEdge.y, 0) << "positive twist lowers the tip's leading edge (wash-out)";
    // The twist is removed before the area is checked, because the trapezoid sum of 15 holds only
    // for a flat panel.
    wing->WingTipAngle = 0;
    wing->UpdateWingGeometry();
    EXPECT_NEAR(wing->WingArea, 15, 1e-3f);
}

TEST_F(WingStand, RollingBodyIsDampedByItsWingUnlessRollwiseDampingIsZero) {
    for (float damping : {1.0f, 0.0f}) {
        SCOPED_TRACE(damping);
        Wing* wing = nullptr;
        load([&](Scene& s) { wing = buildWing(s, damping); });
        // Each pass loads a new scene, so the body and the wing have to be fetched again.
        Rigidbody* rb = body();
        steps(1);
        // There is no forward speed, so the only air comes from the roll. The middle of the last
        // strip, 4.5 m out, rises at 4.5 m/s and meets the air nearly square on from above.
        rb->setAngularVelocity({0, 0, 1});  // rolling about the nose axis, left wing tip going down
        steps(1);
        if (damping > 0) {
            // The last strip is the right tip, going up: air from above.
            EXPECT_LT(wing->AngleOfAttack, -45);
            steps(24);
            EXPECT_LT(rb->angularVelocity().z, 0.9f) << "the roll slows";
        } else {
            // With damping at zero the strip leaves out the speed due to roll, which leaves it no
            // air and so no angle.
            EXPECT_EQ(wing->AngleOfAttack, 0);
            steps(24);
            EXPECT_NEAR(rb->angularVelocity().z, 1, 1e-3f) << "nothing resists the roll";
        }
    }
}

TEST_F(WingStand, FlatPlateWingLiftsAWeightlessBodyUpwards) {
    load([&](Scene& s) { buildWing(s); });
    Rigidbody* rb = body();
    steps(1);
    // The body stays level while its path dips 4 degrees, so the air comes from 4 degrees below.
    // It starts with a sink of about 2.8 m/s, which is why the change over one step is measured
    // and not the speed itself.
    rb->setVelocity(Vector3(0, -std::sin(4 * Mathf::Deg2Rad), std::cos(4 * Mathf::Deg2Rad)) * 40);
    const float before = rb->velocity().y;
    steps(1);
    // L = q S CL = 0.5 1.29 1600 20 (2 pi 4 deg) ~ 8.6 kN on 1000 kg: about 0.17 m/s in 0.02 s.
    EXPECT_NEAR(rb->velocity().y - before, 0.17f, 0.03f);
}

// ---- Modifiers ----------------------------------------------------------

struct Corners {
    // Root and tip leading edge, then tip and root trailing edge: a strip 1 m wide with a chord of
    // 2 m, centred on z = 0.
    Vector3 p0{0, 0, 1}, p1{1, 0, 1}, p2{1, 0, -1}, p3{0, 0, -1};
};

TEST(ControlSurfaceGeometry, HingeAndDeflectionTable) {
    Scene scene("surface");
    auto* cs = scene.createObject("Elevator")->AddComponent<ControlSurface>();
    // Gives the table three kinds of strip: 0 is affected, 1 is switched off, and 5 lies past the
    // end of the list.
    cs->AffectedSections = {true, false};
    struct Case {
        const char* what;
        float hinge, deflection;
        int section;
        Vector3 p2, p3;
    };
    // With the hinge on the leading edge the full 2 m chord turns. At 20 degrees the trailing edge
    // rises by 0.684 and ends at z = 1 - 1.879 = -0.879.
    const float c20 = std::cos(20 * Mathf::Deg2Rad) * 2, s20 = std::sin(20 * Mathf::Deg2Rad) * 2;
    const Case cases[] = {
        {"no deflection", 0.25f, 0, 0, {1, 0, -1}, {0, 0, -1}},
        {"hinge on the trailing edge", 0, 30, 0, {1, 0, -1}, {0, 0, -1}},
        {"hinge on the leading edge turns the whole strip", 1, 20, 0, {1, s20, 1 - c20}, {0, s20, 1 - c20}},
        {"an unaffected strip", 1, 20, 1, {1, 0, -1}, {0, 0, -1}},
        {"a strip beyond the flags", 1, 20, 5, {1, 0, -1}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cs->RootHingeDistanceFromTrailingEdge = cs->TipHingeDistanceFromTrailingEdge = c.hinge;
        cs->CurrentDeflection = c.deflection;
        // The corners are changed in place, so each case needs a fresh set or it would add to the
        // deflection before it.
        Corners k;
        cs->ModifyWingGeometry(c.section, k.p0, k.p1, k.p2, k.p3);
        EXPECT_TRUE((k.p2 - c.p2).magnitude() < 1e-4f) << k.p2.x << " " << k.p2.y << " " << k.p2.z;
        EXPECT_TRUE((k.p3 - c.p3).magnitude() < 1e-4f) << k.p3.x << " " << k.p3.y << " " << k.p3.z;
        EXPECT_EQ(k.p0, Vector3(0, 0, 1));
    }
    // Positive deflection about the root-to-tip hinge raises the trailing
    // edge: like a raised aileron, it lowers the strip's angle of attack.
    cs->RootHingeDistanceFromTrailingEdge = cs->TipHingeDistanceFromTrailingEdge = 0.25f;
    // A quarter of the 2 m chord is a 0.5 m flap, so 15 degrees lifts the trailing edge by about
    // 0.13 m. That tilts the line from leading to trailing edge by about 3.7 degrees, well past
    // the limit of 2 below.
    cs->CurrentDeflection = 15;
    Corners k;
    cs->ModifyWingGeometry(0, k.p0, k.p1, k.p2, k.p3);
    Wing::SectionInput in;
    in.p0 = k.p0, in.p1 = k.p1, in.p2 = k.p2, in.p3 = k.p3;
    in.right = {1, 0, 0};
    in.airflow = {0, 0, -40};
    EXPECT_LT(Wing::EvaluateSection(in).angleOfAttack, -2);
}

class ControlSurfaceInput : public FlightFixture {};

TEST_F(ControlSurfaceInput, InputThroughTheCurveAndTheVisualLimit) {
    ControlSurface* cs = nullptr;
    load([&](Scene& s) {
        GameObject* go = s.createObject("Aileron");
        cs = go->AddComponent<ControlSurface>();
        cs->Is_Horizontal = true;
        cs->MaxDeflectionDegrees = 20;
        cs->Controller.AxisName = "Horizontal";
        cs->PlaneModel = s.createObject("Model");
    });
    // This setting is shared by all tests, so the last line of the test turns it on again.
    InputFeed::setDesktopMapping(false);
    InputFeed::setAxis("Horizontal", -0.5f);
    steps(1);
    EXPECT_EQ(cs->CurrentDeflection, 0) << "not controllable: keeps its deflection";
    cs->SetControllable(true);
    steps(1);
    // Half the stick times 20 degrees, reached within one step. The curve is left at its default,
    // which therefore has to pass -0.5 through unchanged.
    EXPECT_NEAR(cs->CurrentDeflection, -10, 1e-4f);
    InputFeed::setAxis("Horizontal", 0);
    steps(1);
    EXPECT_NEAR(cs->CurrentDeflection, 0, 1e-4f);

    const Quaternion tipped = Quaternion(0.3f, 0.1f, 0.4f, 0.86f);
    const Quaternion limited = ControlSurface::LimitAttitude(tipped);
    // Only x and z are over their limits: 0.3 is cut to 0.25 and 0.4 to 0.35, while y and w stay.
    // The shortened quaternion, about 0.967 long, is then scaled back to 1.
    const float m = std::sqrt(0.25f * 0.25f + 0.1f * 0.1f + 0.35f * 0.35f + 0.86f * 0.86f);
    EXPECT_NEAR(limited.x, 0.25f / m, 1e-4f);
    EXPECT_NEAR(limited.z, 0.35f / m, 1e-4f);
    cs->PlaneModel->transform()->setRotation(Quaternion::AngleAxis(40, {1, 0, 0}));  // x ~ 0.34
    steps(1);
    // Clamped to 0.25, then normalised again: a little over 0.25 in the end.
    const float w = std::cos(20 * Mathf::Deg2Rad);
    // A turn of 40 degrees about x has w = cos 20, about 0.94, so the result is 0.25 / 0.972, or
    // about 0.257.
    EXPECT_NEAR(cs->PlaneModel->transform()->rotation().x, 0.25f / std::sqrt(0.25f * 0.25f + w * w), 1e-4f);
    InputFeed::setDesktopMapping(true);
}

TEST(GroundEffectReadings, HeightInChordsAndSpans) {
    Scene scene("ground");
    auto* ge = scene.createObject("Wing")->AddComponent<GroundEffect>();
    ge->CLHeightVsChord = ResponseCurve::Linear(0, 0, 1, 1);  // reads back where it was read
    ge->CDHeightVsSpan = ResponseCurve::Linear(0, 0, 1, 1);
    ge->Wingspan = 10;
    struct Case {
        float distance, facing, chord, lift, drag;
    };
    const Case cases[] = {
        {2, 1, 2, 1, 0.2f},                            // one mean chord below
        {1, 1, 2, 0.5f, 0.1f},                         // half a chord
        {0.5f, 0, 2, 1, 1},                            // ground seen edge-on counts for nothing
        {1, 0.5f, 2, 0.75f, 0.55f}, {20, 1, 2, 1, 1},  // capped at 1
    };
    // Facing blends from 1, no effect, towards the curve's reading. For a distance of 1 and a
    // facing of 0.5, lift reads 1 / 2 = 0.5 and becomes 0.75, and drag reads 1 / 10 = 0.1 and
    // becomes 0.55.
    for (const Case& c : cases) {
        const GroundEffect::Coefficients k = ge->FromHit(c.distance, c.facing, c.chord);
        EXPECT_NEAR(k.lift, c.lift, 1e-4f) << c.distance << " " << c.facing;
        EXPECT_NEAR(k.drag, c.drag, 1e-4f) << c.distance << " " << c.facing;
    }
}

class GroundEffectProbe : public FlightFixture {};

TEST_F(GroundEffectProbe, ProbesTheGroundBelowTheStrip) {
    GroundEffect* ge = nullptr;
    load([&](Scene& s) {
        addGround(s, 0);
        GameObject* w = s.createObject("Wing");
        w->transform()->setPosition({0, 1, 0});
        ge = w->AddComponent<GroundEffect>();
        ge->CLHeightVsChord = ResponseCurve::Linear(0, 0, 1, 1);
        ge->CDHeightVsSpan = ResponseCurve::Linear(0, 0, 1, 1);
    });
    steps(1);
    // A strip of 2 m chord 1 m above flat ground: half a chord, a tenth of the span.
    const Corners k;
    // The corners are passed in world space, so they are raised by hand to the height of the wing
    // object.
    const GroundEffect::Coefficients c = ge->GetGroundEffectCoefficients(
        k.p0 + Vector3(0, 1, 0), k.p1 + Vector3(0, 1, 0), k.p2 + Vector3(0, 1, 0), k.p3 + Vector3(0, 1, 0));
    EXPECT_NEAR(c.lift, 0.5f, 1e-3f);
    // Wingspan is not set in this test; 1 m reading as 0.1 means the component works with a span
    // of 10.
    EXPECT_NEAR(c.drag, 0.1f, 1e-3f);
    // Out of reach of the probe: no ground effect.
    const Vector3 up(0, 30, 0);
    const GroundEffect::Coefficients none =
        ge->GetGroundEffectCoefficients(k.p0 + up, k.p1 + up, k.p2 + up, k.p3 + up);
    // Exactly 1, the value that leaves lift and drag as they are.
    EXPECT_EQ(none.lift, 1);
    EXPECT_EQ(none.drag, 1);
}

}  // namespace
}  // namespace sky::test
