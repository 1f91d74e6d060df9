// General options: matching by exact name or prefix in table order, the
// values they take, and the errors that stop a parse without ending the
// program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/charclass.h"
#include "lib/console.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/selection_fixture.h"
#include "lib/fsquery.h"
#include "lib/output.h"
#include "lib/result.h"

namespace {

using GeneralOptions = SelectionTest;

// Parses one argument list from index 0, with the file selection's reader of
// -flist files as the file parameters give it; returns the result and the index after.
struct Parsed {
  int32_t result;
  // Stays on the option for a plain switch and moves to the value for an option that takes one.
  // Stepping on to the next argument is left to the caller.
  int32_t index;
};
// Without a reader the helper puts in an explicit file list reader, so a null reader cannot be
// tested through it; that test calls parseGeneralOption itself.
Parsed parse(std::vector<std::string> words, bool local = false, FileNameListReader* fileNames = nullptr) {
  ExplicitFileListReader explicitFiles;
  std::vector<char*> arguments;
  // The parser takes writable char pointers, which is why the words are passed by value. An empty
  // word works too: its first character is the terminator.
  for (std::string& w : words) arguments.push_back(&w[0]);
  // The closing null is not part of the count handed over, as with the arguments of main.
  arguments.push_back(nullptr);
  int32_t index = 0;
  int32_t result =
      parseGeneralOption(arguments.data(), (int32_t)words.size(), index, local, fileNames ? fileNames : &explicitFiles);
  return {result, index};
}

// A reader of -flist files that keeps the paths it was asked for.
struct RecordingReader final : FileNameListReader {
  std::vector<std::string> paths;
  // 0 stands for success; a test sets RESULT_REPORTED here to play a list that cannot be read.
  int32_t answer = 0;
  int32_t readFileNameList(const char* path) override {
    paths.push_back(path);
    return answer;
  }
};

// Pairs an argument with a check of the global state. The checks capture nothing and read the
// globals when called, so they see the state after the parse.
struct SwitchCase {
  const char* argument;
  std::function<bool()> effect;   // true once the option did its work
};

// Exact names and prefixes are mixed on purpose: "-rawfoo" is taken because its option matches by
// prefix, while "-norec" is an exact name, as "-norecurse" is refused further down. A value that
// is no number, as in "-filedelay=x", counts as 0, and "-noop" has nothing to show beyond being
// taken.
const std::vector<SwitchCase>& switchCases() {
  static const std::vector<SwitchCase> cases = {
      {"-nosubdirs", [] { return globalOptions.includeSubdirs == 0; }},
      {"-norec", [] { return globalOptions.includeSubdirs == 0; }},
      {"-hidden", [] { return globalOptions.includeHidden == 1; }},
      {"-debug", [] { return globalOptions.debug == 1 && globalOptions.memCheck == 1; }},
      {"-quiet=2", [] { return globalOptions.quiet == 2; }},
      {"-verbose=3", [] { return globalOptions.verbose == 3; }},
      {"-umlauts", [] { return highCharThreshold == HIGH_CHARS_ON; }},
      {"-nocase", [] { return globalOptions.caseSensitive == 0 && globalOptions.noCaseGiven == 1; }},
      {"-literal", [] { return globalOptions.slashPatterns == 0 && globalOptions.wildcards == 0; }},
      {"-nocol", [] { return generalSwitches.consoleColor == 0 && generalSwitches.consoleColorSet == 0; }},
      {"-waitonerr", [] { return outputState.waitOnError == 1; }},
      {"-stoponerr", [] { return globalOptions.stopThreshold == 9; }},
      {"-rawfoo", [] { return globalOptions.rawFlags == 1; }},
      {"-textfile", [] { return globalOptions.forceText == 1; }},
      {"-binaryfile", [] { return globalOptions.forceBinary == 1; }},
      {"-snapwide", [] { return globalOptions.snapMode == 1 && globalOptions.snapWide == 1; }},
      {"-upat", [] { return exclusionChar == ':' && generalSwitches.runMarkerChar == '#'; }},
      {"-zip", [] { return globalOptions.readArchives == 1; }},
      {"-include-all-binaries", [] { return globalOptions.includeBinaries == 1; }},
      {"-tracedir", [] { return traceSelection == TRACE_SELECTION_DIRS; }},
      {"-tracesel", [] { return traceSelection == (TRACE_SELECTION_DIRS | TRACE_SELECTION_FILES); }},
      {"-usectime", [] { return globalOptions.useCreationTime == 1; }},
      {"-keepstale=12", [] { return generalSwitches.keepStaleDays == 12; }},
      {"-dirdelay=25", [] { return globalOptions.dirDelay == 25; }},
      {"-filedelay=x", [] { return globalOptions.fileDelay == 0; }},
      {"-slow=3", [] { return globalOptions.dirDelay == 10 && globalOptions.fileDelay == 10; }},
      {"-slow=2", [] { return globalOptions.dirDelay == 100 && globalOptions.fileDelay == 0; }},
      {"-slow=1", [] { return globalOptions.dirDelay == 0 && globalOptions.fileDelay == 0; }},
      {"-i", [] { return namesFromStdin == 1; }},
      {"-stest", [] { return generalSwitches.selfTestMode == 1; }},
      {"-broad", [] { return globalOptions.broad == 1; }},
      {"-html", [] { return generalSwitches.htmlMode == 1; }},
      {"-nochain", [] { return globalOptions.noChain == 1; }},
      {"-ignore3600", [] { return generalSwitches.ignore3600 == 1; }},
      {"-allowdup", [] { return globalOptions.duplicateCheck == 0; }},
      {"-wait", [] { return outputState.waitOnError == 0; }},
      {"-noop", [] { return true; }},
  };
  return cases;
}

TEST_F(GeneralOptions, SwitchesSetTheirFields) {
  for (const SwitchCase& c : switchCases()) {
    // Without the reset a case could pass on what an earlier one left behind: "-norec" would find
    // includeSubdirs already 0 from "-nosubdirs".
    resetSelectionState();
    // The extra word is bait: a switch that took a value by mistake would move the index to 1.
    Parsed p = parse({c.argument, "next"});
    EXPECT_EQ(p.result, OPTION_TAKEN) << c.argument;
    EXPECT_EQ(p.index, 0) << c.argument;
    EXPECT_TRUE(c.effect()) << c.argument;
  }
}

// OPTION_NONE is not an error. The index stays put, so the caller can offer the same argument to
// another parser, as it must for "-dir" or "-file". Longer forms of exact names, such as
// "-norecurse", belong here too.
TEST_F(GeneralOptions, OtherArgumentsAreNoOptions) {
  for (const char* argument : {"-norecurse", "-dir", "-file", "-all", "-copy", "-foo", "dir", "", "-fromx"}) {
    Parsed p = parse({argument});
    EXPECT_EQ(p.result, OPTION_NONE) << argument;
    EXPECT_EQ(p.index, 0) << argument;
  }
}

TEST_F(GeneralOptions, LocalFlagWritesTheLocalRecord) {
  // With the local flag the change lands in localOptions, and the global record keeps its 1.
  parse({"-nosub"}, true);
  EXPECT_EQ(localOptions.includeSubdirs, 0);
  EXPECT_EQ(globalOptions.includeSubdirs, 1);
  // A few fields always go to the global record.
  parse({"-broad"}, true);
  EXPECT_EQ(globalOptions.broad, 1);
  EXPECT_EQ(localOptions.broad, 0);
}

// A value out of range is not a failed parse: the option is taken, a message is written, and both
// the default limit and the "given" flag stay as they were. The upper end keeps the byte count
// within signed 32 bits: 2047 MB are 2146435072 bytes, while 2048 MB would be 2147483648, one more
// than fits. The last case shows that a huge number is capped at 2147483647 before the range
// check.
TEST_F(GeneralOptions, MemoryLimitAcceptsTenTo2047Megabytes) {
  const struct {
    const char* argument;
    num limit;
    // Empty for an accepted value; the expected memoryLimitGiven is derived from that.
    const char* message;
  } cases[] = {
      {"-memlimit=10", 10485760, ""},
      {"-memlimit=2047", (num)2047 << 20, ""},
      {"-memlimit=9", DEFAULT_MEMORY_LIMIT, "1:ignoring memlimit, illegal value: 9"},
      {"-memlimit=0", DEFAULT_MEMORY_LIMIT, "1:ignoring memlimit, illegal value: 0"},
      {"-memlimit=-5", DEFAULT_MEMORY_LIMIT, "1:ignoring memlimit, illegal value: -5"},
      {"-memlimit=2048", DEFAULT_MEMORY_LIMIT, "1:ignoring memlimit, illegal value: 2048"},
      // In 32 bits 4106 MB would wrap to 10 MB.
      {"-memlimit=4106", DEFAULT_MEMORY_LIMIT, "1:ignoring memlimit, illegal value: 4106"},
      {"-memlimit=99999999999", DEFAULT_MEMORY_LIMIT, "1:ignoring memlimit, illegal value: 2147483647"},
  };
  for (const auto& c : cases) {
    resetSelectionState();
    // Created anew for each case, so the joined text holds the messages of this parse alone.
    LibraryMessages captured;
    EXPECT_EQ(parse({c.argument}).result, OPTION_TAKEN) << c.argument;
    EXPECT_EQ(generalSwitches.memoryLimit, c.limit) << c.argument;
    EXPECT_EQ(generalSwitches.memoryLimitGiven, c.message[0] ? 0 : 1) << c.argument;
    EXPECT_EQ(joinMessages(captured), c.message) << c.argument;
  }
}

// "-wrap" also sets the column for binary output, unless "-wrapbin" has set it before. That makes
// the options depend on what came earlier, hence the resets between the groups.
TEST_F(GeneralOptions, WrapColumnsFollowEachOther) {
  parse({"-wrap=100"});
  EXPECT_EQ(globalOptions.wrapColumn, 100);
  EXPECT_EQ(globalOptions.binaryWrapColumn, 100);
  EXPECT_EQ(globalOptions.rewrap, 0);
  resetSelectionState();
  parse({"-wrapbin=60"});
  parse({"-wrap=100"});
  EXPECT_EQ(globalOptions.wrapColumn, 100);
  EXPECT_EQ(globalOptions.binaryWrapColumn, 60);
  resetSelectionState();
  parse({"-rewrap=120"});
  EXPECT_EQ(globalOptions.wrapColumn, 120);
  EXPECT_EQ(globalOptions.rewrap, 1);
  resetSelectionState();
  // Without a number the option takes the width of the console, so the expected value is asked for
  // at run time.
  parse({"-wrap"});
  EXPECT_EQ(globalOptions.wrapColumn, getConsoleColumns());
  resetSelectionState();
  parse({"-wrapbin"});
  EXPECT_EQ(globalOptions.binaryWrapColumn, getConsoleColumns());
  EXPECT_EQ(globalOptions.wrapColumn, 0);
  resetSelectionState();
  parse({"-wrap=0"});
  EXPECT_EQ(globalOptions.wrapColumn, 0);
  // Turning wrapping off does not carry over to binary output, which gets 80 columns and not 0.
  EXPECT_EQ(globalOptions.binaryWrapColumn, 80);
  EXPECT_GE(getConsoleColumns(), 78);
}

TEST_F(GeneralOptions, ValueOptionsTakeTheNextArgument) {
  // The third word must be left alone: the index ends on the value at 1, not on "rest".
  Parsed p = parse({"-to", "out-$name.txt", "rest"});
  EXPECT_EQ(p.result, OPTION_TAKEN);
  EXPECT_EQ(p.index, 1);
  EXPECT_STREQ(globalOptions.outputTarget, "out-$name.txt");
  EXPECT_EQ(globalOptions.outputToFile, 0);
  // No reset before this call, so it also shows that a later target replaces the earlier one and
  // that "-tofile" differs from "-to" by the outputToFile flag.
  parse({"-tofile", "one.txt"});
  EXPECT_STREQ(globalOptions.outputTarget, "one.txt");
  EXPECT_EQ(globalOptions.outputToFile, 1);
  parse({"-tmpdir", "scratch"});
  EXPECT_STREQ(generalSwitches.tempDir, "scratch");
}

TEST_F(GeneralOptions, MissingValueFailsTheParse) {
  // The list has long and short forms because the message must quote the option as it was typed,
  // "-fl" and not "-flist".
  for (const char* option : {"-since", "-before", "-to", "-tofile", "-tmpdir", "-flist", "-fl", "-sincedir", "-sc"}) {
    resetSelectionState();
    LibraryMessages captured;
    Parsed p = parse({option});
    EXPECT_EQ(p.result, OPTION_FAILED) << option;
    EXPECT_EQ(joinMessages(captured), std::string("1:missing parameter after ") + option);
  }
}

// Whichever option comes second is checked against the first, so the order rule holds for both
// sequences and the message starts with the option given earlier. Equal times are refused as well,
// as "today" on both sides shows.
TEST_F(GeneralOptions, SinceAndBeforeMustBeInOrder) {
  LibraryMessages captured;
  EXPECT_EQ(parse({"-since", "today"}).result, OPTION_TAKEN);
  num today = globalOptions.sinceTime;
  EXPECT_GT(today, 0);
  EXPECT_EQ(parse({"-before", "today"}).result, OPTION_FAILED);
  EXPECT_EQ(joinMessages(captured), "1:-since greater or equal than -before was specified.");
  // The refused pair has left a sinceTime behind, which would spoil the next pair; the messages
  // are cleared for the same reason.
  resetSelectionState();
  captured.clear();
  EXPECT_EQ(parse({"-before", "2001-01-01"}).result, OPTION_TAKEN);
  EXPECT_EQ(parse({"-since", "2001-01-02"}).result, OPTION_FAILED);
  EXPECT_EQ(joinMessages(captured), "1:-before lower or equal than -since was specified.");
  resetSelectionState();
  EXPECT_EQ(parse({"-since", "2001-01-01"}).result, OPTION_TAKEN);
  EXPECT_EQ(parse({"-before", "2001-01-02"}).result, OPTION_TAKEN);
  // Both dates mean the start of their day, so neighbouring days lie exactly 24 * 3600 = 86400
  // seconds apart.
  EXPECT_EQ(globalOptions.beforeTime - globalOptions.sinceTime, 86400);
}

TEST_F(GeneralOptions, UnreadableDateFails) {
  LibraryMessages captured;
  EXPECT_EQ(parse({"-since", "soon"}).result, OPTION_FAILED);
  // Only the presence of a message is checked, not its wording. What matters more is that
  // sinceTime stays 0, so the failed option sets no filter.
  EXPECT_GE(captured.count(), 1u);
  EXPECT_EQ(globalOptions.sinceTime, 0);
}

TEST_F(GeneralOptions, TodayIsTheStartOfTheDay) {
  EXPECT_EQ(parse({"-today"}).result, OPTION_TAKEN);
  num expected = 0;
  // The expected value comes from the relative time parser, so the test holds on whatever day it
  // runs.
  ASSERT_TRUE(parseRelativeTime("today", &expected));
  EXPECT_EQ(globalOptions.sinceTime, expected);
}

TEST_F(GeneralOptions, SinceDirectoryMustExistAndNotBeAnOption) {
  WorkingFolder work;
  work.makeDir("ref");
  LibraryMessages captured;
  // A value that looks like an option is refused with a message of its own, before it could be
  // reported as a missing directory.
  EXPECT_EQ(parse({"-sincedir", "-x"}).result, OPTION_FAILED);
  EXPECT_EQ(parse({"-sinceadd", "nowhere"}).result, OPTION_FAILED);
  EXPECT_EQ(joinMessages(captured),
            "1:need directory name, no option allowed after -sincedir|1:no such directory: nowhere");
  // Neither failure may switch the mode on, or a later selection would compare against a directory
  // that was never accepted.
  EXPECT_EQ(sinceMode, 0);
  EXPECT_EQ(parse({"-sinceadd", "ref"}).result, OPTION_TAKEN);
  EXPECT_STREQ(sinceDir, "ref");
  EXPECT_EQ(sinceMode, SINCE_ADDED);
  // There is no reset between these calls because the modes add up: each option puts its bits on
  // top of those already set, so "-sinceadd" followed by "-sincedif" selects added and changed
  // files.
  EXPECT_EQ(parse({"-sincedif", "ref"}).result, OPTION_TAKEN);
  EXPECT_EQ(sinceMode, SINCE_ADDED | SINCE_CHANGED);
  EXPECT_EQ(parse({"-sd", "ref"}).result, OPTION_TAKEN);
  EXPECT_EQ(sinceMode, SINCE_ADDED | SINCE_CHANGED | SINCE_TIME_ONLY);
  // The self-test mode skips the existence check.
  generalSwitches.selfTestMode = 1;
  EXPECT_EQ(parse({"-sc", "nowhere"}).result, OPTION_TAKEN);
}

TEST_F(GeneralOptions, FileNameListFillsTheExplicitList) {
  WorkingFolder work;
  // Mixes both line endings, an empty line and a last line without an ending. Three names have to
  // come out, with no empty one and no carriage return left on "a.txt".
  work.write("names.txt", "a.txt\r\n\r\nsub\\b.txt\nlast.txt");
  EXPECT_EQ(parse({"-flist", "names.txt"}).result, OPTION_TAKEN);
  EXPECT_EQ(globalOptions.fileListGiven, 1);
  EXPECT_EQ(describeSelection(), "explicit=a.txt,sub\\b.txt,last.txt");
}

TEST_F(GeneralOptions, FileNameListErrors) {
  WorkingFolder work;
  LibraryMessages captured;
  EXPECT_EQ(parse({"-fl", "missing.txt"}).result, OPTION_FAILED);
  EXPECT_EQ(joinMessages(captured), "1:cannot read filename list file: missing.txt");
  EXPECT_EQ(globalOptions.fileListGiven, 0);
  // A name longer than a line may be is refused, not cut.
  work.write("long.txt", "ok.txt\n" + std::string(FILE_LIST_LINE_LIMIT + 1, 'n') + "\nafter.txt\n");
  captured.clear();
  EXPECT_EQ(parse({"-flist", "long.txt"}).result, OPTION_FAILED);
  EXPECT_EQ(joinMessages(captured), "1:line 2 of filename list file long.txt is longer than 4096 characters.");
  EXPECT_EQ(globalOptions.fileListGiven, 0);
  // A line of exactly the limit is a name.
  resetSelectionState();
  work.write("fits.txt", std::string(FILE_LIST_LINE_LIMIT, 'n') + "\n");
  EXPECT_EQ(parse({"-flist", "fits.txt"}).result, OPTION_TAKEN);
  // The reset above matters here: "ok.txt" precedes the refused line and could already be in the
  // list, which would make this count 2.
  ASSERT_EQ(getExplicitFileCount(), 1);
  // The full length shows that the name was kept whole and not cut by a terminator or a short
  // buffer.
  EXPECT_EQ(strlen(explicitFileList.getEntry(0, __LINE__)->getName()), (size_t)FILE_LIST_LINE_LIMIT);
}

TEST_F(GeneralOptions, FileNameListGoesToTheReaderTheCallerGives) {
  // No names.txt is created: the parser only hands the path on, and opening the file is the
  // reader's work.
  RecordingReader reader;
  Parsed p = parse({"-flist", "names.txt"}, false, &reader);
  EXPECT_EQ(p.result, OPTION_TAKEN);
  EXPECT_EQ(p.index, 1);
  EXPECT_EQ(reader.paths, std::vector<std::string>{"names.txt"});
  // This reader does not touch the options, so the flag comes from the parser, which sets it after
  // the reader has reported success.
  EXPECT_EQ(globalOptions.fileListGiven, 1);
  EXPECT_EQ(getExplicitFileCount(), 0);
  // A reader's failure fails the option and leaves the list not given.
  resetSelectionState();
  reader.answer = RESULT_REPORTED;
  EXPECT_EQ(parse({"-fl", "other.txt"}, false, &reader).result, OPTION_FAILED);
  EXPECT_EQ(reader.paths.back(), "other.txt");
  EXPECT_EQ(globalOptions.fileListGiven, 0);
}

TEST_F(GeneralOptions, FileNameListWithoutAReaderFailsTheParse) {
  LibraryMessages captured;
  std::string option = "-flist", path = "names.txt";
  // Built by hand because the parse helper would replace a null reader with its own.
  char* arguments[] = {&option[0], &path[0], nullptr};
  int32_t index = 0;
  // The missing reader has to be noticed before it is used. It ends as a reported error and a
  // failed option, not as a crash.
  EXPECT_EQ(parseGeneralOption(arguments, 2, index, false, nullptr), OPTION_FAILED);
  EXPECT_EQ(joinMessages(captured), "1:int. #4417001: no filename list reader");
  EXPECT_EQ(globalOptions.fileListGiven, 0);
  // Other options need no reader.
  index = 0;
  std::string nosub = "-nosub";
  char* other[] = {&nosub[0], nullptr};
  EXPECT_EQ(parseGeneralOption(other, 1, index, false, nullptr), OPTION_TAKEN);
  EXPECT_EQ(globalOptions.includeSubdirs, 0);
}

TEST_F(GeneralOptions, OptionErrorInsideAParameterTextStopsOnlyTheParse) {
  LibraryMessages captured;
  // The text starts with a valid "-dir a", so the error turns up halfway through. It has to travel
  // back as a return value, since ending the program here would take the caller down as well.
  EXPECT_EQ(processFlatDirParms(nullptr, "-dir a -since", 1), RESULT_REPORTED);
  EXPECT_EQ(joinMessages(captured), "1:missing parameter after -since");
  // The library is still usable for the next text.
  EXPECT_EQ(processFlatDirParms(nullptr, "-nosub", 3), 0);
}

TEST_F(GeneralOptions, TableKeepsItsOrderForOverlaps) {
  // Pins the size of the table: whoever adds or removes an option has to change this number, and
  // should then check the new entry against the overlaps below.
  EXPECT_EQ(GENERAL_OPTION_COUNT, 130);
  // "-waitonerr" before "-wait", "-slow=2" before "-slow", "-text" before "-textfile".
  parse({"-waitonerr"});
  EXPECT_EQ(outputState.waitOnError, 1);
  resetSelectionState();
  parse({"-slow=2"});
  EXPECT_EQ(globalOptions.dirDelay, 100);
  resetSelectionState();
  parse({"-html"});
  EXPECT_EQ(generalSwitches.htmlMode, 1);
}

// HTML output gives the file names, headings and examples colours of its
// own, unless the user's colour setting is in the environment.
TEST_F(GeneralOptions, HtmlTakesItsOwnRoleColoursUnlessTheUserSetColours) {
  for (bool userColours : {false, true}) {
    SCOPED_TRACE(userColours ? "KFT_COLORS set" : "KFT_COLORS not set");
#ifdef _WIN32
    // In the Windows runtime an empty value removes the variable, so this branch matches unsetenv
    // below.
    _putenv_s("KFT_COLORS", userColours ? "head:2" : "");
#else
    if (userColours) setenv("KFT_COLORS", "head:2", 1);
    else unsetenv("KFT_COLORS");
#endif
    // Comes after the environment change and before the parse, so each round starts from the
    // default roles and not from the colours "-html" set in the round before.
    resetConsoleState();
    resetSelectionState();
    parse({"-html"});
    const ColorRoles& roles = consoleState.colorRoles;
    EXPECT_EQ(roles.file, userColours ? defaultColorRoles.file : 1);
    // With the variable set, the default is expected and not the 2 from "head:2": on this path its
    // presence only keeps "-html" from changing the roles, and its value is not applied.
    EXPECT_EQ(roles.head, userColours ? defaultColorRoles.head : 4);
    EXPECT_EQ(roles.examp, userColours ? defaultColorRoles.examp : 8);
  }
#ifdef _WIN32
  // The environment belongs to the whole process, so the variable is removed for the tests that
  // follow. A value set before the run is not restored.
  _putenv_s("KFT_COLORS", "");
#else
  unsetenv("KFT_COLORS");
#endif
  // Drops the console state of the last round, so later tests do not inherit it.
  resetConsoleState();
}

}  // namespace
