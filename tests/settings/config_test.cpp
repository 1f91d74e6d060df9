// Loading the configuration file: line syntax, remarks, block remarks, the
// stops and failures with their messages, user-command and language blocks,
// the line maps, touched keys, the snapshot and the release.
#include <cstring>
#include <string>

#include "lib/keymap.h"
#include "lib/result.h"
#include "lib/tables.h"
#include "settings/bookmarklinks.h"
#include "settings/config_fixture.h"

namespace {

const std::string HEAD = "config-version 154\r\n";

// ---- plain lines -------------------------------------------------------------------

TEST_F(ConfigTest, KeywordLinesSetOptionRowsAndTheVersionIsRead) {
  EXPECT_EQ(loadText(HEAD + "autoreload yes\r\nfilemask .txt .md\r\nloadsub no\r\n"), CONFIG_LOADED);
  EXPECT_EQ(config->configVersion, 154);
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);
  // The default mask is ".cpp .hpp .txt" and the default of loadsub is 1, so these two
  // expectations can hold only if the lines were applied.
  EXPECT_EQ(row(OPT_FILE_MASK), ".txt .md");
  EXPECT_EQ(flag(OPT_LOAD_SUB), 0);
  EXPECT_TRUE(logHas("using "));
  EXPECT_EQ(logCount("[error]"), 0);
}

TEST_F(ConfigTest, LoneLineFeedsCarriageReturnsAndTrailingBlanksAreHandled) {
  // A lone LF ends a line too; a line is cut at its first CR; trailing blanks go.
  EXPECT_EQ(loadText("config-version 7\nfilemask .a .b   \r\ndirmask !\\x\rjunk\r\n   \r\n\r\nloadhidden yes"),
            CONFIG_LOADED);
  EXPECT_EQ(config->configVersion, 7);
  EXPECT_EQ(row(OPT_FILE_MASK), ".a .b");
  // The value ends at the lone CR, and "junk" is neither part of it nor read as a line of its own,
  // or the log would hold an unknown keyword. The last line has no line end at all and is still
  // applied.
  EXPECT_EQ(row(OPT_DIR_MASK), "!\\x");
  EXPECT_EQ(flag(OPT_LOAD_HIDDEN), 1);
  EXPECT_EQ(logCount("[error]"), 0);
}

TEST_F(ConfigTest, TheFirstEntryMustBeTheVersion) {
  // The remark is passed over, so autoreload is the first entry. The load stops there before
  // applying it, and the version on the third line comes too late to help.
  EXPECT_EQ(loadText("// a remark may come first\r\nautoreload yes\r\nconfig-version 154\r\n"), CONFIG_STOPPED);
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 0);
  EXPECT_TRUE(logHas("config-version must be first entry."));
  EXPECT_TRUE(logHas("within config file "));
}

TEST_F(ConfigTest, ReloadingResetsRowsTheNewFileDoesNotName) {
  EXPECT_EQ(loadText(HEAD + "autoreload yes\r\nloadsub no\r\n"), CONFIG_LOADED);
  EXPECT_EQ(loadText(HEAD + "loadbin yes\r\n"), CONFIG_LOADED);
  // Neither key is named in the second file, so both rows are back at their defaults, 0 for
  // autoreload and 1 for loadsub. A load starts from the defaults and does not add to the state
  // before it.
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 0);
  EXPECT_EQ(flag(OPT_LOAD_SUB), 1);
  EXPECT_EQ(flag(OPT_LOAD_BINARIES), 1);
}

TEST_F(ConfigTest, UnknownKeywordsAreReportedWithTheirLineAndTheLoadGoesOn) {
  EXPECT_EQ(loadText(HEAD + "// remark\r\nnosuchkey 5\r\nautoreload yes\r\n"), CONFIG_LOADED);
  EXPECT_TRUE(logHas("unknown config keyword: \"nosuchkey\""));
  EXPECT_TRUE(logHas("... near config file line 3"));
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);
}

TEST_F(ConfigTest, AnEqualsSignBeforeTheValueIsRefusedExceptForTheSeparatorLine) {
  EXPECT_EQ(loadText(HEAD + "filemask = .txt\r\nseparatorline ====\r\nautoreload yes\r\n"), CONFIG_LOADED);
  EXPECT_TRUE(logHas("config file entry \"filemask\" : do not use '=' to set a value."));
  // The refused line leaves the default mask in place. The separator line has to be exempt from
  // the check because "=" is a normal part of its value.
  EXPECT_EQ(row(OPT_FILE_MASK), ".cpp .hpp .txt");
  EXPECT_STREQ(config->separatorLine, "====");
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);
}

