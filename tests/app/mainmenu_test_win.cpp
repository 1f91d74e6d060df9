// The master frame's menu bar with real windows: the frame window has the
// menu VELMMENU with its seven menus and every entry of res/mainmenu.inc, the
// views keep the client area they had without it, entries chosen reach the
// current view (the About box, a how-to text) or the frame itself (2110),
// and the assistance switch greys and enables the second menu's first two
// entries. The About box shows the product, its description and OK. With
// real input to the program: a lone tap of ALT opens the menu bar, an ALT
// held for a click in the text does not.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/realinput_win.h"
#include "app/howto.h"
#include "app/programrun_win.h"
#include "app/mainmenulines.h"
#include "app/viewproc.h"
#include "lib/result.h"
#include "res/commandids.h"
#include "res/resource.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "view/fontmetrics.h"
#include "view/masterframe.h"
#include "view/view.h"
#include "view/viewset.h"
#include "view/viewwindow.h"
#include "view/framewindows_win.h"
#include "support/fixtures.h"

namespace {

using namespace mainmenulines;

const DWORD DIALOG_WAIT_MS = 10000;

struct MenuBar : testing::Test {
  View* view = nullptr;
  HWND frame = nullptr;
  int32_t areaHeight = 0;

  void SetUp() override {
    setViewWindowProcedure((void*)viewWindowProc);
    framewindows::openFrame(800, 600);
    areaHeight = masterFrame.h;
    view = masterFrame.createView(0);
    ASSERT_NE(view, nullptr);
    frame = (HWND)masterFrame.window;
    ASSERT_NE(frame, nullptr);
    framewindows::pumpMessages();
  }
  void TearDown() override {
    (void)vlConfig.setFlag(OPT_ASSIST, 1);
    framewindows::closeFrame();
  }
  void choose(int32_t id) { SendMessageA(frame, WM_COMMAND, (WPARAM)id, 0); }
};

std::string menuText(HMENU menu, int position) {
  char text[200] = "";
  GetMenuStringA(menu, (UINT)position, text, sizeof(text), MF_BYPOSITION);
  return text;
}

bool isGreyed(HMENU menu, int position) {
  UINT state = GetMenuState(menu, (UINT)position, MF_BYPOSITION);
  return (state & MF_GRAYED) != 0 && (state & MF_DISABLED) != 0;
}

// What the About box showed, read by a second thread while the box runs
// modally on the test's thread, which it then closes with OK.
struct AboutSeen {
  HWND box = nullptr;
  char title[100] = "";
  char product[100] = "";
  char description[400] = "";
  char button[20] = "";
};

BOOL CALLBACK findAboutBox(HWND window, LPARAM data) {
  AboutSeen* seen = (AboutSeen*)data;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char name[20] = "";
  GetClassNameA(window, name, sizeof(name));
  if (owner != GetCurrentProcessId() || strcmp(name, "#32770") != 0 || !GetDlgItem(window, IDC_ABOUT_OK)) return TRUE;
  seen->box = window;
  return FALSE;
}

DWORD WINAPI readAndCloseAbout(void* data) {
  AboutSeen* seen = (AboutSeen*)data;
  for (DWORD waited = 0; waited < DIALOG_WAIT_MS && !seen->box; waited += 50) {
    EnumWindows(findAboutBox, (LPARAM)seen);
    if (!seen->box) Sleep(50);
  }
  if (!seen->box) return 1;
  GetWindowTextA(seen->box, seen->title, sizeof(seen->title));
  GetDlgItemTextA(seen->box, IDC_ABOUT_PRODUCT, seen->product, sizeof(seen->product));
  GetDlgItemTextA(seen->box, IDC_ABOUT_TEXT, seen->description, sizeof(seen->description));
  GetDlgItemTextA(seen->box, IDC_ABOUT_OK, seen->button, sizeof(seen->button));
  PostMessageA(seen->box, WM_COMMAND, IDC_ABOUT_OK, 0);
  return 0;
}

}  // namespace

TEST_F(MenuBar, TheFrameHasTheMainMenuWithEveryEntry) {
  HMENU bar = GetMenu(frame);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 7);
  int top = -1, position = 0;
  HMENU sub = nullptr;
  for (const Entry& line : menuLines) {
    switch (line.kind) {
      case POPUP:
        top++;
        position = 0;
        EXPECT_EQ(menuText(bar, top), line.caption);
        sub = GetSubMenu(bar, top);
        ASSERT_NE(sub, nullptr) << line.caption;
        break;
      case ITEM:
        EXPECT_EQ(GetMenuItemID(sub, position), (UINT)line.id) << line.caption;
        EXPECT_EQ(menuText(sub, position), line.caption);
        position++;
        break;
      case SEPARATOR:
        EXPECT_NE(GetMenuState(sub, (UINT)position, MF_BYPOSITION) & MF_SEPARATOR, 0u) << top << ":" << position;
        position++;
        break;
      case END:
        EXPECT_EQ(GetMenuItemCount(sub), position) << menuText(bar, top);
        break;
    }
  }
  EXPECT_EQ(top, 6);
}

