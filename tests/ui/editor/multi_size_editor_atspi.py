#!/usr/bin/env python3
"""The multi-size editor end to end: the real pexor on a virtual X display,
driven over AT-SPI by the accessible names of its controls, with the real Qt
file dialogs. Chooses a picture, selects 多尺寸16–256, extracts, opens the
editor, paints one pixel of the 16x16 size on the canvas, then either undoes
it or not, confirms and saves; the saved icon must equal pexor-ico's output
after the undo, and differ from it in exactly that pixel without. On the way
it checks that 颜色… tells its colour; without the undo it also moves the
canvas's keyboard cursor with the arrows, reads the pixel from the canvas's
description and paints it with Space.

    multi_size_editor_atspi.py PEXOR PEXOR_ICO PICTURE

Run it under dbus-run-session, which gives AT-SPI its session bus. Exits 77
(skipped) when pyatspi, Xvfb or xdotool is missing."""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
except ImportError:
    # Debian's package is for Debian's Python; another python3 may come first.
    if os.path.exists("/usr/bin/python3") and sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    print("skipped: python3-pyatspi is not installed")
    sys.exit(77)
PAINTED = (3, 4)  # the pixel of the 16x16 size the test paints
KEYED = (5, 2)  # the pixel the keyboard cursor paints
TIMEOUT = 30


def wait_for(what, find, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:  # an object that went away while it was searched
            found = None
        if found:
            return found
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}")


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def find_all(node, test):
    found, pending = [], [node]
    while pending:
        n = pending.pop()
        if n is None:
            continue
        try:
            if test(n):
                found.append(n)
        except Exception:
            pass
        pending.extend(children(n))
    return found


def named(node, name, role=None):
    matches = find_all(node, lambda n: n.name == name and (role is None or n.getRole() == role))
    return matches[0] if matches else None


def application(pid):
    for app in children(pyatspi.Registry.getDesktop(0)):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def top_window(app, name):
    for w in children(app):
        if w.name == name and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def press(node):
    """Presses a button through its action: Qt answers before it runs the
    action, so a modal dialog the button opens doesn't hold the call."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click", "Toggle", "toggle"):
            action.doAction(i)
            return
    action.doAction(0)


def click_at(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def file_dialog(app):
    def find():
        for w in children(app):
            if w.getState().contains(pyatspi.STATE_SHOWING) and w.getRole() in (
                pyatspi.ROLE_FILE_CHOOSER,
                pyatspi.ROLE_DIALOG,
            ):
                edits = find_all(
                    w,
                    lambda n: n.getRole() == pyatspi.ROLE_TEXT
                    and n.getState().contains(pyatspi.STATE_EDITABLE)
                    and n.getState().contains(pyatspi.STATE_SHOWING),
                )
                if edits:
                    return w
        return None

    return wait_for("a file dialog", find)


def answer_file_dialog(app, path):
    """Types the path into the dialog's file name field and presses its
    Open or Save button."""
    dialog = file_dialog(app)
    edits = find_all(
        dialog,
        lambda n: n.getRole() == pyatspi.ROLE_TEXT
        and n.getState().contains(pyatspi.STATE_EDITABLE)
        and n.getState().contains(pyatspi.STATE_SHOWING),
    )
    by_name = [e for e in edits if "name" in e.name.lower() or "名" in e.name]
    edit = (by_name or edits)[-1]
    edit.queryEditableText().setTextContents(path)
    buttons = find_all(
        dialog,
        lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
        and n.name.replace("&", "") in ("Open", "Save", "打开", "保存", "打开(O)", "保存(S)"),
    )
    assert buttons, "no Open or Save button in the file dialog"
    wait_for("the dialog's button to be enabled",
             lambda: buttons[0].getState().contains(pyatspi.STATE_ENABLED))
    press(buttons[0])
    wait_for("the file dialog to close",
             lambda: not dialog.getState().contains(pyatspi.STATE_SHOWING), 10)


def ico_entries(data):
    """The entries of an icon file: side and bytes."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1, "not an icon file"
    entries = []
    for i in range(count):
        w, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        entries.append((w or 256, data[offset:offset + size]))
    return entries


def differing_pixels(made, expected):
    """(side, x, y) of every pixel of a 32-bit entry that differs; a PNG
    entry that differs counts as its side with no position."""
    made_entries, expected_entries = ico_entries(made), ico_entries(expected)
    assert [s for s, _ in made_entries] == [s for s, _ in expected_entries]
    differ = []
    for (side, a), (_, b) in zip(made_entries, expected_entries):
        if a == b:
            continue
        if a[:4] == b"\x89PNG":
            differ.append((side, None, None))
            continue
        for y in range(side):
            for x in range(side):
                at = 40 + ((side - 1 - y) * side + x) * 4  # rows bottom-up after the header
                if a[at:at + 4] != b[at:at + 4]:
                    differ.append((side, x, y))
    return differ


def start_display():
    read, write = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
        pass_fds=(write,),
        stderr=subprocess.DEVNULL,
    )
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise AssertionError("Xvfb gave no display")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()


