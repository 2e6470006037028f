"""Works Zelvaro's tray popup and editor over AT-SPI as a screen reader user would, in the
phase named (the test opens the popup before "create" and "choose"):
  create: New, type "Two", Create (the editor opens on it and the popup closes);
  edit: New Section, Save on the editor bar;
  about: About Zelvaro; prints where the dialog's OK button is ("OK at X Y", root pixels)
    for the test to click it;
  choose: "Two" is chosen in the layout picker; choose "Default", Quit Zelvaro.
Prints one line per step; exits 0 when every step was done, 1 with the failing step otherwise.
Every wait is a bounded poll.

usage: /usr/bin/python3 drive_panel.py create|edit|about|choose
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


def main():
    phase = sys.argv[1] if len(sys.argv) > 1 else ""
    global APP
    app = APP = application("Zelvaro")
    step("found Zelvaro")

    if phase == "create":
        press(app, "New")
        field = control(app, "Enter Layout Name", Atspi.Role.TEXT)
        focus(field, "the layout name field")
        # The proposed name is selected: typing replaces it.
        type_text("Two")
        poll("the typed name", lambda: field.get_text_iface().get_text(0, -1) == "Two")
        step("typed Two")
        press(app, "Create")
    elif phase == "about":
        press(app, "About Zelvaro")
        ok = control(app, "OK", Atspi.Role.PUSH_BUTTON)
        box = ok.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
        step(f"OK at {box.x + box.width // 2} {box.y + box.height // 2}")
    elif phase == "edit":
        press(app, "New Section")
        press(app, "Save")
    elif phase == "choose":
        picker = control(app, "Select Layout", Atspi.Role.COMBO_BOX)
        poll("Two chosen in the picker", lambda: picker.get_name() == "Two")
        step("on the main page, Two chosen")
        focus(picker, "the layout picker")
        key(0xff50)  # Home: the first layout, "Default"
        poll("Default chosen", lambda: picker.get_name() == "Default")
        step("chose Default")
        press(app, "Quit Zelvaro")
    else:
        fail("no such phase: " + phase)
    step("done")


main()
