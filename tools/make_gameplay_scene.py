#!/usr/bin/env python3
"""Writes content/scenes/GameplayEurope.json, the gameplay scene.

The scene is large and regular (ten countries of level holders, two
airports, two aeroplanes, the cockpit), so it is generated here and both
this tool and its output are committed. Edit this file, run it, and commit
the two together:

    python3 tools/make_gameplay_scene.py            # writes the scene
    python3 tools/make_gameplay_scene.py --check    # fails if the file is stale

The aeroplane templates are the tuned entries of content/aircraft/arcade.json
(see the aeroplanes section below).

Layout (metres, +z north):
  Airport1 at the origin: Runway1 from z=0 to z=3000 along +z.
  Airport2 at (3000, 0, 6000): Runway2 from z=6000 to z=9000 along +z.
  Country 0: level 1 takes off from Runway1 heading north, level 2 from
  Runway2, level 3 from the north end of Runway1 heading south. The
  training flight starts on Runway1 as level 1 does.
"""
import argparse
import copy
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENE = os.path.join(ROOT, "content", "scenes", "GameplayEurope.json")
AIRCRAFT_DIR = os.path.join(ROOT, "content", "aircraft")

COUNTRIES = 10
RUNWAY_TOP = 0.1      # runway surfaces stand this far above the terrain
RUNWAY_LENGTH = 3000.0
RUNWAY_WIDTH = 60.0
CONTROL_POINT_AHEAD = 60.0  # control point, metres along the take-off run from the start


# ---- small builders ---------------------------------------------------------

def obj(name, components=None, children=None, position=None, rotation=None, scale=None, tag=None,
        active=None, layer=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        o["rotation"] = [round(v, 4) for v in rotation]
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_name, **fields):
    c = {"type": type_name}
    c.update(fields)
    return c


def call(target, op, arg=None):
    c = {"target": target, "call": op}
    if arg is not None:
        c["arg"] = arg
    return c


def rect(anchor, size, pivot=(0.5, 0.5)):
    return comp("UiRect", anchorMin=list(anchor), anchorMax=list(anchor), size=list(size), pivot=list(pivot))


def label(name, text, size=(300, 60), font=28):
    return obj(name, [rect((0.5, 0.5), size), comp("Text", text=text, fontSize=font, alignment="MiddleCenter")])


# ---- world ------------------------------------------------------------------

def terrain():
    # Flat around the airports and the climb-out paths, rolling hills beyond.
    res, span, height = 65, 24000.0, 600.0
    corner = (-8000.0, -6000.0)
    heights = []
    for iz in range(res):
        z = corner[1] + span * iz / (res - 1)
        for ix in range(res):
            x = corner[0] + span * ix / (res - 1)
            dx = max(0.0, abs(x - 1500.0) - 4500.0)
            dz = max(0.0, abs(z - 6000.0) - 9000.0)
            ramp = min(1.0, math.hypot(dx, dz) / 2500.0)
            hills = 0.5 + 0.25 * math.sin(x / 1300.0) + 0.25 * math.cos(z / 1700.0)
            heights.append(round(ramp * hills, 4))
    return obj("Terrain", [
        comp("TerrainCollider", resolution=res, size=[span, height, span], heights=heights),
        comp("MeshRenderer", mesh="terrain", size=[span, height, span], color=[0.33, 0.5, 0.25, 1],
             castShadows=False),
    ], position=(corner[0], 0, corner[1]), tag="Ground")


