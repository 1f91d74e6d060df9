// The view window procedure and message handler with real windows: the
// private messages, the cursor answer, the quiet other views during a load,
// the in-use count while a message is handled, the clipboard-viewer chain
// (a change named after our window is forwarded, a nested clipboard change
// is dropped but still goes down the chain), a window without a view, and
// the mouse messages as the window system sends them; ESCAPE typed in the
// Find dialog closes the dialog and nothing else.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "app/commands.h"
#include "app/finddialog.h"
#include "app/messageloop.h"
#include "app/inputorder.h"
#include "support/testport.h"
#include "text/clipauto.h"
#include "app/viewproc.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "res/resource.h"
#include "search/codepage.h"
#include "settings/busyguard.h"
#include "settings/messagebox.h"
#include "settings/optiontable.h"
#include "support/dialogscript_win.h"
#include "support/fixtures.h"
#include "support/testbookmarks.h"
#include "text/inuse.h"
#include "view/lineclasses.h"
#include "view/masterframe.h"
#include "view/typing.h"
#include "view/viewset.h"
#include "view/viewwindow.h"
#include "view/typingtest.h"
#include "app/mouse.h"
#include "app/startup.h"
#include "app/viewinput.h"

namespace {

bool refuseBoxes(int32_t, const char*, const char*) { return true; }

// The next window in the clipboard chain: counts what reaches it and, once,
// sends a clipboard change back to the view while it handles one.
HWND chainView = nullptr;
int drawClipboardSeen = 0, changeChainSeen = 0;
bool sendBackOnce = false;
LRESULT CALLBACK nextViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWCLIPBOARD) {
    drawClipboardSeen++;
    if (sendBackOnce) {
      sendBackOnce = false;
      SendMessageA(chainView, WM_DRAWCLIPBOARD, 0, 0);
    }
    return 0;
  }
  if (message == WM_CHANGECBCHAIN) {
    changeChainSeen++;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

struct ViewProcedure : testing::Test {
  TestPort testPort;
  TestBookmarkStore bookmarks;   // the program's bookmark store, as start-up makes it
  View* view = nullptr;
  HWND next = nullptr;

  void SetUp() override {
    initSearchCharClasses(1252);
    static bool optionRowsReady = vlConfig.init() == 0;
    (void)optionRowsReady;
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    port.messageBox = refuseBoxes;
    setViewWindowProcedure((void*)viewWindowProc);
    ASSERT_EQ(registerWindowClasses(), RESULT_DONE);
    createFonts();
    masterFrame = MasterFrame();
    masterFrame.surroundings = &testSurroundings();   // the frame's views ask the tests' surroundings
    bookmarks.handToFrame();
    masterFrame.startInMasterFrame = 1;
    masterFrame.setDefaultLayout();
    masterFrame.setArea(40, 30, 800, 600, 20, true);
    view = masterFrame.createView(0);
    ASSERT_NE(view, nullptr);
    WNDCLASSA nextClass;
    ZeroMemory(&nextClass, sizeof(nextClass));
    nextClass.lpfnWndProc = nextViewerProc;
    nextClass.hInstance = GetModuleHandleA(nullptr);
    nextClass.lpszClassName = "NextClipViewerForTests";
    RegisterClassA(&nextClass);
    next = CreateWindowExA(0, "NextClipViewerForTests", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    drawClipboardSeen = changeChainSeen = 0;
  }
  void TearDown() override {
    clipAutomation.viewerNext = nullptr;
    clipAutomation.viewerOwn = nullptr;
    busyMode = 0;
    busyView = nullptr;
    if (next) DestroyWindow(next);
    destroyAllViews();
    masterFrame.destroyWindow();
    typingState.forcedSearchDelay = 0;
  }
  LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA((HWND)view->load.window, message, wParam, lParam);
  }
};

}  // namespace

TEST_F(ViewProcedure, PrivateMessagesStoreWhatTheyMayAndAnswerZero) {
  EXPECT_EQ(send(VIEW_MESSAGE_SEARCH_DELAY, 0, 250), 0);
  EXPECT_EQ(typingState.forcedSearchDelay, 250);
  EXPECT_EQ(send(VIEW_MESSAGE_SEARCH_DELAY, 0, -7), 0);
  EXPECT_EQ(typingState.forcedSearchDelay, 0);
  send(VIEW_MESSAGE_SEARCH_DELAY, 0, 0x7FFFFFFF);
  EXPECT_EQ(typingState.forcedSearchDelay, FORCED_SEARCH_DELAY_MAX);
  EXPECT_EQ(send(VIEW_MESSAGE_SEARCH_SEQUENCE, 0, 0x101), 0);
  EXPECT_EQ(view->search.searchSequence, 1);
  EXPECT_EQ(send(VIEW_MESSAGE_RESERVED, 5, 6), 0);
  EXPECT_EQ(send(VIEW_MESSAGE_RECOMPOSE), 0);
  EXPECT_EQ(send(VIEW_MESSAGE_HOOK), 0);
  EXPECT_EQ(send(0x505), DefWindowProcA((HWND)view->load.window, 0x505, 0, 0));
  EXPECT_EQ(send(WM_SETCURSOR, (WPARAM)view->load.window, HTCLIENT), 1);
}

