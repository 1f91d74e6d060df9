// The first load's decision: how the command line splits into tokens, which
// load each kind of command line chooses, the trailing separators of a
// single target, and the parameter texts the file-set load hands on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/commandline.h"
#include "lib/coi/libfixtures.h"
#include "lib/result.h"
#include "settings/commandline.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "view/screen.h"

namespace {

// The colour-mode test writes this line at the head of a file. decideFirstLoad then sets
// colourText in the plan and switches the colour text mode on.
const char* const COLOUR_HEADER = "<interleaved-attributes-text version=\"1.0\" prefix=\"\">\n";

// The decision on a copy of the text with the reserve start-up gives it.
struct Decided {
  FirstLoadPlan plan;
  // The command line as the decision leaves it. decideFirstLoad edits its buffer in place: it
  // shortens a single folder and empties the text after a help word.
  std::string commandLine;
};

// Gives decideFirstLoad a writable buffer of its own and returns both outcomes, the plan and the
// edited text. The text is copied into a std::string before the buffer is freed. A result other
// than RESULT_DONE fails the test but still returns, so the caller's checks run too.
Decided decide(const std::string& text) {
  Decided result;
  // calloc fills the text and its reserve with zeros. The memcpy brings no terminator along, so
  // the first zero of the reserve ends the string.
  char* copy = (char*)calloc(text.size() + COMMAND_LINE_RESERVE, 1);
  memcpy(copy, text.c_str(), text.size());
  // A local Decided leaves its plan uninitialised. Zeroing it makes a field the decision doesn't
  // touch read as 0.
  memset(&result.plan, 0, sizeof(result.plan));
  EXPECT_EQ(decideFirstLoad(copy, &result.plan), RESULT_DONE) << text;
  result.commandLine = copy;
  free(copy);
  return result;
}

// The decision writes global state, the workspace path in vlConfig and the colour mode in
// composerState. Tests that call decide() use this fixture so that one test's load doesn't colour
// the next.
struct DecisionFixture : testing::Test {
  void SetUp() override {
    // A static local is initialised once, so init() runs in the first SetUp of the process and
    // later ones only reset the options.
    static bool optionRowsReady = vlConfig.init() == 0;
    (void)optionRowsReady;
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
    bookOptionGiven = 0;
    composerState.colourTextMode = 0;
  }
  void TearDown() override { composerState.colourTextMode = 0; }
};

}  // namespace

// Blanks inside quotes don't separate. In pre"fix a" b the quoted blank joins, which gives 2
// tokens, and the first token is just the quoted part, fix a, without pre. An empty line still
// counts as one token, with empty text.
TEST(CommandLineSplit, BlanksOutsideQuotesSeparateTokensAndQuotesLeaveTheFirstToken) {
  struct Case {
    const char* line;
    int32_t count;
    const char* first;
  } cases[] = {
      {"", 1, ""},
      {"folder", 1, "folder"},
      {"a b c", 3, "a"},
      {"\"my folder\" .txt", 2, "my folder"},
      {"\"a b\"", 1, "a b"},
      {"-dir \"x y\" -file .c", 4, "-dir"},
      {"pre\"fix a\" b", 2, "fix a"},
  };
  for (const Case& c : cases) {
    FirstLoadPlan plan;
    splitCommandLine(c.line, &plan);
    EXPECT_EQ(plan.tokenCount, c.count) << c.line;
    EXPECT_STREQ(plan.firstToken, c.first) << c.line;
  }
}

// Both tests compare case-sensitively. A URL prefix must stand at the very start of the name, and
// a help word must be the whole text, so "-h x" is not one.
TEST(CommandLineSplit, SmallTests) {
  EXPECT_TRUE(isUrlName("http://host/"));
  EXPECT_TRUE(isUrlName("ftp://host"));
  EXPECT_FALSE(isUrlName("HTTP://host"));
  EXPECT_FALSE(isUrlName("c:\\http://"));
  for (const char* word : {"-help", "-h", "-?", "/?", "/h", "/help"}) EXPECT_TRUE(isHelpWord(word)) << word;
  for (const char* word : {"-hel", "/H", "help", "-h x", ""}) EXPECT_FALSE(isHelpWord(word)) << word;
}

