#!/usr/bin/env python3
"""Builds the shipped demo install folder data/ from the project's own fixtures.

The generated files are committed; this script only makes them reproducible.
It needs Python 3 and ImageMagick's `convert`.

    python3 tools/make_demo_data.py          # rebuilds data/ from scratch

Inputs (all inside the project):
    tests/data/arcade-listfull-0.251.lst     set name + description of every set
    tests/data/arcade-listclones-0.251.lst   clone -> parent
    tests/data/arcade-listsource-0.251.lst   set name -> driver source file

Every list and profile file is written with CR LF line ends, and every catalog
field is put in double quotes with an inner double quote doubled, the way the
launcher writes its own records.
"""
from __future__ import annotations

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "data"
FIXTURES = ROOT / "tests" / "data"
LISTFULL = FIXTURES / "arcade-listfull-0.251.lst"
LISTCLONES = FIXTURES / "arcade-listclones-0.251.lst"
LISTSOURCE = FIXTURES / "arcade-listsource-0.251.lst"

FONT = "DejaVu-Sans"
FONT_BOLD = "DejaVu-Sans-Bold"


# --------------------------------------------------------------------------- writing helpers

def crlf(text: str) -> bytes:
    """Text with every line end turned into CR LF."""
    lines = text.replace("\r\n", "\n").split("\n")
    return "\r\n".join(lines).encode("ascii")


def write_bytes(rel: str, data: bytes) -> Path:
    path = DATA / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    return path


def write_text(rel: str, text: str) -> Path:
    """A document or list: CR LF line ends, ending with one line end."""
    if not text.endswith("\n"):
        text += "\n"
    return write_bytes(rel, crlf(text))


def quote(field: str) -> str:
    return '"' + field.replace('"', '""') + '"'


def write_list(rel: str, records) -> int:
    """A catalog list: one record a line, every field quoted."""
    lines = [",".join(quote(f) for f in rec) for rec in records]
    data = "".join(line + "\r\n" for line in lines).encode("utf-8")
    write_bytes(rel, data)
    return len(lines)


def write_ini(rel: str, sections) -> None:
    """sections: list of (name, entries); an entry is (key, value) or a ';' comment line."""
    out = []
    for i, (name, entries) in enumerate(sections):
        if i:
            out.append("")
        out.append(f"[{name}]")
        for entry in entries:
            out.append(entry if isinstance(entry, str) else f"{entry[0]}={entry[1]}")
    write_bytes(rel, ("\r\n".join(out) + "\r\n").encode("ascii"))


def write_script(rel: str, text: str) -> None:
    """A shell script: LF line ends (a CR would break the interpreter line), mode 755."""
    path = write_bytes(rel, text.encode("ascii"))
    path.chmod(0o755)


def convert(*args: str) -> None:
    subprocess.run(["convert", *args], check=True)


# --------------------------------------------------------------------------- fixture readers

def read_listfull():
    """[(set, description)] in file order. The description is everything between the
    first and the last double quote of the line, so quotes inside it survive."""
    out = []
    with LISTFULL.open(encoding="utf-8") as f:
        next(f)  # "Name: Description:"
        for line in f:
            line = line.rstrip("\r\n")
            if not line.strip():
                continue
            name = line.split(None, 1)[0]
            first, last = line.find('"'), line.rfind('"')
            if first < 0 or last <= first:
                raise SystemExit(f"unexpected line in {LISTFULL.name}: {line!r}")
            out.append((name, line[first + 1:last]))
    return out


def read_pairs(path: Path):
    """[(first, second)] of a two-column listing; a header line ("Name: Clone of:")
    has more than two words and is left out."""
    out = []
    with path.open(encoding="ascii") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2:
                out.append((parts[0], parts[1]))
    return out


# --------------------------------------------------------------------------- catalogs

MULTI_EMUS = ["Mame", "Nebula", "Raine", "Kem", "CPS2Mame", "NeoMame", "PinMame"]

# Other multi-arcade emulators: which driver sources of the list they take their sets from.
SHARES = [
    ("Nebula", ["capcom/cps1.cpp", "capcom/cps2.cpp", "neogeo/neogeo.cpp"]),
    ("Kem", ["capcom/cps1.cpp"]),
    ("CPS2Mame", ["capcom/cps2.cpp"]),
    ("NeoMame", ["neogeo/neogeo.cpp"]),
    ("Raine", ["taito/taito_f2.cpp", "taito/rastan.cpp", "taito/bublbobl.cpp"]),
    ("PinMame", ["pinball/wpc_dcs.cpp"]),
]

CONSOLES = ["Nintendo Entertainment System", "Atari 2600", "PC Engine", "Sega Genesis",
            "Super Nintendo"]
CONSOLE_EMUS = [
    ("Nintendo Entertainment System", "FCEUX"),
    ("Nintendo Entertainment System", "Mednafen"),
    ("Atari 2600", "Stella"),
    ("PC Engine", "Mednafen"),
    ("Sega Genesis", "Mednafen"),
    ("Super Nintendo", "Mednafen"),
]
HANDHELDS = ["Game Boy Advance", "Game Boy", "Nintendo DS", "Atari Lynx"]
HANDHELD_EMUS = [
    ("Game Boy Advance", "mGBA"),
    ("Game Boy", "mGBA"),
    ("Nintendo DS", "DeSmuME"),
    ("Atari Lynx", "Mednafen Lynx"),
]
COMPUTERS = ["MS-DOS PC", "Atari ST", "Amiga"]
COMPUTER_EMUS = [
    ("MS-DOS PC", "DOSBox"),
    ("Atari ST", "Hatari"),
    ("Amiga", "FS-UAE"),
]
SIMS = [
    ("flight", "FlightGear"),
    ("glider", "SkySim"),
    ("harbour", "Harbour Pilot"),
]
SINGLE = [
    ("dkong", "DK Emu"),
    ("pong", "Pong Discrete"),
    ("asteroid", "Asteroids Emu"),
    ("pacman", "PacEmu"),
]

