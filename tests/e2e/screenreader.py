#!/usr/bin/python3
"""The real program as a blind user hears it: GNOME's screen reader Orca runs on the program's
accessibility bus, speaking through speech-dispatcher's dummy module to a null sound device, and
what it says is read from its debug log. The keyboard drives the program, and every step waits
for what Orca says of it.

Run by CTest under a private session bus (dbus-run-session) and Xvfb:
    screenreader.py BINARY PORT DEVSERVER_SCRIPT
"""

import fcntl
import json
import os
import re
import subprocess
import sys
import tempfile
import time

import accessibility as tree
from accessibility import Failure

# "SPEECH OUTPUT: 'text'", then the voice Orca used: a key's echo has a space before it.
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\s*(?:\{.*\}|None)?$")
# A key Orca has dealt with, whether or not it says anything of it; in a password field Orca
# writes "(obscured)" in place of the key.
KEY_HANDLED = re.compile(r"^\^+ PROCESS ATSPI_KEY_RELEASED_EVENT: ")
SECRET = "adminpass"


class Orca:
    """Orca with settings of its own in `home`, and what it has said so far."""

    def __init__(self, home):
        config = os.path.join(home, "config")
        data = os.path.join(home, "data")
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        os.makedirs(os.path.join(data, "orca"))
        # No sound card: the dummy module plays into ALSA's null device.
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n'
                       'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n')
        # Each character typed is echoed, so that a password's characters would be heard.
        with open(os.path.join(data, "orca", "user-settings.conf"), "w") as conf:
            json.dump({"general": {"firstStart": False},
                       "profiles": {"default": {"profile": ["Default", "default"],
                                                "enableEchoByCharacter": True}},
                       "pronunciations": {}, "keybindings": {}}, conf)
        # Orca's debug file is written in blocks: what Orca says is heard as it says it.
        with open(os.path.join(data, "orca", "orca-customizations.py"), "w") as custom:
            custom.write("import orca.debug\n"
                         "if orca.debug.debugFile:\n"
                         "    orca.debug.debugFile.reconfigure(line_buffering=True)\n")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config, XDG_DATA_HOME=data,
                   XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_RUNTIME_DIR=home)
        self.log = os.path.join(home, "orca.log")
        # Orca runs once per user and refuses to start beside another: runs of this test from
        # other build trees wait their turn.
        self._lock = open(os.path.join(tempfile.gettempdir(), f"chatdesk-orca-{os.getuid()}.lock"),
                          "w")
        fcntl.flock(self._lock, fcntl.LOCK_EX)
        self.process = subprocess.Popen(
            ["orca", "--debug-file", self.log], env=env,
            stdout=open(os.path.join(home, "orca.out"), "w"), stderr=subprocess.STDOUT)
        self._read = 0
        self._partial = ""
        self.said = []
        self.keys_handled = 0
        self.hear(lambda u: u == "Screen reader on.", "Orca started", since=0, timeout=90)

    def stop(self):
        self.process.kill()
        self.process.wait()
        self._lock.close()

    def _follow(self):
        if self.process.poll() is not None:
            raise Failure(f"Orca ended with {self.process.returncode}")
        try:
            with open(self.log, errors="replace") as log:
                log.seek(self._read)
                text = log.read()
                self._read = log.tell()
        except FileNotFoundError:
            return
        lines = (self._partial + text).split("\n")
        self._partial = lines.pop()
        for line in lines:
            found = UTTERANCE.search(line)
            if found:
                self.said.append(found.group(1).strip())
            elif KEY_HANDLED.search(line):
                self.keys_handled += 1

    def mark(self):
        """Where what is said from now on begins."""
        self._follow()
        return len(self.said)

    def type(self, text):
        """Types `text` a key at a time, each once Orca has dealt with the one before. Qt asks the
        screen reader about every key and waits 100 ms for its answer; a key that comes while
        Orca is busy goes past it unheard, and keys typed in a burst get echoed out of step."""
        for character in text:
            self._follow()
            handled = self.keys_handled
            tree.type_text(character)
            tree.wait(lambda: self._follow() or self.keys_handled > handled,
                      f"Orca to deal with the key {character!r}")

    def hear(self, wanted, what, since, timeout=tree.WAIT_S):
        """The first utterance from `since` on that `wanted` accepts, waited for."""
        def probe():
            self._follow()
            return next((u for u in self.said[since:] if wanted(u)), None)

        return tree.wait(probe, f"Orca to say {what}", timeout=timeout,
                         detail=lambda: self.said[since:][-12:])


