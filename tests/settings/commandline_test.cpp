// The command line and VELM_CONFIG: the order of the sources, every option
// with its effect, the pairs of the variable, and the options given too late.
#include <functional>
#include <string>

#include "lib/result.h"
#include "settings/commandline.h"
#include "settings/config_fixture.h"
#include "settings/messagebox.h"

namespace {

// Each test writes a configuration file, parses one or more command lines over it with a fresh
// Config, and checks the fields, the option table, the global switches and the place where the
// cursor stopped. The environment, the message box and the program's own path are answered by
// lambdas that capture nothing, so they exchange their data with the tests through variables at
// file scope. A test must therefore set variableText before it calls run; null stands for a
// variable that is not set.
const char* variableText = nullptr;
// Hold the last message box shown; a later one overwrites them.
std::string boxCaption, boxText;

struct CommandLineTest : ConfigTest {
  std::string path;
  std::string rest;   // where the cursor stopped

  void SetUp() override {
    ConfigTest::SetUp();
    variableText = nullptr;
    // The name asked for is ignored, so any variable read gets this text.
    port.readEnvironment = [](const char*) -> const char* { return variableText; };
    boxCaption.clear();
    boxText.clear();
    port.messageBox = [](int32_t kind, const char* caption, const char* text) {
      boxCaption = caption;
      boxText = text;
      return true;
    };
    port.readOwnPath = [](char* buffer, int32_t size, long* errorNumber) {
      return answerOwnPath("C:\\tools\\velm\\velm.exe", buffer, size, errorNumber);
    };
    resetSwitches();
  }
  void TearDown() override {
    resetSwitches();
    ConfigTest::TearDown();
  }
  // These switches live outside Config, so a new Config does not reset them. Highlighting starts
  // at 1 because its option turns it off; the others start at 0 or empty.
  static void resetSwitches() {
    startEditor = helpRequested = noDictionary = bookOptionGiven = 0;
    syntaxHighlighting = 1;
    instanceId[0] = '\0';
    traceMode = verboseMode = 0;
  }
  // A fresh configuration whose file holds the lines, then the command line.
  int32_t run(const std::string& commandLine, const std::string& fileLines = "") {
    // A second run in one test starts from a new Config, linked to the option table again, so
    // settings of the run before cannot leak into it.
    delete config;
    config = new Config();
    linkOptionTable(config);
    path = dir.write("velm-config.txt", "config-version 154\r\n" + fileLines);
    EXPECT_EQ(config->setConfigPath(path.c_str()), 0);
    // The cursor points into commandLine, which may be a temporary of the caller. The remaining
    // text is therefore copied to rest before this method returns.
    const char* cursor = commandLine.c_str();
    int32_t rc = config->parseCommandLine(&cursor);
    rest = cursor;
    return rc;
  }
};

// ---- the order of the sources ------------------------------------------------------------------

TEST_F(CommandLineTest, TraceConfAndFindComeFromTheirOptions) {
  // run has already set its own file as the path; the 700 can only come from this one, so it
  // proves that -conf took effect before the load.
  std::string other = dir.write("other.txt", "config-version 154\r\nmaxload 700\r\n");
  EXPECT_EQ(run("-trace -conf " + other + " -find needle C:\\texts more"), RESULT_DONE);
  EXPECT_EQ(traceMode, 1);
  EXPECT_STREQ(config->configPath, other.c_str());
  EXPECT_EQ(config->maxLoadMb, 700);
  EXPECT_STREQ(config->findMaskText, "needle");
  EXPECT_EQ(rest, "C:\\texts more");
}

TEST_F(CommandLineTest, AFolderAloneLeavesTheConfiguredSettings) {
  EXPECT_EQ(run("C:\\work\\proj", "maxload 600\r\nframemode overscan\r\nautoreload yes\r\n"), RESULT_DONE);
  EXPECT_EQ(rest, "C:\\work\\proj");
  EXPECT_EQ(config->maxLoadMb, 600);
  // Overscan shows as both frame flags being 0, the same state that -over gives.
  EXPECT_EQ(config->startInMasterFrame, 0);
  EXPECT_EQ(config->isolatedFrame, 0);
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);
  EXPECT_EQ(traceMode, 0);
  EXPECT_STREQ(config->findMaskText, "");
}

