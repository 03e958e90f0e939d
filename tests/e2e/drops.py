#!/usr/bin/python3
"""The real program through a dropped connection, read as a screen reader user reads it: the
messages on view stay, the chat says when the connection went and when it came back, and what
was written in between goes out after the return, while typing and the padlock pressed in between
do not. Everything is found and read in the accessibility tree (AT-SPI), and typed with the
keyboard.

Run by CTest under a private session bus and Xvfb, as accessibility.py, whose helpers it uses:
    drops.py BINARY PORT DEVSERVER_SCRIPT
With CHATDESK_E2E_SHOTS set to a folder, the screen is saved there while the connection is away.
"""

import os
import re
import subprocess
import sys

from accessibility import (  # noqa: E402
    Failure,
    control,
    focus,
    has,
    items,
    keys,
    login_screen,
    message_list,
    name,
    press,
    S,
    run,
    send_and_receive,
    sign_in_as_member,
    type_text,
    wait,
)

LOST = re.compile(r"Connection lost at \d\d:\d\d")
BACK = re.compile(r"Reconnected at \d\d:\d\d, messages sent in between are not shown")
# The back-off of four refused attempts, at its longest, and the fifth that gets in.
RETURN_S = 40


def shoot(file_name):
    shots = os.environ.get("CHATDESK_E2E_SHOTS")
    if shots:
        subprocess.run(["import", "-window", "root", os.path.join(shots, file_name)], check=False)


def listed(app):
    return items(message_list(app) or app.root())


def band_notice(app):
    return app.find("label", "Disconnected, reload to reconnect..")


def sent_since(start):
    return control(cmd="received", nickname="admin")["events"][start:]


def lock_while_away(app):
    lock = app.need(lambda r: r in ("toggle button", "push button", "check box"),
                    "Private room lock")
    was = has(lock, S.CHECKED)
    focus(app, lock)
    keys("space")
    dialog = app.need("dialog", lambda n: "private room" in n, what="the lock question")
    press(app.need("push button", "Yes!", where=dialog))
    app.need("filler", "Not connected: the lock stays as it was.", what="the lock's notice",
             showing_only=False)
    if has(lock, S.CHECKED) != was:
        raise Failure("the padlock turned while the server could not hear of it")
    print("  the padlock stays as it was while away, and says why")


def drop_and_come_back(app):
    kept = listed(app)
    start = len(sent_since(0))
    # The site turns the next attempts away, so that the client stays away long enough to write.
    control(cmd="reject-next", count=4)
    control(cmd="drop", to="admin")
    wait(lambda: band_notice(app), "the connection notice over the messages")
    now = wait(
        lambda: (lambda shown: shown if any(LOST.fullmatch(i) for i in shown) else None)(
            listed(app)
        ),
        "the notice that the connection was lost",
        detail=lambda: listed(app)[-5:],
    )
    missing = [i for i in kept if i not in now]
    if missing:
        raise Failure(f"the drop took messages off the list: {missing}")
    print("  the messages stay, and the list says the connection was lost")
    shoot("drop.png")

    keys("ctrl+l")
    type_text("written offline")
    keys("Return")
    wait(
        lambda: any(
            re.fullmatch(r"admin, \d\d:\d\d, not sent yet: written offline", i)
            for i in listed(app)
        ),
        "the message written offline, waiting in the list",
        detail=lambda: listed(app)[-5:],
    )
    shoot("pending.png")
    print("  a message written while away waits in the list")
    lock_while_away(app)

    wait(
        lambda: any(BACK.fullmatch(i) for i in listed(app)),
        "the notice that the connection is back",
        timeout=RETURN_S,
        detail=lambda: listed(app)[-5:],
    )
    sent = control(cmd="wait-received", nickname="admin", event="message", count=2,
                   timeoutMs=20000)["events"]
    if [e["payload"]["msg"] for e in sent] != ["hello from the tree", "written offline"]:
        raise Failure(f"the site received {sent}")
    # Writing it was typing, for a while, and the padlock was pressed: all of it long over.
    heard = [e["event"] for e in sent_since(start)]
    if heard != ["message"]:
        raise Failure(f"after the return the site heard {heard}")
    final = wait(
        lambda: (lambda shown: shown
                 if any(re.fullmatch(r"admin, \d\d:\d\d: written offline", i) for i in shown)
                 else None)(listed(app)),
        "the message written offline, back from the site",
        detail=lambda: listed(app)[-5:],
    )
    if any("not sent yet" in i for i in final):
        raise Failure("a message still waits after the return")
    order = [i for i in final if LOST.fullmatch(i) or BACK.fullmatch(i)]
    if len(order) != 2 or not LOST.fullmatch(order[0]):
        raise Failure(f"the gap is marked as {order}")
    if sum(i.startswith("Welcome admin") for i in final) != 1:
        raise Failure("the return welcomed the user again")
    missing = [i for i in kept if i not in final]
    if missing:
        raise Failure(f"the return took messages off the list: {missing}")
    band = band_notice(app)
    if band is not None and has(band, S.SHOWING):
        raise Failure(f"the connection notice is still over the messages: {name(band)!r}")
    print("  back: the gap is marked, the waiting message went out once, and nothing else")


def main():
    def steps(app):
        username = login_screen(app)
        sign_in_as_member(app, username)
        send_and_receive(app)
        drop_and_come_back(app)

    return run(steps, mode="quiet")


if __name__ == "__main__":
    sys.exit(main())
