#!/usr/bin/python3
"""The input bar of the real program as a screen reader user writes in it: a nickname completed
with Tab and chosen from the list "@" opens, the messages sent walked back with Up and Down, an
emoji put in by its name. Found and read through the accessibility tree (AT-SPI), typed with the
keyboard, on a private session bus and Xvfb, with the helpers of accessibility.py.

    writing.py BINARY PORT DEVSERVER_SCRIPT
"""

import sys

from gi.repository import Atspi

import accessibility as a11y
from accessibility import Failure, control, keys, type_text, wait


def input_text(field):
    return Atspi.Text.get_text(field, 0, -1)


def expect_text(field, wanted, what):
    wait(lambda: input_text(field) == wanted, what, detail=lambda: repr(input_text(field)))


def focus_input(field):
    keys("ctrl+l")
    wait(lambda: a11y.has(field, a11y.S.FOCUSED), "the focus in the input")


def clear(field):
    keys("ctrl+a", "BackSpace")
    expect_text(field, "", "the input emptied")


def join(nickname):
    control(
        cmd="emit",
        to="admin",
        event="user_joined",
        payload={"nickname": nickname, "uid": f"u-{nickname}", "avatar": "", "quote": "",
                 "is_vip": False, "flag": "join"},
    )


def complete_nicknames(app, field):
    for nickname in ("Marta", "Markus"):
        join(nickname)
    users = a11y.user_list(app)
    wait(lambda: {"Marta", "Markus"} <= set(n.split(",")[0] for n in a11y.items(users)),
         "the users who joined, in the list", detail=lambda: a11y.items(users))
    focus_input(field)
    clear(field)
    type_text("mar")
    keys("Tab")
    expect_text(field, "Markus, ", "Tab completing the nickname")
    keys("Tab")
    expect_text(field, "Marta, ", "Tab again, the next nickname")
    keys("shift+Tab")
    expect_text(field, "Markus, ", "Shift+Tab, the one before")
    if not a11y.has(field, a11y.S.FOCUSED):
        raise Failure("completing took the focus from the input")

    # "@" opens the list of nicknames: found by its name, the row the keyboard is on read out.
    type_text("ask @M")
    nicknames = app.need("list", "Nicknames")
    wait(lambda: a11y.items(nicknames) == ["Markus", "Marta"], "the nicknames after @",
         detail=lambda: a11y.items(nicknames))
    keys("Down")
    wait(lambda: any(a11y.has(item, a11y.S.FOCUSED) and a11y.name(item) == "Marta"
                     for item in a11y.children(nicknames)),
         "the focus on the row the keyboard moved to")
    keys("Return")
    expect_text(field, "Markus, ask @Marta ", "the nickname chosen from the list")
    wait(lambda: app.find("list", "Nicknames") is None, "the list closed")
    # Tab with nothing to complete moves on, as everywhere else.
    keys("Tab")
    wait(lambda: not a11y.has(field, a11y.S.FOCUSED), "Tab moving the focus on")
    focus_input(field)
    print("  nicknames completed with Tab and chosen after @")


def walk_history(app, field):
    clear(field)
    for message in ("first words", "second words"):
        type_text(message)
        keys("Return")
        expect_text(field, "", "the input emptied by the send")
    control(cmd="wait-received", nickname="admin", event="message", count=2,
            timeoutMs=a11y.WAIT_S * 1000)
    keys("Up")
    expect_text(field, "second words", "Up, the last message sent")
    keys("Up")
    expect_text(field, "first words", "Up again, the one before")
    keys("Down")
    expect_text(field, "second words", "Down, the newer one")
    keys("Down")
    expect_text(field, "", "Down past the newest, the empty line")
    print("  the messages sent walked with Up and Down")


def emoji_by_name(app, field):
    clear(field)
    type_text("great :thu")
    emoji = app.need("list", "Emoji")
    wait(lambda: a11y.items(emoji)[:1] == ["👍  thumbs up"], "thumbs up offered first",
         detail=lambda: a11y.items(emoji)[:3])
    keys("Tab")
    expect_text(field, "great 👍", "the emoji put in by its name")
    print("  an emoji put in by its name")

    # The picker, from the button at the input's end: its search, then Down to what it found.
    keys("Tab")
    button = app.need("push button", "Emoji")
    wait(lambda: a11y.has(button, a11y.S.FOCUSED), "the focus on the emoji button")
    keys("space")
    search = app.need("text", "Search emoji")
    wait(lambda: a11y.has(search, a11y.S.FOCUSED), "the focus in the picker's search")
    for group in ("Smileys & Emotion", "Flags"):
        app.need(lambda r: r in ("push button", "toggle button", "check box"), group,
                 what=f"the group {group!r} in the picker")
    type_text("party")
    found = app.need("list", "Emoji", where=search.get_parent())
    wait(lambda: "party popper" in a11y.items(found), "the search's emoji, by name",
         detail=lambda: a11y.items(found)[:5])
    keys("Down", "Return")
    expect_text(field, "great 👍🥳", "the emoji picked, at the caret")
    wait(lambda: a11y.has(field, a11y.S.FOCUSED), "the focus back in the input")
    print("  an emoji picked from its group or by a search")


def main():
    def steps(app):
        username = a11y.login_screen(app)
        a11y.sign_in_as_member(app, username)
        field = app.need("text", "Message")
        complete_nicknames(app, field)
        walk_history(app, field)
        emoji_by_name(app, field)

    # The quiet site: a resident who speaks by herself would move up the order of completion.
    return a11y.run(steps, mode="quiet")


if __name__ == "__main__":
    sys.exit(main())
