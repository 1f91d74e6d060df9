// Saving changed configuration lines: touched lines regenerated in place and
// every other byte kept, keys the file lacks appended, the line of each
// special key, and the failures that must leave the old file as it was.
#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "settings/bookmarklinks.h"
#include "settings/config_fixture.h"
#include "settings/configsave.h"
#include "settings/defaultconfig.h"
#include "settings/messagebox.h"
#include "support/savefailure.h"

namespace {

// Reads in binary mode, so carriage returns and zero bytes reach the comparison as they are on
// disk. A file that cannot be opened gives an empty string, so the comparison in the test fails
// instead of the helper.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Tells only whether the file can be opened for reading; one that exists but refuses to open
// counts as absent.
bool fileThere(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

// Builds an expected text by exchanging the first occurrence of a piece. When the piece is absent
// the test is marked as failed and the text comes back unchanged, so a changed sample text cannot
// go unnoticed. The text is taken by value, so a shared constant such as MIXED keeps its content.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A file with everything a user may put around the settings.
const std::string MIXED =
    "config-version 154\r\n"
    "// my settings, do not lose\r\n"
    "\r\n"
    "/* a block\r\n"
    "   remark */\r\n"
    "autoreload no   // switched off for the big tree\r\n"
    "somefutureoption 17\r\n"
    "   \r\n"
    "on key f5\r\n"
    "   echo hello\r\n"
    "tabsize 4\r\n"
    "// the end\r\n";

// One line of a file, a change while running, and the line a save writes.
struct LineCase {
  const char* fileLine;                   // the line the file holds for the key
  // May do nothing: the startbmset row changes no member, because its value comes from openSets at
  // the time of the save.
  std::function<void(Config&)> change;    // the change made while running
  // Given to touch() after the change, since a plain assignment to a Config member cannot mark its
  // key by itself.
  int32_t id;                             // the key the change touches
  const char* written;                    // the line after the save
};

// Holds what the save tests share: the file in use, the bookmark answer and the loading step. A
// test loads a text, changes values through vlConfig or directly in config, saves, and compares
// the file byte for byte. Changes through vlConfig mark their key themselves; direct ones need a
// touch() before the save.
struct SaveTest : ConfigTest {
  std::string path;
  // The open bookmark set a save writes as startbmset.
  struct OpenSetAnswer : BookmarkSetQuery {
    // -1 means that no set is open. Tests that expect a set number assign it before they save.
    int32_t set = -1;
    int32_t openBookmarkSet() override { return set; }
  } openSets;

  // The base set-up runs first because the last step writes through config. The failure switch is
  // global and outlives a test, so it is cleared here and again in TearDown; a test that stops
  // halfway cannot make a later save fail.
  void SetUp() override {
    ConfigTest::SetUp();
    saveFailureSwitch = {};
    config->bookmarkSets = &openSets;
  }
  void TearDown() override {
    saveFailureSwitch = {};
    ConfigTest::TearDown();
  }
  // Writes the text to disk, points the configuration at it and reads it back, so the save
  // afterwards has line maps to work with. The ASSERT lines leave only this helper, not the test
  // that called it. Loading with false reads the file; the test of the default text passes true.
  void load(const std::string& text) {
    // Set again although SetUp did it, because expectEachLineSaved replaces config with a new
    // object that does not know openSets yet.
    config->bookmarkSets = &openSets;
    path = dir.write("velm-config.txt", text);
    ASSERT_EQ(config->setConfigPath(path.c_str()), 0);
    ASSERT_EQ(config->load(false), CONFIG_LOADED);
  }
  // Each line in a file of its own between the version and a remark.
  template <size_t N>
  void expectEachLineSaved(const LineCase (&cases)[N]) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(c.fileLine);
      // A new Config for each row keeps a value changed by one row from reaching the next. The
      // option table has to be linked again before the load, as the object linked in the round
      // before has just been deleted.
      delete config;
      config = new Config();
      linkOptionTable(config);
      // The version line above and the remark below show that the save replaces the line where it
      // stands: an appended line would end up after the remark, and damage to a neighbour would
      // show as well.
      load(std::string("config-version 154\r\n") + c.fileLine + "\r\n// end\r\n");
      c.change(*config);
      // Needed for the rows that assign Config members directly. For rows that go through vlConfig
      // it marks the key a second time, which does no harm.
      EXPECT_EQ(config->touch(c.id), 0);
      EXPECT_EQ(config->save(), RESULT_DONE);
      EXPECT_EQ(readFile(path), std::string("config-version 154\r\n") + c.written + "\r\n// end\r\n");
    }
  }
};

