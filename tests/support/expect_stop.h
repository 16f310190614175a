// Calls that must stop the run, and the stop they make.
#ifndef NETDELT_TESTS_SUPPORT_EXPECT_STOP_H_
#define NETDELT_TESTS_SUPPORT_EXPECT_STOP_H_

#include <functional>

#include "base/fatal_error.h"

// Runs `call`, which must stop the run with a fatal error (the running test fails when it
// returns); gives the stop, or one numbered 0 when there was none.
FatalError stopOf(const std::function<void()>& call);

#endif  // NETDELT_TESTS_SUPPORT_EXPECT_STOP_H_
