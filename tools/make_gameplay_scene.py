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
  The land is flat around both airports and the routes, hilly beyond; east
  of x=7600 lies the sea, with two ferries whose decks are landing strips:
  Ship1 centred at (10000, 3000), Ship2 at (10000, 9500), bows north.
  Country 0 (see LEVELS below):
    level 1 takes off from Runway1 northwards and flies rings, a timer
      ring, stars and two checkpoints to a destination over the coast;
    level 2 takes off the same way, lines up with Runway2 through its
      rings and ends at a lighthouse beyond Airport 2 (theme 3 lands on
      Runway2, theme 2 on Ship2);
    level 3 takes off from the north end of Runway1 southwards, stops at
      the mid-station Bay City on Runway2 and ends parked on Runway1, in a
      destination that waits for the aeroplane to stop.
  The training flight starts on Runway1 as level 1 does.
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
#
# The terrain object sits TERRAIN_DROP below sea level so the sea floor can
# lie under the water; the land itself (airports, the flat belt around the
# routes) is at height 0, with low rolling hills away from the runways.
# Around it a coarser far land (and the sea to the east) runs on for another
# 24 km every way, so there is ground to see and to measure the altitude
# over wherever the aeroplane goes; its grid lines meet the near terrain's
# edges, and under the near terrain it stays well below it.

TERRAIN_RES, TERRAIN_SPAN, TERRAIN_HEIGHT = 65, 24000.0, 640.0
TERRAIN_CORNER = (-8000.0, -6000.0)
TERRAIN_DROP = 40.0
WATER_TOP = -1.0
COAST_X = (6200.0, 7600.0)  # the beach falls from land to sea floor between these
FAR_CELLS, FAR_CELL = 36, 2000.0  # the far land: 36 cells of 2 km, the near terrain 12 of them
FAR_CORNER = (TERRAIN_CORNER[0] - 12 * FAR_CELL, TERRAIN_CORNER[1] - 12 * FAR_CELL)
FAR_SPAN = FAR_CELLS * FAR_CELL
FAR_DROP = 140.0  # far land object below sea level; its heights reach FAR_DROP + TERRAIN_HEIGHT
# Runways, as segments along z: (x, z from, z to). The land stays flat around them.
FLAT_RUNWAYS = [(0.0, 0.0, 3000.0), (3000.0, 6000.0, 9000.0)]
# Near the top of the terrain's range the colour turns to snow, on steep slopes to rock.
TERRAIN_COLOURS = [[0.78, 0.72, 0.52, 1], [0.33, 0.55, 0.24, 1], [0.46, 0.43, 0.38, 1], [0.95, 0.96, 0.98, 1]]


