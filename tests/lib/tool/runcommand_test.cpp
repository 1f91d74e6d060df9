// The run command: the placeholder table and its scan order, the reference
// name, shell quoting of names (a command over files named with the shell's
// special characters gets exactly those files), refused overlong commands,
// the settings of walk command 11 and its directory step.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/fsquery.h"
#include <cstring>
#include "lib/message_capture.h"
#include "lib/result.h"
#include "lib/tempfile.h"
#include "lib/tool/file_checks.h"
#include "lib/tool/runcommand.h"
#include "lib/tool/tool_capture.h"
#include "lib/tool/tool_walk_driver.h"
#include "support/fixtures.h"

namespace {

// Each test works on process-wide state: runState, globalOptions, the temp folder setting and the
// command chain. The members save or capture that state while the fixture is built, SetUp then
// puts in known values, and a test normally goes through expand for the text of a command or
// runOver for a whole walk. The guard is declared first, so it is destroyed last, after the
// message capture and both folders are gone.
struct RunCommandTest : ::testing::Test {
  ToolWalkGuard guard;
  // Copied while the fixture is constructed, so it still holds the settings from before SetUp
  // overwrites them.
  RunSettings savedSettings = runState.settings;
  TempDir dir;
  TempDir temporary;   // the capture files, outside the walked folder
  MessageCapture messages;

  // Runs after the members are built, so temporary.path is already known. The counters start at
  // zero because tests compare them with absolute numbers.
  void SetUp() override {
    setTempDir(temporary.path.c_str());
    runState.settings = {nullptr, 0, 0, 0};
    runState.counters = {0, 0, 0, 0};
    globalOptions.quiet = 1;
  }
  // Runs before the members are destroyed. A test may leave commandTemplate pointing into one of
  // its own strings, and restoring the settings drops that pointer; the temp folder setting is
  // given up before its folder goes away.
  void TearDown() override {
    runState.settings = savedSettings;
    setTempDir(nullptr);
  }

  // Expands one template for one name. A reported error comes back as "<error>", without looking
  // at the buffer; outResult tells RESULT_DONE from RESULT_NOTHING_DONE, which both return text.
  // With the context "to" names go in as they are, while the tests with a run command expect them
  // quoted for the shell.
  std::string expand(const std::string& name, const std::string& commandTemplate, int32_t* outResult = nullptr,
                     const char* context = "to") {
    Coi file(name.c_str(), nullptr);
    char out[RUN_COMMAND_SIZE];
    int32_t result = expandPlaceholders(out, &file, commandTemplate.c_str(), context);
    if (outResult) *outResult = result;
    return result == RESULT_REPORTED ? "<error>" : out;
  }
  // Runs the template over the files of dir and returns what the chain collected, ":file" lines
  // included. Collecting has to be switched on before the walk. The settings only borrow the
  // pointer of commandTemplate, so it is cleared again before the caller's string can end.
  std::vector<std::string> runOver(const std::string& commandTemplate, const std::string& fileMask = "*") {
    runState.settings.commandTemplate = commandTemplate.c_str();
    collectChainText();
    runToolWalk(WALK_RUN, "-dir " + dir.path + " -file " + fileMask);
    runState.settings.commandTemplate = nullptr;
    std::vector<std::string> lines = collectedLines();
    // cmd's echo keeps the blanks in front of the redirection that the run appends.
    for (std::string& line : lines)
      while (!line.empty() && line.back() == ' ') line.pop_back();
    return lines;
  }
};

}  // namespace

