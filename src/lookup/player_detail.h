// The page-to-record step of a lookup on its own, for a body already fetched: what the tests, the
// fuzz harness and the benchmarks read pages with. The programs look players up through
// QueryPlayer (player.h), which fetches and reads in one pass.
#pragma once

#include "lookup/player.h"
#include "net/fetch.h"

namespace pelmora {

// The page-to-record step of a lookup for a body fetched whole: decode it and read every field.
PlayerRecord ReadPlayerRecord(const FetchResult& fetched, int powerOnly);

}  // namespace pelmora
