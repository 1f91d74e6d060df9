// A snapfile stream built in a test, and its load into a text store line by
// line, as a snapfile is loaded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/textstore.h"

// The header, then per file its prefix line, its name, its lines and the
// closing empty line.
struct SnapStream {
  std::vector<std::string> lines{":snapfile kft,1.0.7,lprefix=:file:,memory", ""};
  SnapStream& file(const std::string& name, const std::vector<std::string>& text) {
    lines.push_back(":file:");
    lines.push_back(name);
    lines.insert(lines.end(), text.begin(), text.end());
    lines.push_back("");
    return *this;
  }
};

// Adds every line of the stream and finishes the load; a failure stops the test.
inline void loadSnapStream(TextStore& store, const SnapStream& stream) {
  for (const std::string& line : stream.lines) ASSERT_EQ(store.addLine(line.c_str(), true), 0) << line;
  ASSERT_EQ(store.finishLoad(), 0);
}
