#!/usr/bin/env python3
"""Writes content/scenes/Menu.json, Loading.json and Start.json.

The menu scene is the game between flights: the main page over a 3D
backdrop with the intro aeroplane, the options and exit pages, the hangar of
fifteen aeroplanes (content/aircraft/hangar.json), the country and level
pages, the post-training pop-ups, the daily bonus panel, the store, the
aeroplane packs and the store pop-up over the hangar. The loading scene is
the bar every change between the menu and a flight passes through. The start
scene holds what lives for the whole run: the sound manager and the
publisher objects (the ad manager, its adapters, the welcome gift, toasts).
Edit this file, run it, and commit it with its output:

    python3 tools/make_menu_scenes.py            # writes the three scenes
    python3 tools/make_menu_scenes.py --check    # fails if a file is stale

Every page has a focus (FocusScope) for the keyboard and the gamepad and a
back action (BackKeyAction) for Escape / B. Pages of later work (more games,
leaderboards, achievements) have no controls here; the store's and the packs
page's more-games control shows only once the publisher layer has that page.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gameplay_scene import (ACCENT, PANEL, REF, WHITE, button, call, comp, fader, image, livery,  # noqa: E402
                                 obj, text, ui)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "scenes")
HANGAR = os.path.join(ROOT, "content", "aircraft", "hangar.json")

GREY = [0.8, 0.8, 0.85, 1]
DARK_TEXT = [0.1, 0.1, 0.15, 1]
VEIL = [0, 0, 0, 0.55]
LEVEL_BLUE = [0.18, 0.42, 0.72, 1]
SOLID_PANEL = [0.05, 0.08, 0.15, 0.96]

COUNTRIES = ["Germany", "France", "United Kingdom", "Italy", "Spain", "Switzerland", "Greece", "Poland",
             "Netherlands", "Sweden"]
LEVELS_PER_COUNTRY = 10
# Destination of each level, per country (shown under the level's button).
DESTINATIONS = [
    ["Coast Beacon", "Lighthouse Point", "Bay City", "Hamburg", "Bremen", "Kiel", "Rostock", "Berlin", "Dresden",
     "Munich"],
    ["Calais", "Rouen", "Paris", "Reims", "Dijon", "Lyon", "Grenoble", "Nice", "Marseille", "Bordeaux"],
    ["Dover", "London", "Oxford", "Bristol", "Cardiff", "Liverpool", "Leeds", "York", "Newcastle", "Edinburgh"],
    ["Turin", "Milan", "Verona", "Venice", "Bologna", "Florence", "Pisa", "Rome", "Naples", "Palermo"],
    ["Girona", "Barcelona", "Valencia", "Madrid", "Toledo", "Cordoba", "Seville", "Malaga", "Granada", "Bilbao"],
    ["Basel", "Zurich", "Lucerne", "Bern", "Interlaken", "Zermatt", "Lausanne", "Geneva", "Lugano", "St. Moritz"],
    ["Corfu", "Ioannina", "Delphi", "Athens", "Corinth", "Sparta", "Crete", "Rhodes", "Mykonos", "Thessaloniki"],
    ["Gdansk", "Poznan", "Warsaw", "Lodz", "Wroclaw", "Krakow", "Lublin", "Katowice", "Torun", "Szczecin"],
    ["Rotterdam", "The Hague", "Leiden", "Amsterdam", "Utrecht", "Arnhem", "Eindhoven", "Maastricht", "Groningen",
     "Texel"],
    ["Malmo", "Gothenburg", "Stockholm", "Uppsala", "Orebro", "Visby", "Umea", "Lulea", "Kiruna", "Abisko"],
]

C = "Canvas"
MM = "MenuManager"
MT = "Managers/MenuTween"
PT = "Managers/PhaseTween"
UT = "Managers/UpgradeTween"
UC = "Managers/UpgradeControl"
EX = "Managers/ExitPage"
OP = "Managers/Options"
ST = "Managers/Store"
PK = "Managers/Packs"
SP = "Managers/StorePopUp"
DB = "Managers/DailyBonus"

# Coins of bonus day d at d-1.
BONUS_COINS = [200, 300, 400, 500, 750, 1000, 1500]
# Aeroplane packs, cheapest first: a name and the hangar slots it holds. A
# pack costs its aeroplanes' hangar prices less PACK_DISCOUNT per cent.
PACKS = [("STARTER", [2, 3]), ("SPORT", [4, 10]), ("JETS", [6, 12]), ("RACERS", [7, 14]),
         ("HEAVY", [5, 8, 9, 11, 13])]
PACK_DISCOUNT = 20
# Packs_Tween's panel i slides to PACK_PANEL_X[i]; the packs go left to right.
PACK_PANEL_X = [-200, 200, 0, 400, -400]
GREEN = [0.3, 0.8, 0.35, 1]
TILE = [0.12, 0.2, 0.36, 1]


def hangar_planes():
    with open(HANGAR) as f:
        return json.load(f)["planes"]


def page(name, children, focus=None, back=None, active=False, veil=None, extra=()):
    """A full-screen page root: optional veil, a focus and a back action."""
    comps = []
    if veil is not None:
        comps.append(comp("Image", kind="Solid", color=veil))
    comps.append(comp("FocusScope", **({"firstSelected": focus} if focus else {})))
    if back is not None:
        comps.append(comp("BackKeyAction", onBack=back))
    comps.extend(extra)
    return ui(name, (0.5, 0.5), (0, 0), comps, children, active=active, stretch=True)


def wallet(name, anchor):
    return image(name, anchor, (300, 80), children=[
        text("Caption", "COINS", (0.22, 0.5), (120, 60), 24, ACCENT),
        text("Amount", "0", (0.66, 0.5), (170, 60), 32),
    ])


# ---- 3D: backdrop, intro flight and hangar ------------------------------------

INTRO_START = (0.0, 1.6, 40.0)
INTRO_PATH = [(0, 1.6, 500), (0, 8, 800), (60, 60, 1300), (300, 160, 1900), (800, 280, 2400), (1500, 380, 2700),
              (2400, 450, 2800)]
# The camera rides behind and to the left of the aeroplane at its speed.
CAM_OFFSET = (-30, 8, -60)
CAM_START = (-30.0, 8.0, -20.0)
CAM_PATH = [(x + CAM_OFFSET[0], y + CAM_OFFSET[1], z + CAM_OFFSET[2]) for x, y, z in INTRO_PATH]


def plane_model(name, p, position, rotation=(0, 0, 0), extra=()):
    colors = livery(p)
    return obj(name, [comp("MeshRenderer", mesh="aircraft", size=[p["span"], round(p["length"] * 0.3, 2), p["length"]],
                           params=[0 if p["kind"] in ("Jet", "Racer", "Airliner", "Stealth", "Patrol") else 1,
                                   p["lowWing"]], colors=colors)] + list(extra),
               position=position, rotation=rotation)


def backdrop(planes):
    # Gentle hills that stay below the airfield.
    ground = obj("Ground", [comp("MeshRenderer", mesh="terrain", size=[12000, 30, 12000], params=[49, 3, 6],
                                 color=[0.33, 0.52, 0.26, 1], castShadows=False)], position=(-6000, -30.5, -4500))
    runway = obj("Runway", [comp("MeshRenderer", mesh="box", size=[50, 0.2, 2000], color=[0.22, 0.22, 0.24, 1],
                                 texture="@runway")], position=(0, 0.1, 900))
    buildings = [obj("Hangar%d" % i, [comp("MeshRenderer", mesh="box", size=[50, 16, 36], color=[0.6, 0.62, 0.66, 1])],
                     position=(-120, 8, 150 + 70 * i)) for i in range(3)]
    tower = obj("Tower", [comp("MeshRenderer", mesh="cylinder", size=[10, 36, 10], color=[0.85, 0.85, 0.8, 1])],
                position=(-110, 18, 420))
    trees = [obj("Tree%d" % i, [comp("MeshRenderer", mesh="cone", size=[12, 22, 12], color=[0.15, 0.38, 0.18, 1])],
                 position=(x, 11, z)) for i, (x, z) in enumerate(
                     [(90, 120), (110, 260), (95, 520), (-200, 700), (140, 900), (-230, 1100), (120, 1400),
                      (-160, 1600), (200, 1800), (-90, 2100)])]
    intro = plane_model("IntroPlane", planes[0], INTRO_START, extra=[
        comp("WaypointFollower", enabled=False, waypoints=[list(w) for w in INTRO_PATH], speed=45)])
    envi = obj("Envi3D", children=[ground, runway, tower] + buildings + trees + [intro])
    # The backdrop camera stands beside the runway until the intro takes it along.
    stand = obj("CamStand", children=[obj("CamHolder", children=[
        obj("Cam3D", [comp("Camera", fieldOfView=55, nearClipPlane=0.5, farClipPlane=8000), comp("AudioListener")])])],
        position=CAM_START, rotation=(0, 35, 0))
    cam_path = obj("CamPath", [comp("WaypointFollower", waypoints=[list(w) for w in CAM_PATH], speed=45,
                                    turnToPath=False)], position=CAM_START, active=False)
    director = obj("IntroDirector", [comp("AeroplaneMenu_start", AeroplaneTweenObj="Envi3D/IntroPlane",
                                          CamHomove="CamPath", parentObj="CamStand/CamHolder")])
    return [envi, stand, cam_path, director]


HANGAR_ORIGIN = (20000.0, 0.0, 0.0)
SLOT_GAP = 40.0


def hangar(planes):
    x0, y0, z0 = HANGAR_ORIGIN
    floor = obj("Floor", [comp("MeshRenderer", mesh="box", size=[SLOT_GAP * 16, 0.4, 80], color=[0.42, 0.43, 0.46, 1])],
                position=(x0 + SLOT_GAP * 7, y0 - 0.2, z0))
    back = obj("BackWall", [comp("MeshRenderer", mesh="box", size=[SLOT_GAP * 16, 30, 1], color=[0.55, 0.58, 0.62, 1])],
               position=(x0 + SLOT_GAP * 7, y0 + 15, z0 + 30))
    slots = []
    for i, p in enumerate(planes):
        x = x0 + SLOT_GAP * i
        mark = obj("CamMark", position=(-14, 5, -20), rotation=(10, 35, 0))
        pad = obj("Pad", [comp("MeshRenderer", mesh="cylinder", size=[30, 0.3, 30], color=[0.3, 0.32, 0.36, 1])],
                  position=(0, 0.15, 0))
        model = plane_model("Model", p, (0, 0.4 + p["length"] * 0.15, 0), rotation=(0, 200, 0))
        slots.append(obj("Slot%d" % (i + 1), children=[mark, pad, model], position=(x, y0, z0)))
    lamp = obj("HangarLight", [comp("Light", lightType="Point", intensity=2, range=400, color=[1, 0.97, 0.9, 1])],
               position=(x0 + SLOT_GAP * 7, 25, z0 - 20))
    first = slots[0]["position"]
    rig = obj("CameraUpgrade", children=[obj("UpgradeCam", [comp("Camera", enabled=False, fieldOfView=50,
                                                                 nearClipPlane=0.3, farClipPlane=2000)],
                                             rotation=(10, 35, 0))],
              position=(first[0] - 14, 5, first[2] - 20))
    return obj("HangarHall", children=[floor, back, lamp] + slots), rig


# ---- screen: main, options, exit ------------------------------------------------

def main_page():
    # Everything starts off-screen and slides in (Menu_Tween).
    return page("MainPage", [
        image("Bg", (0.5, 0.12), (2000, 200), color=[0.02, 0.05, 0.12, 0.55], kind="Solid", active=False),
        ui("Ttl_Flight", (0.5, 0.78), (1100, 200), [comp("Text", text="SKYFERRY", fontSize=150, fontStyle="Bold",
                                                         alignment="MiddleCenter", color=WHITE)],
           position=(-1500, 0, 0), children=[
               text("Tagline", "Fly the passengers home", (0.5, -0.05), (900, 60), 40, ACCENT)]),
        button("Btn_Fly", "PLAY", (0.5, 0.3), (420, 140), call(MM, "OpenUpgrade"), font=56)
        | {"position": [1500, 0, 0]},
        button("Btn_Opt", "OPTIONS", (0.5, 0.12), (300, 100), call(OP, "Opt_In"), color=GREY, font=32)
        | {"position": [1500, 0, 0]},
        button("Btn_Exit", "EXIT", (0.5, 0.12), (240, 100), call(EX, "Exit_In"), color=GREY, font=32)
        | {"position": [-1500, 0, 0]},
        button("Btn_Store", "STORE", (0.5, 0.3), (220, 100), call(MM, "OpenStore", C + "/MainPage"), font=34)
        | {"position": [1500, 0, 0]},
        button("Btn_Packs", "PACKS", (0.5, 0.3), (220, 100), call(PK, "Packs_In"), font=34)
        | {"position": [-1500, 0, 0]},
        wallet("Wallet", (0.9, 0.93)),
        button("Btn_Bonus", "DAILY BONUS", (0.1, 0.93), (300, 80), call(DB, "ShowBonus"), color=GREEN, font=30,
               active=False),
        text("Hint", "Arrows / Tab: choose   Enter: press   Esc: back", (0.5, 0.03), (1200, 40), 24,
             [1, 1, 1, 0.7]),
    ], focus="Canvas/MainPage/Btn_Fly", back=call(EX, "Exit_In"))


def options_page():
    ads = C + "/OptionsPage/Panel/Btn_Ads"
    return page("OptionsPage", [image("Panel", (0.5, 0.5), (900, 760), color=SOLID_PANEL, children=[
        text("Title", "OPTIONS", (0.5, 0.89), (600, 90), 60, ACCENT),
        ui("Btn_Sound", (0.5, 0.72), (560, 110), [
            comp("Image", kind="Rounded", cornerRadius=18, color=ACCENT),
            comp("Button", onClick=call(C + "/OptionsPage/Panel/Btn_Sound", "CheckSound")),
            comp("Sound_RS", Prefs_String="Sounds", SoundBtn=C + "/OptionsPage/Panel/Btn_Sound",
                 Text_Sound=C + "/OptionsPage/Panel/Btn_Sound/Label", Text_Sound_On="SOUND: ON",
                 Text_Sound_Off="SOUND: OFF"),
        ], [text("Label", "SOUND: ON", size=(540, 90), font=40, color=DARK_TEXT)]),
        # Rewarded videos stay: the player asks for those.
        ui("Btn_Ads", (0.5, 0.55), (560, 110), [
            comp("Image", kind="Rounded", cornerRadius=18, color=ACCENT),
            comp("Button", onClick=call(ads, "Toggle")),
            comp("InterstitialSwitch", Label=ads + "/Label"),
        ], [text("Label", "ADS BETWEEN SCREENS: ON", size=(540, 90), font=34, color=DARK_TEXT)]),
        text("AdsNote", "Videos you choose to watch for rewards stay available.", (0.5, 0.445), (820, 50), 26,
             [1, 1, 1, 0.7]),
        button("Btn_Packs", "AEROPLANE PACKS", (0.5, 0.29), (460, 90), call(PK, "Packs_In"), font=32),
        button("Btn_Back", "BACK", (0.5, 0.12), (300, 90), call(OP, "Opt_Out"), color=GREY),
    ])], focus=C + "/OptionsPage/Panel/Btn_Sound", back=call(OP, "Opt_Out"), veil=VEIL)


def exit_page():
    return page("ExitPage", [image("Panel", (0.5, 0.5), (860, 460), color=SOLID_PANEL, children=[
        text("Title", "Leave Skyferry?", (0.5, 0.75), (760, 100), 56),
        text("Note", "Your progress is saved.", (0.5, 0.55), (760, 60), 32, [1, 1, 1, 0.8]),
        button("Btn_Yes", "YES, QUIT", (0.28, 0.22), (320, 110), call(EX, "Call_Quit"), color=GREY),
        button("Btn_No", "NO", (0.72, 0.22), (320, 110), call(EX, "Exit_Out")),
    ]) | {"scale": [0, 0, 1]}], focus=C + "/ExitPage/Panel/Btn_No", back=call(EX, "Exit_Out"), veil=VEIL)


# ---- screen: hangar -------------------------------------------------------------

def stat_line(name, caption, value, y):
    return text(name, "%s  %s" % (caption, value), (0.5, y), (380, 44), 28, WHITE, "MiddleLeft")


def details_panel(i, p):
    # Shown at local x -467, parked at 1700 (the next ones) until stepped to.
    slot = i + 1
    kids = [
        text("Name", p["name"], (0.5, 0.9), (400, 70), 52, ACCENT),
        text("Kind", p["kind"], (0.5, 0.81), (400, 44), 30, [1, 1, 1, 0.8]),
        text("Count", "%d / 15" % slot, (0.5, 0.74), (400, 40), 26, [1, 1, 1, 0.6]),
        stat_line("Speed", "Top speed", "%d" % p["speed"], 0.64),
        stat_line("Climb", "Climb", "%d / 10" % p["climb"], 0.57),
        stat_line("Handling", "Handling", "%d / 10" % p["handling"], 0.5),
    ]
    if slot == 1:
        kids.append(button("Btn_Fly", "FLY", (0.5, 0.3), (340, 110), call(MM, "CheckClick"), font=44))
        kids.append(text("Free", "Always yours", (0.5, 0.16), (380, 44), 26, [1, 1, 1, 0.7]))
    else:
        buy = button("Btn_Buy", "0", (0.5, 0.32), (340, 100), call(UC, "CheckForPurchase", slot - 1), font=40)
        buy["children"].append(text("Buy", "BUY", (0.16, 0.5), (80, 40), 24, DARK_TEXT))
        buy["children"].append(text("Coins", "coins", (0.83, 0.5), (80, 40), 22, DARK_TEXT))
        if slot == 2:
            # The first lockable aeroplane can also be earned with rewarded videos.
            buy["children"].append(button("Btn_Video", "Watch 5 Videos to\nUnlock the Fight", (0.5, -0.75),
                                          (340, 100), call(UC, "WatchVideo"), color=[0.3, 0.75, 0.95, 1], font=24))
        kids.append(buy)
        kids.append(button("Btn_Fly", "FLY", (0.5, 0.32), (340, 110), call(MM, "CheckClick"), font=44,
                           active=False))
    return ui("Slot%d" % slot, (0.5, 0.5), (420, 760), [comp("Image", kind="Rounded", cornerRadius=18, color=PANEL)],
              kids, position=(-467 if i == 0 else 1700, 0, 0))


def upgrade_page(planes):
    return page("UpgradePage", [
        text("Title", "HANGAR", (0.5, 0.93), (600, 100), 72, WHITE),
        wallet("Wallet", (0.9, 0.93)),
        image("NotEnoughCoins", (0.9, 0.84), (360, 60), color=[0.75, 0.15, 0.12, 0.95], active=False,
              children=[text("Caption", "Not enough coins", size=(340, 50), font=30)]),
        ui("Details", (0.5, 0.5), (0, 0), [], [details_panel(i, p) for i, p in enumerate(planes)], stretch=True),
        button("Btn_BackA", "<", (0.38, 0.1), (130, 110), call(UT, "MoveBack"), color=WHITE, font=60),
        button("Btn_NextA", ">", (0.92, 0.1), (130, 110), call(UT, "MoveNext"), color=WHITE, font=60),
        button("Btn_Back", "BACK", (0.07, 0.93), (200, 90), call(UT, "BackToMenu"), color=GREY, font=30),
        button("Btn_Packs", "PACKS", (0.28, 0.93), (220, 90), call(PK, "Packs_In"), font=30),
        button("Btn_GetCoins", "GET COINS", (0.72, 0.93), (240, 90), call(SP, "PopUp_In"), font=30),
    ], focus=C + "/UpgradePage/Details/Slot1/Btn_Fly", back=call(UT, "BackToMenu"))


# ---- screen: country and level pages, training pop-ups -------------------------

def country_card(i, name):
    # The card's first child is the country's name, the button (named by the
    # country's index) holds the caption and the lock icon, the overlay is last.
    col, row = i % 5, i // 5
    anchor = (0.14 + 0.18 * col, 0.62 - 0.3 * row)
    b = ui(str(i), (0.5, 0.3), (260, 80), [
        comp("Image", kind="Rounded", cornerRadius=16, color=ACCENT),
        comp("Button", onClick={"target": C + "/CountryPage", "component": "SelectCountryManager",
                                 "call": "OnClickButton", "arg": C + "/CountryPage/Card%d/%d" % (i, i)}),
    ], [text("Label", "Locked", size=(240, 70), font=32, color=DARK_TEXT),
        image("LockIcon", (0.9, 0.5), (40, 40), color=[0.2, 0.2, 0.25, 1], radius=8)])
    overlay = ui("LockOverlay", (0.5, 0.5), (300, 230), [
        comp("Image", kind="Rounded", cornerRadius=18, color=[0, 0, 0, 0.45], raycastTarget=False)])
    return image("Card%d" % i, anchor, (300, 230), children=[
        text("Name", name, (0.5, 0.72), (290, 70), 36), b, overlay])


def country_page():
    cards = [country_card(i, n) for i, n in enumerate(COUNTRIES)]
    return page("CountryPage", [
        text("Title", "CHOOSE A COUNTRY", (0.5, 0.9), (1200, 100), 72, WHITE),
        text("Hint", "Fly nine levels of a country to open the next one.", (0.5, 0.82), (1200, 50), 30,
             [1, 1, 1, 0.75]),
        button("Btn_Back", "BACK", (0.07, 0.93), (200, 90), [call(PT, "Phase_Out"), call(MM, "OpenUpgrade")],
               color=GREY, font=30),
    ] + cards, back=[call(PT, "Phase_Out"), call(MM, "OpenUpgrade")], focus=C + "/CountryPage/Card0/0",
        extra=[comp("SelectCountryManager", SelectButtons=[C + "/CountryPage/Card%d/%d" % (i, i)
                                                           for i in range(len(COUNTRIES))])])


def level_button(n):
    col, row = (n - 1) % 5, (n - 1) // 5
    path = C + "/LevelPage/Level%d" % n
    return ui("Level%d" % n, (0.14 + 0.18 * col, 0.6 - 0.3 * row), (280, 200), [
        comp("Image", kind="Rounded", cornerRadius=18, color=PANEL),
        comp("LevelDetails", No_Level=n, Text_LName=path + "/Btn/Label", Lock=path + "/Btn/LockIcon",
             Distination_txt=path + "/Destination"),
    ], [
        ui("Btn", (0.5, 0.62), (240, 100), [
            comp("Image", kind="Rounded", cornerRadius=16, color=LEVEL_BLUE),
            comp("Button", onClick=call(path, "Selectnow", path)),
        ], [text("Label", "Locked", size=(220, 80), font=34, color=WHITE),
            image("LockIcon", (0.88, 0.8), (36, 36), color=[0.1, 0.1, 0.14, 1], radius=8)]),
        text("Destination", "", (0.5, 0.18), (260, 50), 26, [1, 1, 1, 0.85]),
    ])


def level_page():
    buttons = [level_button(n) for n in range(1, LEVELS_PER_COUNTRY + 1)]
    return page("LevelPage", [
        text("Ttl_Phase", "SELECT LEVEL", (0.5, 0.9), (1200, 100), 72, WHITE,
             fade=fader(is_text=True, time=0.5, to=1.0)),
        ui("Country", (0.5, 0.81), (1000, 60), [comp("Text", text="", fontSize=40, alignment="MiddleCenter",
                                                     color=ACCENT), comp("CountryCaption")]),
        button("Btn_Back", "BACK", (0.07, 0.93), (200, 90), call(PT, "openCountrySelection"), color=GREY, font=30),
        button("Btn_Packs", "PACKS", (0.92, 0.93), (200, 90), call(PK, "Packs_In"), font=30),
    ] + buttons, back=call(PT, "openCountrySelection"), focus=C + "/LevelPage/Level1/Btn",
        extra=[comp("AllLevelButtons", Lbutton=[C + "/LevelPage/Level%d" % n
                                                 for n in range(1, LEVELS_PER_COUNTRY + 1)])])


def training_pops():
    veil = ui("TrainingPop0", (0.5, 0.5), (0, 0), [comp("Image", kind="Solid", color=[0, 0, 0, 0.6])],
              [text("Title", "Training complete!", (0.5, 0.8), (1400, 120), 90, ACCENT)], active=False, stretch=True)
    card = page("TrainingPop1", [image("Panel", (0.5, 0.45), (1000, 460), color=SOLID_PANEL, children=[
        text("Message", "You have your wings. Pick an aeroplane in the hangar, then a country and a level to fly.",
             (0.5, 0.65), (940, 160), 36),
        button("Btn_Continue", "CONTINUE", (0.5, 0.2), (380, 110), call(PT, "ContinueTrain", 1)),
    ])], focus=C + "/TrainingPop1/Panel/Btn_Continue", back=call(PT, "ContinueTrain", 1))
    return [veil, card]


# ---- screen: daily bonus, store, packs, store pop-up ------------------------------

DAY_X = [-410, -270, -135, 0, 135, 270, 410]


def day_tile(d):
    # Slides in from the right; its green frame marks today.
    return ui("Day%d" % d, (0.5, 0.5), (125, 190), [comp("Image", kind="Rounded", cornerRadius=14, color=TILE)], [
        image("Today", (0.5, 0.5), (125, 190), color=GREEN, radius=14, active=False,
              children=[text("Tag", "TODAY", (0.5, 0.08), (120, 30), 22, DARK_TEXT)]),
        text("Day", "DAY %d" % d, (0.5, 0.82), (120, 40), 26, ACCENT),
        text("Coins", str(BONUS_COINS[d - 1]), (0.5, 0.5), (120, 50), 34),
        text("Unit", "coins", (0.5, 0.32), (120, 30), 20, [1, 1, 1, 0.7]),
    ], position=(1500, 40, 0))


def daily_bonus_page():
    p = C + "/DailyBonus"
    cash = ui("Text_TodayCash", (0.5, 0.5), (300, 70), [comp("Text", text="0 Coins", fontSize=44, fontStyle="Bold",
                                                             alignment="MiddleLeft", color=ACCENT)], [
        button("Btn_Collect", "COLLECT", (0.5, 0.5), (320, 100), call(DB, "CollecctBonus"), font=40)
        | {"position": [-158, -105, 0]},
    ], position=(-1500, -110, 0))
    return ui("DailyBonus", (0.5, 0.5), (0, 0), [
        comp("Image", kind="Solid", color=[0, 0, 0, 0.6]),
        comp("FocusScope", firstSelected=p + "/Text_TodayCash/Btn_Collect"),
        comp("BackKeyAction", onBack=call(DB, "CloseBonus")),
        comp("DailyBonusTween", Days=[p + "/Days/Day%d" % d for d in range(1, 8)], Btn_Back=p + "/Btn_Back",
             Ttl_DB=p + "/Ttl_DB", Text_TodayR=p + "/Text_TodayR", Text_TodayCash=p + "/Text_TodayCash",
             BG=p + "/BG"),
    ], [
        image("BG", (0.5, 0.5), (1150, 660), color=SOLID_PANEL, extra=[fader(time=0.5, to=0.0)]),
        ui("Ttl_DB", (0.5, 0.5), (560, 90), [comp("Text", text="DAILY BONUS", fontSize=64, fontStyle="Bold",
                                                   alignment="MiddleCenter", color=WHITE)],
           position=(-1500, 200, 0)),
        button("Btn_Back", "CLOSE", (0.5, 0.5), (180, 80), call(DB, "CloseBonus"), color=GREY, font=28)
        | {"position": [-1500, 200, 0]},
        ui("Days", (0.5, 0.5), (0, 0), [], [day_tile(d) for d in range(1, 8)], stretch=True),
        ui("Text_TodayR", (0.5, 0.5), (280, 60), [comp("Text", text="Today's reward:", fontSize=34,
                                                        alignment="MiddleRight", color=WHITE)],
           position=(-1500, -110, 0)),
        cash,
        text("Note", "Come back tomorrow for the next day's coins.", (0.5, 0.235), (1000, 40), 24,
             [1, 1, 1, 0.7]),
    ], active=False, stretch=True)


STORE_PANELS = [
    ("FREE COINS", "Watch a short video to the end.", "+1000 coins", ("WATCH VIDEO", call(ST, "WatchANdEarnn"))),
    ("AEROPLANE PACKS", "Several aeroplanes at once, %d%% off the hangar's prices." % PACK_DISCOUNT, "",
     ("SEE PACKS", call(PK, "Packs_In"))),
    ("DAILY BONUS", "Open the game every day: %d coins on day 1, up to %d on day 7." % (BONUS_COINS[0],
                                                                                     BONUS_COINS[-1]), "", None),
    ("WIN LEVELS", "Every level you win pays coins, and its stars pay more.", "", None),
    ("FREE AEROPLANE", "Watch five videos in the hangar and the Falcon is yours.", "", None),
]


def store_panel(i, title, line, amount, action):
    kids = [
        text("Title", title, (0.5, 0.86), (310, 60), 32, ACCENT),
        text("Line", line, (0.5, 0.6), (290, 170), 28),
    ]
    if amount:
        kids.append(text("Amount", amount, (0.5, 0.36), (300, 60), 40, WHITE))
    if action:
        kids.append(button("Btn", action[0], (0.5, 0.14), (280, 90), action[1], font=30))
    return ui("Panel%d" % i, (0.5, 0.45), (330, 520), [
        comp("Image", kind="Rounded", cornerRadius=18, color=TILE),
        comp("ScaleEffect", enabled=False, Is_Scale=True, _val=1.06, _time=0.6),
    ], kids, position=(-700 + 350 * i, 0, 0))


def store_page():
    p = C + "/StorePage"
    return page("StorePage", [
        text("Title", "STORE", (0.5, 0.9), (600, 100), 72, WHITE),
        wallet("Wallet", (0.9, 0.9)),
        button("Btn_Back", "BACK", (0.07, 0.9), (200, 90), call(ST, "Store_Out"), color=GREY, font=30),
        button("Btn_Mg", "MORE GAMES", (0.5, 0.08), (320, 90), call(ST, "Moregamess"), color=GREY, font=30,
               active=False),
    ] + [store_panel(i, *panel) for i, panel in enumerate(STORE_PANELS)],
        focus=p + "/Panel0/Btn", back=call(ST, "Store_Out"), veil=[0.02, 0.05, 0.12, 0.94])


def pack_panel(n, name, slots, planes):
    path = C + "/PacksPage/Pack%d" % n
    kids = [text("Name", name, (0.5, 0.92), (180, 50), 30, ACCENT),
            text("Count", "%d aeroplanes" % len(slots), (0.5, 0.85), (180, 34), 20, [1, 1, 1, 0.7])]
    for k, slot in enumerate(slots):
        kids.append(text("Plane%d" % (k + 1), planes[slot - 1]["name"], (0.5, 0.75 - 0.065 * k), (180, 34), 24))
    kids.append(text("Saving", "%d%% off" % PACK_DISCOUNT, (0.5, 0.3), (180, 34), 22, GREEN))
    buy = button("Btn_Buy", "0", (0.5, 0.16), (170, 80), call(PK, "BuyPack", n), font=32)
    buy["children"].append(text("Coins", "coins", (0.5, 0.12), (150, 24), 18, DARK_TEXT))
    kids.append(buy)
    kids.append(text("Owned", "OWNED", (0.5, 0.16), (170, 60), 32, GREEN) | {"active": False})
    return ui("Pack%d" % n, (0.5, 0.47), (190, 580), [comp("Image", kind="Rounded", cornerRadius=16, color=TILE)],
              kids, position=(-1500 if PACK_PANEL_X[pack_panel_index(n)] < 0 else 1500, 0, 0))


def pack_panel_index(n):
    """Packs_Tween's panel index that holds pack n (packs run left to right)."""
    by_x = sorted(range(len(PACK_PANEL_X)), key=lambda i: PACK_PANEL_X[i])
    return by_x[n - 1]