TEST_F(CommandLineTest, AnEmptyCommandLineStopsAtItsEnd) {
  EXPECT_EQ(run("   "), RESULT_DONE);
  EXPECT_EQ(rest, "");
}

TEST_F(CommandLineTest, LinuxAndConfAfterOtherOptionsAreTooLate) {
  const char* const lines[] = {"-find x -linux", "-iso -conf other.txt", "-fastload -linux folder"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    // Cleared so that the box of the line before cannot satisfy the check.
    boxCaption.clear();
    EXPECT_EQ(run(line), RESULT_REPORTED);
    EXPECT_EQ(boxCaption, "error");
    EXPECT_EQ(boxText, "-linux or -conf must be specified\nas the very first options");
  }
  // The cursor stays on the late option itself: -fastload was consumed, -linux was not.
  EXPECT_EQ(rest, "-linux folder");
}

TEST_F(CommandLineTest, TheVariableOverridesTheFileAndTheOptionsOverrideBoth) {
  variableText = "maxload:200,case:no,searchseq:no,autoreload:no";
  // The file is applied first, then the variable, then the options. So maxload goes from 800 to
  // 200 and stays there, as -max touches only the window space, where it replaces 1:1:50:50 by
  // "0".
  EXPECT_EQ(run("-max folder", "maxload 800\r\nautoreload yes\r\ncasesearch yes\r\nspace 1:1:50:50\r\n"), RESULT_DONE);
  EXPECT_EQ(config->maxLoadMb, 200);
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 0);
  EXPECT_EQ(flag(OPT_SEARCH_SEQUENCE), 0);
  EXPECT_EQ(flag(OPT_CASE_SEARCH), 1);   // the legacy key applies nothing
  EXPECT_STREQ(config->spaceText, "0");
  EXPECT_STREQ(config->envText, "maxload:200,case:no,searchseq:no,autoreload:no");
  EXPECT_TRUE(logHas("using VELM_CONFIG", 20));
  EXPECT_TRUE(logHas("key=maxload val=200", 20));
  EXPECT_TRUE(logHas("key=autoreload val=no", 20));
}

TEST_F(CommandLineTest, AMainfontPairKeepsItsFiveParts) {
  // Commas separate both the pairs and the parts of a font, so mainfont has to take five parts, up
  // to the -1, before the next pair begins at maxload. Ending it at the first comma would read "9"
  // as a key.
  variableText = "mainfont:Lucida Console,9,17,500,-1,maxload:300,tabsize";
  EXPECT_EQ(run("x"), RESULT_DONE);
  EXPECT_EQ(row(OPT_MAIN_FONT), "Lucida Console");
  EXPECT_EQ(vlConfig.getArrayValue(ROW_MAIN_FONT_RECORD, 0), 9);   // the size
  EXPECT_EQ(vlConfig.getArrayValue(ROW_MAIN_FONT_RECORD, 1), 17);
  EXPECT_EQ(vlConfig.getArrayValue(ROW_MAIN_FONT_RECORD, 2), 500);
  EXPECT_EQ(vlConfig.getArrayValue(ROW_MAIN_FONT_RECORD, 3), -1);
  EXPECT_EQ(config->maxLoadMb, 300);
  EXPECT_TRUE(logHas("key=tabsize val=", 20));   // no ':' gives an empty value
}

