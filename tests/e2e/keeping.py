#!/usr/bin/python3
"""What "Remember me" keeps, in the real program, with a real keyring: GNOME Keyring unlocked on
the test's private session bus, a home folder of the test's own.

Signs in with Remember me, and finds the password in the keyring and in no file; starts again and
lands in the chat without a key pressed; a second start shows the first and exits with 0; the
window's size and a switch come back; the logs are written and shown back above "Earlier, from
your log"; Forget me removes the password, the settings and the logs.

Run by CTest under Xvfb and dbus-run-session, with the arguments of accessibility.py, whose helpers
it uses:
    keeping.py BINARY PORT DEVSERVER_SCRIPT
"""

import os
import signal
import subprocess
import sys
import tempfile

from accessibility import (  # noqa: E402  (the helpers read the same arguments)
    BINARY,
    PORT,
    S,
    App,
    Failure,
    check_names,
    children,
    control,
    focus,
    focus_window,
    has,
    keys,
    name,
    press,
    start_server,
    type_text,
    wait,
    xdotool,
)
from gi.repository import Atspi  # noqa: E402  (the version is chosen by accessibility.py)

SITE = f"http://127.0.0.1:{PORT}"
PASSWORD = "memberpass"


class Home:
    """The test's home folder, the places the program keeps things in, and its keyring."""

    def __init__(self, root):
        self.root = root
        self.env = dict(os.environ)
        self.env.update(
            HOME=root,
            XDG_CONFIG_HOME=os.path.join(root, "config"),
            XDG_DATA_HOME=os.path.join(root, "data"),
            XDG_CACHE_HOME=os.path.join(root, "cache"),
            XDG_RUNTIME_DIR=os.path.join(root, "run"),
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        )
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        if os.geteuid() == 0:
            self.env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        self.settings = os.path.join(self.env["XDG_CONFIG_HOME"], "chatdesk", "chatdesk.conf")
        self.logs = os.path.join(self.env["XDG_DATA_HOME"], "chatdesk", "logs")

    def start_keyring(self):
        started = subprocess.run(
            ["gnome-keyring-daemon", "--unlock", "--components=secrets", "--daemonize"],
            input=b"keyring password of the test",
            env=self.env,
            capture_output=True,
            timeout=30,
        )
        if started.returncode != 0:
            raise Failure(f"gnome-keyring-daemon: {started.stderr.decode()}")

    def stop_keyring(self):
        """Ends the Secret Service of the test's bus, as when it died or never ran."""
        while True:
            owner = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                 "string:org.freedesktop.secrets"],
                env=self.env, capture_output=True, text=True, timeout=30)
            if owner.returncode != 0:
                return
            pid = int(owner.stdout.split()[-1])
            os.kill(pid, signal.SIGTERM)
            wait(lambda: not os.path.exists(f"/proc/{pid}"), "the keyring's end")

    def kept_password(self):
        found = subprocess.run(
            ["secret-tool", "lookup", "server", "chatdesk"],
            env=self.env,
            capture_output=True,
            text=True,
            timeout=30,
        )
        return found.stdout

    def files_holding(self, text):
        holding = []
        for folder, _, files in os.walk(self.root):
            for file in files:
                path = os.path.join(folder, file)
                try:
                    with open(path, "rb") as opened:
                        if text.encode() in opened.read():
                            holding.append(path)
                except OSError:
                    continue
        return holding

    def start(self, log_name):
        log = open(os.path.join(self.root, log_name), "w")
        program = subprocess.Popen([BINARY], env=self.env, stdout=log, stderr=subprocess.STDOUT)
        return program, App(program.pid, program)


def window_of(app):
    return wait(
        lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(app.pid)],
            capture_output=True,
            text=True,
        ).stdout.split(),
        "the program's window",
    )[-1]


def window_size(app):
    shown = subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", window_of(app)],
        capture_output=True,
        text=True,
        check=True,
    ).stdout
    fields = dict(line.split("=", 1) for line in shown.split())
    return int(fields["WIDTH"]), int(fields["HEIGHT"])


def read(path):
    try:
        with open(path, errors="replace") as file:
            return file.read()
    except OSError:
        return ""


def end(program):
    """Ends the program as the desktop does at log out."""
    program.send_signal(signal.SIGTERM)
    program.wait(timeout=30)


def first_sign_in(home, app):
    app.need("text", "Username")
    focus_window(app)
    remember = app.need("check box", "Remember me")
    if has(remember, S.CHECKED):
        raise Failure("Remember me is on before it was asked for")
    check_names(app, "sign-in screen with Remember me")
    if os.path.exists(home.settings):
        raise Failure("a settings file was written before anything was asked")
    focus(app, app.need("text", "Username"))
    type_text("member")
    focus(app, remember)
    keys("space")
    wait(lambda: has(remember, S.CHECKED), "Remember me ticked")
    focus(app, app.need("password text", "Password"))
    type_text(PASSWORD)
    keys("Return")
    control(cmd="wait-connected", nickname="member", timeoutMs=20000)
    app.need("page tab list", what="the chat")
    wait(lambda: home.kept_password() == PASSWORD, "the password in the keyring",
         detail=home.kept_password)
    print("  signed in with Remember me: the password is in the keyring")


