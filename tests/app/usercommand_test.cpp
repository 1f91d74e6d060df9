// User commands: every placeholder of a template over one context, the
// outside text that reaches a started program or the command interpreter
// as the one argument it was, the actions' refusals, the "on key" blocks
// and the external command runner's wait and failure box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/extcommand.h"
#include "app/usercommand.h"
#include "lib/paths.h"
#include "lib/port.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "settings/config.h"
#include "support/cmdlineparse.h"
#include "support/fixtures.h"
#include "text/clipboard.h"
#include "view/inputstate.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"
#include "view/viewset.h"

using namespace typingtest;

namespace {

// ---- the expansion over a context ---------------------------------------------------------

const char* mouseText(void*, bool wholeLine, const char** outReason) {
  (void)outReason;
  // The whole line carries the record prefix "1:" that contextFor also names, which lets the table
  // below show that $mouseline cuts it off and yields "main.c: int x;".
  return wholeLine ? "1:main.c: int x;" : "word";
}
// Null means there is no text, and the reason set here is what the caller of the expansion gets to
// see.
const char* noMouseText(void*, bool, const char** outReason) {
  *outReason = "cursor outside text";
  return nullptr;
}
// Two lines with leading blanks and a parenthesis: $clipline must stop at the line break and keep
// the blanks, while $strip(clipline) takes just "argument" from between the parentheses.
const char* clipboardText(void*) { return "  call(argument);\r\nsecond line"; }

// The context starts zeroed, so whatever is not filled in stays null. That is how $repsrc and
// $repdst come to report a missing source and destination.
UserCommandContext contextFor(const char* file) {
  UserCommandContext c = {};
  c.findMask = "x&y";
  c.pathMask = ".cpp";
  c.currentFile = file;
  c.workingDirectory = "D:\\work\\";
  // The line is counted so that 12 here is printed as 11 by $linenum, while the column 7 comes out
  // unchanged as both $colnum and $colraw.
  c.mouseLineInFile = 12;
  c.mouseColumn = 7;
  c.recordPrefix = "1:";
  c.markMouseText = mouseText;
  c.readClipboard = clipboardText;
  return c;
}

TEST(UserCommandExpansion, EveryPlaceholderGivesItsValue) {
  // The name has a blank, an ampersand, a percent sign and two dots. The dots show that the
  // extension is what follows the last one, giving "a b&100%.tar" and "gz"; a leading dot, as in
  // ".profile", starts no extension.
  const char* const name = "C:\\my docs\\a b&100%.tar.gz";
  const int32_t clip = USER_COMMAND_CLIPBOARD;
  // The same value comes out differently by who reads it. As text it is bare; for a program it
  // gets quotes when it has blanks, so x&y stays plain; for the interpreter the quotes, & and %
  // are also escaped with a caret. Quotes already around a placeholder are not doubled. Without
  // the clipboard flag $clipline is left standing as written, and a quoted template ends at its
  // closing quote, so " never" is dropped.
  struct Case {
    const char* file;
    const char* templateText;
    int32_t flags;
    PlaceholderQuoting quoting;
    int rc;
    const char* expected;   // the text, or for RESULT_MISSING_INPUT the reason
  } cases[] = {
      {name, "$$findmask", 0, QUOTE_AS_TEXT, RESULT_DONE, "$findmask"},
      {name, "$findmask in $pathmask", 0, QUOTE_AS_TEXT, RESULT_DONE, "x&y in .cpp"},
      {name, "$fnbase|$fnext|$relfile", 0, QUOTE_AS_TEXT, RESULT_DONE, "a b&100%.tar|gz|a b&100%.tar.gz"},
      {".profile", "[$fnbase|$fnext]", 0, QUOTE_AS_TEXT, RESULT_DONE, "[.profile|]"},
      {"readme", "[$fnext]", 0, QUOTE_AS_TEXT, RESULT_DONE, "[]"},
      {name, "$curpath", 0, QUOTE_AS_TEXT, RESULT_DONE, "C:\\my docs"},
      {"x.txt", "$curpath", 0, QUOTE_AS_TEXT, RESULT_DONE, "."},
      {"x.txt", "$abspath|$absfile", 0, QUOTE_AS_TEXT, RESULT_DONE, "D:\\work\\|D:\\work\\x.txt"},
      {"sub\\x.txt", "$abspath", 0, QUOTE_AS_TEXT, RESULT_DONE, "D:\\work\\sub"},
      {name, "$linenum:$colnum:$colraw", 0, QUOTE_AS_TEXT, RESULT_DONE, "11:7:7"},
      {name, "$mouseword / $mouseline", 0, QUOTE_AS_TEXT, RESULT_DONE, "word / main.c: int x;"},
      {name, "$strip(clipline)", clip, QUOTE_AS_TEXT, RESULT_DONE, "argument"},
      {name, "$clipline", clip, QUOTE_AS_TEXT, RESULT_DONE, "  call(argument);"},
      {name, "$clipline", 0, QUOTE_AS_TEXT, RESULT_DONE, "$clipline"},
      {name, "a $repsrc", 0, QUOTE_AS_TEXT, RESULT_MISSING_INPUT, "no replace source is set"},
      {name, "a $repdst", 0, QUOTE_AS_TEXT, RESULT_MISSING_INPUT, "no replace destination is set"},
      {name, "\"say \\\"$relfile\\\"\" never", USER_COMMAND_QUOTED_TEMPLATE, QUOTE_AS_TEXT, RESULT_DONE,
       "say \"a b&100%.tar.gz\""},
      // Outside text is one argument for whoever reads the command.
      {name, "prog $curfile -n", 0, QUOTE_FOR_PROGRAM, RESULT_DONE, "prog \"C:\\my docs\\a b&100%.tar.gz\" -n"},
      {name, "prog \"$curfile\"", 0, QUOTE_FOR_PROGRAM, RESULT_DONE, "prog \"C:\\my docs\\a b&100%.tar.gz\""},
      {name, "prog $findmask", 0, QUOTE_FOR_PROGRAM, RESULT_DONE, "prog x&y"},
      {name, "prog $curfile", 0, QUOTE_FOR_INTERPRETER, RESULT_DONE, "prog ^\"C:\\my docs\\a b^&100^%.tar.gz^\""},
      {name, "prog \"$curfile\"", 0, QUOTE_FOR_INTERPRETER, RESULT_DONE,
       "prog ^\"C:\\my docs\\a b^&100^%.tar.gz^\""},
      {name, "$curfile", 0, QUOTE_AS_PARAMETER, RESULT_DONE, "\"C:\\my docs\\a b&100%.tar.gz\""},
      {"C:\\plain.txt", "$curfile", 0, QUOTE_AS_PARAMETER, RESULT_DONE, "C:\\plain.txt"},
  };
  for (const Case& c : cases) {
    UserCommandContext context = contextFor(c.file);
    UserCommandExpansion out;
    int rc = expandUserCommand(context, c.templateText, c.flags, c.quoting, &out);
    // Asserted rather than expected, since the result code decides which of the two fields of the
    // expansion is compared next.
    ASSERT_EQ(rc, c.rc) << c.templateText;
    if (rc == RESULT_DONE) EXPECT_STREQ(out.text, c.expected) << c.templateText;
    else EXPECT_STREQ(out.missingReason, c.expected) << c.templateText;
  }
}

TEST(UserCommandExpansion, AnEmptyFindMaskIsAnEmptyValue) {
  UserCommandContext context = contextFor("a.txt");
  context.findMask = "";
  UserCommandExpansion out;
  ASSERT_EQ(expandUserCommand(context, "[$findmask] prog $findmask", 0, QUOTE_FOR_PROGRAM, &out), RESULT_DONE);
  // Nothing is put in for the empty mask, not even an empty pair of quotes, although the quoting
  // is the one for programs. The blank after "prog" remains.
  EXPECT_STREQ(out.text, "[] prog ");
}

TEST(UserCommandExpansion, ALongResultOrAMissingClipboardFailsWithItsMessage) {
  UserCommandContext context = contextFor("a.txt");
  UserCommandExpansion out;
  // Ten characters over the limit without a single placeholder, so plain template text alone must
  // be caught by the length check.
  std::string longTemplate(USER_COMMAND_TEXT_LIMIT + 10, 'a');
  EXPECT_EQ(expandUserCommand(context, longTemplate.c_str(), 0, QUOTE_AS_TEXT, &out), RESULT_REPORTED);
  EXPECT_TRUE(logHas("buffer overflow in user command:"));
  std::string grows = std::string(USER_COMMAND_TEXT_LIMIT - 20, 'a') + " $curfile$curfile$curfile";
  EXPECT_EQ(expandUserCommand(context, grows.c_str(), 0, QUOTE_AS_TEXT, &out), RESULT_REPORTED);

  // From here on the same context is broken step by step. A clipboard without text is a failure
  // already written to the log, so the caller gets RESULT_REPORTED.
  context.readClipboard = [](void*) -> const char* { return nullptr; };
  EXPECT_EQ(expandUserCommand(context, "find $clipline", USER_COMMAND_CLIPBOARD, QUOTE_AS_TEXT, &out),
            RESULT_REPORTED);
  EXPECT_TRUE(logHas("command failed, no text found in clipboard:"));
  context.markMouseText = noMouseText;
  // A missing mouse text is not logged as an error; it comes back as RESULT_MISSING_INPUT with the
  // reason of the callback, for the caller to show.
  EXPECT_EQ(expandUserCommand(context, "$mouseword", 0, QUOTE_AS_TEXT, &out), RESULT_MISSING_INPUT);
  EXPECT_STREQ(out.missingReason, "cursor outside text");
  // A value with no text at all is the caller's fault, not an empty value.
  context.findMask = nullptr;
  EXPECT_EQ(expandUserCommand(context, "find $findmask", 0, QUOTE_AS_TEXT, &out), RESULT_REPORTED);
  EXPECT_TRUE(logHas("internal error in user command:"));
}

TEST(UserCommandParameter, QuotedAndPlainParametersAndTheirErrors) {
  // The parser takes non-const text, so the inputs are arrays and not literals. The quotes are
  // taken off the parameter, and the rest starts after all three blanks.
  char quoted[] = "\"C:\\a b.txt\"   rest words";
  char* parameter = nullptr;
  char* rest = nullptr;
  ASSERT_TRUE(parseCommandParameter(quoted, "reload", &parameter, &rest));
  EXPECT_STREQ(parameter, "C:\\a b.txt");
  EXPECT_STREQ(rest, "rest words");
  char open[] = "\"C:\\a b.txt";
  // An open quote and an empty text both give false, and the message names the command passed in,
  // here "reload" and below "monitor".
  EXPECT_FALSE(parseCommandParameter(open, "reload", &parameter, &rest));
  EXPECT_TRUE(logHas("missing closing quote on reload command."));
  char empty[] = "";
  EXPECT_FALSE(parseCommandParameter(empty, "monitor", &parameter, &rest));
  EXPECT_TRUE(logHas("missing parameter after monitor command."));
}

// ---- the runs on a view --------------------------------------------------------------------

struct StartedRun {
  std::string line;
  bool minimized;
};
// The port's callbacks capture nothing, so they reach the lists of the running test through these
// pointers. They are null between tests.
std::vector<StartedRun>* runs = nullptr;
std::vector<std::string>* interpreted = nullptr;
std::string lastBoxCaption, lastBoxText;

// Replaces process start, wait, interpreter and message box by recorders, so a command runs
// through the real expansion and actions without starting anything. Single tests put their own
// callbacks over these after SetUp.
class UserCommands : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("C:\\files\\a.txt", {"alpha", "beta"}));
    view = viewOver(store);
    runs = &started;
    interpreted = &shellLines;
    lastBoxCaption.clear();
    lastBoxText.clear();
    port.process.start = [](const char* line, bool minimized) -> ProcessHandle {
      runs->push_back(StartedRun{line, minimized});
      // Any non-null handle counts as a started program; the address of the list will do, as it is
      // never used as a process.
      return (ProcessHandle)runs;
    };
    port.process.wait = [](ProcessHandle, int32_t, int32_t* code) {
      *code = 3;
      // True means the program has ended, so a wait is over on its first turn with the exit code
      // 3.
      return true;
    };
    port.process.close = [](ProcessHandle) {};
    port.process.runInterpreter = [](const char* text) {
      interpreted->push_back(text);
      return (int32_t)0;
    };
    port.messageBox = [](int32_t, const char* caption, const char* text) {
      lastBoxCaption = caption;
      lastBoxText = text;
      return false;
    };
    // The view list is global. The test's view takes its first slot with a count of 1, so that a
    // command naming target 5 finds no view.
    savedCount = viewCount;
    savedFirst = views[0];
    viewCount = 1;
    views[0] = view.get();
  }
  void TearDown() override {
    // The list must let go of the view before the fixture's members are destroyed, or the slot
    // would point to freed memory.
    viewCount = savedCount;
    views[0] = savedFirst;
    runs = nullptr;
    interpreted = nullptr;
    // Held CONTROL and the abort flag are globals too; left set, they would reach into the next
    // test.
    ctrlDown = 0;
    userAbort = 0;
  }
  // Sets the name that $curfile expands to, in place of moving the mouse over a record.
  void setCurrentFile(const std::string& name) { copyString(view->hover.currentFile, name.c_str(), CURRENT_FILE_SIZE); }

  RecordingCalls calls;
  // The view refers to the store and is declared after it, so it is destroyed before it.
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  std::vector<StartedRun> started;
  std::vector<std::string> shellLines;
  int32_t savedCount = 0;
  View* savedFirst = nullptr;
};