def airport(index, origin):
    x, _, z = origin
    runway = obj("Runway%d" % index, [
        comp("BoxCollider", size=[RUNWAY_WIDTH, 0.2, RUNWAY_LENGTH], center=[0, -0.1, 0]),
        comp("MeshRenderer", mesh="box", size=[RUNWAY_WIDTH, 0.2, RUNWAY_LENGTH], color=[0.22, 0.22, 0.24, 1]),
    ], position=(x, RUNWAY_TOP, z + RUNWAY_LENGTH / 2), tag="RunWay")
    tower = obj("Tower", [
        comp("BoxCollider", size=[12, 40, 12]),
        comp("MeshRenderer", mesh="box", size=[12, 40, 12], color=[0.8, 0.8, 0.75, 1]),
    ], position=(x - 120, 20, z + 400), tag="Objects")
    hangar = obj("Hangar", [
        comp("BoxCollider", size=[60, 18, 40]),
        comp("MeshRenderer", mesh="box", size=[60, 18, 40], color=[0.55, 0.58, 0.6, 1]),
    ], position=(x - 130, 9, z + 900), tag="Objects")
    return obj("Airport%d" % index, children=[runway, tower, hangar])


def control_point(name, position, yaw):
    return obj(name, [comp("BoxCollider", isTrigger=True, size=[RUNWAY_WIDTH, 30, 6]), comp("ControlPoint")],
               position=position, rotation=(0, yaw, 0))


# Start points of country 0: (runway origin x, z of the start, heading).
COUNTRY0_STARTS = [
    (0.0, 60.0, 0.0),                     # level 1: Runway1 northwards
    (3000.0, 6060.0, 0.0),                # level 2: Runway2 northwards
    (0.0, RUNWAY_LENGTH - 60.0, 180.0),   # level 3: Runway1 southwards
]


def start_height(planes):
    # Start points serve every aeroplane: the tallest undercarriage decides.
    return RUNWAY_TOP + max(rest_height(p) for p in planes)


def ahead(x, z, yaw, metres):
    r = math.radians(yaw)
    return x + math.sin(r) * metres, z + math.cos(r) * metres


# ---- aeroplanes --------------------------------------------------------------
#
# The aeroplane templates are the tuned entries of content/aircraft/arcade.json
# (scene-file objects, first two entries in order), adapted to the gameplay
# scene:
#   - they sit under the inactive "Flights" holder, so paths inside an entry
#     ("Trainer/CamPos") are rewritten to scene paths ("Flights/Trainer/CamPos");
#   - the root is tagged "Player" (the chase camera looks for it), and the
#     colliders on the root move to a child "Body" tagged "Body", as the
#     destinations and rings count only colliders with that tag; other
#     collider children are tagged "Body" as well;
#   - a visible model and a smoke object are added when the entry has none.
# While the file holds only one entry, the second template is a copy of it
# under another name (same tuned values), so both slots of the hangar fly.

COLLIDERS = ("BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider")
MODEL_COLOURS = ([0.9, 0.9, 0.95, 1], [0.85, 0.2, 0.2, 1])


def aircraft_entries():
    path = os.path.join(AIRCRAFT_DIR, "arcade.json")
    with open(path) as f:
        entries = [copy.deepcopy(e) for e in json.load(f).get("aircraft", [])[:2]]
    if not entries:
        sys.exit("content/aircraft/arcade.json holds no aeroplanes")
    if len(entries) == 1:
        first = entries[0]["name"]
        twin = rewrite_paths(copy.deepcopy(entries[0]), first, "")
        twin = json.loads(json.dumps(twin).replace('"%s/' % first, '"%s2/' % first))
        twin["name"] = first + "2"
        print("note: content/aircraft/arcade.json has one aeroplane; %s2 is a copy of it" % first, file=sys.stderr)
        entries.append(twin)
    return entries


def rewrite_paths(node, name, prefix):
    if isinstance(node, dict):
        return {k: (v if k == "name" else rewrite_paths(v, name, prefix)) for k, v in node.items()}
    if isinstance(node, list):
        return [rewrite_paths(v, name, prefix) for v in node]
    if isinstance(node, str) and (node == name or node.startswith(name + "/")):
        return prefix + node
    return node


