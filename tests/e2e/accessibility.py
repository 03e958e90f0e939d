#!/usr/bin/python3
"""The real program driven as a screen reader user drives it: everything is found in the
accessibility tree (AT-SPI), pressed with the keyboard or an AT-SPI action, and read back from the
tree. No pixel coordinates. On every screen, page and dialog, the whole tree is walked, and any
control that takes the focus or can be pressed must have a name.

Run by CTest under a private session bus (dbus-run-session, which starts the accessibility bus of
at-spi2-core on demand) and Xvfb:
    accessibility.py BINARY PORT DEVSERVER_SCRIPT
"""

import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# get_action_name is the only name reader these bindings offer, deprecated or not.
warnings.filterwarnings("ignore", category=DeprecationWarning)

BINARY, PORT, DEVSERVER = sys.argv[1], int(sys.argv[2]), sys.argv[3]
WAIT_S = 20
S = Atspi.StateType


class Failure(Exception):
    pass


# ---------------------------------------------------------------- the chat site and its control


def control(**command):
    request = urllib.request.Request(
        f"http://127.0.0.1:{PORT}/__control",
        data=json.dumps(command).encode(),
        headers={"Content-Type": "application/json"},
    )
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read())


def start_server(mode="demo"):
    server = subprocess.Popen(
        ["node", DEVSERVER, "--port", str(PORT), "--mode", mode, "--test"],
        stdout=subprocess.PIPE,
        text=True,
    )
    line = server.stdout.readline()
    if "devserver listening" not in line:
        raise Failure(f"the chat site did not start: {line!r}")
    return server


# ---------------------------------------------------------------- the tree


def states(node):
    return node.get_state_set()


def has(node, state):
    try:
        return states(node).contains(state)
    except Exception:
        return False


def name(node):
    try:
        return node.get_name() or ""
    except Exception:
        return ""


def role(node):
    try:
        return node.get_role_name()
    except Exception:
        return ""


def children(node):
    try:
        count = node.get_child_count()
    except Exception:
        return []
    found = []
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            child = None
        if child is not None:
            found.append(child)
    return found


def walk(node, showing_only=True):
    """Every node under `node` on view (hidden screens of a stack are left out)."""
    for child in children(node):
        if showing_only and not has(child, S.SHOWING):
            continue
        yield child
        yield from walk(child, showing_only)


def actions(node):
    try:
        count = node.get_n_actions()
        return [node.get_action_name(i) for i in range(count)]
    except Exception:
        return []


def press(node, action="Press"):
    names = actions(node)
    if action not in names:
        raise Failure(f"{role(node)} {name(node)!r} offers no {action!r} action, only {names}")
    node.do_action(names.index(action))


class App:
    def __init__(self, process_id, process=None):
        self.pid = process_id
        self.process = process
        self.node = None

    def find_app(self):
        if self.process is not None and self.process.poll() is not None:
            raise Failure(f"the program ended with {self.process.returncode} before it showed")
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            try:
                if app.get_process_id() == self.pid:
                    app.set_cache_mask(Atspi.Cache.NONE)
                    return app
            except Exception:
                continue
        return None

    def root(self):
        if self.node is None:
            # A loaded machine may take a while to start the program.
            self.node = wait(self.find_app, "the program on the accessibility bus", timeout=90)
        return self.node

    def windows(self):
        return children(self.root())

    def nodes(self, showing_only=True):
        for window in self.windows():
            if has(window, S.SHOWING) or not showing_only:
                yield window
                yield from walk(window, showing_only)

    def find(self, node_role, node_name=None, where=None, showing_only=True):
        nodes = self.nodes(showing_only) if where is None else walk(where, showing_only)
        for node in nodes:
            if not (node_role(role(node)) if callable(node_role) else role(node) == node_role):
                continue
            if node_name is None or (
                node_name(name(node)) if callable(node_name) else name(node) == node_name
            ):
                return node
        return None

    def need(self, node_role, node_name=None, where=None, what=None, showing_only=True):
        return wait(
            lambda: self.find(node_role, node_name, where, showing_only),
            what or f"{node_role} {node_name!r}",
        )

    def focused(self):
        """The innermost node with the focus: an item rather than its list."""
        found = None
        for node in self.nodes():
            if has(node, S.FOCUSED):
                found = node
        return found