// A round trip: each text goes in as file name, find mask and clipboard line, is expanded into one
// command line, and that line is parsed back. Four arguments must come out exactly as they went
// in, for a direct start and for the interpreter alike.
TEST_F(UserCommands, OutsideTextReachesTheProgramAndTheInterpreterAsOneArgument) {
  // Each text has a character with a meaning to one of the two readers: redirection, pipe, caret
  // and percent signs to the interpreter, quotes and a final backslash to the program's own
  // argument parsing. A backslash at the end could otherwise escape the closing quote.
  const char* texts[] = {"a & b", "a | b", "a < b", "a > b", "a ^ b", "100% %PATH%", "say \"hi\"", "trail\\"};
  for (const char* text : texts) {
    std::string name = std::string("C:\\my files\\") + text + ".txt";
    setCurrentFile(name);
    copyString(view->search.state.findExpr.maskText, text, SEARCH_MASK_SIZE);
    ASSERT_EQ(clipboard.putText(text), 0);
    // Both recorders are emptied for every text, so a size of 1 below means this round's command
    // and no earlier one.
    started.clear();
    shellLines.clear();
    // Two placeholders stand bare and one inside quotes of the template; both ways of writing must
    // end as one argument.
    ASSERT_EQ(runUserCommand(view.get(), "showargs $curfile $findmask \"$clipline\"", USER_ACTION_RUN, 0, nullptr,
                             USER_COMMAND_CLIPBOARD, nullptr),
              RESULT_DONE)
        << text;
    std::vector<std::string> expected = {"showargs", name, text, text};
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(parseLikeRuntime(started[0].line), expected) << started[0].line;

    ASSERT_EQ(runUserCommand(view.get(), "showargs $curfile $findmask \"$clipline\"", USER_ACTION_INTERPRETER, 0,
                             nullptr, USER_COMMAND_CLIPBOARD, nullptr),
              RESULT_DONE);
    ASSERT_EQ(shellLines.size(), 1u);
    bool acted = false;
    // The interpreter's line is read twice, as on a real run: first by the interpreter, which must
    // find nothing to act on, and then by the program from what the interpreter hands on.
    std::string handedOn = interpretLikeCmd(shellLines[0], &acted);
    EXPECT_FALSE(acted) << shellLines[0];
    EXPECT_EQ(parseLikeRuntime(handedOn), expected) << shellLines[0];
  }
}