def packs_page(planes):
    p = C + "/PacksPage"
    return page("PacksPage", [
        ui("Ttl_Packs", (0.5, 0.9), (900, 100), [comp("Text", text="AEROPLANE PACKS", fontSize=64, fontStyle="Bold",
                                                       alignment="MiddleCenter", color=[1, 1, 1, 0]),
                                                  fader(is_text=True, time=0.5, to=1.0)]),
        text("Note", "Several aeroplanes at once for fewer coins; you pay only for the ones you do not own yet.",
             (0.5, 0.81), (1500, 40), 26, [1, 1, 1, 0.75]),
        wallet("Wallet", (0.9, 0.9)),
        image("NotEnoughCoins", (0.5, 0.09), (420, 60), color=[0.75, 0.15, 0.12, 0.95], active=False,
              children=[text("Caption", "Not enough coins", size=(400, 50), font=30)]),
        button("Btn_Back", "BACK", (0.5, 0.09), (180, 80), call(PK, "Packs_Out"), color=GREY, font=28)
        | {"position": [-1500, 0, 0]},
        button("Btn_Mg", "MORE GAMES", (0.5, 0.09), (300, 80), call(ST, "Moregamess"), color=GREY, font=28,
               active=False) | {"position": [1500, 0, 0]},
    ] + [pack_panel(n, name, slots, planes) for n, (name, slots) in enumerate(PACKS, start=1)],
        focus=p + "/Pack1/Btn_Buy", back=call(PK, "Packs_Out"), veil=[0.02, 0.05, 0.12, 0.94])


