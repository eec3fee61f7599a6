#!/usr/bin/python3
"""Opens what pexor-ico writes in the readers people use, and checks that each
gives the pixels written, within 1 level a channel (colour only where the
pixel shows; a transparent pixel must stay transparent).

    check_readers.py READER PEXOR_ICO QT_FRAMES WORK_FOLDER

READER is one of gdk-pixbuf, qt, pillow, imagemagick, icotool, icns2png,
gtk-icon-theme. Every entry of every output is given its own picture with
--size-file, so the pixels written are known without reading them back: a
pattern whose colour and alpha change from pixel to pixel, alpha 0 and 255
included. Exits 0 when the reader agrees, 1 (saying where) when it doesn't,
77 when the reader isn't installed.
"""
import os
import shutil
import subprocess
import sys

try:
    from PIL import Image, ImageChops
except ImportError:
    print("python3-pil is not installed")
    sys.exit(77)

ICO_SIDES = [16, 24, 32, 48, 64, 128, 256]  # pexor-ico's default icon
ICNS_SIDES = [16, 32, 64, 128, 256]  # every element type but 512 and 1024's
PNG_SIDES = [16, 32, 48]
FAVICON_SIDES = [16, 32, 48, 180, 192, 512]
HICOLOR_SIDES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
NAME = "org.example.Readers"


def pattern(side):
    """Colour and alpha differ between neighbours; every eleventh pixel is
    fully transparent, and some opaque."""
    data = bytearray()
    for y in range(side):
        for x in range(side):
            i = y * side + x
            a = 0 if i % 11 == 0 else (x * 37 + y * 11) % 256
            data += bytes(((x * 7 + side) % 256, (y * 13) % 256, (x ^ y) % 256, a))
    return Image.frombytes("RGBA", (side, side), bytes(data))


def over_white(image):
    """The apple-touch-icon: the pattern over the default white background."""
    white = Image.new("RGBA", image.size, (255, 255, 255, 255))
    return Image.alpha_composite(white, image)


def worst(got, want):
    """The most a channel of `got` differs from `want`; colour is compared only
    where `want` shows, alpha everywhere. 999 for another size."""
    if got.size != want.size:
        return 999
    got = got.convert("RGBA")
    shows = want.getchannel("A").point(lambda a: 255 if a else 0)
    black = Image.new("RGBA", want.size, (0, 0, 0, 0))
    # Where `want` is transparent only alpha is kept, from both.
    g = Image.composite(got, Image.merge("RGBA", (*black.split()[:3], got.getchannel("A"))), shows)
    w = Image.composite(want, black, shows)
    return max(hi for _, hi in ImageChops.difference(g, w).getextrema())


class Check:
    def __init__(self, reader):
        self.reader = reader
        self.failures = []

    def same(self, what, got, want):
        d = worst(got, want)
        if d > 1:
            size = "x".join(map(str, got.size))
            self.failures.append(f"{what}: {size}, differs by {d} from the {want.size[0]} written")

    def true(self, what, ok, detail=""):
        if not ok:
            self.failures.append(f"{what}: {detail}")

    def done(self):
        for f in self.failures:
            print(f"{self.reader}: {f}")
        print(f"{self.reader}: {'agrees' if not self.failures else 'DISAGREES'}")
        return 1 if self.failures else 0


def run(args):
    r = subprocess.run(args, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"{' '.join(args)} failed: {r.stderr}")
    return r.stdout


