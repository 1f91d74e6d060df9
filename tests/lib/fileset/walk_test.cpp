// The tree walk: what it visits under masks and switches, counters, stops
// and the flag that refuses later walks, the explicit file list, names from
// standard input, and the small selection helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/coi/libfixtures.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/fileset.h"
#include "lib/fileset/walk.h"
#include "lib/genopts.h"
#include "lib/osfile.h"
#include "lib/snapcapture.h"

namespace {

// Builds small folder trees, selects parts of them and compares what walkFileSet hands on with
// expected sets of names. select() turns a parameter text into the global file set, walk() clears
// the old results and starts the walk, and the capture sink calls recordVisit, which stores names
// through the global pointer visits. SetUp has to set that pointer and the base path before a walk
// can record anything. The selection, the global options and the walk's fatalStop outlive a single
// walk, so tests that walk repeatedly reset or reuse them on purpose.
typedef std::set<std::string> Names;

// What command 3 saw: files and directories, as paths below the temporary
// folder ("" is the folder itself).
struct Visits {
  // Sets hide both the order of visits and repeated names, so fileSteps is needed to notice a file
  // handed on twice.
  Names files, dirs;
  int stopAtFile = 0;          // the file step with this number (from 1) returns stopCode
  int32_t stopCode = WALK_STOP;
  bool abortAtStop = false;    // set userAbort instead and go on
  int fileSteps = 0;
  std::string base;
};
// recordVisit is a plain function that receives nothing but the entry, so it finds the running
// test's record through this pointer.
Visits* visits = nullptr;

// Turns "<base>\sub\c.txt" into "sub\c.txt" and the base itself into "". Directories are recorded
// but neither count as steps nor trigger the stop.
int32_t recordVisit(Coi* entry) {
  std::string name = entry->getName();
  // A name that does not begin with the base is kept in full and then shows up as a difference in
  // the comparison.
  if (name.compare(0, visits->base.size(), visits->base) == 0) name = name.substr(visits->base.size());
  if (!name.empty() && name[0] == '\\') name = name.substr(1);
  if (entry->isDir()) {
    visits->dirs.insert(name);
    return 0;
  }
  visits->files.insert(name);
  // The step is counted before it is compared, so the first file is number 1 and a stopAtFile of 0
  // never matches.
  if (++visits->fileSteps == visits->stopAtFile) {
    if (visits->abortAtStop) {
      // Returns 0 after setting the flag, so the end of the walk can come only from the walk
      // noticing userAbort.
      userAbort = 1;
      return 0;
    }
    return visits->stopCode;
  }
  return 0;
}

struct WalkFixture : ::testing::Test {
  WalkStateGuard state;
  TempDir dir;
  LibraryMessages messages;
  Visits seen;
  SnapCapture capture;   // the sink: the text lines, and command 3 to recordVisit
  int32_t files = 0, dirs = 0;
  num bytes = 0;

  // Runs after the members are constructed, so the folder's path is already known here.
  void SetUp() override {
    seen.base = dir.path;
    visits = &seen;
    capture.onFile = recordVisit;
  }
  // The record is a member of the fixture and goes away with it, so the global pointer must not
  // keep its address.
  void TearDown() override { visits = nullptr; }

  std::string path(const std::string& name = "") { return libraryPath(dir, name); }
  // Builds the selection from a parameter text; "ROOT" stands for the folder
  // (whose path has no blanks).
  void select(std::string parameters) {
    // Each search begins at the front again, so the folder's own path must not contain "ROOT", or
    // the loop would not end.
    for (size_t at; (at = parameters.find("ROOT")) != std::string::npos;)
      parameters.replace(at, 4, dir.path);
    // ASSERT_EQ returns from the function it stands in, which is why select() returns nothing. A
    // failure here marks the test as failed but leaves only select().
    ASSERT_EQ(processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0) << parameters;
  }
  // Clears counters and names so the numbers of a second walk stand alone. The stop settings, the
  // selection and fatalStop are left as they are.
  int walk(WalkCommand command = WALK_FILE_CALLBACK) {
    files = dirs = 0;
    bytes = 0;
    seen.files.clear();
    seen.dirs.clear();
    seen.fileSteps = 0;
    return walkFileSet(capture.walk, command, files, dirs, bytes);
  }
  // Six files with 4 + 2 + 1 + 2 + 1 + 1 = 11 bytes, and six directories when the root is counted.
  // Several tests rely on these totals.
  void makeTree() {
    dir.write("a.txt", "aaaa");
    dir.write("b.log", "bb");
    dir.write("sub/c.txt", "c");
    dir.write("sub/deep/d.txt", "dd");
    dir.write("skipme/e.txt", "e");
    dir.write("keep/f.txt", "f");
    std::filesystem::create_directory(dir.file("empty"));
  }
};

}  // namespace

