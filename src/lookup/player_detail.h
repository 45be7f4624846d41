// Implementation details only, past this point: the page-to-record step of a lookup on its own,
// for the tests, the fuzz harness and the benchmarks. The programs look players up through
// QueryPlayer.
#pragma once

#include "lookup/player.h"
#include "net/fetch.h"

namespace pelmora {

// The page-to-record step of a lookup for a body fetched whole: decode it and read every field.
PlayerRecord ReadPlayerRecord(const FetchResult& fetched, int powerOnly);

}  // namespace pelmora
