#!/usr/bin/env python3
"""Cuts the facts tests' slice out of a multi-arcade emulator's full -listxml output.

    mame -listxml > full.xml
    tools/make_listxml_slice.py full.xml tests/data

writes tests/data/arcade-listxml-0.251-slice.xml: whole machines of the real output, byte for
byte and in their order, chosen to cover what the facts reader and the filters meet (parents
with their clones, BIOS sets, devices, mechanical sets, nodump and optional roms, disks,
samples), about 2,400 machines in a few megabytes; and arcade-listxml-game-form-slice.xml:
the same machines in the list's older form (before the emulator's 0.163): <game> elements,
the buttons count on <input> rather than on each <control>.
"""
import re
import sys

FAMILY_EVERY = 9           # every n-th parent family (in name order) is a candidate
FAMILY_MAX_BYTES = 9000    # families larger than this are passed over
BUDGET = 2_800_000         # bytes of non-device machines
DEVICES = 1200

# Families and sets every slice keeps, because tests name them.
MUST = ["puckman", "galaga", "pong", "dkong", "005", "neogeo", "mslug", "sf2", "cubeqst",
        "invaders", "kinst", "abcop"]


def attrs(head):
    return dict(re.findall(r'(\w+)="([^"]*)"', head))


def main(src, outdir):
    data = open(src, "rb").read().decode("utf-8")
    first = data.index("\n\t<machine ")
    end = data.rindex("</mame>")
    header = data[:first + 1]
    chunks = re.split(r"(?=\t<machine )", data[first + 1:end])
    machines = {}
    order = []
    for c in chunks:
        if not c.strip():
            continue
        a = attrs(c[:c.index(">")])
        machines[a["name"]] = (a, c)
        order.append(a["name"])

    families = {}
    for n in order:
        a, _ = machines[n]
        if a.get("isdevice") == "yes":
            continue
        families.setdefault(a.get("cloneof", n), []).append(n)

    chosen = set()

    def add_family(parent):
        for n in families.get(parent, [parent]):
            chosen.add(n)

    for m in MUST:
        a, _ = machines[m]
        add_family(a.get("cloneof", m))
    # Sets with samples, disks, optional and nodump roms, and mechanical sets, a few each.
    picks = {"sampleof=": 0, "<disk ": 0, 'optional="yes"': 0, 'status="nodump"': 0,
             'ismechanical="yes"': 0}
    for n in order:
        a, c = machines[n]
        if a.get("isdevice") == "yes" or len(c) > 6000:
            continue
        for key in picks:
            if key in c and picks[key] < 12:
                picks[key] += 1
                chosen.add(n)
    size = lambda names: sum(len(machines[n][1]) for n in names)
    parents = sorted(families)
    for i, p in enumerate(parents):
        if size(chosen) > BUDGET:
            break
        if i % FAMILY_EVERY == 0 and size(families[p]) <= FAMILY_MAX_BYTES:
            add_family(p)
    # What the chosen sets take their roms from: parents and BIOS sets.
    for n in list(chosen):
        a, _ = machines[n]
        for k in ("cloneof", "romof"):
            while a.get(k) and a[k] in machines:
                chosen.add(a[k])
                a = machines[a[k]][0]
    # Devices: the ones the chosen sets use first, then a spread of the others.
    used = []
    for n in order:
        if n in chosen:
            used += re.findall(r'<device_ref name="([^"]*)"', machines[n][1])
    devices = [d for d in dict.fromkeys(used) if d in machines][:DEVICES]
    others = [n for n in order if machines[n][0].get("isdevice") == "yes" and n not in devices]
    step = max(1, len(others) // max(1, DEVICES - len(devices)))
    devices += others[::step][:max(0, DEVICES - len(devices))]
    chosen.update(devices)

    body = [machines[n][1] for n in order if n in chosen]
    with open(f"{outdir}/arcade-listxml-0.251-slice.xml", "w", encoding="utf-8", newline="") as f:
        f.write(header + "".join(body) + "</mame>\n")
    with open(f"{outdir}/arcade-listxml-game-form-slice.xml", "w", encoding="utf-8", newline="") as f:
        f.write(game_form(header) + "".join(game_form_machine(c) for c in body) + "</mame>\n")
    print(len(body), "machines")


def game_form(header):
    header = header.replace("<!ELEMENT mame (machine+)>", "<!ELEMENT mame (game+)>")
    header = re.sub(r"<!ELEMENT machine ", "<!ELEMENT game ", header)
    header = re.sub(r"<!ATTLIST machine ", "<!ATTLIST game ", header)
    header = header.replace('<mame build="0.251 (unknown)" debug="no" mameconfig="10">',
                            '<mame build="0.162 (Mar 30 2015)" debug="no" mameconfig="10">')
    return header


def game_form_machine(c):
    c = c.replace("\t<machine ", "\t<game ", 1).replace("</machine>", "</game>")

    def old_input(m):
        block = m.group(0)
        buttons = [int(b) for b in re.findall(r'<control [^>]*buttons="(\d+)"', block)]
        block = re.sub(r' buttons="\d+"', "", block)
        if buttons:
            block = block.replace("<input ", f'<input buttons="{max(buttons)}" ', 1)
        return block
    return re.sub(r"<input .*?</input>|<input [^>]*/>", old_input, c, flags=re.S)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