def smoothstep(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def rolling(x, z):
    """Low hills in the flat belt, none within 700 m of a runway, up to 45 m from 2 km off."""
    d = min(math.hypot(x - rx, max(0.0, z0 - z, z - z1)) for rx, z0, z1 in FLAT_RUNWAYS)
    bumps = 0.5 + 0.5 * math.sin(x / 950.0 + 1.3) * math.cos(z / 1150.0 - 0.4)
    return 45.0 * smoothstep(700.0, 2000.0, d) * bumps


def ground_height(x, z):
    """Height of the terrain surface at (x, z): rolling land on the belt, hills beyond, sea floor east."""
    dx = max(0.0, abs(x - 1500.0) - 4500.0)
    dz = max(0.0, abs(z - 6000.0) - 9000.0)
    ramp = min(1.0, math.hypot(dx, dz) / 2500.0)
    hills = 0.5 + 0.25 * math.sin(x / 1300.0) + 0.25 * math.cos(z / 1700.0)
    land = ramp * hills * (TERRAIN_HEIGHT - TERRAIN_DROP - 60) + (1 - ramp) * rolling(x, z)
    # East of the coast the land gives way to the sea floor.
    shore = min(1.0, max(0.0, (COAST_X[1] - x) / (COAST_X[1] - COAST_X[0])))
    return shore * land - (1.0 - shore) * TERRAIN_DROP


def far_grid_height(x, z):
    """The far land's surface over (x, z): the heights at its grid points, bilinear between."""
    fx, fz = (x - FAR_CORNER[0]) / FAR_CELL, (z - FAR_CORNER[1]) / FAR_CELL
    ix, iz = min(FAR_CELLS - 1, max(0, int(math.floor(fx)))), min(FAR_CELLS - 1, max(0, int(math.floor(fz))))
    tx, tz = fx - ix, fz - iz
    at = lambda i, j: ground_height(FAR_CORNER[0] + FAR_CELL * i, FAR_CORNER[1] + FAR_CELL * j)
    return ((1 - tx) * (1 - tz) * at(ix, iz) + tx * (1 - tz) * at(ix + 1, iz) +
            (1 - tx) * tz * at(ix, iz + 1) + tx * tz * at(ix + 1, iz + 1))


def near_height(x, z):
    """The near terrain: the full detail inside, easing into the far land's
    coarser surface over the last far cell, so the two meet edge to edge."""
    x0, z0 = TERRAIN_CORNER
    d = min(x - x0, x0 + TERRAIN_SPAN - x, z - z0, z0 + TERRAIN_SPAN - z)
    w = smoothstep(0.0, FAR_CELL, d)
    return w * ground_height(x, z) + (1 - w) * far_grid_height(x, z)


def terrain_renderer(size):
    return comp("MeshRenderer", mesh="terrain", size=size, colors=TERRAIN_COLOURS, castShadows=False)


def terrain():
    res, span = TERRAIN_RES, TERRAIN_SPAN
    corner = TERRAIN_CORNER
    heights = []
    for iz in range(res):
        z = corner[1] + span * iz / (res - 1)
        for ix in range(res):
            x = corner[0] + span * ix / (res - 1)
            heights.append(round((near_height(x, z) + TERRAIN_DROP) / TERRAIN_HEIGHT, 5))
    size = [span, TERRAIN_HEIGHT, span]
    return obj("Terrain", [
        comp("TerrainCollider", resolution=res, size=size, heights=heights),
        terrain_renderer(size),
    ], position=(corner[0], -TERRAIN_DROP, corner[1]), tag="Ground")


FAR_TILE = 12  # cells a far-land tile has a side: the near terrain's size, eight tiles round it


def far_tile(name, corner):
    """One square of the far land, FAR_TILE cells a side, `corner` its south-west corner."""
    res = FAR_TILE + 1
    top = FAR_DROP + TERRAIN_HEIGHT
    heights = []
    for iz in range(res):
        for ix in range(res):
            x, z = corner[0] + FAR_CELL * ix, corner[1] + FAR_CELL * iz
            h = ground_height(x, z)
            heights.append(round(min(1.0, max(0.0, (h + FAR_DROP) / top)), 5))
    size = [FAR_TILE * FAR_CELL, top, FAR_TILE * FAR_CELL]
    return obj(name, [
        comp("TerrainCollider", resolution=res, size=size, heights=heights),
        comp("MeshRenderer", mesh="terrain", size=size, colors=TERRAIN_COLOURS, castShadows=False),
    ], position=(corner[0], -FAR_DROP, corner[1]), tag="Ground")


def far_land():
    """Square tiles all round the near terrain (none under it: the altitude
    probe, which starts below a low aeroplane, must find nothing there)."""
    tiles = []
    n = FAR_CELLS // FAR_TILE
    side = FAR_TILE * FAR_CELL
    for tz in range(n):
        for tx in range(n):
            x, z = FAR_CORNER[0] + tx * side, FAR_CORNER[1] + tz * side
            under = TERRAIN_CORNER[0] <= x < TERRAIN_CORNER[0] + TERRAIN_SPAN and \
                TERRAIN_CORNER[1] <= z < TERRAIN_CORNER[1] + TERRAIN_SPAN
            if not under:
                tiles.append(far_tile("Far%d_%d" % (tx, tz), (x, z)))
    return obj("FarLand", children=tiles)


def sea():
    # Everything east of the beach, out to the far land's eastern edge.
    west = COAST_X[0] + 400
    east = FAR_CORNER[0] + FAR_SPAN
    width = east - west
    centre = (west + width / 2, WATER_TOP - 1, FAR_CORNER[1] + FAR_SPAN / 2)
    water = obj("Water", [comp("MeshRenderer", mesh="plane", size=[width, 0, FAR_SPAN], color=[0.1, 0.3, 0.42, 1],
                               texture="@water", castShadows=False, params=[8]),
                            comp("ScrollingUVs", uvAnimationRate=[0.004, 0.0025])], position=(0, 1, 0))
    return obj("Sea", [comp("BoxCollider", size=[width, 2, FAR_SPAN])], [water], position=centre, tag="Water")


SHIP_DECK = (90.0, 1.0, 1000.0)  # width, thickness, length
SHIP_DECK_TOP = 18.0
SHIPS = [("Ship1", (10000.0, 3000.0)), ("Ship2", (10000.0, 9500.0))]  # deck centres, both bows north


def look(name, mesh, size, colour, position, rotation=None, **extra):
    """A visible part without a collider."""
    return obj(name, [comp("MeshRenderer", mesh=mesh, size=size, color=colour, **extra)], position=position,
               rotation=rotation)


def ship(name, centre):
    """A ferry: a dark hull with a pointed bow, the flight deck on top (painted
    as a runway, the landing strip), the bridge and funnel on a sponson to
    starboard, clear of the strip."""
    x, z = centre
    w, t, length = SHIP_DECK
    hull_h = SHIP_DECK_TOP - t - WATER_TOP
    deck = obj(name, [
        comp("BoxCollider", size=[w, t, length]),
        comp("MeshRenderer", mesh="box", size=[w, t, length], color=[0.3, 0.31, 0.33, 1], texture="@runway",
             castShadows=False),
    ], position=(x, SHIP_DECK_TOP - t / 2, z), tag="RunWayShip")
    navy, white, red = [0.12, 0.16, 0.28, 1], [0.93, 0.93, 0.9, 1], [0.62, 0.12, 0.1, 1]
    hull = obj("Hull", [
        comp("BoxCollider", size=[w - 10, hull_h, length - 20]),
        comp("MeshRenderer", mesh="box", size=[w - 10, hull_h, length - 20], color=navy),
    ], [
        look("BootTop", "box", [w - 9, 3, length - 19], red, (0, -hull_h / 2 + 1.5, 0)),
        # The bow: a square turned on its corner, half inside the hull.
        look("Bow", "box", [round((w - 10) / math.sqrt(2), 2), hull_h, round((w - 10) / math.sqrt(2), 2)], navy,
             (0, 0, (length - 20) / 2), rotation=(0, 45, 0)),
        look("Sponson", "box", [34, hull_h, 300], navy, (w / 2 + 10, 0, length / 4)),
    ], position=(x, WATER_TOP + hull_h / 2, z), tag="Objects")
    bridge = obj("Bridge", [
        comp("BoxCollider", size=[20, 30, 80]),
        comp("MeshRenderer", mesh="box", size=[20, 30, 80], color=white),
    ], [
        look("Windows", "box", [20.4, 3, 70], [0.15, 0.22, 0.32, 1], (0, 10, 0)),
        look("Funnel", "cylinder", [9, 14, 9], red, (0, 22, -22)),
        look("FunnelTop", "cylinder", [9.4, 3, 9.4], [0.1, 0.1, 0.1, 1], (0, 30, -22)),
    ], position=(x + w / 2 + 12, SHIP_DECK_TOP + 15 - 10, z + length / 4), tag="Objects")
    # Buoys off the bow and stern, bobbing on the swell.
    buoys = [obj("Buoy%d" % (i + 1), [comp("pingPongMove", speed=1.1 + 0.3 * i, factor=1, startPos=[0, -0.6, 0],
                                            endPos=[0, 0.6, 0])], [
        look("Float", "cylinder", [3, 2, 3], [0.9, 0.3, 0.1, 1], (0, 0, 0), castShadows=False),
        look("Top", "cone", [2, 2.5, 2], [0.95, 0.95, 0.9, 1], (0, 2.2, 0), castShadows=False),
    ], position=(x + dx, WATER_TOP + 0.5, z + dz)) for i, (dx, dz) in enumerate([(-80, 650), (80, -650)])]
    return obj(name + "Group", children=[deck, hull, bridge] + buoys)


BATCH_CELL = 256.0  # the renderer batches still things by the square of this size their centre lies in


def cell_centre(x, z):
    """The centre of the batch square (x, z) lies in: a grove or a cloud kept
    inside one square is drawn in one batch."""
    return ((math.floor(x / BATCH_CELL) + 0.5) * BATCH_CELL, (math.floor(z / BATCH_CELL) + 0.5) * BATCH_CELL)


def tree(name, position, height, kind):
    """A conifer (kind 0) or a broadleaf (kind 1), `height` metres tall. No
    shadows: from the air they would cost a draw each batch for a few pixels."""
    k = height / 11.0
    trunk = look("Trunk", "cylinder", [round(0.7 * k, 2), round(3 * k, 2), round(0.7 * k, 2)],
                 [0.36, 0.25, 0.15, 1], (0, 1.5 * k, 0), params=[5], castShadows=False)
    if kind == 0:
        crown = look("Crown", "cone", [round(5 * k, 2), round(9 * k, 2), round(5 * k, 2)], [0.2, 0.4, 0.18, 1],
                     (0, round(7 * k, 2), 0), params=[7], castShadows=False)
    else:
        crown = look("Crown", "sphere", [round(7 * k, 2), round(6 * k, 2), round(7 * k, 2)], [0.3, 0.5, 0.2, 1],
                     (0, round(6 * k, 2), 0), params=[6], castShadows=False)
    return obj(name, children=[trunk, crown], position=position)


def trees():
    """Groves beside both airports and along the routes, placed by a fixed sequence."""
    # Each grove fills one of the renderer's batch squares, so it is one draw.
    groves = [(-380, 260, 12), (-360, 1900, 12), (330, 2600, 10), (360, 700, 9),
              (2650, 6500, 10), (3370, 8200, 10), (2620, 8900, 9), (-900, 5200, 10),
              (1600, 4200, 10), (4400, 3000, 9), (5200, 7400, 9), (-1800, 9800, 9)]
    radius = BATCH_CELL / 2 - 12
    out = []
    n = 0
    for gx, gz, count in groves:
        gx, gz = cell_centre(gx, gz)
        for i in range(count):
            a = (n * 2.399963) % (2 * math.pi)  # golden-angle spiral: even, not in rows
            r = radius * math.sqrt((i + 0.5) / count)
            x, z = gx + r * math.cos(a), gz + r * math.sin(a)
            h = 9 + (n * 37 % 9)
            out.append(tree("Tree%d" % n, (round(x, 1), round(ground_height(x, z), 2), round(z, 1)), h, n % 3 == 0))
            n += 1
    return obj("Trees", children=out)


def house(name, position, yaw, colour):
    roof = [0.55, 0.2, 0.15, 1]
    return obj(name, [comp("MeshRenderer", mesh="box", size=[10, 6, 14], color=colour)], [
        look("RoofA", "wedge", [14, 3, 5], roof, (2.5, 4.5, 0), rotation=(0, 90, 0)),
        look("RoofB", "wedge", [14, 3, 5], roof, (-2.5, 4.5, 0), rotation=(0, -90, 0)),
    ], position=(position[0], 3, position[1]), rotation=(0, yaw, 0))


def airport(index, origin):
    x, _, z = origin
    runway = obj("Runway%d" % index, [
        comp("BoxCollider", size=[RUNWAY_WIDTH, 0.2, RUNWAY_LENGTH], center=[0, -0.1, 0]),
        comp("MeshRenderer", mesh="box", size=[RUNWAY_WIDTH, 0.2, RUNWAY_LENGTH], color=[0.22, 0.22, 0.24, 1],
             texture="@runway", castShadows=False),
    ], position=(x, RUNWAY_TOP, z + RUNWAY_LENGTH / 2), tag="RunWay")
    asphalt = [0.3, 0.3, 0.32, 1]
    taxiway = look("Taxiway", "box", [20, 0.16, 900], asphalt, (x - 75, 0.02, z + 900), castShadows=False)
    apron = look("Apron", "box", [160, 0.16, 220], asphalt, (x - 170, 0.03, z + 650), castShadows=False)
    tower = obj("Tower", [
        comp("BoxCollider", size=[12, 40, 12]),
        comp("MeshRenderer", mesh="cylinder", size=[10, 34, 10], color=[0.86, 0.85, 0.8, 1]),
    ], [
        look("Cab", "cylinder", [16, 6, 16], [0.16, 0.27, 0.36, 1], (0, 20, 0), params=[8]),
        look("Cap", "cone", [18, 2.5, 18], [0.4, 0.4, 0.42, 1], (0, 24.2, 0), params=[8]),
        # The radar on the roof sweeps round, a fixed step each frame.
        obj("Radar", [comp("rotateComponent", yy=90, speed=1)], [
            look("Mast", "cylinder", [0.5, 3, 0.5], [0.3, 0.3, 0.32, 1], (0, 1.5, 0), castShadows=False),
            look("Dish", "box", [7, 1.2, 0.5], [0.9, 0.9, 0.92, 1], (0, 3.3, 0), castShadows=False),
        ], position=(0, 25.4, 0)),
    ], position=(x - 120, 17, z + 400), tag="Objects")
    hangar = obj("Hangar", [
        comp("BoxCollider", size=[60, 18, 40]),
        comp("MeshRenderer", mesh="box", size=[40, 14, 60], color=[0.72, 0.74, 0.77, 1]),
    ], [
        look("RoofEast", "wedge", [60, 6, 20], [0.55, 0.14, 0.13, 1], (10, 10, 0), rotation=(0, 90, 0)),
        look("RoofWest", "wedge", [60, 6, 20], [0.55, 0.14, 0.13, 1], (-10, 10, 0), rotation=(0, -90, 0)),
        look("Door", "box", [0.4, 11, 44], [0.17, 0.18, 0.2, 1], (20.1, -1.5, 0)),
    ], position=(x - 130, 7, z + 900), tag="Objects")
    # The sock swings round on its pole with the gusts, back and forth.
    windsock = obj("Windsock", [comp("MeshRenderer", mesh="cylinder", size=[0.3, 8, 0.3], color=[0.85, 0.85, 0.85, 1],
                                     params=[5]), comp("ScaleEffect", Is_Rotate=True, Delayy=0.5 * index)], [
        look("Sock", "cone", [1.6, 4, 1.6], [0.95, 0.45, 0.1, 1], (1.8, 3.6, 0), rotation=(0, 0, 90), params=[8]),
    ], position=(x + 60, 4, z + 250))
    houses = [house("House%d" % i, (x - 260 - 30 * (i % 3), z + 1300 + 45 * i), 90 + 8 * i,
                    [[0.9, 0.87, 0.78, 1], [0.82, 0.85, 0.9, 1], [0.93, 0.9, 0.85, 1]][i % 3]) for i in range(6)]
    # Arrows painted along the taxiway, running towards the runway.
    arrows = obj("TaxiArrows", [
        comp("MeshRenderer", mesh="box", size=[6, 0.05, 120], color=[1, 0.85, 0.2, 1], texture="@arrows",
             mainTextureScale=[1, 10], castShadows=False),
        comp("ArrowPanelAnimation", AnimationSpeed=0.25, front=True),
    ], position=(x - 75, 0.12, z + 500))
    return obj("Airport%d" % index, children=[runway, taxiway, apron, tower, hangar, windsock, arrows,
                                                  wind_turbine(index, (x - 420, z + 1500))] + houses)


def wind_turbine(index, at):
    """A wind turbine beside the airport. Airport 1's spins a fixed step each
    frame; Airport 2's makes one slow turn as the scene opens, then rests."""
    x, z = at
    blades = [look("Blade%d" % (i + 1), "box", [1.2, 22, 0.4], [0.93, 0.93, 0.93, 1], (0, 0, 0),
                   rotation=(0, 0, 120 * i), castShadows=False) for i in range(3)]
    # Each blade reaches out from the hub: the box sits half its length away.
    for i, b in enumerate(blades):
        a = math.radians(120 * i)
        b["position"] = [round(-11 * math.sin(a), 3), round(11 * math.cos(a), 3), 0]
    hub = look("Hub", "sphere", [2.2, 2.2, 2.2], [0.85, 0.85, 0.85, 1], (0, 0, 0), castShadows=False)
    if index == 1:
        # Turned about its right axis: the rotor disc faces along x.
        rotor = obj("Rotor", [comp("RoateObj")], [obj("Disc", children=[hub] + blades, rotation=(0, 90, 0))],
                    position=(0, 62, 0))
    else:
        rotor = obj("Rotor", [comp("Rotate")], [hub] + blades, position=(0, 62, -2.2))
    return obj("WindTurbine", [comp("MeshRenderer", mesh="cylinder", size=[2.4, 60, 2.4], color=[0.9, 0.9, 0.9, 1],
                                    params=[8])], [
        look("Nacelle", "box", [2.6, 2.6, 6], [0.88, 0.88, 0.88, 1], (0, 31, 1), castShadows=False),
        rotor,
    ], position=(x, 30, z))


def control_point(name, position, yaw):
    return obj(name, [comp("BoxCollider", isTrigger=True, size=[RUNWAY_WIDTH, 30, 6]), comp("ControlPoint")],
               position=position, rotation=(0, yaw, 0))


def clouds():
    """Cumulus: a few unlit puffs each, white on top, a shade greyer at the base,
    so they read as clouds in sun and in haze alike."""
    out = []
    for i, (x, y, z, r) in enumerate([(-1500, 900, 4000, 260), (-3500, 1300, 1500, 320), (5200, 950, 8000, 280),
                                      (900, 1200, 11000, 350), (8500, 1000, 5000, 300), (-2500, 1050, 9000, 300),
                                      (2500, 1100, -2500, 280), (6500, 1250, 12500, 330)]):
        # All of a cloud's puffs in one batch square: one draw a cloud.
        x, z = cell_centre(x, z)
        r = min(r, (BATCH_CELL / 2 - 8) / 0.45)
        puffs = [look("Base", "sphere", [2.2 * r, 0.45 * r, 1.6 * r], [0.86, 0.88, 0.92, 1], (0, 0, 0),
                      texture="@glow", castShadows=False)]
        for j, (dx, dy, dz, f) in enumerate([(-0.45, 0.3, 0.1, 0.8), (0.4, 0.35, -0.15, 0.9), (0.0, 0.6, 0.05, 1.0)]):
            puffs.append(look("Puff%d" % (j + 1), "sphere", [round(f * r, 1)] * 3, [1, 1, 1, 1],
                              (round(dx * r, 1), round(dy * r, 1), round(dz * r, 1)), texture="@glow",
                              castShadows=False))
        out.append(obj("Cloud%d" % (i + 1), children=puffs, position=(x, y, z)))
    return obj("Clouds", children=out, active=False)


def start_lights(planes):
    """The start point's decoration (the level manager moves it there): two
    short rows of lamps along the runway's edges, clear of every aeroplane."""
    drop = -start_height(planes) + RUNWAY_TOP
    lamps = []
    for side, x in (("L", -RUNWAY_WIDTH / 2 - 1.5), ("R", RUNWAY_WIDTH / 2 + 1.5)):
        for i, z in enumerate((-30, -10, 10, 30)):
            lamps.append(obj("Lamp%s%d" % (side, i + 1), [
                comp("MeshRenderer", mesh="cylinder", size=[0.25, 0.9, 0.25], color=[0.25, 0.25, 0.28, 1]),
            ], [obj("Glow", [comp("MeshRenderer", mesh="sphere", size=[0.7, 0.7, 0.7], color=[1, 0.85, 0.35, 1],
                                  texture="@glow", castShadows=False),
                             # The lamps pulse, the rows one after the other.
                             comp("ScaleObj", _xx=1.6, _yy=1.6, _time=0.6, _delay=0.15 * i, _easetype="easeInOutSine",
                                  _looptype="pingPong")], position=(0, 0.6, 0))],
                position=(x, drop + 0.45, z)))
    return obj("Lights", children=lamps)


def sound_manager():
    """The start scene's sound manager, copied, so that a flight started on its
    own has sound too; when the start scene's one is alive, this copy gives way."""
    with open(os.path.join(ROOT, "content", "scenes", "Start.json")) as f:
        start = json.load(f)
    for o in start["objects"]:
        if o["name"] == "SoundsManager":
            return o
    sys.exit("content/scenes/Start.json has no SoundsManager")


# Start points of country 0: (runway origin x, z of the start, heading).
COUNTRY0_STARTS = [
    (0.0, 60.0, 0.0),                     # level 1: Runway1 northwards
    (0.0, 60.0, 0.0),                     # level 2: Runway1 northwards (it ends at Airport 2)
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
#   - the visible model sits at Visual/Model, with the explosion under it
#     (Visual/Model/Blast): a crash hides Visual and leaves the blast behind;
#   - the crash check (GroundCheck) goes on the root, the runway probe
#     (WheelGroundCheck) on a point between the main wheels, the wheel
#     trigger log (WheelTrigger) on a thin trigger box around the wheels;
#   - the root carries an Aircraft with its four viewpoints: orbit (first,
#     the one flown with), tower, fly-by and cockpit.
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


def wheels(entry):
    """(child, WheelCollider component) pairs of an entry."""
    out = []
    for child in entry.get("children", []):
        for c in child.get("components", []):
            if c["type"] == "WheelCollider":
                out.append((child, c))
    return out


def rest_height(entry):
    """Origin height above the surface with the wheels resting on it."""
    best = 1.45
    for child, c in wheels(entry):
        y = child.get("position", [0, 0, 0])[1] + c.get("center", [0, 0, 0])[1]
        h = -y + c.get("radius", 0.5) + c.get("suspensionDistance", 0.3) * c.get("targetPosition", 0.5)
        best = round(h + 0.05, 3)
    return best


def body_size(entry):
    """The extent of the hull: every box collider on the root, or (wing-element
    aircraft) on its "Body" child, together."""
    lo, hi = [None] * 3, [None] * 3
    parts = entry.get("components", []) + [c for child in entry.get("children", []) if child["name"] == "Body"
                                           for c in child.get("components", [])]
    for c in parts:
        if c["type"] == "BoxCollider":
            size, centre = c.get("size", [2, 2, 8]), c.get("center", [0, 0, 0])
            for a in range(3):
                a0, a1 = centre[a] - size[a] / 2, centre[a] + size[a] / 2
                lo[a] = a0 if lo[a] is None else min(lo[a], a0)
                hi[a] = a1 if hi[a] is None else max(hi[a], a1)
    if lo[0] is None:
        return [2, 2, 8]
    return [round(hi[a] - lo[a], 3) for a in range(3)]


def camera_set(name, size):
    """The Aircraft root's viewpoints, orbit first."""
    length = size[2]
    p = "Flights/%s/" % name
    return [
        obj("OrbitCam", [comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=10000),
                         comp("OrbitCam", CameraZOffset=round(length * 2.2, 2), CameraYOffset=round(length * 0.5, 2),
                              CameraXOffset=2, CameraAngle=180)]),
        # The tower view stays where it stands at the first frame: beside the runway, ahead.
        obj("TowerCam", [comp("Camera", enabled=False, fieldOfView=35, nearClipPlane=1, farClipPlane=20000),
                         comp("TowerCam", ZoomInputAxis="", MinFOV=5, MaxFOV=80)],
            position=(-140, 30, 600)),
        obj("VelocityCam", [comp("Camera", fieldOfView=55, nearClipPlane=0.5, farClipPlane=20000),
                            comp("VelocityCam", StartOffset=[12, 6, 60], ResetTimeSeconds=15)]),
        obj("CockpitCam", [comp("Camera", fieldOfView=70, nearClipPlane=0.1, farClipPlane=20000),
                           comp("CockpitCam", ZoomInputAxis="")],
            position=(0, round(size[1] * 0.45, 2), round(length * 0.15, 2))),
    ]


def aeroplane(entry, index):
    name = entry["name"]
    size = body_size(entry)
    e = rewrite_paths(entry, name, "Flights/")
    e["tag"] = "Player"
    colliders = [c for c in e.get("components", []) if c["type"] in COLLIDERS]
    e["components"] = [c for c in e.get("components", []) if c["type"] not in COLLIDERS]
    p = "Flights/%s/" % name
    for c in e["components"]:
        if c["type"] == "AeroplaneAudio":
            # The engine note and the wind, synthesised at start-up.
            c.setdefault("m_EngineSound", "engine")
            c.setdefault("m_WindSound", "wind")
    e["components"].append(comp("GroundCheck", Model=p + "Visual/Model", ModelBlast=p + "Visual/Model/Blast"))
    e["components"].append(comp("Aircraft", AircraftEnabledAtStart=True,
                                ChangeCameraController={"Source": "InputManager", "ButtonName": "ChangeCamera"},
                                **e.pop("aircraft", {})))
    e.pop("hangarSlot", None)
    children = e.setdefault("children", [])
    for child in children:
        if any(c["type"] in COLLIDERS for c in child.get("components", [])):
            child["tag"] = "Body"
    if colliders:
        children.insert(0, obj("Body", colliders, tag="Body"))
    names = {c["name"] for c in children}
    if "Visual" not in names:
        blast = blast_effect()
        # Air-brake panels on the wings, raised while the air brakes are on.
        span, length = size[2] * 1.25, size[2]
        flaps = [obj("AirBrake%s" % side, [comp("MeshRenderer", mesh="box",
                                                  size=[round(span * 0.16, 2), 0.08, round(length * 0.09, 2)],
                                                  color=[0.85, 0.15, 0.1, 1])],
                     position=(sign * round(span * 0.25, 2), round(size[1] * 0.55, 2), round(-length * 0.05, 2)),
                     rotation=(-60, 0, 0), active=False)
                 for side, sign in (("L", -1), ("R", 1))]
        model = obj("Model", [comp("MeshRenderer", mesh="aircraft", size=[round(span, 2), 2.2, size[2]],
                                   color=MODEL_COLOURS[index % len(MODEL_COLOURS)])], [blast] + flaps)
        e["components"].append(comp("AirBrakeFlaps", Flaps=[p + "Visual/Model/AirBrakeL", p + "Visual/Model/AirBrakeR"]))
        children.append(obj("Visual", children=[model]))
    if "Smoke" not in names:
        children.append(engine_smoke(size))
    e["components"].append(comp("SmokeCtrl", SmokeObj=p + "Smoke"))
    gear = wheels(entry)
    if gear:
        low = min(child.get("position", [0, 0, 0])[1] for child, _ in gear)
        mains = [child.get("position", [0, 0, 0]) for child, _ in gear if child.get("position", [0, 0, 0])[0] != 0]
        z = round(sum(m[2] for m in mains) / len(mains), 3) if mains else 0
        children.append(obj("Probe", [comp("WheelGroundCheck")], position=(0, low, z)))
        span = max(abs(child.get("position", [0, 0, 0])[0]) for child, _ in gear) * 2 + 1
        children.append(obj("Gear", [comp("BoxCollider", isTrigger=True, size=[round(span, 2), 0.4, size[2] * 0.8]),
                                     comp("WheelTrigger")], position=(0, low, 0)))
    children.extend(camera_set(name, size))
    return e


def engine_smoke(size):
    """Grey smoke from a damaged engine (level 7 of theme 2 switches it on):
    puffs born at the nose, left behind in the air, growing and thinning."""
    return obj("Smoke", [comp(
        "ParticleSystem", emissionRate=45, maxParticles=260, lifetime=4.0, lifetimeSpread=0.3, speed=1.5,
        speedSpread=0.6, direction=[0, 1, 0], spreadAngle=60, gravity=[0, 0.6, 0], drag=0.4, startSize=1.6,
        endSize=7.0, sizeSpread=0.35, startColor=[0.22, 0.22, 0.24, 0.75], endColor=[0.55, 0.55, 0.58, 0])],
        position=(0, round(size[1] * 0.3, 2), round(size[2] * 0.3, 2)), active=False)


def blast_effect():
    """The crash: a burst of fire that rises and dies to embers, over a dark
    cloud of smoke that lingers and grows, and a flash of light that swells
    and fades. The fire is a child, so it is drawn over the smoke. Kept small
    enough that the chase camera sees the blast, not a screen of fire."""
    fire = obj("Fire", [comp("ParticleSystem", burst=90, emissionRate=30, maxParticles=140, lifetime=1.1,
                             lifetimeSpread=0.5, speed=8, speedSpread=0.7, direction=[0, 1, 0], spreadAngle=85,
                             gravity=[0, 3, 0], drag=1.8, startSize=3.0, endSize=6.5, sizeSpread=0.5,
                             startColor=[1, 0.62, 0.18, 0.8], endColor=[0.55, 0.12, 0.04, 0])])
    smoke = comp("ParticleSystem", burst=25, emissionRate=14, maxParticles=120, lifetime=6, lifetimeSpread=0.3,
                 speed=3, speedSpread=0.5, direction=[0, 1, 0], spreadAngle=40, gravity=[0, 1.8, 0], drag=0.6,
                 startSize=3, endSize=14, sizeSpread=0.3, startColor=[0.16, 0.15, 0.14, 0.55],
                 endColor=[0.4, 0.39, 0.38, 0])
    return obj("Blast", [
        smoke,
        comp("Light", lightType="Point", intensity=0, range=80, color=[1, 0.6, 0.2, 1]),
        comp("ExplosionsLightCurves", LightCurve={"keys": [[0, 0, 0, 0], [0.15, 1, 0, 0], [1, 0, 0, 0]]},
             GraphTimeMultiplier=1.5, GraphIntensityMultiplier=5),
    ], [fire], active=False)


# ---- screen -------------------------------------------------------------------

WHITE = [1, 1, 1, 1]
PANEL = [0.05, 0.08, 0.15, 0.75]
ACCENT = [0.98, 0.75, 0.15, 1]


def ui(name, anchor, size, components=(), children=None, active=None, pivot=(0.5, 0.5), position=None,
       stretch=False):
    r = comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], size=list(size), pivot=list(pivot)) if stretch \
        else rect(anchor, size, pivot)
    return obj(name, [r] + list(components), children, active=active, position=position)


