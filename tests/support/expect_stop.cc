/*
 * Turns a thrown FatalError into a return value; other exceptions pass through.
 */
#include "support/expect_stop.h"

#include <gtest/gtest.h>

FatalError stopOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const FatalError& error) {
    return error;
  }
  ADD_FAILURE() << "the call did not stop the run";
  return FatalError{};
}