TEST_F(ViewProcedure, WhileAnotherViewLoadsMessagesGoStraightToTheDefault) {
  View* loading = masterFrame.createView(1);
  ASSERT_NE(loading, nullptr);
  busyMode = 1;
  busyView = &loading->load;
  send(VIEW_MESSAGE_SEARCH_DELAY, 0, 300);
  EXPECT_EQ(typingState.forcedSearchDelay, 0);
  busyMode = 0;
  busyView = nullptr;
  send(VIEW_MESSAGE_SEARCH_DELAY, 0, 300);
  EXPECT_EQ(typingState.forcedSearchDelay, 300);
  EXPECT_EQ(countViewsInUse(), 0);
}

// A modal box owned by the view is open and the keys reach the view's
// window all the same (as where keys follow the pointer): the view does
// nothing with them, neither then nor after the box closed; once it is
// closed a key acts again.
TEST_F(ViewProcedure, KeysThatReachTheViewWhileItsModalBoxIsOpenAreDropped) {
  HWND window = (HWND)view->load.window;
  view->search.state.findExpr.maskText[0] = '\0';
  bool boxWasModal = false;
  (void)dialogscript::runDriven(
      "modal of the view",
      [&](HWND box) {
        boxWasModal = !IsWindowEnabled(GetAncestor(window, GA_ROOT)) || !IsWindowEnabled(window);
        for (WPARAM c : {(WPARAM)'q', (WPARAM)'z'}) {
          SendMessageA(window, WM_KEYDOWN, VkKeyScanA((char)c) & 0xFF, 1);
          SendMessageA(window, WM_CHAR, c, 1);
          PostMessageA(window, WM_CHAR, c, 1);
        }
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      },
      [&] { return MessageBoxA(window, "a box", "modal of the view", MB_OK); });
  EXPECT_TRUE(boxWasModal);
  EXPECT_FALSE(dialogscript::driver().gaveUp);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "");
  send(WM_CHAR, 'a', 1);
  EXPECT_STREQ(view->search.state.findExpr.maskText, "a");
}