# Categories of the arcade tab: named after the maker, filled from the maker's folder
# of driver sources. Only the arcade boards are taken (home systems, device and chip
# entries of the same folders are left out).
CATEGORIES = [
    ("Atari", "atari", ["asteroid", "atarisy1", "atarisy2", "atetris", "bwidow", "bzone",
                        "ccastles", "centiped", "cloak", "foodf", "gauntlet", "klax",
                        "mhavoc", "missile", "pong", "rampart", "sprint2", "sprint4",
                        "sprint8", "starwars", "tempest", "toobin", "xybots", "cyberbal",
                        "vindictr", "skullxbo", "blstroid", "eprom"]),
    ("Capcom", "capcom", ["1942", "1943", "bionicc", "blktiger", "commando", "cps1",
                          "cps2", "cps3", "exedexes", "gng", "gunsmoke", "higemaru",
                          "lastduel", "lwings", "mitchell", "sf", "sidearms", "sonson",
                          "srumbler", "tigeroad", "vulgus"]),
    ("Data East", "dataeast", ["actfancr", "boogwing", "brkthru", "btime", "bwing",
                               "cbuster", "cninja", "darkseal", "dassault", "dec0", "dec8",
                               "deco32", "exprraid", "funkyjet", "karnov", "kchamp",
                               "rohga", "shootout", "sidepckt", "supbtime", "tumbleb",
                               "vaportra"]),
    ("Irem", "irem", ["m10", "m107", "m52", "m57", "m58", "m62", "m63", "m72", "m90",
                      "m92", "olibochu", "redalert", "shisen", "travrusa", "vigilant"]),
    ("Konami", "konami", ["aliens", "asterix", "circusc", "contra", "gberet", "gradius3",
                          "gyruss", "hyperspt", "jackal", "lethal", "megazone", "mikie",
                          "moo", "mystwarr", "nemesis", "parodius", "pooyan", "rungun",
                          "simpsons", "thunderx", "timeplt", "tmnt", "trackfld", "twin16",
                          "vendetta", "xexex", "xmen"]),
    ("Midway", "midway", ["astrocde", "balsente", "mcr", "mcr3", "mcr68", "midtunit",
                          "midwunit", "midyunit", "williams"]),
    ("Namco", "namco", ["baraduke", "galaga", "gaplus", "mappy", "namcos1", "namcos2",
                        "namcos86", "pacland", "polepos", "rallyx", "skykid", "warpwarp"]),
    ("Neo Geo", "neogeo", ["neogeo"]),
    ("Nintendo", "nintendo", ["dkong", "mario", "n8080", "popeye", "punchout", "spacefb",
                              "vsnes", "playch10"]),
    ("Pinball", "pinball", ["wpc_dcs", "wpc_s", "wpc_95", "s11b", "s11c"]),
    ("Sega", "sega", ["segag80r", "segag80v", "segahang", "segaorun", "segas16a",
                      "segas16b", "segas18", "segas32", "segaxbd", "segaybd", "system1",
                      "system16", "turbo", "zaxxon"]),
    ("SNK", "snk", ["bbusters", "lasso", "mainsnk", "munchmo", "prehisle", "snk",
                    "snk6502", "snk68"]),
    ("Taito", "taito", ["arkanoid", "asuka", "bublbobl", "darius", "flstory", "lkage",
                        "ninjaw", "opwolf", "qix", "rastan", "rbisland", "taito_b",
                        "taito_f2", "taito_f3", "taito_l", "taito_x", "taito_z",
                        "taitosj", "tnzs", "volfied"]),
]
# A category the list offers but that has no games yet: its file exists and is empty.
EMPTY_CATEGORY = "Homebrew"
# The Namco category also takes the original Puck Man board and its clones, whose driver
# lives in a folder of its own.
EXTRA_CATEGORY_PARENTS = {"Namco": ["puckman"]}

# The demo rom folder for arcade games: these sets are present as (placeholder) zips.
DEMO_ZIPS = ["puckman", "dkong", "galaga", "sf2", "mslug"]


def build_catalogs():
    full = read_listfull()
    desc = dict(full)
    clones = read_pairs(LISTCLONES)
    source = dict(read_pairs(LISTSOURCE))
    by_source: dict[str, list[str]] = {}
    for name, _ in full:
        by_source.setdefault(source[name], []).append(name)

    counts = {}

    write_list("cfg/computer/computer.txt", [[c] for c in COMPUTERS])
    write_list("cfg/handheld/handheld.txt", [[h] for h in HANDHELDS])
    write_list("cfg/console/console.txt", [[c] for c in CONSOLES])
    write_list("cfg/computer/computeremus.txt", COMPUTER_EMUS)
    write_list("cfg/handheld/handheldemus.txt", HANDHELD_EMUS)
    write_list("cfg/console/consoleemus.txt", CONSOLE_EMUS)
    write_list("cfg/multiarc/multiarc.txt", [[e] for e in MULTI_EMUS])
    write_list("cfg/singlearc/single.txt", SINGLE)
    write_list("cfg/simulator/sims.txt", SIMS)

    # The game list: the full list for Mame, then the shares of the other emulators.
    games = [(name, d, "Mame") for name, d in full]
    counts["Mame"] = len(full)
    for emu, sources in SHARES:
        sets = [s for src in sources for s in by_source[src]]
        games += [(s, desc[s], emu) for s in sets]
        counts[emu] = len(sets)
    write_list("cfg/multiarc/multigames.txt", games)
    write_list("cfg/multiarc/clones.txt", clones)

    # What a scan of the demo rom folder finds: every game list record whose zip is
    # there, in game list order.
    romdir = "roms\\arcade"
    available = [(s, d, e, romdir + "\\") for s, d, e in games if s in DEMO_ZIPS]
    write_list("cfg/multiarc/available.txt", available)
    write_list("cfg/multiarc/romdirs.txt", [[romdir]])

    # Categories.
    parent_of = dict(clones)
    cat_names = sorted([c for c, _, _ in CATEGORIES] + [EMPTY_CATEGORY], key=str.lower)
    write_list("cfg/multiarc/cat/cats.txt", [[c] for c in cat_names])
    cat_sizes = {}
    category_sets = set()
    for cat, folder, drivers in CATEGORIES:
        wanted = {f"{folder}/{d}.cpp" for d in drivers}
        parents = set(EXTRA_CATEGORY_PARENTS.get(cat, []))
        sets = [n for n, _ in full
                if source[n] in wanted or n in parents or parent_of.get(n) in parents]
        missing = wanted - {source[s] for s in sets}
        if missing:
            raise SystemExit(f"category {cat}: no sets for {sorted(missing)}")
        write_list(f"cfg/multiarc/cat/{cat}.txt", [[s] for s in sets])
        cat_sizes[cat] = len(sets)
        category_sets.update(sets)
    write_bytes(f"cfg/multiarc/cat/{EMPTY_CATEGORY}.txt", b"")
    cat_sizes[EMPTY_CATEGORY] = 0

    # Driver facts: the driver source of every set that the demo's categories, the other
    # emulators' shares and the single-game list name.
    drv_sets = set(category_sets)
    drv_sets.update(s for s, _, e in games if e != "Mame")
    drv_sets.update(s for s, _ in SINGLE)
    drv_sets.update(DEMO_ZIPS)
    drv = [(n, source[n]) for n, _ in full if n in drv_sets]

    return {"desc": desc, "parent_of": parent_of, "counts": counts, "cat_sizes": cat_sizes,
            "available": available, "drv": drv, "games": len(games),
            "clones": len(clones), "source": source}


# --------------------------------------------------------------------------- settings files

