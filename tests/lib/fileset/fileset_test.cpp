// The file set: roots, layers, mask normalisation, the file-mask sequence
// rules, autocompletion, the layer sequence check and the text outputs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lib/fileset/selection_fixture.h"
#include "lib/result.h"

namespace {

using FileSetRules = SelectionTest;

// A lone backslash and a drive root stay whole, since cutting them would change which directory
// they name.
TEST_F(FileSetRules, RootPathsLoseATrailingBackslashExceptDriveRoots) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\", "C:\\"}, {"C:\\dir\\", "C:\\dir"}, {".", "."}, {"\\", "\\"}, {"a\\b", "a\\b"}, {"x:\\y\\", "x:\\y"},
  };
  for (const auto& c : cases) {
    resetSelectionState();
    ASSERT_EQ(fileSet.addRoot(c.first, false), 0);
    EXPECT_STREQ(fileSet.selectRoot(0), c.second) << c.first;
  }
}

// The added backslash anchors a mask at the end of a name. Directory masks get it when they begin
// with a dot or "*.", also behind "!", and one already there is not doubled. File masks get it
// only for the dot form, so "*.bak" is stored differently by the two calls.
TEST_F(FileSetRules, MasksAreNormalisedByKind) {
  ASSERT_EQ(fileSet.beginLayer(false), 0);
  for (const char* mask : {".svn", "*.bak", "!.git", "src", ".done\\", "*.x*"}) ASSERT_EQ(fileSet.addDirMask(mask), 0);
  for (const char* mask : {".txt", "*.bak", "*.", "name"}) ASSERT_EQ(fileSet.addFileMask(mask), 0);
  EXPECT_EQ(describeSelection(), "roots= dirs=.svn\\,*.bak\\,!.git\\,src,.done\\,*.x*\\ files=.txt\\,*.bak,*.,name");
}

// The masks are added in order to one fresh layer, and only the result of the last call is
// compared. Messages are written as their kind, a colon and the text.
struct SequenceCase {
  std::vector<const char*> masks;
  int mode;                    // maskMessageMode
  int32_t lastResult;
  const char* files;           // the stored masks
  const char* messages;
};

// A negative mask that comes first gets a "*" stored before it, because alone it would select
// nothing; a second negative mask adds no further star. Result 9 goes with a message of kind 1 and
// leaves the stored masks unchanged. A message of kind 2 is only a warning: the result is 0 and
// the mask is stored. The mode changes the wording for a star after ".c" and silences the warning
// for ".c" after a star.
const SequenceCase sequenceCases[] = {
    {{"!.bak"}, 0, 0, "*,!.bak\\", ""},
    {{"!.bak", "!.tmp"}, 0, 0, "*,!.bak\\,!.tmp\\", ""},
    {{"!.bak", ".txt"}, 0, 9, "*,!.bak\\",
     "1:wrong sequence: negative file pattern already given, specify \".txt\" before this."},
    {{"!.bak", "-all"}, 0, 9, "*,!.bak\\",
     "1:wrong sequence: negative file pattern already given, specify \"-all\" before this."},
    {{"-all", "-all"}, 0, 9, "*", "1:-all or * supplied multiple times."},
    {{"*", "-all"}, 0, 9, "*", "1:-all or * supplied multiple times."},
    {{".c", "*"}, 1, 0, ".c\\,*",
     "2:wrong sequence: positive file pattern already given, specify \"*\" before this."},
    {{".c", "*"}, 0, 0, ".c\\,*", "2:positive file pattern already given, \"*\" is unexpected."},
    {{"*", ".c"}, 1, 0, "*,.c\\", ""},
    {{"*", ".c"}, 0, 0, "*,.c\\", "2:-all or * already given, \".c\" has no effect."},
    {{"-all", "!.o"}, 0, 0, "*,!.o\\", ""},
    {{".c", "!x.c"}, 0, 0, ".c\\,!x.c", ""},
};