def text(name, value, anchor=(0.5, 0.5), size=(300, 60), font=28, color=WHITE, align="MiddleCenter", fade=None):
    comps = [comp("Text", text=value, fontSize=font, alignment=align, color=color)]
    if fade is not None:
        comps.append(fade)
    return ui(name, anchor, size, comps)


def image(name, anchor, size, color=PANEL, kind="Rounded", children=None, extra=(), active=None, radius=14,
          stretch=False):
    c = comp("Image", kind=kind, color=color)
    if kind == "Rounded":
        c["cornerRadius"] = radius
    return ui(name, anchor, size, [c] + list(extra), children, active=active, stretch=stretch)


CLICK = call("ButtonSound", "Click")


def with_click(on_click):
    """A button's own call, then its click sound."""
    return (on_click if isinstance(on_click, list) else [on_click]) + [CLICK]


def button(name, caption, anchor, size, on_click, color=ACCENT, extra=(), active=None, on_down=None, font=34):
    b = comp("Button", onClick=with_click(on_click))
    if on_down is not None:
        b["onDown"] = on_down
    return ui(name, anchor, size, [comp("Image", kind="Rounded", cornerRadius=18, color=color), b] + list(extra),
              [text("Label", caption, size=(size[0] - 20, size[1] - 10), font=font, color=[0.1, 0.1, 0.15, 1])],
              active=active)


def fader(is_text=False, delay=0.0, time=0.4, to=1.0, off_at_end=False):
    return comp("AlphaScript", IsText=is_text, AlphaValue=to, TimeInSec=time, Delay=delay, IsOnStart=False,
                IsNeedImageFalse=off_at_end)


