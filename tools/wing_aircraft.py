"""Builds the wing-element aircraft templates from content/aircraft/wing.json.

Each entry becomes a scene-file object in the same form as the arcade
entries of content/aircraft/arcade.json (paths inside start with the
aircraft's name), so tools/make_gameplay_scene.py adapts both kinds alike.
An aircraft is a rigid body with:
  - two main wing panels (the left one mirrored), each with an aileron on
    its outer strips, ground effect, and the stall horn on the left one;
  - a two-panel tailplane with elevators and a fin with a rudder, all in
    the propeller's wash;
  - an engine at the nose with its propeller, started from the panel's
    start button (a reflected input of the screen panel);
  - nose and main wheels with brakes, nose-wheel steering, rolling sounds,
    and the gear (retractable on some aircraft);
  - a cockpit with needle gauges, a horizon, yoke, throttle and pedals.
Axes: the pilot's roll and rudder read "Horizontal" (right positive), pitch
reads "Vertical" (forward positive, nose down).
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "content", "aircraft", "wing.json")
PANEL = "Canvas/FSPanel"


def comp(type_name, **fields):
    c = {"type": type_name}
    c.update(fields)
    return c


# The airframe's own colliders sit on this layer, which the ground-effect
# probes (layer 0 only) do not see: a wing strip over the fuselage must not
# take the fuselage for the ground.
AIRFRAME_LAYER = 8


def obj(name, components=None, children=None, position=None, rotation=None, scale=None, active=None,
        layer=None):
    o = {"name": name}
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        o["rotation"] = [round(v, 4) for v in rotation]
    if scale is not None:
        o["scale"] = [round(v, 4) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def polyline(points):
    """A response curve through (t, v) points, straight between them."""
    keys = []
    for i, (t, v) in enumerate(points):
        left = (v - points[i - 1][1]) / (t - points[i - 1][0]) if i > 0 else 0.0
        right = (points[i + 1][1] - v) / (points[i + 1][0] - t) if i + 1 < len(points) else 0.0
        keys.append([t, v, round(left, 6), round(right, 6)])
    return keys


# Section characteristics against the angle of attack in degrees: a cambered
# wing section of a light aircraft (finite-span slope, stall at 14 degrees)
# and a symmetric one for the tail.
MAIN_FOIL = comp(
    "Aerofoil",
    CL=polyline([(-90, 0), (-20, -0.6), (-14, -1.0), (0, 0.35), (14, 1.5), (17, 1.25), (25, 0.95), (45, 1.0),
                 (90, 0)]),
    CD=polyline([(-90, 1.2), (-45, 1.0), (-20, 0.3), (-10, 0.06), (0, 0.028), (5, 0.04), (10, 0.07), (14, 0.11),
                 (17, 0.2), (25, 0.4), (45, 1.0), (90, 1.2)]),
    CM=polyline([(-20, 0.0), (-14, -0.04), (0, -0.06), (14, -0.07), (25, -0.12), (90, -0.3)]),
)
TAIL_FOIL = comp(
    "Aerofoil",
    CL=polyline([(-90, 0), (-25, -0.6), (-14, -0.95), (14, 0.95), (25, 0.6), (90, 0)]),
    CD=polyline([(-90, 1.2), (-25, 0.4), (-14, 0.1), (0, 0.012), (14, 0.1), (25, 0.4), (90, 1.2)]),
    CM=polyline([(0, 0)]),
)


def flags(n, first, last):
    return [first <= i <= last for i in range(n)]


def surface(kind, axis, invert, max_deg, sections, hinge):
    return comp("ControlSurface", **{kind: True}, MaxDeflectionDegrees=max_deg,
                RootHingeDistanceFromTrailingEdge=hinge, TipHingeDistanceFromTrailingEdge=hinge,
                AffectedSections=sections, InputCurve=polyline([(0, 0), (1, 1)]),
                Controller={"Source": "InputManager", "AxisName": axis, "Invert": invert})


def main_wing(a, side):
    n = a["name"]
    half = a["span"] / 2
    x = side * (half / 2 + 0.15)
    sign_scale = 1 if side > 0 else -1
    comps = [
        comp("Wing", Aerofoil=n + "/Aerofoils/Main", SectionCount=10, WingTipWidthZeroToOne=a["taper"],
             WingTipAngle=a["washout"]),
        surface("Is_Horizontal", "Horizontal", False, 18, flags(10, 6, 9), 0.25),
        comp("GroundEffect", CLHeightVsChord=polyline([(0, 1.4), (0.3, 1.2), (1, 1)]),
             CDHeightVsSpan=polyline([(0, 0.6), (0.5, 0.85), (1, 1)]), Wingspan=a["span"]),
    ]
    if side < 0:
        comps.append(comp("MirrorWing"))
    return obj("Wing" + ("Right" if side > 0 else "Left"), comps,
               position=(x, a["wingY"], a["wingZ"]), rotation=(-a["incidence"], 0, side * a["dihedral"]),
               scale=(sign_scale * (half - 0.15), 0.12, a["chord"]))


def stall_vane(a):
    """A stall-warning vane: a one-strip wing of a few square centimetres at
    the left wing root's leading edge, set like the root, so its angle of
    attack is the root's; the horn sounds from 10 degrees, a few before the root stalls."""
    return obj("StallVane", [
        comp("Wing", SectionCount=1, CDOverride=0),
        comp("StallWarner", StallWarnerClip="stall_horn", AngleOfAttackToTrigger=10),
    ], position=(-0.6, a["wingY"], a["wingZ"] + a["chord"] / 2 + 0.05), rotation=(-a["incidence"], 0, 0),
        scale=(0.1, 0.02, 0.1))