TEST_F(UserCommands, ReloadingTheCurrentFileTakesTheWholeName) {
  setCurrentFile("C:\\my files\\a & b.txt");
  // The template has no quotes, yet the name contains blanks; the expansion must quote it as a
  // parameter or the reload would take "C:\my" alone. The second call has an opening quote without
  // its partner and is refused.
  ASSERT_EQ(runUserCommand(view.get(), "$curfile", USER_ACTION_RELOAD, 0, nullptr, 0, nullptr), RESULT_DONE);
  EXPECT_FALSE(logHas("missing parameter after reload command."));
  EXPECT_EQ(runUserCommand(view.get(), "\"C:\\a b.txt", USER_ACTION_RELOAD, 0, nullptr, 0, nullptr), RESULT_REPORTED);
  EXPECT_TRUE(logHas("missing closing quote on reload command."));
}

TEST_F(UserCommands, TheActionsRefuseWhatTheyCannotDo) {
  // Every row must come back as RESULT_REPORTED with its own message: a highlight without its
  // closing slash, text after it, an unknown color, a target slot without a view, and bad extra
  // words after monitor.
  struct Case {
    const char* templateText;
    int32_t action;
    int32_t target;
    const char* logged;
  } cases[] = {
      {"red /word", USER_ACTION_ADD_HIGHLIGHT, 0, "missing \"/\" delimiter after: /word"},
      {"red /word/ more", USER_ACTION_ADD_HIGHLIGHT, 0, "unexpected text after \"/\" delimiter:  more"},
      {"blau /word/", USER_ACTION_TOGGLE_HIGHLIGHT, 0, "no such color: \"blau\""},
      {"x", USER_ACTION_FIND_MASK, 5, "[error] no target window available to execute command."},
      {"a.txt wrong", USER_ACTION_MONITOR, 0, "unexpected text after monitor command:"},
      {"a.txt show=middle", USER_ACTION_MONITOR, 0, "wrong show parameter after monitor: \"middle\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runUserCommand(view.get(), c.templateText, c.action, c.target, nullptr, 0, nullptr), RESULT_REPORTED)
        << c.templateText;
    EXPECT_TRUE(logHas(c.logged)) << c.logged;
  }
  // A missing input is told apart from an error: its reason goes to the view's status line and the
  // code is RESULT_MISSING_INPUT.
  EXPECT_EQ(runUserCommand(view.get(), "x $repsrc", USER_ACTION_FIND_MASK, 0, nullptr, 0, nullptr),
            RESULT_MISSING_INPUT);
  EXPECT_STREQ(view->status.statusText, "no replace source is set");
  // Codes without an action do nothing.
  EXPECT_EQ(runUserCommand(view.get(), "x", 13, 0, nullptr, 0, nullptr), RESULT_DONE);
  // None of the refused commands may have reached the process port.
  EXPECT_TRUE(started.empty());
}

TEST_F(UserCommands, AHighlightIsAddedOnceAndToggledAway) {
  StringTable* list = view->getHighlightWords();
  ASSERT_NE(list, nullptr);
  // The list may hold words from elsewhere, so it is emptied to make the counts below exact.
  list->reset();
  ASSERT_EQ(runUserCommand(view.get(), "red /two words/", USER_ACTION_ADD_HIGHLIGHT, 0, nullptr, 0, nullptr),
            RESULT_DONE);
  ASSERT_EQ(list->getCount(), 1);
  // The slashes only delimit the words in the command; the entry is the color, a blank and the
  // words, blanks inside them included.
  EXPECT_STREQ(list->getEntry(0, __LINE__), "red two words");
  // The toggle gets the very text that added the entry, finds it in the list and removes it; the
  // count goes from 1 back to 0.
  ASSERT_EQ(runUserCommand(view.get(), "red /two words/", USER_ACTION_TOGGLE_HIGHLIGHT, 0, nullptr, 0, nullptr),
            RESULT_DONE);
  EXPECT_EQ(list->getCount(), 0);
}

TEST_F(UserCommands, AnOnKeyBlockRunsForItsKeyAndModifiers) {
  Config& config = liveConfig;
  // The table and the switch belong to the global configuration and are saved here. The
  // replacement is a local object, so the old pointer has to be back before this test ends.
  StringTable* saved = config.userCommands;
  uint8_t savedKeys = config.userKeys;
  StringTable blocks;
  // One entry is a whole block: the first line names the key with its modifiers, the indented
  // lines are its commands. The remark line must be skipped, and both run and status must take
  // effect.
  ASSERT_EQ(blocks.addEntry("key ctrl+f9\n   // a remark\n   run showargs $curfile\n   status ran"), 0);
  config.userCommands = &blocks;
  config.userKeys = 1;
  setCurrentFile("C:\\my files\\a&b.txt");
  EXPECT_FALSE(tryUserKey(view.get(), "f9"));   // CONTROL not held
  ctrlDown = 1;
  // True tells that the key was used up by a block. The same key without CONTROL gave false and
  // started nothing, which the single recorded start below confirms.
  EXPECT_TRUE(tryUserKey(view.get(), "f9"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].line, "showargs \"C:\\my files\\a&b.txt\"");
  EXPECT_TRUE(logHas("ran"));
  // With the switch off the block is not even tried, though CONTROL is still held and the block
  // still matches.
  config.userKeys = 0;
  EXPECT_FALSE(tryUserKey(view.get(), "f9"));
  config.userCommands = saved;
  config.userKeys = savedKeys;
}

// ---- the external command runner -------------------------------------------------------------

int32_t waitsLeft = 0;
// Counts the turns of the message pump during a wait, so that the abort can be set after a known
// number of them.
int32_t pumps = 0;

TEST_F(UserCommands, AWaitShowsItsNoticeAndEscapeEndsIt) {
  calls.rec.clock = 1000;
  waitsLeft = 100;
  pumps = 0;
  // The wait never ends by itself but moves the recorded clock on by the time asked for. The
  // notice, which depends on time passing, therefore appears without any real delay.
  port.process.wait = [](ProcessHandle, int32_t ms, int32_t*) {
    recorder->clock += (uint64_t)ms;
    return false;
  };
  port.pumpMessages = [] {
    // The abort comes in the twelfth turn, late enough for the notice to have been logged first.
    if (++pumps == 12) userAbort = 1;   // ESCAPE during the wait
  };
  int32_t code = 0;
  // The result 1 says that the program was started, even though the wait for it was broken off.
  // The exit code is then not known and is given as -1.
  EXPECT_EQ(runExternalCommand(view.get(), "-min longrunning.exe with arguments", &code, true, false), 1);
  ASSERT_EQ(started.size(), 1u);
  // The leading "-min" is an option for the runner: it is cut from the line and turns into the
  // minimized flag.
  EXPECT_EQ(started[0].line, "longrunning.exe with arguments");
  EXPECT_TRUE(started[0].minimized);
  EXPECT_EQ(code, -1);
  // The notice shortens the command; the last word is replaced by dots.
  EXPECT_TRUE(logHas("waiting for longrunning.exe with..."));
  EXPECT_TRUE(logHas("[error] wait for user command stopped"));
  EXPECT_EQ(userAbort.load(), 0);   // the stop was spent on this wait
  EXPECT_EQ(userCommandWaiting, 0);

  // A program that ends at once gives its exit code and no notice.
  port.process.wait = [](ProcessHandle, int32_t, int32_t* out) {
    *out = 7;
    return true;
  };
  EXPECT_EQ(runExternalCommand(view.get(), "-minimized quick.exe", &code, true, false), 1);
  EXPECT_EQ(code, 7);
  // The long spelling of the option must be removed as a whole. Cutting just "-min" would leave
  // "imized quick.exe" behind.
  EXPECT_FALSE(started.back().line.find("-minimized") == 0);
}

// While a started program is waited for, the find row says so instead of
// the search outcome; once it ended the outcome is back.
std::string* findRowSeen = nullptr;
// The wait and pump callbacks of the next test capture nothing and find the view and the string to
// fill through these two pointers.
View* waitingView = nullptr;

TEST_F(UserCommands, TheFindRowSaysAUserCommandIsWaitedFor) {
  std::string seen;
  findRowSeen = &seen;
  waitingView = view.get();
  copyString(view->search.state.findExpr.maskText, "alpha", SEARCH_MASK_SIZE);
  port.process.wait = [](ProcessHandle, int32_t ms, int32_t* code) {
    recorder->clock += (uint64_t)ms;
    *code = 0;
    // The program counts as running until a paint has filled the string, which guarantees that the
    // find row is looked at in the middle of the wait.
    return findRowSeen->size() > 0;
  };
  port.pumpMessages = [] {   // a paint while the wait goes on
    waitingView->composeMaskRows();
    *findRowSeen = waitingView->screen.text[waitingView->rows - 2];
  };
  // The call returns only when the wait is over, so the row seen meanwhile has to be kept by the
  // pump callback.
  ASSERT_EQ(runUserCommand(view.get(), "longrunning.exe", USER_ACTION_RUN_AND_WAIT, 0, nullptr, 0, nullptr),
            RESULT_DONE);
  // A search backwards from position 0 matches only at the start, so this tests the row's
  // beginning and allows padding behind it.
  EXPECT_EQ(seen.rfind("find: >alpha< - waiting for user command.", 0), 0u) << seen;
  EXPECT_EQ(seen.find("hit"), std::string::npos) << seen;
  // The row is composed anew, because the text of the last paint would still show the wait.
  view->composeMaskRows();
  EXPECT_EQ(std::string(view->screen.text[view->rows - 2]).find("waiting"), std::string::npos);
  findRowSeen = nullptr;
  waitingView = nullptr;
}

TEST_F(UserCommands, AProgramThatDoesNotStartIsExplainedWithThePath) {
  // A null handle is how the port says that nothing was started; the runner answers with 0.
  port.process.start = [](const char*, bool) -> ProcessHandle { return nullptr; };
  int32_t code = 0;
  // The last argument asks for quiet: the failure is still returned, but no box opens.
  EXPECT_EQ(runExternalCommand(view.get(), "nosuchprogram.exe x", &code, false, true), 0);
  EXPECT_TRUE(lastBoxCaption.empty());   // quiet
  // Here the program name and its parameter share one pair of quotes, so the whole is taken as a
  // name. The box adds a hint about that, which the unquoted command further down must not get.
  EXPECT_EQ(runExternalCommand(view.get(), "\"nosuch program.exe x\"", &code, false, false), 0);
  EXPECT_EQ(lastBoxCaption, "cannot run this command:");
  EXPECT_NE(lastBoxText.find("Make sure that application name and parameters are not within the same"),
            std::string::npos);
  // The variable may be unset, which gives null; the box is then expected to show an empty path.
  const char* path = getenv("PATH");
  EXPECT_NE(lastBoxText.find(std::string("PATH=") + (path ? path : "")), std::string::npos);
  EXPECT_EQ(runExternalCommand(view.get(), "nosuchprogram.exe", &code, false, false), 0);
  EXPECT_EQ(lastBoxText.find("Make sure that application name"), std::string::npos);
}

}  // namespace

