// Helpers of the text store tests: feeding lines and describing a store as
// text, so that a failing comparison shows the blocks, names, global line
// ranges and lines side by side.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/busyguard.h"
#include "text/textstore.h"

typedef std::vector<std::string> Lines;

// Adds each line with TextStore::addLine in line mode; false at the first failure.
inline bool feedLines(TextStore& store, const Lines& lines) {
  for (const std::string& line : lines)
    if (store.addLine(line.c_str(), true) != 0) return false;
  return true;
}

// One row per block ("block i lines first-end name N"), then one row per line
// between bars, so that trailing blanks show.
inline std::string describeStore(TextStore& store) {
  std::string out;
  for (uint32_t i = 0; i < store.getTextCount(); i++) {
    TextBlock* block = store.getBlock((int32_t)i);
    out += "block " + std::to_string(i) + " lines " + std::to_string(block->firstLine) + "-" +
           std::to_string(block->endLine) + " name " + (block->name ? block->name : "-") + "\n";
    for (uint32_t j = 0; j < block->lineCount; j++) out += "  |" + std::string(block->getLine(j)) + "|\n";
  }
  return out;
}

// The lines of the whole store in global order, read through TextStore::getLine.
inline Lines globalLines(TextStore& store) {
  Lines out;
  for (int32_t line = 0; line < store.getLineCount(); line++) out.push_back(store.getLine(line));
  return out;
}

// Sets one of the lookup switches for the life of the object.
struct SwitchSetting {
  bool* target;
  bool saved;
  SwitchSetting(bool* which, bool value) : target(which), saved(*which) { *target = value; }
  ~SwitchSetting() { *target = saved; }
};