// ---- what is visited ----------------------------------------------------------------

TEST_F(WalkFixture, VisitsEveryFileAndDirectoryOfTheTree) {
  makeTree();
  select("-dir ROOT");
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files, Names({"a.txt", "b.log", "sub\\c.txt", "sub\\deep\\d.txt", "skipme\\e.txt", "keep\\f.txt"}));
  EXPECT_EQ(seen.dirs, Names({"", "sub", "sub\\deep", "skipme", "keep", "empty"}));
  EXPECT_EQ(files, 6);
  // The root, recorded as "", is one of the six directories.
  EXPECT_EQ(dirs, 6);
  EXPECT_EQ(bytes, 11);
}

// An excluded directory is neither reported nor entered, so "!deep" also takes d.txt away although
// a file mask names it. Excluding "\sub\" leaves nothing for the mask "\d.txt" to find, and the
// walk still ends with 0.
TEST_F(WalkFixture, MasksPruneDirectoriesAndFilterFiles) {
  makeTree();
  struct Case {
    std::string parameters;
    Names files;
    Names dirs;
  } cases[] = {
      {"-dir ROOT !skipme -file .txt", {"a.txt", "sub\\c.txt", "sub\\deep\\d.txt", "keep\\f.txt"},
       {"", "sub", "sub\\deep", "keep", "empty"}},
      // A positive dir mask chooses files below matching paths; the walk still enters the others.
      {"-dir ROOT +keep", {"keep\\f.txt"}, {"", "sub", "sub\\deep", "skipme", "keep", "empty"}},
      {"-dir ROOT -file !.log", {"a.txt", "sub\\c.txt", "sub\\deep\\d.txt", "skipme\\e.txt", "keep\\f.txt"},
       {"", "sub", "sub\\deep", "skipme", "keep", "empty"}},
      {"-dir ROOT !\\sub\\ -file \\d.txt", {}, {"", "skipme", "keep", "empty"}},
      {"-dir ROOT !deep -file \\c.txt \\d.txt", {"sub\\c.txt"}, {"", "sub", "skipme", "keep", "empty"}},
  };
  for (const Case& c : cases) {
    // The file set is global; without the reset, the masks of one case would still apply to the
    // next.
    resetFileSelection();
    select(c.parameters);
    EXPECT_EQ(walk(), 0) << c.parameters;
    EXPECT_EQ(seen.files, c.files) << c.parameters;
    EXPECT_EQ(seen.dirs, c.dirs) << c.parameters;
    // The counter holds the files that passed the masks, not those the walk met.
    EXPECT_EQ(files, (int32_t)c.files.size()) << c.parameters;
  }
}

// The directories directly in the root are still reported, but their content is not read: "sub" is
// there and "sub\deep" is not.
TEST_F(WalkFixture, WithoutSubdirectoriesOnlyTheRootIsRead) {
  makeTree();
  select("-dir ROOT -nosub");
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files, Names({"a.txt", "b.log"}));
  EXPECT_EQ(seen.dirs, Names({"", "sub", "skipme", "keep", "empty"}));
}

