#!/usr/bin/python3
"""The tray icon of the real program, on a desktop that has a tray: a StatusNotifierWatcher with a
host (statusnotifierwatcher.py) on the test's private session bus, as a panel runs it. The icon
registers as a StatusNotifierItem; activating it hides and shows the window; its menu holds Show
and Quit, and Quit ends the program with status 0.

Run by CTest under Xvfb and dbus-run-session, with the arguments of accessibility.py:
    tray.py BINARY PORT DEVSERVER_SCRIPT
"""

import os
import subprocess
import sys
import tempfile

from gi.repository import Gio, GLib

from accessibility import BINARY, Failure, wait  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def visible_windows(pid):
    return subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True
    ).stdout.split()


def labels(layout):
    """The labels of a dbusmenu layout (id, properties, children), with their ids."""
    _, properties, children = layout
    found = {}
    if "label" in properties:
        found[properties["label"]] = layout[0]
    for child in children:
        found.update(labels(child))
    return found


def main():
    home = tempfile.TemporaryDirectory()
    env = dict(os.environ)
    env.update(HOME=home.name, XDG_CONFIG_HOME=os.path.join(home.name, "config"),
               XDG_RUNTIME_DIR=os.path.join(home.name, "run"), QT_QPA_PLATFORM="xcb")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    watcher = subprocess.Popen([sys.executable, os.path.join(HERE, "statusnotifierwatcher.py")],
                               stdout=subprocess.PIPE, text=True)
    program = None
    try:
        if watcher.stdout.readline().strip() != "ready":
            raise Failure("the tray's watcher did not start")
        program = subprocess.Popen([BINARY], env=env)
        registered = watcher.stdout.readline().split()
        if len(registered) != 3:
            raise Failure(f"no tray icon registered: {registered}")
        _, name, path = registered
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)

        def call(object_path, interface, method, arguments, reply="()"):
            return bus.call_sync(name, object_path, interface, method, arguments,
                                 GLib.VariantType(reply), Gio.DBusCallFlags.NONE, 10000, None)

        title = call(path, "org.freedesktop.DBus.Properties", "Get",
                     GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Title")), "(v)")
        if title.unpack()[0] != "chatdesk":
            raise Failure(f"the icon is titled {title.unpack()[0]!r}")
        wait(lambda: visible_windows(program.pid), "the window")
        # A click on the icon hides the window that is on view, and a second shows it again.
        call(path, "org.kde.StatusNotifierItem", "Activate", GLib.Variant("(ii)", (0, 0)))
        wait(lambda: not visible_windows(program.pid), "the window hidden by the icon")
        call(path, "org.kde.StatusNotifierItem", "Activate", GLib.Variant("(ii)", (0, 0)))
        wait(lambda: visible_windows(program.pid), "the window shown by the icon")
        print("  the icon hides and shows the window")

        menu = call(path, "org.freedesktop.DBus.Properties", "Get",
                    GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Menu")), "(v)")
        menu_path = menu.unpack()[0]
        layout = call(menu_path, "com.canonical.dbusmenu", "GetLayout",
                      GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
        items = labels(layout.unpack()[1])
        if "Show" not in items or "Quit" not in items:
            raise Failure(f"the menu holds {sorted(items)}")
        call(menu_path, "com.canonical.dbusmenu", "Event",
             GLib.Variant("(isvu)", (items["Quit"], "clicked", GLib.Variant("i", 0), 0)))
        if program.wait(timeout=30) != 0:
            raise Failure(f"Quit ended the program with {program.returncode}")
        print("  the menu holds Show and Quit, and Quit ends the program with 0")
    except (Failure, GLib.Error, subprocess.TimeoutExpired) as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        if program is not None:
            program.kill()
        watcher.kill()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
