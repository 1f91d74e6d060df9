// The built-in configuration text: its form, the keys it names in their
// order, and that loading it gives the option table's defaults and the
// record's defaults without a single complaint.
#include <cstring>
#include <string>
#include <vector>

#include "lib/tables.h"
#include "settings/config_fixture.h"
#include "settings/defaultconfig.h"

namespace {

// The keywords of the active lines, in order.
const char* const activeKeys[] = {
    "config-version", "linux", "saveConfigOnExit", "saveConfigOnCtrlS", "esccloseapp", "appexitask", "maxload",
    "maxcache", "framemode", "startlean", "usefilemask", "filemask", "usedirmask", "dirmask", "appenddragdrop",
    "casesearch", "punctsearch", "accentsearch", "searchseq", "autofilter", "autoresetfind", "autoreload",
    "limitautoreload", "autoreloadmask", "reloaddelayonsize", "reloaddelaysizemb", "snapautoreload",
    "reload-scan-max-time", "loadsub", "loadhidden", "loadzips", "loadbin", "loadutf", "oneclickedit",
    "doubleclicksave", "oneclicksearch", "oneclicksearchdelay", "oneclickresize", "highresultline", "blanktabs",
    "autoindent", "cursorblinkspeed", "markexcluded", "userkeys", "autoloadconfig", "searchdelay",
    "mousebookdelay", "space", "noumlauts", "tabsize", "bookmarktabsize", "startbmset", "textoverbook",
    "wordshowtime", "wordshowdelay", "markcase", "globaldict", "autosuggest", "savesuggest", "loadrelnames",
    "separatorline", "view1clipfind", "view1clippath", "view2clipfind", "view2clippath", "view3clipfind",
    "view3clippath", "clipautodelay", "clipallowdups", "clipminlines", "scanclipurl", "mainfont", "mainfont2",
    "autoselectfont2", "usemainfont2", "bookfont", "bookfont2", "usebookfont2", "menufont", "runeditor", "color",
    "color", "color", "color", "color", "color", "color", "color",
};

// Keyword of every active line, skipping remarks, block remarks and empty lines.
std::vector<std::string> keywordsOf(const char* text) {
  // Walks the text line by line and keeps one state between lines, whether a block remark is open.
  // Repeated keywords are kept, so the result also shows how often a key occurs.
  std::vector<std::string> keys;
  bool inBlock = false;
  for (const char* line = text; *line;) {
    // Stops at the first carriage return, line feed or the end of the text, so a last line without
    // a line end is handled as well.
    const char* end = line + strcspn(line, "\r\n");
    std::string content(line, end);
    if (inBlock) {
      // The rest of the line that closes a block is ignored; the next keyword can come only from
      // the following line.
      if (content.find("*/") != std::string::npos) inBlock = false;
    } else if (content.rfind("/*", 0) == 0) {
      inBlock = content.find("*/", 2) == std::string::npos;
    } else if (!content.empty() && content.rfind("//", 0) != 0) {
      // Cuts at the first blank or tab: "tabsize 4" gives "tabsize". A line without either is
      // taken whole. A line that starts with a blank would give an empty keyword and so fail the
      // comparison of the list.
      keys.push_back(content.substr(0, content.find_first_of(" \t")));
    }
    // A carriage return is taken to be followed by a line feed, so both are stepped over; the test
    // of the line ends checks that this holds. At the end of the text the pointer stays on the
    // zero, which ends the loop.
    line = *end == '\r' ? end + 2 : (*end ? end + 1 : end);
  }
  return keys;
}

TEST(DefaultConfigText, EndsEveryLineWithCarriageReturnAndLineFeed) {
  // Equal lengths also mean that no zero byte stands inside the text, where string functions would
  // stop early.
  ASSERT_EQ((size_t)defaultConfigLength, strlen(defaultConfigText));
  // Stops the test for a text too short for the next line, which steps back two characters from
  // the end.
  ASSERT_GT(defaultConfigLength, 2);
  EXPECT_EQ(std::string(defaultConfigText + defaultConfigLength - 2), "\r\n");
  for (long i = 0; i < defaultConfigLength; i++) {
    if (defaultConfigText[i] == '\n') {
      EXPECT_EQ(defaultConfigText[i - 1], '\r') << "at " << i;
    }
    if (defaultConfigText[i] == '\r') {
      // For the last character this reads the terminating zero, which lies within the array and
      // fails the check as it should.
      EXPECT_EQ(defaultConfigText[i + 1], '\n') << "at " << i;
    }
    EXPECT_NE(defaultConfigText[i], '\t') << "at " << i;
  }
  // 20 characters are the 18 of the version setting and its line end, so nothing, not even a
  // remark, precedes the version.
  EXPECT_EQ(std::string(defaultConfigText, 20), "config-version 154\r\n");
}

TEST(DefaultConfigText, NamesTheSettingsInTheirOrder) {
  std::vector<std::string> keys = keywordsOf(defaultConfigText);
  std::vector<std::string> expected(std::begin(activeKeys), std::end(activeKeys));
  // Comparing the whole lists finds a missing, an added, a moved and a repeated key alike; "color"
  // must therefore appear exactly eight times at the end.
  EXPECT_EQ(keys, expected);
}

TEST(DefaultConfigText, HoldsNoActiveCommandOrLanguageBlock) {
  for (const std::string& key : keywordsOf(defaultConfigText)) {
    // "on" begins a command such as "on key f5", and "<" a language block. With neither active,
    // the load test below can expect no user commands and no languages.
    EXPECT_NE(key, "on");
    EXPECT_NE(key.rfind("<", 0), 0u);
  }
}

// A null text marks a bool row, and only then is value compared. String rows leave value at 0,
// where it has no meaning.
struct RowValue {
  int32_t id;
  const char* text;   // string rows
  int32_t value;      // bool rows
};

TEST_F(ConfigTest, TheDefaultTextLoadsWithoutComplaintIntoTheDefaults) {
  // The path names a file that does not exist, so what is loaded can come only from the built-in
  // text.
  EXPECT_EQ(config->setConfigPath(dir.file("none.txt").c_str()), 0);
  EXPECT_EQ(config->load(true), CONFIG_LOADED);
  // A key the loader did not know or a value it refused would leave an error or a note here, even
  // where the resulting value happens to equal the default.
  EXPECT_EQ(logCount("[error]"), 0) << newestLogLine();
  EXPECT_EQ(logCount("[note]"), 0) << newestLogLine();
  EXPECT_EQ(config->configVersion, 154);
  EXPECT_EQ(config->userCommands->getCount(), 0);
  EXPECT_EQ(config->languages.count, 0);

  // The rows the text names differently from the table's own defaults.
  const RowValue named[] = {
      {OPT_FILE_MASK, ".txt .cpp .hpp !.bak !.tmp", 0},
      {OPT_DIR_MASK, "!\\tmp !\\save", 0},
      {OPT_AUTO_RELOAD_MASK, "mydir1 mydir2 mydir3", 0},
      {OPT_RELOAD_DELAY_SIZE_MB, "10", 0},
      {241, "notepad \"$absfile\"", 0},
      {256, nullptr, 0},
      {257, nullptr, 0},
  };
  for (const RowValue& r : named) {
    SCOPED_TRACE(r.id);
    if (r.text)
      EXPECT_EQ(row(r.id), r.text);
    else
      EXPECT_EQ(flag(r.id), r.value);
  }
  // Every other bool row holds the table's default.
  for (const OptionRow& option : optionRows) {
    // Rows 256 and 257 are left out because the text sets them to values of its own, which the
    // list above has checked. Rows of other types are skipped since value is compared here, not
    // text.
    if (option.type != OPTION_BOOL || option.id == 256 || option.id == 257) continue;
    if (option.id >= 124 && option.id <= 130) continue;   // follow the desktop registration
    EXPECT_EQ(option.value, option.defaultValue) << option.id;
  }
  // The fonts stay the built-in ones.
  EXPECT_EQ(row(OPT_MAIN_FONT), "Fixedsys");
  // Element 1 of a font record is its height.
  EXPECT_EQ(vlConfig.getArrayValue(ROW_MAIN_FONT_RECORD, 1), 12);

  // The record keeps its own defaults as well.
  Config fresh;
  // A second, never loaded Config supplies the expected values, so a changed default needs no
  // change in this test. maxload is among the active keys, yet maxLoadGiven stays 0: the line in
  // the text does not count as a limit given by the user.
  EXPECT_EQ(config->maxLoadMb, fresh.maxLoadMb);
  EXPECT_EQ(config->maxLoadGiven, 0);
  EXPECT_EQ(config->maxCacheMb, fresh.maxCacheMb);
  EXPECT_EQ(config->startInMasterFrame, fresh.startInMasterFrame);
  EXPECT_EQ(configState.searchDelay, 800);   // "searchdelay 800" leaves the base delay as it is
  EXPECT_EQ(config->customSearchDelay, fresh.customSearchDelay);
  EXPECT_EQ(config->mouseBookDelay, 3000);
  EXPECT_EQ(config->wordShowTime, fresh.wordShowTime);
  EXPECT_EQ(config->cursorBlinkSpeed, fresh.cursorBlinkSpeed);
  EXPECT_EQ(config->reloadScanMaxTime, fresh.reloadScanMaxTime);
  EXPECT_EQ(config->startBookmarkSet, 1);
  EXPECT_EQ(config->clipMinLines, 1);
  EXPECT_STREQ(config->spaceText, "");
  // Compared with a written-out value, unlike its neighbours: the text has to give a line of
  // exactly 40 dashes.
  EXPECT_EQ(std::string(config->separatorLine), std::string(40, '-'));
  for (int32_t view = 0; view < CLIP_VIEWS; view++) {
    EXPECT_STREQ(config->clipFind[view], fresh.clipFind[view]);
    EXPECT_STREQ(config->clipPath[view], "");
  }
  // Color numbers start at 1, so the loop includes COLOR_COUNT itself.
  for (int32_t color = 1; color <= COLOR_COUNT; color++) EXPECT_EQ(config->getColor(color), fresh.getColor(color));
}

}  // namespace
