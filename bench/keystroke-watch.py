#!/usr/bin/env python3
"""Keystroke to paint: types keys into a window through XTest and times, for
each, how long until the window's text area shows new pixels.

Usage: keystroke-watch.py WINDOW ROUNDS KEY_A KEY_B

WINDOW is an X window id (xdotool search). Each round types KEY_A, waits for
the text area to change and then to stay still, and does the same for KEY_B,
so that the mask goes back and forth between two texts (for example "k" and
"BackSpace": "print" to "printk" and back). A key is pressed (an XTest key
press, the server's auto-repeat off) and released only once its paint has
been seen: a release arriving while the search runs is input, to which the
search gives way, and the next search then waits the adaptive delay. The
time of a key runs from the moment its press is sent to the X server (XTest,
to the focused window, as xdotool sends it) to the first read of the screen whose text area
shows what it shows once it has stayed still for 1.5 s (the new rows: the
hits of the old rows are marked anew at once, before the search, which is a
change too); the screen is read with XGetImage in a loop. The text area is
the view's client area less its top 40 pixels (the button bar), its last 110
(the find and path rows and the status line, which change when a key is
typed, before any search) and its last 50 on the right (the scroll bar and
the hit map). KEYWATCH_VIEW gives that client area on the screen as
"X Y WIDTH HEIGHT" (bench/viewarea_win.cpp prints it): the frame's menu bar
lies above it. Without it the window's own area stands for it, which holds
the menu bar too.
Only its top KEYWATCH_BAND pixels are read (default 240, about a dozen rows;
0 reads the whole area): a read of the whole area at 1920 x 1000 takes some
12 ms, which would add up to a read's time to every key, a band about 2 ms;
the rows at the top of a new filtered view are new rows too. The mean time a
read took is printed at the end. KEYWATCH_BEFORE, when set, is a command run before each key (the
Wine benchmark forces the next search's delay with it), outside the timing.
Prints a line per key and the median and range per key at the end.
"""
import ctypes
import ctypes.util
import os
import statistics
import subprocess
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtest = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
ZPIXMAP = 2
TOP = 40       # the button bar at the top of the view's client area
BOTTOM = 110   # the find and path rows, the status line and the frame
RIGHT = 50     # the scroll bar and the hit map beside it
ALL_PLANES = 0xFFFFFFFF


def geometry(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
                         check=True).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def main():
    window, rounds, keys = sys.argv[1], int(sys.argv[2]), sys.argv[3:5]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("keystroke-watch: no X display")
    root = x11.XDefaultRootWindow(display)
    x11.XAutoRepeatOff(display)   # the key stays down until its paint is seen
    x11.XFlush(display)
    view = os.environ.get("KEYWATCH_VIEW", "").split()
    if len(view) == 4:
        x, y, width, height = (int(value) for value in view)
    else:
        print("keystroke-watch: no KEYWATCH_VIEW; the band is placed from the window's top", file=sys.stderr)
        x, y, width, height = geometry(window)
    band = int(os.environ.get("KEYWATCH_BAND", "240"))
    full = max(1, height - TOP - BOTTOM)
    area = (x, y + TOP, max(1, width - RIGHT), min(band, full) if band > 0 else full)
    reads = [0, 0.0]   # reads and the seconds they took

    dump = os.environ.get("KEYWATCH_DUMP")   # a folder: every changed area saved there as a PPM
    pictures = {}

    def snapshot():
        began = time.monotonic()
        image = x11.XGetImage(display, root, area[0], area[1], area[2], area[3], ALL_PLANES, ZPIXMAP)
        if not image:
            sys.exit("keystroke-watch: cannot read the screen")
        size = image.contents.bytes_per_line * image.contents.height
        pixels = ctypes.string_at(image.contents.data, size)
        digest = pixels   # compared whole: cheaper than hashing them first
        if dump and digest not in pictures and image.contents.bits_per_pixel == 32:
            pictures[digest] = (image.contents.width, image.contents.height, image.contents.bytes_per_line, pixels)
        x11.XFree(image.contents.data)
        x11.XFree(image)
        reads[0] += 1
        reads[1] += time.monotonic() - began
        return digest

    def save(name, digest):
        width, height, stride, pixels = pictures[digest]
        rgb = bytearray()
        for row in range(height):
            line = pixels[row * stride:row * stride + width * 4]
            for px in range(width):
                rgb += bytes((line[px * 4 + 2], line[px * 4 + 1], line[px * 4]))
        with open(os.path.join(dump, name + ".ppm"), "wb") as out:
            out.write(b"P6 %d %d 255\n" % (width, height) + bytes(rgb))

    def settle(still_for=0.6, limit=30.0):
        """Waits until the area has not changed for still_for seconds; its digest."""
        last, since, start = snapshot(), time.monotonic(), time.monotonic()
        while time.monotonic() - since < still_for and time.monotonic() - start < limit:
            time.sleep(0.02)
            now = snapshot()
            if now != last:
                last, since = now, time.monotonic()
        return last

    before_key = os.environ.get("KEYWATCH_BEFORE")   # a command run before each key (not timed)
    times = {key: [] for key in keys}
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    settle()
    for r in range(rounds):
        for key in keys:
            if before_key:
                subprocess.run(before_key, shell=True, check=False)
            before = settle()
            code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(key.encode()))
            start = time.monotonic()
            xtest.XTestFakeKeyEvent(display, code, 1, 0)
            x11.XFlush(display)
            # Every change until the area stays still for 1.5 s; the key's time
            # is that of the first read showing what it finally shows.
            changes, last, still_since = [], before, None
            while time.monotonic() - start < 20.0:
                now = snapshot()
                t = time.monotonic()
                if now != last:
                    changes.append((t, now))
                    last, still_since = now, t
                elif still_since is not None and t - still_since >= 1.5:
                    break
            xtest.XTestFakeKeyEvent(display, code, 0, 0)
            x11.XFlush(display)
            if not changes:
                print("key\t%s\tround %d\tno change within 20 s" % (key, r + 1), flush=True)
                continue
            if dump:
                save("r%02d-%s-0" % (r + 1, key), before)
                for n, (t, digest) in enumerate(changes):
                    save("r%02d-%s-%d-%dms" % (r + 1, key, n + 1, (t - start) * 1000), digest)
                pictures.clear()
            final = changes[-1][1]
            changed = next(t for t, digest in changes if digest == final)
            steps = len(changes)
            ms = (changed - start) * 1000.0
            times[key].append(ms)
            print("key\t%s\tround %d\t%.1f ms\t%d change(s), first at %.1f ms" %
                  (key, r + 1, ms, steps, (changes[0][0] - start) * 1000.0), flush=True)
    print("reads of %d x %d pixels: %.1f ms each on average" % (area[2], area[3], reads[1] * 1000.0 / max(1, reads[0])))
    for key in keys:
        values = times[key]
        if values:
            print("median\t%s\t%.1f ms\t(%.1f to %.1f, %d keys)" % (key, statistics.median(values), min(values),
                                                                     max(values), len(values)))


if __name__ == "__main__":
    main()