def make_outputs(pexor_ico, work):
    """Every output, each in a folder of its own; the patterns as written."""
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work + "/in")
    want = {}
    for side in sorted(set(ICO_SIDES + ICNS_SIDES + PNG_SIDES + FAVICON_SIDES + HICOLOR_SIDES)):
        want[side] = pattern(side)
        want[side].save(f"{work}/in/{side}.png")
    picture = f"{work}/in/picture.png"
    pattern(40).save(picture)
    svg = f"{work}/in/picture.svg"
    with open(svg, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">'
                '<circle cx="32" cy="32" r="28" fill="#3070c0" fill-opacity="0.8"/></svg>\n')

    def made(sides, *args, source=picture):
        files = [a for s in sides for a in ("--size-file", f"{s}={work}/in/{s}.png")]
        run([pexor_ico, source, *args, *files])

    made(ICO_SIDES, "-o", f"{work}/app.ico")
    made(ICO_SIDES, "--png", "-o", f"{work}/app-png.ico")
    made(ICNS_SIDES, "--sizes", ",".join(map(str, ICNS_SIDES)), "-o", f"{work}/app.icns")
    made(PNG_SIDES, "--format", "png", "--sizes", ",".join(map(str, PNG_SIDES)), "--name", "app",
         "-o", f"{work}/png/")
    made(FAVICON_SIDES, "--format", "favicon", "-o", f"{work}/favicon/")
    made(HICOLOR_SIDES, "--format", "hicolor", "--name", NAME, "-o", f"{work}/theme/")
    made([16, 32], "--format", "hicolor", "--sizes", "16,32", "--name", NAME, "-o",
         f"{work}/svg-theme/", source=svg)
    return want


def pngs(work, want):
    """Every PNG file written, and the image it must show."""
    files = [(f"{work}/png/app-{s}.png", want[s]) for s in PNG_SIDES]
    files += [(f"{work}/favicon/icon-{s}.png", want[s]) for s in (192, 512)]
    files.append((f"{work}/favicon/apple-touch-icon.png", over_white(want[180])))
    files += [(f"{work}/theme/hicolor/{s}x{s}/apps/{NAME}.png", want[s]) for s in HICOLOR_SIDES]
    return files


def icos(work):
    """Every ICO written and its sides, as the directory lists them."""
    return [(f"{work}/app.ico", ICO_SIDES), (f"{work}/app-png.ico", ICO_SIDES),
            (f"{work}/favicon/favicon.ico", [16, 32, 48])]


def check_gdk_pixbuf(work, want, check):
    try:
        import gi
        gi.require_version("GdkPixbuf", "2.0")
        from gi.repository import GdkPixbuf, GLib
    except (ImportError, ValueError):
        print("python3-gi and gir1.2-gdkpixbuf-2.0 are not installed")
        sys.exit(77)

    def load(path):
        p = GdkPixbuf.Pixbuf.new_from_file(path)
        if not p.get_has_alpha():
            p = p.add_alpha(False, 0, 0, 0)
        # Rows may be padded: copy each row's pixels.
        stride, side = p.get_rowstride(), p.get_width()
        data = p.get_pixels()
        rows = b"".join(data[y * stride:y * stride + side * 4] for y in range(p.get_height()))
        return Image.frombytes("RGBA", (side, p.get_height()), rows)

    for path, image in pngs(work, want):
        check.same(path, load(path), image)
    # gdk-pixbuf shows one image of an icon: the largest bitmap (it skips
    # PNG entries), 128 in the default icon, which must come out right although
    # the 256 PNG is listed after it.
    check.same("app.ico", load(f"{work}/app.ico"), want[128])
    check.same("favicon.ico", load(f"{work}/favicon/favicon.ico"), want[48])
    # Of an Apple icon it shows one image, the largest: 256 (ic08) here.
    check.same("app.icns", load(f"{work}/app.icns"), want[256])
    # An icon of PNG entries only it can't open at all.
    try:
        load(f"{work}/app-png.ico")
        check.true("app-png.ico", False, "opened, though gdk-pixbuf reads no PNG entry")
    except GLib.Error as e:
        check.true("app-png.ico", "Compressed icons are not supported" in e.message, e.message)