TEST_F(ConfigTest, TwoCarriageReturnsInARowAreNoted) {
  EXPECT_EQ(loadText(HEAD + "autoreload yes\r\r\n"), CONFIG_LOADED);
  // The line is cut at its first CR, so the value is still "yes" and the doubled CR causes a note
  // but no error.
  EXPECT_TRUE(logHas("[note] warn: config file contains CRCR combination"));
  EXPECT_TRUE(logHas("... will be repaired on next save."));
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);
}

TEST_F(ConfigTest, AZeroByteEndsTheReadingVisiblyButTheKeptCopyHoldsEverything) {
  // The zero byte is added as a string of length one, since a zero inside a literal would end the
  // text when it is turned into a std::string.
  std::string text = HEAD + "autoreload yes\r\n" + std::string(1, '\0') + "loadbin yes\r\n";
  EXPECT_EQ(loadText(text), CONFIG_LOADED);
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);
  EXPECT_EQ(flag(OPT_LOAD_BINARIES), 0);
  // The version line takes 20 bytes with its CR and LF, and "autoreload yes" takes 16 with its
  // own, so the zero byte stands at offset 36.
  EXPECT_TRUE(logHas("config file holds a zero byte at offset 36; the text after it is not read."));
  ASSERT_EQ(config->configLength, (num)text.size());
  // The length is passed explicitly because the kept copy has a zero in the middle; comparing it
  // as a C string would end at byte 36 and miss the rest.
  EXPECT_EQ(std::string(config->savedText, text.size()), text);
}

// ---- remarks after values -------------------------------------------------------------

struct RemarkCase {
  const char* line;       // value part of a view1clipfind line
  const char* expected;   // what the setting holds
};

TEST_F(ConfigTest, ARemarkStartsAtSlashesAfterABlankOrTabOnly) {
  const RemarkCase cases[] = {
      {"abc", "abc"},
      {"abc // remark", "abc"},
      {"abc\t// remark", "abc"},
      {"abc  \t  // remark // more", "abc"},
      {"http://host/x", "http://host/x"},
      {"http://host/x // remark", "http://host/x"},
      {"a//b//c", "a//b//c"},
      {"a//b //c", "a//b"},
      {"// only a remark", ""},
      {"x/ /y", "x/ /y"},
      {"/", "/"},
  };
  for (const RemarkCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(loadText(HEAD + "view1clipfind " + c.line + "\r\n"), CONFIG_LOADED);
    EXPECT_STREQ(config->clipFind[0], c.expected);
  }
}

TEST_F(ConfigTest, AFileMaskKeepsOnlyItsValueBeforeTheRemark) {
  EXPECT_EQ(loadText(HEAD + "filemask .txt .cpp   // which files to load\r\n"), CONFIG_LOADED);
  // The three blanks before the remark are gone as well, so the last mask is ".cpp" without a
  // tail.
  EXPECT_EQ(row(OPT_FILE_MASK), ".txt .cpp");
}

// ---- indented lines -------------------------------------------------------------------

TEST_F(ConfigTest, AnIndentedLineStopsTheLoadAsAnErrorWithItsLineNumber) {
  // A stopped load is not undone. The caller gets CONFIG_STOPPED with the lines before the stop in
  // force, so the result must not be read as "nothing changed".
  EXPECT_EQ(loadText(HEAD + "autoreload yes\r\n  loadbin yes\r\nloadhidden yes\r\n"), CONFIG_STOPPED);
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);   // before the stop
  EXPECT_EQ(flag(OPT_LOAD_BINARIES), 0);   // the indented line
  EXPECT_EQ(flag(OPT_LOAD_HIDDEN), 0);   // after it
  EXPECT_TRUE(logHas("[error] error: blank at line start in config line 3:"));
  EXPECT_TRUE(logHas("\"  loadbin yes\""));
  EXPECT_TRUE(logHas("please remove all superfluous whitespace."));
  EXPECT_TRUE(logHas("the lines after it were not applied."));
}

TEST_F(ConfigTest, ATabAtLineStartStopsTooButBlanksAloneMakeAnEmptyLine) {
  EXPECT_EQ(loadText(HEAD + "    \r\nautoreload yes\r\n\t\r\nloadbin yes\r\n"), CONFIG_STOPPED);
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);
  EXPECT_EQ(flag(OPT_LOAD_BINARIES), 0);
  EXPECT_TRUE(logHas("blank at line start in config line 4:"));
}