def tail(a, side):
    n = a["name"]
    half = a["tailSpan"] / 2
    sections = [True] * 4
    return obj("Tail" + ("Right" if side > 0 else "Left"), [
        comp("Wing", Aerofoil=n + "/Aerofoils/Tail", SectionCount=4),
        # Forward (positive "Vertical") lowers the nose: the right panel's
        # positive deflection raises its trailing edge, the mirrored left's lowers it.
        surface("Is_Vertical", "Vertical", side > 0, 26, sections, 0.45),
        comp("PropWash", AffectedSections=sections, PropWashSource=n + "/Engine", PropWashStrength=0.004),
    ] + ([comp("MirrorWing")] if side < 0 else []),
        position=(side * (half / 2 + 0.05), 0.35, -a["tailArm"]), rotation=(-a["tailIncidence"], 0, 0),
        scale=((1 if side > 0 else -1) * (half - 0.05), 0.08, a["tailChord"]))


def fin(a):
    n = a["name"]
    sections = [True] * 4
    return obj("Fin", [
        comp("Wing", Aerofoil=n + "/Aerofoils/Tail", SectionCount=4, WingTipWidthZeroToOne=0.7),
        surface("Is_Daigonal", "Horizontal", True, 15, sections, 0.4),
        comp("PropWash", AffectedSections=sections, PropWashSource=n + "/Engine", PropWashStrength=0.004),
    ], position=(0, 0.45 + a["finHeight"] / 2, -a["tailArm"] - 0.1), rotation=(0, 0, 90),
        scale=(a["finHeight"], 0.08, a["finChord"]))


def engine(a):
    n = a["name"]
    blade = comp("MeshRenderer", mesh="box", size=[0.12, 1.8, 0.05], color=[0.15, 0.15, 0.15, 1])
    disc = comp("MeshRenderer", mesh="cylinder", size=[1.8, 0.02, 1.8], color=[0.6, 0.6, 0.6, 0.35],
                castShadows=False)
    return obj("Engine", [
        comp("Engine", ForceAtMaxRPM=a["thrust"], IdleRPM=600, MaxRPM=a["maxRPM"], RPMToUseFastProp=900,
             RPMLerpSpeed=1.2,
             PercentageForceAppliedVSAirspeedKTS=polyline([(0, 100), (60, 90), (100, 78), (140, 62),
                                                          (a["maxSpeed"] + 30, 0)]),
             EngineStartClip="takeoff", EngineRunClip="engine", PitchAtIdleRPM=0.5, PitchAtMaxRPM=1.1,
             AnimatedPropellerPivot=n + "/Engine/Propeller",
             SlowPropeller=n + "/Engine/Propeller/Blades", FastPropeller=n + "/Engine/Propeller/Disc",
             EngineStartController={"Source": "Reflected", "ReflectedComponent": PANEL,
                                    "ReflectedComponentType": "FS_Controls",
                                    "ReflectedFieldName": "Is_EngineStartHeld"},
             ThrottleController={"Source": "Manual"}),
    ], [obj("Propeller", children=[obj("Blades", [blade]), obj("Disc", [disc], rotation=(90, 0, 0), active=False)],
            position=(0, 0, 0.1))], position=(0, 0.1, 3.3))


