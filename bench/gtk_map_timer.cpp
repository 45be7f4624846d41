// Starts a program on the X display of $DISPLAY and prints, in milliseconds from its start, when
// its first top-level window is mapped and when something is first drawn into it, and the
// processor time the program had used by then (user and system, all its threads), which waits on
// no other program; then stops the program. The display must have no window manager, so that the
// program's own map request maps the window at once.
//   gtk_map_timer [--enter-after MS] PROGRAM [arguments]
// Prints "MAP_MS DRAWN_MS CPU_MS"; exits 1 when the program ends or two minutes pass first.
// --enter-after MS: MS milliseconds after the map, presses Enter (XTEST) and adds to the line the
// milliseconds from the press to the last drawing into the window in the next two seconds (-1
// for none): for pelmora, whose name box has the keyboard, the report of a lookup shown. The
// desktop must not blink the text cursor (gtk-cursor-blink=false), which would draw too.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

double NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Windows that take no drawing (GTK's input-only leader) refuse a damage object: not an error.
int IgnoreErrors(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

int main(int argc, char** argv) {
  int first = 1;
  double enterAfterMs = -1;
  if (argc > 3 && std::strcmp(argv[1], "--enter-after") == 0) {
    enterAfterMs = std::atof(argv[2]);
    first = 3;
  }
  if (argc <= first) {
    fputs("usage: gtk_map_timer [--enter-after MS] PROGRAM [arguments]\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    fputs("gtk_map_timer: no display\n", stderr);
    return 2;
  }
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    fputs("gtk_map_timer: the display has no DAMAGE extension\n", stderr);
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  // Every window the program makes on the root is watched for drawing from its creation on, so
  // that no drawing can come before the watch.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[first], argv + first);
    _exit(127);
  }
  std::vector<std::pair<Window, Damage>> watched;
  Window mapped = None;
  double mapMs = -1, drawnMs = -1, enterMs = -1, reportMs = -1;
  const auto finished = [&] {
    if (enterAfterMs < 0) return drawnMs >= 0;
    return enterMs >= 0 && NowMs() - start - enterMs > 2000;
  };
  while (!finished()) {
    if (drawnMs >= 0 && enterAfterMs >= 0 && enterMs < 0 &&
        NowMs() - start >= mapMs + enterAfterMs) {
      const KeyCode enter = XKeysymToKeycode(display, XK_Return);
      XTestFakeKeyEvent(display, enter, True, CurrentTime);
      XTestFakeKeyEvent(display, enter, False, CurrentTime);
      XFlush(display);
      enterMs = NowMs() - start;
    }
    if (XPending(display) == 0) {
      struct pollfd x = {ConnectionNumber(display), POLLIN, 0};
      const int ready = poll(&x, 1, 10);
      if (ready < 0 && errno != EINTR) break;
      if (waitpid(child, nullptr, WNOHANG) == child || NowMs() - start > 120000) {
        fputs("gtk_map_timer: the program showed no window\n", stderr);
        kill(child, SIGKILL);
        return 1;
      }
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    const double at = NowMs() - start;
    if (event.type == CreateNotify) {
      watched.emplace_back(
          event.xcreatewindow.window,
          XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty));
    } else if (event.type == MapNotify && mapped == None && !event.xmap.override_redirect) {
      mapped = event.xmap.window;
      mapMs = at;
    } else if (event.type == damageEvent + XDamageNotify && mapped != None &&
               (reinterpret_cast<XDamageNotifyEvent*>(&event))->drawable == mapped) {
      if (drawnMs < 0) drawnMs = at;
      if (enterMs >= 0) reportMs = at - enterMs;
      // Emptied, so that the next drawing is reported too.
      for (const auto& [window, damage] : watched) {
        if (window == mapped) XDamageSubtract(display, damage, None, None);
      }
    }
  }
  // Stopped at once, so that what it uses after the drawing is little. (Valgrind writes its
  // profile on this signal.)
  kill(child, SIGTERM);
  struct rusage usage {};
  wait4(child, nullptr, 0, &usage);
  const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  if (enterAfterMs < 0) {
    printf("%.1f %.1f %.1f\n", mapMs, drawnMs, cpuMs);
  } else {
    printf("%.1f %.1f %.1f %.1f\n", mapMs, drawnMs, cpuMs, reportMs);
  }
  return drawnMs < 0;
}
