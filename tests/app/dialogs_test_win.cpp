// The remark and highlight dialogs from the program's resources, driven as a
// user would: OK writes the typed text, Cancel changes nothing, and the
// remark dialog in edit mode shows the text and its own captions. Also the
// Find dialog's caption and its fields read from the view, and CONTROL+S
// typed in it reaching its view.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/finddialog.h"
#include "editor/recentedit.h"
#include "editor/sessions.h"
#include "app/messageloop.h"
#include "lib/basic.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "res/resource.h"
#include "support/dialogscript_win.h"
#include "support/testbookmarks.h"
#include "text/load_fixture.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"
#include "view/viewset.h"

using namespace dialogscript;
using namespace typingtest;

namespace {

// The keys that reach the window standing in for the view's.
std::vector<std::pair<UINT, WPARAM>> viewKeys;
WNDPROC plainProcedure = nullptr;
LRESULT CALLBACK recordViewKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_CHAR) viewKeys.push_back({message, wParam});
  return CallWindowProcA(plainProcedure, window, message, wParam, lParam);
}

class TextDialogs : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha"}));
    view = viewOver(store);
    view->load.window = frame.window;
  }
  void TearDown() override { view->load.window = nullptr; }
  PlainWindow frame{100, 80, 900, 600};
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
};

TEST_F(TextDialogs, CancelInTheRemarkDialogChangesNothingAndOkTakesTheText) {
  copyString(view->search.state.findExpr.maskText, "kept", FIND_MASK_CHARS + 1);
  std::string caption, button;
  int result = runDriven(
      "Create Bookmark Remark",
      [&](HWND dialog) {
        char text[100];
        GetWindowTextA(dialog, text, sizeof(text));
        caption = text;
        typeAndPress(dialog, IDC_REMARK_TEXT, "typed", IDCANCEL);
      },
      [&] { return openRemarkDialog(view.get(), false); });
  ASSERT_TRUE(driver().done);
  EXPECT_NE(result, 0);
  EXPECT_EQ(caption, "Create Bookmark Remark");
  EXPECT_STREQ(view->search.state.findExpr.maskText, "kept");

  result = runDriven(
      "Edit Bookmark Remark",
      [&](HWND dialog) {
        EXPECT_EQ(itemText(dialog, IDC_REMARK_TEXT), "kept");
        button = itemText(dialog, IDOK);
        typeAndPress(dialog, IDC_REMARK_TEXT, "a remark", IDOK);
      },
      [&] { return openRemarkDialog(view.get(), true); });
  ASSERT_TRUE(driver().done);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(button, "Change Remark Line");
  EXPECT_STREQ(view->search.state.findExpr.maskText, "a remark");
  EXPECT_EQ(GetFocus(), frame.window) << "the focus returns to the view window";
}

TEST_F(TextDialogs, TheHighlightDialogAddsTheWord) {
  StringTable* list = view->getHighlightWords();
  ASSERT_NE(list, nullptr);
  list->reset();
  int result = runDriven(
      "Add Word Highlight", [&](HWND dialog) { typeAndPress(dialog, IDC_HIGHLIGHT_WORD, "beta", IDOK); },
      [&] { return openHighlightDialog(view.get()); });
  ASSERT_TRUE(driver().done);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(list->getCount(), 1);
  EXPECT_STREQ(list->getEntry(0, __LINE__), "any beta");
  result = runDriven(
      "Add Word Highlight", [&](HWND dialog) { typeAndPress(dialog, IDC_HIGHLIGHT_WORD, "gamma", IDCANCEL); },
      [&] { return openHighlightDialog(view.get()); });
  EXPECT_NE(result, 0);
  EXPECT_EQ(list->getCount(), 1);
}

TEST_F(TextDialogs, TheFindDialogShowsTheViewsMasksAndCloses) {
  RecordingCalls calls;
  int32_t savedCount = viewCount;
  View* savedFirst = views[0];
  viewCount = 1;
  views[0] = view.get();
  view->place.index = 0;
  copyString(view->search.state.findExpr.maskText, "alpha", FIND_MASK_CHARS + 1);
  copyString(view->search.state.pathMask, ".txt", PATH_MASK_CHARS + 1);
  openFindDialog(view.get());
  ASSERT_TRUE(isFindDialogOpen());
  HWND dialog = (HWND)viewSet.findDialogWindow;
  char caption[100];
  GetWindowTextA(dialog, caption, sizeof(caption));
  EXPECT_EQ(std::string(caption), std::string(view->getTitleMarker()) + " Find");
  EXPECT_EQ(itemText(dialog, IDC_FIND_TEXT), "alpha");
  EXPECT_EQ(itemText(dialog, IDC_FIND_PATH), ".txt");
  // A text longer than a field holds arrives cut to the field's buffer.
  const char* find = nullptr;
  const char* path = nullptr;
  bool filtered = true;
  SetDlgItemTextA(dialog, IDC_FIND_PATH, std::string(600, 'p').c_str());
  ASSERT_TRUE(getFindDialogState(view.get(), &find, &path, &filtered));
  EXPECT_EQ(strlen(path), (size_t)FIND_FIELD_CHARS);
  EXPECT_FALSE(filtered);
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(isFindDialogOpen());
  EXPECT_EQ(viewSet.findDialogView, -1);
  viewCount = savedCount;
  views[0] = savedFirst;
}