// A p in front of the word changes nothing, a q adds double quotes, and p_ or q_ also turns the
// blank of the name into an underscore.
TEST_F(RunCommandTest, EveryPlaceholderRowInsertsItsPartOfTheName) {
  std::string name = "dir\\sub\\my file.txt";
  // For this name the path is dir\sub, the base "my file" and the extension txt. "#filename"
  // matches as "#file" and leaves "name" behind it, and "#_file" stays as text because the
  // underscore form needs its p or q.
  struct Case {
    std::string commandTemplate;
    std::string expanded;
  } cases[] = {
      {"#path", "dir\\sub"},
      {"#ppath #purepath", "dir\\sub dir\\sub"},
      {"#qpath", "\"dir\\sub\""},
      {"#file", name},
      {"#pfile", name},
      {"#purefile", name},
      {"#qfile", "\"" + name + "\""},
      {"#quotfile", "\"" + name + "\""},
      {"#p_file #q_file", "dir\\sub\\my_file.txt \"dir\\sub\\my_file.txt\""},
      {"#relfile|#rfile|#prfile|#qrfile|#qrelfile",
       "my file.txt|my file.txt|my file.txt|\"my file.txt\"|\"my file.txt\""},
      {"#base.#ext", "my file.txt"},
      {"#qbase #pext", "\"my file\" txt"},
      {"#text #qtext", name + " \"" + name + "\""},
      {"#filename", name + "name"},
      {"$base", "my file"},
      {"copy #file to #_file", "copy " + name + " to #_file"},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(name, c.commandTemplate), c.expanded) << c.commandTemplate;
}

TEST_F(RunCommandTest, PathBaseAndExtensionOfShortNames) {
  struct Case {
    std::string name;
    std::string path, base, ext;
  } cases[] = {
      {"a.txt", ".", "a", "txt"},
      {".profile", ".", ".profile", ""},
      {"\\top.c", ".", "top", "c"},
      {"d:\\x\\noext", "d:\\x", "noext", ""},
      {"c:name.tar.gz", ".", "name.tar", "gz"},
  };
  for (const Case& c : cases) {
    // The bars keep empty parts visible: .profile gives ".|.profile|", with nothing behind the
    // last bar.
    EXPECT_EQ(expand(c.name, "#path|#base|#ext"), c.path + "|" + c.base + "|" + c.ext) << c.name;
  }
}

// In "$base #file" the dollar word stands before the last hash and stays as text. In "#file $base"
// it stands behind it and is replaced, and without a hash all the dollar words here are replaced.
TEST_F(RunCommandTest, DollarPlaceholdersBeforeTheLastHashAreSkipped) {
  EXPECT_EQ(expand("a.txt", "$base #file"), "$base a.txt");
  EXPECT_EQ(expand("a.txt", "#file $base"), "a.txt a");
  EXPECT_EQ(expand("a.txt", "$base $ext"), "a txt");
  // Starts at a value that neither expected result has, so the check proves that it was set.
  int32_t result = -1;
  EXPECT_EQ(expand("a.txt", "plain text", &result), "plain text");
  // A template without placeholders is still copied to the output; only the result tells the
  // caller that nothing was replaced.
  EXPECT_EQ(result, RESULT_NOTHING_DONE);
  expand("a.txt", "#file", &result);
  EXPECT_EQ(result, RESULT_DONE);
}

// #since inserts the reference name kept in the Coi, not a part of its own name. Without one the
// expansion stops with a report instead of inserting an empty name.
TEST_F(RunCommandTest, TheReferenceNameIsNeededForSince) {
  int32_t result = 0;
  EXPECT_EQ(expand("a.txt", "diff #since #file", &result), "<error>");
  EXPECT_EQ(result, RESULT_REPORTED);
  EXPECT_EQ(messages.take(),
            "1:missing reference name, cannot replace \"since\" token.|3:-sincedir/add/diff may not have been "
            "specified before.\n|3:a previous command may not support passing -since names.\n");
  Coi file("a.txt", nullptr);
  EXPECT_EQ(file.setRef("ref\\a.txt"), 0);
  char out[RUN_COMMAND_SIZE];
  EXPECT_EQ(expandPlaceholders(out, &file, "diff #qsince #file", "to"), RESULT_DONE);
  EXPECT_STREQ(out, "diff \"ref\\a.txt\" a.txt");
}