TEST_F(FileSetRules, FileMasksFollowTheSequenceRules) {
  for (const SequenceCase& c : sequenceCases) {
    SCOPED_TRACE(c.masks.back());
    resetSelectionState();
    maskMessageMode = (uint8_t)c.mode;
    ASSERT_EQ(fileSet.beginLayer(false), 0);
    LibraryMessages captured;
    int32_t result = 0;
    for (const char* mask : c.masks) result = fileSet.addFileMask(mask);
    EXPECT_EQ(result, c.lastResult);
    EXPECT_EQ(describeSelection(), std::string("roots= dirs= files=") + c.files);
    EXPECT_EQ(joinMessages(captured), c.messages);
  }
}

// Within one layer a second "-all" fails with 9. Here it is accepted, because the new layer starts
// with its flags cleared.
TEST_F(FileSetRules, SequenceFlagsAreKeptPerLayer) {
  ASSERT_EQ(fileSet.addRoot("a", false), 0);
  ASSERT_EQ(fileSet.addFileMask("-all"), 0);
  ASSERT_EQ(fileSet.beginLayer(false), 0);
  ASSERT_EQ(fileSet.addRoot("b", false), 0);
  LibraryMessages captured;
  EXPECT_EQ(fileSet.addFileMask("-all"), 0);
  EXPECT_EQ(captured.count(), 0u);
  EXPECT_EQ(describeSelection(), "roots=a dirs= files=* | roots=b dirs= files=*");
}

// The first addRoot opens layer 0 by itself. Layer 1 then has a file mask but no root, and the
// message gives its number counted from 0.
TEST_F(FileSetRules, LayerWithoutRootFailsTheSequenceCheck) {
  ASSERT_EQ(fileSet.addRoot("a", false), 0);
  ASSERT_EQ(fileSet.beginLayer(false), 0);
  ASSERT_EQ(fileSet.addFileMask(".h"), 0);
  LibraryMessages captured;
  EXPECT_EQ(fileSet.checkLayerSequence(), RESULT_REPORTED);
  EXPECT_EQ(joinMessages(captured), "1:wrong -dir and -file sequence (1)|3:specify -dir ... before -file");
}

// With anyGiven set, layer 0 passes without a root, but the same gap in layer 1 is still an error.
TEST_F(FileSetRules, AnyExemptsOnlyLayerZero) {
  dirParams.anyGiven = 1;
  ASSERT_EQ(fileSet.beginLayer(false), 0);
  EXPECT_EQ(fileSet.checkLayerSequence(), 0);
  ASSERT_EQ(fileSet.beginLayer(false), 0);
  LibraryMessages captured;
  EXPECT_EQ(fileSet.checkLayerSequence(), RESULT_REPORTED);
  EXPECT_TRUE(captured.hasError("wrong -dir and -file sequence (1)"));
}

TEST_F(FileSetRules, AutocompleteFillsEmptyLayersAndTheRoot) {
  ASSERT_EQ(fileSet.beginLayer(false), 0);
  ASSERT_EQ(fileSet.addFileMask(".c"), 0);
  ASSERT_EQ(fileSet.beginLayer(false), 0);
  // Layer 0 keeps its ".c" and only the empty layer 1 receives "*". The root "." goes to the
  // current layer, here 1, so layer 0 stays without one.
  ASSERT_EQ(fileSet.autocomplete(DIRPARAMS_COMPLETE_FILE_MASKS | DIRPARAMS_COMPLETE_ROOT), 0);
  EXPECT_EQ(describeSelection(), "roots= dirs= files=.c\\ | roots=. dirs= files=*");
  // A set that has a root gets no second one.
  ASSERT_EQ(fileSet.autocomplete(DIRPARAMS_COMPLETE_ROOT), 0);
  EXPECT_EQ(fileSet.getRootCount(), 1);
}

