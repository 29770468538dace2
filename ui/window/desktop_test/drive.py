"""Works a real window through AT-SPI and X key events. Run it as: scripts/sandbox --display drive.py PROGRAM"""

import contextlib
import os
import subprocess
import sys
import time

os.environ["GSETTINGS_BACKEND"] = "memory"
os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"


@contextlib.contextmanager
def running(*command, **options):
    with subprocess.Popen(command, **options) as process:
        try:
            yield process
        finally:
            process.terminate()


def wait_for(what, find):
    deadline = time.monotonic() + 60
    while not (found := find()):
        if time.monotonic() > deadline:
            sys.exit(f"Timed out waiting for {what}")
        time.sleep(0.05)
    return found


def has_bus_name(name):
    reply = subprocess.check_output(
        ["dbus-send", "--print-reply", "--dest=org.freedesktop.DBus", "/", "org.freedesktop.DBus.NameHasOwner",
         f"string:{name}"])
    return b"true" in reply


def descendants(accessible):
    accessible.clearCache()
    for child in filter(None, accessible):
        yield child
        yield from descendants(child)


def xdotool(*arguments):
    subprocess.check_call(["xdotool", *map(str, arguments)])


def drive(program):
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)

    def named(role, name):
        def find():
            return [each for each in descendants(desktop) if each.getRoleName() == role and each.name == name]

        return wait_for(f"the {role} {name!r}", find)[0]

    def click(accessible):
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", box.x + box.width // 2, box.y + box.height // 2, "click", 1)

    def expect_text(text):
        wait_for(f"the field to hold {text!r}", lambda: field.queryText().getText(0, -1) == text)

    named("label", "Plain <b>text</b> & more")
    named("label", "Pressed 0 times")
    named("push button", "Count").queryAction().doAction(0)
    named("label", "Pressed 1 times")
    click(named("push button", "Count"))
    named("label", "Pressed 2 times")

    field = named("text", "Name")
    click(field)
    xdotool("type", "Hello world")
    expect_text("Hello world")
    xdotool("key", "ctrl+shift+Left", "ctrl+c", "Home", "ctrl+v")
    expect_text("worldHello world")
    xdotool("key", "ctrl+z")
    expect_text("Hello world")
    # A screen reader edits it as the keys do.
    editable = field.queryEditableText()
    editable.insertText(5, ", wide", 6)
    expect_text("Hello, wide world")
    editable.deleteText(0, 7)
    expect_text("wide world")
    editable.setTextContents("Ada")
    expect_text("Ada")

    xdotool("key", "shift+Tab", "space")
    named("label", "Pressed 3 times")
    click(named("push button", "Quit"))
    return program.wait(60)


with running("/usr/libexec/at-spi-bus-launcher", "--launch-immediately"):
    wait_for("the accessibility bus", lambda: has_bus_name("org.a11y.Bus"))
    with running(sys.argv[1]) as window:
        sys.exit(drive(window))