// The length covers the marker, the prefix letters and the word: "#qrelfile" is 1 + 1 + 7 = 9. In
// "#extra" only "#ext" matches, length 4, and "ra" stays behind as text.
TEST_F(RunCommandTest, PlaceholderMatchesAndQuoteCharacters) {
  struct Case {
    const char* text;
    int32_t row, length;
    bool quoted, text_;
  } cases[] = {
      {"#qrelfile x", PLACEHOLDER_RELFILE, 9, true, false},
      {"$qtext", PLACEHOLDER_TEXT, 6, true, true},
      {"#text", PLACEHOLDER_TEXT, 5, false, true},
      {"#p_file", PLACEHOLDER_UNDERSCORE_FILE, 7, false, false},
      {"$psince", PLACEHOLDER_SINCE, 7, false, false},
      {"#extra", PLACEHOLDER_EXT, 4, false, false},
  };
  for (const Case& c : cases) {
    int32_t length = 0;
    bool quoted = false, text = false;
    EXPECT_EQ(matchPlaceholder(c.text, &length, &quoted, &text), c.row) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
    EXPECT_EQ(quoted, c.quoted) << c.text;
    EXPECT_EQ(text, c.text_) << c.text;
  }
  int32_t length = 0;
  bool quoted = false, text = false;
  // Both an unknown word behind the marker and a known word without a marker give -1.
  EXPECT_EQ(matchPlaceholder("#nothing", &length, &quoted, &text), -1);
  EXPECT_EQ(matchPlaceholder("file", &length, &quoted, &text), -1);
  for (int c : {0x22, 0x27, 0x60, 0x91, 0x92, 0x93, 0x94}) EXPECT_TRUE(isQuoteChar(c)) << c;
  // 0x90 and 0x95 are the direct neighbours of the accepted range 0x91 to 0x94.
  for (int c : {0x20, 0x90, 0x95, (int)'q'}) EXPECT_FALSE(isQuoteChar(c)) << c;
  // The base counts as naming the file, the path does not, since it is the same for all files of a
  // folder.
  EXPECT_TRUE(hasFilePlaceholder("x #qbase"));
  EXPECT_FALSE(hasFilePlaceholder("x #path"));
  EXPECT_TRUE(hasTextPlaceholder("$text"));
  EXPECT_FALSE(hasTextPlaceholder("#file"));
  EXPECT_STREQ(skipLeadingBackslash("\\a"), "a");
  char slashes[] = "a\\b\\c";
  toForwardSlashes(slashes);
  EXPECT_STREQ(slashes, "a/b/c");
}

TEST_F(RunCommandTest, NamesWithBlanksOrSlashesAreCountedForTheSummary) {
  // SetUp turned quiet on; the name checks are tested with it off.
  globalOptions.quiet = 0;
  expand("with blank.txt", "cmd #file");
  EXPECT_EQ(runState.counters.namesWithBlanks, 1);
  EXPECT_EQ(runState.counters.warnings, RUN_WARN_UNQUOTED_BLANK);
  expand("with blank.txt", "cmd #qfile");
  // Warnings add up over calls and are not cleared by a harmless one. The bit seen here comes from
  // the first call, so the quoted template is tried again below from zeroed counters.
  EXPECT_EQ(runState.counters.warnings, RUN_WARN_UNQUOTED_BLANK);
  runState.counters = {0, 0, 0, 0};
  expand("with blank.txt", "cmd #qfile");
  EXPECT_EQ(runState.counters.warnings, 0);
  expand("a/b.txt", "cmd #file");
  EXPECT_EQ(runState.counters.warnings, RUN_WARN_SLASH);
  runState.counters = {0, 0, 0, 0};
  expand("with blank.txt", "cmd #text");   // a text placeholder: no name checks
  EXPECT_EQ(runState.counters.namesWithBlanks, 0);
}