// CONTROL+S typed in a field of the Find dialog saves as it does in the
// view: the key goes to the dialog's view. Every other key stays in the dialog.
TEST_F(TextDialogs, ControlSInTheFindDialogGoesToItsView) {
  RecordingCalls calls;
  int32_t savedCount = viewCount;
  View* savedFirst = views[0];
  viewCount = 1;
  views[0] = view.get();
  view->place.index = 0;
  openFindDialog(view.get());
  ASSERT_TRUE(isFindDialogOpen());
  HWND dialog = (HWND)viewSet.findDialogWindow;
  HWND field = GetDlgItem(dialog, IDC_FIND_TEXT);
  SetFocus(field);
  plainProcedure = (WNDPROC)SetWindowLongPtrA(frame.window, GWLP_WNDPROC, (LONG_PTR)recordViewKeys);
  BYTE keys[256];
  GetKeyboardState(keys);
  const struct {
    BYTE control, alt;
    WPARAM key;
    bool toView;
  } cases[] = {
      {0x80, 0, 'S', true}, {0, 0, 'S', false}, {0x80, 0, 'A', false}, {0x80, 0x80, 'S', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.control) + " " + std::to_string(c.alt) + " " + (char)c.key);
    keys[VK_CONTROL] = c.control;
    keys[VK_MENU] = c.alt;
    SetKeyboardState(keys);
    viewKeys.clear();
    PostMessageA(field, WM_KEYDOWN, c.key, 1);
    pumpPendingMessages();
    bool reached = false;
    for (const auto& k : viewKeys) reached |= k.first == WM_KEYDOWN && k.second == c.key;
    EXPECT_EQ(reached, c.toView);
  }
  keys[VK_CONTROL] = keys[VK_MENU] = 0;
  SetKeyboardState(keys);
  SetWindowLongPtrA(frame.window, GWLP_WNDPROC, (LONG_PTR)plainProcedure);
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(isFindDialogOpen());
  viewCount = savedCount;
  views[0] = savedFirst;
}

}  // namespace

namespace {

// A file on disk edited in the only view, whose window is a plain one.
struct EditingFindDialog : LoadTest {
  PlainWindow frame{100, 80, 900, 600};
  TestBookmarkStore bookmarks;
  RecordingCalls calls;
  void SetUp() override {
    LoadTest::SetUp();
    standAloneOnScreen();
    view->load.window = frame.window;
    bookmarks.giveTo(*view);
    recentEdit = RecentEdit();
    dir.write("tree/a.txt", "foo one\nfoo two\n");
    ASSERT_EQ(view->loadTexts(path("tree").c_str(), 0, nullptr), 0);
    ASSERT_EQ(toggleEditor(view.get(), 0, store.getBlock(1)), RESULT_DONE);
  }
  void TearDown() override {
    if (isFindDialogOpen()) closeFindDialog();
    if (view->isEditing()) (void)revertAndCloseEditor(view.get());
    view->load.window = nullptr;
    recentEdit = RecentEdit();
    giveBackViewTable();
    LoadTest::TearDown();
  }
  HWND open() {
    openFindDialog(view.get());
    return isFindDialogOpen() ? (HWND)viewSet.findDialogWindow : nullptr;
  }
};

// The phrases a Find Next recorded come back when the dialog is opened
// again: the replacement stands in its field, so Replace keeps it.
TEST_F(EditingFindDialog, ReopeningShowsTheRecordedReplacement) {
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(itemText(dialog, IDC_FIND_PATH), "");   // nothing recorded yet
  SetDlgItemTextA(dialog, IDC_FIND_TEXT, "foo");
  SetDlgItemTextA(dialog, IDC_FIND_PATH, "bar");
  SendMessageA(dialog, WM_COMMAND, IDC_FIND_NEXT, 0);
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_FALSE(isFindDialogOpen());
  ASSERT_STREQ(recentEdit.replacement, "bar");
  dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(itemText(dialog, IDC_FIND_TEXT), "foo");
  EXPECT_EQ(itemText(dialog, IDC_FIND_PATH), "bar");
  SendMessageA(dialog, WM_COMMAND, IDC_FIND_REPLACE, 0);
  EXPECT_STREQ(recentEdit.replacement, "bar");
}

}  // namespace

namespace {

// Find Next, Find Previous and Replace take up to 489 characters of each
// field as the Repeat Edit phrases; the find mask holds what it can of the
// find phrase.
TEST_F(EditingFindDialog, TheButtonsTakeTheFieldsAsLongPhrases) {
  struct Case {
    int control;
    size_t typed, taken;
  } cases[] = {
      {IDC_FIND_NEXT, 400, 400},
      {IDC_FIND_PREVIOUS, 600, (size_t)FIND_PHRASE_CHARS},
      {IDC_FIND_REPLACE, 600, (size_t)FIND_PHRASE_CHARS},
  };
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.control) + " " + std::to_string(c.typed));
    recentEdit = RecentEdit();
    SetDlgItemTextA(dialog, IDC_FIND_TEXT, std::string(c.typed, 'q').c_str());
    SetDlgItemTextA(dialog, IDC_FIND_PATH, std::string(c.typed, 'r').c_str());
    SendMessageA(dialog, WM_COMMAND, c.control, 0);
    EXPECT_EQ(std::string(recentEdit.source), std::string(c.taken, 'q'));
    EXPECT_EQ(std::string(recentEdit.replacement), std::string(c.taken, 'r'));
    EXPECT_EQ(std::string(view->search.state.findExpr.maskText), std::string(std::min(c.taken, (size_t)FIND_MASK_CHARS), 'q'));
  }
}

}  // namespace