def cockpit():
    c = "Canvas/Cockpit"
    throttle = ui("ThrottleLever", (0.92, 0.3), (90, 360), [
        comp("Image", kind="Rounded", cornerRadius=12, color=PANEL),
        comp("Scrollbar", direction="BottomToTop", handleRect=c + "/ThrottleLever/Handle",
             onValueChanged=call(c + "/ThrottleLever", "HandleInput")),
        comp("InputAxisScrollbar", axis="Vertical"),
        fader(off_at_end=True),
    ], [ui("Handle", (0.5, 0.0), (90, 60), [comp("Image", kind="Rounded", cornerRadius=10, color=ACCENT)])])
    throttle["tag"] = "Throttle"  # the desktop's throttle keys move the control with this tag
    # The faces brake_on / brake_off are pictures BreakLogic swaps; until the
    # content has them the button is a plain disc with its label.
    brake = ui("BrakeButton", (0.8, 0.12), (140, 140), [
        comp("Image", kind="Rounded", cornerRadius=70, color=[0.75, 0.15, 0.12, 0.9], sprite="brake_off"),
        comp("Button", onClick=with_click(call(c + "/BrakeButton", "Call_Break"))),
        comp("BreakLogic", Btn_Breaks=c + "/BrakeButton", Sprite_BreaksOn="brake_on", Sprite_BreaksOff="brake_off",
             ThrotleStickGo=c + "/ThrottleLever"),
        fader(off_at_end=True),
    ], [text("Label", "BRAKE", size=(120, 100), font=26)])
    brake["tag"] = "Brake"  # the desktop's brake key touches the control with this tag
    rudder = ui("RudderSlider", (0.5, 0.08), (420, 60), [
        comp("Image", kind="Rounded", cornerRadius=12, color=PANEL),
        comp("Slider", minValue=0, maxValue=2, handleRect=c + "/RudderSlider/Handle",
             onDown=call(c + "/RudderSlider", "SliderDown"), onUp=call(c + "/RudderSlider", "SliderUp")),
        comp("RudderControls", RudderSlider=c + "/RudderSlider", ResetTime=0.25, Axis="Horizontal"),
        fader(off_at_end=True),
    ], [ui("Handle", (0.5, 0.5), (60, 60), [comp("Image", kind="Rounded", cornerRadius=10, color=ACCENT)])])

    def yaw(name, anchor, op, arrow):
        return ui(name, anchor, (120, 120), [
            comp("Image", kind="Rounded", cornerRadius=60, color=PANEL),
            comp("Button", onDown=call(c + "/" + name, op), onUp=call(c + "/" + name, "SetAxisNeutralState")),
            comp("ButtonHandler", Name="Horizontal"),
            fader(off_at_end=True),
        ], [text("Label", arrow, size=(100, 100), font=48)])

    air_brake = ui("AirBrakeButton", (0.08, 0.12), (140, 140), [
        comp("Image", kind="Rounded", cornerRadius=70, color=PANEL),
        comp("Button", onDown=call(c + "/AirBrakeButton", "SetDownState"),
             onUp=call(c + "/AirBrakeButton", "SetUpState")),
        comp("ButtonHandler", Name="Fire1"),
        fader(off_at_end=True),
    ], [text("Label", "AIR\nBRAKE", size=(120, 100), font=24)])
    camera = ui("CameraButton", (0.955, 0.6), (110, 110), [
        comp("Image", kind="Rounded", cornerRadius=55, color=PANEL),
        comp("Button", onClick=with_click(call(c + "/CameraButton", "Set_Cam", 0))),
        comp("CameraSwitch"),
        fader(off_at_end=True),
    ], [text("Label", "CAM", size=(100, 100), font=28)])
    # The group hides the whole cockpit until the aeroplane is released (LevelManager.FlightControls).
    return ui("Cockpit", (0, 0), (0, 0), [comp("CanvasGroup")], [
        throttle, brake, rudder, camera,
        yaw("YawLeft", (0.62, 0.2), "SetAxisNegativeState", "<"),
        yaw("YawRight", (0.72, 0.2), "SetAxisPositiveState", ">"),
        air_brake,
    ], stretch=True)


# Where the rings counter sits, in canvas units from the screen centre (the
# flying star flies there).
REF = (1920, 1080)
RINGS_ANCHOR = (0.07, 0.8)
RINGS_FROM_CENTRE = ((RINGS_ANCHOR[0] - 0.5) * REF[0], (RINGS_ANCHOR[1] - 0.5) * REF[1], 0)


MAP_SHOWN_X = 548
MAP_ANCHOR_X = round(0.12 - MAP_SHOWN_X / REF[0], 4)


def hud():
    h = "Canvas/HUD"

    def readout(name, anchor, caption, field, value, width=230):
        return image(name, anchor, (width, 110), extra=[fader(off_at_end=True)], children=[
            text("Caption", caption, (0.5, 0.78), (width - 20, 34), 22, ACCENT),
            text(field, value, (0.5, 0.35), (width - 20, 60), 44),
        ])

    speed = readout("SpeedPanel", (0.07, 0.92), "SPEED", "Text_Speed", "0")
    altitude = readout("AltitudePanel", (0.2, 0.92), "ALTITUDE", "Text_Altitude", "0 ft")
    rings = image("RingsPanel", RINGS_ANCHOR, (230, 90), extra=[fader(off_at_end=True)], children=[
        ui("Icon", (0.2, 0.5), (56, 56), [comp("Image", kind="Ring", thickness=9, color=ACCENT)]),
        text("Text_Collectable", "0/0", (0.65, 0.5), (140, 60), 40),
    ])
    time = readout("TimePanel", (0.5, 0.92), "TIME", "Text_Time", "00:00", width=260)
    # The minimap's place is local x MAP_SHOWN_X from its anchor: the training
    # run keeps it off the screen until its lesson slides it there.
    minimap = ui("MiniMap", (MAP_ANCHOR_X, 0.38), (300, 300), [
        comp("Image", kind="Rounded", cornerRadius=150, color=[0.05, 0.15, 0.1, 0.6]),
        comp("MiniMap", PlayerIcon=h + "/MiniMap/PlayerIcon", Markers=h + "/MiniMap/Markers",
             Range=5000, RotateWithPlayer=True, ClampToEdge=False, MarkerSize=14),
        fader(off_at_end=True),
    ], [
        ui("Markers", (0, 0), (0, 0), [], stretch=True),
        image("PlayerIcon", (0.5, 0.5), (22, 30), color=WHITE, kind="Solid"),
    ], position=(MAP_SHOWN_X, 0, 0))
    star = ui("FlyingStar", (0.5, 0.5), (110, 110), [
        comp("Image", kind="Star", color=ACCENT, raycastTarget=False),
        comp("TrailRenderer", time=0.4, startWidth=0.5, endWidth=0, emitting=False),
    ])
    star["scale"] = [0, 0, 0]
    target = ui("StarTarget", (0.5, 0.5), (10, 10), [], position=RINGS_FROM_CENTRE)
    guide = ui("Guide", (0, 0), (0, 0), [
        comp("RouteGuide", Marker=h + "/Guide/Marker", Arrow=h + "/Guide/Arrow", PathMarker=h + "/Guide/PathMarker",
             Label=h + "/Guide/Label", MinSize=70, MaxSize=600, CanvasHeight=REF[1], EdgeMargin=0.22, EdgeMarginY=0.14),
    ], [
        ui("Marker", (0.5, 0.5), (70, 70), [comp("Image", kind="Ring", thickness=6, color=ACCENT,
                                                 raycastTarget=False)], active=False),
        ui("PathMarker", (0.5, 0.5), (34, 34), [comp("Image", kind="Ring", thickness=5, color=[0.55, 1, 0.6, 0.95],
                                                     raycastTarget=False)], active=False),
        ui("Arrow", (0.5, 0.5), (56, 64), [comp("Image", kind="Arrow", color=ACCENT, raycastTarget=False)],
           active=False),
        ui("Label", (0.5, 0.5), (360, 40), [comp("Text", text="", fontSize=26, alignment="MiddleCenter",
                                                 color=WHITE, raycastTarget=False)], active=False),
    ], stretch=True)
    effect = image("AirEffect", (0.5, 0.5), (0, 0), color=[1, 1, 1, 0.15], kind="Solid", active=False, stretch=True)
    return ui("HUD", (0, 0), (0, 0), [
        comp("TimerScript", TimerTimeInSec=600, Text_Time=h + "/TimePanel/Text_Time", Is_Stop=True),
        comp("StarAnim", myObj=h + "/FlyingStar", Target=h + "/StarTarget", lrender=h + "/FlyingStar"),
        comp("PlayArea_Tween", PlayAreaObjs=[
            h + "/SpeedPanel", h + "/AltitudePanel", h + "/RingsPanel", h + "/TimePanel", h + "/MiniMap",
            "Canvas/Cockpit/BrakeButton", "Canvas/Cockpit/AirBrakeButton",
            # Element 7: its parent, the cockpit, leaves the screen when a level is won.
            "Canvas/Cockpit/ThrottleLever",
            "Canvas/Cockpit/RudderSlider", "Canvas/Cockpit/YawLeft", "Canvas/Cockpit/YawRight",
            "Canvas/Cockpit/CameraButton",
        ]),
    ], [effect, guide, speed, altitude, rings, time, minimap, target, star], stretch=True)


def button_give():
    """A button that gives under the finger (its scale punched in and back)."""
    return comp("ButtonAnimation", effectType="easeOutQuad", valueX=-0.12, valueY=-0.12, timeValue=0.3)


# ---- the help layer -----------------------------------------------------------
#
# The training run's lessons point at the heads-up part they explain (a card
# beside it, OK under the card); the flight hints are banners across the top
# middle, where the eyes are while flying, above the route guide's label. HelpManager shows and hides them.

HELP = "Canvas/Help"
HELP_TEXT = {
    "Speed": ("SPEED", "How fast you fly. From about 40 the wings can lift you off."),
    "Altitude": ("ALTITUDE", "How high you fly, in feet. Keep clear of the hills and the sea."),
    "Time": ("TIME", "The clock of your task: finish before it runs out."),
    "Radar": ("MAP", "You are the white mark in the middle; the dots are the rings, stars, checkpoints and "
                     "your destination."),
    "Stars": ("STARS", "Collect every star on the way for the third star of the level."),
}
THROTTLE_MESSAGE = "Push the throttle lever up to half or more: the engine roars and you roll."
FLIGHT_HINTS = [
    ("WaitHelp", (0.5, 0.8), "Let the speed build up: past 40, tilt back to lift off."),
    ("CollectHelp", (0.5, 0.8), "A star ahead: fly into it to collect it."),
    ("CheckPOintHelp", (0.5, 0.8), "Checkpoint ahead: fly through it. After a crash you go on from there."),
    ("LandingHelp", (0.5, 0.8), "Land on the runway ahead: throttle down, nose a little up, touch down gently, "
                                 "then brake."),
    ("StarsCollectHelp", (0.5, 0.72), "Every star and ring you collect pays coins."),
    ("TiltHelp", (0.5, 0.8), "Tilt the phone towards you (arrow down) to climb."),
    ("TiltSideHelp", (0.5, 0.72), "Tilt it left or right (the arrows) to bank and turn."),
]


def help_card(name, anchor, title, body, width=640):
    return image(name, anchor, (width, 210), color=[0.06, 0.1, 0.2, 0.92], active=False, children=[
        text("Title", title, (0.5, 0.8), (width - 40, 50), 34, ACCENT),
        text("Body", body, (0.5, 0.38), (width - 40, 110), 26),
    ])


def help_ok(name, anchor, op):
    return button(name, "OK", anchor, (200, 90), call("HelpManager", op), active=False, extra=[button_give()])