// ---- what is kept and what is regenerated -------------------------------------------------

TEST_F(SaveTest, NothingTouchedWritesNothing) {
  load(MIXED);
  // With the file gone after the load, a save that wrote anything would make it appear again, even
  // if the content were the same as before.
  std::remove(path.c_str());
  EXPECT_EQ(config->saveIfTouched(), RESULT_NOTHING_DONE);
  EXPECT_FALSE(fileThere(path));
}

TEST_F(SaveTest, OnlyTheTouchedLineChangesAndEveryOtherByteStays) {
  load(MIXED);
  // Marks the key as well as changing it, so no touch() is needed before the save.
  vlConfig.setAutoReload(true);
  EXPECT_EQ(config->saveIfTouched(), RESULT_DONE);
  // "yes" is one character longer than "no", so one of the three blanks is given up: 11 + 2 + 3
  // and 11 + 3 + 2 both put the remark at column 16.
  EXPECT_EQ(readFile(path), replaced(MIXED, "autoreload no   // switched off for the big tree\r\n",
                                     "autoreload yes  // switched off for the big tree\r\n"));
  // The count covers the whole file with its remarks and empty lines, not just the one line that
  // was regenerated.
  EXPECT_TRUE(logHas("[blue] 12 lines written."));
  EXPECT_EQ(countSaveLeftovers(path), 0);
  // The change is in the file now: nothing is left for the next save.
  EXPECT_EQ(config->isTouched(OPT_AUTO_RELOAD), 0);
  // A finished save clears the marks, and without a mark saveIfTouched does not write.
  EXPECT_EQ(config->saveIfTouched(), RESULT_NOTHING_DONE);
}

TEST_F(SaveTest, LineFeedFilesKeepTheirLineEndsAndALastLineWithoutOne) {
  // The last line has an unknown key and no line end, so the save must keep a line it cannot
  // interpret and also close it before anything can be appended.
  const std::string text = "config-version 154\n// remark\n\ntabsize 4\nautoreload no\nunknownkey x";
  load(text);
  vlConfig.setAutoReload(true);
  EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_BINARIES, 1), 0);   // loadbin, not in the file
  EXPECT_EQ(config->save(), RESULT_DONE);
  // The first line feed after "unknownkey x" ends that line, the next two are the empty lines
  // before the new key. The appended line ends with a bare line feed too, following the style of
  // the loaded file.
  EXPECT_EQ(readFile(path),
            "config-version 154\n// remark\n\ntabsize 4\nautoreload yes\nunknownkey x\n\n\nloadbin yes\n");
}

TEST_F(SaveTest, AKeyTheFileLacksIsAppendedAfterTwoEmptyLines) {
  load(MIXED);
  EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_BINARIES, 1), 0);
  EXPECT_EQ(config->save(), RESULT_DONE);
  // MIXED already ends its last line, so the two line ends added here make two empty lines. An
  // appended space line gets only one, as the test of area and space shows.
  EXPECT_EQ(readFile(path), MIXED + "\r\n\r\nloadbin yes\r\n");
}

// Both lines get the new value, so the file does not contradict itself, whichever of the two a
// later load prefers.
TEST_F(SaveTest, EveryLineOfAKeySetTwiceIsRegenerated) {
  const std::string text = "config-version 154\r\nautoreload no\r\ntabsize 4\r\nautoreload no\r\n";
  load(text);
  vlConfig.setAutoReload(true);
  EXPECT_EQ(config->save(), RESULT_DONE);
  EXPECT_EQ(readFile(path), "config-version 154\r\nautoreload yes\r\ntabsize 4\r\nautoreload yes\r\n");
}

