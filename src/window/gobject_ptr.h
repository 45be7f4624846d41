// A move-only owner of one GObject reference, released with g_object_unref.
#pragma once

#include <glib-object.h>

#include <memory>

namespace pelmora {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Takes over a reference the caller owns (a new object, or one from g_object_ref).
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace pelmora