TEST(CommandLineSplit, TrailingSeparatorsGoExceptFromRootsAndUrls) {
  struct Case {
    const char* name;
    const char* trimmed;
  } cases[] = {
      {"C:\\data\\", "C:\\data"},   {"C:\\data\\\\/", "C:\\data"}, {"C:\\", "C:\\"},
      {"\\", "\\"},                {"/", "/"},                  {"\\\\", "\\"},
      {"http://host/dir/", "http://host/dir/"},                 {"ftp://h//", "ftp://h//"},
      {"folder", "folder"},        {"", ""},
  };
  for (const Case& c : cases) {
    // The trimming works in place, so each literal is copied into a writable array first.
    char name[64];
    strcpy(name, c.name);
    trimTrailingSeparators(name);
    EXPECT_STREQ(name, c.trimmed) << c.name;
  }
}

TEST_F(DecisionFixture, EachKindOfCommandLineChoosesItsLoad) {
  TempDir dir;
  std::string snap = dir.write("my snap.txt", ":snapfile kft,1.0.7,lprefix=:file:,memory\n:file:\nx\ny\n");
  std::string plain = dir.write("plain.txt", "just text\n");
  // The unquoted cases count on a temporary path without blanks, because a blank would raise the
  // token count. The two text files show that content decides as well as the name: the one that
  // starts with :snapfile loads inline, the plain one as a file set. A missing name loads inline,
  // but a wildcard or a URL goes to the file-set load.
  struct Case {
    std::string line;
    FirstLoadKind kind;
    int32_t tokens;
  } cases[] = {
      {"", FIRST_LOAD_INTRO, 1},
      {".", FIRST_LOAD_FILE_SET, 1},
      {libraryPath(dir), FIRST_LOAD_FILE_SET, 1},
      {"\"" + libraryPath(dir, "my snap.txt") + "\"", FIRST_LOAD_INLINE, 1},
      {libraryPath(dir, "plain.txt"), FIRST_LOAD_FILE_SET, 1},
      {libraryPath(dir) + " .txt", FIRST_LOAD_FILE_SET, 2},
      {"-dir " + libraryPath(dir) + " -file .txt", FIRST_LOAD_FILE_SET, 4},
      {"-bogus", FIRST_LOAD_INLINE, 1},
      {libraryPath(dir, "missing.txt"), FIRST_LOAD_INLINE, 1},
      {libraryPath(dir, "*.txt"), FIRST_LOAD_FILE_SET, 1},
      {"http://host/missing.txt", FIRST_LOAD_FILE_SET, 1},
      {"/?", FIRST_LOAD_INTRO, 1},
  };
  for (const Case& c : cases) {
    Decided d = decide(c.line);
    EXPECT_EQ(d.plan.kind, c.kind) << c.line;
    EXPECT_EQ(d.plan.tokenCount, c.tokens) << c.line;
  }
  EXPECT_EQ(decide("/help").plan.helpWord, 1);
  // The help word is removed from the command line, and helpWord keeps the fact that it was there.
  EXPECT_EQ(decide("/help").commandLine, "");
}

TEST_F(DecisionFixture, ASingleDotIsTheCurrentFolderWithAutocompletion) {
  Decided d = decide(".");
  EXPECT_EQ(d.plan.directoryTarget, 1);
  int32_t flags = 0;
  EXPECT_STREQ(getFileSetParameters(d.commandLine.c_str(), &flags), "-dir .");
  // The dot gives 3 where the two-token line below gives 1, so the dot adds the flag with value 2.
  EXPECT_EQ(flags, 3);
  EXPECT_STREQ(getFileSetParameters("mydir .txt", &flags), "mydir .txt");
  EXPECT_EQ(flags, 1);
}