def check_qt(work, want, check, qt_frames):
    """Qt's ICO reader premultiplies a 32-bit bitmap's colours by alpha (where
    alpha is low, converting back loses what that rounding dropped), so every
    image is compared premultiplied, within 1 level."""

    def premultiplied(image):
        return Image.frombytes("RGBA", image.size, image.convert("RGBa").tobytes())

    def frames(path):
        folder = path + ".qt"
        os.makedirs(folder, exist_ok=True)
        found = []
        for line in run([qt_frames, path, folder]).split("\n"):
            if line:
                i, w, h = map(int, line.split())
                with open(f"{folder}/{i}.rgba", "rb") as f:
                    found.append(Image.frombytes("RGBA", (w, h), f.read()))
        return found

    for path, image in pngs(work, want):
        check.same(path, frames(path)[0], premultiplied(image))
    for path, sides in icos(work):
        images = frames(path)
        check.true(path, [i.size[0] for i in images] == sides, [i.size for i in images])
        for image in images:
            side = image.size[0]
            if side in want:
                check.same(f"{path} {side}", image, premultiplied(want[side]))


def check_pillow(work, want, check):
    for path, image in pngs(work, want):
        check.same(path, Image.open(path), image)
    for path, sides in icos(work):
        ico = Image.open(path)
        listed = sorted(w for w, h in ico.info["sizes"])
        check.true(path, listed == sides, listed)
        for side in listed:
            check.same(f"{path} {side}", ico.ico.getimage((side, side)), want[side])
    # 16 and 32 at 1x come from is32 and il32 with their masks; Pillow lists
    # an @2x type as half its side at scale 2.
    icns = Image.open(f"{work}/app.icns")
    listed = sorted(icns.info["sizes"])
    wanted = [(16, 16, 1), (16, 16, 2), (32, 32, 1), (32, 32, 2), (128, 128, 1), (128, 128, 2),
              (256, 256, 1)]
    check.true("app.icns", listed == wanted, listed)
    for w, h, scale in listed:
        check.same(f"app.icns {w}@{scale}x", icns.icns.getimage((w, h, scale)), want[w * scale])


def check_imagemagick(work, want, check):
    convert = shutil.which("convert-im6.q16")
    identify = shutil.which("identify-im6.q16")
    if convert is None or identify is None:
        print("imagemagick is not installed")
        sys.exit(77)

    def frame(path, i, side):
        raw = subprocess.run([convert, f"{path}[{i}]", "-depth", "8", "RGBA:-"],
                             capture_output=True).stdout
        return Image.frombytes("RGBA", (side, side), raw) if len(raw) == side * side * 4 else \
            Image.new("RGBA", (1, 1))

    for path, image in pngs(work, want):
        check.same(path, frame(path, 0, image.size[0]), image)
    for path, sides in icos(work):
        listed = [int(w) for w in run([identify, "-format", "%w\n", path]).split()]
        check.true(path, listed == sides, listed)
        for i, side in enumerate(listed):
            check.same(f"{path} {side}", frame(path, i, side), want[side])


def check_icotool(work, want, check):
    if shutil.which("icotool") is None:
        print("icoutils is not installed")
        sys.exit(77)
    for path, sides in icos(work):
        listing = run(["icotool", "-l", path])
        entries = []
        for line in listing.split("\n"):
            fields = dict(p.split("=") for p in line.split() if "=" in p)
            if fields:
                entries.append((int(fields["--width"]), int(fields["--bit-depth"])))
        # Every entry once, each 32 bits; icotool lists them in the order their
        # images lie in the file.
        check.true(path, sorted(entries) == [(s, 32) for s in sides], entries)
        folder = path + ".icotool"
        os.makedirs(folder, exist_ok=True)
        run(["icotool", "-x", "-o", folder, path])
        extracted = sorted(os.listdir(folder))
        check.true(path, len(extracted) == len(sides), extracted)
        for name in extracted:
            image = Image.open(os.path.join(folder, name))
            if image.size[0] in want:
                check.same(f"{path} -x {name}", image, want[image.size[0]])