// The menu bar comes on top of the frame area: the client area is what the
// window would have without it, and the area the settings keep is unchanged.
TEST_F(MenuBar, TheViewsKeepTheClientAreaTheyHadWithoutTheMenu) {
  RECT outer, client, bare = {0, 0, 0, 0};
  GetWindowRect(frame, &outer);
  GetClientRect(frame, &client);
  AdjustWindowRectEx(&bare, (DWORD)GetWindowLongPtrA(frame, GWL_STYLE), FALSE, (DWORD)GetWindowLongPtrA(frame, GWL_EXSTYLE));
  EXPECT_GT(masterFrame.menuBarHeight, 0);
  EXPECT_EQ(client.bottom, areaHeight - (bare.bottom - bare.top));
  EXPECT_EQ(outer.bottom - outer.top, areaHeight + masterFrame.menuBarHeight);
  EXPECT_EQ(masterFrame.h, areaHeight);
  EXPECT_EQ(masterFrame.clientRect.bottom, client.bottom);
  RECT viewRect;
  GetWindowRect((HWND)view->load.window, &viewRect);
  EXPECT_EQ(viewRect.bottom - viewRect.top, client.bottom);
}

TEST_F(MenuBar, AboutOpensTheAboutBoxOverTheView) {
  AboutSeen seen;
  HANDLE reader = CreateThread(nullptr, 0, readAndCloseAbout, &seen, 0, nullptr);
  ASSERT_NE(reader, nullptr);
  choose(CMD_ABOUT);   // returns once the box is closed
  WaitForSingleObject(reader, DIALOG_WAIT_MS);
  CloseHandle(reader);
  ASSERT_NE(seen.box, nullptr) << "no About box";
  EXPECT_STREQ(seen.title, "About");
  EXPECT_STREQ(seen.product, aboutProductText);
  std::string description = seen.description;
  for (size_t at = description.find("\r\n"); at != std::string::npos; at = description.find("\r\n"))
    description.erase(at, 1);
  EXPECT_EQ(description, aboutDescriptionText);
  EXPECT_STREQ(seen.button, "OK");
  EXPECT_FALSE(IsWindow(seen.box));
}

TEST_F(MenuBar, AHowToEntryShowsItsTextInTheCurrentView) {
  View* second = masterFrame.createView(1);
  ASSERT_NE(second, nullptr);
  masterFrame.setCurrentView(1);
  choose(CMD_HOWTO_CREATE_BOOKMARK);
  EXPECT_STREQ(second->painter.infoBox.text, findHowToText(CMD_HOWTO_CREATE_BOOKMARK));
  EXPECT_STREQ(view->painter.infoBox.text, "");
  masterFrame.setCurrentView(0);
  choose(CMD_ABOUT_CLIP_GROUP_MATCH);
  EXPECT_STREQ(view->painter.infoBox.text, findHowToText(CMD_ABOUT_CLIP_GROUP_MATCH));
}

TEST_F(MenuBar, MaximizeMasterFrameTogglesTheFrame) {
  EXPECT_FALSE(IsZoomed(frame));
  choose(CMD_MAXIMIZE_MASTER_FRAME);
  framewindows::pumpMessages();
  EXPECT_TRUE(IsZoomed(frame));
  choose(CMD_MAXIMIZE_MASTER_FRAME);
  framewindows::pumpMessages();
  EXPECT_FALSE(IsZoomed(frame));
  EXPECT_EQ(masterFrame.h, areaHeight);
}

TEST_F(MenuBar, AssistanceGreysAndEnablesTheTwoAssistanceEntries) {
  HMENU second = GetSubMenu(GetMenu(frame), 1);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);
  EXPECT_EQ(masterFrame.updateMenuStates(), RESULT_DONE);
  EXPECT_TRUE(isGreyed(second, 0));
  EXPECT_TRUE(isGreyed(second, 1));
  EXPECT_FALSE(isGreyed(second, 3));
  ASSERT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  EXPECT_EQ(masterFrame.updateMenuStates(), RESULT_DONE);
  EXPECT_EQ(GetMenuState(second, 0, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), 0u);
  EXPECT_EQ(GetMenuState(second, 1, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED), 0u);
}

