// Keys typed through the X server (XTest), as a person's arrive, for the GTK window tests.
// Include it last: Xlib's macros (None, Bool, Status) would clash with names in other headers.
#pragma once

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/x11/gdkx.h>

namespace pelmora {

// A press and release of `key`, with `held` (a modifier such as XK_Control_L, or NoSymbol for
// none) held down around it, for the window that has the X focus.
inline void TypeKey(KeySym key, KeySym held = NoSymbol) {
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const KeyCode code = XKeysymToKeycode(display, key);
  const KeyCode heldCode = held == NoSymbol ? 0 : XKeysymToKeycode(display, held);
  if (heldCode != 0) XTestFakeKeyEvent(display, heldCode, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (heldCode != 0) XTestFakeKeyEvent(display, heldCode, False, CurrentTime);
  XSync(display, False);
}

}  // namespace pelmora