def wheel(a, name, x, z, nose):
    n = a["name"]
    comps = [
        comp("WheelCollider", radius=0.35, suspensionDistance=0.3, spring=35000, damper=4500,
             sidewaysStiffness=1.2),
        comp("WheelBrake", BrakeTorque=1000 if not nose else 0, Controller={"Source": "Manual"}),
        comp("WheelAudio", WheelRollClip="wheel_roll", RPMForMaxVolume=900, MaxVolume=0.3),
    ]
    if nose:
        comps.append(comp("SteerableNosewheel", MaxDeflectionDegrees=25,
                          Controller={"Source": "InputManager", "AxisName": "Horizontal"}))
    return obj(name, comps, position=(x, -0.9, z))


def gear_model(a):
    """Tyres and legs, shown by the gear while it is down."""
    parts = []
    for name, x, z in (("Nose", 0, 2.5), ("Left", -1.3, -0.3), ("Right", 1.3, -0.3)):
        parts.append(obj("Tyre" + name, [comp("MeshRenderer", mesh="cylinder", size=[0.7, 0.2, 0.7],
                                               color=[0.1, 0.1, 0.1, 1])], position=(x, -1.1, z), rotation=(0, 0, 90)))
        parts.append(obj("Leg" + name, [comp("MeshRenderer", mesh="box", size=[0.08, 0.6, 0.08],
                                              color=[0.3, 0.3, 0.3, 1])], position=(x, -0.75, z)))
    return obj("GearModel", children=parts)


def needle(name, source, lo, hi, lo_deg, hi_deg, length, colour):
    return obj(name, [comp("NeedleInstrument", Source=source, MinValue=lo, MaxValue=hi,
                           MinAngleDegrees=lo_deg, MaxAngleDegrees=hi_deg, RotationAxis=[0, 0, 1])],
               [obj("Tip", [comp("MeshRenderer", mesh="box", size=[0.006, length, 0.004], color=colour)],
                    position=(0, length / 2, 0))], position=(0, 0, -0.008))


def gauge(name, source, lo, hi, pos, lo_deg=0.0, hi_deg=-300.0, short=None):
    """A round gauge; `short` adds a second, shorter needle (source, lo, hi),
    as the altimeter's thousands hand."""
    face = obj("Face", [comp("MeshRenderer", mesh="cylinder", size=[0.11, 0.01, 0.11], color=[0.05, 0.05, 0.05, 1])],
               rotation=(90, 0, 0))
    hands = [needle("Needle", source, lo, hi, lo_deg, hi_deg, 0.045, [1, 1, 1, 1])]
    if short:
        hands.append(needle("ShortNeedle", short[0], short[1], short[2], lo_deg, hi_deg, 0.028, [1, 0.8, 0.2, 1]))
    return obj(name, children=[face] + hands, position=pos)


def cockpit(a):
    eye_z = 1.2
    panel = obj("InstrumentPanel", [comp("MeshRenderer", mesh="box", size=[1.1, 0.3, 0.05],
                                         color=[0.2, 0.2, 0.22, 1])], [
        gauge("Airspeed", "AirspeedKnots", 0, 200, (-0.36, 0.02, -0.03)),
        obj("Horizon", [comp("AttitudeIndicator")], [
            obj("Sky", [comp("MeshRenderer", mesh="box", size=[0.11, 0.055, 0.005], color=[0.3, 0.55, 0.95, 1])],
                position=(0, 0.027, 0)),
            obj("Ground", [comp("MeshRenderer", mesh="box", size=[0.11, 0.055, 0.005], color=[0.55, 0.35, 0.15, 1])],
                position=(0, -0.027, 0)),
        ], position=(-0.12, 0.02, -0.03)),
        gauge("Altimeter", "AltitudeHundredsFeet", 0, 10, (0.12, 0.02, -0.03), 0, -360,
              short=("AltitudeThousandsFeet", 0, 10)),
        gauge("Climb", "RateOfClimbFPM", -2000, 2000, (0.36, 0.02, -0.03), 90, -270),
        gauge("RPM", "EngineRPM", 0, 3000, (0.36, -0.1, -0.03)),
        gauge("Heading", "Heading", 0, 360, (-0.12, -0.1, -0.03), 0, -360),
    ], position=(0, 0.75, eye_z + 0.75))
    yoke = obj("Yoke", [comp("Yoke", MaxPitchTranslationMeters=0.08, MaxRollDeflectionDegrees=35,
                             PitchAxis=[0, 0, 1], RollAxis=[0, 0, 1],
                             PitchController={"AxisName": "Vertical"}, RollController={"AxisName": "Horizontal",
                                                                                       "Invert": True})],
               [obj("Wheel", [comp("MeshRenderer", mesh="box", size=[0.34, 0.05, 0.04], color=[0.1, 0.1, 0.1, 1])])],
               position=(-0.3, 0.5, eye_z + 0.45))
    stick = obj("Throttle", [comp("ThrottleStick", MaxDeflectionDegrees=40, ThrottleAxis=[1, 0, 0],
                                  Controller={"AxisName": "Throttle"})],
                [obj("Knob", [comp("MeshRenderer", mesh="box", size=[0.03, 0.16, 0.03], color=[0.1, 0.1, 0.1, 1])],
                     position=(0, 0.08, 0))], position=(0, 0.45, eye_z + 0.55))
    pedals = [obj("Pedal" + s, [comp("RudderPedal", TranslateAxis=[0, 0, 1], DeflectionMeters=0.06,
                                     Controller={"AxisName": "Horizontal", "Invert": s == "Right"})],
                  [obj("Plate", [comp("MeshRenderer", mesh="box", size=[0.08, 0.12, 0.02],
                                       color=[0.3, 0.3, 0.3, 1])])],
                  position=(x, 0.05, eye_z + 0.9)) for s, x in (("Left", -0.35), ("Right", -0.15))]
    return obj("Cockpit", children=[panel, yoke, stick] + pedals)