def help_layer():
    lessons = [
        help_card("HelpObj_Speed", (0.16, 0.74), *HELP_TEXT["Speed"]),
        help_ok("Btn_OkSpeed", (0.16, 0.6), "Show_AltitudeHelp"),
        help_card("HelpObj_Altitude", (0.27, 0.74), *HELP_TEXT["Altitude"]),
        help_ok("Btn_OkAltitude", (0.27, 0.6), "Show_TimeHelp"),
        help_card("HelpObj_Time", (0.5, 0.74), *HELP_TEXT["Time"]),
        help_ok("Btn_OkTime", (0.5, 0.6), "Show_RadarHelp"),
        help_card("HelpObj_Radar", (0.36, 0.42), *HELP_TEXT["Radar"], width=700),
        help_ok("Btn_OkRadar", (0.36, 0.27), "Show_Throttle"),
        help_card("HelpObj_Stars", (0.5, 0.62), *HELP_TEXT["Stars"]),
        help_ok("Btn_OkStars", (0.5, 0.48), "StartPlaying"),
        ui("Throttle_Obj", (0.84, 0.42), (200, 200), [], [
            text("Label", "PUSH\nUP", (0.5, 0.75), (200, 100), 34, ACCENT),
            ui("Arrow", (0.5, 0.3), (60, 70), [comp("Image", kind="Arrow", color=ACCENT, raycastTarget=False)]),
        ], active=False),
        image("HelpMObj", (0.5, 0.34), (1000, 130), color=[0.06, 0.1, 0.2, 0.92], active=False, children=[
            text("Message", "", (0.5, 0.5), (960, 110), 30),
        ]),
    ]
    hints = [image(name + ("_Obj" if name not in ("WaitHelp", "CollectHelp") else ""), anchor, (1100, 90),
                   color=[0.06, 0.1, 0.2, 0.85], active=False,
                   children=[text("Text", words, (0.5, 0.5), (1060, 80), 30)])
             for name, anchor, words in FLIGHT_HINTS]
    return ui("Help", (0, 0), (0, 0), [], lessons + hints, stretch=True)


def help_manager():
    h = "Canvas/HUD/"
    fields = {name: HELP + "/" + name for name in [
        "HelpObj_Speed", "Btn_OkSpeed", "HelpObj_Altitude", "Btn_OkAltitude", "HelpObj_Time", "Btn_OkTime",
        "HelpObj_Radar", "Btn_OkRadar", "HelpObj_Stars", "Btn_OkStars", "Throttle_Obj", "HelpMObj", "WaitHelp",
        "CollectHelp", "LandingHelp_Obj", "StarsCollectHelp_Obj", "TiltHelp_Obj", "TiltSideHelp_Obj"]}
    fields["CheckPOintHelp_obj"] = HELP + "/CheckPOintHelp_Obj"
    return obj("HelpManager", [comp(
        "HelpManager", HelpCanvas=HELP, Btn_Brake="Canvas/Cockpit/BrakeButton", Panel_Altitude=h + "AltitudePanel",
        Panel_Time=h + "TimePanel", ThrottleObj="Canvas/Cockpit/ThrottleLever", Collectables_Obj=h + "RingsPanel",
        MapObj=h + "MiniMap", MainText=HELP + "/HelpMObj/Message", Text_ToShow=[THROTTLE_MESSAGE],
        MapShownX=MAP_SHOWN_X, MapHiddenX=MAP_SHOWN_X - 700, **fields)])


def task_popup():
    t = "Canvas/TaskPanel"
    backdrop = image("TaskAlpha", (0, 0), (0, 0), color=[0, 0, 0, 0], kind="Solid", extra=[fader(time=0.5, to=0.6)],
                     stretch=True)
    panel = image("TaskPanel", (0.5, 0.55), (1000, 600), color=[0.05, 0.08, 0.15, 0], extra=[fader(delay=0.1)],
                  children=[
                      text("Title", "YOUR TASK", (0.5, 0.88), (900, 80), 52, [0.98, 0.75, 0.15, 0],
                           fade=fader(True, 0.2)),
                      text("Caption", "Read it, then press START", (0.5, 0.74), (900, 50), 28, [1, 1, 1, 0],
                           fade=fader(True, 0.25)),
                      text("Task", "", (0.5, 0.55), (900, 140), 34, [1, 1, 1, 0], fade=fader(True, 0.3)),
                      text("Star1", "FINISH", (0.2, 0.3), (280, 50), 26, [0.98, 0.75, 0.15, 0],
                           fade=fader(True, 0.35)),
                      text("Star2", "BEAT THE CLOCK", (0.5, 0.3), (280, 50), 26, [0.98, 0.75, 0.15, 0],
                           fade=fader(True, 0.4)),
                      text("Star3", "EVERY STAR", (0.8, 0.3), (280, 50), 26, [0.98, 0.75, 0.15, 0],
                           fade=fader(True, 0.45)),
                  ])
    handler = obj("TaskPopUp", [comp(
        "TaskPopUp", TaskAlpha="Canvas/TaskAlpha", TaskPanel=t, Ttl_Task=t + "/Title", Text_Task=t + "/Caption",
        Btn_Start="Canvas/Btn_Start", Text_TaskShow=t + "/Task", Text_Star1=t + "/Star1", Text_Star2=t + "/Star2",
        Text_Star3=t + "/Star3")])
    # The start control hides the pop-up (on press) and starts the flight (on click).
    start = button("Btn_Start", "START", (0.5, 0.33), (320, 110), call("LevelManager", "StartBusScene"),
                   color=[0.98, 0.75, 0.15, 0], extra=[fader(delay=0.5)],
                   on_down=call("Canvas/TaskPopUp", "Task_0ut"))
    return [backdrop, panel, handler, start]


def continue_popups():
    gm = "GameManager"
    time_out = image("TimeOutPopUp", (0.5, 0.5), (820, 520), active=False, children=[
        text("Title", "TIME IS UP", (0.5, 0.82), (760, 90), 56, ACCENT),
        text("Message", "Watch a video and fly on with 30 more seconds", (0.5, 0.6), (760, 90), 30),
        button("Btn_Continue", "CONTINUE", (0.5, 0.36), (420, 110), call(gm, "WatchToContinueTime")),
        button("Btn_Close", "NO, THANKS", (0.5, 0.13), (320, 80), call(gm, "On_BtnClick", "Close"),
               color=[0.8, 0.8, 0.85, 1], font=26),
    ])
    crash = image("CrashPopUp", (0.5, 0.5), (820, 560), active=False, children=[
        text("Title", "CRASHED!", (0.5, 0.85), (760, 90), 56, [1, 0.35, 0.25, 1]),
        text("Message", "Watch a video and fly on from the last checkpoint", (0.5, 0.68), (760, 80), 30),
        ui("CountdownTrack", (0.5, 0.48), (120, 120), [comp("Image", kind="Ring", thickness=14,
                                                            color=[1, 1, 1, 0.15])]),
        ui("Countdown", (0.5, 0.48), (120, 120), [
            comp("Image", kind="Ring", thickness=14, color=ACCENT, fillMethod="Radial360", fillOrigin=2,
                 fillClockwise=False)]),
        button("Btn_Continue", "CONTINUE", (0.5, 0.25), (420, 90), call(gm, "WatchToContinue")),
        button("Btn_Close", "NO, THANKS", (0.5, 0.09), (320, 60), call(gm, "On_BtnClick", "Closecarshlife"),
               color=[0.8, 0.8, 0.85, 1], font=24),
    ])
    return [time_out, crash]


def mid_station_popup():
    popup = image("MidStationPopUp", (0.5, 0.5), (900, 420), active=False, children=[
        text("Title", "STATION REACHED", (0.5, 0.8), (840, 80), 48, ACCENT),
        text("Message", "Next Destination is ", (0.5, 0.55), (840, 80), 34),
        button("Btn_Continue", "CONTINUE", (0.5, 0.2), (380, 100), call("Canvas/MidStation", "ContinueJourney")),
    ])
    handler = obj("MidStation", [comp("MidStationHandler", NextStation_txt="Canvas/MidStationPopUp/Message",
                                      Mobj="Canvas/MidStationPopUp")])
    return [popup, handler]


def victory_page():
    v = "Canvas/Victory_Page"
    p = v + "/Panel"
    gm = "GameManager"
    # Three dim slots, each filled by its star once granted.
    slots = [image("StarSlot%d" % i, (0.3 + 0.2 * (i - 1), 0.72), (130, 130), color=[1, 1, 1, 0.15], kind="Star")
             for i in (1, 2, 3)]
    stars = [image("Star%d" % i, (0.3 + 0.2 * (i - 1), 0.72), (130, 130), color=ACCENT, kind="Star", active=False)
             for i in (1, 2, 3)]
    double = image("DoublePopUp", (0.5, 0.5), (1000, 720), color=[0.08, 0.1, 0.2, 1], active=False, children=[
        text("Title", "YOUR REWARD", (0.5, 0.78), (900, 80), 48, ACCENT),
        text("Amount", " 0", (0.5, 0.58), (900, 100), 72),
        text("Hint", "Watch a video to double it", (0.5, 0.44), (900, 50), 28),
        button("Btn_Double", "DOUBLE IT", (0.35, 0.22), (300, 100), call(v, "doubleMyScoreWithVideo"), font=30),
        button("Btn_Skip", "SKIP", (0.68, 0.22), (220, 100), call(v, "doubleMyScore_Skip"), color=[0.8, 0.8, 0.85, 1],
               font=30),
    ])
    panel = image("Panel", (0.5, 0.5), (1000, 720), active=False, children=slots + stars + [
        text("Title", "LEVEL COMPLETE", (0.5, 0.92), (900, 90), 56, ACCENT),
        text("CoinsCaption", "COINS", (0.3, 0.52), (300, 50), 28, ACCENT),
        text("Text_Coins", "0", (0.3, 0.43), (300, 70), 48),
        text("CheckpointsCaption", "CHECKPOINTS", (0.7, 0.52), (300, 50), 28, ACCENT),
        text("Text_Stars", "0*100  0", (0.7, 0.43), (300, 70), 40),
        text("WalletCaption", "WALLET", (0.5, 0.32), (300, 40), 24, ACCENT),
        text("Wallet", "0", (0.5, 0.26), (300, 50), 32),
        # Counting the stars: the first on press, the second and third on
        # release, then the reward pop-up.
        ui("Btn_Claim", (0.5, 0.13), (380, 100), [
            comp("Image", kind="Rounded", cornerRadius=18, color=ACCENT),
            comp("Button", onDown=call(v, "SetStars", 1), onUp=call(v, "CheckCoins"),
                 onClick=with_click(call(v, "showPreLCScoreDouble"))),
        ], [text("Label", "CLAIM", size=(360, 90), font=36, color=[0.1, 0.1, 0.15, 1])]),
        button("Btn_Home", "HOME", (0.15, 0.13), (200, 90), call(gm, "Call_HomeFromLC"), color=[0.8, 0.8, 0.85, 1],
               font=28),
        button("Btn_Next", "NEXT", (0.85, 0.13), (200, 90), call(gm, "Call_Next"), font=28),
        double,
    ])
    return image("Victory_Page", (0, 0), (0, 0), color=[0, 0, 0, 0.55], kind="Solid", active=False, stretch=True, extra=[
        comp("Rewards_Tween", Rewards_Page=p, Text_Coins=p + "/Text_Coins", Text_Stars=p + "/Text_Stars",
             TotalLevelCoins=0, Stars=[p + "/Star1", p + "/Star2", p + "/Star3"],
             preLCScoreDoublePopup=p + "/DoublePopUp", doubleCoinsTxt=p + "/DoublePopUp/Amount"),
    ], children=[panel])


def defeat_page():
    gm = "GameManager"
    return image("Defeat_Page", (0, 0), (0, 0), color=[0, 0, 0, 0.6], kind="Solid", active=False, stretch=True, extra=[
        comp("Defeat_Tween", Page_Wrecked="Canvas/Defeat_Page"),
    ], children=[image("Panel", (0.5, 0.5), (1000, 560), children=[
        text("Title", "LEVEL FAILED", (0.5, 0.82), (900, 90), 56, [1, 0.35, 0.25, 1]),
        text("Message", "Oops...", (0.5, 0.58), (900, 90), 36),
        button("Btn_Retry", "RETRY", (0.3, 0.2), (280, 100), call(gm, "Call_Retry")),
        button("Btn_Home", "HOME", (0.7, 0.2), (280, 100), call(gm, "Call_Home"), color=[0.8, 0.8, 0.85, 1]),
    ])])