#ifndef _WIN32

// The state says where in the template the name is inserted. Outside quotes it is wrapped in
// single quotes, and an apostrophe closes them, adds an escaped one and opens them again. Inside
// double quotes only the characters that are still special there get a backslash, and inside
// quotes no outer pair is added.
TEST_F(RunCommandTest, ShellQuotingKeepsEveryNameOneArgument) {
  struct Case {
    std::string text;
    int32_t state;
    std::string quoted;
  } cases[] = {
      {"plain", SHELL_UNQUOTED, "'plain'"},
      {"it's", SHELL_UNQUOTED, "'it'\\''s'"},
      {"a\"$`\\b", SHELL_IN_DOUBLE_QUOTES, "a\\\"\\$\\`\\\\b"},
      {"it's", SHELL_IN_SINGLE_QUOTES, "it'\\''s"},
  };
  for (const Case& c : cases) {
    // refused starts as 'x', so the later check for 0 shows that the function wrote it.
    char out[64], refused = 'x';
    EXPECT_TRUE(quoteShellArgument(c.text.c_str(), c.state, out, sizeof(out), &refused)) << c.text;
    EXPECT_EQ(out, c.quoted);
    EXPECT_EQ(refused, 0);
  }
  char tiny[4], refused = 0;
  // "long" needs 7 places: four letters, two quotes and the terminator. Failing for lack of room
  // leaves refused at 0, because no character was the cause.
  EXPECT_FALSE(quoteShellArgument("long", SHELL_UNQUOTED, tiny, sizeof(tiny), &refused));
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(advanceShellState(SHELL_UNQUOTED, "echo \"a", 7), SHELL_IN_DOUBLE_QUOTES);
  EXPECT_EQ(advanceShellState(SHELL_UNQUOTED, "echo 'a\"", 8), SHELL_IN_SINGLE_QUOTES);
  // The backslash takes away the meaning of the quote behind it, so the state does not change.
  EXPECT_EQ(advanceShellState(SHELL_UNQUOTED, "echo \\\"a", 8), SHELL_UNQUOTED);
}

TEST_F(RunCommandTest, ACommandOverFilesWithShellCharactersGetsExactlyThoseFiles) {
  const std::vector<std::string> names = {"q'uote.txt", "d\"quote.txt", "per%cent.txt", "amp&.txt",
                                          "pi|pe.txt",  "gt>.txt",      "lt<.txt",      "ca^ret.txt",
                                          "dol$lar.txt", "$(echo x).txt", "back`tick.txt", "sp ace.txt",
                                          "semi;colon.txt", "star*.txt", "new\nline.txt"};
  // Sets are compared, so the order in which the walk finds the files does not matter.
  std::set<std::string> expected;
  for (const std::string& name : names) {
    dir.write(name, "x");
    expected.insert("[" + dir.path + "/" + name + "]");
  }
  // The placeholder stands bare, with its own q, in double quotes and in single quotes. All four
  // must print the same, so the quotes of #qfile may not end up in the argument.
  for (const char* commandTemplate :
       {"printf '[%s]\\n' #file", "printf '[%s]\\n' #qfile", "printf '[%s]\\n' \"#file\"",
        "printf '[%s]\\n' '#pfile'"}) {
    std::vector<std::string> lines = runOver(commandTemplate);
    std::set<std::string> printed;
    std::string joined;
    for (size_t i = 0; i < lines.size(); i++) {
      // The chain's own line for each file is not output of the command.
      if (lines[i].rfind(":file ", 0) == 0) continue;
      joined += lines[i];
      // The name with a line end arrives as two output lines.
      if (lines[i].back() == ']' || lines[i].empty()) {
        printed.insert(joined);
        joined.clear();
      } else {
        // A line without the closing bracket is the first half of a name, so the line end is put
        // back before the next line is appended: "[.../new" and "line.txt]" become one entry.
        joined += "\n";
      }
    }
    EXPECT_EQ(printed, expected) << commandTemplate;
    // A set would hide a file handled twice; the number of commands shows it.
    EXPECT_EQ(runState.counters.commands, (int32_t)names.size());
    // runOver does not reset the counters, so the next template would add to this count.
    runState.counters.commands = 0;
  }
  EXPECT_EQ(messages.take(), "");
}

