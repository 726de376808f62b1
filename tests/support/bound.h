#pragma once

// The runtime's bound on a call that can wait on the server, as the tests measure against
// it: taken from the runtime, so that a change of the bound is one edit.

#include <string>

#include "runtime/testing.h"

namespace support {

// A call given up has waited the bound from its start, within a second either way.
inline double leastGivenUpSeconds() { return rt::testing::callBoundSeconds() - 1.0; }
inline double mostGivenUpSeconds() { return rt::testing::callBoundSeconds() + 1.0; }

// The part of the runtime's text for a call not answered in time that names the bound.
inline std::string unansweredText() {
  return "did not answer within " + std::to_string(rt::testing::callBoundSeconds()) + " seconds";
}

}  // namespace support
