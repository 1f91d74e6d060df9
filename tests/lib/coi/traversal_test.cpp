// Directory traversal: entries with their listing status, hidden entries,
// misuse messages, path joining and the scope guards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/coi/libfixtures.h"
#include "lib/coi/traversal.h"
#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/result.h"

namespace {

// Copies of what an entry reports, because the entry itself is released before the tests look at
// the values.
struct Listed {
  std::string name, root;
  num size;
  bool isDir, hidden, dirEntry;
  uint8_t statStatus;
};

// Every entry of one traversal, by base name.
std::map<std::string, Listed> listAll(Coi& dir) {
  std::map<std::string, Listed> found;
  if (dir.openDir() != 0) return found;
  while (Coi* entry = dir.nextEntry()) {
    // An entry is handed out with one reference, which belongs to the caller. Each one has to be
    // released, also when a loop is left early.
    EXPECT_EQ(entry->getRefCount(), 1);
    found[entry->getBaseName()] = {entry->getName(), entry->getRoot(false), entry->getSize(), entry->isDir(),
                                   entry->isHidden(), entry->dirEntry != 0, entry->getStatStatus()};
    releaseCoi(entry);
  }
  dir.closeDir();
  return found;
}

}  // namespace

TEST(DirTraversal, EntriesCarryTheirListingStatus) {
  TempDir dir;
  dir.write("a.txt", "12345");
  dir.write("empty.txt", "");
  dir.write("sub/inner.txt", "x");
  dir.write(".hidden", "h");
  std::string top = libraryPath(dir);
  std::string hiddenPath = libraryPath(dir, ".hidden");
  ASSERT_TRUE(writeFileAttributes(hiddenPath.c_str(), ATTRIBUTE_HIDDEN));   // Windows marks it
  Coi folder(top.c_str(), nullptr);
  std::map<std::string, Listed> found = listAll(folder);
  // The four are a.txt, empty.txt, sub and .hidden. The file inside sub is missing because a
  // traversal lists one level and does not descend.
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found.count("."), 0u);
  EXPECT_EQ(found.count(".."), 0u);
  const Listed& a = found["a.txt"];
  EXPECT_EQ(a.name, top + "\\a.txt");
  // With no root given, the traversed folder itself becomes the root of its entries.
  EXPECT_EQ(a.root, top);
  EXPECT_EQ(a.size, 5);
  EXPECT_FALSE(a.isDir);
  EXPECT_FALSE(a.hidden);
  EXPECT_FALSE(a.dirEntry);
  EXPECT_EQ(a.statStatus, 1);
  EXPECT_EQ(found["empty.txt"].size, 0);
  EXPECT_TRUE(found["sub"].isDir);
  EXPECT_TRUE(found["sub"].dirEntry);
  EXPECT_TRUE(found[".hidden"].hidden);
}

TEST(DirTraversal, EntriesOfASubDirectoryKeepTheWalkRoot) {
  TempDir dir;
  dir.write("sub/inner.txt", "x");
  std::string top = libraryPath(dir);
  // The second argument is the root of the whole walk. Entries take it over instead of the folder
  // they were found in, so that paths relative to the start can still be formed deeper down; the
  // name stays the full path.
  Coi sub(libraryPath(dir, "sub").c_str(), top.c_str());
  std::map<std::string, Listed> found = listAll(sub);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found["inner.txt"].root, top);
  EXPECT_EQ(found["inner.txt"].name, top + "\\sub\\inner.txt");
}

TEST(DirTraversal, EmptyDirectoryGivesNothingAndASecondTraversalListsNothing) {
  TempDir dir;
  dir.write("sub/one.txt", "1");
  // Writing a file and removing it again leaves the folder itself behind, now empty.
  ASSERT_TRUE(removeFile(libraryPath(dir, "sub\\one.txt").c_str()));
  Coi sub(libraryPath(dir, "sub").c_str(), nullptr);
  ASSERT_EQ(sub.openDir(), 0);
  EXPECT_EQ(sub.nextEntry(), nullptr);
  sub.closeDir();
  dir.write("sub/two.txt", "2");
  // The second openDir still returns 0 although two.txt will not be listed. Success here does not
  // mean fresh entries; a new look at the folder needs a new object.
  ASSERT_EQ(sub.openDir(), 0);
  EXPECT_EQ(sub.nextEntry(), nullptr);   // each object is traversed once
  sub.closeDir();
  Coi again(libraryPath(dir, "sub").c_str(), nullptr);
  EXPECT_EQ(listAll(again).size(), 1u);
}

TEST(DirTraversal, MissingDirectoryListsNothing) {
  TempDir dir;
  Coi gone(libraryPath(dir, "gone").c_str(), nullptr);
  // Nothing on disk says that this path is a folder, and openDir refuses an object that is none,
  // so it has to be declared one. The open then succeeds, and a missing folder looks the same as
  // an empty one to the caller.
  gone.setIsDir(true);
  ASSERT_EQ(gone.openDir(), 0);
  EXPECT_EQ(gone.nextEntry(), nullptr);
  gone.closeDir();
}