def rest_height(entry):
    """Origin height above the surface with the wheels resting on it."""
    best = 1.45
    for child in entry.get("children", []):
        for c in child.get("components", []):
            if c["type"] == "WheelCollider":
                y = child.get("position", [0, 0, 0])[1] + c.get("center", [0, 0, 0])[1]
                h = -y + c.get("radius", 0.5) + c.get("suspensionDistance", 0.3) * c.get("targetPosition", 0.5)
                best = round(h + 0.05, 3)
    return best


def aeroplane(entry, index):
    name = entry["name"]
    e = rewrite_paths(entry, name, "Flights/")
    e["tag"] = "Player"
    colliders = [c for c in e.get("components", []) if c["type"] in COLLIDERS]
    e["components"] = [c for c in e.get("components", []) if c["type"] not in COLLIDERS]
    children = e.setdefault("children", [])
    for child in children:
        if any(c["type"] in COLLIDERS for c in child.get("components", [])):
            child["tag"] = "Body"
    if colliders:
        children.insert(0, obj("Body", colliders, tag="Body"))
    names = {c["name"] for c in children}
    if "Model" not in names:
        children.append(obj("Model", [comp("MeshRenderer", mesh="aircraft", size=[10, 2.2, 9],
                                           color=MODEL_COLOURS[index % len(MODEL_COLOURS)])]))
    if "Smoke" not in names:
        children.append(obj("Smoke", [comp("TrailRenderer")], position=(0, 0, -5), active=False))
    return e


# ---- cockpit and pages ------------------------------------------------------

def canvas():
    c = "Canvas"
    throttle = obj("ThrottleLever", [
        rect((0.92, 0.3), (90, 360)),
        comp("Image", kind="Rounded", cornerRadius=12),
        comp("Scrollbar", direction="BottomToTop", handleRect=c + "/ThrottleLever/Handle",
             onValueChanged=call(c + "/ThrottleLever", "HandleInput")),
        comp("InputAxisScrollbar", axis="Vertical"),
    ], [obj("Handle", [rect((0.5, 0.0), (90, 60)), comp("Image")])])
    brake = obj("BrakeButton", [
        rect((0.8, 0.12), (140, 140)),
        comp("Image", kind="Picture", sprite="brake_off"),
        comp("Button", onClick=call(c + "/BrakeButton", "Call_Break")),
        comp("BreakLogic", Btn_Breaks=c + "/BrakeButton", Sprite_BreaksOn="brake_on", Sprite_BreaksOff="brake_off",
             ThrotleStickGo=c + "/ThrottleLever"),
    ])
    rudder = obj("RudderSlider", [
        rect((0.5, 0.08), (420, 60)),
        comp("Image"),
        comp("Slider", minValue=0, maxValue=2, handleRect=c + "/RudderSlider/Handle",
             onDown=call(c + "/RudderSlider", "SliderDown"), onUp=call(c + "/RudderSlider", "SliderUp")),
        comp("RudderControls", RudderSlider=c + "/RudderSlider", ResetTime=0.25),
    ], [obj("Handle", [rect((0.5, 0.5), (60, 60)), comp("Image")])])

    def yaw(name, anchor, op):
        return obj(name, [
            rect(anchor, (120, 120)), comp("Image"),
            comp("Button", onDown=call(c + "/" + name, op), onUp=call(c + "/" + name, "SetAxisNeutralState")),
            comp("ButtonHandler", Name="Horizontal"),
        ])

    air_brake = obj("AirBrakeButton", [
        rect((0.08, 0.12), (140, 140)), comp("Image"),
        comp("Button", onDown=call(c + "/AirBrakeButton", "SetDownState"),
             onUp=call(c + "/AirBrakeButton", "SetUpState")),
        comp("ButtonHandler", Name="Fire1"),
    ])
    start = obj("Btn_Start", [
        rect((0.5, 0.3), (320, 110)), comp("Image", kind="Rounded", cornerRadius=20),
        comp("Button", onClick=call("LevelManager", "StartBusScene")),
    ], [label("Label", "START")])
    skip = obj("Skip_btn", [
        rect((0.9, 0.9), (220, 90)), comp("Image", kind="Rounded", cornerRadius=16),
        comp("Button", onClick=call("LevelManager", "SkipIntro")),
    ], [label("Label", "SKIP")], active=False)
    victory = obj("Victory_Page", [rect((0.5, 0.5), (900, 600)), comp("Image")],
                  [label("Title", "LEVEL COMPLETE", (800, 100), 48)], active=False)
    defeat = obj("Defeat_Page", [rect((0.5, 0.5), (900, 600)), comp("Image")], [
        label("Title", "LEVEL FAILED", (800, 100), 48),
        label("Message", "Oops...", (800, 80), 30),
    ], active=False)
    return obj(c, [comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=[1920, 1080]),
                   comp("UiRect")], [
        obj("Cockpit", [comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1])], [
            throttle, brake, rudder,
            yaw("YawLeft", (0.62, 0.2), "SetAxisNegativeState"),
            yaw("YawRight", (0.72, 0.2), "SetAxisPositiveState"),
            air_brake,
        ]),
        start, skip, victory, defeat,
    ])