TEST_F(SaveTest, TwoCarriageReturnsBeforeALineFeedBecomeOneAndInnerOnesStay) {
  // The doubled carriage return stands on a line that is not touched, so line ends are made
  // regular for kept lines too. The one between a and b is content, not a line end, and has to
  // survive.
  const std::string text = "config-version 154\r\r\n// a\rb\r\ntabsize 4\r\n";
  load(text);
  vlConfig.setAutoReload(true);
  EXPECT_EQ(config->save(), RESULT_DONE);
  EXPECT_EQ(readFile(path), "config-version 154\r\n// a\rb\r\ntabsize 4\r\n\r\n\r\nautoreload yes\r\n");
}

TEST_F(SaveTest, TheTextAfterAZeroByteIsKept) {
  const char raw[] = "config-version 154\r\ntabsize 4\r\n// \0 hidden\r\nautoreload no\r\n";
  // The length is given because a plain C string would end at the zero byte; minus one leaves out
  // the terminator of the array.
  const std::string text(raw, sizeof(raw) - 1);
  load(text);
  vlConfig.setAutoReload(true);
  EXPECT_EQ(config->save(), RESULT_DONE);
  // The autoreload line behind the zero byte stays "no" and a new line is appended: keys after a
  // zero byte do not count as present, yet their bytes are written back.
  EXPECT_EQ(readFile(path), text + "\r\n\r\nautoreload yes\r\n");
}

TEST_F(SaveTest, AConfigurationFromTheDefaultTextIsSavedWholeWithTheChangedLine) {
  path = dir.file("velm-config.txt");
  // No file exists at this path yet. The load with true takes the built-in text, and the save then
  // creates the file from it.
  ASSERT_EQ(config->setConfigPath(path.c_str()), 0);
  ASSERT_EQ(config->load(true), CONFIG_LOADED);
  vlConfig.setAutoReload(true);
  EXPECT_EQ(config->saveIfTouched(), RESULT_DONE);
  std::string expected = std::string(defaultConfigText);
  // The line break in front and the blank behind keep the search from stopping at limitautoreload
  // or autoreloadmask.
  size_t at = expected.find("\r\nautoreload no ");
  ASSERT_NE(at, std::string::npos);
  // Adding 2 steps over the line break. The 15 characters are the 14 of "autoreload no " and the
  // one after it, exchanged for the 15 of "autoreload yes ", so the length of the text does not
  // change.
  expected.replace(at + 2, 15, "autoreload yes ");   // the remark stays in its column
  EXPECT_EQ(readFile(path), expected);
}

TEST_F(SaveTest, ARegeneratedLineKeepsTheRemarkAfterItsValue) {
  // Only the startbmset row depends on this: its file line says 1, and the save must write the 3
  // of the open set.
  openSets.set = 3;
  // The new value uses up blanks before the remark until none can be spared. In the clipfind row
  // the remark starts at column 17, but the 15 characters of the new value reach column 29, so the
  // two old blanks are put behind it instead. A tab before a remark is kept as well. In "no//x" no
  // blank precedes the slashes, so they belong to the value and vanish with it.
  const LineCase cases[] = {
      {"autoindent no                 // yes: a new line starts indented",
       [](Config&) { EXPECT_EQ(vlConfig.setFlag(OPT_AUTO_INDENT, 1), 0); }, OPT_AUTO_INDENT,
       "autoindent yes                // yes: a new line starts indented"},
      {"startbmset 1                  // bookmark set 1 to 9 that opens at start", [](Config&) {}, 4,
       "startbmset 3                  // bookmark set 1 to 9 that opens at start"},
      // A value longer than the room before the remark: the blanks that stood there.
      {"view1clipfind x  // mine",
       [](Config& c) { copyString(c.clipFindWork[0], "class $clipline", CLIP_TEXT_SIZE); }, 5,
       "view1clipfind class $clipline  // mine"},
      {"view1clippath\t// empty", [](Config& c) { copyString(c.clipPathWork[0], "src\\", CLIP_TEXT_SIZE); }, 6,
       "view1clippath src\\\t// empty"},
      // "//" inside a value is no remark.
      {"separatorline -----", [](Config& c) { copyString(c.separatorLine, "=//=", CLIP_TEXT_SIZE); }, 12,
       "separatorline =//="},
      {"autoindent no//x", [](Config&) { EXPECT_EQ(vlConfig.setFlag(OPT_AUTO_INDENT, 1), 0); }, OPT_AUTO_INDENT,
       "autoindent yes"},
  };
  expectEachLineSaved(cases);
}