def visual(a):
    """The hangar's model of the aircraft, painted in its slot's colours by
    the level (AeroplaneLivery); the propeller, gear and cockpit are parts of their own."""
    blast = obj("Blast", [
        comp("MeshRenderer", mesh="sphere", size=[14, 14, 14], color=[1, 0.45, 0.1, 0.9], castShadows=False),
        comp("Light", lightType="Point", intensity=4, range=80, color=[1, 0.6, 0.2, 1]),
    ], active=False)
    # No propeller blades and no undercarriage of the model's own: the engine's
    # propeller spins, and GearModel retracts with the gear.
    model = obj("Model", [comp("MeshRenderer", mesh="aircraft", size=[a["span"], 2.2, 7.5], params=[0, 0, 0],
                               color=a["colour"])],
                [blast], position=(0, 0.2, 0))
    return obj("Visual", children=[model])


def entry(a):
    n = a["name"]
    children = [
        obj("Aerofoils", children=[obj("Main", [MAIN_FOIL]), obj("Tail", [TAIL_FOIL])]),
        obj("CenterOfGravity", [comp("CenterOfGravity")], position=(0, 0.1, a["cgZ"])),
        obj("Body", [comp("BoxCollider", size=[1.1, 1.3, 7.0], center=[0, 0.1, 0.0])], layer=AIRFRAME_LAYER),
        obj("WingBox", [comp("BoxCollider", size=[a["span"], 0.2, a["chord"]])], position=(0, a["wingY"], a["wingZ"]),
            layer=AIRFRAME_LAYER),
        main_wing(a, -1), main_wing(a, 1), stall_vane(a), tail(a, -1), tail(a, 1), fin(a), engine(a),
        wheel(a, "WheelNose", 0, 2.5, True), wheel(a, "WheelLeft", -1.3, -0.3, False),
        wheel(a, "WheelRight", 1.3, -0.3, False),
        gear_model(a), cockpit(a), visual(a),
    ]
    return obj(n, [
        comp("Rigidbody", mass=a["mass"], drag=a["bodyDrag"], angularDrag=0.4, inertiaTensor=a["inertia"]),
        comp("LandingGear", ToggleLandingGearClip="gear_motor", ToggleLandingGearAnimationObject=n + "/GearModel", GearDownDrag=a["bodyDrag"],
             GearUpDrag=a["gearUpDrag"] if a["retractable"] else a["bodyDrag"],
             LandingGearController={"Source": "Manual"}),
        comp("WindAudio", WindClip="wind", VelocityForMaxVolume=90, MaxVolume=0.4),
        # The end-of-level shot: from the left front quarter, three spans off
        # and half a span up, waiting two seconds ahead of a flying aircraft.
        comp("VictoryShot", Offset=[round(-3.0 * a["span"], 2), round(0.5 * a["span"], 2), round(a["span"], 2)],
             LeadSeconds=2),
        # Filled in by the scene generator with the camera set (it owns the
        # Aircraft component of every template).
    ], children), {"MaxSpeed": a["maxSpeed"], "OverrideInertiaTensor": True, "InertiaTensor": a["inertia"],
                   "RollwiseDamping": 1}


def entries():
    """(template, Aircraft settings, hangar slot) for every wing-element aircraft."""
    with open(DATA) as f:
        data = json.load(f)
    out = []
    for a in data.get("aircraft", []):
        tpl, settings = entry(a)
        out.append((tpl, settings, a["slot"]))
    return out
