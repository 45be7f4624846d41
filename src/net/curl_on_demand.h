// libcurl, loaded on first use instead of at the program's start (curl_on_demand.cpp). Linux only.
#pragma once

namespace pelmora {

// Loads libcurl now if it has not been loaded; false where it cannot be. The first fetch does
// this itself: a program calls it only to have it done before then, at a moment of its choosing.
// Safe from any thread.
bool LoadCurl();

}  // namespace pelmora