REG_DEBIAN = [
    # emulator, folder, executable: where each Debian 12 package installs its program (as
    # its file list, `dpkg -L`, shows). The launcher starts the program from that folder
    # and nowhere else, so a wrong folder here is a failed start.
    ("Mame", "C:\\usr\\games\\", "mame"),
    ("FCEUX", "C:\\usr\\games\\", "fceux"),
    ("Stella", "C:\\usr\\bin\\", "stella"),
    ("Mednafen", "C:\\usr\\games\\", "mednafen"),
    ("Mednafen Lynx", "C:\\usr\\games\\", "mednafen"),
    ("mGBA", "C:\\usr\\games\\", "mgba-qt"),
    ("DeSmuME", "C:\\usr\\games\\", "desmume"),
    ("DOSBox", "C:\\usr\\bin\\", "dosbox"),
    ("Hatari", "C:\\usr\\bin\\", "hatari"),
    ("FS-UAE", "C:\\usr\\bin\\", "fs-uae"),
    ("FlightGear", "C:\\usr\\games\\", "fgfs"),
]
# Stand-ins that live inside the install folder (relative folders).
REG_DEMO = [
    ("Raine", "emus\\raine\\", "raine"),
    ("SkySim", "emus\\skysim\\", "skysim"),
]
ROMDIRS = [
    ("Mame", "roms\\arcade"),
    ("FCEUX", "roms\\nes"),
    ("Mednafen", "roms\\nes"),
    ("mGBA", "roms\\gba"),
]
EMU_CMD = [
    ("Mame", "-window -skip_gameinfo"),
    ("FCEUX", "--fullscreen 0"),
    ("Mednafen", "-video.fs 0"),
    ("Stella", "-fullscreen 0"),
    ("Raine", ""),
]
EMU_CON = [
    ("Mame", "cmd"), ("Nebula", "cmd"), ("Raine", "cmd"), ("Kem", "none"),
    ("CPS2Mame", "none"), ("NeoMame", "none"), ("PinMame", "none"),
    ("FCEUX", "cmd"), ("Mednafen", "cmd"), ("Stella", "cmd"),
    ("mGBA", "cmd"), ("DeSmuME", "cmd"), ("Mednafen Lynx", "cmd"),
    ("DOSBox", "ini"), ("Hatari", "cmd"),
]
EMU_EXT = [
    ("Mame", "space"), ("Raine", "-game"), ("Nebula", "-g"), ("Kem", "space"),
    ("CPS2Mame", "space"), ("NeoMame", "space"), ("PinMame", "space"),
]
# The consoles and handhelds run in their program folder (/usr/games, /usr/bin), where no
# rom file lives: each is given the rom file with its folder.
FULL_PATH = [
    ("FCEUX", "yes"), ("Mednafen", "yes"), ("Stella", "yes"), ("mGBA", "yes"),
    ("DeSmuME", "yes"), ("Mednafen Lynx", "yes"),
]


def build_settings():
    write_ini("cfg/quirn.ini", [
        ("QUIRN", [("Screens", "screens"), ("History", "yes"), ("FAQ", "no"),
                   ("Readme", "yes"), ("Skin", "None")]),
        ("Drives", ["; drive letter = native folder it stands for",
                    ("C", "/")]),
        ("Emu_Con", ["; options editor per emulator: cmd, ini, ini2 or none"] + EMU_CON),
        ("Emu_Ext", ["; word between the emulator and the rom set name"] + EMU_EXT),
        ("PATH", ["; yes (or empty): the rom file is passed with its folder"] + FULL_PATH),
    ])
    reg = REG_DEBIAN + REG_DEMO
    write_ini("cfg/quirn2.ini", [
        ("Emu_Dirs", [(e, d) for e, d, _ in reg]),
        ("Emu_Exes", [(e, x) for e, _, x in reg]),
        ("Emu_Cmd", EMU_CMD),
        ("Emu_romdir", ROMDIRS),
    ])
    # What the emulator search looks for on a drive.
    write_list("cfg/exefind.txt", [(e, x) for e, _, x in reg])


# --------------------------------------------------------------------------- facts and history

CATEGORY_FACTS = [
    ("puckman", "Maze"), ("pacman", "Maze"), ("mspacman", "Maze"), ("crush", "Maze"),
    ("pengo", "Maze"), ("ladybug", "Maze"), ("digdug", "Maze"),
    ("dkong", "Platform"), ("dkongj", "Platform"), ("dkongjr", "Platform"),
    ("mario", "Platform"), ("popeye", "Platform"), ("bublbobl", "Platform"),
    ("galaga", "Shooter / Fixed"), ("galagao", "Shooter / Fixed"),
    ("asteroid", "Shooter / Multidirectional"), ("centiped", "Shooter / Fixed"),
    ("defender", "Shooter / Horizontal"), ("robotron", "Shooter / Twin Stick"),
    ("xevious", "Shooter / Vertical"), ("1942", "Shooter / Vertical"),
    ("rtype", "Shooter / Horizontal"),
    ("sf2", "Fighter / Versus"), ("sf2ua", "Fighter / Versus"), ("sf2j", "Fighter / Versus"),
    ("ssf2", "Fighter / Versus"), ("sfa", "Fighter / Versus"), ("mk", "Fighter / Versus"),
    ("kof98", "unknown"),
    ("tmnt", "Beat 'em Up"), ("gauntlet", "Maze / Shooter"), ("atetris", "Puzzle"),
    ("tetris", "Puzzle"), ("outrun", "Driving"), ("pong", "Sports / Table Tennis"),
    ("punchout", "Sports / Boxing"), ("frogger", "Action"),
]
CATEGORY2_FACTS = [
    ("mslug", "Platform / Run and Gun"),   # not in cat.ini at all
    ("kof98", "Fighter / Versus"),         # "unknown" in cat.ini
]
RATING_FACTS = [
    ("puckman", "All Ages"), ("pacman", "All Ages"), ("mspacman", "All Ages"),
    ("dkong", "All Ages"), ("dkongjr", "All Ages"), ("galaga", "All Ages"),
    ("pong", "All Ages"), ("asteroid", "All Ages"), ("atetris", "All Ages"),
    ("sf2", "Fighting Violence"), ("sf2ua", "Fighting Violence"),
    ("ssf2", "Fighting Violence"), ("mslug", "Cartoon Violence"),
    ("mk", "Graphic Violence"), ("kof98", "Fighting Violence"),
]
# The first release of the emulator ran these five games (February 1997).
VERSION_FACTS = [
    ("puckman", "0.1"), ("pacman", "0.1"), ("mspacman", "0.1"), ("crush", "0.1"),
    ("pengo", "0.1"), ("ladybug", "0.1"),
]


def build_facts(cat):
    write_ini("cfg/cat.ini", [("Category", CATEGORY_FACTS)])
    write_ini("cfg/cat2.ini", [("Category", CATEGORY2_FACTS)])
    write_ini("cfg/rat.ini", [("Rating", RATING_FACTS)])
    write_ini("cfg/ver.ini", [("VerAdded", VERSION_FACTS)])
    write_ini("cfg/drv.ini", [("Drv", cat["drv"])])