TEST(DirTraversal, MisuseIsReported) {
  TempDir dir;
  dir.write("f.txt", "x");
  std::string file = libraryPath(dir, "f.txt");
  Coi plain(file.c_str(), nullptr);
  LibraryMessages capture;
  EXPECT_EQ(plain.openDir(), RESULT_REPORTED);
  EXPECT_EQ(plain.nextEntry(), nullptr);
  plain.closeDir();
  Coi folder(libraryPath(dir).c_str(), nullptr);
  EXPECT_EQ(folder.nextEntry(), nullptr);
  folder.closeDir();
  // One message for each wrong call, in the order of the calls: three on the plain file, then two
  // on a folder that was never opened. None of them stops the following call.
  std::vector<std::string> expected = {"no filesystem directory, cannot open: " + file,
                                       "no directory, cannot read: " + file, "no directory, cannot close: " + file,
                                       "nextEntry() called without openDir()", "closeDir() called on non-open dir"};
  ASSERT_EQ(capture.count(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(capture.messages[i].text, expected[i]);
  EXPECT_EQ(capture.messages[4].kind, 2);
}

TEST(DirTraversal, DestroyingDuringATraversalIsReported) {
  TempDir dir;
  dir.write("a.txt", "1");
  dir.write("b.txt", "2");
  // Stands outside the block, so it still listens when the folder is destroyed at the block's end.
  LibraryMessages capture;
  {
    Coi folder(libraryPath(dir).c_str(), nullptr);
    ASSERT_EQ(folder.openDir(), 0);
    // The entry is released properly, which leaves the open traversal as the only thing to
    // complain about.
    releaseCoi(folder.nextEntry());
  }
  ASSERT_EQ(capture.count(), 1u);
  // A search limited to position 0 tests how the text starts; what follows the comma is left open.
  EXPECT_EQ(capture.messages[0].text.rfind("missing closeDir() after dir traversal, ", 0), 0u);
}

TEST(DirTraversal, ExceptSelfSkipsNothingElse) {
  TempDir dir;
  dir.write("a.txt", "1");
  dir.write("b.txt", "2");
  Coi folder(libraryPath(dir).c_str(), nullptr);
  ASSERT_EQ(folder.openDir(), 0);
  std::vector<std::string> names;
  while (Coi* entry = folder.nextEntryExceptSelf()) {
    names.push_back(entry->getBaseName());
    releaseCoi(entry);
  }
  folder.closeDir();
  // The system lists entries in no promised order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(DirTraversal, GuardsCloseAndRelease) {
  TempDir dir;
  dir.write("a.txt", "1");
  Coi folder(libraryPath(dir).c_str(), nullptr);
  LibraryMessages capture;
  {
    DirTraversalGuard guard;
    ASSERT_EQ(folder.openDir(), 0);
    // Set only after the open succeeded: a guard without an object has nothing to close if the
    // ASSERT above leaves the block.
    guard.coi = &folder;
    Coi* entry = folder.nextEntry();
    ASSERT_NE(entry, nullptr);
    CoiHolder holder(entry, true);
    // The count goes from 1 to 2 here, back to 1 when the holder lets go, and the last reference
    // is given up by hand. The holder must not release again at the end of the block.
    entry->incRef();   // a second holder keeps it alive past this one
    holder.release();
    EXPECT_EQ(entry->getRefCount(), 1);
    releaseCoi(entry);
  }
  EXPECT_FALSE(folder.isDirOpen());
  EXPECT_EQ(capture.count(), 0u);
  ScopedFree freed(malloc(10));   // ASan reports a leak if it is not freed
}

TEST(JoinPath, SeparatorOnlyWhereNeeded) {
  struct Case {
    const char* directory;
    const char* name;
    long size;
    const char* joined;
  } cases[] = {
      {"C:\\data", "x.txt", 100, "C:\\data\\x.txt"},
      {"C:\\data\\", "x.txt", 100, "C:\\data\\x.txt"},
      {"C:", "*", 100, "C:*"},
      {"", "x.txt", 100, "x.txt"},
      {"dir", "*", 11, "dir\\*"},
      {"directory", "name", 10, "direc\\nam"},   // the directory keeps at most size-5 characters
      {"ab", "longname", 8, "ab\\long"},
  };
  for (const Case& c : cases) {
    // Larger than any size in the table, so that the size passed in sets the limit, not the array.
    char buffer[128];
    EXPECT_EQ(joinPath(buffer, c.size, c.directory, c.name), 0);
    EXPECT_STREQ(buffer, c.joined) << c.directory << " + " << c.name;
  }
  char shadow[128];
  joinShadowPath(shadow, sizeof(shadow), "C:\\d", "x.txt");
  EXPECT_STREQ(shadow, "C:\\d\\zz-shadow-01\\x.txt");
}