TEST_F(RunCommandTest, NoFileNameCanAddCommands) {
  std::string marker = dir.file("marker");
  dir.write("x; touch " + marker + ".txt", "1");
  // If the shell expanded the part in $( ) while running cat, the marker file would exist
  // afterwards.
  dir.write("y$(touch " + marker + ").txt", "1");
  runOver("cat #file");
  EXPECT_FALSE(fileExists(marker.c_str(), true));
}

#endif

TEST_F(RunCommandTest, ACommandThatDoesNotFitWithItsRedirectionIsRefused) {
  dir.write("a.txt", "1");
  std::string name = libraryName(dir.path, "a.txt");
  Coi file(name.c_str(), nullptr);
  // Fits by itself, but not with the redirection of its output that the chain needs.
  std::string base = "echo #file ";
  // Expanded once with the context "run" to learn the length L of the quoted command. The filler
  // of RUN_COMMAND_LIMIT - 20 - L characters then brings it to exactly RUN_COMMAND_LIMIT - 20,
  // which leaves too little for the redirection.
  char out[RUN_COMMAND_SIZE];
  ASSERT_EQ(expandPlaceholders(out, &file, base.c_str(), "run"), RESULT_DONE);
  std::string commandTemplate = base + std::string(RUN_COMMAND_LIMIT - 20 - strlen(out), 'x');
  runState.settings.commandTemplate = commandTemplate.c_str();
  collectChainText();
  EXPECT_EQ(runCommandOnFile(&file, nullptr), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), "1:command buffer overflow");
  // The refusal comes before the command is counted.
  EXPECT_EQ(runState.counters.commands, 0);
  // Without a redirection the same command runs.
  commandChain.reset();
  runState.settings.noRun = 1;
  EXPECT_EQ(runCommandOnFile(&file, nullptr), RESULT_DONE);
  EXPECT_EQ(runState.counters.commands, 1);
  // A name that makes the command overflow is refused as well.
  std::string longTemplate = "echo #file #file " + std::string(RUN_COMMAND_SIZE - 30, 'y');
  // Without its two placeholders the template has 7 + RUN_COMMAND_SIZE - 30 characters, which
  // leaves 23 places for two full names and the terminator.
  runState.settings.commandTemplate = longTemplate.c_str();
  EXPECT_EQ(runCommandOnFile(&file, nullptr), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), "1:command buffer overflow");
}

// A command that does not mention the file would do the same thing for each one, so it is refused
// before anything runs unless force is set.
TEST_F(RunCommandTest, ATemplateWithoutPlaceholdersNeedsForce) {
  dir.write("a.txt", "1");
  dir.write("b.txt", "2");
  std::vector<std::string> lines = runOver("echo hi");
  EXPECT_EQ(runState.counters.commands, 0);
  std::string all = messages.take();
  EXPECT_NE(all.find("1:no valid token in run command. type \"kft run\" for help."), std::string::npos) << all;
  globalOptions.force = 1;
  // Leaves out the ":file" lines, so just the output remains, one "hi" for each of the two files.
  globalOptions.noFileNames = 1;
  lines = runOver("echo hi");
  EXPECT_EQ(lines, (std::vector<std::string>{"hi", "hi"}));
}