# Rows of the History window are not wrapped: keep each text line short. A line with a
# comma becomes two rows there; the Pong entry has one on purpose.
HISTORY = [
    ("puckman", ["pacman"], """
Puck Man was released by Namco in Japan in 1980.
It was designed by Toru Iwatani.

The player steers Puck Man through a maze
and eats every dot to clear the round.
Four ghosts chase him: Akabei (red) - Pinky (pink)
- Aosuke (cyan) and Guzuta (orange).
Each ghost follows its own chasing rule.

Eating one of the four power cookies turns the ghosts
blue for a short time so that Puck Man can eat them.
Bonus fruit appears twice per round below the ghost pen.

Midway released the game in North America in 1980
under the name Pac-Man.
The 256th round cannot be finished: the right half
of the maze fills with garbled tiles.
"""),
    ("dkong", ["dkongj"], """
Donkey Kong was released by Nintendo in 1981.
It was designed by Shigeru Miyamoto.

Jumpman climbs a building site to rescue Pauline
from the ape at the top.
The hero was later named Mario.

There are four stages: barrels (25m) - conveyors (50m)
- elevators (75m) and rivets (100m).
A hammer lets Jumpman smash barrels and fireballs
for a few seconds.

Many cabinets were built from unsold Radar Scope
machines converted with new boards and artwork.
"""),
    ("galaga", ["galagao"], """
Galaga was released by Namco in 1981.
Midway distributed it in North America.
It is the sequel to Galaxian (1979).

Insect-like enemies fly in formation and dive
at the fighter at the bottom of the screen.
A Boss Galaga can capture the fighter with a tractor beam.
Shooting that boss frees the captured ship:
the two ships then fight side by side.

Challenging Stages come every four stages from stage 3.
Enemies there do not shoot: the player scores bonus
points for every enemy hit.
"""),
    ("sf2", ["sf2ua"], """
Street Fighter II: The World Warrior was released
by Capcom in 1991 on its CP System (CPS-1) board.

Eight fighters can be chosen: Ryu - Ken - E. Honda
- Chun-Li - Blanka - Zangief - Guile and Dhalsim.
Four more fighters close the tournament
and are controlled by the machine only.

Each fighter has special moves entered as
joystick motions combined with a button.
Two players can fight each other at any time.

The game was followed by several updated editions
starting with Champion Edition in 1992.
"""),
    ("mslug", [], """
Metal Slug - Super Vehicle-001 was developed by Nazca
and released by SNK in 1996 for the Neo Geo MVS.

Marco Rossi and Tarma Roving fight their way
through six missions on foot.
The Metal Slug is a small tank they can board:
it has a cannon and a turning machine gun.

Prisoners of war freed along the way
hand out weapons and bonus items.
"""),
    ("pong", [], """
Pong was released by Atari in 1972.
It was built by Allan Alcorn.

The machine has no microprocessor:
the game is made of discrete logic chips.
Two players move paddles up and down, and hit
a ball across the screen.
A player who misses the ball gives away a point.
"""),
]


def build_history():
    out = []
    for name, extra, text in HISTORY:
        out.append(f"$icon={name}," + "".join(f"{c}," for c in extra))
        out.append("$data")
        out.append("$bio")
        out.append("")
        out.extend(text.strip("\n").split("\n"))
        out.append("")
        out.append("$end")
        out.append("")
    write_text("history.dat", "\n".join(out))


# --------------------------------------------------------------------------- documents

FAQ_DKONG = """\
DONKEY KONG - PLAYER'S NOTES
============================

Controls
--------
Joystick  : walk left and right, climb ladders
Button    : jump

Stages
------
25m   Girders. The ape rolls barrels down the sloped girders.
50m   Conveyors. Cement pans ride on moving belts.
75m   Elevators. Lifts move up and down between the platforms.
100m  Rivets. Walk over all eight rivets to bring the ape down.

The first level does not show every stage; later levels do.

Tips
----
* Jump straight up when a barrel passes under you.
* The hammer lasts a few seconds. You cannot climb while holding it.
* A fall from more than a short height costs a life.
* Pick up Pauline's hat, purse and umbrella for bonus points.
* The bonus timer counts down. When it reaches zero you lose a life.

Scoring (default settings)
--------------------------
Jumping over a barrel    100
Smashing with a hammer   300, 500 or 800
Extra life               at 7,000 points (set by DIP switch)
"""

FAQ_GALAGA = """\
GALAGA - PLAYER'S NOTES
=======================

Controls
--------
Joystick  : move left and right
Button    : fire (two shots on the screen at a time)

The dual fighter
----------------
A Boss Galaga sometimes dives and opens a tractor beam.
Let it take your fighter only when you have a spare ship.
The captured fighter then sits on top of the boss in the formation.
Shoot the boss while it is diving (not while it is in formation)
and the freed fighter docks beside yours: you fire twice as many shots.
Shooting the captured fighter itself destroys it.

A Boss Galaga takes two hits. After the first hit it turns purple.

Challenging Stages
------------------
Stage 3, then every fourth stage (7, 11, 15, ...).
Forty enemies fly past in set patterns and never shoot.
Hit all forty for a bonus of 10,000 points.
"""

RTF_PUCKMAN = r"""{\rtf1\ansi\ansicpg1252\deff0
{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fmodern\fcharset0 Courier New;}}
{\colortbl;\red190\green130\blue0;\red200\green30\blue30;\red0\green140\blue180;\red215\green70\blue150;\red225\green115\blue0;}
\viewkind4\uc1\pard\qc\cf1\b\fs32 PUCK MAN \u8212? Player's Guide\b0\par
\cf0\i\fs20 Japanese title: \u12497?\u12483?\u12463?\u12510?\u12531?\i0\par
\pard\par
\cf1\b\ul\fs24 The maze\ulnone\b0\par
\cf0\fs20 Clear every dot to finish the round. There are 240 dots and four power cookies.\par
\u8226? Dot: \b 10\b0  points\par
\u8226? Power cookie: \b 50\b0  points\par
\u8226? Ghosts eaten in a row after one cookie: \b 200, 400, 800, 1600\b0\par
\par
\cf1\b\ul\fs24 The ghosts\ulnone\b0\par
\cf2\fs20\b Akabei\b0\cf0  (red) chases Puck Man directly.\par
\cf4\b Pinky\b0\cf0  (pink) aims at a point ahead of Puck Man.\par
\cf3\b Aosuke\b0\cf0  (cyan) uses both Puck Man and Akabei to pick its target.\par
\cf5\b Guzuta\b0\cf0  (orange) chases from afar and turns away when close.\par
\par
\cf1\b\ul\fs24 Bonus symbols\ulnone\b0\par
\cf0\f1\fs18 Cherry 100   Strawberry 300   Orange 500   Apple 700\par
Melon 1000   Galaxian 2000   Bell 3000   Key 5000\f0\par
\par
\i\fs18 The 256th round cannot be completed: half of the maze is filled with garbled tiles.\i0\par
}
"""

RAINE_README = """\
Raine (demo stand-in)
=====================

This folder belongs to the launcher's demo install. It stands in for the
Raine arcade emulator so that the emulator readme display and a launch can
be tried without installing anything.

  raine        a small shell script: it prints the command line it was
               given and exits. It plays nothing.
  readme.txt   this file. The launcher shows it when "Readme.txt" is on
               (Setup tab) and Raine is chosen on the Arcade(m) tab.

The launcher starts it as:

  raine -game <rom set name> <options>

with this folder as the working folder.

To use the real emulator instead, install it, then on the Setup tab choose
"Raine" and register its folder and executable with "Browse".
"""

RAINE_STUB = """\
#!/bin/sh
# Demo stand-in for an arcade emulator: shows what the launcher passed and exits.
echo "raine stand-in started in $(pwd)"
echo "arguments: $*"
exit 0
"""

SKYSIM_README = """\
SkySim (demo simulator)
=======================

SkySim is a made-up glider simulator shipped with the launcher's demo
install. It shows how a simulator is set up:

  skysim       the program the "Run Sim" button starts (a stand-in that
               exits at once).
  manual.exe   the program the "Manual" button starts. On this system it is
               a shell script that opens manual.txt with the desktop's
               default viewer.
  manual.txt   the manual itself.
  readme.txt   this file, shown when "Readme.txt" is on (Setup tab).
"""

SKYSIM_MANUAL = """\
SKYSIM FLIGHT MANUAL
====================

1. Launch
   The glider starts on a winch launch. Hold the stick slightly back
   until the cable releases at the top of the climb.

2. Finding lift
   Thermals form over dark fields and towns. Circle in rising air and
   watch the variometer: a steady climb means you are centred.

3. Landing
   Join the circuit at 300 m. Use the airbrakes to control the glide
   path and touch down on the main wheel.

Keys
   Arrows      stick
   B           airbrakes
   Space       release the cable
   Esc         leave the simulator
"""

