// The setup dialog's message handling on a dialog kept in memory: pages,
// text rows and their limit, the configuration-path row, the history field,
// the exclusive pair 229/233, the Explorer registration with and without
// rights, the extension boxes, hover help, Escape and Enter. The dialog in
// memory is the POSIX body of the dialog controls; the windows tree drives
// the real dialog (setupdialog_test_win.cpp).
#include <gtest/gtest.h>

#ifndef _WIN32

#include <cstring>
#include <string>

#include "app/commands.h"
#include "app/setupcalls.h"
#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "support/testsurroundings.h"
#include "settings/config.h"
#include "settings/desktopqueries.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "settings/startupenv.h"
#include "setup/dialogcontrols.h"
#include "setup/installhelper.h"
#include "setup/memoryhive.h"
#include "setup/setupdialog.h"
#include "support/fixtures.h"
#include "support/testbookmarks.h"
#include "support/testdesktop.h"
#include "support/testport.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

// Rows of the option table without a control in template 100.
bool hasControl(int32_t id) {
  // The ids named here are gaps, so SetUp leaves them out of the model: 264 gets no control, while
  // 265 does.
  return !((id >= 145 && id <= 151) || (id >= 240 && id <= 244) || id == 248 || id == 249 ||
           (id >= 256 && id <= 259) || id == 264 || (id >= 267 && id <= 269) || id == 271);
}

// These three live at file scope because the port hooks below are lambdas without captures and can
// reach no fixture member. SetUp resets them, so no test sees the answers of the one before.
bool configExists = false;
bool answerYes = false;
std::string lastBox;

// The configuration the table is linked to, with the path of the test's own.
struct DialogTableLinks final : OptionTableLinks {
  const OptionTableLinks* linked = nullptr;   // the links in place before the test
  // Questions the tests do not answer themselves go on to the links in place before. Without such
  // links the answer is 1, here and in mapLine.
  int32_t touch(int32_t id) const override { return linked ? linked->touch(id) : 1; }
  int32_t mapLine(int32_t id, const char* keyword) const override { return linked ? linked->mapLine(id, keyword) : 1; }
  // The row id does not matter: the path is fixed and a test switches only whether the file
  // exists. The exists pointer may be null.
  const char* configPath(int32_t, bool* exists) const override {
    if (exists) *exists = configExists;
    return "C:\\velm\\velm-config.txt";
  }
  bool underLinux() const override { return linked && linked->underLinux(); }
};

// Drives a SetupDialog by handing messages straight to handleMessage. The dialog reads its input
// from the model and writes its output there, so a test changes a control, sends the message and
// looks at the model, the option table or the hive. The globals that SetUp redirects to members
// must be put back in TearDown, before those members are destroyed.
struct SetupDialogTest : testing::Test {
  DialogTableLinks tableLinks;
  TestBookmarkStore bookmarks;   // the program's bookmark store, as start-up makes it
  // Declared before the view, so that the view made over this store is destroyed first.
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  DialogModel model;
  SetupDialog dialog;
  MemoryHive hive;
  TestPort testPort;
  View* savedFirst = nullptr;
  int32_t savedCount = 0;

  void SetUp() override {
    // The option table is set up before its links are swapped below, so the links saved are the
    // ones init left in place.
    ASSERT_EQ(vlConfig.init(), 0);
    load(store, Stream().file("a.txt", {"alpha", "beta"}));
    view = viewOver(store);
    savedFirst = views[0];
    savedCount = viewCount;
    views[0] = view.get();
    viewCount = 1;
    // The bare index expression is there for its side effect: it adds a default control for each
    // id that has one.
    for (int32_t id = OPTION_FIRST_ID; id <= OPTION_LAST_ID; id++)
      if (hasControl(id)) model.controls[id];
    tableLinks.linked = vlConfig.links;
    vlConfig.links = &tableLinks;
    configExists = false;
    answerYes = false;
    lastBox.clear();
    port.messageBox = [](int32_t, const char* caption, const char* text) {
      lastBox = std::string(caption) + ": " + text;
      return answerYes;
    };
    // No timer ever fires here. Whatever expires must be noticed while a later message is handled.
    port.setTimer = [](void*, int32_t, int32_t) {};
    port.killTimer = [](void*, int32_t) {};
    // A fixed program path keeps paths derived from it independent of where the test binary lies.
    port.readOwnPath = [](char* buffer, int32_t size, long* errorNumber) {
      return answerOwnPath("C:\\velm\\velm.exe", buffer, size, errorNumber);
    };
    memset(&installHelper, 0, sizeof(installHelper));
    registryHive = &hive;
    // The page shown last outlives a dialog object, so each test has to start again from the first
    // page.
    setupState.page = 1;
    dialog.owner = view.get();
    // Done last, so that logHas cannot find lines logged during the set-up.
    clearMessageLog();
  }
  // Runs before the fixture's members are destroyed, so neither the view list nor the registry
  // pointer is left aimed at a dead view or hive.
  void TearDown() override {
    views[0] = savedFirst;
    viewCount = savedCount;
    registryHive = nullptr;
    vlConfig.links = tableLinks.linked;
    (void)liveConfig.setConfigPath("");   // the lookups of the test leave their suggestion there
    (void)vlConfig.resetToDefaults();
  }