namespace {

TEST(MouseOverText, ThePositionAgainstTheLinesAndTheirBlanks) {
  TextStore store{&programLineClassifier()};
  load(store, Stream().file("a.txt", {"ab  cd", "x"}));
  std::unique_ptr<View> view = viewOver(store);
  // Fixed origins make the pixel positions below predictable; a y of 2 lies above the text top of
  // 8. With the top line at 0, a line's number is also its row on the screen.
  view->textLeft = 10;
  view->textTop = 8;
  view->search.state.topLine = 0;
  int32_t line = lineOf(store, "ab  cd");
  // The modes grow stricter. Mode 0 accepts any place in a row that has a line, even column 7
  // behind the six characters of "ab  cd"; modes 1 and 2 end with the line but accept its blanks;
  // mode 3 wants a character that is not blank. Above the text and below the last line every mode
  // says no.
  struct Case {
    int32_t row, column;   // of the text area; row -1: above it
    bool modes[4];
  } cases[] = {
      {line, 0, {true, true, true, true}},      // on 'a'
      {line, 2, {true, true, true, false}},     // the blanks between two words
      {line, 7, {true, false, false, false}},   // behind the line's end
      {line + 1, 0, {true, true, true, true}},
      {-1, 0, {false, false, false, false}},
      {1000, 0, {false, false, false, false}},   // below the last line
  };
  for (const Case& c : cases) {
    // The extra pixel puts the mouse inside the character cell and not on the border to its
    // neighbour.
    view->hover.lastMouseX = view->textLeft + c.column * view->charWidth + 1;
    view->hover.lastMouseY = c.row < 0 ? 2 : view->textTop + c.row * view->lineHeight + 1;
    for (int32_t mode = 0; mode < 4; mode++)
      EXPECT_EQ(isMouseOnText(view.get(), mode), c.modes[mode]) << c.row << ":" << c.column << " mode " << mode;
  }
}

}  // namespace
