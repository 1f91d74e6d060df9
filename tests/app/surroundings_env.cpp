// The surroundings the views of these tests are made with: the tests' own
// (support/testsurroundings.h), which pass every question a case does not
// answer itself on to the program's answers (app/surroundings.h). The setup
// dialog, which stands above app/, is not there.
#include <gtest/gtest.h>

#include "app/surroundings.h"
#include "lib/result.h"
#include "settings/config.h"
#include "support/testsurroundings.h"

namespace {
// A program without the setup dialog: opening it only says so.
struct NoSetupDialog : SetupDialogDoor {
  int openSetupDialog(View* view) override {
    view->showStatusf("the setup dialog is not part of this program.");
    return RESULT_NOTHING_DONE;
  }
  int openSetupWorkspacePage(View* view) override { return openSetupDialog(view); }
  bool isSetupDialogOpen() override { return false; }
};

struct SurroundingsEnvironment : testing::Environment {
  NoSetupDialog setupDoor;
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