def store_popup():
    p = C + "/StorePopUp"
    zero = {"scale": [0, 0, 1]}
    return page("StorePopUp", [
        image("Frame", (0.5, 0.5), (1100, 900), color=SOLID_PANEL) | zero,
        text("Title", "NEED MORE COINS?", (0.5, 0.5), (700, 80), 52, ACCENT) | zero | {"position": [0, 220, 0]},
        button("Btn_Watch", "WATCH A VIDEO: +1000", (0.5, 0.5), (480, 90),
               [call(SP, "PopUp_Out", 0), call(ST, "WatchANdEarnn")], font=32) | zero | {"position": [0, 100, 0]},
        button("Btn_Store", "STORE", (0.5, 0.5), (480, 90),
               [call(SP, "PopUp_Out", 0), call(MM, "OpenStore", C + "/UpgradePage")], font=32)
        | zero | {"position": [0, -10, 0]},
        button("Btn_Packs", "AEROPLANE PACKS", (0.5, 0.5), (480, 90),
               [call(PK, "Packs_In"), call(SP, "PopUp_Out", 1)], font=32) | zero | {"position": [0, -120, 0]},
        button("Btn_Close", "CLOSE", (0.5, 0.5), (300, 80), call(SP, "PopUp_Out", 0), color=GREY, font=28)
        | zero | {"position": [0, -230, 0]},
    ], focus=p + "/Btn_Watch", back=call(SP, "PopUp_Out", 0), veil=[0, 0, 0, 0.45])