def said_as(text):
    """An utterance that is `text` itself, as Orca ends it with a full stop."""
    return lambda u: u.rstrip(".") == text


def emit_message(text):
    tree.control(cmd="emit", to="admin", event="clientsMsgs", payload={
        "chanid": "main", "msg": text, "time": "09:00",
        "user": {"uid": "u-amelia", "nickname": "amelia", "avatar": "", "font_color": ""}})


# ---------------------------------------------------------------- what Orca says


def password_is_not_spoken(app, orca):
    app.root()
    app.need("text", "Username")
    since = orca.mark()
    tree.focus_window(app)
    # Orca follows the focus in the active window only: it says the window, then the control
    # in focus. What it says from then on answers the keys.
    orca.hear(lambda u: u.startswith("chatdesk") and "frame" in u, "the window", since)
    focused = tree.name(tree.wait(app.focused, "a control in focus"))
    orca.hear(lambda u: u.startswith(focused), f"the control in focus, {focused!r}", since)
    for _ in range(8):
        if focused == "Username":
            break
        since = orca.mark()
        tree.keys("Tab")
        focused = tree.wait(lambda: tree.name(app.focused()) not in ("", focused)
                            and tree.name(app.focused()), "the focus to move on")
        orca.hear(lambda u: u.startswith(focused), f"the control {focused!r}", since)
    else:
        raise Failure("Tab never reached the username field")
    # Keys go to the program through Orca, which may hold them back: the focus moves by the
    # keyboard too, so that every key lands where it was meant to.
    since = orca.mark()
    orca.type("admin")
    tree.keys("Tab")
    field = orca.hear(lambda u: u.startswith("Password"), "the password field", since)
    # Orca echoes what is typed: the name was heard letter by letter.
    letters = [u for u in orca.said[since:orca.said.index(field, since)] if len(u) == 1]
    if letters != list("admin"):
        raise Failure(f"Orca echoed the name as {letters}")
    since = orca.mark()
    orca.type(SECRET)
    tree.keys("Return")
    tree.control(cmd="wait-connected", nickname="admin", timeoutMs=tree.WAIT_S * 1000)
    welcome = orca.hear(lambda u: "Welcome admin" in u, "the welcome", since)
    heard = orca.said[since:orca.said.index(welcome, since)]
    leaked = [u for u in heard if SECRET in u or (len(u) == 1 and u in SECRET)]
    if leaked:
        raise Failure(f"Orca spoke the password: {leaked}")
    print(f"  the password is not spoken (heard while typing it: {heard})")


def company(app, orca):
    """Two more users and a private room with one of them, all told before going on."""
    since = orca.mark()
    for nickname in ("amelia", "bob"):
        tree.control(cmd="emit", to="admin", event="user_joined", payload={
            "nickname": nickname, "uid": "u-" + nickname, "avatar": "", "quote": "",
            "is_vip": False, "flag": "join"})
    tree.control(cmd="emit", to="admin", event="onPrivateRoom",
                 payload={"channel": "amelia", "chanid": "pv-1"})
    app.need("page tab", "amelia", what="amelia's private room")
    tree.wait(lambda: len(tree.items(tree.user_list(app))) == 3, "three users")
    # The newest of the joins is told once the quiet gap after the first is over.
    orca.hear(lambda u: "bob has join the room" in u, "bob's coming", since)