TEST_F(RunCommandTest, TheChainGetsAFileLineAndTheCommandsOutput) {
  dir.write("one.txt", "content of one\n");
  std::vector<std::string> lines = runOver(
#ifdef _WIN32
      "type #file"
#else
      "cat #file"
#endif
  );
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], ":file " + libraryName(dir.path, "one.txt"));
  EXPECT_EQ(lines[1], "content of one");
  const char* attributes = nullptr;
  commandChain.outText->getLine(0, &attributes);
  // The attributes hold one character for each character of the line, here 'f' all along the file
  // line.
  EXPECT_EQ(std::string(attributes), std::string(lines[0].size(), 'f'));
}

TEST_F(RunCommandTest, SimulationPrintsTheCommandsInsteadOfRunningThem) {
  dir.write("a.txt", "1");
  globalOptions.simulate = 1;
  runState.settings.commandTemplate = "del #rfile";
  ToolCapture capture;
  runToolWalk(WALK_RUN, "-dir " + dir.path + " -file a.txt");
#ifdef _WIN32
  EXPECT_EQ(capture.console, "del \"a.txt\"\n");
#else
  // The printed command already carries the shell quoting, so it is the text that would have been
  // run.
  EXPECT_EQ(capture.console, "del 'a.txt'\n");
#endif
  EXPECT_EQ(runState.counters.commands, 0);
}

// The run stops only when the return code equals stopReturnCode: 3 stops at 3 and goes on at 4.
TEST_F(RunCommandTest, AStopReturnCodeEndsTheRunAndNoRunTakesNine) {
  dir.write("a.txt", "1");
  std::string name = libraryName(dir.path, "a.txt");
  Coi file(name.c_str(), nullptr);
  // The template needs a placeholder to be accepted without force; behind rem the name has no
  // effect on the command.
  runState.settings.commandTemplate = "exit 3 & rem #file";
#ifndef _WIN32
  runState.settings.commandTemplate = "exit 3 #file";
#endif
  runState.settings.stopReturnCode = 3;
  EXPECT_EQ(runCommandOnFile(&file, nullptr), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), "1:... rc 3 - stopping due to return code.");
  runState.settings.stopReturnCode = 4;
  EXPECT_EQ(runCommandOnFile(&file, nullptr), RESULT_DONE);
  runState.settings.noRun = 1;
  // With noRun the template's own exit 3 plays no part, and 9 is taken as the return code.
  runState.settings.stopReturnCode = 9;
  EXPECT_EQ(runCommandOnFile(&file, nullptr), RESULT_REPORTED);
  EXPECT_EQ(messages.take(), "1:... rc 9 - stopping due to return code.");
}

TEST_F(RunCommandTest, AnOutputNameFromTheToTemplateReceivesTheOutput) {
  dir.write("a.txt", "alpha\n");
  // The target is a template too: for a.txt, #base makes it out\deeper\a.res. Neither folder
  // exists yet, so the run has to create both.
  std::string target = libraryName(dir.path, "out\\deeper\\#base.res");
  globalOptions.outputTarget = target.c_str();
  runState.settings.commandTemplate =
#ifdef _WIN32
      "type #file";
#else
      "cat #file";
#endif
  collectChainText();
  EXPECT_EQ(runToolWalk(WALK_RUN, "-dir " + dir.path + " -file a.txt").result, 0);
  EXPECT_EQ(readAll(dir.file("out/deeper/a.res")), "alpha\n");
  // Writing to the target does not take the output away from the chain, which still gets the file
  // line and the text.
  EXPECT_EQ(collectedLines(), (std::vector<std::string>{":file " + libraryName(dir.path, "a.txt"), "alpha"}));
  // The option points into the local string target, so it is cleared before that string ends.
  globalOptions.outputTarget = nullptr;
}