TEST_F(WalkFixture, HiddenEntriesAreSkippedAndCountedUnlessIncluded) {
  dir.write("seen.txt", "s");
  dir.write(".hidden.txt", "h");
  dir.write(".secret/inner.txt", "i");
  ASSERT_TRUE(writeFileAttributes(path(".hidden.txt").c_str(), ATTRIBUTE_HIDDEN));   // Windows marks them
  ASSERT_TRUE(writeFileAttributes(path(".secret").c_str(), ATTRIBUTE_HIDDEN));
  select("-dir ROOT");
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files, Names({"seen.txt"}));
  // One hidden file is counted, not two: inner.txt lies in a hidden directory that is never
  // opened, so it is not seen.
  EXPECT_EQ(globalOptions.hiddenFilesSkipped, 1);
  EXPECT_EQ(globalOptions.hiddenDirsSkipped, 1);

  setIncludeHidden(true);
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files, Names({"seen.txt", ".hidden.txt", ".secret\\inner.txt"}));
  setIncludeHidden(false);
}

// A root may name a file. It is handed on as a file, and no directory is reported or counted for
// it.
TEST_F(WalkFixture, AFileRootIsHandledAsItsOnlyEntry) {
  dir.write("one.txt", "12345");
  dir.write("other.txt", "x");
  select("-dir ROOT\\one.txt");
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files, Names({"one.txt"}));
  EXPECT_EQ(seen.fileSteps, 1);   // not handed on a second time as a directory
  EXPECT_TRUE(seen.dirs.empty());
  EXPECT_EQ(files, 1);
  EXPECT_EQ(dirs, 0);
  EXPECT_EQ(bytes, 5);
}

// A missing root causes a warning but does not change the result. The empty root beside it is
// still visited and accounts for the one directory.
TEST_F(WalkFixture, EmptyAndMissingRootsYieldNothing) {
  std::filesystem::create_directory(dir.file("empty"));
  select("-dir ROOT\\empty ROOT\\missing");
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files, Names());
  EXPECT_EQ(seen.dirs, Names({"empty"}));
  EXPECT_EQ(files, 0);
  EXPECT_EQ(dirs, 1);
  EXPECT_TRUE(messages.hasWarning("cannot read: " + path("missing"))) << (messages.count() ? messages.messages[0].text : "");
}

TEST_F(WalkFixture, FilesDirectlyInAnImpliedFirstRootAreLeftOut) {
  makeTree();
  std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir +keep +sub", DIRPARAMS_COMPLETE_FILE_MASKS), 0);
  ASSERT_EQ(fileSet.getRootCount(), 1);
  // The implied root gives names such as ".\keep\f.txt", so the base to strip is "." and not the
  // folder's full path.
  seen.base = ".";
  int result = walk();
  // The working directory is put back right after the walk, before the results are checked and
  // before the temporary folder is removed.
  std::filesystem::current_path(saved);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(seen.files, Names({"keep\\f.txt", "sub\\c.txt", "sub\\deep\\d.txt"}));
}

// The lower limit is inclusive and the upper one exclusive: a file of 1000000000 passes since
// 1000000000 but fails before 1000000000. A limit of 0 means none.
TEST_F(WalkFixture, TheTimeWindowKeepsSinceAndDropsBefore) {
  dir.write("t.txt", "t");
  ASSERT_TRUE(setFileModificationTime(path("t.txt").c_str(), 1000000000));
  struct Case {
    num since, before;
    bool kept;
  } cases[] = {
      {1000000000, 0, true}, {1000000001, 0, false}, {0, 1000000000, false}, {0, 1000000001, true},
      {999999999, 1000000001, true},
  };
  for (const Case& c : cases) {
    resetFileSelection();
    select("-dir ROOT");
    globalOptions.sinceTime = c.since;
    globalOptions.beforeTime = c.before;
    EXPECT_EQ(walk(), 0);
    EXPECT_EQ(seen.files.count("t.txt"), c.kept ? 1u : 0u) << c.since << " " << c.before;
    EXPECT_EQ(files, c.kept ? 1 : 0);
  }
  EXPECT_GE(globalOptions.newestTime, 1000000000);
}

TEST_F(WalkFixture, TextAndBinarySwitchesChooseTheKindOfFile) {
  dir.write("text.txt", "words\n");
  dir.write("data.bin", std::string("\x00\x01\x02", 3));
  select("-dir ROOT -text");
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files, Names({"text.txt"}));
  EXPECT_EQ(files, 1);
  // One switch is cleared before the other is set, so the second walk asks for binary files alone.
  globalOptions.forceText = 0;
  globalOptions.forceBinary = 1;
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files, Names({"data.bin"}));
}