  // May be sent more than once to the same dialog and model; the configuration-path test does so
  // to refill the rows.
  void open() { dialog.handleMessage(&model, DIALOG_INIT, 0, 0); }
  void command(int32_t id) { dialog.handleMessage(&model, DIALOG_COMMAND, (uintptr_t)id, 0); }
  // The text goes into the model before the command is sent, the order in which a real edit
  // control reports a change: the handler reads the field as it already stands.
  void type(int32_t id, const std::string& text) {
    model.controls[id].text = text;
    command(id);
  }
  // As with type, the box already has its new state when the command arrives. The handler may set
  // it back, for instance after a declined question.
  void click(int32_t id, bool checked) {
    model.controls[id].checked = checked;
    command(id);
  }
  std::string field(int32_t id) { return model.controls[id].text; }
};

void setPath(const std::string& path) {
#ifdef _WIN32
  _putenv(("PATH=" + path).c_str());
#else
  setenv("PATH", path.c_str(), 1);
#endif
}

}  // namespace

TEST_F(SetupDialogTest, ShowsTheFirstPageFirstAndReopensOnTheLastPage) {
  open();
  EXPECT_TRUE(model.controls[124].visible);
  EXPECT_FALSE(model.controls[140].visible);
  EXPECT_TRUE(model.controls[101].visible);   // page buttons always
  // Messages go to a field of the page shown: 134 on the first page, 220 after button 103. Tests
  // that change page must therefore look for their message in another control.
  EXPECT_EQ(dialog.messageFieldId, 134);
  command(103);
  EXPECT_EQ(dialog.messageFieldId, 220);
  EXPECT_EQ(model.focus, 103);
  EXPECT_TRUE(model.controls[172].visible);
  EXPECT_FALSE(model.controls[124].visible);

  // The second dialog is a new object, so the 220 it reports after DIALOG_INIT must come from the
  // page remembered outside the dialog.
  DialogModel again = model;
  SetupDialog second;
  second.owner = view.get();
  second.handleMessage(&again, DIALOG_INIT, 0, 0);
  EXPECT_EQ(second.messageFieldId, 220);
  EXPECT_TRUE(again.controls[172].visible);
}

TEST_F(SetupDialogTest, ATextRowStoresUpToItsLimitAndRefusesOneCharacterMore) {
  open();
  command(102);
  // 501 characters is exactly the limit the message below names, so this text is stored whole.
  // With the "b" added it is 502, and the row keeps its former value.
  std::string fits(501, 'a');
  type(140, fits);
  EXPECT_EQ(std::string(vlConfig.getString(OPT_FILE_MASK)), fits);
  type(140, fits + "b");
  EXPECT_EQ(std::string(vlConfig.getString(OPT_FILE_MASK)), fits);   // kept, not cut
  // The refusal shows up in 160, since button 102 has switched away from the first page and its
  // field 134.
  EXPECT_EQ(field(160), "text too long: up to 501 characters are stored.");
}