def wait(probe, what, timeout=WAIT_S, detail=None):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    raise Failure(f"waited {timeout} s for {what}" + (f"; found {detail()}" if detail else ""))


def check_names(app, screen):
    """Every control that takes the focus or can be pressed says what it is."""
    nameless = []
    for node in app.nodes():
        focusable = has(node, S.FOCUSABLE)
        pressable = any(a in ("Press", "Toggle", "click") for a in actions(node))
        if (focusable or pressable) and not name(node).strip():
            parent = node.get_parent()
            nameless.append(f"{role(node)} in {role(parent)} {name(parent)!r} (actions {actions(node)})")
    if nameless:
        raise Failure(f"{screen}: unnamed controls: {', '.join(nameless)}")
    frames = [role(w) for w in app.windows() if has(w, S.SHOWING)]
    if "frame" not in frames:
        raise Failure(f"{screen}: no window reads as a frame, only {frames}")
    print(f"  {screen}: every control named")


# ---------------------------------------------------------------- the keyboard


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=30)


def keys(*names):
    xdotool("key", "--delay", "80", *names)


def type_text(text):
    xdotool("type", "--delay", "30", text)


def focus_window(app):
    window = wait(
        lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(app.pid)],
            capture_output=True,
            text=True,
        ).stdout.split(),
        "the program's window",
    )
    xdotool("windowfocus", "--sync", window[-1])


def focus(app, node):
    node.grab_focus()
    try:
        wait(lambda: has(node, S.FOCUSED), "the focus", timeout=3)
    except Failure:
        # Without a window manager, a closed dialog may leave no window with the keyboard.
        focus_window(app)
        node.grab_focus()
        wait(lambda: has(node, S.FOCUSED), f"the focus on {role(node)} {name(node)!r}")


def press_until_focused(app, key, wanted, limit=60):
    for _ in range(limit):
        now = app.focused()
        if now is not None and wanted(name(now)):
            return now
        keys(key)
        time.sleep(0.05)
    raise Failure(f"{key} never reached the wanted item; focus on {name(app.focused())!r}")


# ---------------------------------------------------------------- the cases


def start_program(home):
    env = dict(os.environ)
    env.update(
        QT_QPA_PLATFORM="xcb",
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        XDG_CACHE_HOME=os.path.join(home, "cache"),
        XDG_RUNTIME_DIR=home,
    )
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    # Kept for a failure's report: what the program said last.
    log = open(os.path.join(home, "program.log"), "w")
    program = subprocess.Popen([BINARY], env=env, stdout=log, stderr=subprocess.STDOUT)
    return program, App(program.pid, program)


def login_screen(app):
    app.root()
    username = app.need("text", "Username")
    focus_window(app)
    check_names(app, "sign-in screen")
    for link in ("member", "terms and conditions"):
        node = app.need("link", link)
        if not has(node, S.FOCUSABLE):
            raise Failure(f"the link {link!r} is out of the keyboard's reach")
    focus(app, username)
    # Tab goes round every control, the links included.
    press_until_focused(app, "Tab", lambda n: n == "terms and conditions", limit=12)
    return username


def wrong_password(app, username):
    focus(app, username)
    keys("ctrl+a")
    type_text("admin")
    keys("Tab")
    type_text("not-the-password")
    keys("Return")
    # A notice shows for a second: it is looked for whether still on view or not.
    app.need("filler", "Wrong nickname or password", what="the wrong password's notice",
             showing_only=False)
    print("  a wrong password is told")