// ---- block remarks ---------------------------------------------------------------------

struct BlockCase {
  const char* name;
  const char* text;        // between the version line and "autoreload yes"
  // Also decides what autoreload must be, because that line stands behind the block and is reached
  // only when the load gets past the remark.
  int32_t result;
  // Places without a text are null and are skipped by the loop that checks them.
  const char* messages[3];
};

TEST_F(ConfigTest, BlockRemarksAreSkippedOrFailTheLoadWithTheirMessages) {
  // Where a block holds "loadbin yes", that line must never take effect, whether it is inside the
  // remark or behind its close. The close may follow other text on its line, and blanks may follow
  // it, but further text after it stops the load.
  const BlockCase cases[] = {
      {"one line", "/* a remark */\r\n", CONFIG_LOADED, {}},
      {"one line, blanks after", "/* a remark */   \r\n", CONFIG_LOADED, {}},
      {"several lines", "/*\r\nloadbin yes\r\n  indented\r\n*/\r\n", CONFIG_LOADED, {}},
      {"close with text before", "/* start\r\nloadbin yes */\r\n", CONFIG_LOADED, {}},
      {"one line, text after", "/* a */ loadbin yes\r\n", CONFIG_STOPPED,
       {"text not allowed after */ within config line:", "[blue] /* a */ loadbin yes"}},
      {"close, text after", "/*\r\nx\r\n*/ loadbin yes\r\n", CONFIG_STOPPED,
       {"text not allowed after */ in config:", "[blue]  loadbin yes", "[note] within: /*"}},
      {"no close", "/*\r\nloadbin yes\r\n", CONFIG_STOPPED,
       {"missing block comment close in config after:", "[blue] /*", "[error] ... need a line containing just */"}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one log, so a message left by an earlier case could satisfy a later one
    // without this.
    clearMessageLog();
    EXPECT_EQ(loadText(HEAD + c.text + "autoreload yes\r\n"), c.result);
    EXPECT_EQ(flag(OPT_LOAD_BINARIES), 0);
    EXPECT_EQ(flag(OPT_AUTO_RELOAD), c.result == CONFIG_LOADED ? 1 : 0);
    for (const char* message : c.messages) {
      if (message) {
        EXPECT_TRUE(logHas(message)) << message;
      }
    }
  }
}

TEST_F(ConfigTest, LineNumbersCountTheLinesOfABlockRemark) {
  EXPECT_EQ(loadText(HEAD + "/*\r\n1\r\n2\r\n*/\r\nnosuchkey\r\n"), CONFIG_LOADED);
  EXPECT_TRUE(logHas("near config file line 6"));
}

// ---- language blocks ---------------------------------------------------------------------

TEST_F(ConfigTest, LanguageBlocksBecomeLanguagesInFileOrder) {
  std::string first = "<Language name=\"One\" ext=\"one\">\r\n  <Keywords name=\"keys1\">if else</Keywords>\r\n</Language>";
  // The two blanks at the start are deliberate: an indented line normally stops the load, but one
  // that opens a language block is accepted.
  std::string second = "  <Language name=\"Two\" ext=\"two\"></Language>";
  EXPECT_EQ(loadText(HEAD + first + "\r\nautoreload yes\r\n" + second + "\r\nnosuchkey\r\n"), CONFIG_LOADED);
  ASSERT_EQ(config->languages.count, 2);
  EXPECT_STREQ(config->languages.getLanguage(0)->name, "One");
  // The block has one Keywords element holding two words and the count is 2, so the count is not
  // the number of elements.
  EXPECT_EQ(config->languages.getLanguage(0)->keywords.count, 2);
  EXPECT_STREQ(config->languages.getLanguage(1)->name, "Two");
  EXPECT_EQ(config->languages.getLanguage(2), nullptr);
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);
  EXPECT_TRUE(logHas("2 languages loaded."));
  EXPECT_TRUE(logHas("near config file line 7"));
}

TEST_F(ConfigTest, ALanguageBlockWithoutItsEndFailsTheLoad) {
  EXPECT_EQ(loadText(HEAD + "<Language name=\"One\" ext=\"one\">\r\nautoreload yes\r\n"), CONFIG_STOPPED);
  EXPECT_TRUE(logHas("missing </Language> in config after:"));
  EXPECT_TRUE(logHas("[blue] <Language name=\"One\" ext=\"one\">"));
  // A block that never closes adds no language, not even a partly filled one.
  EXPECT_EQ(config->languages.count, 0);
}