TEST_F(SaveTest, WithoutALoadedTextTheHeaderComesFirst) {
  // A configuration whose line maps exist but whose text is gone.
  load(MIXED);
  free(config->savedText);
  // Cleared right after the free, so the save sees that no text is loaded instead of following a
  // pointer to released memory. The line maps from the load stay, without which the save would be
  // refused.
  config->savedText = nullptr;
  EXPECT_EQ(vlConfig.setFlag(OPT_LOAD_BINARIES, 1), 0);
  EXPECT_EQ(config->save(), RESULT_DONE);
  std::string written = readFile(path);
  // Searching backwards from position 0 can only match at the start, so this asks whether the text
  // begins with the header.
  EXPECT_EQ(written.rfind("// Velmora View configuration file", 0), 0u) << written;
  EXPECT_NE(written.find("\r\n\r\nconfig-version 145\r\n\r\n\r\n\r\nloadbin yes\r\n"), std::string::npos) << written;
}

// ---- the lines of the special keys --------------------------------------------------------

TEST_F(SaveTest, SpecialKeysAreWrittenWithTheirCurrentValues) {
  // The frame mode is put together from two members: startInMasterFrame gives "master"; without it
  // isolatedFrame decides between "isolated" and "overscan". The clip texts come from the Work
  // arrays, whose index is the view number minus one: ids 5 and 6 are the find and path text of
  // view 1, id 10 is the path text of view 3.
  const LineCase cases[] = {
      {"area 1:2:3:4", [](Config& c) { copyString(c.areaText, "10:20:300:400", AREA_TEXT_SIZE); }, 1,
       "area 10:20:300:400"},
      {"space 0:0:50:50", [](Config& c) { copyString(c.spaceText, "5:5:90:90", AREA_TEXT_SIZE); }, 2,
       "space 5:5:90:90"},
      {"framemode default", [](Config& c) { c.startInMasterFrame = 0; }, 3, "framemode isolated"},
      {"framemode master", [](Config& c) { c.startInMasterFrame = 0; c.isolatedFrame = 0; }, 3,
       "framemode overscan"},
      {"framemode overscan", [](Config& c) { c.startInMasterFrame = 1; }, 3, "framemode master"},
      {"view1clipfind x", [](Config& c) { copyString(c.clipFindWork[0], "$clipline NOT ;", CLIP_TEXT_SIZE); }, 5,
       "view1clipfind $clipline NOT ;"},
      {"view3clippath y", [](Config& c) { copyString(c.clipPathWork[2], "src\\", CLIP_TEXT_SIZE); }, 10,
       "view3clippath src\\"},
      {"clipaddsep off", [](Config& c) { c.clipAddSeparator = 1; }, 11, "clipaddsep on"},
      {"separatorline -----", [](Config& c) { copyString(c.separatorLine, "=====", CLIP_TEXT_SIZE); }, 12,
       "separatorline ====="},
      {"wordshowdelay 0", [](Config& c) { c.wordShowDelay = 400; }, 13, "wordshowdelay 400"},
      // A legacy key's line is rewritten with the key of its row.
      {"case no", [](Config& c) { EXPECT_EQ(vlConfig.setFlag(OPT_CASE_SEARCH, 1), 0); }, 223, "casesearch yes"},
  };
  expectEachLineSaved(cases);
}

TEST_F(SaveTest, TheOpenBookmarkSetIsWrittenAsTheStartSet) {
  // The file says 2 and the answer is 7, so the result shows that the save asks for the open set
  // at that moment and does not repeat the loaded value.
  openSets.set = 7;
  load("config-version 154\r\nstartbmset 2\r\n");
  EXPECT_EQ(config->touch(4), 0);
  EXPECT_EQ(config->save(), RESULT_DONE);
  EXPECT_EQ(readFile(path), "config-version 154\r\nstartbmset 7\r\n");
}