SKYSIM_STUB = """\
#!/bin/sh
# Demo stand-in for a simulator program: there is nothing to fly, so it exits at once.
exit 0
"""

MANUAL_EXE = """\
#!/bin/sh
# Opens the simulator's manual that sits beside this script. The launcher starts the
# script with its own install folder as working folder, so find the folder from $0.
dir=$(dirname "$0")
if command -v xdg-open >/dev/null 2>&1; then
    exec xdg-open "$dir/manual.txt"
fi
exit 0
"""


def build_documents():
    write_text("faqs/dkong.txt", FAQ_DKONG)
    write_text("faqs/galaga.txt", FAQ_GALAGA)
    write_text("faqs/puckman.txt", RTF_PUCKMAN)
    write_text("emus/raine/readme.txt", RAINE_README)
    write_script("emus/raine/raine", RAINE_STUB)
    write_text("emus/skysim/readme.txt", SKYSIM_README)
    write_text("emus/skysim/manual.txt", SKYSIM_MANUAL)
    write_script("emus/skysim/manual.exe", MANUAL_EXE)
    write_script("emus/skysim/skysim", SKYSIM_STUB)


# --------------------------------------------------------------------------- option lists

# What the options editor offers, per emulator: (section, option, settings...). Every
# option and setting is taken from the emulator's own usage output or documentation as the
# Debian 12 packages ship them (`mame -showusage`, the configuration file DOSBox 0.74-3
# writes on its first start, `fceux --help`, `stella -help`, `mgba-qt --help`, `desmume
# --help` (the GTK program the demo registers), `hatari --help`, Mednafen's HTML manuals
# under /usr/share/doc/mednafen).
#
# Command-line emulators ("cmd") get an empty section, and every setting begins with its
# own blank, because the editor appends settings to the command options as they are.
# Boolean switches of the multi-arcade emulator are turned off with a "no" prefix.
# DOSBox ("ini") reads a configuration file of [section] key=value lines: the section and
# key are the file's own, the settings the values its comments list as possible.

def _switch(name):
    return [f" -{name}", f" -no{name}"]


def _values(flag, values):
    return [f"{flag}{v}" for v in values]


MAME_OPTIONS = [
    ("window", _switch("window")),
    ("maximize", _switch("maximize")),
    ("video", _values(" -video ", ["soft", "opengl", "bgfx", "accel", "none"])),
    ("keepaspect", _switch("keepaspect")),
    ("filter", _switch("filter")),
    ("prescale", _values(" -prescale ", ["1", "2", "3", "4"])),
    ("waitvsync", _switch("waitvsync")),
    ("syncrefresh", _switch("syncrefresh")),
    ("switchres", _switch("switchres")),
    ("resolution", _values(" -resolution ", ["auto", "640x480", "800x600", "1024x768",
                                             "1280x1024", "1920x1080"])),
    ("effect", _values(" -effect ", ["none", "scanlines", "aperture", "aperture-grille",
                                     "shadow-mask", "slot-mask"])),
    ("bgfx_screen_chains", _values(" -bgfx_screen_chains ",
                                   ["default", "hlsl", "crt-geom", "crt-geom-deluxe",
                                    "lcd-grid", "Fighters"])),
    ("sound", _values(" -sound ", ["sdl", "pulse", "portaudio", "none"])),
    ("samplerate", _values(" -samplerate ", ["48000", "44100", "22050", "11025"])),
    ("volume", _values(" -volume ", ["0", "-3", "-6", "-12", "-20", "-32"])),
    ("samples", _switch("samples")),
    ("throttle", _switch("throttle")),
    ("autoframeskip", _switch("autoframeskip")),
    ("frameskip", _values(" -frameskip ", ["0", "1", "2", "3", "4", "5"])),
    ("speed", _values(" -speed ", ["1.0", "0.5", "0.75", "1.25", "1.5", "2.0"])),
    ("skip_gameinfo", _switch("skip_gameinfo")),
    ("ror", _switch("ror")),
    ("rol", _switch("rol")),
    ("autoror", _switch("autoror")),
    ("flipx", _switch("flipx")),
    ("flipy", _switch("flipy")),
    ("brightness", _values(" -brightness ", ["1.0", "0.8", "1.2", "1.5"])),
    ("gamma", _values(" -gamma ", ["1.0", "0.8", "1.2", "1.5"])),
    ("mouse", _switch("mouse")),
    ("joystick", _switch("joystick")),
    ("cheat", _switch("cheat")),
    ("autosave", _switch("autosave")),
    ("confirm_quit", _switch("confirm_quit")),
    ("ui", _values(" -ui ", ["cabinet", "simple"])),
]

DOSBOX_OPTIONS = [
    ("sdl", "fullscreen", ["true", "false"]),
    ("sdl", "fulldouble", ["true", "false"]),
    ("sdl", "fullresolution", ["original", "desktop", "1024x768", "1280x1024"]),
    ("sdl", "windowresolution", ["original", "640x480", "1024x768", "1280x960"]),
    ("sdl", "output", ["surface", "overlay", "opengl", "openglnb"]),
    ("sdl", "autolock", ["true", "false"]),
    ("sdl", "waitonerror", ["true", "false"]),
    ("dosbox", "machine", ["svga_s3", "vgaonly", "ega", "cga", "tandy", "pcjr", "hercules",
                           "svga_et4000"]),
    ("dosbox", "memsize", ["16", "4", "8", "32", "63"]),
    ("render", "frameskip", ["0", "1", "2", "3"]),
    ("render", "aspect", ["true", "false"]),
    ("render", "scaler", ["none", "normal2x", "normal3x", "advmame2x", "advmame3x", "hq2x",
                          "hq3x", "tv2x"]),
    ("cpu", "core", ["auto", "dynamic", "normal", "simple"]),
    ("cpu", "cputype", ["auto", "386", "386_slow", "486_slow", "pentium_slow",
                        "386_prefetch"]),
    ("cpu", "cycles", ["auto", "max", "fixed 3000", "fixed 10000", "fixed 20000",
                       "fixed 40000"]),
    ("mixer", "nosound", ["true", "false"]),
    ("mixer", "rate", ["44100", "48000", "32000", "22050", "11025"]),
    ("mixer", "blocksize", ["1024", "2048", "4096", "512"]),
    ("midi", "mpu401", ["intelligent", "uart", "none"]),
    ("sblaster", "sbtype", ["sb16", "sbpro2", "sbpro1", "sb2", "sb1", "gb", "none"]),
    ("sblaster", "oplmode", ["auto", "cms", "opl2", "dualopl2", "opl3", "none"]),
    ("gus", "gus", ["true", "false"]),
    ("speaker", "pcspeaker", ["true", "false"]),
    ("speaker", "tandy", ["auto", "on", "off"]),
    ("joystick", "joysticktype", ["auto", "2axis", "4axis", "4axis_2", "fcs", "ch", "none"]),
    ("dos", "xms", ["true", "false"]),
    ("dos", "ems", ["true", "false"]),
    ("dos", "umb", ["true", "false"]),
]