def canvas():
    skip = button("Skip_btn", "SKIP", (0.82, 0.9), (220, 90), call("LevelManager", "SkipIntro"), active=False,
                  extra=[button_give()])
    # The boarding scene's fade, under the skip button so SKIP stays in sight.
    fade = ui("BoardingFade", (0, 0), (0, 0), [comp("Image", kind="Solid", color=[0, 0, 0, 0], raycastTarget=False),
                                               fader(time=0.5, to=0.0)], stretch=True)
    stretch = [comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=list(REF)), comp("UiRect")]
    return obj("Canvas", stretch, [cockpit(), fs_panel(), hud(), help_layer()] + task_popup() + [fade, skip] +
               continue_popups() + mid_station_popup() + [victory_page(), defeat_page()])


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
                               comp("AudioListener")], tag="MainCamera"),
        ]),
    ], position=(bx, 5, bz), rotation=(0, yaw, 0))


def shot_camera():
    # Not tagged MainCamera: while the flight camera rig is on, that one is
    # the main camera. When a won level switches the rig off, this becomes
    # the main camera, and the aeroplane's orbit view swings it round for the
    # victory shot (the boarding scene's camera will take that over).
    return obj("ShotCamera", [comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=10000, depth=-1)],
               position=(0, 60, -150))


# ---- boarding -------------------------------------------------------------------
#
# Three buses wait, inactive, for the boarding scene to pick one (RandomOpner,
# with the seeded generator). The picked bus gets the camera rig: the camera
# rides beside it, behind and to the left, looking ahead past its front to the
# aeroplane, so the bus, the aeroplane and the passengers walking to its door
# are all in the picture. Bus origins are on the ground: the boarding scene
# puts a bus at local (0, 0, 0) and then keeps its height.

BUS_COLOURS = [("Bus1", [0.95, 0.74, 0.12, 1]), ("Bus2", [0.78, 0.16, 0.13, 1]), ("Bus3", [0.16, 0.36, 0.74, 1])]
BUS_LENGTH, BUS_WIDTH, BUS_HEIGHT = 11.0, 2.6, 2.7
# Passengers' stands and the aeroplane's door, in the aeroplane's frame on the
# ground (x to its right, z ahead): a loose queue off the left wing root.
# 3.5 to 8.2 m from the door: all aboard within the 6 s drive.
PASSENGER_STANDS = [(-4.5, -3.5), (-5.5, -4.5), (-4.0, -6.0), (-6.5, -5.5), (-5.0, -7.5), (-7.0, -7.5)]
BOARDING_DOOR = (-2.0, -1.0)
SKIN = [[0.93, 0.76, 0.62, 1], [0.62, 0.42, 0.3, 1], [0.85, 0.64, 0.5, 1], [0.45, 0.3, 0.22, 1],
        [0.96, 0.82, 0.7, 1], [0.7, 0.5, 0.36, 1]]
SHIRTS = [[0.2, 0.45, 0.8, 1], [0.85, 0.3, 0.25, 1], [0.25, 0.65, 0.35, 1], [0.9, 0.8, 0.3, 1],
          [0.55, 0.3, 0.65, 1], [0.95, 0.95, 0.95, 1]]
TROUSERS = [[0.15, 0.17, 0.25, 1], [0.3, 0.25, 0.2, 1], [0.2, 0.2, 0.22, 1], [0.35, 0.38, 0.45, 1],
            [0.12, 0.12, 0.14, 1], [0.4, 0.32, 0.22, 1]]
HAIR = [[0.12, 0.08, 0.05, 1], [0.05, 0.05, 0.05, 1], [0.55, 0.35, 0.15, 1], [0.08, 0.06, 0.05, 1],
        [0.85, 0.7, 0.4, 1], [0.3, 0.3, 0.3, 1]]


def part(name, mesh, size, colour, position, rotation=None, children=None):
    return obj(name, [comp("MeshRenderer", mesh=mesh, size=size, color=colour, castShadows=False)], children,
               position=position, rotation=rotation)


def bus(name, colour):
    y = RUNWAY_TOP
    glass = [0.12, 0.18, 0.26, 1]
    dark = [0.08, 0.08, 0.09, 1]
    half_l, half_w = BUS_LENGTH / 2, BUS_WIDTH / 2
    wheels = []
    for i, (wx, wz) in enumerate([(-half_w + 0.1, 3.6), (half_w - 0.1, 3.6), (-half_w + 0.1, -3.4),
                                  (half_w - 0.1, -3.4)]):
        # The holder turns about its right axis; the tyre's own axis lies along it.
        wheels.append(obj("Wheel%d" % (i + 1), children=[
            part("Tyre", "cylinder", [1.0, 0.34, 1.0], dark, (0, 0, 0), rotation=(0, 0, 90)),
            part("Hub", "box", [0.36, 0.62, 0.14], [0.7, 0.7, 0.72, 1], (0, 0, 0)),
        ], position=(wx, y + 0.5, wz)))
    doors = []
    for i, dz in enumerate((3.7, 2.9)):
        # Hinged at their outer edges, on the left side (the side the camera sees).
        sign = 1 if i == 0 else -1
        doors.append(obj("Door%d" % (i + 1), children=[
            part("Panel", "box", [0.06, 2.0, 0.78], [0.2, 0.28, 0.36, 1], (0, 1.0, -0.39 * sign)),
        ], position=(-half_w - 0.04, y + 0.45, dz + 0.39 * sign)))
    body = [
        part("Body", "box", [BUS_WIDTH, BUS_HEIGHT - 0.45, BUS_LENGTH], colour, (0, y + 0.45 + (BUS_HEIGHT - 0.45) / 2, 0)),
        part("Windows", "box", [BUS_WIDTH + 0.04, 0.85, BUS_LENGTH - 2.2], glass, (0, y + 2.1, -0.6)),
        part("Windscreen", "box", [BUS_WIDTH - 0.3, 1.15, 0.06], glass, (0, y + 2.0, half_l + 0.01)),
        part("Roof", "box", [BUS_WIDTH - 0.1, 0.14, BUS_LENGTH - 0.4], [0.92, 0.92, 0.9, 1], (0, y + BUS_HEIGHT + 0.07, 0)),
        part("Stripe", "box", [BUS_WIDTH + 0.04, 0.18, BUS_LENGTH + 0.02], [0.95, 0.95, 0.95, 1], (0, y + 1.3, 0)),
        part("Bumper", "box", [BUS_WIDTH + 0.06, 0.3, 0.2], dark, (0, y + 0.6, half_l + 0.05)),
        part("LampL", "sphere", [0.3, 0.3, 0.1], [1, 0.95, 0.75, 1], (-0.9, y + 0.95, half_l + 0.02)),
        part("LampR", "sphere", [0.3, 0.3, 0.1], [1, 0.95, 0.75, 1], (0.9, y + 0.95, half_l + 0.02)),
        part("Sign", "box", [1.6, 0.3, 0.05], [1, 0.55, 0.1, 1], (0, y + 2.8, half_l + 0.02)),
    ]
    b = "Buses/" + name
    return obj(name, [comp("BusScript", Doors=[b + "/Door1", b + "/Door2"],
                           Wheels=[b + "/Wheel%d" % i for i in range(1, 5)], canRotate=True)],
               body + wheels + doors, active=False)


def bus_camera_rig():
    """The bus camera rides behind the bus, up and to its left (the boarding
    scene makes the rig a child of the picked bus), and keeps looking at the
    aeroplane's door, where the passengers board: far at first, with the bus
    in the foreground, closer as the bus draws up."""
    r = "BusCamRig/"
    look = "Passengers/LookPoint"
    return obj("BusCamRig", children=[
        obj("BoardingCamera", [
            comp("Camera", fieldOfView=28, nearClipPlane=0.3, farClipPlane=10000),
            comp("FollowCameraBus", targetObj=r + "BoardingCamera", LookObj=look, targetObj2=r + "Shot",
                 LookObj2=look),
        ], position=(-7, 3.6, -9), active=False),
        obj("Shot", position=(-7, 3.6, -9)),
    ])


def passenger(i):
    n = i + 1
    p = "Passengers/Passenger%d/" % n
    skin, shirt, trousers, hair = SKIN[i], SHIRTS[i], TROUSERS[i], HAIR[i]
    tall = 1.0 + 0.04 * ((i * 5) % 4 - 1.5)
    leg, arm = round(0.86 * tall, 3), round(0.6 * tall, 3)
    hip, shoulder = round(leg + 0.04, 3), round(leg + 0.62 * tall, 3)

    def limb(name, x, top, length, width, colour, end_mesh, end_colour, extra=None):
        kids = [part("Upper", "box", [width, length, width + 0.02], colour, (0, -length / 2, 0)),
                part("End", end_mesh, [width + 0.01, 0.1, width + 0.1] if end_mesh == "box" else [0.11] * 3,
                     end_colour, (0, -length, 0.04 if end_mesh == "box" else 0))]
        if extra:
            kids.append(extra)
        return obj(name, children=kids, position=(x, top, 0))

    case = part("Suitcase", "box", [0.14, 0.42, 0.5], [0.35, 0.2, 0.12, 1], (0.1, -arm - 0.12, 0)) \
        if i % 2 == 0 else None
    body = [
        part("Hips", "box", [0.38, 0.2, 0.24], trousers, (0, hip, 0)),
        part("Torso", "box", [0.42, round(0.58 * tall, 3), 0.25], shirt, (0, round(hip + 0.36 * tall, 3), 0)),
        part("Neck", "cylinder", [0.1, 0.08, 0.1], skin, (0, round(shoulder + 0.06, 3), 0)),
        part("Head", "sphere", [0.24, 0.28, 0.26], skin, (0, round(shoulder + 0.24, 3), 0)),
        part("Hair", "sphere", [0.26, 0.14, 0.28], hair, (0, round(shoulder + 0.34, 3), -0.02)),
        part("Nose", "box", [0.04, 0.05, 0.04], skin, (0, round(shoulder + 0.23, 3), 0.13)),
        limb("LeftLeg", -0.1, hip, leg, 0.14, trousers, "box", [0.1, 0.08, 0.07, 1]),
        limb("RightLeg", 0.1, hip, leg, 0.14, trousers, "box", [0.1, 0.08, 0.07, 1]),
        limb("LeftArm", -0.27, shoulder, arm, 0.1, shirt, "sphere", skin),
        limb("RightArm", 0.27, shoulder, arm, 0.1, shirt, "sphere", skin, case),
    ]
    sx, sz = PASSENGER_STANDS[i]
    flags = {"idle": True} if i % 3 else {"talkingOnPhone": True}
    return obj("Passenger%d" % n, [
        comp("Animator"),
        comp("CharacterAnimSelector", _changeState=True, **flags),
        comp("PassengerFigure", LeftLeg=p + "LeftLeg", RightLeg=p + "RightLeg", LeftArm=p + "LeftArm",
             RightArm=p + "RightArm", BoardAt=[BOARDING_DOOR[0], 0, BOARDING_DOOR[1]], Speed=1.35 + 0.05 * (i % 3)),
    ], body, position=(sx, 0, sz), rotation=(0, 40, 0), active=False)


def boarding():
    stands = {"P1Pos": 0, "p2pos": 1, "p3pos": 2, "p4pos": 3, "p5pos": 4, "p6pos": 5}
    fields = {k: [PASSENGER_STANDS[i][0], 0, PASSENGER_STANDS[i][1]] for k, i in stands.items()}
    return [
        obj("Buses", children=[bus(n, c) for n, c in BUS_COLOURS]),
        bus_camera_rig(),
        obj("Passengers", children=[passenger(i) for i in range(6)] + [obj("LookPoint", position=(-3.5, 1.4, -5))],
            position=(0, RUNWAY_TOP, 60)),
        obj("Boarding", [comp(
            "RandomOpner", MyBuses=["Buses/" + n for n, _ in BUS_COLOURS], CamObj="BusCamRig",
            FObj="BusCamRig/BoardingCamera", MainCam="CameraRig", AlphaObj="Canvas/BoardingFade",
            AllChars=["Passengers/Passenger%d" % (i + 1) for i in range(6)], PassengerGroup="Passengers", **fields)]),
    ]