TEST_F(SaveTest, WithoutABookmarkSetQueryNoSetIsWrittenAsTheStartSet) {
  load("config-version 154\r\nstartbmset 2\r\n");
  // Has to follow load(), which links openSets again. With no one to ask, the save writes -1 and
  // still succeeds.
  config->bookmarkSets = nullptr;
  EXPECT_EQ(config->touch(4), 0);
  EXPECT_EQ(config->save(), RESULT_DONE);
  EXPECT_EQ(readFile(path), "config-version 154\r\nstartbmset -1\r\n");
}

TEST_F(SaveTest, WithSpaceTouchedTheAreaLineBecomesARemarkAndIsNeverAppended) {
  // Space takes precedence over area. An existing area line is turned into a remark, so the user
  // can still read the old numbers, and the space line is added after one empty line.
  load("config-version 154\r\narea 1:2:3:4\r\n");
  copyString(config->spaceText, "0:0:80:80", AREA_TEXT_SIZE);
  EXPECT_EQ(config->touch(1), 0);
  EXPECT_EQ(config->touch(2), 0);
  EXPECT_EQ(config->save(), RESULT_DONE);
  EXPECT_EQ(readFile(path), "config-version 154\r\n// area 1:2:3:4\r\n\r\nspace 0:0:80:80\r\n");

  // Here the file has no area line to turn into a remark. The touched area is then dropped without
  // a line, although areaText holds a usable value.
  load("config-version 154\r\n");
  copyString(config->areaText, "1:2:3:4", AREA_TEXT_SIZE);
  copyString(config->spaceText, "0:0:80:80", AREA_TEXT_SIZE);
  EXPECT_EQ(config->touch(1), 0);
  EXPECT_EQ(config->touch(2), 0);
  EXPECT_EQ(config->save(), RESULT_DONE);
  EXPECT_EQ(readFile(path), "config-version 154\r\n\r\nspace 0:0:80:80\r\n");
}

TEST_F(SaveTest, AnAreaWithoutColonIsRefusedAndTheOldLineKept) {
  load("config-version 154\r\narea 1:2:3:4   // mine\r\n");
  // An area needs its parts separated by colons, and "max" has none. The save still returns
  // RESULT_DONE: one unusable value does not stop the rest, and the old line stays with its
  // remark.
  copyString(config->areaText, "max", AREA_TEXT_SIZE);
  EXPECT_EQ(config->touch(1), 0);
  EXPECT_EQ(config->save(), RESULT_DONE);
  EXPECT_EQ(readFile(path), "config-version 154\r\narea 1:2:3:4   // mine\r\n");
  EXPECT_TRUE(logHas("conf.save: wrong area content"));
}

TEST_F(SaveTest, KeyIdsWithoutALineFormAreRefused) {
  load("config-version 154\r\n");
  // This form of save adds the line of a single id to a text in memory, so refusals can be tested
  // without a file. Ids 0, 50 and 101 all fail, and used stays 0 because a refused id must not
  // leave half a line behind.
  SaveText text;
  clearMessageLog();
  EXPECT_EQ(config->save(nullptr, &text, 0), RESULT_REPORTED);
  EXPECT_TRUE(logHas("int. #21112301"));
  EXPECT_EQ(config->save(nullptr, &text, 50), RESULT_REPORTED);
  EXPECT_TRUE(logHas("conf.save: cannot use id=50"));
  EXPECT_EQ(config->save(nullptr, &text, 101), RESULT_REPORTED);   // a row without key
  EXPECT_EQ(text.used, 0u);
}

// ---- a file changed since it was loaded -------------------------------------------------------