def text_changes_while(action):
    """The texts of the text-changed events the program sends while `action` runs, as a screen
    reader hears them."""
    heard = []
    listener = Atspi.EventListener.new(lambda event: heard.append(str(event.any_data)))
    listener.register("object:text-changed")
    try:
        action()
        # Events come through the main loop; the typing's have come well within this.
        end = time.monotonic() + 1
        context = GLib.MainContext.default()
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.02)
    finally:
        listener.deregister("object:text-changed")
    return heard


def sign_in_as_member(app, username):
    focus(app, username)
    keys("ctrl+a")
    type_text("admin")
    password = app.need("password text", "Password")
    focus(app, password)
    keys("ctrl+a")
    secret = "adminpass"
    heard = text_changes_while(lambda: (type_text(secret + "x"), keys("BackSpace")))
    # A screen reader speaks what these carry: none of the password's characters may be there, and
    # the field's text may not be read either.
    leaked = [text for text in heard if any(c in text for c in secret + "x")]
    if leaked:
        raise Failure(f"the password reached the accessibility bus: {leaked}")
    if "Text" in password.get_interfaces():
        raise Failure("the password field's text can be read from the accessibility bus")
    print("  the password stays off the accessibility bus")
    keys("Return")
    control(cmd="wait-connected", nickname="admin", timeoutMs=WAIT_S * 1000)
    app.need("page tab list", what="the room tabs")
    app.need("list", "Messages")
    print("  signed in as a member")
    check_names(app, "chat screen")


def message_list(app):
    return app.find("list", "Messages")


def user_list(app):
    return app.need("list", "Users")


def items(node):
    return [name(c) for c in children(node)]


def send_and_receive(app):
    keys("ctrl+l")
    type_text("hello from the tree")
    keys("Return")
    control(cmd="wait-received", nickname="admin", event="message", timeoutMs=WAIT_S * 1000)
    wait(
        lambda: any(i.startswith("admin, ") and i.endswith(": hello from the tree")
                    for i in items(message_list(app) or app.root())),
        "the message sent, back in the list",
    )
    control(
        cmd="emit",
        to="admin",
        event="clientsMsgs",
        payload={
            "chanid": "main",
            "msg": "hello there, from the tree too",
            "time": "09:00",
            "user": {"uid": "u-amelia", "nickname": "amelia", "avatar": "", "font_color": ""},
        },
    )
    wait(
        lambda: "amelia, 09:00: hello there, from the tree too"
        in items(message_list(app) or app.root()),
        "the message received, read from the tree",
        detail=lambda: items(message_list(app) or app.root())[-5:],
    )
    print("  sent and received")


def find_in_chat(app):
    """Ctrl+F opens the find bar over the messages, its count is read from the tree, and Esc
    closes it and gives the focus back to the input."""
    keys("ctrl+l")
    message = wait(lambda: app.focused(), "the focus in the message input")
    if name(message) != "Message":
        raise Failure(f"Ctrl+L put the focus on {role(message)} {name(message)!r}")
    keys("ctrl+f")
    field = app.need("text", "Find in messages", what="the find bar")
    wait(lambda: has(field, S.FOCUSED), "the focus in the find bar")
    check_names(app, "find bar")
    # Both messages of send_and_receive say it, and no resident does: a resident's match coming
    # in meanwhile would count the current match one further back.
    type_text("FROM THE TREE")

    def counted():
        label = app.find(lambda r: True, lambda n: re.fullmatch(r"\d+ of \d+", n) is not None)
        return tuple(int(part) for part in name(label).split(" of ")) if label else None

    current, total = wait(counted, "the count of matches in the find bar")
    if current != 1 or total < 2:
        raise Failure(f"the find bar counts {current} of {total}")
    keys("Return")
    wait(lambda: counted() and counted()[0] == 2, "the next match counted")
    keys("Escape")
    wait(lambda: not has(field, S.SHOWING), "the find bar closed")
    wait(lambda: name(app.focused()) == "Message", "the focus back in the message input",
         detail=lambda: f"{role(app.focused())} {name(app.focused())!r}")
    print(f"  found {total} matches with Ctrl+F and closed the bar with Esc")