FCEUX_OPTIONS = [
    ("fullscreen", _values(" --fullscreen ", ["1", "0"])),
    ("xscale", _values(" --xscale ", ["1", "2", "3", "4"])),
    ("yscale", _values(" --yscale ", ["1", "2", "3", "4"])),
    ("autoscale", _values(" --autoscale ", ["1", "0"])),
    ("keepratio", _values(" --keepratio ", ["1", "0"])),
    ("special", _values(" --special ", ["1", "2", "3", "4"])),
    ("noframe", _values(" --noframe ", ["1", "0"])),
    ("sound", _values(" --sound ", ["1", "0"])),
    ("soundq", _values(" --soundq ", ["0", "1", "2"])),
    ("volume", _values(" --volume ", ["256", "192", "128", "64"])),
    ("pal", _values(" --pal ", ["0", "1"])),
    ("frameskip", _values(" --frameskip ", ["0", "1", "2"])),
    ("gamegenie", _values(" --gamegenie ", ["0", "1"])),
]

STELLA_OPTIONS = [
    ("fullscreen", _values(" -fullscreen ", ["1", "0"])),
    ("video", _values(" -video ", ["opengl", "opengles2", "opengles", "software"])),
    ("vsync", _values(" -vsync ", ["1", "0"])),
    ("center", _values(" -center ", ["1", "0"])),
    ("palette", _values(" -palette ", ["standard", "z26", "user", "custom"])),
    ("tia.zoom", _values(" -tia.zoom ", ["2", "3", "4", "5"])),
    ("tia.fs_stretch", _values(" -tia.fs_stretch ", ["1", "0"])),
    ("tv.filter", _values(" -tv.filter ", ["0", "1", "2", "3", "4", "5"])),
    ("tv.scanlines", _values(" -tv.scanlines ", ["0", "25", "50", "75"])),
    ("audio.enabled", _values(" -audio.enabled ", ["1", "0"])),
    ("audio.volume", _values(" -audio.volume ", ["100", "75", "50", "25"])),
    ("speed", _values(" -speed ", ["1.0", "0.5", "2.0"])),
]

# Settings every Mednafen system shares, then the ones of each system's module.
MEDNAFEN_COMMON = [
    ("video.fs", _values(" -video.fs ", ["1", "0"])),
    ("video.driver", _values(" -video.driver ", ["default", "opengl", "softfb"])),
    ("video.glvsync", _values(" -video.glvsync ", ["1", "0"])),
    ("video.deinterlacer", _values(" -video.deinterlacer ",
                                   ["weave", "bob", "bob_offset", "blend", "blend_rg"])),
    ("sound", _values(" -sound ", ["1", "0"])),
    ("sound.volume", _values(" -sound.volume ", ["100", "75", "50", "25"])),
    ("sound.rate", _values(" -sound.rate ", ["48000", "44100", "22050"])),
    ("fps.autoenable", _values(" -fps.autoenable ", ["1", "0"])),
]


def _mednafen_system(sys_):
    return [
        (f"{sys_}.stretch", _values(f" -{sys_}.stretch ",
                                    ["0", "full", "aspect", "aspect_int", "aspect_mult2"])),
        (f"{sys_}.videoip", _values(f" -{sys_}.videoip ", ["0", "1", "x", "y"])),
        (f"{sys_}.special", _values(f" -{sys_}.special ",
                                    ["none", "hq2x", "hq3x", "hq4x", "scale2x", "scale3x",
                                     "2xsai", "supereagle"])),
        (f"{sys_}.shader", _values(f" -{sys_}.shader ",
                                   ["none", "autoip", "autoipsharper", "scale2x", "sabr",
                                    "ipsharper", "goat"])),
    ]


MEDNAFEN_OPTIONS = MEDNAFEN_COMMON + _mednafen_system("nes")
MEDNAFEN_LYNX_OPTIONS = MEDNAFEN_COMMON + _mednafen_system("lynx")

MGBA_OPTIONS = [
    ("fullscreen", [" -f", " --fullscreen"]),
    ("scale", [" -1", " -2", " -3", " -4", " -5", " -6"]),
    ("frameskip", _values(" -s ", ["0", "1", "2", "3"])),
]

DESMUME_OPTIONS = [
    ("disable-sound", [" --disable-sound", ""]),
    ("disable-limiter", [" --disable-limiter", ""]),
    ("spu-mode", _values(" --spu-mode=", ["0", "1"])),
    ("advanced-timing", _values(" --advanced-timing=", ["1", "0"])),
    ("3d-engine", _values(" --3d-engine=", ["1", "2", "0"])),
    ("cpu-mode", _values(" --cpu-mode=", ["1", "0"])),
    ("fwlang", _values(" --fwlang=", ["1", "0", "2", "3", "4", "5"])),
]

HATARI_OPTIONS = [
    ("fullscreen", [" --fullscreen", " --window"]),
    ("zoom", _values(" --zoom ", ["1", "2", "3"])),
    ("borders", _values(" --borders ", ["true", "false"])),
    ("statusbar", _values(" --statusbar ", ["true", "false"])),
    ("monitor", _values(" --monitor ", ["rgb", "mono", "vga", "tv"])),
    ("frameskips", _values(" --frameskips ", ["0", "1", "2", "5"])),
    ("fast-forward", _values(" --fast-forward ", ["false", "true"])),
]


def option_records():
    """The records of cfg/inikeys.dat: emulator, section, option and eight settings."""
    cmd = [("Mame", MAME_OPTIONS), ("FCEUX", FCEUX_OPTIONS), ("Stella", STELLA_OPTIONS),
           ("Mednafen", MEDNAFEN_OPTIONS), ("Mednafen Lynx", MEDNAFEN_LYNX_OPTIONS),
           ("mGBA", MGBA_OPTIONS), ("DeSmuME", DESMUME_OPTIONS), ("Hatari", HATARI_OPTIONS)]
    records = []
    for emu, opts in cmd:
        for option, settings in opts:
            records.append((emu, "", option, settings))
    for section, option, settings in DOSBOX_OPTIONS:
        records.append(("DOSBox", section, option, settings))
    out = []
    for emu, section, option, settings in records:
        if not 1 <= len(settings) <= 8:
            raise SystemExit(f"{emu} {option}: {len(settings)} settings (1 to 8 fit a record)")
        out.append([emu, section, option] + settings + [""] * (8 - len(settings)))
    return out


def build_option_lists():
    write_list("cfg/inikeys.dat", option_records())


# --------------------------------------------------------------------------- rom folders

def nes_homebrew() -> bytes:
    """A minimal NES program (mapper 0, one 16 KB code bank, one 8 KB tile bank) that
    only loops: an emulator opens it and shows a black screen."""
    header = b"NES\x1a" + bytes([1, 1, 0, 0]) + bytes(8)
    prg = bytearray([0xEA] * 0x4000)           # NOP filler
    prg[0x0000:0x0003] = bytes([0x4C, 0x00, 0xC0])  # $C000: JMP $C000
    prg[0x0003] = 0x40                          # $C003: RTI (NMI and IRQ land here)
    prg[0x3FFA:0x4000] = bytes([0x03, 0xC0, 0x00, 0xC0, 0x03, 0xC0])  # NMI, RESET, IRQ
    chr_ = bytes(0x2000)
    return header + bytes(prg) + chr_