TEST_F(SetupDialogTest, TheConfigurationRowSaysWhetherTheFileExists) {
  struct Case {
    bool exists;
    const char* label;
    const char* button;
  } cases[] = {{false, "suggested path:", "create"}, {true, "current path:", "edit"}};
  // Each pass opens the same dialog anew. The button's caption is checked in the option table's
  // row, not in the model.
  for (const Case& c : cases) {
    configExists = c.exists;
    open();
    EXPECT_EQ(field(107), c.label);
    EXPECT_EQ(field(108), "C:\\velm\\velm-config.txt");
    EXPECT_STREQ(vlConfig.rowOf(109)->text, c.button);
  }
  // "create" closes the dialog with the suggested path pending.
  configExists = false;
  // The last opening found an existing file, and the dialog is not opened again. That the button
  // now creates instead of edits shows that the press goes by the current answer.
  command(109);
  EXPECT_TRUE(model.ended);
  EXPECT_EQ(dialog.pendingAction, SETUP_PENDING_CREATE_FOUND);
  EXPECT_STREQ(dialog.createToPath, "C:\\velm\\velm-config.txt");

  // With SHIFT held the Documents folder is suggested instead.
  TestDesktop documents;
  // Any folder asked for gets the same answer. A return of 0 reports success.
  documents.folders = [](int32_t, char* buffer, int32_t) -> int32_t {
    strcpy(buffer, "C:\\Users\\me\\Documents");
    return 0;
  };
  DesktopQueries* savedDesktop = liveConfig.desktop;
  liveConfig.desktop = &documents;
  port.isKeyHeld = [](int32_t key) { return key == KEY_SHIFT; };
  // A fresh dialog, since the first has ended and already carries a pending action and path.
  SetupDialog shifted;
  shifted.owner = view.get();
  DialogModel again = model;
  // The copied model still says ended from the first dialog. Left so, the expectation below would
  // hold without the button doing anything.
  again.ended = false;
  shifted.handleMessage(&again, DIALOG_INIT, 0, 0);
  shifted.handleMessage(&again, DIALOG_COMMAND, 109, 0);
  EXPECT_TRUE(again.ended);
  EXPECT_STREQ(shifted.createToPath, "C:\\Users\\me\\Documents\\velm-config.txt");
  liveConfig.desktop = savedDesktop;
}

TEST_F(SetupDialogTest, ASecondOpeningAndTheProgramsEndAreRefusedWhileItIsOpen) {
  // The pointer alone marks the dialog as open; nothing has to be running for the refusals below.
  setupState.dialog = &dialog;
  EXPECT_EQ(view->executeCommand(CMD_SETUP_DIALOG, 0, 0), 0);
  EXPECT_STREQ(view->status.statusText, "Setup dialog is already open.");
  // 9 is the refusal code, both here and from runSetupDialog. The menu command instead returns 0
  // and puts its reason in the status line.
  EXPECT_EQ(openSetupWorkspacePage(view.get()), 9);
  EXPECT_EQ(view->closeOrExit(true), 0);   // stayed
  EXPECT_TRUE(logHas("cannot exit velm as long as setup is open"));
  EXPECT_EQ(runSetupDialog(view.get(), -1), 9);
  EXPECT_TRUE(logHas("Dialog already open, please close first"));
  // Cleared before the fixture's dialog is destroyed, or later tests would find a dialog that
  // seems open.
  setupState.dialog = nullptr;
}

TEST_F(SetupDialogTest, TheHistoryFieldIsClampedToFifteenSteps) {
  open();
  command(105);
  // Typing 20 stores 15 while the field still reads 20, so the clamp does not overwrite the text
  // under the user's cursor. 7 is within the limit and is stored as typed.
  type(274, "20");
  EXPECT_STREQ(vlConfig.getString(OPT_HISTORY_STEPS), "15");
  EXPECT_EQ(field(274), "20");   // the field keeps what was typed
  EXPECT_EQ(field(282), "up to 15 history steps are supported.");
  type(274, "7");
  EXPECT_STREQ(vlConfig.getString(OPT_HISTORY_STEPS), "7");
}

TEST_F(SetupDialogTest, OneClickSearchAndOneClickEditExcludeEachOther) {
  open();
  command(104);
  // Exactly one of the two is on after each step. Ticking 229 gives 1/0 and ticking 233 gives 0/1.
  // Unticking 233 does not leave both off but brings 229 back, 1/0, and unticking 229 brings 233
  // back, 0/1.
  struct Step {
    int32_t id;
    bool checked;
    int32_t search, edit;
  } steps[] = {{229, true, 1, 0}, {233, true, 0, 1}, {233, false, 1, 0}, {229, false, 0, 1}};
  for (const Step& s : steps) {
    click(s.id, s.checked);
    EXPECT_EQ(vlConfig.getInt(229), s.search) << s.id;
    EXPECT_EQ(vlConfig.getInt(233), s.edit) << s.id;
    // Checked also after clicks on 233, where the test has not touched box 229 itself: the dialog
    // must update the partner's box. The open view takes over the setting at once.
    EXPECT_EQ(model.controls[229].checked, s.search == 1);   // refilled
    EXPECT_EQ(view->display.oneClickSearch, s.search);
  }
}