def canvas(planes):
    stretch = [comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=list(REF)), comp("UiRect")]
    ref_obj = ui("RefObj", (0.5, 0.5), (0, 0), [comp("Image", kind="Solid", color=[0.02, 0.05, 0.12, 0.7])],
                 active=False, stretch=True)
    return obj("Canvas", stretch, [main_page(), upgrade_page(planes), ref_obj, country_page(), level_page()] +
               training_pops() + [options_page(), exit_page(), store_page(), packs_page(planes), store_popup(),
                                  daily_bonus_page()])


def pack_order():
    """Pack numbers in Packs_Tween's panel order."""
    order = [0] * len(PACKS)
    for n in range(1, len(PACKS) + 1):
        order[pack_panel_index(n)] = n
    return order


def managers(planes):
    lockable = planes[1:]
    details = C + "/UpgradePage/Details/Slot%d"
    return obj("Managers", children=[
        obj("MenuTween", [comp("Menu_Tween", Ttl_Flight=C + "/MainPage/Ttl_Flight", cam3D="CamStand/CamHolder/Cam3D",
                               UpgradeCam="CameraUpgrade/UpgradeCam", Bg=C + "/MainPage/Bg", Envi3D="Envi3D",
                               Btn_Fly=C + "/MainPage/Btn_Fly", Btn_Opt=C + "/MainPage/Btn_Opt",
                               Btn_Exit=C + "/MainPage/Btn_Exit", Btn_Store=C + "/MainPage/Btn_Store",
                               Btn_Packs=C + "/MainPage/Btn_Packs", Page=C + "/MainPage")]),
        obj("PhaseTween", [comp("Phase_Tween", RefObj=C + "/RefObj", Btn_Back=C + "/LevelPage/Btn_Back",
                                Ttl_Phase=C + "/LevelPage/Ttl_Phase", LevelSelection=C + "/LevelPage",
                                TrainingPop=[C + "/TrainingPop0", C + "/TrainingPop1"],
                                CountrySelection=[C + "/CountryPage"], DNames=DESTINATIONS)]),
        obj("UpgradeTween", [comp("Upgrade_Tween", Planes=["HangarHall/Slot%d" % (i + 1) for i in range(len(planes))],
                                  PlaneDetails=[details % (i + 1) for i in range(len(planes))],
                                  Btn_BackA=C + "/UpgradePage/Btn_BackA", Btn_NextA=C + "/UpgradePage/Btn_NextA",
                                  UpgradePage=C + "/UpgradePage")]),
        obj("UpgradeControl", [comp("UpgradeControl", CameraUpgrade="CameraUpgrade",
                                    FlightPrice=[[p["price"], 0] for p in lockable],
                                    Btn_Buy=[(details % (i + 2)) + "/Btn_Buy" for i in range(len(lockable))],
                                    Btn_Fly=[(details % (i + 2)) + "/Btn_Fly" for i in range(len(lockable))],
                                    Text_5Video=(details % 2) + "/Btn_Buy/Btn_Video/Label",
                                    NotEnoughCoins=C + "/UpgradePage/NotEnoughCoins")]),
        obj("ExitPage", [comp("ExitPage_Tween", Objs=[C + "/ExitPage/Panel"], Page=C + "/ExitPage")]),
        obj("Options", [comp("Opt_Tween", SettingPage=C + "/OptionsPage")]),
        obj("Store", [comp("Store_Tween", StoreContent=C + "/StorePage", Btn_Mg=C + "/StorePage/Btn_Mg",
                           Panels=[C + "/StorePage/Panel%d" % i for i in range(len(STORE_PANELS))])]),
        obj("Packs", [comp("Packs_Tween", Btn_Back=C + "/PacksPage/Btn_Back", Ttl_Packs=C + "/PacksPage/Ttl_Packs",
                           Btn_Mg=C + "/PacksPage/Btn_Mg", Page=C + "/PacksPage",
                           Panels=[C + "/PacksPage/Pack%d" % n for n in pack_order()]),
                      comp("AeroplanePacks", PackPlanes=[[slot - 1 for slot in slots] for _, slots in PACKS],
                           Btn_Buy=[C + "/PacksPage/Pack%d/Btn_Buy" % n for n in range(1, len(PACKS) + 1)],
                           Owned=[C + "/PacksPage/Pack%d/Owned" % n for n in range(1, len(PACKS) + 1)],
                           DiscountPercent=PACK_DISCOUNT, NotEnoughCoins=C + "/PacksPage/NotEnoughCoins")]),
        obj("StorePopUp", [comp("StorePopUP_Tween", Page=C + "/StorePopUp",
                                Objs=[C + "/StorePopUp/" + n for n in ("Frame", "Title", "Btn_Watch", "Btn_Store",
                                                                       "Btn_Packs", "Btn_Close")])]),
        obj("DailyBonus", [comp("DailyBonusManager", DailyBonusObj=C + "/DailyBonus",
                                Btn_GreenC=[C + "/DailyBonus/Days/Day%d/Today" % d for d in range(1, 8)],
                                Rewards1=BONUS_COINS, MoneyShow=C + "/DailyBonus/Text_TodayCash",
                                Btn_Bonus=C + "/MainPage/Btn_Bonus")]),
    ])