# ---- levels -----------------------------------------------------------------
#
# A level holder's children are its route, in the order it is flown: rings,
# timer rings, stars, checkpoints and destinations (a mid-station sits in its
# station group, the group in route order). The end-to-end tests fly a
# level by visiting its holder's children in this order.

RING_SIZE = 70.0     # outer diameter of a ring
RING_HOLE = 46.0     # its trigger, square, inside the hole
GATE_RADIUS = 45.0   # checkpoint frame


class Level:
    def __init__(self, task, time, reward, reference, star_coins, route, traffic=()):
        self.task, self.time, self.reward, self.reference = task, time, reward, reference
        self.star_coins, self.route, self.traffic = star_coins, route, traffic

    def count(self, kind):
        n = 0
        for item in self.route:
            if item[0] == kind:
                n += 1
            elif item[0] == "station":
                n += sum(1 for sub in item[2] if sub[0] == kind)
        return n


def heading_between(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))


def ring(name, position, heading, timer=False):
    # Unlit, so a ring stays bright against the haze and in the shade.
    colour = [0.2, 0.8, 1.0, 1] if timer else [0.98, 0.75, 0.15, 1]
    hole = obj("Hole", [comp("BoxCollider", isTrigger=True, size=[RING_HOLE, RING_HOLE, 4]),
                        comp("RingCount", Is_timer=timer)])
    return obj(name, [
        comp("MeshRenderer", mesh="torus", size=[RING_SIZE, RING_SIZE, 5], color=colour, texture="@glow",
             castShadows=False),
        comp("MiniMapMarker", Kind="Ring"),
    ], [hole], position=position, rotation=(0, heading, 0))


def star(name, position):
    pickup = obj("Pickup", [
        comp("SphereCollider", isTrigger=True, radius=20),
        comp("MeshRenderer", mesh="sphere", size=[10, 10, 10], color=[1.0, 0.85, 0.2, 1]),
        comp("StarCount", ISStar=True),
        comp("MiniMapMarker", Kind="Star"),
    ])
    return obj(name, children=[pickup], position=position)


def checkpoint(path, name, position, heading):
    gate = obj("Gate", [
        comp("BoxCollider", isTrigger=True, size=[GATE_RADIUS * 1.3, GATE_RADIUS * 1.3, 4]),
        comp("MeshRenderer", mesh="box", size=[GATE_RADIUS * 1.3, GATE_RADIUS * 1.3, 0.5],
             color=[0.25, 0.6, 1.0, 0.35], castShadows=False),
        comp("StarCount", ISStar=False),
        comp("MiniMapMarker", Kind="Checkpoint"),
    ])
    label = obj("Label", [comp("WorldText", text="", size=14, color=[1, 1, 1, 1])],
                position=(0, GATE_RADIUS + 18, 0))
    return obj(name, [
        comp("MeshCollider", recipe="ring", recipeSize=[GATE_RADIUS, 3, 3], recipeSegments=24),
        comp("MeshRenderer", mesh="torus", size=[GATE_RADIUS * 2 + 6, GATE_RADIUS * 2 + 6, 6],
             color=[0.25, 0.6, 1.0, 1]),
        comp("CheckPlayerPos", Mtext=path + "/" + name + "/Label"),
    ], [gate, label], position=position, rotation=(0, heading, 0), tag="Objects")


def destination(name, position, size, heading=0.0, stay=False, mid=False):
    return obj(name, [
        comp("BoxCollider", isTrigger=True, size=list(size)),
        comp("DestinationPointCheck", CheckWithStay=stay, ISMidDestination=mid),
        comp("MiniMapMarker", Kind="Destination"),
        comp("MeshRenderer", mesh="box", size=list(size), color=[0.2, 0.9, 0.3, 0.25], castShadows=False),
    ], [obj("Label", [comp("WorldText", text=name, size=24, color=[0.6, 1, 0.6, 1])],
            position=(0, size[1] / 2 + 30, 0))],
        position=position, rotation=(0, heading, 0))


def runway_volume(runway_x, z_from, z_to, height):
    """A box standing on a runway between two distances along it: (centre, size)."""
    return (runway_x, RUNWAY_TOP + height / 2, (z_from + z_to) / 2), (RUNWAY_WIDTH + 20, height, abs(z_to - z_from))


# Level 1: Airport 1 to the coast. Rings, a timer ring, three stars, two
# checkpoints; the final destination hangs over the beach.
# Level 2: Airport 1 to the lighthouse past Airport 2, the route lined up
# with Runway 2 (theme 3 lands there, theme 2 on the ferry Ship2 out at sea).
# Level 3: south from Airport 1, round to the mid-station Bay City on
# Runway 2, then north and back home to Runway 1, where the final
# destination wants the aeroplane stopped inside it.
_home = runway_volume(0.0, 800.0, 2300.0, 12.0)
_bay = runway_volume(3000.0, 6300.0, 7600.0, 1.5)

LEVELS = [
    Level("Fly the passengers from Airport 1 through the rings to the coast.", 300, 1000, 240, (500, 1000), [
        ("ring", "Ring1", (200, 150, 3000)),
        ("ring", "Ring2", (900, 180, 4600)),
        ("star", "Star1", (1800, 200, 5800)),
        ("checkpoint", "Checkpoint1", (2600, 200, 6800)),
        ("timer", "TimerRing1", (3600, 220, 7800)),
        ("ring", "Ring3", (4600, 220, 8600)),
        ("star", "Star2", (5400, 200, 9200)),
        ("checkpoint", "Checkpoint2", (6200, 180, 9800)),
        ("ring", "Ring4", (7000, 160, 10300)),
        ("star", "Star3", (7600, 150, 10600)),
        ("destination", "Coast", (8300, 150, 10950), (240, 160, 240)),
    ]),
    Level("Fly the mail through the rings to the lighthouse beyond Airport 2.", 420, 1200, 300, (600, 1200), [
        ("ring", "Ring1", (500, 150, 2400)),
        ("star", "Star1", (1300, 170, 3100)),
        ("ring", "Ring2", (2200, 180, 3600)),
        ("checkpoint", "Checkpoint1", (2800, 170, 4400)),
        ("timer", "TimerRing1", (3000, 150, 5200)),
        ("ring", "Ring3", (3000, 120, 5800)),
        ("star", "Star2", (3000, 160, 7600)),
        ("star", "Star3", (3300, 200, 10000)),
        ("destination", "Lighthouse", (3600, 220, 11800), (240, 200, 240)),
    ], traffic=("Traffic1",)),
    Level("Depart southwards, stop at Bay City on Runway 2, then fly home and park on Runway 1.", 600, 1500, 420,
          (700, 1400), [
        ("ring", "Ring1", (0, 150, -700)),
        ("star", "Star1", (1000, 170, -1500)),
        ("ring", "Ring2", (2000, 200, -2000)),
        ("checkpoint", "Checkpoint1", (3000, 280, 1500)),
        ("station", "BayCityStation", [("mid", "Bay City", _bay[0], _bay[1])]),
        ("timer", "TimerRing1", (3000, 220, 10200)),
        ("ring", "Ring3", (2000, 220, 11500)),
        ("star", "Star2", (500, 220, 11000)),
        ("ring", "Ring4", (0, 200, 8000)),
        ("stay", "Home", _home[0], _home[1]),
    ]),
]


def route_objects(path, items):
    out = []
    previous = None
    for i, item in enumerate(items):
        kind = item[0]
        nxt = next((it for it in items[i + 1:] if len(it) > 2 and isinstance(it[2], tuple)), None)
        if kind in ("ring", "timer", "checkpoint"):
            pos = item[2]
            # Rings and gates face along the route: from the previous point, or towards the next.
            frm = previous if previous is not None else None
            heading = heading_between(frm, pos) if frm is not None else (heading_between(pos, nxt[2]) if nxt else 0)
            if kind == "checkpoint":
                out.append(checkpoint(path, item[1], pos, heading))
            else:
                out.append(ring(item[1], pos, heading, timer=(kind == "timer")))
            previous = pos
        elif kind == "star":
            out.append(star(item[1], item[2]))
            previous = item[2]
        elif kind == "destination":
            out.append(destination(item[1], item[2], item[3]))
            previous = item[2]
        elif kind == "stay":
            out.append(destination(item[1], item[2], item[3], stay=True))
            previous = item[2]
        elif kind == "mid":
            out.append(destination(item[1], item[2], item[3], mid=True))
            previous = item[2]
        elif kind == "station":
            group = obj(item[1], children=route_objects(path + "/" + item[1], item[2]))
            out.append(group)
            previous = item[2][-1][2]
    return out


def traffic(name):
    return obj(name, [comp("MeshRenderer", mesh="aircraft", size=[30, 6, 28], color=[0.3, 0.5, 0.9, 1]),
                      comp("BoxCollider", size=[28, 5, 26])],
               position=(3110, 3, 7200), rotation=(0, -90, 0), tag="Objects", active=False)


def route_line(path, stops):
    """A faint line in the sky through a level's stops, in order (DestinationDraw
    keeps it on them). `stops` are paths below the holder."""
    return obj("RouteLine", [
        comp("LineRenderer", startWidth=2.5, endWidth=2.5, startColor=[0.55, 1, 0.6, 0.35],
             endColor=[0.55, 1, 0.6, 0.35], positions=[[0, 0, 0]] * len(stops)),
        comp("DestinationDraw", DestinationPoints=[path + "/" + st for st in stops],
             LineObj=path + "/RouteLine"),
    ])


def stop_names(items, prefix=""):
    out = []
    for item in items:
        if item[0] == "station":
            out += stop_names(item[2], prefix + item[1] + "/")
        else:
            out.append(prefix + item[1])
    return out


# The training flight (the help level of level 1): off Runway 1 northwards,
# a star, a checkpoint, then down onto Runway 2 to stop at Airport 2. Hint
# volumes along the way raise the flight hints: wait for the speed on the
# runway, tilt back once off it, the star and the checkpoint ahead, the
# landing (a wall across the approach) and the end of it on the runway.
_airport2 = runway_volume(3000.0, 6200.0, 9000.0, 12.0)
TRAINING_ROUTE = [
    ("star", "Star1", (200, 160, 3000)),
    ("checkpoint", "Checkpoint1", (900, 240, 4500)),
    ("stay", "Airport 2", _airport2[0], _airport2[1]),
]
TRAINING_HINTS = [
    ("WaitHint", {"WaitHelp": True}, (0, 10, 300), (80, 20, 220)),
    ("TiltHint", {}, (0, 100, 1500), (300, 200, 200)),
    ("StarHint", {"CollectHelp": True}, (100, 160, 2300), (500, 320, 60)),
    ("CheckpointHint", {"CheckpointHelp": True}, (600, 200, 3800), (600, 380, 60)),
    ("LandingHint", {"Speedhelp": True}, (3000, 220, 5500), (3000, 440, 60)),
    ("LandedHint", {"landingOffhelp": True}, (3000, 6, 6300), (100, 12, 600)),
]


def training_level():
    path = "HelpLevels/Training1"
    hints = [obj(name, [comp("BoxCollider", isTrigger=True, size=list(size)), comp("HelpObj", **flags)],
                 position=centre) for name, flags, centre, size in TRAINING_HINTS]
    children = route_objects(path, TRAINING_ROUTE) + hints + [route_line(path, stop_names(TRAINING_ROUTE))]
    return obj("Training1", [comp("LevelFullData", LeveL_Time=6000, Level_Rings=0)], children, active=False)


