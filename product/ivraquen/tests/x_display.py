#!/usr/bin/env python3
"""What a player of a run on an X display sees and does, for the program's screenshot tests.

    x_display.py window NAME     prints "x y width height" of the mapped top window NAME
    x_display.py shot OUT.ppm    writes the whole screen as a binary PPM
    x_display.py click X Y       moves the pointer to the screen point and clicks the left button
    x_display.py key NAME down|up   presses or releases the key of the X key name (Right, Escape)
                                 over the screen's middle, where the window under the pointer has
                                 the keyboard

Talks to the display of DISPLAY (and XAUTHORITY) through libX11 and the XTEST extension
(libXtst), by ctypes; exits 1 when the display, the window or the extension is missing.
"""
import ctypes
import ctypes.util
import sys

c_ulong = ctypes.c_ulong
c_void_p = ctypes.c_void_p
c_int = ctypes.c_int


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", c_int), ("y", c_int), ("width", c_int), ("height", c_int), ("border_width", c_int),
                ("depth", c_int), ("visual", c_void_p), ("root", c_ulong), ("window_class", c_int),
                ("bit_gravity", c_int), ("win_gravity", c_int), ("backing_store", c_int),
                ("backing_planes", c_ulong), ("backing_pixel", c_ulong), ("save_under", c_int),
                ("colormap", c_ulong), ("map_installed", c_int), ("map_state", c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", c_int), ("screen", c_void_p)]


class Image(ctypes.Structure):
    _fields_ = [("width", c_int), ("height", c_int), ("xoffset", c_int), ("format", c_int),
                ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", c_int), ("bitmap_unit", c_int),
                ("bitmap_bit_order", c_int), ("bitmap_pad", c_int), ("depth", c_int), ("bytes_per_line", c_int),
                ("bits_per_pixel", c_int), ("red_mask", c_ulong), ("green_mask", c_ulong), ("blue_mask", c_ulong)]


IS_VIEWABLE = 2
Z_PIXMAP = 2


def library(name):
    path = ctypes.util.find_library(name) or "lib%s.so.6" % name
    return ctypes.CDLL(path)


def open_display(x11):
    x11.XOpenDisplay.restype = c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x_display: cannot open the display")
    x11.XDefaultRootWindow.restype = c_ulong
    x11.XDefaultRootWindow.argtypes = [c_void_p]
    return display, x11.XDefaultRootWindow(display)


def find_window(x11, display, root, name):
    x11.XQueryTree.argtypes = [c_void_p, c_ulong, ctypes.POINTER(c_ulong), ctypes.POINTER(c_ulong),
                               ctypes.POINTER(ctypes.POINTER(c_ulong)), ctypes.POINTER(ctypes.c_uint)]
    x11.XFetchName.argtypes = [c_void_p, c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x11.XGetWindowAttributes.argtypes = [c_void_p, c_ulong, ctypes.POINTER(WindowAttributes)]
    root_return, parent = c_ulong(), c_ulong()
    children = ctypes.POINTER(c_ulong)()
    count = ctypes.c_uint()
    if not x11.XQueryTree(display, root, ctypes.byref(root_return), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return None
    for i in range(count.value):
        title = ctypes.c_char_p()
        if not x11.XFetchName(display, children[i], ctypes.byref(title)) or title.value != name.encode():
            continue
        attributes = WindowAttributes()
        x11.XGetWindowAttributes(display, children[i], ctypes.byref(attributes))
        if attributes.map_state == IS_VIEWABLE:
            return attributes
    return None


def shift_of(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def shot(x11, display, root, out):
    x11.XGetImage.restype = ctypes.POINTER(Image)
    x11.XGetImage.argtypes = [c_void_p, c_ulong, c_int, c_int, ctypes.c_uint, ctypes.c_uint, c_ulong, c_int]
    attributes = WindowAttributes()
    x11.XGetWindowAttributes.argtypes = [c_void_p, c_ulong, ctypes.POINTER(WindowAttributes)]
    x11.XGetWindowAttributes(display, root, ctypes.byref(attributes))
    image = x11.XGetImage(display, root, 0, 0, attributes.width, attributes.height, 0xFFFFFFFF, Z_PIXMAP)
    if not image or image.contents.bits_per_pixel != 32:
        sys.exit("x_display: cannot read the screen")
    i = image.contents
    raw = ctypes.string_at(i.data, i.bytes_per_line * i.height)
    if i.bytes_per_line != 4 * i.width:
        raw = b"".join(raw[y * i.bytes_per_line:y * i.bytes_per_line + 4 * i.width] for y in range(i.height))
    # Each channel is one byte of the little-endian 32-bit pixel: taken out by slices.
    pixels = bytearray(3 * i.width * i.height)
    for channel, mask in enumerate((i.red_mask, i.green_mask, i.blue_mask)):
        pixels[channel::3] = raw[shift_of(mask) // 8::4]
    with open(out, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (i.width, i.height))
        f.write(pixels)


def click(x11, display, x, y):
    xtst = library("Xtst")
    xtst.XTestFakeMotionEvent.argtypes = [c_void_p, c_int, c_int, c_int, c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [c_void_p, ctypes.c_uint, c_int, c_ulong]
    x11.XSync.argtypes = [c_void_p, c_int]
    # The pointer first, and the press and release each a little later: the program sees the
    # widget under the pointer before the button goes down, and the release in a later update.
    xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    xtst.XTestFakeButtonEvent(display, 1, 1, 100)
    xtst.XTestFakeButtonEvent(display, 1, 0, 100)
    x11.XSync(display, 0)


def key(x11, display, name, down):
    xtst = library("Xtst")
    xtst.XTestFakeMotionEvent.argtypes = [c_void_p, c_int, c_int, c_int, c_ulong]
    xtst.XTestFakeKeyEvent.argtypes = [c_void_p, ctypes.c_uint, c_int, c_ulong]
    x11.XStringToKeysym.restype = c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [c_void_p, c_ulong]
    x11.XDisplayWidth.argtypes = [c_void_p, c_int]
    x11.XDisplayHeight.argtypes = [c_void_p, c_int]
    x11.XSync.argtypes = [c_void_p, c_int]
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    if code == 0:
        sys.exit("x_display: no key " + name)
    xtst.XTestFakeMotionEvent(display, -1, x11.XDisplayWidth(display, 0) // 2, x11.XDisplayHeight(display, 0) // 2, 0)
    xtst.XTestFakeKeyEvent(display, code, 1 if down else 0, 0)
    x11.XSync(display, 0)


def main():
    x11 = library("X11")
    display, root = open_display(x11)
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "window" and len(sys.argv) == 3:
        found = find_window(x11, display, root, sys.argv[2])
        if not found:
            sys.exit(1)
        print(found.x, found.y, found.width, found.height)
    elif command == "shot" and len(sys.argv) == 3:
        shot(x11, display, root, sys.argv[2])
    elif command == "click" and len(sys.argv) == 4:
        click(x11, display, int(sys.argv[2]), int(sys.argv[3]))
    elif command == "key" and len(sys.argv) == 4 and sys.argv[3] in ("down", "up"):
        key(x11, display, sys.argv[2], sys.argv[3] == "down")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