TEST_F(ConfigTest, ClearingTheLanguagesEmptiesTheTable) {
  EXPECT_EQ(loadText(HEAD + "<Language name=\"One\" ext=\"one\"></Language>\r\n"), CONFIG_LOADED);
  ASSERT_EQ(config->languages.count, 1);
  config->languages.clear();
  EXPECT_EQ(config->languages.count, 0);
  EXPECT_EQ(config->languages.getLanguage(0), nullptr);
}

TEST_F(ConfigTest, AFullLanguageTableDropsFurtherBlocksWithANote) {
  std::string text = HEAD;
  // The loop includes the limit itself, so it writes one block more than fits. The names run from
  // L0 to L1010, and L1010 is the one that the note must name as skipped.
  for (int32_t i = 0; i <= LANGUAGE_LIMIT; i++)
    text += "<Language name=\"L" + std::to_string(i) + "\" ext=\"x\"></Language>\r\n";
  EXPECT_EQ(loadText(text + "autoreload yes\r\n"), CONFIG_LOADED);
  EXPECT_EQ(config->languages.count, LANGUAGE_LIMIT);
  EXPECT_TRUE(logHas("[note] more than 1010 languages, skipping: <Language name=\"L1010\""));
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);
}

// ---- user commands ------------------------------------------------------------------------

TEST_F(ConfigTest, AUserCommandBlockIsOneEntryOfAllItsLines) {
  EXPECT_EQ(loadText(HEAD + "on key ctrl+shift+f7\r\n  run one\r\n\trun two\r\nautoreload yes\r\n"), CONFIG_LOADED);
  ASSERT_EQ(config->userCommands->getCount(), 1);
  // The entry starts after "on " and keeps the CR LF between its lines and their indentation. The
  // line end after the last line is not part of it.
  EXPECT_STREQ(config->userCommands->entries[0], "key ctrl+shift+f7\r\n  run one\r\n\trun two");
  EXPECT_EQ(config->numpadUserKeys, 0);
  EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);
  // The number is the code of the character that ends the key: 13 is the CR after "f7". A key that
  // is the whole block is reported with 10 instead, as the cases further down show.
  EXPECT_TRUE(logHas("delim \" \" 13 \"f7\""));
}

TEST_F(ConfigTest, RemarkLinesBelongToACommandBlockAndAnEmptyLineEndsIt) {
  EXPECT_EQ(loadText(HEAD + "on key a\r\n// inside\r\n run\r\n\r\n run not\r\n"), CONFIG_STOPPED);
  ASSERT_EQ(config->userCommands->getCount(), 1);
  EXPECT_STREQ(config->userCommands->entries[0], "key a\r\n// inside\r\n run");
  EXPECT_TRUE(logHas("blank at line start in config line 6:"));
}

struct CommandCase {
  const char* block;
  // A refused command does not stop the load; it is just not added to the list.
  bool stored;
  const char* messages[2];
};

TEST_F(ConfigTest, UserCommandKeysAreCheckedWithTheirMessages) {
  // Modifiers must be in alphabetical order without repeats, so alt+ctrl+shift passes while
  // shift+ctrl and ctrl+ctrl fail. Among the function keys shown, f5 and f12 pass but f4 and f13
  // do not. Key names are case sensitive, xbutton0 is refused, and a numeric pad key needs its
  // "up" or "down" ending.
  const CommandCase cases[] = {
      {"on key f5", true, {"delim \" \" 10 \"f5\""}},
      {"on key f12\r\n run", true, {"delim \" \" 13 \"f12\""}},
      {"on key q\trun", true, {"delim \" \" 9 \"q\""}},   // the log shows a TAB as a blank
      {"on key q run", true, {"delim \" \" 32 \"q\""}},
      {"on key alt+ctrl+shift+z", true, {"delim \" \" 10 \"z\""}},
      {"on key 0", true, {}},
      {"on key mbuttonup", true, {}},
      {"on key xbutton9down", true, {}},
      {"on key num0up", true, {}},
      {"on time 12:00 background", true, {}},
      {"on key shift+ctrl+f7", false, {"wrong modifier sequence: shift+ctrl", "... use ctrl+shift instead (alphabetical)."}},
      {"on key ctrl+ctrl+a", false, {"wrong modifier sequence: ctrl+ctrl"}},
      {"on key win+a", false, {"unknown modifier: win", "[note] ... use ctrl or shift."}},
      {"on key f4", false, {"[note] unsupported key: \"key f4\""}},
      {"on key f13", false, {"[note] unsupported key: \"key f13\""}},
      {"on key xbutton0up", false, {"unsupported key"}},
      {"on key num5", false, {"unsupported key"}},
      {"on key F5", false, {"unsupported key"}},
      {"on key f5,x", false, {"wrong command syntax: key f5,x"}},
      {"on key", false, {"wrong command syntax: key"}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.block);
    clearMessageLog();
    EXPECT_EQ(loadText(HEAD + c.block + "\r\nautoreload yes\r\n"), CONFIG_LOADED);
    // One is enough here although many commands pass through the same Config, since a load first
    // drops the commands of the load before.
    EXPECT_EQ(config->userCommands->getCount(), c.stored ? 1 : 0);
    EXPECT_EQ(flag(OPT_AUTO_RELOAD), 1);
    for (const char* message : c.messages) {
      if (message) {
        EXPECT_TRUE(logHas(message)) << message;
      }
    }
  }
}