def menu_scene():
    planes = hangar_planes()
    if len(planes) != 15:
        sys.exit("content/aircraft/hangar.json must list 15 aeroplanes")
    hall, rig = hangar(planes)
    objects = [obj("Sun", [comp("Light", lightType="Directional", shadows="Hard")], rotation=(40, -30, 0))]
    objects += backdrop(planes)
    objects += [hall, rig, obj("ButtonSound", [comp("ButtonClickSound")]),
                obj(MM, [comp("MenuManager", AllCoinsTxet=[C + "/MainPage/Wallet/Amount",
                                                           C + "/UpgradePage/Wallet/Amount",
                                                           C + "/StorePage/Wallet/Amount",
                                                           C + "/PacksPage/Wallet/Amount"])]),
                managers(planes), canvas(planes)]
    return {"name": "Menu", "objects": objects}


LOADING_TIPS = [
    "Tip: past half throttle the engine gives all it has; bring the lever down to slow for a landing.",
    "Tip: fly through every ring; a level asks for all of them before its destination counts.",
    "Tip: checkpoints are where a continued crash puts you back.",
    "Tip: beat the level's time for the second star, collect every star for the third.",
    "Tip: land with the wheels down and gently; faster than 15 on the ground is a crash.",
    "Tip: the green ring on the screen shows where you are heading: put it inside the frame.",
]