def new_message_is_spoken(app, orca, text, where):
    since = orca.mark()
    emit_message(text)
    orca.hear(lambda u: u.startswith("notification") and f"amelia, 09:00: {text}" in u,
              f"the new message with the focus {where}", since)
    print(f"  a new message is spoken with the focus {where}")


def tab_names_each_item(app, orca):
    """From the app bar's last control, Tab goes onto the room tabs, the users, the messages."""
    since = orca.mark()
    tree.focus(app, app.need("push button", "Disconnect"))
    orca.hear(lambda u: u.startswith("Disconnect"), "the Disconnect button", since)

    since = orca.mark()
    tree.keys("Tab")
    orca.hear(lambda u: u.startswith("Lobby") and "page tab" in u, "the room on the tabs", since)
    print("  Tab onto the room tabs names the room")

    since = orca.mark()
    tree.keys("Tab")
    current = tree.wait(lambda: tree.name(app.focused()) in tree.items(tree.user_list(app))
                        and tree.name(app.focused()), "the focus on a user")
    orca.hear(said_as(current), f"the user {current!r}", since)
    print(f"  Tab onto the users names {current}")

    since = orca.mark()
    tree.keys("Tab")
    newest = tree.items(tree.message_list(app))[-1]
    orca.hear(said_as(newest), "the message the keyboard is on", since)
    print("  Tab onto the messages names the message")


def ctrl_tab_names_the_room(app, orca):
    since = orca.mark()
    tree.keys("ctrl+l")
    orca.hear(lambda u: u.startswith("Message"), "the message input", since)
    for keys, room in (("ctrl+Tab", "amelia"), ("ctrl+shift+Tab", "Lobby"),
                       ("ctrl+Next", "amelia"), ("ctrl+Prior", "Lobby")):
        since = orca.mark()
        tree.keys(keys)
        orca.hear(said_as(f"notification {room}"), f"the room {room} after {keys}", since)
    print("  Ctrl+Tab, Ctrl+PgDown and back name the new room")


def no_notification_service_is_told(app, orca):
    """Nothing answers for notifications on this private bus: the settings page says so under the
    desktop notifications switch, and Orca says it on the switch."""
    line = "No notification service answers on this desktop."
    tree.press(app.need("push button", "Settings"))
    app.need("label", line, what="the line under the desktop notifications switch")
    switch = tree.wait(lambda: next((n for n in app.nodes()
                                     if "desktop notifications" in tree.name(n)
                                     and tree.has(n, tree.S.FOCUSABLE)), None),
                       "the desktop notifications switch")
    since = orca.mark()
    tree.focus(app, switch)
    orca.hear(lambda u: line.rstrip(".") in u, "why no notification comes", since)
    print("  no notification service: the settings page and Orca say so")


def main():
    server = tree.start_server("quiet")
    home = tempfile.TemporaryDirectory()
    orca = None
    program = None
    try:
        orca = Orca(home.name)
        program, app = tree.start_program(home.name)
        password_is_not_spoken(app, orca)
        company(app, orca)
        new_message_is_spoken(app, orca, "hello there", "in the input")
        tab_names_each_item(app, orca)
        new_message_is_spoken(app, orca, "and again", "on the message list")
        ctrl_tab_names_the_room(app, orca)
        no_notification_service_is_told(app, orca)
        if any(SECRET in u for u in orca.said):
            raise Failure("Orca spoke the password")
    except Failure as failure:
        ended = program.poll() if program else None
        print(f"FAIL: {failure}"
              + (f" (the program ended with {ended})" if ended is not None else ""))
        for whose, log, count in (("the program's", "program.log", 40), ("Orca's", "orca.log", 60)):
            path = os.path.join(home.name, log)
            if os.path.exists(path):
                with open(path, errors="replace") as lines:
                    print(f"{whose} last output:\n" + "".join(lines.readlines()[-count:]))
        return 1
    finally:
        if program:
            program.kill()
        if orca:
            orca.stop()
        server.terminate()
        server.wait()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