def start_pexor(pexor, cwd, **popen):
    """The program on the display of DISPLAY, with its accessibility on."""
    env = dict(os.environ)
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env["QT_QPA_PLATFORM"] = "xcb"
    env.pop("QT_QPA_PLATFORMTHEME", None)
    env["LANG"] = "C.UTF-8"
    return subprocess.Popen([pexor], cwd=cwd, env=env, **popen)


def open_editor(program, picture):
    """Chooses the picture in the multi-size format, extracts and opens the
    editor; gives the application, its main window and the editor."""
    app = wait_for("pexor on the accessibility bus", lambda: application(program.pid), 60)
    window = wait_for("the main window", lambda: top_window(app, "Pexor图标提取"))
    multi = wait_for("多尺寸16–256", lambda: named(window, "多尺寸16–256"))
    press(multi)
    wait_for("the format to be chosen", lambda: multi.getState().contains(pyatspi.STATE_CHECKED))
    press(named(window, "选择图片", pyatspi.ROLE_PUSH_BUTTON))
    answer_file_dialog(app, picture)
    press(named(window, "提取", pyatspi.ROLE_PUSH_BUTTON))
    press(named(window, "编辑", pyatspi.ROLE_PUSH_BUTTON))
    editor = wait_for("the editor", lambda: top_window(app, "编辑多尺寸图标"))
    return app, window, editor


def paint_with_keyboard(canvas):
    """The canvas, a canvas to AT-SPI, takes the focus; the arrows take its
    cursor from the top-left pixel to KEYED, its description telling the
    pixel, and Space paints it in the first colour (black)."""
    assert canvas.getRole() == pyatspi.ROLE_CANVAS, f"the canvas is a {canvas.getRoleName()}"
    canvas.queryComponent().grabFocus()
    wait_for("the canvas to take the focus",
             lambda: canvas.getState().contains(pyatspi.STATE_FOCUSED))
    keys = ["Right"] * KEYED[0] + ["Down"] * KEYED[1]
    subprocess.run(["xdotool", "key", "--delay", "20"] + keys, check=True)
    at = f"x {KEYED[0]}, y {KEYED[1]}: #"
    wait_for("the cursor to reach its pixel", lambda: canvas.description.startswith(at))
    assert canvas.description != at + "000000", "the pixel is black before it is painted"
    subprocess.run(["xdotool", "key", "space"], check=True)
    wait_for("the pixel to be painted", lambda: canvas.description == at + "000000")


def run_once(pexor, picture, undo, workdir, expected):
    run_dir = tempfile.mkdtemp(dir=workdir)
    program = start_pexor(pexor, run_dir, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        app, window, editor = open_editor(program, picture)
        canvas = wait_for("画布", lambda: named(editor, "画布"))
        sixteen = named(editor, "16×16")
        assert sixteen is not None, "the editor lists no 16×16"
        extents = canvas.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        zoom = extents.width // 16
        assert zoom >= 1 and extents.width == 16 * zoom, f"canvas of {extents.width} pixels"
        click_at(extents.x + PAINTED[0] * zoom + zoom // 2,
                 extents.y + PAINTED[1] * zoom + zoom // 2)
        undo_button = named(editor, "撤销", pyatspi.ROLE_PUSH_BUTTON)
        wait_for("the stroke to be recorded",
                 lambda: undo_button.getState().contains(pyatspi.STATE_ENABLED))
        colour = named(editor, "颜色…", pyatspi.ROLE_PUSH_BUTTON)
        assert colour.description == "#000000", f"颜色… tells {colour.description!r}"
        if undo:
            press(undo_button)
            wait_for("the undo", lambda: not undo_button.getState().contains(pyatspi.STATE_ENABLED))
        else:
            paint_with_keyboard(canvas)
        press(named(editor, "确定", pyatspi.ROLE_PUSH_BUTTON))
        wait_for("the editor to close", lambda: top_window(app, "编辑多尺寸图标") is None)

        saved = os.path.join(run_dir, "saved.ico")
        press(named(window, "保存图标", pyatspi.ROLE_PUSH_BUTTON))
        answer_file_dialog(app, saved)
        wait_for("the saved icon", lambda: os.path.exists(saved) and os.path.getsize(saved) > 0)
        made = open(saved, "rb").read()
        press(named(window, "退出", pyatspi.ROLE_PUSH_BUTTON))
        program.wait(timeout=20)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    if undo:
        assert made == expected, "after the undo the saved icon differs from pexor-ico's"
    else:
        differ = differing_pixels(made, expected)
        wanted = sorted([(16, PAINTED[0], PAINTED[1]), (16, KEYED[0], KEYED[1])])
        assert sorted(differ) == wanted, f"pixels that differ: {differ}"


def main():
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed")
            sys.exit(77)
    pexor, pexor_ico, picture = (os.path.abspath(a) for a in sys.argv[1:4])
    workdir = tempfile.mkdtemp(prefix="pexor-atspi-")
    expected_path = os.path.join(workdir, "cli.ico")
    subprocess.run([pexor_ico, picture, "-o", expected_path], check=True)
    expected = open(expected_path, "rb").read()
    xvfb, display = start_display()
    os.environ["DISPLAY"] = display
    try:
        run_once(pexor, picture, True, workdir, expected)
        print("undo: the saved icon equals pexor-ico's")
        run_once(pexor, picture, False, workdir, expected)
        print("no undo: exactly the painted pixel differs")
    finally:
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