def fix_cockpit_paths(node, prefix="Canvas"):
    """The cockpit widgets sit under Canvas/Cockpit: point their bindings there."""
    text = json.dumps(node)
    for w in ("ThrottleLever", "BrakeButton", "RudderSlider", "YawLeft", "YawRight", "AirBrakeButton"):
        text = text.replace('"%s/%s' % (prefix, w), '"%s/Cockpit/%s' % (prefix, w))
    return json.loads(text)


def tilt_sources():
    return obj("Tilt", children=[
        obj("Roll", [comp("TiltInput", mapping={"type": "NamedAxis", "axisName": "Mouse X"},
                          tiltAroundAxis="ForwardAxis", fullTiltAngle=25)]),
        obj("Pitch", [comp("TiltInput", mapping={"type": "NamedAxis", "axisName": "Mouse Y"},
                           tiltAroundAxis="SidewaysAxis", fullTiltAngle=25)]),
    ])


def camera_rig(first_start):
    x, z, yaw = first_start
    bx, bz = ahead(x, z, yaw, -16)
    return obj("CameraRig", [comp("AutoCam", m_MoveSpeed=3, m_TurnSpeed=1, m_RollSpeed=0.2, m_FollowTilt=True,
                                   m_SpinTurnLimit=90)], [
        obj("Pivot", children=[
            obj("MainCamera", [comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=10000),
                               comp("AudioListener")]),
        ]),
    ], position=(bx, 5, bz), rotation=(0, yaw, 0))


# ---- levels -----------------------------------------------------------------

LEVELS = [
    # task text, time limit, rings, reward, reference time, stars to collect, star coins (y, z)
    ("Fly the passengers from Airport 1 to the coast.", 600, 0, 1000, 240, 3, (500, 1000)),
    ("Take off from Airport 2 and fly the mail north.", 600, 0, 1200, 260, 3, (600, 1200)),
    ("Depart southwards and land at Airport 2.", 700, 0, 1500, 300, 3, (700, 1400)),
]


def level_holders():
    countries = []
    for c in range(COUNTRIES):
        kids = []
        if c == 0:
            for n, (_, time, rings, reward, _, _, _) in enumerate(LEVELS, start=1):
                kids.append(obj("Level%d" % n, [comp("LevelFullData", LeveL_Time=time, Level_Rings=rings,
                                                     LevelReward=reward, DelayAiPlanes=[])], active=False))
        countries.append(obj("Country%d" % c, children=kids))
    return obj("CountryLevelObj", children=countries)


def start_holders(planes):
    h = start_height(planes)
    countries = []
    for c in range(COUNTRIES):
        kids = []
        if c == 0:
            for n, (x, z, yaw) in enumerate(COUNTRY0_STARTS, start=1):
                kids.append(obj("Start%d" % n, position=(x, h, z), rotation=(0, yaw, 0), active=False))
        countries.append(obj("Country%d" % c, children=kids))
    return obj("LevelPos", children=countries)