TEST_F(ConfigTest, NumericPadKeysSwitchTheNumericPadFlagUntilTheNextLoad) {
  EXPECT_EQ(loadText(HEAD + "on key ctrl+num5down\r\n run\r\n"), CONFIG_LOADED);
  EXPECT_EQ(config->numpadUserKeys, 1);
  EXPECT_EQ(loadText(HEAD + "on key ctrl+f5\r\n run\r\n"), CONFIG_LOADED);
  // The second file has no numeric pad key, so the flag must be cleared by the load itself and not
  // just set when such a key appears.
  EXPECT_EQ(config->numpadUserKeys, 0);
}

TEST_F(ConfigTest, ACommandBlockAtTheVeryEndOfTheFileIsTaken) {
  // Neither a line end nor a following line closes this block, so the end of the text has to do
  // it, or the last command of a file would be lost.
  EXPECT_EQ(loadText(HEAD + "on key q"), CONFIG_LOADED);
  ASSERT_EQ(config->userCommands->getCount(), 1);
  EXPECT_STREQ(config->userCommands->entries[0], "key q");
}

TEST_F(ConfigTest, RebindingABuiltInKeyIsFoundByItsBeginning) {
  EXPECT_EQ(loadText(HEAD + "on key ctrl+q\r\n run\r\non key ctrl+w\r\n"), CONFIG_LOADED);
  EXPECT_TRUE(config->hasUserCommand("key ctrl+q"));
  EXPECT_TRUE(config->hasUserCommand("key ctrl+w"));
  // Both entries begin with "key ctrl", but the searched text must end where the key ends. A plain
  // comparison of beginnings would find it here and report a binding that does not exist.
  EXPECT_FALSE(config->hasUserCommand("key ctrl"));
  EXPECT_FALSE(config->hasUserCommand("key ctrl+e"));
}

TEST_F(ConfigTest, TheListOfUserCommandsShowsTheirFirstCharactersOnOneLine) {
  EXPECT_EQ(loadText(HEAD), CONFIG_LOADED);
  config->listUserCommands();
  EXPECT_EQ(newestLogLine(), "[note] no user defined commands found.");

  EXPECT_EQ(loadText(HEAD + "on key ctrl+q\r\n   run\t\tsomething long enough to be cut at forty\r\n"), CONFIG_LOADED);
  clearMessageLog();
  config->listUserCommands();
  EXPECT_EQ(std::string(messageLog.lines[3]), " ");
  EXPECT_EQ(std::string(messageLog.lines[2]), "[note] user defined commands:");
  // The entry is first cut to 40 characters and its runs of white space are then shown as one
  // blank. CR LF and three blanks shrink from 5 to 1 and the two TABs from 2 to 1, so 35
  // characters remain after "on ".
  EXPECT_EQ(std::string(messageLog.lines[1]), "[blue] on key ctrl+q run something long enoug");
  EXPECT_EQ(std::string(messageLog.lines[0]), " ");
}

// ---- line maps and touched keys -------------------------------------------------------------