def open_media_pages(app):
    # What each page shows once it has what it plays; the YouTube page shows its player at once.
    any_role = lambda _: True  # noqa: E731
    ready = {
        "picture": (any_role, "Picture"),
        "audio clip": ("push button", "Play"),
        "video clip": (any_role, "Video"),
        "YouTube video": ("push button", "Back"),
    }
    kinds = list(ready)
    for kind in kinds:
        wait(
            lambda: any(i.endswith(": " + kind) for i in items(message_list(app) or app.root())),
            f"the residents' {kind}",
            timeout=40,
        )
    for kind in kinds:
        messages = wait(lambda: message_list(app), "the message list")
        focus(app, messages)
        keys("End")
        press_until_focused(app, "Up", lambda n: n.endswith(": " + kind))
        keys("Return")
        wait(lambda: not has(messages, S.SHOWING), f"the {kind} page")
        node_role, node_name = ready[kind]
        app.need(node_role, node_name, what=f"the {kind} page ready")
        check_names(app, f"{kind} page")
        keys("Escape")
        wait(lambda: has(messages, S.SHOWING), f"the chat, back from the {kind} page")
    print("  each media page opened from the keyboard and left")


def open_user_actions(app, nickname):
    """The actions dialog of a user, reached from the user list with the keyboard."""
    users = user_list(app)
    wait(lambda: nickname in items(users), f"{nickname} in the user list")
    focus(app, users)
    keys("Home")
    press_until_focused(app, "Down", lambda n: n == nickname)
    keys("Return")
    return app.need("filler", nickname, what=f"{nickname}'s actions")


def switch_rooms(app):
    dialog = open_user_actions(app, "Marta")
    check_names(app, "user actions")
    private = app.need("push button", "Private Marta", where=dialog)
    focus(app, private)
    keys("space")
    tabs = app.need("page tab list")
    marta = app.need("page tab", "Marta", where=tabs, what="Marta's private room")
    if has(marta, S.SELECTED):
        raise Failure("the new room took the focus by itself")
    focus(app, tabs)
    press_until_focused(app, "Right", lambda n: n == "Marta")
    keys("Return")
    wait(lambda: has(marta, S.SELECTED), "Marta's room in focus")
    keys("Left", "space")
    lobby = app.need("page tab", "Lobby", where=tabs)
    wait(lambda: has(lobby, S.SELECTED), "the lobby in focus again")
    keys("Right", "Delete")
    wait(lambda: app.find("page tab", "Marta", where=tabs) is None, "Marta's room closed")
    print("  rooms switched and closed from the keyboard")


def kick(app):
    dialog = open_user_actions(app, "Ollie")
    focus(app, app.need("push button", "Kick Ollie", where=dialog))
    keys("space")
    control(cmd="wait-disconnected", nickname="Ollie", timeoutMs=WAIT_S * 1000)
    wait(lambda: "Ollie" not in items(user_list(app)), "Ollie gone from the list")
    print("  kicked a user from the keyboard")


def says_on_or_off(node):
    return role(node) in ("check box", "toggle button") or has(node, S.CHECKABLE)


def settings(app):
    press(app.need("push button", "Settings"))
    switch = wait(lambda: next((n for n in app.nodes() if "audio notifications" in name(n)
                                and has(n, S.FOCUSABLE)), None), "the audio switch")
    if not says_on_or_off(switch):
        raise Failure(f"the audio switch ({role(switch)}) says no on or off")
    check_names(app, "settings page")
    before = has(switch, S.CHECKED)
    focus(app, switch)
    keys("space")
    wait(lambda: has(switch, S.CHECKED) != before, "the audio switch turned")
    pink = app.need("push button", "pink")
    focus(app, pink)
    keys("space")
    answer = control(cmd="wait-received", nickname="admin", event="font_color",
                     timeoutMs=WAIT_S * 1000)
    if answer["events"][-1]["payload"] != {"color": "pink"}:
        raise Failure(f"the colour sent was {answer['events'][-1]['payload']}")
    keys("Escape")
    app.need("page tab list")
    print("  settings: a switch and a colour from the keyboard")