// same.txt agrees with its counterpart in content and time and is dropped. changed.txt differs in
// size, 11 bytes against 3, and in time; added.txt has no counterpart.
TEST_F(WalkFixture, AReferenceDirectoryKeepsOnlyNewAndChangedFiles) {
  dir.write("src/same.txt", "same");
  dir.write("src/changed.txt", "new content");
  dir.write("src/added.txt", "added");
  dir.write("ref/same.txt", "same");
  dir.write("ref/changed.txt", "old");
  ASSERT_TRUE(setFileModificationTime(path("src\\same.txt").c_str(), 1500000000));
  ASSERT_TRUE(setFileModificationTime(path("ref\\same.txt").c_str(), 1500000000));
  ASSERT_TRUE(setFileModificationTime(path("ref\\changed.txt").c_str(), 1400000000));
  select("-sincedir ROOT\\ref -dir ROOT\\src");
  seen.base = path("src");
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files, Names({"changed.txt", "added.txt"}));
}

// ---- stops ----------------------------------------------------------------------------

TEST_F(WalkFixture, AStopInTheRootsWalkReturnsItsCodeAndRefusesLaterWalks) {
  makeTree();
  select("-dir ROOT");
  seen.stopAtFile = 2;
  EXPECT_EQ(walk(), WALK_STOP);
  EXPECT_EQ(seen.files.size(), 2u);
  // A stop inside a root's walk sets this flag, and it stays set after walkFileSet has returned.
  EXPECT_EQ(capture.walk.fatalStop, 1);

  // With the recorder's own stop turned off, the next refusal can only come from the flag. The
  // walk returns WALK_ERROR before it hands on a single file.
  seen.stopAtFile = 0;
  EXPECT_EQ(walk(), WALK_ERROR);
  EXPECT_TRUE(seen.files.empty());

  // The caller has to clear the flag to walk again; the selection itself is still complete, as the
  // six files show.
  capture.walk.fatalStop = 0;
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files.size(), 6u);
}

TEST_F(WalkFixture, AUserAbortEndsTheWalkWithTheStopCode) {
  makeTree();
  select("-dir ROOT");
  seen.stopAtFile = 1;
  seen.abortAtStop = true;
  // The recorder returned 0 for the file, yet no second file follows and the result is the stop
  // code.
  EXPECT_EQ(walk(), WALK_STOP);
  EXPECT_EQ(seen.files.size(), 1u);
}

// An error from a file step is passed over by default: the walk goes on to all six files and
// returns 0. With the threshold set, the same error ends the walk at the first file and sets
// fatalStop.
TEST_F(WalkFixture, ErrorsOfFileStepsDoNotStopUnlessStopOnErrorIsSet) {
  makeTree();
  select("-dir ROOT");
  seen.stopAtFile = 1;
  seen.stopCode = WALK_ERROR;
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files.size(), 6u);

  globalOptions.stopThreshold = 9;
  EXPECT_EQ(walk(), WALK_ERROR);
  EXPECT_EQ(seen.files.size(), 1u);
  EXPECT_EQ(capture.walk.fatalStop, 1);
}

// ---- other selections -------------------------------------------------------------------

TEST_F(WalkFixture, ExplicitFilesAreWalkedBeforeTheRootsAndKeepTheirStopCode) {
  dir.write("x.txt", "x");
  dir.write("y.txt", "yy");
  // The two paths are separated by a blank, so the folder's path must not contain one.
  std::string parameters = path("x.txt") + " " + path("y.txt");
  ASSERT_EQ(processFlatDirParms(nullptr, parameters.c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0);
  ASSERT_EQ(getExplicitFileCount(), 2);
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files, Names({"x.txt", "y.txt"}));
  EXPECT_EQ(files, 2);

  seen.stopAtFile = 1;
  // The code of a step on an explicit file comes back unchanged. Unlike a stop in a root's walk it
  // leaves fatalStop at 0, so later walks are not refused.
  seen.stopCode = 23;
  EXPECT_EQ(walk(), 23);
  EXPECT_EQ(seen.files.size(), 1u);
  EXPECT_EQ(capture.walk.fatalStop, 0);
}