def keep_logs_and_a_switch(app):
    press(app.need("push button", "Settings"))
    logs = wait(lambda: next((n for n in app.nodes() if name(n) == "Keep a log of my rooms"
                              and has(n, S.FOCUSABLE)), None), "the logs switch")
    audio = wait(lambda: next((n for n in app.nodes() if "audio notifications" in name(n)
                               and has(n, S.FOCUSABLE)), None), "the audio switch")
    check_names(app, "settings page with what is kept")
    for switch in (logs, audio):
        before = has(switch, S.CHECKED)
        focus(app, switch)
        keys("space")
        wait(lambda: has(switch, S.CHECKED) != before, f"the switch {name(switch)!r} turned")
    keys("Escape")
    app.need("page tab list")
    control(cmd="emit", to="member", event="clientsMsgs", payload={
        "chanid": "main", "msg": "kept for later\nforged\tline", "time": "09:41",
        "user": {"uid": "z-1", "nickname": "zoelle", "avatar": "", "font_color": ""}})
    print("  the logs and the audio switch turned")


def main():
    server = start_server()
    root = tempfile.TemporaryDirectory()
    home = Home(root.name)
    programs = []
    try:
        home.start_keyring()
        program, app = home.start("first.log")
        programs.append(program)
        first_sign_in(home, app)
        keep_logs_and_a_switch(app)
        xdotool("windowsize", "--sync", window_of(app), "900", "600")
        wait(lambda: window_size(app) == (900, 600), "the window at 900 by 600")
        # Kept a moment after the window last changed, as a person's resize ends.
        wait(lambda: "geometry" in read(home.settings), "the geometry kept")

        # One window: a second start shows the first and ends with 0.
        second = subprocess.run([BINARY], env=home.env, capture_output=True, timeout=30)
        if second.returncode != 0:
            raise Failure(f"the second start ended with {second.returncode}")
        if program.poll() is not None:
            raise Failure("the first program ended when the second started")
        print("  a second start handed over and ended with 0")

        leaked = [p for p in home.files_holding(PASSWORD) if not p.endswith(".keyring")]
        if leaked:
            raise Failure(f"the password is in files: {leaked}")
        end(program)

        # The next start signs in by itself, in the size it was left in.
        program, app = home.start("second.log")
        programs.append(program)
        control(cmd="wait-connected", nickname="member", timeoutMs=30000)
        app.need("page tab list", what="the chat, without a key pressed")
        wait(lambda: window_size(app) == (900, 600), "the window back at 900 by 600",
             detail=lambda: window_size(app))
        messages = app.need("list", "Messages")
        # The rows, oldest first: the log's last lines, then the divider, then this run's.
        rows = wait(lambda: [name(n) for n in children(messages)] if
                    "Earlier, from your log" in [name(n) for n in children(messages)] else None,
                    "the divider", detail=lambda: [name(n) for n in children(messages)][:5])
        if "Earlier, from your log" not in rows:
            raise Failure(f"no divider among {len(rows)} rows: {rows[:3]} ... {rows[-3:]}")
        earlier = rows[: rows.index("Earlier, from your log")]
        if not any(r.startswith("zoelle, 09:41: kept for later\nforged\tline") for r in earlier):
            raise Failure(f"the message from the log is not above the divider: {earlier[-5:]}")
        print("  signed in again by itself, in its size, the log shown back")
        end(program)

        # Without its keyring: the nickname stays, the password is asked for, one line says
        # why, and nothing kept is deleted. (The bus may start the keyring again, locked.)
        home.stop_keyring()
        program, app = home.start("third.log")
        programs.append(program)
        username = app.need("text", "Username")
        wait(lambda: Atspi.Text.get_text(username, 0, -1) == "member", "the nickname kept",
             detail=lambda: Atspi.Text.get_text(username, 0, -1))
        line = app.need("label", lambda n: "keyring" in n.lower() and "type your password" in n,
                        what="the keyring's line")
        # The field tells the bus nothing of its text; that it waits is what shows.
        if app.find("page tab list") is not None:
            raise Failure("signed in with a password from a keyring that was not there")
        focus_window(app)
        password = app.need("password text", "Password")
        wait(lambda: has(password, S.FOCUSED), "the keyboard in the password field")
        if not os.path.exists(home.settings):
            raise Failure("the settings went with the keyring")
        print(f"  without its keyring: the nickname kept, the password asked for: {name(line)!r}")
        end(program)
        home.stop_keyring()
        home.start_keyring()
        wait(lambda: home.kept_password() == PASSWORD, "the password still in the keyring",
             detail=home.kept_password)
        program, app = home.start("fourth.log")
        programs.append(program)
        control(cmd="wait-connected", nickname="member", timeoutMs=30000)
        app.need("page tab list", what="the chat, signed in by itself once more")

        press(app.need("push button", "Settings"))
        audio = wait(lambda: next((n for n in app.nodes() if "audio notifications" in name(n)
                                   and has(n, S.FOCUSABLE)), None), "the audio switch")
        if has(audio, S.CHECKED):
            raise Failure("the audio switch came back on")
        press(app.need("push button", "Forget me"))
        dialog = app.need("dialog", lambda n: n.startswith("Forget me"), what="the question")
        press(app.need("push button", "Yes!", where=dialog))
        wait(lambda: home.kept_password() == "" and not os.path.exists(home.settings)
             and not os.path.exists(home.logs), "the password, settings and logs gone")
        print("  Forget me removed the password, the settings and the logs")
    except Failure as failure:
        print(f"FAIL: {failure}")
        print("settings:\n" + read(home.settings))
        for folder, _, files in os.walk(home.logs):
            for file in files:
                print(f"log {os.path.join(folder, file)}:\n" + read(os.path.join(folder, file))[-600:])
        for log_name in ("first.log", "second.log", "third.log", "fourth.log"):
            path = os.path.join(root.name, log_name)
            if os.path.exists(path):
                with open(path, errors="replace") as log:
                    print(f"{log_name}:\n" + "".join(log.readlines()[-30:]))
        return 1
    finally:
        for program in programs:
            program.kill()
        server.terminate()
        server.wait()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