// Outside master-frame mode there is no frame window, and back in it the
// new frame has the menu again.
TEST_F(MenuBar, FreeViewWindowsHaveNoFrameAndTheNewFrameHasTheMenu) {
  EXPECT_EQ(masterFrame.switchFrameMode(false), RESULT_DONE);
  EXPECT_EQ(masterFrame.window, nullptr);
  EXPECT_EQ(masterFrame.updateMenuStates(), 1);
  EXPECT_EQ(liveConfig.startInMasterFrame, 0);   // what the framemode setting writes back
  EXPECT_EQ(liveConfig.isolatedFrame, 1);
  EXPECT_EQ(masterFrame.switchFrameMode(false), RESULT_DONE);
  EXPECT_EQ(liveConfig.startInMasterFrame, 1);
  frame = (HWND)masterFrame.window;
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(GetMenuItemCount(GetMenu(frame)), 7);
  EXPECT_EQ(masterFrame.updateMenuStates(), RESULT_DONE);
}

#ifdef VELM_PROGRAM
namespace {

const DWORD MENU_START_TIMEOUT_MS = 60000;
const DWORD SETTLE_MS = 800;

void menuKeyEvent(WORD key, bool release) { sendKeyEvent(key, release, 50); }

void mouseEvent(DWORD flags) {
  INPUT input;
  ZeroMemory(&input, sizeof(input));
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof(input));
  Sleep(50);
}

// Whether the thread of the window runs a menu now.
bool inMenuMode(HWND window) {
  GUITHREADINFO info;
  ZeroMemory(&info, sizeof(info));
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return false;
  return (info.flags & GUI_INMENUMODE) != 0;
}

}  // namespace

// Started with -iso the views are windows of their own: no frame window, no menu bar.
TEST(ProgramMenuBar, WithIsoThereIsNoFrameWindow) {
  TempDir dir;
  dir.write("words.txt", "alpha beta\n");
  programrun::Program program("-iso -id menubar2 \"" + dir.path + "\"");
  ASSERT_TRUE(program.started) << programrun::programPath();
  HWND view = programrun::waitForWindow(program, "VelmoraView_menubar2", MENU_START_TIMEOUT_MS);
  ASSERT_NE(view, nullptr) << "no view window";
  WaitForInputIdle(program.process.hProcess, MENU_START_TIMEOUT_MS);
  EXPECT_EQ(GetAncestor(view, GA_ROOT), view);
  EXPECT_TRUE(programrun::windowsOf(program, "VelmoraViewMasterFrame").empty());
  EXPECT_EQ(GetMenu(view), nullptr);
}

TEST(ProgramMenuBar, ALoneAltOpensTheMenuAndAnAltClickDoesNot) {
  TempDir dir;
  std::string text;
  for (int line = 1; line <= 40; line++) text += "alpha beta gamma delta line " + std::to_string(line) + "\n";
  dir.write("words.txt", text);
  programrun::Program program("-id menubar \"" + dir.path + "\"");
  ASSERT_TRUE(program.started) << programrun::programPath();
  HWND view = programrun::waitForWindow(program, "VelmoraView_menubar", MENU_START_TIMEOUT_MS);
  ASSERT_NE(view, nullptr) << "no view window";
  WaitForInputIdle(program.process.hProcess, MENU_START_TIMEOUT_MS);
  HWND top = GetAncestor(view, GA_ROOT);
  SetForegroundWindow(top);
  Sleep(SETTLE_MS);
  ASSERT_FALSE(inMenuMode(view));

  menuKeyEvent(VK_MENU, false);
  menuKeyEvent(VK_MENU, true);
  Sleep(SETTLE_MS);
  EXPECT_TRUE(inMenuMode(view)) << "ALT did not open the menu bar";
  menuKeyEvent(VK_ESCAPE, false);
  menuKeyEvent(VK_ESCAPE, true);
  Sleep(SETTLE_MS / 2);
  if (inMenuMode(view)) {
    menuKeyEvent(VK_ESCAPE, false);
    menuKeyEvent(VK_ESCAPE, true);
    Sleep(SETTLE_MS / 2);
  }
  ASSERT_FALSE(inMenuMode(view));

  // ALT held, a click on a word of the text's fifth line, ALT released.
  RECT client;
  GetClientRect(view, &client);
  POINT word = {60, client.bottom / 3};
  ClientToScreen(view, &word);
  SetCursorPos(word.x, word.y);
  Sleep(100);
  menuKeyEvent(VK_MENU, false);
  mouseEvent(MOUSEEVENTF_LEFTDOWN);
  mouseEvent(MOUSEEVENTF_LEFTUP);
  menuKeyEvent(VK_MENU, true);
  Sleep(SETTLE_MS);
  EXPECT_FALSE(inMenuMode(view)) << "the ALT of a click opened the menu bar";
  if (inMenuMode(view)) {
    menuKeyEvent(VK_ESCAPE, false);
    menuKeyEvent(VK_ESCAPE, true);
  }
  // The click made a bookmark, which the exit would offer to save: the
  // program is ended without it.
}
#endif
