// A move-only owner of one GObject reference, released with g_object_unref. It takes over a
// reference the caller owns (a new object, or one from g_object_ref).
#pragma once

#include <glib-object.h>

#include "text/owned.h"

namespace pelmora {

template <typename T>
using GObjectPtr = Owned<T*, g_object_unref>;

}  // namespace pelmora