// The walk gives one command for each folder, the deepest first and the start folder last. Only
// the path can be filled in for a folder, so #base stays in the text as it is.
TEST_F(RunCommandTest, UnderJustDirsTheCommandRunsForEveryDirectory) {
  dir.write("sub/a.txt", "1");
  dir.write("sub/deep/b.txt", "2");
  globalOptions.simulate = 1;
  globalOptions.justDirs = 1;
  runState.settings.commandTemplate = "echo #path #base";
  ToolCapture capture;
  runToolWalk(WALK_RUN, "-dir " + dir.path + " -file *");
  std::string sub = libraryName(dir.path, "sub"), deep = libraryName(dir.path, "sub\\deep"), top = dir.path;
#ifndef _WIN32
  // libraryName returns backslashes, while the command is printed with forward slashes on this
  // platform.
  for (std::string* name : {&sub, &deep, &top}) std::replace(name->begin(), name->end(), '\\', '/');
  EXPECT_EQ(capture.console, "echo '" + deep + "' #base\necho '" + sub + "' #base\necho '" + top + "' #base\n");
#else
  EXPECT_EQ(capture.console, "echo \"" + deep + "\" #base\necho \"" + sub + "\" #base\necho \"" + top + "\" #base\n");
#endif
  runState.settings.commandTemplate = "echo none";
  Coi folder(sub.c_str(), nullptr);
  EXPECT_EQ(runCommandOnDir(&folder), RESULT_REPORTED);
  Coi dot(".", nullptr);
  // The same template was just refused for sub, so RESULT_DONE here shows that "." is passed over
  // before the template matters.
  EXPECT_EQ(runCommandOnDir(&dot), RESULT_DONE);
}

#ifdef _WIN32

// For cmd a name is wrapped in double quotes. A backslash at its end is doubled, since a single
// one would escape the closing quote. A percent sign or a double quote cannot be kept literal this
// way, so such a name is refused and the character handed back for the message.
TEST_F(RunCommandTest, CmdQuotingKeepsEveryNameOneArgument) {
  struct Case {
    std::string text;
    int32_t state;
    bool taken;
    std::string quoted;
    char refused;
  } cases[] = {
      {"a&b|c>d^e", SHELL_UNQUOTED, true, "\"a&b|c>d^e\"", 0},
      {"in quotes", SHELL_IN_DOUBLE_QUOTES, true, "in quotes", 0},
      {"c:\\dir\\", SHELL_UNQUOTED, true, "\"c:\\dir\\\\\"", 0},
      {"100%", SHELL_UNQUOTED, false, "", '%'},
      {"say \"hi\"", SHELL_UNQUOTED, false, "", '"'},
  };
  for (const Case& c : cases) {
    char out[64], refused = 0;
    EXPECT_EQ(quoteShellArgument(c.text.c_str(), c.state, out, sizeof(out), &refused), c.taken) << c.text;
    // A refused name has no defined text in out.
    if (c.taken) {
      EXPECT_EQ(out, c.quoted);
    }
    EXPECT_EQ(refused, c.refused) << c.text;
  }
}

TEST_F(RunCommandTest, ACommandOverFilesWithCmdCharactersGetsExactlyThoseFiles) {
  const std::vector<std::string> names = {"amp&.txt", "ca^ret.txt", "dol$lar.txt", "q'uote.txt",
                                          "sp ace.txt", "semi;colon.txt", "paren(1).txt"};
  std::set<std::string> expected;
  for (const std::string& name : names) {
    dir.write(name, "x");
    // The echo of cmd prints its arguments with their quotes, so the expected lines contain them.
    expected.insert("[\"" + libraryName(dir.path, name) + "\"]");
  }
  // Not in the expected set: this file is refused with a message, while the commands for the
  // others still run.
  dir.write("per%cent%.txt", "x");
  std::vector<std::string> lines = runOver("echo [#file]");
  std::set<std::string> printed;
  for (const std::string& line : lines)
    if (line.rfind(":file ", 0) != 0) printed.insert(line);
  EXPECT_EQ(printed, expected);
  std::string all = messages.take();
  EXPECT_NE(all.find("1:cannot pass the name to the shell, it contains '%': " +
                     libraryName(dir.path, "per%cent%.txt")),
            std::string::npos)
      << all;
}

#endif