// selectRoot also switches currentLayer, and the mask getters read the row of that layer. Code
// must therefore select a root before it asks for masks: root 1 sees two file masks and no
// directory mask, root 0 sees the one directory mask "!x".
TEST_F(FileSetRules, SelectingARootSelectsItsLayer) {
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir a !x -file .c -dir b -file .h .i", 1), 0);
  EXPECT_STREQ(fileSet.selectRoot(1), "b");
  EXPECT_EQ(fileSet.currentLayer, 1);
  EXPECT_STREQ(fileSet.getFirstFileMask(), ".h\\");
  EXPECT_EQ(fileSet.getFileMasks().getCurrentRowSize(), 2);
  EXPECT_EQ(fileSet.getDirMasks().getCurrentRowSize(), 0);
  EXPECT_STREQ(fileSet.selectRoot(0), "a");
  EXPECT_EQ(fileSet.getDirMasks().getCurrentRowSize(), 1);
  EXPECT_STREQ(fileSet.getCurrentRoot(false), "a");
  EXPECT_TRUE(fileSet.hasRoot(1));
  EXPECT_FALSE(fileSet.hasRoot(2));
}

// The argument of getCurrentRoot chooses what a missing root yields: null for true, an empty
// string for false. The first file mask falls back to "*", which selects every file.
TEST_F(FileSetRules, MissingRootGivesNeutralValues) {
  EXPECT_EQ(fileSet.getCurrentRoot(true), nullptr);
  EXPECT_STREQ(fileSet.getCurrentRoot(false), "");
  EXPECT_EQ(fileSet.getRootCommand(), ROOT_COMMAND_NONE);
  EXPECT_STREQ(fileSet.getFirstFileMask(), "*");
  EXPECT_FALSE(fileSet.hasRealFileMask());
  EXPECT_STREQ(fileSet.getInfoText(INFO_ROOT), "");
}

TEST_F(FileSetRules, RealFileMaskIsAnyButTheStar) {
  ASSERT_EQ(fileSet.addRoot("a", false), 0);
  ASSERT_EQ(fileSet.addFileMask("*"), 0);
  EXPECT_FALSE(fileSet.hasRealFileMask());
  // The star remains the first mask here, so the answer has to come from looking past it.
  ASSERT_EQ(fileSet.addFileMask("!.o"), 0);
  EXPECT_TRUE(fileSet.hasRealFileMask());
}

TEST_F(FileSetRules, CommandCodesGoToRootsWithoutOne) {
  ASSERT_EQ(fileSet.beginLayer(false), 0);
  ASSERT_EQ(fileSet.addRoot("a", true), 0);
  ASSERT_EQ(fileSet.setCommandForRoots(ROOT_COMMAND_COPY), 0);
  ASSERT_EQ(fileSet.addRoot("b", true), 0);
  ASSERT_EQ(fileSet.addRoot("c", true), 0);
  // Root a already carries the copy code and keeps it, so this call reaches only b and c.
  ASSERT_EQ(fileSet.setCommandForRoots(ROOT_COMMAND_ZIP), 0);
  ASSERT_EQ(fileSet.addRoot("d", false), 0);   // gets no code: it counts as none
  const int32_t expected[] = {ROOT_COMMAND_COPY, ROOT_COMMAND_ZIP, ROOT_COMMAND_ZIP, ROOT_COMMAND_NONE};
  for (int32_t i = 0; i < 4; i++) {
    fileSet.selectRoot(i);
    EXPECT_EQ(fileSet.getRootCommand(), expected[i]) << i;
  }
}

TEST_F(FileSetRules, InfoTextListsMasksWithoutTheStar) {
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir a !tmp +src -file .c !x.c", 1), 0);
  fileSet.selectRoot(0);
  EXPECT_STREQ(fileSet.getInfoText(INFO_ROOT), "a");
  // Each mask is followed by a space, the last one too, and keeps its "!" or "+" sign. File masks
  // appear in their stored form, hence the backslash after ".c".
  EXPECT_STREQ(fileSet.getInfoText(INFO_DIR_MASKS), "!tmp +src ");
  EXPECT_STREQ(fileSet.getInfoText(INFO_FILE_MASKS), ".c\\ !x.c ");
  EXPECT_STREQ(fileSet.getInfoText(9), "");
  resetSelectionState();
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir a", 1), 0);
  fileSet.selectRoot(0);
  // The layer does hold a "*" filled in by autocompletion, but the text leaves it out.
  EXPECT_STREQ(fileSet.getInfoText(INFO_FILE_MASKS), "");
}