def check_icns2png(work, want, check):
    if shutil.which("icns2png") is None:
        print("icnsutils is not installed")
        sys.exit(77)
    icns = f"{work}/app.icns"
    listing = subprocess.run(["icns2png", "-l", icns], capture_output=True, text=True).stdout
    for element in ("is32", "s8mk", "il32", "l8mk", "ic11", "ic12", "ic07", "ic08", "ic13"):
        check.true(icns, f"'{element}'" in listing, f"{element} is not listed")
    check.true(icns, "9 elements total" in listing, listing)
    # It decodes the bitmaps with their masks, and of the PNG types only ic08.
    folder = f"{work}/icns2png"
    os.makedirs(folder)
    subprocess.run(["icns2png", "-x", "-o", folder, icns], capture_output=True)
    for side in (16, 32, 256):
        path = f"{folder}/app_{side}x{side}x32.png"
        check.true(path, os.path.exists(path), "not extracted")
        if os.path.exists(path):
            check.same(path, Image.open(path), want[side])


def check_gtk_icon_theme(work, want, check):
    try:
        import gi
        gi.require_version("Gtk", "3.0")
        from gi.repository import Gtk
    except (ImportError, ValueError):
        print("python3-gi and gir1.2-gtk-3.0 are not installed")
        sys.exit(77)
    index = "/usr/share/icons/hicolor/index.theme"
    if not os.path.exists(index):
        print("hicolor-icon-theme is not installed")
        sys.exit(77)

    def theme(root):
        # The tree goes where hicolor's index.theme already is (/usr/share/icons
        # or ~/.local/share/icons): its copy says which folders hold what.
        shutil.copy(index, f"{root}/hicolor/index.theme")
        t = Gtk.IconTheme.new()
        t.set_search_path([root])
        t.set_custom_theme("hicolor")
        return t

    def found(t, side):
        info = t.lookup_icon(NAME, side, 0)
        return info.get_filename() if info else None

    t = theme(f"{work}/theme")
    for side in HICOLOR_SIDES:
        path = f"{work}/theme/hicolor/{side}x{side}/apps/{NAME}.png"
        check.true(f"theme at {side}", found(t, side) == path, found(t, side))
        info = t.lookup_icon(NAME, side, 0)
        if info:
            p = info.load_icon()
            rows = b"".join(p.get_pixels()[y * p.get_rowstride():y * p.get_rowstride() + side * 4]
                            for y in range(side))
            check.same(f"theme at {side}", Image.frombytes("RGBA", (side, side), rows), want[side])
    # No scalable copy of a PNG picture: a size between folders takes a PNG.
    check.true("theme at 100", str(found(t, 100)).endswith(".png"), found(t, 100))
    # An SVG picture's tree: its sizes exactly, and the SVG wherever no
    # folder has the size (the scalable folder holds 1 to 256).
    t = theme(f"{work}/svg-theme")
    for side in (16, 32):
        path = f"{work}/svg-theme/hicolor/{side}x{side}/apps/{NAME}.png"
        check.true(f"SVG theme at {side}", found(t, side) == path, found(t, side))
    for side in (24, 100, 256):
        check.true(f"SVG theme at {side}",
                   found(t, side) == f"{work}/svg-theme/hicolor/scalable/apps/{NAME}.svg",
                   found(t, side))


def main():
    reader, pexor_ico, qt_frames, work = sys.argv[1:]
    want = make_outputs(pexor_ico, work)
    check = Check(reader)
    if reader == "gdk-pixbuf":
        check_gdk_pixbuf(work, want, check)
    elif reader == "qt":
        check_qt(work, want, check, qt_frames)
    elif reader == "pillow":
        check_pillow(work, want, check)
    elif reader == "imagemagick":
        check_imagemagick(work, want, check)
    elif reader == "icotool":
        check_icotool(work, want, check)
    elif reader == "icns2png":
        check_icns2png(work, want, check)
    elif reader == "gtk-icon-theme":
        check_gtk_icon_theme(work, want, check)
    else:
        sys.exit(f"no reader {reader}")
    return check.done()


if __name__ == "__main__":
    sys.exit(main())
