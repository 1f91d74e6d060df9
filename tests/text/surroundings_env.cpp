// The surroundings the views of these tests are made with: the tests' own
// (support/testsurroundings.h), with nothing above view/ behind them; the
// master frame hands them to the views it makes.
#include <gtest/gtest.h>

#include "support/testsurroundings.h"

namespace {
struct SurroundingsEnvironment : testing::Environment {
  void SetUp() override { masterFrame.surroundings = &testSurroundings(); }
};
const testing::Environment* const surroundingsEnvironment =
    testing::AddGlobalTestEnvironment(new SurroundingsEnvironment);
}  // namespace