TEST_F(CommandLineTest, TheVariableLosesItsQuotes) {
  variableText = "\"maxload:300,fastload:yes\"";
  EXPECT_EQ(run("x"), RESULT_DONE);
  EXPECT_STREQ(config->envText, "maxload:300,fastload:yes");
  EXPECT_EQ(config->fastLoad, 1);
  // An opening quote without its partner is dropped too, and the pair behind it still counts.
  variableText = "\"maxload:400";
  EXPECT_EQ(run("x"), RESULT_DONE);
  EXPECT_EQ(config->maxLoadMb, 400);
  // A closing quote without an opening one stays in the text.
  variableText = "maxload:500\"";
  EXPECT_EQ(run("x"), RESULT_DONE);
  EXPECT_STREQ(config->envText, "maxload:500\"");
}

TEST_F(CommandLineTest, BadPairsAreReportedAndSkipped) {
  // An unknown key, an empty pair between two commas and a trailing comma: none of them keeps
  // maxload from being applied or changes the result.
  variableText = "nosuchkey:1,,maxload:250,";
  EXPECT_EQ(run("x"), RESULT_DONE);
  EXPECT_TRUE(logHas("unknown config keyword: \"nosuchkey\"", 20));
  EXPECT_EQ(config->maxLoadMb, 250);
}

struct LinuxCase {
  const char* variable;
  uint8_t linuxMode;
};

TEST_F(CommandLineTest, LinuxModeComesOnlyFromALinuxPairBeforeTheFile) {
  // Only a whole key counts, with or without a value and at any place in the list. A plain text
  // search for "linux" would wrongly accept the last four rows, where it is part of a value or of
  // a longer key.
  const LinuxCase cases[] = {
      {"linux", 1},
      {"linux:yes,maxload:300", 1},
      {"maxload:300,linux:1", 1},
      {"background:c:\\linux\\pic.png", 0},
      {"mainfont:linuxmono,8,18,600,0", 0},
      {"centralbookdir:d:\\books-linux", 0},
      {"nolinux:1", 0},
  };
  for (const LinuxCase& c : cases) {
    SCOPED_TRACE(c.variable);
    variableText = c.variable;
    run("x");
    EXPECT_EQ(config->linuxMode, c.linuxMode);
    // Known before the load, so the load's default fonts are the linux ones.
    if (c.linuxMode) {
      EXPECT_EQ(row(OPT_MAIN_FONT), "Courier New");
    }
  }
  variableText = nullptr;
  run("-linux x");
  EXPECT_EQ(config->linuxMode, 1);
  EXPECT_EQ(row(OPT_MAIN_FONT), "Courier New");
  // Neither source names linux now, so mode and font fall back.
  run("x");
  EXPECT_EQ(config->linuxMode, 0);
  EXPECT_EQ(row(OPT_MAIN_FONT), "Fixedsys");
}

// ---- the other options ---------------------------------------------------------------------------

struct OptionCase {
  const char* line;
  // Receives the Config of the run, but may look at the global switches or the option table
  // instead.
  std::function<bool(const Config&)> holds;
  const char* rest;
};

