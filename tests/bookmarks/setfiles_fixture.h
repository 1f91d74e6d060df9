// What the tests of the set files, the sets, the clipboard text and the
// pane share: a view over a store of two named texts, the bookmark base
// path in a temporary folder, set 1 open, and the set state given back
// afterwards; plus helpers that read and write whole files and make a set
// file from tags.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/tagfile.h"
#include "bookmarks_fixture.h"
#include "search/codepage.h"
#include "support/fixtures.h"
#include "support/savefailure.h"
#include "text/pickers.h"
#include "text/snapstream.h"
#include "view/paintlayers.h"

namespace bookmarktest {

inline std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void writeWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline bool exists(const std::string& path) { return std::ifstream(path).good(); }

inline std::vector<std::string> numberedLines(const std::string& stem, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; i++) lines.push_back(stem + " " + std::to_string(i));
  return lines;
}

inline std::string recentErrorsText() {
  std::vector<char> text(RECENT_ERRORS_TEXT_CHARS + 1);
  formatRecentErrors(text.data(), (int32_t)text.size());
  return text.data();
}

// The bytes of a tag writer.
inline std::string bytesOf(const TagWriter& out) { return std::string(out.bytes ? out.bytes : "", out.used); }

class SetFiles : public testing::Test {
 protected:
  TempDir dir;
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
  std::unique_ptr<BookmarkSetting> setting;
  std::string base;

  void SetUp() override {
    loadSnapStream(store, SnapStream()
                              .file("C:\\work\\docs\\alpha.txt", numberedLines("alpha", 20))
                              .file("C:\\work\\docs\\beta.txt", numberedLines("beta", 20))
                              .file("C:\\work\\docs\\notes.txt",
                                    {"see [this] here", "a [bracketed] title line", "ends in blanks", "a heading"}));
    view = viewOver(store);
    view->setSubfileFlags(true, false);
    setting.reset(new BookmarkSetting(view.get()));
    testSurroundings().on.openBookmarkSet = []() -> int32_t { return testBookmarks().openSet; };
    base = dir.file("marks");
    EXPECT_EQ(vlConfig.setBookmarkPath(base.c_str()), 0);
    testBookmarks().openSet = 1;
    testBookmarks().setMask = 0;
    testBookmarks().pathConfirmed = false;
    testBookmarks().partlyLoadedSet = 0;
    saveFailureSwitch = {};
    testBookmarks().fileStamp = {};
    testBookmarks().changed = false;
    clearRecentErrors();
  }
  void TearDown() override {
    testBookmarks().openSet = -1;
    testBookmarks().setMask = 0;
    testBookmarks().pathConfirmed = false;
    testBookmarks().partlyLoadedSet = 0;
    saveFailureSwitch = {};
    testBookmarks().fileStamp = {};
    testBookmarks().changed = false;
    clearRecentErrors();
    setting.reset();
  }
  std::string setFile(int32_t set) const { return bookmarkSetFileName(base.c_str(), set); }
  // A bookmark of the line that reads text, made as the user makes one.
  void mark(const std::string& text) {
    int32_t line = lineOf(store, text);
    ASSERT_GE(line, 0) << text;
    view->search.state.spotLine = view->search.state.topLine = line;
    ASSERT_EQ(addBookmark(*view, line, 0), 0) << text;
  }
  std::vector<std::string> titlesAndLines() const {
    std::vector<std::string> shown;
    for (int32_t i = 0; i < testBookmarks().count(); i++)
      shown.push_back(std::string(testBookmarks().slots[i].remarkText) + "@" + std::to_string(testBookmarks().slots[i].spotLine));
    return shown;
  }
};

// A set file made of tags: the magic, a header with the count, then the
// records the test adds, each ended by "bme0".
struct SetFileBytes {
  TagWriter out;
  explicit SetFileBytes(int32_t count, bool withMagic = true) {
    if (withMagic) out.append(BOOKMARK_FILE_MAGIC, BOOKMARK_FILE_MAGIC_SIZE);
    writeTagInt(out, "sfs1", -1);
    writeTagInt(out, "nbm1", count);
    writeTag(out, "hde0");
  }
  // A remark record with the title (and whatever the test adds before "bme0").
  SetFileBytes& remark(const std::string& title, bool withValid = true) {
    writeTagInt(out, "loc1", 1);
    writeTagInt(out, "rem1", 1);
    writeTagString(out, "clp*", title.c_str());
    writeTagInt(out, "shd1", 0);
    writeTagInt(out, "rsl1", 0);
    if (withValid) writeTagInt(out, "val1", 1);
    writeTag(out, "bme0");
    return *this;
  }
  std::string bytes() const { return bytesOf(out); }
};

}  // namespace bookmarktest