TEST_F(ConfigTest, LinesThatSetKeysAreMappedAndTheirFirstTextKept) {
  EXPECT_EQ(loadText(HEAD + "// remark\r\nautoreload no   // keep this remark\r\narea 1:2\r\nautoreload yes\r\n"
                            "mainfont default\r\n"),
            CONFIG_LOADED);
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(3), OPT_AUTO_RELOAD);
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(4), 1);
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(5), OPT_AUTO_RELOAD);
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(6), OPT_MAIN_FONT);
  EXPECT_FALSE(config->lineToKey->isSetNum(1));
  EXPECT_FALSE(config->lineToKey->isSetNum(2));
  ASSERT_NE(config->keyTexts[145], nullptr);
  EXPECT_STREQ(config->keyTexts[145], "autoreload no   // keep this remark");
  EXPECT_STREQ(config->keyTexts[1], "area 1:2");
  EXPECT_EQ(config->lineEnds->getCount(), 6);
}

TEST_F(ConfigTest, AKeywordFromOutsideTheFileTextIsNotMapped) {
  EXPECT_EQ(loadText(HEAD + "autoreload yes\r\n"), CONFIG_LOADED);
  char outside[] = "loadbin";
  // Mapping depends on the keyword pointer lying inside the loaded text. A keyword in a buffer
  // elsewhere has no line, so the answer is 1 and nothing is mapped, yet parseKeyword still
  // applies the value.
  EXPECT_EQ(config->mapKeyToLine(OPT_LOAD_BINARIES, outside), 1);
  EXPECT_EQ(config->parseKeyword(outside, "yes"), 0);
  EXPECT_EQ(flag(OPT_LOAD_BINARIES), 1);
  EXPECT_FALSE(config->lineToKey->isSetNum(1));
  EXPECT_EQ(config->keyTexts[155], nullptr);
}

TEST_F(ConfigTest, WithoutALoadedFileNothingIsMapped) {
  char keyword[] = "autoreload";
  EXPECT_EQ(config->mapKeyToLine(OPT_AUTO_RELOAD, keyword), 1);
}

TEST_F(ConfigTest, TheValuesJustLoadedCountAsUnchanged) {
  EXPECT_EQ(loadText(HEAD + "autoreload yes\r\nfilemask .x\r\narea 1:2\r\n"), CONFIG_LOADED);
  // Setting a row normally marks its key as touched. A load sets many rows, so it must leave no
  // mark behind, or values straight from the file would look like changes made since.
  for (int32_t id = 1; id < CONFIG_KEY_LIMIT; id++) EXPECT_EQ(config->isTouched(id), 0) << id;
  vlConfig.setAutoReload(false);
  EXPECT_EQ(config->isTouched(OPT_AUTO_RELOAD), 1);
  EXPECT_EQ(config->isTouched(OPT_FILE_MASK), 0);
}

TEST_F(ConfigTest, ALoadLinksItsOwnConfigurationOnlyWhileItRuns) {
  Config* other = new Config();
  std::string path = dir.write("other.txt", HEAD + "autoreload yes\r\narea 1:2\r\n");
  EXPECT_EQ(other->setConfigPath(path.c_str()), 0);
  EXPECT_EQ(other->load(false), CONFIG_LOADED);
  EXPECT_EQ((intptr_t)other->lineToKey->getNum(2), OPT_AUTO_RELOAD);
  // The load of the other Config links the option table to that one while it runs, which is how
  // its own line map is filled, and then puts the former link back. A later change must therefore
  // mark config and not other.
  EXPECT_EQ(configState.optionTableConfig, config);
  vlConfig.setAutoReload(false);
  EXPECT_EQ(config->isTouched(OPT_AUTO_RELOAD), 1);
  EXPECT_EQ(other->isTouched(OPT_AUTO_RELOAD), 0);
  delete other;
}

TEST_F(ConfigTest, TouchedFlagsTakeIdsOneToNineHundredNinetyNine) {
  EXPECT_EQ(config->touch(1), 0);
  EXPECT_EQ(config->touch(999), 0);
  EXPECT_EQ(config->isTouched(1), 1);
  EXPECT_EQ(config->isTouched(999), 1);
  EXPECT_EQ(config->isTouched(2), 0);
  EXPECT_EQ(config->touch(0), RESULT_REPORTED);
  EXPECT_TRUE(logHas("wrong id=0 for conf.touch"));
  EXPECT_EQ(config->touch(1000), RESULT_REPORTED);
  EXPECT_TRUE(logHas("wrong id=1000 for conf.touch"));
  // A wrong id is answered with RESULT_REPORTED and not with 0 or 1, so isTouched has a third
  // answer that callers must tell apart.
  EXPECT_EQ(config->isTouched(-3), RESULT_REPORTED);
  EXPECT_TRUE(logHas("wrong id=-3 for conf.istouched"));
  config->clearTouched();
  EXPECT_EQ(config->isTouched(1), 0);

  uint8_t setting = 0;
  config->setFlagAndTouch(setting, 0, 11);
  // Setting the value it already has does not mark the key; only the change from 0 to 1 does.
  EXPECT_EQ(config->isTouched(11), 0);
  config->setFlagAndTouch(setting, 1, 11);
  EXPECT_EQ(setting, 1);
  EXPECT_EQ(config->isTouched(11), 1);
}