def lock_question(app):
    lock = app.need(lambda r: r in ("toggle button", "push button", "check box"),
                    "Private room lock")
    if not says_on_or_off(lock):
        raise Failure(f"the lock ({role(lock)}) says no on or off")
    was = has(lock, S.CHECKED)
    focus(app, lock)
    keys("space")
    dialog = app.need("dialog", lambda n: "private room" in n, what="the lock question")
    check_names(app, "lock question")
    press(app.need("push button", "Yes!", where=dialog))
    wait(lambda: has(lock, S.CHECKED) != was, "the lock's state turned")
    print("  the lock asks, and says its state")


def disconnect_and_wait(app):
    control(cmd="disconnect", to="admin")
    back = app.need("push button", "Back", what="the waiting screen's Back")
    check_names(app, "waiting screen")
    focus(app, back)
    keys("space")
    dialog = app.need("dialog", "Do you want to disconnect?")
    check_names(app, "disconnect question")
    press(app.need("push button", "Yes!", where=dialog))
    print("  disconnected from the waiting screen")


def restarted_program(old_pid):
    desktop = Atspi.get_desktop(0)

    def new_app():
        for app in children(desktop):
            try:
                pid = app.get_process_id()
            except Exception:
                continue
            if pid != old_pid and name(app) == "chatdesk":
                return pid
        return None

    return App(wait(new_app, "the program started again"))


def sign_in_as_guest(app):
    username = app.need("text", "Username")
    focus_window(app)
    guest = app.need("check box")
    focus(app, guest)
    keys("space")
    wait(lambda: has(guest, S.CHECKED), "the guest box checked")
    focus(app, username)
    type_text("visitor")
    keys("Return")
    control(cmd="wait-connected", nickname="visitor", timeoutMs=WAIT_S * 1000)
    app.need("page tab list")
    print("  signed in as a guest")


def report(failure, program, home):
    """Says what failed, whether the program had ended, and the program's last output."""
    ended = program.poll() if program else None
    print(f"FAIL: {failure}" + (f" (the program ended with {ended})" if ended is not None else ""))
    path = os.path.join(home, "program.log")
    if os.path.exists(path):
        with open(path, errors="replace") as log:
            print("the program's last output:\n" + "".join(log.readlines()[-40:]))


def run(steps, mode="demo"):
    """Runs a scenario, `steps(app)`, in a new program against a new chat site; 0 when it passed.
    For the scenarios of the other scripts."""
    server = start_server(mode)
    home = tempfile.TemporaryDirectory()
    program, app = start_program(home.name)
    try:
        steps(app)
    except Failure as failure:
        report(failure, program, home.name)
        return 1
    finally:
        program.kill()
        server.terminate()
        server.wait()
    print("PASS")
    return 0


def main():
    server = start_server()
    home = tempfile.TemporaryDirectory()
    program, app = start_program(home.name)
    restarted = None
    try:
        username = login_screen(app)
        wrong_password(app, username)
        sign_in_as_member(app, username)
        send_and_receive(app)
        find_in_chat(app)
        open_media_pages(app)
        switch_rooms(app)
        settings(app)
        lock_question(app)
        kick(app)
        disconnect_and_wait(app)
        restarted = restarted_program(app.pid)
        sign_in_as_guest(restarted)
    except Failure as failure:
        report(failure, program, home.name)
        return 1
    finally:
        program.kill()
        if restarted is not None:
            os.kill(restarted.pid, signal.SIGKILL)
        server.terminate()
        server.wait()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