def level_manager(planes):
    return obj("LevelManager", [comp(
        "LevelManager",
        Is_Test=False,
        Btn_Start="Canvas/Btn_Start",
        ThrottelObj="Canvas/Cockpit/ThrottleLever",
        LightsObject="Lights",
        LevelTime=[lv[4] for lv in LEVELS],
        Flights=["Flights/" + p["name"] for p in planes],
        LevelPos=["LevelPos/Country%d" % c for c in range(COUNTRIES)],
        HelpPos="HelpPos",
        HelpLevels=["HelpLevels/Training1"],
        HelpTask=["Push the throttle up, roll down the runway and lift off."],
        CountryLevelObj=["CountryLevelObj/Country%d" % c for c in range(COUNTRIES)],
        LevelTask=[lv[0] for lv in LEVELS],
        StarValues=[[0, lv[6][0], lv[6][1]] for lv in LEVELS],
        TotalStarsInLevel=[lv[5] for lv in LEVELS],
        TotalRingsInLevel=[lv[2] for lv in LEVELS],
        Victory_Page="Canvas/Victory_Page",
        Defeat_Page="Canvas/Defeat_Page",
        DefeatMeassageTxt="Canvas/Defeat_Page/Message",
        RefRigidBody="RefBody",
        Skip_btn="Canvas/Skip_btn",
        SavePointPos="SavePointPos",
        MainCamm="CameraRig/Pivot/MainCamera",
    )])


def scene():
    planes = aircraft_entries()
    h = start_height(planes)
    x1, z1, yaw1 = COUNTRY0_STARTS[0]
    control_points = []
    for i, (x, z, yaw) in enumerate(COUNTRY0_STARTS, start=1):
        cx, cz = ahead(x, z, yaw, CONTROL_POINT_AHEAD)
        control_points.append(control_point("ControlPoint%d" % i, (cx, 10, cz), yaw))
    objects = [
        obj("Sun", [comp("Light", lightType="Directional", shadows="Hard")], rotation=(50, -30, 0)),
        terrain(),
        obj("Airports", children=[airport(1, (0, 0, 0)), airport(2, (3000, 0, 6000))]),
        obj("ControlPoints", children=control_points),
        start_holders(planes),
        level_holders(),
        obj("HelpPos", position=(x1, h, z1), rotation=(0, yaw1, 0)),
        obj("HelpLevels", children=[obj("Training1", [comp("LevelFullData", LeveL_Time=6000, Level_Rings=0)],
                                        active=False)]),
        # Templates only: the level places a copy of the chosen one. The holder
        # stays inactive, so the templates themselves never fly.
        obj("Flights", children=[aeroplane(p, i) for i, p in enumerate(planes)], active=False),
        obj("Lights", [comp("MeshRenderer", mesh="box", size=[4, 0.3, 4], color=[1, 0.9, 0.3, 1])]),
        obj("RefBody", [comp("Rigidbody", isKinematic=True, useGravity=False, constraints=["FreezeRotation"])],
            position=(0, -500, 0)),
        obj("SavePointPos", position=(x1, h, z1)),
        obj("GameManager", [comp("GameManager")]),
        level_manager(planes),
        camera_rig(COUNTRY0_STARTS[0]),
        tilt_sources(),
        fix_cockpit_paths(canvas()),
    ]
    return {"name": "GameplayEurope", "objects": objects}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="fail if the committed scene differs from the tool's")
    ap.add_argument("--out", default=SCENE)
    args = ap.parse_args()
    text = json.dumps(scene(), indent=1) + "\n"
    if args.check:
        with open(args.out) as f:
            if f.read() != text:
                print("%s is stale: run tools/make_gameplay_scene.py" % args.out, file=sys.stderr)
                return 1
        return 0
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