TEST_F(SaveTest, AFileChangedSinceTheLoadGetsTheChangedLinesMergedIntoItAsItIsNow) {
  // The save compares with the file as it is now, not as it was loaded. It must find the
  // autoreload line at its new place at the end, change only that one, and leave the foreign
  // remark and "tabsize 8" alone.
  load(MIXED);
  vlConfig.setAutoReload(true);
  // Meanwhile in Notepad: a line above, another value, the key's own line moved down.
  std::string theirs = "// added in notepad\r\n" +
                       replaced(replaced(MIXED, "tabsize 4\r\n", "tabsize 8\r\n"),
                                "autoreload no   // switched off for the big tree\r\n", "") +
                       "autoreload no   // switched off for the big tree\r\n";
  (void)dir.write("velm-config.txt", theirs);
  clearMessageLog();
  EXPECT_EQ(config->saveIfTouched(), RESULT_DONE);
  // The changed line keeps its remark, in its column.
  std::string merged = replaced(theirs, "autoreload no   // switched off for the big tree\r\n",
                                "autoreload yes  // switched off for the big tree\r\n");
  EXPECT_EQ(readFile(path), merged);
  EXPECT_TRUE(logHas("the config file changed on disk since it was loaded")) << newestLogLine();
  EXPECT_EQ(countSaveLeftovers(path), 0);
  // The changes are in the file now: nothing is left to save, and nothing of theirs is lost.
  EXPECT_EQ(config->saveIfTouched(), RESULT_NOTHING_DONE);
  EXPECT_EQ(readFile(path), merged);
}

TEST_F(SaveTest, AnEditMadeAfterTheProgramsOwnSaveStaysThroughItsNextSave) {
  load("config-version 154\r\nwordshowdelay 100\r\nautoreload no\r\n// end\r\n");
  // The value stays 200 in memory for the rest of the test, which matters in the last step, where
  // the file says 3000.
  config->wordShowDelay = 200;
  ASSERT_EQ(config->touch(13), 0);
  clearMessageLog();
  ASSERT_EQ(config->save(), RESULT_DONE);
  EXPECT_EQ(readFile(path), "config-version 154\r\nwordshowdelay 200\r\nautoreload no\r\n// end\r\n");
  // Another key changed and saved: only the program wrote the file, and
  // only that key's line changes.
  vlConfig.setAutoReload(true);
  // After its own save the program has to take the written text as the known state. Otherwise this
  // second save would find a difference from the first load and report a foreign change, which the
  // next check excludes.
  ASSERT_EQ(config->saveIfTouched(), RESULT_DONE);
  EXPECT_FALSE(logHas("the config file changed on disk", 30)) << newestLogLine();
  EXPECT_EQ(readFile(path), "config-version 154\r\nwordshowdelay 200\r\nautoreload yes\r\n// end\r\n");
  // The user writes another delay into the file; the program then changes another key.
  (void)dir.write("velm-config.txt", "config-version 154\r\nwordshowdelay 3000\r\nautoreload yes\r\n// end\r\n");
  vlConfig.setAutoReload(false);
  // The mark of wordshowdelay was cleared by the first save, so the 200 in memory is not written
  // and the 3000 of the user stays. Only the autoreload line is regenerated.
  ASSERT_EQ(config->saveIfTouched(), RESULT_DONE);
  EXPECT_EQ(readFile(path), "config-version 154\r\nwordshowdelay 3000\r\nautoreload no\r\n// end\r\n");
  EXPECT_TRUE(logHas("the config file changed on disk since it was loaded", 30)) << newestLogLine();
}

TEST_F(SaveTest, AReadOnlyConfigFileIsRefusedWithTheReason) {
  load(MIXED);
  vlConfig.setAutoReload(true);
  ASSERT_TRUE(writeFileAttributes(path.c_str(), ATTRIBUTE_READONLY));
  EXPECT_EQ(config->save(), CONFIG_SAVE_CANNOT_WRITE);
  // The reason is part of the stored text, so a caller can show it without looking at the result
  // code.
  EXPECT_STREQ(config->lastErrorText, "cannot write config file (read-only)");
  EXPECT_EQ(readFile(path), MIXED);
  // The attribute is taken off again so that the temporary folder can be removed afterwards.
  ASSERT_TRUE(writeFileAttributes(path.c_str(), 0));
}

// ---- failures ----------------------------------------------------------------------------------