TEST_F(ViewProcedure, AWindowWithoutViewGetsTheDefaultProcedure) {
  HWND bare = CreateWindowExA(0, viewClassName(), "bare", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(SendMessageA(bare, VIEW_MESSAGE_SEARCH_DELAY, 0, 400), 0);
  EXPECT_EQ(typingState.forcedSearchDelay, 0);
  EXPECT_EQ(SendMessageA(bare, WM_SETCURSOR, (WPARAM)bare, HTCLIENT), DefWindowProcA(bare, WM_SETCURSOR, (WPARAM)bare, HTCLIENT));
  DestroyWindow(bare);
}

TEST_F(ViewProcedure, AChainChangeAfterOurWindowIsForwardedOnce) {
  clipAutomation.viewerOwn = view->load.window;
  clipAutomation.viewerNext = next;
  HWND leaving = (HWND)0x1234;
  send(WM_CHANGECBCHAIN, (WPARAM)leaving, 0);
  EXPECT_EQ(changeChainSeen, 1);
  // The next window itself leaves: the one after it becomes the next.
  HWND after = (HWND)0x5678;
  send(WM_CHANGECBCHAIN, (WPARAM)next, (LPARAM)after);
  EXPECT_EQ(clipAutomation.viewerNext, (void*)after);
  EXPECT_EQ(changeChainSeen, 1);
}

TEST_F(ViewProcedure, ANestedClipboardChangeIsDroppedButStillForwarded) {
  clipAutomation.viewerOwn = view->load.window;
  clipAutomation.viewerNext = next;
  chainView = (HWND)view->load.window;
  sendBackOnce = true;
  EXPECT_EQ(send(WM_DRAWCLIPBOARD), 0);
  EXPECT_EQ(drawClipboardSeen, 2);
  EXPECT_TRUE(logHas("too many clip messages, skipping", 5));
  // A stale next window is dropped instead of being sent to.
  DestroyWindow(next);
  next = nullptr;
  send(WM_DRAWCLIPBOARD);
  EXPECT_EQ(clipAutomation.viewerNext, nullptr);
}

// ESCAPE typed into the Find dialog's field closes the dialog at once and
// does nothing in the view: the key goes down in the dialog and comes up in
// the view, which has the focus by then (the window system addresses a key
// to the window that has the focus when the key is taken from the queue).
static int closeOrExitCalls = 0;
TEST_F(ViewProcedure, EscapeInTheFindDialogClosesOnlyTheDialog) {
  KeptSurroundings kept;
  testSurroundings().on.closeOrExit = [](View*, bool) {
    closeOrExitCalls++;
    return 0;
  };
  const struct {
    const char* name;
    bool upToTheField;   // the key-up addressed to the dialog's field instead
    bool repeat;         // a held key: a repeated key-down follows the first
    bool downInTheView;  // an ESCAPE went down in the view before the dialog took the focus
  } cases[] = {
      {"up in the view", false, false, false},
      {"up in the field", true, false, false},
      {"held, up in the view", false, true, false},
      {"an earlier press in the view", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    closeOrExitCalls = 0;
    if (c.downInTheView) {
      SetFocus((HWND)view->load.window);
      PostMessageA((HWND)view->load.window, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      pumpPendingMessages();
    }
    openFindDialog(view);
    ASSERT_TRUE(isFindDialogOpen());
    HWND dialog = (HWND)viewSet.findDialogWindow;
    HWND field = GetDlgItem(dialog, IDC_FIND_TEXT);
    SetFocus(field);
    ASSERT_EQ(GetFocus(), field);
    PostMessageA(field, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    pumpPendingMessages();
    EXPECT_FALSE(isFindDialogOpen()) << "the first ESCAPE closes the dialog";
    EXPECT_EQ(GetFocus(), (HWND)view->load.window) << "the view has the focus again";
    if (c.repeat) {
      PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0x40010001);
      pumpPendingMessages();
    }
    PostMessageA(c.upToTheField ? field : GetFocus(), WM_KEYUP, VK_ESCAPE, (LPARAM)0xC0010001);
    pumpPendingMessages();
    EXPECT_EQ(closeOrExitCalls, 0) << "the view did not act on the ESCAPE";
    EXPECT_EQ(viewCount, 1);
    // The view's own next ESCAPE closes or exits as ever.
    PostMessageA((HWND)view->load.window, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageA((HWND)view->load.window, WM_KEYUP, VK_ESCAPE, (LPARAM)0xC0010001);
    pumpPendingMessages();
    EXPECT_EQ(closeOrExitCalls, 1);
  }
}

TEST_F(ViewProcedure, ClosingTheLastViewWindowEndsTheProgramThroughCloseOrExit) {
  send(WM_CLOSE);
  // Close and exit only leaves the message loop; the program's shutdown
  // destroys the views.
  EXPECT_EQ(viewCount, 1);
  MSG message;
  bool quit = false;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    if (message.message == WM_QUIT) quit = true;
  EXPECT_TRUE(quit);
  userAbort = 0;   // set by the exit for every loop that polls it
}

TEST_F(ViewProcedure, TheWheelScrollsInProportionToItsDeltaAndTheDoubleClickTimeIsTheSystems) {
  TextStore store{&programLineClassifier()};
  std::vector<std::string> text;
  for (int i = 0; i < 200; i++) text.push_back("line " + std::to_string(i));
  typingtest::load(store, typingtest::Stream().file("wheel.txt", text));
  view->load.store = &store;
  view->search.state.topLine = 20;
  // The wheel's position is on the screen.
  POINT point = {60, 60};
  ClientToScreen((HWND)view->load.window, &point);
  LPARAM where = MAKELPARAM(point.x, point.y);
  for (int i = 0; i < 4; i++) send(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-30), where);
  EXPECT_EQ(view->search.state.topLine, 25);
  send(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)WHEEL_DELTA), where);
  EXPECT_EQ(view->search.state.topLine, 20);
  // An extra button ends with 1, bound to a user key or not.
  EXPECT_EQ(send(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON2), MAKELPARAM(60, 60)), 1);
  // Every button message reads the double-click time anew.
  UINT systemTime = GetDoubleClickTime();
  send(WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
  EXPECT_EQ(clickRules.doubleClickMs, (int64_t)systemTime);
  view->load.store = &textStore;
}

// While the text surfs, the answer to WM_SETCURSOR keeps the surf cursor;
// once the button is up it is the arrow again.
TEST_F(ViewProcedure, TheCursorAnswerKeepsTheSurfCursorWhileTheTextSurfs) {
  ProgramCursors savedCursors = programCursors;
  programCursors.arrow = LoadCursor(nullptr, IDC_ARROW);
  programCursors.sizeNorthSouth = LoadCursor(nullptr, IDC_SIZENS);
  programCursors.sizeWestEast = LoadCursor(nullptr, IDC_SIZEWE);
  TextStore store{&programLineClassifier()};
  std::vector<std::string> text;
  for (int i = 0; i < 200; i++) text.push_back("line " + std::to_string(i));
  typingtest::load(store, typingtest::Stream().file("surf.txt", text));
  view->load.store = &store;
  view->composeScreen();
  view->handleActivate(true);
  send(WM_MOUSEMOVE, 0, MAKELPARAM(60, 100));
  send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 100));
  for (int y = 120; y <= 220; y += 20) send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, y));
  ASSERT_EQ(inputOf(*view).surf.state, SURF_VERTICAL);
  EXPECT_EQ(send(WM_SETCURSOR, (WPARAM)view->load.window, HTCLIENT), 1);
  EXPECT_EQ(GetCursor(), (HCURSOR)programCursors.sizeNorthSouth);
  send(WM_LBUTTONUP, 0, MAKELPARAM(60, 220));
  EXPECT_EQ(send(WM_SETCURSOR, (WPARAM)view->load.window, HTCLIENT), 1);
  EXPECT_EQ(GetCursor(), (HCURSOR)programCursors.arrow);
  view->load.store = &textStore;
  programCursors = savedCursors;
}
