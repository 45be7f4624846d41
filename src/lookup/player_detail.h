// The lookup's reading of a page, apart from the fetch that brings it: LookUpPage runs it over
// FetchUrl, and the tests, the fuzz harness and the benchmarks over bodies of their own, so that
// all of them decode a page as the programs do.
#pragma once

#include <functional>

#include "lookup/player.h"
#include "net/fetch.h"

namespace pelmora {

// A fetch of a page into the sink it is handed: FetchUrl(url, pump, sink, limits), say.
using PageFetch = std::function<FetchResult(BodySink& sink)>;

// Runs the fetch with the sink that decodes the body as it arrives, in the fetch's own buffer,
// then reads every field of the decoded page.
PlayerRecord ReadFetchedPage(int powerOnly, const PageFetch& fetch);

}  // namespace pelmora
