#!/usr/bin/python3
"""Walks Brevallo's accessibility tree over AT-SPI as a screen reader would, finds its controls by role and
name, reads the fade boxes' choice and why the tone gets no suggested clip, sets the clip through the detail
waveform's and then the timeline's value parts and presses Generate.
Usage: accessibility_tree.py OUTPUT_FOLDER CLIP_START CLIP_END"""
import glob
import os
import subprocess
import sys
import time

import pyatspi

REQUIRED = [
    (pyatspi.ROLE_PUSH_BUTTON, "Open…"),
    (pyatspi.ROLE_PUSH_BUTTON, "Play"),
    (pyatspi.ROLE_PUSH_BUTTON, "Play clip"),
    (pyatspi.ROLE_PUSH_BUTTON, "Choose…"),
    (pyatspi.ROLE_PUSH_BUTTON, "Generate"),
    (pyatspi.ROLE_PUSH_BUTTON, "Suggest"),
    (pyatspi.ROLE_SPIN_BUTTON, "Suggestion length"),
    (pyatspi.ROLE_PUSH_BUTTON, "Close Brevallo"),
    (pyatspi.ROLE_CHECK_BOX, "Copy to iPhone"),
    (pyatspi.ROLE_TEXT, "Source file"),
    (pyatspi.ROLE_TEXT, "Start"),
    (pyatspi.ROLE_TEXT, "End"),
    (pyatspi.ROLE_TEXT, "Save to"),
    (pyatspi.ROLE_COMBO_BOX, "Fade in"),
    (pyatspi.ROLE_COMBO_BOX, "Fade out"),
    (pyatspi.ROLE_SLIDER, "Clip start"),
    (pyatspi.ROLE_SLIDER, "Clip end"),
    (pyatspi.ROLE_SLIDER, "Playhead"),
    (pyatspi.ROLE_PUSH_BUTTON, "Zoom in"),
    (pyatspi.ROLE_PUSH_BUTTON, "Zoom out"),
    (pyatspi.ROLE_STATUS_BAR, None),
]
PART_NAMES = ("Clip start", "Clip end", "Playhead")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Brevallo":
            return app
    return None


def walk(node, depth=0, lines=None, nodes=None):
    lines = [] if lines is None else lines
    nodes = [] if nodes is None else nodes
    if node is None:
        return lines, nodes
    nodes.append(node)
    value = ""
    try:
        v = node.queryValue()
        value = " value=%.3f of %.3f" % (v.currentValue, v.maximumValue)
    except NotImplementedError:
        pass
    lines.append("%s%s \"%s\"%s" % ("  " * depth, node.getRoleName(), node.name, value))
    # Menus are the menu bar's business; their popups would only pad the print.
    if node.getRole() != pyatspi.ROLE_MENU_BAR:
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1, lines, nodes)
    return lines, nodes


def find(nodes, role, name):
    for node in nodes:
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def parts(nodes, group_name):
    """The value parts of the group named group_name, by name; fails unless it has all three."""
    group = next((n for n in nodes if n.name == group_name and n.getRole() != pyatspi.ROLE_SLIDER), None)
    if group is None:
        fail("no group named " + repr(group_name))
    found = {}
    for i in range(group.childCount):
        child = group.getChildAtIndex(i)
        if child is not None and child.getRole() == pyatspi.ROLE_SLIDER:
            found[child.name] = child
    missing = [name for name in PART_NAMES if name not in found]
    if missing:
        fail("%s has no value part %s" % (group_name, ", ".join(missing)))
    return found


def follows(start_text, seconds):
    return start_text.getText(0, -1).startswith(time.strftime("%H:%M:%S", time.gmtime(int(seconds))))


def main():
    out_dir, start, end = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    app = wait_for("the Brevallo application on the accessibility bus", application)
    clip_end = wait_for("a file with a length", lambda: (lambda n: n if n and n.queryValue().maximumValue > 0 else None)(
        find(walk(app)[1], pyatspi.ROLE_SLIDER, "Clip end")))
    lines, nodes = walk(app)
    print("\n".join(lines))
    missing = [f"{pyatspi.Role(role).value_nick if hasattr(pyatspi.Role(role), 'value_nick') else role} '{name}'"
               for role, name in REQUIRED if find(nodes, role, name) is None]
    if missing:
        fail("controls not found by role and name: " + ", ".join(missing))

    # A fade box is named for what it does; the fade chosen is its text.
    for name in ("Fade in", "Fade out"):
        shown = find(nodes, pyatspi.ROLE_COMBO_BOX, name).queryText().getText(0, -1)
        if shown != "Off":
            fail("%s shows %r, not the fade chosen" % (name, shown))
    print("the fade boxes read Off")

    # A steady tone has no beat: the button's description says so once the analysis is done.
    suggest = find(nodes, pyatspi.ROLE_PUSH_BUTTON, "Suggest")
    why = wait_for("the Suggest button to say why there is no suggestion",
                   lambda: suggest.description if suggest.description.startswith("No suggestion") else None)
    if why != "No suggestion: it has no beat to start a clip on.":
        fail("the Suggest button says " + repr(why))
    print("Suggest: " + why)

    start_text = find(nodes, pyatspi.ROLE_TEXT, "Start").queryText()
    detail = parts(nodes, "Clip detail")
    detail_start = start + 1.0
    detail["Clip start"].queryValue().currentValue = detail_start
    wait_for("the Start field to follow the detail waveform", lambda: follows(start_text, detail_start))
    wait_for("the detail's start to read back",
             lambda: abs(detail["Clip start"].queryValue().currentValue - detail_start) < 0.05)
    print("clip start set to %.3f through the detail waveform's value interface" % detail_start)

    timeline = parts(nodes, "Clip timeline")
    timeline["Clip start"].queryValue().currentValue = start
    timeline["Clip end"].queryValue().currentValue = end
    wait_for("the Start field to follow the timeline", lambda: follows(start_text, start))
    wait_for("the detail waveform to follow the timeline",
             lambda: abs(detail["Clip end"].queryValue().currentValue - end) < 0.05)
    print("clip set to %.3f-%.3f through the value interface" % (start, end))

    generate = find(nodes, pyatspi.ROLE_PUSH_BUTTON, "Generate")
    action = generate.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)
    made = wait_for("the ringtone in " + out_dir, lambda: glob.glob(os.path.join(out_dir, "*.m4a")), seconds=60)
    length = float(subprocess.check_output(
        ["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", made[0]], text=True))
    if abs(length - (end - start)) > 0.1:
        fail("the ringtone lasts %.3f s, not the %.3f s set" % (length, end - start))
    print("Generate made %s (%.3f s)" % (os.path.basename(made[0]), length))


if __name__ == "__main__":
    main()