// ---- missing files ----------------------------------------------------------------------------

TEST_F(ConfigTest, AMissingFileWithoutTheDefaultTextStopsTheLoad) {
  std::string path = dir.file("absent.txt");
  EXPECT_EQ(config->setConfigPath(path.c_str()), 0);
  EXPECT_EQ(config->load(false), CONFIG_STOPPED);
  EXPECT_TRUE(logHas("no config file found under:"));
  EXPECT_TRUE(logHas(path));
  EXPECT_EQ(config->configText, nullptr);
}

TEST_F(ConfigTest, AMissingFileWithTheDefaultTextLoadsTheDefaults) {
  std::string path = dir.file("absent.txt");
  EXPECT_EQ(config->setConfigPath(path.c_str()), 0);
  EXPECT_EQ(config->load(true), CONFIG_LOADED);
  EXPECT_EQ(config->configVersion, 154);
  // No file was read, so there is no file time, but the path stays set to the absent file.
  EXPECT_EQ(config->fileTime, 0);
  EXPECT_STREQ(config->configPath, path.c_str());
}

TEST_F(ConfigTest, ALoadedFileRemembersItsTime) {
  EXPECT_EQ(loadText(HEAD), CONFIG_LOADED);
  EXPECT_GT(config->fileTime, 0);
}

TEST_F(ConfigTest, ATooLongPathIsRefusedAndTheOldOneKept) {
  EXPECT_EQ(config->setConfigPath("C:\\one\\velm-config.txt"), 0);
  // The size includes the closing zero. A path of exactly CONFIG_PATH_SIZE characters is refused,
  // and one character less, made by substr(1) below, is the longest that fits.
  std::string longPath(CONFIG_PATH_SIZE, 'x');
  EXPECT_EQ(config->setConfigPath(longPath.c_str()), RESULT_REPORTED);
  EXPECT_TRUE(logHas("config path too long"));
  EXPECT_STREQ(config->configPath, "C:\\one\\velm-config.txt");
  EXPECT_EQ(config->setConfigPath(longPath.substr(1).c_str()), 0);
  EXPECT_EQ(std::string(config->configPath), longPath.substr(1));
  EXPECT_EQ(config->setConfigPath(""), 0);
  EXPECT_STREQ(config->configPath, "");
}

// ---- snapshot and release ------------------------------------------------------------------------

TEST_F(ConfigTest, ASnapshotCopiesTextsAndBackgroundSettingsWithoutPointingIntoTheSource) {
  EXPECT_EQ(loadText(HEAD + "background pic.jpg\r\nbackground-align window\r\nbackflip yes\r\nbackpale 12\r\n"),
            CONFIG_LOADED);
  config->envText = dupBytes("maxload:200", 11);
  Config* snapshot = new Config();
  EXPECT_EQ(snapshot->copyFrom(*config), 0);
  EXPECT_STREQ(snapshot->background, "pic.jpg");
  EXPECT_STREQ(snapshot->backgroundAlign, "window");
  EXPECT_EQ(snapshot->backFlip, 1);
  EXPECT_EQ(snapshot->backPale, 12);
  EXPECT_STREQ(snapshot->envText, "maxload:200");
  ASSERT_NE(snapshot->configText, nullptr);
  // Equal bytes are not enough: the pointers must differ, because the source replaces its text on
  // the next load and a shared pointer would leave the snapshot with released memory.
  EXPECT_NE(snapshot->configText, config->configText);
  EXPECT_EQ(memcmp(snapshot->configText, config->configText, (size_t)config->configLength), 0);

  // The reload replaces the source's text; the snapshot keeps its own.
  EXPECT_EQ(loadText(HEAD + "background other.png\r\n"), CONFIG_LOADED);
  EXPECT_STREQ(config->background, "other.png");
  EXPECT_STREQ(snapshot->background, "pic.jpg");
  delete snapshot;
}

