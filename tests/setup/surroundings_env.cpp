// The surroundings the views of these tests are made with: the tests' own
// (support/testsurroundings.h), which pass every question a case does not
// answer itself on to the program's answers (app/surroundings.h), with the
// setup dialog's door as the program hands it in.
#include <gtest/gtest.h>

#include "app/surroundings.h"
#include "settings/config.h"
#include "setup/setupdialog.h"
#include "support/testsurroundings.h"

namespace {
struct SurroundingsEnvironment : testing::Environment {
  SetupDialogEntry setupDoor;
  ProgramSurroundings program{setupDoor};
  void SetUp() override {
    testSurroundings().next = &program;
    masterFrame.surroundings = &testSurroundings();
    liveConfig.bookmarkSets = &testSurroundings();
  }
};
const testing::Environment* const surroundingsEnvironment =
    testing::AddGlobalTestEnvironment(new SurroundingsEnvironment);
}  // namespace