TEST_F(SaveTest, AWriteThatFailsPartWayLeavesTheOldFileAndTheMarksForTheNextSave) {
  std::string text = "config-version 154\r\nautoreload no\r\n";
  // 300 lines of 60 bytes and the two lines above make 18035 bytes, so a failure set at 6000 comes
  // in the middle of the writing and not at its start or end.
  for (int i = 0; i < 300; i++) text += "// a remark line that makes the file longer than one chunk\r\n";
  load(text);
  vlConfig.setAutoReload(true);
  saveFailureSwitch = {SAVE_FAIL_WRITE, 6000, SAVE_REASON_NO_ROOM};
  clearMessageLog();
  EXPECT_EQ(config->saveIfTouched(), CONFIG_SAVE_WRITE_FAILED);
  // The old content is complete although part of the new one had been written, which works only if
  // the new text does not go straight into the file itself.
  EXPECT_EQ(readFile(path), text);
  EXPECT_EQ(countSaveLeftovers(path), 0);
  EXPECT_TRUE(logHas("failed to write config file (no room on the disk)"));
  EXPECT_TRUE(logHas("the config file was not changed"));
  EXPECT_STREQ(config->lastErrorText, "failed to write config file (no room on the disk)");
  // The mark has to survive the failure, since it is what makes the retry below save the change.
  EXPECT_EQ(config->touched[OPT_AUTO_RELOAD], TOUCHED_CHANGED);

  saveFailureSwitch = {};
  EXPECT_EQ(config->saveIfTouched(), RESULT_DONE);
  EXPECT_EQ(readFile(path), replaced(text, "autoreload no\r\n", "autoreload yes\r\n"));
  // Success also clears the status and the error text, so an old failure is not shown after a good
  // save.
  EXPECT_EQ(config->saveStatus, 0);
  EXPECT_STREQ(config->lastErrorText, "");
}

TEST_F(SaveTest, AFileThatCannotBeCreatedIsReportedWithItsPath) {
  load(MIXED);
  vlConfig.setAutoReload(true);
  std::string missing = dir.path + "/no such folder/velm-config.txt";
  // Only the configuration gets the new path; the member path still names the loaded file, which
  // is checked below to be untouched.
  ASSERT_EQ(config->setConfigPath(missing.c_str()), 0);
  clearMessageLog();
  EXPECT_EQ(config->save(), CONFIG_SAVE_CANNOT_WRITE);
  EXPECT_TRUE(logHas("cannot write config file (folder not found) (status"));
  EXPECT_TRUE(logHas("[error] " + missing));
  EXPECT_FALSE(fileThere(missing));
  EXPECT_EQ(readFile(path), MIXED);
  // The failed save keeps the mark, so the change can still be written once the path is usable.
  EXPECT_EQ(config->isTouched(OPT_AUTO_RELOAD), TOUCHED_CHANGED);
}

TEST_F(SaveTest, AReadOnlyFolderLeavesTheFileAsItWas) {
  // A folder of its own, so that taking away write permission does not affect the folder the
  // fixture uses.
  TempDir folder;
  path = folder.write("velm-config.txt", MIXED);
  ASSERT_EQ(config->setConfigPath(path.c_str()), 0);
  ASSERT_EQ(config->load(false), CONFIG_LOADED);
  ASSERT_TRUE(writeFileAttributes(folder.path.c_str(), ATTRIBUTE_DIRECTORY | ATTRIBUTE_READONLY));
  // Where permissions do not hold (root, some file systems) the case says nothing.
  bool refused = !canCreateFile(folder.file("probe.txt").c_str());
  if (refused) {
    vlConfig.setAutoReload(true);
    EXPECT_EQ(config->save(), CONFIG_SAVE_CANNOT_WRITE);
    EXPECT_EQ(readFile(path), MIXED);
    EXPECT_TRUE(logHas("cannot write config file"));
  }
  // Restored before the skip, because GTEST_SKIP leaves the test at once and the folder must be
  // writable again when its object removes it.
  writeFileAttributes(folder.path.c_str(), ATTRIBUTE_DIRECTORY);
  if (!refused) GTEST_SKIP() << "this folder stays writable for this user";
}