TEST_F(CommandLineTest, EachOptionHasItsEffect) {
  // The file of every row sets space 1:1:50:50, which lets the rows show that -area empties the
  // space text and that -maximize is not taken for -max: the space stays and the cursor stops
  // there. -trace-late does count as -trace. A -trace after another option ends the options
  // without an error, unlike a late -linux or -conf. For -book, the ".3.vlbm" ending is cut to get
  // the base.
  const OptionCase cases[] = {
      {"-over -resize t", [](const Config& c) { return c.isolatedFrame == 1 && c.startInMasterFrame == 0; }, "t"},
      {"-nocache t", [](const Config& c) { return flag(OPT_DISPLAY_CACHE) == 0; }, "t"},
      {"-lean t", [](const Config& c) { return c.startLean == 1 && c.startInMasterFrame == 0; }, "t"},
      {"-edit t", [](const Config& c) { return startEditor == 1; }, "t"},
      {"-iso t", [](const Config& c) { return c.startInMasterFrame == 0 && c.isolatedFrame == 1; }, "t"},
      {"-isolated t", [](const Config& c) { return c.startInMasterFrame == 0; }, "t"},
      {"-over t", [](const Config& c) { return c.startInMasterFrame == 0 && c.isolatedFrame == 0; }, "t"},
      {"-back   pic.png t", [](const Config& c) { return std::string(c.background) == "pic.png"; }, "t"},
      {"-noshl t", [](const Config& c) { return syntaxHighlighting == 0; }, "t"},
      {"-bulk t", [](const Config& c) { return true; }, "t"},
      {"-nodict t", [](const Config& c) { return noDictionary == 1; }, "t"},
      {"-fastload t", [](const Config& c) { return c.fastLoad == 1; }, "t"},
      {"-verbose t", [](const Config& c) { return verboseMode == 1; }, "t"},
      {"-id second t", [](const Config& c) { return std::string(instanceId) == "second"; }, "t"},
      {"-area 1:2:300:400 t",
       [](const Config& c) { return std::string(c.areaText) == "1:2:300:400" && !c.spaceText[0]; }, "t"},
      {"-space 0:0:50:100 t",
       [](const Config& c) { return std::string(c.spaceText) == "0:0:50:100" && !c.areaText[0]; }, "t"},
      {"-max", [](const Config& c) { return std::string(c.spaceText) == "0" && !c.areaText[0]; }, ""},
      {"-max t", [](const Config& c) { return std::string(c.spaceText) == "0"; }, "t"},
      {"-maximize t", [](const Config& c) { return std::string(c.spaceText) == "1:1:50:50"; }, "-maximize t"},
      {"-h t", [](const Config& c) { return helpRequested == 1; }, "t"},
      {"-help t", [](const Config& c) { return helpRequested == 1; }, "t"},
      {"-find class t", [](const Config& c) { return std::string(c.findMaskText) == "class"; }, "t"},
      {"-path .cpp t", [](const Config& c) { return std::string(c.pathMaskText) == ".cpp"; }, "t"},
      {"-book d:\\marks\\proj.3.vlbm t",
       [](const Config& c) { return row(OPT_BOOKMARK_PATH) == "d:\\marks\\proj" && bookOptionGiven == 1; }, "t"},
      {"-book proj t", [](const Config& c) { return row(OPT_BOOKMARK_PATH) == "proj"; }, "t"},
      {"-clean t", [](const Config& c) { return flag(OPT_ASSIST) == 0 && flag(OPT_SCROLL_ALL) == 0; }, "t"},
      {"-noassist t", [](const Config& c) { return flag(OPT_ASSIST) == 0 && flag(OPT_SCROLL_ALL) == 1; }, "t"},
      {"-clean -assist t", [](const Config& c) { return flag(OPT_ASSIST) == 1 && flag(OPT_SCROLL_ALL) == 0; }, "t"},
      {"-miles t", [](const Config& c) { return flag(OPT_SHOW_MILES) == 1; }, "t"},
      {"-find a -path b -iso -fastload  t u",
       [](const Config& c) { return c.findMaskText[0] == 'a' && c.pathMaskText[0] == 'b' && c.fastLoad; }, "t u"},
      // An option must begin the word; the first other word ends the options.
      {"t -iso", [](const Config& c) { return c.startInMasterFrame == 1; }, "t -iso"},
      {"-trace-late t", [](const Config& c) { return traceMode == 1; }, "t"},
      {"-iso -trace t", [](const Config& c) { return traceMode == 0; }, "-trace t"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Without this, the 1 left by the -h row would let the -help row pass even if -help did
    // nothing.
    resetSwitches();
    EXPECT_EQ(run(c.line, "space 1:1:50:50\r\n"), RESULT_DONE);
    EXPECT_TRUE(c.holds(*config));
    EXPECT_EQ(rest, c.rest);
  }
}

TEST_F(CommandLineTest, TheBookOptionSaysWhichBaseItUses) {
  EXPECT_EQ(run("-book   d:\\m\\zz-bookmarks.1.vlbm t"), RESULT_DONE);
  EXPECT_TRUE(logHas("using -book \"d:\\m\\zz-bookmarks\"", 20));
}

TEST_F(CommandLineTest, ABackgroundFromTheOptionReplacesTheFilesOne) {
  // The option is applied after the load, so it wins; the second run shows that it does not
  // outlast its Config.
  EXPECT_EQ(run("-back night.jpg t", "background day.jpg\r\n"), RESULT_DONE);
  EXPECT_STREQ(config->background, "night.jpg");
  EXPECT_EQ(run("t", "background day.jpg\r\n"), RESULT_DONE);
  EXPECT_STREQ(config->background, "day.jpg");
}

TEST_F(CommandLineTest, ValuesLongerThanTheirPlaceAreCutVisibly) {
  // Of the 300 characters, the id keeps 100 and the background 209, each with a note. The word is
  // still consumed whole, so its tail is not read as the load target.
  std::string longWord(300, 'w');
  EXPECT_EQ(run("-id " + longWord + " -back " + longWord + " t"), RESULT_DONE);
  EXPECT_EQ(std::string(instanceId), std::string(INSTANCE_ID_SIZE - 1, 'w'));
  EXPECT_EQ(std::string(config->background), std::string(BACK_OPTION_CHARS, 'w'));
  EXPECT_TRUE(logHas("[note] -id value cut to 100 characters", 20));
  EXPECT_TRUE(logHas("[note] -back value cut to 209 characters", 20));
  EXPECT_EQ(rest, "t");

  std::string longFind(1500, 'f');
  EXPECT_EQ(run("-find " + longFind + " -path " + longFind + " -area " + longFind + " t"), RESULT_DONE);
  // One place of each buffer goes to the terminator. The 1500 characters must stay long enough to
  // fill all three, or the lengths no longer match.
  EXPECT_EQ(strlen(config->findMaskText), (size_t)FIND_MASK_TEXT_SIZE - 1);
  EXPECT_EQ(strlen(config->pathMaskText), (size_t)PATH_MASK_TEXT_SIZE - 1);
  EXPECT_EQ(strlen(config->areaText), (size_t)AREA_TEXT_SIZE - 1);
  EXPECT_EQ(rest, "t");
}

TEST_F(CommandLineTest, AConfPathLongerThanItsPlaceIsRefused) {
  // Unlike the values above, a path is not cut, since a shortened one would name another file. The
  // option is skipped and parsing goes on.
  std::string longPath(5000, 'p');
  EXPECT_EQ(run("-conf " + longPath + " t"), RESULT_DONE);
  EXPECT_STREQ(config->configPath, path.c_str());   // the old path stays
  EXPECT_TRUE(logHas("config path too long", 40));
  EXPECT_EQ(rest, "t");
}

TEST_F(CommandLineTest, TheCentralBookmarkFolderDefaultsToTheProgramsFolder) {
  EXPECT_EQ(run("t"), RESULT_DONE);
  // The file name of the own path set in SetUp is replaced by "velmbook".
  EXPECT_STREQ(config->centralBookDir, "C:\\tools\\velm\\velmbook");
  EXPECT_EQ(run("t", "centralbookdir e:\\books\r\n"), RESULT_DONE);
  EXPECT_STREQ(config->centralBookDir, "e:\\books");
}

TEST_F(CommandLineTest, CommandLineChangesAreTouchesThatStartUpClears) {
  // An option marks its table entry as changed, just as a later change would. Once the marks are
  // cleared, saveIfTouched has nothing to do, so -miles for one run does not reach the file.
  EXPECT_EQ(run("-miles t"), RESULT_DONE);
  EXPECT_EQ(config->isTouched(OPT_SHOW_MILES), TOUCHED_CHANGED);
  config->clearTouched();
  EXPECT_EQ(config->saveIfTouched(), RESULT_NOTHING_DONE);
}

}  // namespace