// The root chosen by select() is ignored as soon as names come from the list: b.log and the folder
// skipme are not visited. A listed folder is walked as a tree, a listed file is handed on by
// itself.
TEST_F(WalkFixture, NamesFromStandardInputReplaceTheRoots) {
  makeTree();
  select("-dir ROOT");
  // The list mixes a comment, an empty line and both kinds of line end; none of them may turn into
  // a name or a part of one.
  std::string list = dir.write("names.lst", "# a comment\n\n" + path("sub") + "\r\n" + path("a.txt") + "\n");
  FILE* input = fopen(list.c_str(), "rb");
  ASSERT_NE(input, nullptr);
  // The walk reads its names from this stream, which must stay open until walk() has returned.
  capture.walk.nameListInput = input;
  namesFromStdin = 1;
  int result = walk();
  fclose(input);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(seen.files, Names({"sub\\c.txt", "sub\\deep\\d.txt", "a.txt"}));
  EXPECT_EQ(seen.dirs, Names({"sub", "sub\\deep"}));
}

// The command number is checked when the walk starts, and the message names it.
// isWalkCommandAvailable tells the same without running or reporting anything.
TEST_F(WalkFixture, OnlyTheCommandsOfThisLibraryRunWithoutTheFileTool) {
  select("-dir ROOT");
  EXPECT_EQ(walk(1), WALK_ERROR);
  EXPECT_TRUE(messages.hasError("walk command 1 belongs to the file tool, whose commands are not installed"));
  EXPECT_TRUE(isWalkCommandAvailable(WALK_SNAPFILE));
  EXPECT_TRUE(isWalkCommandAvailable(WALK_FILE_CALLBACK));
  EXPECT_FALSE(isWalkCommandAvailable(21));
}

TEST_F(WalkFixture, TheCallbackCommandNeedsACallback) {
  dir.write("a.txt", "a");
  capture.onFile = nullptr;
  Coi file(path("a.txt").c_str(), nullptr);
  // Calls the sink's file step directly, without a walk, so the result is not changed by how a
  // walk treats errors of single files.
  EXPECT_EQ(capture.file(&file), WALK_ERROR);
  EXPECT_EQ(messages.count(), 1u);
}

TEST_F(WalkFixture, BlanksInNamesBecomeUnderscoresUnderYes) {
  dir.write("sub dir/a b.txt", "x");
  select("-dir ROOT");
  globalOptions.quiet = 1;
  // With quiet set but not yes, the command succeeds and leaves the names alone.
  EXPECT_EQ(walk(WALK_NORMALIZE_NAMES), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("sub dir/a b.txt")));
  globalOptions.yes = 1;
  // Both the folder and the file in it are renamed in one walk. Renaming the folder first would
  // make the path already listed for its file invalid.
  EXPECT_EQ(walk(WALK_NORMALIZE_NAMES), 0);
  // The directory is renamed after its files.
  EXPECT_TRUE(std::filesystem::exists(dir.file("sub_dir/a_b.txt")));
}

TEST_F(WalkFixture, TheSnapfileCommandEndsWithAFinalProgressCall) {
  // Static, so the lambda can use it without a capture. It keeps its value if the test is run
  // again in the same process, hence the reset below.
  static int finalCalls;
  finalCalls = 0;
  dir.write("a.txt", "a\n");
  select("-dir ROOT");
  capture.takes |= SINK_PROGRESS;
  capture.onProgress = [](Coi* file, uint32_t, uint32_t, uint32_t, uint32_t, const char*) -> int32_t {
    // The closing call is recognised by its null file; calls for single files carry one.
    if (!file) finalCalls++;
    return 0;
  };
  EXPECT_EQ(walk(WALK_SNAPFILE), 0);
  EXPECT_EQ(finalCalls, 1);
  // Header, name, the one text line and the closing empty line.
  EXPECT_EQ(capture.lines.size(), 4u);
}

