#!/bin/sh
# Runs a GTK program on an Xvfb display of its own, drawn by the cairo renderer (no GPU needed),
# with GDK's OpenGL left unopened: Mesa's software driver leaks a buffer that LeakSanitizer
# reports, from a library it has unloaded by then, so no suppression can name it.
#   run_gtk_tests.sh PROGRAM [arguments]
# X11 is the backend the tests send input through. No accessibility bus and no settings daemon
# run here, so GTK is told not to look for them; a GLib critical fails the run. Built with
# AddressSanitizer, the font patterns fontconfig keeps until exit are not counted as leaks.
set -eu
export GSK_RENDERER=cairo GDK_DEBUG=gl-disable GDK_BACKEND=x11 GTK_A11Y=none GSETTINGS_BACKEND=memory
export G_DEBUG=fatal-criticals NO_AT_BRIDGE=1
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
