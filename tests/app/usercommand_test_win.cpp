// User commands under Windows: a program of the test's own, started through
// CreateProcessA (action 3) and through the command interpreter (action 6),
// gets a file name holding blanks, '&', '%', '^', '|', '<' and '>' as the
// one argument it was; the "info" box of action 4 shows the information icon.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "app/usercommand.h"
#include "lib/port.h"
#include "lib/result.h"
#include "support/dialogscript_win.h"
#include "support/fixtures.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"
#include "view/viewset.h"

using namespace typingtest;
namespace fs = std::filesystem;

namespace {

std::string standInTool() {
  std::string path = VELM_STAND_IN_TOOL;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string readCommandFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(UserCommandPrograms, TheStartedProgramGetsTheNameAsOneArgument) {
  TempDir dir;
  std::string program = dir.file("showargs.exe");
  fs::copy_file(standInTool(), program);
  std::string log = dir.file("calls.log");
  SetEnvironmentVariableA("STAND_IN_LOG", log.c_str());
  TextStore store{&programLineClassifier()};
  load(store, Stream().file("a.txt", {"alpha"}));
  std::unique_ptr<View> view = viewOver(store);
  TestPort own;
  port.process = systemPort.process;
  port.pumpMessages = [] {};

  const char* names[] = {"a b & 100%.txt", "x ^ y.txt", "p | q.txt", "l < g > .txt"};
  for (int32_t action : {USER_ACTION_RUN_AND_WAIT, USER_ACTION_INTERPRETER}) {
    for (const char* base : names) {
      std::string name = dir.file(base);
      copyString(view->hover.currentFile, name.c_str(), CURRENT_FILE_SIZE);
      fs::remove(log);
      std::string templateText = "\"" + program + "\" $curfile";
      ASSERT_EQ(runUserCommand(view.get(), templateText.c_str(), action, 0, nullptr, 0, nullptr), RESULT_DONE);
      EXPECT_EQ(readCommandFile(log), "showargs\n\t" + name + "\nend\n") << action << " " << base;
    }
  }
  SetEnvironmentVariableA("STAND_IN_LOG", nullptr);
}

// EnumChildWindows callback: stores the icon of the first icon control.
BOOL CALLBACK takeIconOfChild(HWND child, LPARAM found) {
  char className[16] = {};
  GetClassNameA(child, className, sizeof(className));
  if (lstrcmpiA(className, "Static") != 0 || (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
    return TRUE;
  *(HICON*)found = (HICON)SendMessageA(child, STM_GETICON, 0, 0);
  return *(HICON*)found == nullptr;
}

// The icon a message box shows (null: none).
HICON iconOfBox(HWND box) {
  HICON icon = nullptr;
  EnumChildWindows(box, takeIconOfChild, (LPARAM)&icon);
  return icon;
}

// The user command's info box is an information; an OK box of an error keeps the error icon.
TEST(UserCommandBoxes, AnInfoBoxShowsTheInformationIconAndAnErrorTheErrorIcon) {
  TextStore store{&programLineClassifier()};
  load(store, Stream().file("a.txt", {"alpha"}));
  std::unique_ptr<View> view = viewOver(store);
  TestPort own;
  port.messageBox = systemPort.messageBox;
  port.pumpMessages = [] {};
  const struct {
    const char* caption;
    std::function<void()> show;
    LPCSTR icon;
  } cases[] = {
      {"info",
       [&] { EXPECT_EQ(runUserCommand(view.get(), "all is well", USER_ACTION_INFO_BOX, 0, nullptr, 0, nullptr), RESULT_DONE); },
       IDI_INFORMATION},
      {"error", [] { (void)port.messageBox(MESSAGE_BOX_OK, "error", "it failed"); }, IDI_ERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    HICON shown = nullptr;
    dialogscript::runDriven(
        c.caption,
        [&](HWND box) {
          shown = iconOfBox(box);
          PostMessageA(box, WM_COMMAND, IDOK, 0);
        },
        [&] {
          c.show();
          return 0;
        });
    EXPECT_TRUE(dialogscript::driver().done);
    EXPECT_FALSE(dialogscript::driver().gaveUp);
    EXPECT_EQ(shown, LoadIconA(nullptr, c.icon));
  }
}

}  // namespace