def loading_scene():
    stretch = [comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=list(REF)), comp("UiRect")]
    bar = C + "/Bar"
    canvas_obj = obj("Canvas", stretch, [
        ui("Background", (0.5, 0.5), (0, 0), [comp("Image", kind="Solid", color=[0.05, 0.1, 0.2, 1])], stretch=True),
        text("Title", "SKYFERRY", (0.5, 0.65), (1200, 180), 130, WHITE),
        text("Text_Loading", "Loading ", (0.5, 0.4), (600, 70), 44, ACCENT),
        image("Bar", (0.5, 0.3), (1000, 50), color=[0.15, 0.2, 0.3, 1], children=[
            ui("Fill", (0.5, 0.5), (1000, 50), [comp("Image", kind="Solid", color=ACCENT, fillMethod="Horizontal")]),
        ]),
        text("Percent", "0%", (0.5, 0.22), (300, 60), 40, WHITE),
        # A tip for the flight ahead, a different one each time (Hints picks it).
        ui("Tip", (0.5, 0.1), (1500, 60), [comp("Text", text="", fontSize=30, alignment="MiddleCenter",
                                                   color=[0.75, 0.82, 0.95, 1]),
                                              comp("Hints", Text_Hint=C + "/Tip", HintsText=LOADING_TIPS)]),
    ])
    return {"name": "Loading", "objects": [
        obj("Camera", [comp("Camera", clearFlags="SolidColor", backgroundColor=[0.05, 0.1, 0.2, 1]),
                       comp("AudioListener")]),
        obj("LoadingManager", [comp("LoadingManager", Text_Loading=C + "/Text_Loading", ProgressBar="ProgressBar")]),
        obj("ProgressBar", [comp("LoadingProgressBar", LoadingPer=C + "/Percent", LoadingBar=bar + "/Fill")]),
        canvas_obj,
    ]}