TEST_F(FileSetRules, InfoTextStopsAfterItsLimit) {
  ASSERT_EQ(fileSet.addRoot("a", false), 0);
  std::string mask(1000, 'm');
  // Six masks of 1000 characters with a space each would need 6006 characters. The two bounds
  // below leave open where exactly the text stops.
  for (int i = 0; i < 6; i++) ASSERT_EQ(fileSet.addDirMask(mask.c_str()), 0);
  fileSet.selectRoot(0);
  size_t length = strlen(fileSet.getInfoText(INFO_DIR_MASKS));
  EXPECT_GT(length, 3000u);
  EXPECT_LE(length, (size_t)INFO_TEXT_LIMIT);
}

// The callback has no context argument, so its lines go into this shared vector, which must be
// cleared before each report.
std::vector<std::string> reportedLines;
void collectReport(int32_t kind, const char* text) { reportedLines.push_back(std::to_string(kind) + " " + text); }

TEST_F(FileSetRules, TreeReportNamesEachRootAndItsMasks) {
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir a !tmp -file .c -dir b", 1), 0);
  reportedLines.clear();
  fileSet.reportTrees(collectReport);
  EXPECT_EQ(reportedLines, (std::vector<std::string>{
                               "1 directory tree 1:", "2 a", "3 ... uses 1 dir masks:", "4 !tmp ",
                               "5 ... uses 1 file masks:", "6 .c\\ ", "1 directory tree 2:", "2 b",
                               "3 ... uses no dir masks.", "5 ... uses 1 file masks:", "6 * "}));
}

// The two limits count differently: a path of exactly ROOT_PATH_LIMIT characters still fits, while
// a mask of MASK_TEXT_LIMIT characters is already one too long. A refused entry must leave nothing
// stored.
TEST_F(FileSetRules, OverlongRootsAndMasksAreRefusedNotCut) {
  LibraryMessages captured;
  std::string path(ROOT_PATH_LIMIT + 1, 'p');
  EXPECT_EQ(fileSet.addRoot(path.c_str(), false), RESULT_REPORTED);
  EXPECT_EQ(fileSet.getRootCount(), 0);
  std::string fits(ROOT_PATH_LIMIT, 'p');
  EXPECT_EQ(fileSet.addRoot(fits.c_str(), false), 0);
  EXPECT_EQ(strlen(fileSet.selectRoot(0)), (size_t)ROOT_PATH_LIMIT);
  std::string mask(MASK_TEXT_LIMIT, 'm');
  EXPECT_EQ(fileSet.addDirMask(mask.c_str()), RESULT_REPORTED);
  EXPECT_EQ(fileSet.addFileMask(mask.c_str()), RESULT_REPORTED);
  EXPECT_EQ(fileSet.getDirMasks().getCurrentRowSize(), 0);
  EXPECT_EQ(captured.count(), 3u);
  // rfind with position 0 compares only the beginning of the message, so whatever follows the
  // numbers is free to vary.
  EXPECT_EQ(captured.messages[0].text.rfind("directory name too long (4097 characters, at most 4096)", 0), 0u);
  EXPECT_EQ(captured.messages[1].text.rfind("mask too long (4086 characters, at most 4085)", 0), 0u);
}

TEST_F(FileSetRules, ResetLeavesNoLayer) {
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir a -file .c", 1), 0);
  fileSet.reset();
  EXPECT_EQ(fileSet.currentLayer, -1);
  EXPECT_EQ(fileSet.getRootCount(), 0);
  // No layer at all gives an empty description, whereas an empty layer would give "roots= dirs=
  // files=".
  EXPECT_EQ(describeSelection(), "");
  // The first layer after a reset is layer 0 again.
  ASSERT_EQ(fileSet.addRoot("b", false), 0);
  EXPECT_EQ(fileSet.getRootLayer(0), 0);
}

}  // namespace