def level_holders():
    countries = []
    for c in range(COUNTRIES):
        kids = []
        if c == 0:
            for n, lv in enumerate(LEVELS, start=1):
                path = "CountryLevelObj/Country0/Level%d" % n
                children = route_objects(path, lv.route) + [traffic(t) for t in lv.traffic] + \
                    [route_line(path, stop_names(lv.route))]
                kids.append(obj("Level%d" % n, [comp("LevelFullData", LeveL_Time=lv.time,
                                                     Level_Rings=lv.count("ring"), LevelReward=lv.reward,
                                                     DelayAiPlanes=[path + "/" + t for t in lv.traffic])],
                                children, active=False))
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
        LevelTime=[lv.reference for lv in LEVELS],
        Flights=flight_slots(planes),
        LevelPos=["LevelPos/Country%d" % c for c in range(COUNTRIES)],
        HelpPos="HelpPos",
        HelpLevels=["HelpLevels/Training1"],
        HelpTask=["Push the throttle up, roll down the runway and lift off."],
        CountryLevelObj=["CountryLevelObj/Country%d" % c for c in range(COUNTRIES)],
        LevelTask=[lv.task for lv in LEVELS],
        StarValues=[[0, lv.star_coins[0], lv.star_coins[1]] for lv in LEVELS],
        TotalStarsInLevel=[lv.count("star") for lv in LEVELS],
        TotalRingsInLevel=[lv.count("ring") for lv in LEVELS],
        Victory_Page="Canvas/Victory_Page",
        Defeat_Page="Canvas/Defeat_Page",
        DefeatMeassageTxt="Canvas/Defeat_Page/Panel/Message",
        RefRigidBody="RefBody",
        Skip_btn="Canvas/Skip_btn",
        SavePointPos="SavePointPos",
        MainCamm="CameraRig/Pivot/MainCamera",
        FlightControls=["Canvas/Cockpit", "Canvas/FSPanel"],
    )])


def game_manager():
    h = "Canvas/HUD"
    return obj("GameManager", [comp(
        "GameManager",
        Text_Speed=h + "/SpeedPanel/Text_Speed",
        Text_Altitude=h + "/AltitudePanel/Text_Altitude",
        Text_Collectable=h + "/RingsPanel/Text_Collectable",
        mg_LifeObj="Canvas/TimeOutPopUp",
        mg_HealthObj="Canvas/CrashPopUp",
        myFUnImage="Canvas/CrashPopUp/Countdown",
        Clouds="Clouds",
        AllCoinsTxet=["Canvas/Victory_Page/Panel/Wallet"],
        AirEffect=h + "/AirEffect",
    )])


def wing_element_entries():
    """The wing-element aircraft of content/aircraft/wing.json (built by
    tools/wing_aircraft.py); each flies in the hangar slot its entry names."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import wing_aircraft
    out, taken = [], set()
    for template, settings, slot in wing_aircraft.entries():
        if not 1 <= slot <= len(hangar_slots()) or slot in taken:
            sys.exit("content/aircraft/wing.json: %s has a bad or doubled slot %d" % (template["name"], slot))
        taken.add(slot)
        template["aircraft"] = settings
        template["hangarSlot"] = slot
        out.append(template)
    return out


def fs_panel():
    """The wing-element aircraft's screen panel; FS_Controls shows it (and
    hides the arcade cockpit) while such an aircraft is flown."""
    c = "Canvas/FSPanel/Widgets"
    throttle = ui("Throttle", (0.93, 0.36), (100, 420), [
        comp("Image", kind="Rounded", cornerRadius=12, color=PANEL),
        comp("Slider", direction="BottomToTop", minValue=0, maxValue=1, handleRect=c + "/Throttle/Handle"),
    ], [ui("Handle", (0.5, 0.0), (100, 64), [comp("Image", kind="Rounded", cornerRadius=10, color=ACCENT)]),
        text("Caption", "THROTTLE", (0.5, 1.08), (160, 40), 22, ACCENT)])
    throttle["tag"] = "Throttle"  # as the arcade lever: the throttle keys move it

    def push(name, caption, anchor, on_click=None, on_down=None, on_up=None, colour=ACCENT):
        b = comp("Button")
        if on_click:
            b["onClick"] = call("Canvas/FSPanel", on_click)
        if on_down:
            b["onDown"] = call("Canvas/FSPanel", on_down)
        if on_up:
            b["onUp"] = call("Canvas/FSPanel", on_up)
        return ui(name, anchor, (170, 110), [comp("Image", kind="Rounded", cornerRadius=18, color=colour,
                                                   sprite=name.lower() + "_off"), b],
                  [text("Label", caption, size=(160, 100), font=28, color=[0.1, 0.1, 0.15, 1])])

    def readout(name, anchor):
        return text(name, "", anchor, (420, 44), 28, WHITE, align="MiddleLeft")

    widgets = ui("Widgets", (0, 0), (0, 0), [], [
        throttle,
        push("Start", "HOLD TO\nSTART", (0.07, 0.12), on_down="EngineStart_Down", on_up="EngineStart_Up"),
        push("Gear", "GEAR", (0.18, 0.12), on_click="Call_LandGears"),
        dict(push("Brake", "BRAKE", (0.29, 0.12), on_click="Toggle_Break", colour=[0.85, 0.3, 0.25, 1]),
             tag="Brake"),  # as the arcade brake button: the brake key touches it
        push("Camera", "CAMERA", (0.93, 0.7), on_click="Set_Cam", colour=[0.7, 0.8, 0.95, 1]),
        readout("GUIAirspeed", (0.12, 0.72)),
        readout("GUIAltitude", (0.12, 0.67)),
        readout("GUIRateOfClimb", (0.12, 0.62)),
    ], active=False, stretch=True)
    return ui("FSPanel", (0, 0), (0, 0), [
        comp("CanvasGroup"),
        comp("FS_Controls", Obj_Throttel=c + "/Throttle", Btn_Gear=c + "/Gear", Btn_Breaks=c + "/Brake",
             Sprite_GearOn="gear_on", Sprite_GearOff="gear_off", Sprite_BreaksOn="brake_on",
             Sprite_BreaksOff="brake_off", Panel=c, ArcadeCockpit="Canvas/Cockpit"),
    ], [widgets], stretch=True)


# ---- hangar slots, pause and the keyboard's pages -----------------------------
#
# The hangar (content/aircraft/hangar.json) has fifteen slots; each names the
# flying template it uses until it has one of its own, so Selected_Flight 1 to
# 15 always finds an aeroplane here, painted as in the hangar (AeroplaneLivery). The pause page, the pause control and the
# keyboard's and gamepad's hold on the flight's pages (a focus on each page,
# Escape / B as each page's back) are added to the finished screen.

def hangar_slots():
    with open(os.path.join(AIRCRAFT_DIR, "hangar.json")) as f:
        return json.load(f)["planes"]


def flight_slots(planes):
    slots = ["Flights/" + planes[min(s["template"], len(planes) - 1)]["name"] for s in hangar_slots()]
    for p in planes:  # the wing-element aircraft fly in their own slots
        if "hangarSlot" in p:
            slots[p["hangarSlot"] - 1] = "Flights/" + p["name"]
    return slots


def livery(slot):
    # The hangar model's parts: fuselage, wings, tail, propeller, canopy, undercarriage.
    c = slot["colors"]
    return [c[0], c[1], c[2], [0.2, 0.2, 0.22, 1], [0.5, 0.8, 1.0, 1], [0.15, 0.15, 0.15, 1]]


def pause_page():
    pm = "PauseManager"
    page = image("PausePage", (0.5, 0.5), (0, 0), color=[0, 0, 0, 0.55], kind="Solid", stretch=True, active=False,
                 extra=[comp("FocusScope", firstSelected="Canvas/PausePage/Panel/Btn_Resume"),
                        comp("BackKeyAction", onBack=call(pm, "Pause_Out"))], children=[
        image("Panel", (0.5, 0.5), (640, 620), children=[
            text("Title", "PAUSED", (0.5, 0.86), (560, 90), 64, ACCENT),
            button("Btn_Resume", "RESUME", (0.5, 0.6), (420, 110), call(pm, "Pause_Out")),
            button("Btn_Retry", "RETRY", (0.5, 0.38), (420, 100), call(pm, "Call_Retry"), color=[0.8, 0.8, 0.85, 1]),
            button("Btn_Home", "HOME", (0.5, 0.17), (420, 100), call(pm, "Call_Home"), color=[0.8, 0.8, 0.85, 1]),
        ]),
    ])
    pause = ui("Btn_Pause", (0.96, 0.92), (110, 110), [
        comp("Image", kind="Rounded", cornerRadius=55, color=PANEL),
        comp("Button", onClick=call(pm, "Pause_In")),
        comp("BackKeyAction", onBack=call(pm, "Pause_In")),
    ], [text("Label", "II", size=(100, 100), font=48)])
    return pause, page


def desktop_pages(objects):
    canvas_obj = next(o for o in objects if o["name"] == "Canvas")
    kids = {c["name"]: c for c in canvas_obj["children"]}
    gm = "GameManager"

    def add(name, *components):
        node = kids.get(name)
        if node is not None:
            node.setdefault("components", []).extend(components)

    add("Btn_Start", comp("FocusScope"))
    add("Skip_btn", comp("FocusScope"))
    add("TimeOutPopUp", comp("FocusScope"), comp("BackKeyAction", onBack=call(gm, "On_BtnClick", "Close")))
    add("CrashPopUp", comp("FocusScope"), comp("BackKeyAction", onBack=call(gm, "On_BtnClick", "Closecarshlife")))
    add("MidStationPopUp", comp("FocusScope"))
    add("Victory_Page", comp("FocusScope", firstSelected="Canvas/Victory_Page/Panel/Btn_Claim"),
        comp("BackKeyAction", onBack=call(gm, "Call_HomeFromLC")))
    add("Defeat_Page", comp("FocusScope", firstSelected="Canvas/Defeat_Page/Panel/Btn_Retry"),
        comp("BackKeyAction", onBack=call(gm, "Call_Home")))
    pause, page = pause_page()
    # The pause control sits under the pages, so a page over it takes the touch.
    at = next(i for i, c in enumerate(canvas_obj["children"]) if c["name"] == "HUD") + 1
    canvas_obj["children"].insert(at, pause)
    canvas_obj["children"].append(page)
    objects.append(obj("PauseManager", [comp("PauseManager", PausePage="Canvas/PausePage")]))
    objects.append(obj("Livery", [comp("AeroplaneLivery", Liveries=[livery(s) for s in hangar_slots()])]))


def scene():
    planes = aircraft_entries()
    planes += wing_element_entries()
    h = start_height(planes)
    x1, z1, yaw1 = COUNTRY0_STARTS[0]
    control_points = []
    seen = set()
    for i, (x, z, yaw) in enumerate(COUNTRY0_STARTS, start=1):
        if (x, z, yaw) in seen:
            continue
        seen.add((x, z, yaw))
        cx, cz = ahead(x, z, yaw, CONTROL_POINT_AHEAD)
        control_points.append(control_point("ControlPoint%d" % i, (cx, 10, cz), yaw))
    objects = [
        sound_manager(),
        obj("ButtonSound", [comp("ButtonClickSound")]),
        obj("Sun", [comp("Light", lightType="Directional", shadows="Hard")], rotation=(50, -30, 0)),
        terrain(),
        far_land(),
        sea(),
        trees(),
        obj("Airports", children=[airport(1, (0, 0, 0)), airport(2, (3000, 0, 6000))]),
        obj("Ships", children=[ship(n, c) for n, c in SHIPS]),
        obj("ControlPoints", children=control_points),
        clouds(),
        start_holders(planes),
        level_holders(),
        obj("HelpPos", position=(x1, h, z1), rotation=(0, yaw1, 0)),
        obj("HelpLevels", children=[training_level()]),
        # Templates only: the level places a copy of the chosen one. The holder
        # stays inactive, so the templates themselves never fly.
        obj("Flights", children=[aeroplane(p, i) for i, p in enumerate(planes)], active=False),
        start_lights(planes),
        obj("RefBody", [comp("Rigidbody", isKinematic=True, useGravity=False, constraints=["FreezeRotation"])],
            position=(0, -500, 0)),
        obj("SavePointPos", position=(x1, h, z1)),
        game_manager(),
        help_manager(),
        level_manager(planes),
        camera_rig(COUNTRY0_STARTS[0]),
        shot_camera(),
    ] + boarding() + [
        tilt_sources(),
        canvas(),
    ]
    desktop_pages(objects)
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
