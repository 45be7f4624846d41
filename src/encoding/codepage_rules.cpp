/*
 * Steps over bad GBK: a lead byte 0x81..0xFE takes its nonzero follower too.
 */
#include "encoding/codepage_rules.h"

namespace pelmora {

std::size_t GbkRejectedLength(const unsigned char* p, const unsigned char* end) {
  if (p[0] >= 0x81 && p[0] <= 0xFE && p + 1 < end && p[1] != 0) return 2;
  return 1;
}

}  // namespace pelmora