TEST_F(DecisionFixture, ASingleFolderLosesItsTrailingSeparatorWhereTheParserReadsIt) {
  TempDir dir;
  Decided d = decide(libraryPath(dir) + "\\");
  EXPECT_EQ(d.plan.kind, FIRST_LOAD_FILE_SET);
  EXPECT_EQ(d.plan.directoryTarget, 1);
  EXPECT_EQ(std::string(d.plan.firstToken), libraryPath(dir));
  EXPECT_EQ(d.commandLine, libraryPath(dir));

  // Here the two backslashes stand inside the quotes. Cutting them must pull the closing quote up
  // to the folder name, or the parser would read an open quote.
  Decided quoted = decide("\"" + libraryPath(dir) + "\\\\\"");
  EXPECT_EQ(std::string(quoted.plan.firstToken), libraryPath(dir));
  EXPECT_EQ(quoted.commandLine, "\"" + libraryPath(dir) + "\"");

  // The root stays the root, and so does a URL with its slashes.
  EXPECT_EQ(decide("\\").commandLine, "\\");
  EXPECT_EQ(decide("/").commandLine, "/");
  EXPECT_EQ(decide("C:\\").commandLine, "C:\\");
  EXPECT_EQ(decide("http://host/dir/").commandLine, "http://host/dir/");
  // Several tokens: the parser reads them as they are.
  EXPECT_EQ(decide("C:\\data\\ .txt").commandLine, "C:\\data\\ .txt");
}

TEST_F(DecisionFixture, ASingleFileSetsTheWorkspaceAndAColourTextTheColourMode) {
  TempDir dir;
  dir.write("colours.txt", std::string(COLOUR_HEADER) + "text\nRRR\n");
  Decided d = decide(libraryPath(dir, "colours.txt"));
  EXPECT_EQ(d.plan.kind, FIRST_LOAD_INLINE);
  EXPECT_EQ(d.plan.colourText, 1);
  // Besides filling the plan, the decision sets the global colour mode and stores the full file
  // path as the workspace path.
  EXPECT_EQ(composerState.colourTextMode, 1);
  EXPECT_EQ(std::string(vlConfig.getWorkspacePath()), libraryPath(dir, "colours.txt"));
}

TEST(FilteredParameters, TheFolderIsQuotedAndTheMasksFollow) {
  char out[FILTERED_PARAMETER_SIZE];
  ASSERT_EQ(buildFilteredDirParameters("C:\\my data", "*src !*tmp", ".cpp .h", out, (int32_t)sizeof(out)),
            RESULT_DONE);
  EXPECT_STREQ(out, "-dir \"C:\\my data\" *src !*tmp -file .cpp .h");
  // A folder that comes with quotes isn't quoted twice. With no masks the separating blanks stay,
  // hence the three at the end, and the -file word is left out.
  ASSERT_EQ(buildFilteredDirParameters("\"C:\\x\"", "", "", out, (int32_t)sizeof(out)), RESULT_DONE);
  EXPECT_STREQ(out, "-dir \"C:\\x\"   ");
  // An empty folder becomes the current one, written as a dot.
  ASSERT_EQ(buildFilteredDirParameters("", "", ".txt", out, (int32_t)sizeof(out)), RESULT_DONE);
  EXPECT_STREQ(out, "-dir \".\"  -file .txt");
  // The quoted folder with its -dir needs 28 characters and can't fit in 16 bytes. The builder
  // then reports and leaves an empty string, not a cut-off parameter text that would name another
  // folder.
  char small[16];
  EXPECT_EQ(buildFilteredDirParameters("C:\\a long folder name", "", "", small, (int32_t)sizeof(small)),
            RESULT_REPORTED);
  EXPECT_STREQ(small, "");
}

// Kind 0 gets no colour, the odd kinds 1 to 5 get blue and the even kinds 2 to 6 get note. The
// table holds the full line, and the loop strips the tag to get the input: "![blue] tree one" is
// passed as "tree one".
TEST(FileSetTrace, KindsChooseTheColourOfTheLine) {
  struct Case {
    int32_t kind;
    const char* line;
  } cases[] = {
      {0, "plain zero"}, {1, "![blue] tree one"}, {2, "![note] root two"}, {3, "![blue] three"},
      {4, "![note] four"}, {5, "![blue] five"}, {6, "![note] six"},
  };
  for (const Case& c : cases) {
    // The log keeps the colour tag and drops the "!" that holds the line longer.
    std::string text = c.line[0] == '!' ? strchr(c.line, ' ') + 1 : c.line;
    logFileSetLine(c.kind, text.c_str());
    EXPECT_EQ(newestLogLine(), c.line[0] == '!' ? c.line + 1 : c.line) << c.kind;
  }
  logMessage("marker line");
  // Kind 7 lies past the last kind of the table, and its text is not logged. The marker written
  // just before must still be found.
  logFileSetLine(7, "ignored");
  EXPECT_TRUE(logHas("marker line", 1));
}