TEST_F(SetupDialogTest, ExplorerRegistrationAsksAndReportsMissingRights) {
  open();
  // Declined: nothing registered, the box unchecked again.
  click(124, true);
  EXPECT_NE(lastBox.find("Do you really want to continue?"), std::string::npos);
  EXPECT_EQ(vlConfig.getInt(124), 0);
  EXPECT_FALSE(model.controls[124].checked);
  // An empty dump shows that the question comes before the first write to the registry.
  EXPECT_EQ(hive.dump(), "");

  // Without rights on the classes root.
  answerYes = true;
  // A key has to exist before it can be made read-only. With Folder locked the folder verb cannot
  // be written below it.
  hive.putText(REGISTRY_CLASSES_ROOT, "Folder", nullptr, "Folder");
  hive.find(REGISTRY_CLASSES_ROOT, "Folder")->readOnly = true;
  click(124, true);
  EXPECT_EQ(field(134), "ERROR: missing admin rights. Please rerun Velmora View as Administrator to allow such changes.");
  EXPECT_EQ(vlConfig.getInt(124), 0);
  // The extension boxes depend on the Explorer registration, so a failed one leaves them disabled.
  EXPECT_FALSE(model.controls[127].enabled);

  // With rights: verb and class, the extension boxes enabled.
  hive.keys.clear();
  click(124, true);
  EXPECT_TRUE(installHelper.isArchiveClassRegistered());
  EXPECT_TRUE(model.controls[127].enabled);
  click(124, false);
  EXPECT_FALSE(installHelper.isArchiveClassRegistered());
  EXPECT_FALSE(model.controls[127].enabled);
}

TEST_F(SetupDialogTest, TheExtensionBoxesDoWhatTheySay) {
  // The extension already belongs to another program. That owner has to come back whenever the
  // registration is undone.
  hive.putText(REGISTRY_CLASSES_ROOT, ".zip", nullptr, "Other.zip");
  std::string before = hive.dump();
  answerYes = true;
  open();
  click(124, true);
  for (int32_t id = 126; id <= 130; id++) EXPECT_TRUE(model.controls[id].enabled);
  // One key of the folder verb disappears without the dialog's doing, so the later unticking works
  // on an incomplete registration.
  hive.keys.erase(MemoryHive::keyName(REGISTRY_CLASSES_ROOT, "Folder\\shell\\Velm\\command"));

  // 126 stands for "all": one click registers the extensions of every group and ticks the group
  // boxes 127 to 130.
  click(126, true);
  for (const char* ext : {".zip", ".jar", ".aar", ".tar", ".bz2", ".xpi"}) EXPECT_TRUE(installHelper.isExtensionRegistered(ext)) << ext;
  for (int32_t id = 127; id <= 130; id++) EXPECT_TRUE(model.controls[id].checked) << id;

  click(127, false);   // unchecking a group unchecks "all"
  EXPECT_FALSE(installHelper.isExtensionRegistered(".zip"));
  EXPECT_EQ(hive.text(REGISTRY_CLASSES_ROOT, ".zip", nullptr), "Other.zip");
  EXPECT_FALSE(model.controls[126].checked);

  click(126, true);
  click(126, false);   // unchecking "all" unregisters every group
  for (int32_t id = 127; id <= 130; id++) EXPECT_FALSE(model.controls[id].checked) << id;
  click(124, false);
  EXPECT_EQ(hive.text(REGISTRY_CLASSES_ROOT, ".zip", nullptr), "Other.zip");
  // Child before parent. The results are ignored, as a key may be gone already; what counts is the
  // comparison with the first dump.
  for (const char* empty : {"Folder\\shell\\Velm", "Folder\\shell", "Folder"})
    (void)hive.deleteKey(REGISTRY_CLASSES_ROOT, empty);
  EXPECT_EQ(hive.dump(), before);

  // Without rights: the error is logged and the field asks for an administrator.
  hive.find(REGISTRY_CLASSES_ROOT, ".zip")->readOnly = true;
  click(127, true);
  EXPECT_EQ(field(134), "rerun Velm as Admin to allow changes.");
  EXPECT_TRUE(logHas("cannot write registry"));
  EXPECT_FALSE(model.controls[127].checked);
}

