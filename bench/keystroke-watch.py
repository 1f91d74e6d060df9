#!/usr/bin/env python3
"""Keystroke to paint: types keys into a window with xdotool and times, for
each, how long until the window's text area shows new pixels.

Usage: keystroke-watch.py WINDOW ROUNDS KEY_A KEY_B

WINDOW is an X window id (xdotool search). Each round types KEY_A, waits for
the text area to change and then to stay still, and does the same for KEY_B,
so that the mask goes back and forth between two texts (for example "k" and
"BackSpace": "print" to "printk" and back). The time of a key runs from just
before xdotool is started to the first poll of the screen whose text area
differs from the one before the key; the screen is read with XGetImage every
millisecond or so (about 1 ms per read of the area at 1920 x 1000). The text
area is the window's client area above its last 60 pixels (the find and path
rows and the status line change when a key is typed, before any search) and
left of its last 40 (the hit map beside the scroll bar). Prints a line per
key and the median and range per key at the end.
"""
import ctypes
import ctypes.util
import hashlib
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
ZPIXMAP = 2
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
    x, y, width, height = geometry(window)
    area = (x, y, max(1, width - 40), max(1, height - 60))

    def snapshot():
        image = x11.XGetImage(display, root, area[0], area[1], area[2], area[3], ALL_PLANES, ZPIXMAP)
        if not image:
            sys.exit("keystroke-watch: cannot read the screen")
        size = image.contents.bytes_per_line * image.contents.height
        digest = hashlib.blake2b(ctypes.string_at(image.contents.data, size), digest_size=16).digest()
        x11.XFree(image.contents.data)
        x11.XFree(image)
        return digest

    def settle(still_for=0.6, limit=30.0):
        """Waits until the area has not changed for still_for seconds; its digest."""
        last, since, start = snapshot(), time.monotonic(), time.monotonic()
        while time.monotonic() - since < still_for and time.monotonic() - start < limit:
            time.sleep(0.02)
            now = snapshot()
            if now != last:
                last, since = now, time.monotonic()
        return last

    times = {key: [] for key in keys}
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    settle()
    for r in range(rounds):
        for key in keys:
            before = settle()
            start = time.monotonic()
            subprocess.Popen(["xdotool", "key", key])   # XTest, to the focused window
            changed = None
            while time.monotonic() - start < 20.0:
                if snapshot() != before:
                    changed = time.monotonic()
                    break
            if changed is None:
                print("key\t%s\tround %d\tno change within 20 s" % (key, r + 1), flush=True)
                continue
            ms = (changed - start) * 1000.0
            times[key].append(ms)
            print("key\t%s\tround %d\t%.1f ms" % (key, r + 1, ms), flush=True)
    for key in keys:
        values = times[key]
        if values:
            print("median\t%s\t%.1f ms\t(%.1f to %.1f, %d keys)" % (key, statistics.median(values), min(values),
                                                                     max(values), len(values)))


if __name__ == "__main__":
    main()