// One walk treats the same bytes in two ways: named.bin, given by name, is extracted, while
// data.bin, found in a folder, is skipped and counted. The root is the folder "tree", so the walk
// does not meet named.bin again.
TEST_F(WalkFixture, ExplicitBinaryFilesAreExtractedButTreeBinariesSkipped) {
  std::string binary = std::string("\x00\x01", 2) + "some text inside" + std::string("\x00", 1);
  dir.write("tree/data.bin", binary);
  dir.write("named.bin", binary);
  std::string parameters = path("named.bin");
  ASSERT_EQ(processFlatDirParms(nullptr, parameters.c_str(), 0), 0);
  ASSERT_EQ(fileSet.addRoot(path("tree").c_str(), false), 0);
  // Comes last because the parameters were parsed with flags of 0 and a root was added by hand
  // afterwards.
  ASSERT_EQ(fileSet.autocomplete(1), 0);
  EXPECT_EQ(walk(WALK_SNAPFILE), 0);
  EXPECT_EQ(capture.lines, std::vector<std::string>({":file:\n", path("named.bin") + "\n", "some text inside \n", "\n"}));
  EXPECT_EQ(scanProgress.getSkippedBinary(), 1u);
  // The mark for named files is taken back when the explicit list is done; if it stayed set, the
  // binary file in the tree would be extracted as well.
  EXPECT_EQ(capture.walk.explicitList, 0);
}

// ---- selection helpers --------------------------------------------------------------------

TEST_F(WalkFixture, ASingleRootDirSelectsAllItsFiles) {
  makeTree();
  // A missing directory is refused with an error, and the call after it still ends up with exactly
  // one root.
  EXPECT_EQ(setSingleRootDir(path("missing").c_str()), WALK_ERROR);
  EXPECT_TRUE(messages.hasError("directory not found: " + path("missing")));
  EXPECT_EQ(setSingleRootDir(path("sub").c_str()), 0);
  EXPECT_EQ(fileSet.getRootCount(), 1);
  seen.base = path("sub");
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(seen.files, Names({"c.txt", "deep\\d.txt"}));
}

TEST_F(WalkFixture, TheFirstRootIsComparedIgnoringCase) {
  // With no root selected yet, any name gives false.
  EXPECT_FALSE(isFirstRoot("anything"));
  ASSERT_EQ(setSingleRootDir(dir.path.c_str()), 0);
  std::string upper = dir.path;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : upper) c = (char)toupper((unsigned char)c);
  EXPECT_TRUE(isFirstRoot(upper.c_str()));
  // The whole path has to match; a root that is merely the beginning of the name is not enough.
  EXPECT_FALSE(isFirstRoot((dir.path + "x").c_str()));
}

// A result of true does not prove that the directory exists, as a missing one gives it too. No
// message is raised in any of the three calls.
TEST_F(WalkFixture, EmptyDirectoriesAndUnlistableOnesCountAsEmpty) {
  std::filesystem::create_directory(dir.file("empty"));
  dir.write("full/x", "x");
  EXPECT_TRUE(isEmptyDir(path("empty").c_str()));
  EXPECT_FALSE(isEmptyDir(path("full").c_str()));
  EXPECT_TRUE(isEmptyDir(path("missing").c_str()));
  EXPECT_EQ(messages.count(), 0u);
}

// ---- links ----------------------------------------------------------------------------