// Tick the Explorer box, Yes, tick a group, untick the Explorer box: the
// registry is the one before, and the group's box says it is off.
TEST_F(SetupDialogTest, UntickingTheExplorerBoxTakesTheExtensionsBackToo) {
  // Another verb under Folder exists beforehand, so the dump comparison also shows that the shared
  // parent keys and the foreign verb survive.
  hive.putText(REGISTRY_CLASSES_ROOT, "Folder\\shell\\open\\command", nullptr, "explorer.exe");
  hive.putText(REGISTRY_CLASSES_ROOT, ".zip", nullptr, "Other.zip");
  const std::string before = hive.dump();
  answerYes = true;
  open();
  click(124, true);
  // Two groups are ticked one by one, without "all", and both must be taken back by unticking the
  // Explorer box.
  click(128, true);
  click(127, true);
  ASSERT_TRUE(installHelper.isExtensionRegistered(".jar"));
  click(124, false);
  EXPECT_EQ(hive.dump(), before);
  for (int32_t id = 126; id <= 130; id++) EXPECT_EQ(vlConfig.getInt(id), 0) << id;
  EXPECT_FALSE(model.controls[128].checked);

  // A class that cannot be written takes the verb this step made with it.
  hive.putText(REGISTRY_CLASSES_ROOT, "VelmoraViewArchive", nullptr, "Velm Browsable Archive");
  // Only the class is locked, so the verb can still be written. The unchanged dump afterwards
  // proves that the half-finished registration was undone.
  hive.find(REGISTRY_CLASSES_ROOT, "VelmoraViewArchive")->readOnly = true;
  const std::string locked = hive.dump();
  click(124, true);
  EXPECT_EQ(field(134), "ERROR: missing admin rights. Please rerun Velmora View as Administrator to allow such changes.");
  EXPECT_EQ(hive.dump(), locked);
}

TEST_F(SetupDialogTest, HoverHelpFillsTheMessageFieldUntilItExpires) {
  uint64_t now = 1000;
  // A lambda without captures cannot use the local now, but it can read a static pointer to it, so
  // the test can move time forward.
  static uint64_t* clock;
  clock = &now;
  port.getTicks = [] { return *clock; };
  open();
  vlConfig.rowOf(122)->help = "bookmarks go to the end";
  vlConfig.rowOf(119)->help = "";
  dialog.handleMessage(&model, DIALOG_SET_CURSOR, 122, 0);
  EXPECT_EQ(field(134), "bookmarks go to the end");
  dialog.handleMessage(&model, DIALOG_SET_CURSOR, 119, 0);   // no help: unchanged
  EXPECT_EQ(field(134), "bookmarks go to the end");
  // The help appeared at 1000 and the clock now says 3001, past its time. As timers do nothing
  // here, the mouse message is what clears the field.
  now += 2001;
  dialog.handleMessage(&model, DIALOG_MOUSE_MOVE, 0, 0);
  EXPECT_EQ(field(134), "");

  // A pinned message holds off the hover help until it expires.
  (void)dialog.showMessage(5000, "pinned %d", 1);
  dialog.handleMessage(&model, DIALOG_SET_CURSOR, 122, 0);
  EXPECT_EQ(field(134), "pinned 1");
}

TEST_F(SetupDialogTest, EnterIsNoRowAndEscapeCloses) {
  open();
  // Enter arrives as command id 1, which belongs to no option row. It is logged and must not close
  // the dialog, unlike the cancel id.
  command(1);
  EXPECT_TRUE(logHas("conf.wrong.id 1"));
  EXPECT_FALSE(model.ended);
  command(DIALOG_CANCEL_ID);
  EXPECT_TRUE(model.ended);
  EXPECT_EQ(dialog.pendingAction, SETUP_PENDING_NONE);
}