def build_roms(cat):
    write_bytes("roms/nes/demo-homebrew.nes", nes_homebrew())
    write_text("roms/nes/readme.txt",
               "demo-homebrew.nes is a tiny test program made for this demo: it shows a\n"
               "black screen. Put your own .nes files into this folder.")
    write_bytes("roms/gba/demo-homebrew.gba",
                b"Placeholder for a Game Boy Advance homebrew file (demo, not a real program).\r\n")
    write_bytes("roms/gba/pocket-demo.gb",
                b"Placeholder for a Game Boy homebrew file (demo, not a real program).\r\n")
    for s in DEMO_ZIPS:
        path = DATA / "roms" / "arcade" / f"{s}.zip"
        path.parent.mkdir(parents=True, exist_ok=True)
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
            info = zipfile.ZipInfo("placeholder.txt", date_time=(2023, 1, 1, 0, 0, 0))
            z.writestr(info, f"Placeholder for the rom set {s} ({cat['desc'][s]}).\r\n"
                             "No game data: the demo only shows how sets are found and staged.\r\n")


# --------------------------------------------------------------------------- pictures

GAME_LOOK = {
    # set: (title shown, gradient top, gradient bottom, title colour)
    "puckman": ("Puck Man", "#10205a", "#02040f", "#ffd800"),
    "pacman": ("Pac-Man", "#0c3a5c", "#020a12", "#ffe860"),
    "dkong": ("Donkey Kong", "#5a1a10", "#100303", "#ffb040"),
    "galaga": ("Galaga", "#30105a", "#06020f", "#80e0ff"),
    "sf2": ("Street Fighter II", "#0e4a4a", "#020c0c", "#ffffff"),
    "mslug": ("Metal Slug", "#3c4410", "#0a0c02", "#ffd040"),
    "pong": ("Pong", "#303030", "#000000", "#ffffff"),
}
KIND_LABEL = {"ingame": "In-game screen", "title": "Title screen", "flyer": "Flyer",
              "cabinet": "Cabinet", "marquee": "Marquee", "select": "Select screen"}
KIND_SIZE = {"ingame": (320, 240), "title": (320, 240), "flyer": (220, 300),
             "cabinet": (200, 300), "marquee": (320, 80), "select": (320, 240)}

# Which files exist, so that every step of the fall-back chain can be seen:
#  - puckman: flyer as .bmp and .gif (its own chain shows the .bmp; the clone pacman,
#    which has no flyer, falls back to the parent and shows the .gif)
#  - pacman: only in-game and title of its own; the rest comes from puckman
#  - dkong: title as .jpg and .bmp (the .bmp shows), in-game as .bmp and .gif (the .gif
#    shows), no select screen (the default picture shows)
#  - galaga: select screen only as .gif
#  - mslug: no cabinet (the default picture shows)
PICTURES = {
    "puckman": {"ingame": ["jpg"], "title": ["jpg"], "flyer": ["bmp", "gif"],
                "cabinet": ["jpg"], "marquee": ["gif"], "select": ["jpg"]},
    "pacman": {"ingame": ["jpg"], "title": ["gif"]},
    "dkong": {"ingame": ["bmp", "gif"], "title": ["jpg", "bmp"], "flyer": ["jpg"],
              "cabinet": ["jpg"], "marquee": ["jpg"]},
    "galaga": {"ingame": ["jpg"], "title": ["jpg"], "flyer": ["gif"], "cabinet": ["bmp"],
               "marquee": ["jpg"], "select": ["gif"]},
    "sf2": {"ingame": ["jpg"], "title": ["jpg"], "flyer": ["jpg"], "cabinet": ["jpg"],
            "marquee": ["gif"], "select": ["jpg"]},
    "mslug": {"ingame": ["jpg"], "title": ["gif"], "flyer": ["bmp"], "marquee": ["jpg"],
              "select": ["jpg"]},
    "pong": {"ingame": ["gif"], "title": ["jpg"]},
}


def out_spec(path: Path) -> list[str]:
    """Output options by extension: small files, BMP as a 16-colour palette picture."""
    path.parent.mkdir(parents=True, exist_ok=True)
    ext = path.suffix.lower()
    if ext == ".bmp":
        return ["+dither", "-colors", "16", "-type", "Palette", f"BMP3:{path}"]
    if ext == ".gif":
        return ["+dither", "-colors", "32", str(path)]
    return ["-strip", "-quality", "78", str(path)]


def game_picture(path: Path, name: str, kind: str) -> None:
    title, top, bottom, colour = GAME_LOOK[name]
    w, h = KIND_SIZE[kind]
    rel = f"{kind}/{path.name}"
    big = 30 if kind != "marquee" else 26
    if w < 260:
        big = 20
    args = ["-size", f"{w}x{h}", f"gradient:{top}-{bottom}",
            "-stroke", "#ffffff18", "-strokewidth", "1", "-fill", "none",
            "-draw", f"rectangle 4,4 {w - 5},{h - 5}", "-stroke", "none",
            "-gravity", "center", "-font", FONT_BOLD, "-fill", colour, "-pointsize", str(big)]
    if kind == "marquee":
        args += ["-annotate", "+0-8", title,
                 "-font", FONT, "-fill", "#d0d0d0", "-pointsize", "11",
                 "-annotate", "+0+22", f"{KIND_LABEL[kind]}  -  {rel}"]
    else:
        args += ["-annotate", f"+0-{h // 8}", title,
                 "-font", FONT, "-fill", "#e8e8e8", "-pointsize", "16",
                 "-annotate", f"+0+{h // 12}", KIND_LABEL[kind],
                 "-fill", "#a0a0a0", "-pointsize", "12",
                 "-annotate", f"+0+{h // 12 + 26}", rel]
    path.parent.mkdir(parents=True, exist_ok=True)
    convert(*args, *out_spec(path))


def build_pictures():
    shots = DATA / "screens"
    for name, kinds in PICTURES.items():
        for kind, exts in kinds.items():
            for ext in exts:
                game_picture(shots / kind / f"{name}.{ext}", name, kind)
    # The picture shown when a game has none of its own and none from its parent.
    convert("-size", "320x240", "gradient:#3a3a3a-#1a1a1a",
            "-gravity", "center", "-font", FONT_BOLD, "-fill", "#9a9a9a", "-pointsize", "26",
            "-annotate", "+0-10", "No Picture",
            "-font", FONT, "-fill", "#707070", "-pointsize", "13",
            "-annotate", "+0+22", "no picture of this kind for the game",
            *out_spec(shots / "default.jpg"))


# --------------------------------------------------------------------------- skins

SKIN_FILES = [
    # file, tab it dresses, hue of its gradient
    ("main.jpg", "The QUIRN", "#1b2440"),
    ("multi.jpg", "Arcade(m)", "#3a1530"),
    ("console.jpg", "Console", "#123a28"),
    ("sims.jpg", "Simulators", "#102e44"),
    ("comp.jpg", "Computers", "#2e2e12"),
    ("hand.jpg", "Handhelds", "#2a1840"),
    ("setup.jpg", "Setup", "#2a2a2a"),
    ("singl.jpg", "Arcade(s)", "#40200c"),
    ("back.jpg", "", "#14141c"),
]


