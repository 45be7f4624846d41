// The standard streams an output may go to, for the checks that no output lands on the history.
#pragma once

namespace pelmora {

enum class StandardStream { kOut, kErr };

}  // namespace pelmora