TEST_F(SaveTest, WithoutLineMapsThereIsNothingToSave) {
  // No load has run, so there are no line maps to build a file from. Saving here could only
  // replace the settings of the user with an almost empty file, hence the refusal.
  EXPECT_EQ(config->save(), RESULT_REPORTED);
  EXPECT_STREQ(config->lastErrorText, "cannot save config, missing data");
  EXPECT_TRUE(logHas("[error] error: cannot save config, missing data"));
}

TEST_F(SaveTest, AFailedSaveTellsTheUserWhatToDo) {
  // Static because the lambda below captures nothing and can reach only variables with static
  // storage.
  static std::string caption, text;
  port.messageBox = [](int32_t kind, const char* boxCaption, const char* boxText) {
    caption = boxCaption;
    text = boxText;
    return true;
  };
  load(MIXED);
  EXPECT_EQ(config->saveAndReport(), 0);
  EXPECT_EQ(caption, "");   // saved: no box
  std::string missing = dir.path + "/gone/velm-config.txt";
  ASSERT_EQ(config->setConfigPath(missing.c_str()), 0);
  // Returns 0 as in the successful case before, so only the box tells whether the save failed.
  EXPECT_EQ(config->saveAndReport(), 0);
  EXPECT_EQ(caption, "Cannot write configuration file");
  // The status number is taken from saveStatus instead of being written out, as it depends on the
  // system. Comparing from position 0 fixes the order: reason, path, then the advice.
  EXPECT_EQ(text.rfind("cannot write config file (folder not found) (status " + std::to_string(config->saveStatus) +
                           "):\n\n" + missing +
                           "\n\nPossible solutions:\n- move velm.exe",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("- do not use the Program Files folder.\n"), std::string::npos);
}

TEST_F(SaveTest, TheLastErrorIsLoggedWithItsStatusOrWithout) {
  clearMessageLog();
  // The status is added in the log line only; lastErrorText holds the plain message. With status 0
  // the log line has no status part either.
  EXPECT_EQ(config->setLastError(5, "thing %s failed", "x"), 0);
  EXPECT_STREQ(config->lastErrorText, "thing x failed");
  EXPECT_EQ(config->saveStatus, 5);
  EXPECT_TRUE(logHas("thing x failed (status 5)"));
  EXPECT_EQ(config->setLastError(0, "plain"), 0);
  EXPECT_EQ(newestLogLine().find("(status"), std::string::npos);
  std::string longText(2000, 'e');
  config->setLastError(1, "%s", longText.c_str());
  // A text longer than the buffer is cut so that one place remains for the terminating zero.
  EXPECT_EQ(strlen(config->lastErrorText), (size_t)LAST_ERROR_TEXT_SIZE - 1);
}

}  // namespace

TEST_F(SaveTest, AConfigSaveStoppedBeforeItsRenameIsNamedAtTheNextLoadButNeverRead) {
  load("config-version 154\r\nwordshowdelay 100\r\n");
  // A save stopped on its way: its later keys never reached the disk.
  std::string leftover = path + SAVE_TEMP_MARK + "00000000deadbeef" + SAVE_TEMP_SUFFIX_OWN;
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // the load. The text stops within a line, as a broken save would leave it: 7 could be the first
  // digit of a longer number, and loading it would give a wrong value without a complaint.
  std::ofstream(leftover, std::ios::binary) << "config-version 154\r\nwordshowdelay 7";
  ASSERT_EQ(std::remove(path.c_str()), 0);
  clearMessageLog();
  ASSERT_EQ(config->setConfigPath(path.c_str()), 0);
  // The load stops instead of using the copy or falling back to defaults. The file is not created
  // and the copy keeps its content, so the user can decide what to do with it.
  EXPECT_EQ(config->load(false), CONFIG_STOPPED);
  EXPECT_TRUE(logHas("config file missing; an unfinished save left this copy, not loaded:", 30))
      << newestLogLine();
  EXPECT_TRUE(logHas(leftover, 30));
  EXPECT_FALSE(fileThere(path));
  EXPECT_EQ(readFile(leftover), "config-version 154\r\nwordshowdelay 7");
}