def build_skins():
    write_list("skins/skins.txt", [["(None)"], ["Midnight"], ["Carbon"]])
    for fname, tab, hue in SKIN_FILES:
        args = ["-size", "360x380", f"radial-gradient:{hue}-#050507",
                "-fill", "#ffffff0c", "-draw", "polygon 0,300 360,120 360,160 0,340",
                "-fill", "#ffffff08", "-draw", "polygon 0,330 360,150 360,175 0,355"]
        if tab:
            args += ["-gravity", "southeast", "-font", FONT_BOLD, "-fill", "#ffffff16",
                     "-pointsize", "34", "-annotate", "+12+10", tab]
        convert(*args, *out_spec(DATA / "skins" / "Midnight" / fname))
    # A skin made of one picture for every tab.
    convert("-size", "360x380", "gradient:#1e2026-#08090b",
            "(", "-size", "12x12", "xc:none", "-fill", "#ffffff07",
            "-draw", "rectangle 0,0 5,5", "-draw", "rectangle 6,6 11,11",
            "-write", "mpr:tile", "+delete", ")",
            "-size", "360x380", "tile:mpr:tile", "-composite",
            *out_spec(DATA / "skins" / "Carbon" / "all.jpg"))


# --------------------------------------------------------------------------- game list scripts

# "Update Games" runs cfg/gamelistbats/<emulator>.bat with /bin/sh in a private temporary
# folder, with the emulator's folder as $1 (also QUIRN_EMU_DIR) and its program name as $2
# (also QUIRN_EMU_EXE). A script leaves GameList.lst in its working folder and exits 0; any
# other exit status leaves the launcher's game list as it was.
LISTFULL_BAT = """#!/bin/sh
# {emu}: makes the emulator print its full game list (set name, then the description in
# double quotes, one set a line) into GameList.lst in the working folder.
# $1 / QUIRN_EMU_DIR: the emulator's folder; $2 / QUIRN_EMU_EXE: its program name.
dir=${{1:-$QUIRN_EMU_DIR}}
exe=${{2:-${{QUIRN_EMU_EXE:-{exe}}}}}
if [ ! -x "$dir/$exe" ]; then
    echo "{emu}: no program $exe in $dir" >&2
    exit 1
fi
# Written under another name first, so that a list cut short is never taken.
"$dir/$exe" -listfull > GameList.lst.part || exit 1
mv GameList.lst.part GameList.lst
"""

NO_LIST_BAT = """#!/bin/sh
# {emu}: {why}
# Exiting with a failure leaves the launcher's game list as it is.
echo "{emu}: no game list option on Linux" >&2
exit 1
"""

# (emulator, program name when none is registered, or None with the reason there is no list)
GAMELIST_BATS = [
    ("Mame", "mame", None),
    ("MameCPS", "mamecps", None),
    ("CPS2Mame", "cps2mame", None),
    ("NeoMame", "neomame", None),
    ("PinMame", "xpinmamed", None),
    ("Raine", None, "its Linux build has no option that prints its game list in a form to read."),
    ("Nebula", None, "it is a Windows program; it has no Linux build and no list option."),
]


def build_gamelist_bats():
    for emu, exe, why in GAMELIST_BATS:
        text = LISTFULL_BAT.format(emu=emu, exe=exe) if exe else NO_LIST_BAT.format(emu=emu, why=why)
        write_script(f"cfg/gamelistbats/{emu}.bat", text)


# --------------------------------------------------------------------------- intro

def build_intro():
    lines = ["Arcade", "Consoles", "Handhelds", "Computers", "Simulators"]
    with tempfile.TemporaryDirectory() as tmp:
        frames = []
        for i in range(len(lines) + 1):
            f = Path(tmp) / f"f{i}.png"
            args = ["-size", "370x238", "gradient:#101838-#020308",
                    "-gravity", "north", "-font", FONT_BOLD, "-fill", "#ffd800",
                    "-pointsize", "38", "-annotate", "+0+36", "The Q.U.I.R.N.",
                    "-font", FONT, "-fill", "#c8c8c8", "-pointsize", "13",
                    "-annotate", "+0+88", "Emulator and Simulator Launcher",
                    "-fill", "#ff8080", "-pointsize", "15"]
            shown = lines[:i]
            if shown[:3]:
                args += ["-annotate", "+0+118", "   ".join(shown[:3])]
            if shown[3:]:
                args += ["-annotate", "+0+140", "   ".join(shown[3:])]
            if i == len(lines):
                args += ["-fill", "#80ff80", "-pointsize", "13",
                         "-annotate", "+0+176", "press the button below to start"]
            convert(*args, str(f))
            frames.append(str(f))
        # One palette for every frame, so that only the new words differ between frames.
        palette = Path(tmp) / "palette.gif"
        convert(frames[-1], "+dither", "-colors", "48", str(palette))
        convert("-delay", "70", "-loop", "0", *frames[:-1], "-delay", "250", frames[-1],
                "+dither", "-remap", str(palette), "-layers", "Optimize",
                str(DATA / "intro.gif"))


# --------------------------------------------------------------------------- checks

def check_consistency(cat) -> None:
    """Every emulator name used by the settings files is spelled as the lists spell it,
    and every set the lists name exists in the game list."""
    listed = set(MULTI_EMUS)
    listed.update(e for _, e in CONSOLE_EMUS + HANDHELD_EMUS + COMPUTER_EMUS + SIMS + SINGLE)
    used = {e for e, _, _ in REG_DEBIAN + REG_DEMO}
    used.update(e for e, _ in ROMDIRS + EMU_CMD + EMU_CON + EMU_EXT + FULL_PATH)
    unknown = used - listed
    if unknown:
        raise SystemExit(f"emulator names not in any list: {sorted(unknown)}")
    sets = set(cat["desc"])
    named = {s for s, _ in SINGLE} | set(DEMO_ZIPS) | set(PICTURES)
    named |= {s for s, *_ in HISTORY} | {c for _, extra, _ in HISTORY for c in extra}
    named |= {s for s, _ in CATEGORY_FACTS + CATEGORY2_FACTS + RATING_FACTS + VERSION_FACTS}
    missing = named - sets
    if missing:
        raise SystemExit(f"set names not in the game list: {sorted(missing)}")
    for name, extra, _ in HISTORY:
        wrong = [c for c in extra if cat["parent_of"].get(c) != name]
        if wrong:
            raise SystemExit(f"history header {name}: {wrong} are not its clones")


# --------------------------------------------------------------------------- main

def main() -> int:
    if shutil.which("convert") is None:
        print("ImageMagick's convert is needed", file=sys.stderr)
        return 1
    if DATA.exists():
        shutil.rmtree(DATA)
    DATA.mkdir()
    # The lists and profile files must keep their CR LF line ends byte for byte, whatever
    # a developer's line-end settings are.
    write_bytes(".gitattributes", b"* -text\n")
    cat = build_catalogs()
    check_consistency(cat)
    build_settings()
    build_facts(cat)
    build_history()
    build_documents()
    build_option_lists()
    build_roms(cat)
    build_pictures()
    build_skins()
    build_intro()
    build_gamelist_bats()

    print("multigames.txt records by emulator:")
    for emu in MULTI_EMUS:
        print(f"  {emu:10s} {cat['counts'][emu]}")
    print(f"  total      {cat['games']}")
    print(f"clones.txt records: {cat['clones']}")
    print("category sizes:", ", ".join(f"{k} {v}" for k, v in cat["cat_sizes"].items()))
    print(f"available.txt records: {len(cat['available'])}")
    print(f"drv.ini keys: {len(cat['drv'])}")
    total = sum(p.stat().st_size for p in DATA.rglob("*") if p.is_file())
    print(f"data/ size: {total / 1e6:.2f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