TEST_F(SetupDialogTest, LineSpacingStaysWithinItsBoundsAndSelectsTheFont) {
  open();
  command(103);
  // Element 3 of a font's array is its line spacing, with -30 as the lowest value and 100 as the
  // highest. A press at either bound leaves the number as it is.
  ASSERT_EQ(vlConfig.setArrayValue(173, 3, -30), 0);
  command(176);   // "-" of main font 1
  EXPECT_EQ(vlConfig.getArrayValue(173, 3), -30);
  ASSERT_EQ(vlConfig.setArrayValue(182, 3, 100), 0);
  command(186);   // "+" of main font 2
  EXPECT_EQ(vlConfig.getArrayValue(182, 3), 100);
  // The press changed no spacing, yet it selects main font 2: 179 goes on and 170 off.
  EXPECT_EQ(vlConfig.getInt(179), 1);
  EXPECT_EQ(vlConfig.getInt(170), 0);
  // "+" of main font 1 goes from -30 to -29, updates the number shown in row 175 and selects font
  // 1 again.
  command(177);
  EXPECT_EQ(vlConfig.getArrayValue(173, 3), -29);
  EXPECT_EQ(vlConfig.getInt(175), -29);
  EXPECT_EQ(vlConfig.getInt(170), 1);
}

TEST_F(SetupDialogTest, LoadFromThatCannotSaveTheOpenSetSaysSoInTheDialog) {
  // The open set's changes cannot be written: a base path in a folder that does not exist.
  TempDir dir;
  ASSERT_EQ(vlConfig.setBookmarkPath((dir.file("gone") + "/marks").c_str()), 0);
  // Together these make set 1 look open, with unsaved changes and a path that needs no further
  // question, so loading another must first try to save.
  testBookmarks().openSet = 1;
  testBookmarks().changed = true;
  testBookmarks().pathConfirmed = true;
  open();
  command(116);
  // The refusal names what failed and keeps the set.
  std::string shown = field(134), kept = ", set 1 stays open.";
  // The text is checked at its start and its end only, since a part between them may depend on the
  // temporary folder.
  EXPECT_EQ(shown.rfind("cannot write bookmark file", 0), 0u) << shown;
  // The size test comes first because the subtraction is unsigned: a shorter text would give a
  // huge start position.
  EXPECT_TRUE(shown.size() > kept.size() && shown.compare(shown.size() - kept.size(), kept.size(), kept) == 0)
      << shown;
  EXPECT_EQ(testBookmarks().openSet, 1);
  EXPECT_TRUE(testBookmarks().changed);
  testBookmarks().openSet = -1;
  testBookmarks().changed = false;
  testBookmarks().pathConfirmed = false;
}

TEST_F(SetupDialogTest, TheDesktopIconQuestionDeclinedDoesNothingAndAFailureIsShown) {
  // Declining returns 1. A failed attempt after Yes returns 0 and is told by its box.
  EXPECT_EQ(createDesktopShortcut(view.get()), 1);
  EXPECT_NE(lastBox.find("Do you want to create an icon now?"), std::string::npos);
  // Without a shell no link can be made: the failure is said, not passed over.
  answerYes = true;
  EXPECT_EQ(createDesktopShortcut(view.get()), 0);
  EXPECT_EQ(lastBox, "error: shortcut icon creation failed.");
}

TEST_F(SetupDialogTest, TheInputTestShowsThePathAndTheMouseButtons) {
  const char* was = getenv("PATH");
  // Copied before PATH is changed, as the pointer from getenv may not outlast a setenv.
  std::string saved = was ? was : "";
  setPath("C:\\a;C:\\b");
  dialog.handleInputTest(&model, DIALOG_INIT, 0, 0);
  // Restored before the first expectation; the text has already been built from the test's value,
  // with the semicolon shown as a space.
  setPath(saved);
  EXPECT_EQ(field(134), "the PATH contains:\nC:\\a C:\\b");
  // For the extra buttons the number is in the high word of wParam: 0x20000 shifted right by 16 is
  // 2.
  struct Case {
    uint32_t message;
    uintptr_t wParam;
    const char* text;
  } cases[] = {{DIALOG_LEFT_DOWN, 0, "Left mouse button pressed."},
               {DIALOG_RIGHT_UP, 0, "Right mouse button released."},
               {DIALOG_EXTRA_DOWN, 0x20000, "Extra button no. 2 pressed"}};
  for (const Case& c : cases) {
    dialog.handleInputTest(&model, c.message, c.wParam, 0);
    EXPECT_EQ(field(134), c.text);
  }
}

#endif
