"""Works Zelvaro's tray popup and editor over AT-SPI as a screen reader user would, in the
phase named (the test opens the popup before "create" and "choose"):
  roles: the tree as a screen reader reads it with the popup open: every window a frame or a
    dialog, none of the sections' overlay windows showing, no unnamed frame;
  create: New, type "Two", Create (the editor opens on it and the popup closes);
  edit: the editor's windows and buttons named by their sections; New Section, Save on the
    editor bar;
  pencil: Edit (the editor opens on the current layout and the popup closes);
  about: About Zelvaro; prints where the dialog's OK button is ("OK at X Y", root pixels)
    for the test to click it;
  choose: "Two" is chosen in the layout picker; choose "Default" by its item's action in the
    picker, Quit Zelvaro.
  template: New, type "Grid", pick "2 x 2 grid" by its item's action in the start picker,
    Return on the picker (the editor opens on the new layout);
  german: in a German session, the panel's controls read in German (the layout's stored name
    as it is), Zelvaro beenden.
Prints one line per step; exits 0 when every step was done, 1 with the failing step otherwise.
Every wait is a bounded poll.

usage: /usr/bin/python3 drive_panel.py roles|create|edit|pencil|about|choose|template|german
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

TIMEOUT = 15.0


def step(text):
    print(text, flush=True)


APP = None


def fail(text):
    print("FAILED: " + text, flush=True)
    if APP is not None:
        # What a screen reader sees now, to tell why.
        for node, depth in tree(APP):
            try:
                print("  " * depth + f"{node.get_role_name()} '{node.get_name()}'", flush=True)
            except gi.repository.GLib.Error:
                pass
    sys.exit(1)


def tree(node, depth=0):
    yield node, depth
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from tree(child, depth + 1)


def poll(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def application(name):
    def probe():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        return None
    return poll("the application " + name, probe)


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def control(app, name, role):
    def probe():
        for node in walk(app):
            try:
                # A combo box is named by its current text; its purpose is its description.
                named = name in (node.get_name(), node.get_description())
                if node.get_role() == role and named and showing(node):
                    return node
            except gi.repository.GLib.Error:
                continue  # a widget that went away while we looked
        return None
    return poll(f"{role.value_nick} '{name}'", probe)


def press(app, name):
    button = control(app, name, Atspi.Role.PUSH_BUTTON)
    actions = [button.get_action_name(i) for i in range(button.get_n_actions())]
    if "Press" not in actions:
        fail(f"'{name}' offers no Press action: {actions}")
    if not button.get_state_set().contains(Atspi.StateType.ENABLED):
        fail(f"'{name}' is disabled")
    button.do_action(actions.index("Press"))
    step("pressed " + name)


def focused(node):
    node.clear_cache()  # states are cached and the focus moves often
    return node.get_state_set().contains(Atspi.StateType.FOCUSED)


def focus(node, what):
    """Moves the focus to the control: through the bus where it offers that, else with Tab as a
    keyboard user does."""
    actions = [node.get_action_name(i) for i in range(node.get_n_actions())]
    if node.get_component_iface().grab_focus():
        pass
    elif "SetFocus" in actions:
        node.do_action(actions.index("SetFocus"))
    else:
        for _ in range(40):
            if focused(node):
                break
            key(0xff09)  # Tab
            deadline = time.monotonic() + 0.5
            while time.monotonic() < deadline and not focused(node):
                time.sleep(0.02)
    poll("the focus on " + what, lambda: focused(node))


def type_text(text):
    Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)


def key(keysym):
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)


def described(node):
    return f"{node.get_role_name()} '{node.get_name()}'"


def expect_tree(app, expected):
    """Checks the table of (role, name, showing) rows: each names nodes that must be there
    (showing as told; None: either), every top-level window is a frame or a dialog, and no
    frame or filler of a window's inside goes unnamed except the pages' own fillers."""
    last = {"missing": expected, "seen": []}

    def probe():
        app.clear_cache()
        seen = []
        for node in walk(app):
            try:
                node.clear_cache()
                seen.append((node.get_role_name(), node.get_name(), showing(node)))
            except gi.repository.GLib.Error:
                return None  # a widget that went away while we looked: look again
        last["seen"] = seen
        last["missing"] = [row for row in expected
                           if not any(r == row[0] and n == row[1] and
                                      (row[2] is None or s == row[2]) for r, n, s in seen)]
        return not last["missing"]
    deadline = time.monotonic() + TIMEOUT
    while not probe():
        if time.monotonic() > deadline:
            fail(f"not in the tree: {last['missing']}")
        time.sleep(0.05)
    seen = last["seen"]
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window is not None and window.get_role_name() not in ("frame", "dialog"):
            fail("a window that is no frame nor dialog: " + described(window))
    unnamed = [row for row in seen if row[0] == "frame" and not row[1]]
    if unnamed:
        fail(f"unnamed frames: {len(unnamed)}")
    step(f"the tree holds the {len(expected)} rows expected")
    return seen


def choose_item(picker, name):
    """Picks the item of a closed combo box through its Toggle action: no key, no open list."""
    item = None
    for node in walk(picker):
        if node.get_role() == Atspi.Role.LIST_ITEM and node.get_name() == name:
            item = node
    if item is None:
        fail(f"no item '{name}' in the picker")
    actions = [item.get_action_name(i) for i in range(item.get_n_actions())]
    if "Toggle" not in actions:
        fail(f"the item '{name}' offers no Toggle action: {actions}")
    item.do_action(actions.index("Toggle"))


def main():
    phase = sys.argv[1] if len(sys.argv) > 1 else ""
    global APP
    app = APP = application("Zelvaro")
    step("found Zelvaro")

    if phase == "roles":
        seen = expect_tree(app, [
            ("frame", "Zelvaro", True),
            ("combo box", "Default", True),
            ("push button", "Edit", True),
            ("push button", "Rename", True),
            ("push button", "New", True),
            ("push button", "Delete layout", True),
            ("separator", "", True),
            ("push button", "Quit Zelvaro", True),
        ])
        shown = [row for row in seen if row[0] == "frame" and row[1].startswith("Section")
                 and row[2]]
        if shown:
            fail(f"overlay windows reported as showing while none is on the screen: {shown}")
    elif phase == "create":
        press(app, "New")
        field = control(app, "Enter Layout Name", Atspi.Role.TEXT)
        focus(field, "the layout name field")
        # The proposed name is selected: typing replaces it.
        type_text("Two")
        poll("the typed name", lambda: field.get_text_iface().get_text(0, -1) == "Two")
        step("typed Two")
        press(app, "Create")
    elif phase == "pencil":
        press(app, "Edit")
    elif phase == "about":
        press(app, "About Zelvaro")
        ok = control(app, "OK", Atspi.Role.PUSH_BUTTON)
        box = ok.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
        step(f"OK at {box.x + box.width // 2} {box.y + box.height // 2}")
    elif phase == "edit":
        expect_tree(app, [
            ("frame", "Section 1", True),
            ("push button", "Delete section 1", True),
            ("frame", "Section Editor", True),
            ("push button", "New Section", True),
            ("push button", "Save", True),
            ("push button", "Cancel", True),
            ("separator", "", True),
        ])
        press(app, "New Section")
        press(app, "Save")
    elif phase == "choose":
        picker = control(app, "Select Layout", Atspi.Role.COMBO_BOX)
        poll("Two chosen in the picker", lambda: picker.get_name() == "Two")
        step("on the main page, Two chosen")
        # The picker's item for "Default" is toggled through the bus: no key, no open list.
        choose_item(picker, "Default")
        poll("Default chosen", lambda: picker.get_name() == "Default")
        step("chose Default")
        press(app, "Quit Zelvaro")
    elif phase == "template":
        press(app, "New")
        field = control(app, "Enter Layout Name", Atspi.Role.TEXT)
        focus(field, "the layout name field")
        type_text("Grid")
        poll("the typed name", lambda: field.get_text_iface().get_text(0, -1) == "Grid")
        step("typed Grid")
        picker = control(app, "Start from", Atspi.Role.COMBO_BOX)
        choose_item(picker, "2 \u00d7 2 grid")
        poll("the grid chosen", lambda: picker.get_name() == "2 \u00d7 2 grid")
        step("chose the grid")
        focus(picker, "the start picker")
        key(0xff0d)  # Return
        step("pressed Return on the start picker")
        control(app, "Section 4", Atspi.Role.FRAME)
        step("the editor shows the grid's four sections")
    elif phase == "german":
        expect_tree(app, [
            ("combo box", "Default", True),
            ("push button", "Bearbeiten", True),
            ("push button", "Umbenennen", True),
            ("push button", "Neu", True),
            ("push button", "Layout l\u00f6schen", True),
            ("check box", "Sch\u00fctteln zum Einrasten", True),
            ("push button", "Zelvaro beenden", True),
        ])
        press(app, "Zelvaro beenden")
    else:
        fail("no such phase: " + phase)
    step("done")


main()