# ---- the start scene ------------------------------------------------------------

SOUNDS = [("Sound_Menu", "menu_music", 0.6, 1.0, True), ("Sound_Button", "click", 1.0, 1.0, False),
          ("Sound_Idle", "engine", 0.5, 0.6, False), ("Sound_LC", "level_complete", 1.0, 1.0, False),
          ("Sound_LF", "level_failed", 1.0, 1.0, False), ("Sound_Blast", "blast", 1.0, 1.0, False),
          ("Sound_TakeOff", "takeoff", 0.8, 1.0, False), ("Sound_InFlight", "flight", 0.6, 1.0, True),
          ("Sound_Ring", "ring_chime", 0.9, 1.0, False), ("Sound_Star", "star_chime", 0.9, 1.0, False),
          ("Sound_CheckPoint", "checkpoint_chime", 0.9, 1.0, False)]


def sounds_manager():
    """Kept for the whole run; the gameplay scene carries a copy for flights started on their own."""
    kids = [obj(name, [comp("AudioSource", clip=clip, volume=vol, pitch=pitch, loop=loop, playOnAwake=False,
                            spatialBlend=0)]) for name, clip, vol, pitch, loop in SOUNDS]
    return obj("SoundsManager", [comp("SoundsManager", **{name: "SoundsManager/" + name for name, *_ in SOUNDS})],
               kids)


