#!/usr/bin/python3
"""What a screen reader finds of the running kestrune over the accessibility bus (pyatspi).

One command per run, its findings printed one per line for the end-to-end tests to compare:
  tree TITLE                 the window titled TITLE and everything inside it
  windows                    each window of the program: role, name, states, number of children
  press NAME                 does the action of the push button NAME
  set-text NAME TEXT         sets the text of the entry NAME through its editable-text interface
  set-labelled-text LABEL TEXT  the same for the editable object labelled LABEL (a colon after
                             it or not: GTK's file chooser says "Name:" on X11, "Name" on Wayland)
  description NAME WANTED    the description of NAME once it is WANTED (or whatever it is at last)
  watch TYPES COUNT COMMAND  runs COMMAND, prints the first COUNT events of the listed types:
                             window events, and the others from objects in the program's frames
  dialog NAME                the dialog or alert NAME once it shows, and what has the focus in it
  focused                    the object that has the focus in the program's frames, once one has
  menu                       the program's open context menu, once one shows: its items in order,
                             greyed ones marked
  character NAME OFFSET      where character OFFSET of the entry NAME is on screen: whether its
                             box lies inside the entry's, the character at the box's centre, and
                             the text's attributes there
  image NAME                 the size of the picture the image NAME shows, and whether it lies
                             inside the image's box
Every wait is bounded; what was not found is printed as such.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROGRAM = "kestrune"
WAIT_S = 10


def wait_for(find, seconds=WAIT_S):
    end = time.monotonic() + seconds
    while True:
        found = find()
        if found is not None or time.monotonic() > end:
            return found
        time.sleep(0.05)


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == PROGRAM:
            return app
    return None


def window(name, roles=("frame",)):
    app = program()
    if app is None:
        return None
    for child in app:
        if child is not None and child.name == name and child.getRoleName() in roles:
            return child
    return None


def descendant(name, role=None):
    app = program()
    if app is None:
        return None
    return pyatspi.findDescendant(
        app, lambda o: o.name == name and (role is None or o.getRoleName() == role))


def top_level(obj):
    while obj.parent is not None and obj.parent.getRoleName() != "application":
        obj = obj.parent
    return obj


def describe(obj):
    """role "name", then what a screen reader says beside it."""
    line = '%s "%s"' % (obj.getRoleName(), obj.name)
    if obj.description:
        line += ' description="%s"' % obj.description
    for relation in obj.getRelationSet():
        kind = pyatspi.relationToString(relation.getRelationType()).replace(" ", "-")
        line += ' %s="%s"' % (kind, relation.getTarget(0).name)
    interfaces = pyatspi.listInterfaces(obj)
    if "EditableText" in interfaces:
        line += ' text="%s"' % obj.queryText().getText(0, -1)
    if "Action" in interfaces:
        action = obj.queryAction()
        line += " actions=" + ",".join(action.getName(i) for i in range(action.nActions))
    states = obj.getState()
    for state, word in ((pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_EDITABLE, "editable")):
        if states.contains(state):
            line += " [%s]" % word
    return line


def tree(obj, depth=0):
    print("  " * depth + describe(obj))
    for child in obj:
        tree(child, depth + 1)


def command_tree(title):
    found = wait_for(lambda: window(title))
    if found is None:
        print("no window " + title)
        return
    tree(found)


def command_windows():
    def with_windows():
        app = program()
        return app if app is not None and app.childCount > 0 else None
    app = wait_for(with_windows)
    for child in app or []:
        states = sorted(pyatspi.stateToString(s) for s in child.getState().getStates())
        print('%s "%s" children=%d %s' % (child.getRoleName(), child.name, child.childCount,
                                        ",".join(states)))


def command_press(name):
    button = wait_for(lambda: descendant(name, "push button"))
    if button is None:
        print("no button " + name)
        return
    action = button.queryAction()
    print("%s %s" % (action.getName(0), action.doAction(0)))


def command_set_text(name, text):
    entry = wait_for(lambda: descendant(name, "entry"))
    if entry is None:
        print("no entry " + name)
        return
    entry.queryEditableText().setTextContents(text)
    print(entry.queryText().getText(0, -1))


def labelled_by(obj, label):
    return any(pyatspi.relationToString(r.getRelationType()) == "labelled by"
               and r.getTarget(0).name.rstrip(":") == label for r in obj.getRelationSet())


def command_set_labelled_text(label, text):
    def editable():
        app = program()
        if app is None:
            return None
        return pyatspi.findDescendant(app, lambda o: o.getState().contains(pyatspi.STATE_EDITABLE)
                                      and labelled_by(o, label))
    entry = wait_for(editable)
    if entry is None:
        print("no editable object labelled " + label)
        return
    entry.queryEditableText().setTextContents(text)
    print(entry.queryText().getText(0, -1))


def command_description(name, wanted):
    def current():
        obj = descendant(name)
        return obj.description if obj is not None and obj.description == wanted else None
    if wait_for(current) is None:
        obj = descendant(name)
        print("no object " + name if obj is None else obj.description)
    else:
        print(wanted)


def command_watch(types, count, command):
    events = []

    def heard(event):
        # Window events, and what happens inside the program's frames: a closing dialog's
        # objects, gone by the time they are read, are left out.
        try:
            source = event.source
            line = '%s %s "%s" %d %d %s' % (
                event.type, source.getRoleName(), source.name, event.detail1, event.detail2,
                event.any_data if isinstance(event.any_data, str) else "")
            if not event.type.startswith("window:") and top_level(source).getRoleName() != "frame":
                return
        except GLib.GError:
            return
        events.append(line)
        if len(events) >= count:
            pyatspi.Registry.stop()

    def act():
        subprocess.run(command, shell=True, check=False)
        return False

    pyatspi.Registry.registerEventListener(heard, *types.split(","))
    GLib.timeout_add(200, act)  # listening has begun once the loop runs
    GLib.timeout_add_seconds(WAIT_S, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    print("\n".join(events[:count]))


def command_dialog(name):
    dialog = wait_for(lambda: window(name, ("dialog", "alert", "file chooser")))
    if dialog is None:
        print("no dialog " + name)
        return
    active = wait_for(lambda: True if dialog.getState().contains(pyatspi.STATE_ACTIVE) else None)
    print('%s "%s"%s' % (dialog.getRoleName(), dialog.name, " [active]" if active else ""))
    focused = wait_for(lambda: pyatspi.findDescendant(
        dialog, lambda o: o.getState().contains(pyatspi.STATE_FOCUSED)))
    print("focus: " + (describe(focused) if focused is not None else "none"))
    for label in pyatspi.findAllDescendants(dialog, lambda o: o.getRoleName() == "label"):
        if label.name:
            print('label "%s"' % label.name)


def command_focused():
    def focused():
        app = program()
        if app is None:
            return None
        return pyatspi.findDescendant(app, lambda o: o.getState().contains(pyatspi.STATE_FOCUSED)
                                      and top_level(o).getRoleName() == "frame")
    found = wait_for(focused)
    print(describe(found) if found is not None else "nothing focused")


def command_menu():
    def showing_menu():
        app = program()
        if app is None:
            return None
        return pyatspi.findDescendant(app, lambda o: o.getRoleName() == "menu"
                                      and o.getState().contains(pyatspi.STATE_SHOWING))
    menu = wait_for(showing_menu)
    if menu is None:
        print("no menu")
        return
    for item in menu:
        greyed = not item.getState().contains(pyatspi.STATE_SENSITIVE)
        if item.getRoleName() == "separator":
            print("separator")
        else:
            print('%s "%s"%s' % (item.getRoleName(), item.name, " [greyed]" if greyed else ""))


def inside(inner, outer):
    """Whether the box (x, y, width, height) inner lies inside outer."""
    x, y, width, height = inner
    ox, oy, owidth, oheight = outer
    return x >= ox and y >= oy and x + width <= ox + owidth and y + height <= oy + oheight


def command_character(name, offset):
    entry = wait_for(lambda: descendant(name, "entry"))
    if entry is None:
        print("no entry " + name)
        return
    offset = int(offset)
    text = entry.queryText()
    x, y, width, height = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    extents = entry.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print("inside %s" % inside((x, y, width, height), tuple(extents)))
    at = text.getOffsetAtPoint(x + width // 2, y + height // 2, pyatspi.DESKTOP_COORDS)
    print("character at its centre %s" % ("the same" if at == offset else at))
    attributes, start, end = text.getAttributeRun(offset, False)
    wanted = ("size", "weight", "style", "fg-color", "bg-color")
    print("run %d-%d %s" % (start, end, " ".join(
        a for a in sorted(attributes) if a.split(":")[0] in wanted)))


def command_image(name):
    obj = wait_for(lambda: descendant(name, "image"))
    if obj is None:
        print("no image " + name)
        return
    image = obj.queryImage()
    width, height = image.getImageSize()
    x, y = image.getImagePosition(pyatspi.DESKTOP_COORDS)
    box = tuple(obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    print("%dx%d inside %s" % (width, height, inside((x, y, width, height), box)))


def main(argv):
    commands = {
        "tree": command_tree, "windows": command_windows, "press": command_press,
        "set-text": command_set_text, "set-labelled-text": command_set_labelled_text,
        "description": command_description,
        "watch": lambda t, c, cmd: command_watch(t, int(c), cmd), "dialog": command_dialog,
        "focused": command_focused, "menu": command_menu, "character": command_character,
        "image": command_image,
    }
    commands[argv[1]](*argv[2:])


if __name__ == "__main__":
    main(sys.argv)
