// What the editor tests share: files written into a temporary folder, read
// back byte for byte, a store whose records name those files, and views
// over the store that sit in the table of views for the life of the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "editor/editbuffer.h"
#include "editor/editor.h"
#include "search/codepage.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "text/textstore.h"
#include "view/lineclasses.h"
#include "view/view.h"
#include "view/viewset.h"

inline std::string readBytes(const std::string& path) {
  std::string bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return "<missing>";
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, got);
  fclose(file);
  return bytes;
}

// The lines of a file's content as the store shows them: split at each LF,
// a CR before it dropped, no line after a final LF.
inline std::vector<std::string> fileLines(const std::string& content) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < content.size()) {
    size_t lf = content.find('\n', at);
    std::string line = content.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (lf == std::string::npos) break;
    at = lf + 1;
  }
  return lines;
}

// A store of a header block and one record per file, each record holding
// the given lines; views over it in the table of views.
struct EditTest : ::testing::Test {
  TempDir dir;
  TextStore store{&programLineClassifier()};
  std::vector<std::unique_ptr<View>> shown;

  void SetUp() override {
    initSearchCharClasses(1252);
    EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  }

  void TearDown() override {
    for (std::unique_ptr<View>& view : shown) {
      delete view->editor;
      view->editor = nullptr;
    }
    for (int32_t i = 0; i < MAX_VIEWS; i++) views[i] = nullptr;
    viewCount = 0;
    for (uint32_t i = 0; i < store.getTextCount(); i++) {
      TextBlock* block = store.getBlock((int32_t)i);
      if (block->editBuffer) (void)detachEditBuffer(block, block->editBuffer);   // the test's own clean-up
    }
  }

  // Records of the given files (name, content as written to the disk); the
  // store shows each file's lines as a load would.
  void load(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> lines = {":snapfile kft,1.0.7,lprefix=:file:,memory", ""};
    for (const auto& file : files) {
      std::string path = dir.write(file.first, file.second);
      lines.push_back(":file:");
      lines.push_back(path);
      for (const std::string& line : fileLines(file.second)) lines.push_back(line);
      lines.push_back("");
    }
    for (const std::string& line : lines) ASSERT_EQ(store.addLine(line.c_str(), true), 0) << line;
    ASSERT_EQ(store.finishLoad(), 0);
  }

  // The block of file n (0-based) of load.
  TextBlock* text(int n) { return store.getBlock(n + 1); }

  View* newView() {
    shown.emplace_back(new View(testSurroundings()));
    View* view = shown.back().get();
    view->load.store = &store;
    view->search.state.tabSize = 4;
    views[viewCount] = view;
    view->place.index = viewCount++;
    return view;
  }

  // A view that edits file n.
  Editor* edit(View* view, int n, int flags = 0) {
    view->editor = new Editor(text(n), view, 0, flags);
    return view->editor;
  }
};