def plain_button(name, caption, anchor, size, on_click, color=ACCENT, font=40):
    # No click sound: the sound manager's button source is not reached from here.
    return ui(name, anchor, size, [comp("Image", kind="Rounded", cornerRadius=18, color=color),
                                   comp("Button", onClick=on_click)],
              [text("Label", caption, size=(size[0] - 20, size[1] - 10), font=font, color=DARK_TEXT)])


def publisher():
    """The ad manager and everything of the publisher layer, kept across scene loads."""
    AM = "AdManager"
    pc = AM + "/Canvas"
    gift = pc + "/WelcomeGift"
    no_touch = {"raycastTarget": False}
    welcome = ui("WelcomeGift", (0.5, 0.5), (0, 0), [
        comp("Image", kind="Solid", color=VEIL),
        comp("FocusScope", firstSelected=gift + "/PopUp/ClaimBtn"),
        comp("BackKeyAction", onBack=call(AM, "claimBtnClick")),
    ], [image("PopUp", (0.5, 0.5), (1000, 560), color=SOLID_PANEL[:3] + [1], children=[
        text("Title", "WELCOME GIFT", (0.5, 0.82), (900, 110), 72, ACCENT),
        text("Desc", "A gift to start your flying.", (0.5, 0.55), (900, 160), 40),
        plain_button("ClaimBtn", "CLAIM", (0.5, 0.2), (380, 120), call(AM, "claimBtnClick"), font=48),
    ])], active=False, stretch=True)
    loading = ui("Loading", (0.5, 0.2), (600, 70), [comp("Text", text="Loading ...", fontSize=44,
                                                         alignment="MiddleCenter", color=ACCENT, **no_touch)],
                 active=False)
    toast = ui("Toast", (0.5, 0.12), (1100, 80), [comp("Image", kind="Rounded", cornerRadius=30,
                                                       color=[0.1, 0.1, 0.12, 0.9], **no_touch)],
               [ui("Text", (0.5, 0.5), (1060, 70), [comp("Text", text="", fontSize=32, alignment="MiddleCenter",
                                                         color=WHITE, **no_touch)])], active=False)
    canvas_obj = obj("Canvas", [comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=list(REF),
                                     sortingOrder=800), comp("UiRect")], [loading, welcome, toast])
    return obj(AM, [
        comp("AdManager", Game_Category="Simulation", LcAdDelay=1.5, LfAdDelay=1.5, PreLfAdDelay=0.5, LsAdDelay=1,
             WelcomeGiftReward=500, RewardToWatchAnotherVideo=100, Loading=pc + "/Loading"),
        comp("CallbacksController"),
        comp("AdController"),
        comp("WelcomeGiftPage", Page=gift, PopUp=gift + "/PopUp", ClaimBtn=gift + "/PopUp/ClaimBtn",
             Desc=gift + "/PopUp/Desc"),
        comp("ToastMessage", Panel=pc + "/Toast", Text_Msg=pc + "/Toast/Text", Seconds=2.5),
        comp("DontDestroyOnLoad"),
    ], [canvas_obj])


def start_scene():
    backdrop_canvas = obj("Canvas", [comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=list(REF)),
                                     comp("UiRect")], [
        ui("Background", (0.5, 0.5), (0, 0), [comp("Image", kind="Solid", color=[0.05, 0.1, 0.2, 1])], stretch=True),
        text("Title", "SKYFERRY", (0.5, 0.62), (1200, 180), 130, WHITE),
        text("Tagline", "Fly the passengers home", (0.5, 0.5), (900, 60), 40, ACCENT),
    ])
    return {"name": "Start", "objects": [
        sounds_manager(),
        obj("Camera", [comp("Camera", clearFlags="SolidColor", backgroundColor=[0.05, 0.1, 0.2, 1]),
                       comp("AudioListener")]),
        backdrop_canvas,
        publisher(),
    ]}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="fail if a committed scene differs from the tool's")
    args = ap.parse_args()
    status = 0
    for name, scene in (("Menu", menu_scene()), ("Loading", loading_scene()), ("Start", start_scene())):
        path = os.path.join(SCENES, name + ".json")
        out = json.dumps(scene, indent=1) + "\n"
        if args.check:
            with open(path) as f:
                if f.read() != out:
                    print("%s is stale: run tools/make_menu_scenes.py" % path, file=sys.stderr)
                    status = 1
            continue
        with open(path, "w") as f:
            f.write(out)
    return status


if __name__ == "__main__":
    sys.exit(main())