TEST_F(ConfigTest, LoadingForgetsTheBackgroundOfTheFileBefore) {
  EXPECT_EQ(loadText(HEAD + "background pic.jpg\r\n"), CONFIG_LOADED);
  EXPECT_EQ(loadText(HEAD), CONFIG_LOADED);
  EXPECT_STREQ(config->background, "");
}

TEST_F(ConfigTest, ReleasingEverythingZeroesTheRecord) {
  EXPECT_EQ(loadText(HEAD + "<Language name=\"A\" ext=\"a\"></Language>\r\non key a\r\narea 1:2\r\n"), CONFIG_LOADED);
  config->freeAll();
  EXPECT_EQ(config->configText, nullptr);
  EXPECT_EQ(config->savedText, nullptr);
  EXPECT_EQ(config->userCommands, nullptr);
  EXPECT_EQ(config->lineToKey, nullptr);
  EXPECT_EQ(config->lineEnds, nullptr);
  EXPECT_EQ(config->keyTexts[1], nullptr);
  EXPECT_EQ(config->languages.count, 0);
  // Release leaves zero and not the default of 500 that a new record has, so a released record is
  // not the same as a new one.
  EXPECT_EQ(config->maxLoadMb, 0);
  config->freeAll();   // twice is harmless
  config->listUserCommands();
  EXPECT_TRUE(logHas("no user defined commands found."));
}

TEST_F(ConfigTest, ReleasingAndTheSnapshotKeepTheQueriesTheRecordWasGiven) {
  struct NoSetOpen final : BookmarkSetQuery {
    int32_t openBookmarkSet() override { return -1; }
  } openSets;
  config->bookmarkSets = &openSets;
  EXPECT_EQ(loadText(HEAD + "area 1:2\r\n"), CONFIG_LOADED);
  config->freeAll();
  EXPECT_EQ(config->configText, nullptr);
  // The record does not own the queries it was given, so a release keeps these pointers. The same
  // record can then load again, as the next load shows.
  EXPECT_EQ(config->bookmarkSets, static_cast<BookmarkSetQuery*>(&openSets));
  EXPECT_EQ(config->desktop, static_cast<DesktopQueries*>(&desktop));

  // The reload's snapshot is released before each copy onto it.
  EXPECT_EQ(loadText(HEAD + "backflip yes\r\n"), CONFIG_LOADED);
  Config* snapshot = new Config();
  snapshot->bookmarkSets = &openSets;
  snapshot->desktop = &desktop;
  EXPECT_EQ(snapshot->copyFrom(*config), 0);
  // The second copy goes onto a snapshot that is already filled, which is the case where its old
  // contents are released first. The queries of the snapshot must survive that.
  EXPECT_EQ(snapshot->copyFrom(*config), 0);
  EXPECT_EQ(snapshot->backFlip, 1);
  EXPECT_EQ(snapshot->bookmarkSets, static_cast<BookmarkSetQuery*>(&openSets));
  EXPECT_EQ(snapshot->desktop, static_cast<DesktopQueries*>(&desktop));
  delete snapshot;
}

TEST_F(ConfigTest, ANewRecordHasTheDocumentedDefaults) {
  EXPECT_STREQ(config->profileName, "default");
  EXPECT_EQ(config->profileActive, 1);
  EXPECT_EQ(config->configVersion, 0);
  EXPECT_EQ(config->maxLoadMb, 500);
  EXPECT_EQ(config->mouseBookDelay, 5000);
  EXPECT_STREQ(config->backgroundAlign, "desktop");
  EXPECT_STREQ(config->clipFind[1], "class *$clipline NOT ;");
  EXPECT_STREQ(config->clipFindWork[2], "::$clipline");
  EXPECT_STREQ(config->clipPath[0], "");
  EXPECT_EQ(std::string(config->separatorLine), std::string(63, '=') + "-=-=-=-=-");
  EXPECT_EQ(config->clipAutoDelays[2], 244);
  EXPECT_EQ(config->farBookSearchLimit, 100000);
  EXPECT_EQ(config->useSortedBlockLookup, 1);
  EXPECT_EQ(config->reloadScanMaxTime, 15000);
  EXPECT_EQ(config->getColor(1), 0xD00000u);
  EXPECT_EQ(config->getColor(6), 0x0060F0u);
  EXPECT_EQ(config->getColor(10), 0xDDDDFFu);
  // Colour numbers run from 1 to 10. The numbers just outside, 0 and 11, are answered with 0 and
  // do not read past the table.
  EXPECT_EQ(config->getColor(0), 0u);
  EXPECT_EQ(config->getColor(11), 0u);
}

}  // namespace