// Links to folders are followed, but no folder is entered twice: not one on
// the walk's path (a cycle, a link to an ancestor), not one reached by a
// second link (a diamond). Where the listing tells files apart (POSIX), a
// file reached by a second name is handed on once as well.
TEST_F(WalkFixture, AFolderOrFileReachedASecondTimeThroughLinksIsSkippedAndCounted) {
  // The closing note counts the ways that were not taken. In the cycle, a, b, a/tob and b/toa lead
  // to two real folders, so 2 of the 4 are skipped; in the diamond, d is reached by itself and
  // through two links, which again leaves 2.
  struct Case {
    const char* shape;
    std::vector<const char*> files;
    std::vector<std::pair<const char*, const char*>> links;   // link, target relative to the link's folder
    Names baseNames;                                          // of the files handed on (none: either name)
    int fileSteps;
    const char* note;                                         // the walk's closing note
  } cases[] = {
      {"link to an ancestor", {"a/x.c", "a/b/y.c"}, {{"a/up", ".."}, {"a/b/back", ".."}, {"a/b/self", "."}},
       {"x.c", "y.c"}, 2, "skipped 3 folders met twice via links\n"},
      {"cycle", {"a/x.c", "b/y.c"}, {{"a/tob", "../b"}, {"b/toa", "../a"}}, {"x.c", "y.c"}, 2,
       "skipped 2 folders met twice via links\n"},
      {"diamond", {"d/z.c", "e/w.c"}, {{"l1", "d"}, {"e/l2", "../d"}}, {"z.c", "w.c"}, 2,
       "skipped 2 folders met twice via links\n"},
#ifndef _WIN32
      {"file link", {"f.c"}, {}, {}, 1, "skipped 1 file met twice via links\n"},
#endif
  };
  for (const Case& c : cases) {
    // A new tree for each shape, so no link of one case can lead into another. The links are
    // declared after the tree and are therefore destroyed before it.
    TempDir tree;
    TestLinks links;
    for (const char* name : c.files) tree.write(name, "text\n");
    std::string why;
    // A system or account that cannot create links skips the test with the reason instead of
    // failing it.
    for (const auto& link : c.links)
      if (!links.make(tree.file(link.first), link.second, true, &why)) GTEST_SKIP() << why;
    // The file link is made here because the links in the table are all made as folder links; the
    // third argument tells the two kinds apart.
    if (std::string(c.shape) == "file link" && !links.make(tree.file("g.c"), "f.c", false, &why)) GTEST_SKIP() << why;
    resetFileSelection();
    seen.base = tree.path;
    messages.clear();
    ASSERT_EQ(processFlatDirParms(nullptr, ("-dir " + tree.path).c_str(), DIRPARAMS_COMPLETE_FILE_MASKS), 0);
    EXPECT_EQ(walk(), 0) << c.shape;
    Names baseNames;
    // Compares base names because a file may be reached through its folder or through a link,
    // depending on the listing order. Without a backslash rfind gives npos, and adding 1 wraps to
    // 0, which keeps the whole name.
    for (const std::string& name : seen.files) baseNames.insert(name.substr(name.rfind('\\') + 1));
    if (!c.baseNames.empty()) {
      EXPECT_EQ(baseNames, c.baseNames) << c.shape;
    }
    // A count of steps is needed here, as a file handed on twice under the same base name would
    // vanish in the set.
    EXPECT_EQ(seen.fileSteps, c.fileSteps) << c.shape;
    EXPECT_EQ(files, c.fileSteps) << c.shape;
    EXPECT_TRUE(messages.has(3, c.note)) << c.shape << ": " << (messages.count() ? messages.messages[0].text : "");
  }
}

#ifndef _WIN32
// The record of what was reached holds any number of entries: every file of
// a folder with more files than the record's first size, each also reached
// by a second name in another folder, is handed on once.
TEST_F(WalkFixture, EveryFileOfALargeFolderReachedByASecondNameIsHandedOnOnce) {
  const int count = 1500;
  TestLinks links;
  std::string why;
  std::filesystem::create_directories(dir.file("b"));
  for (int i = 0; i < count; i++) {
    std::string name = "f" + std::to_string(i) + ".c";
    // The target is written before the link that points to it. Its path is relative to the link's
    // folder b, hence "../a/".
    dir.write("a/" + name, "text\n");
    if (!links.make(dir.file("b/" + name), "../a/" + name, false, &why)) GTEST_SKIP() << why;
  }
  select("-dir ROOT");
  EXPECT_EQ(walk(), 0);
  // There are 3000 names for 1500 files, so half of them are skipped, whichever folder is listed
  // first.
  EXPECT_EQ(seen.fileSteps, count);
  EXPECT_EQ(files, count);
  EXPECT_TRUE(messages.has(3, "skipped " + std::to_string(count) + " files met twice via links\n"));
}
#endif

// The closing note appears only when something was skipped; an ordinary walk must not produce any
// message.
TEST_F(WalkFixture, ATreeWithoutLinksSaysNothingAboutSkippedEntries) {
  makeTree();
  select("-dir ROOT");
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(messages.count(), 0u);
}
