// After every test, passed or failed, the game gets back its own clock and
// its clock-seeded mazes: a test that fixes them and then fails an ASSERT
// never reaches a restoring line of its own, and would leave them to every
// test after it.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/random.h"

namespace {

class RestoreGlobals : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    SetFixedSeed(false, 0);
    SetClockSource(nullptr);
  }
};

// Registered before main runs, so it follows every test of the binary.
const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RestoreGlobals);
  return true;
}();

}  // namespace
