// A plain model of what the text store must hold after a stream of lines:
// the blocks the record prefix cuts, each line as the block keeps it (the
// blank that line mode adds to every line, the "mtime=" and "size=" fields blanked on
// record prefix lines, only the text lines of colour text) and the names
// taken from the prefix lines. Written from the stream format, not from the
// store's code, so that a store that loses, shifts or garbles a line differs.
#pragma once

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "text/textstore.h"

namespace storemodel {

const std::string COLOUR_HEADER = "<interleaved-attributes-text version=\"1.0\" prefix=\"\">";
const char INTRO_LINES[][48] = {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "// intro", ""};

inline bool begins(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

struct Block {
  LineList added;     // the lines as appended, before indexing
  LineList lines;     // the indexed lines
  bool named = false;
  std::string name;
};

struct Store {
  bool colour = false;
  bool shortPrefix = false;
  std::string prefix;
  std::vector<Block> blocks;

  void parseHeader(const std::string& line) {
    auto valueAt = [&](size_t at) {
      std::string value;
      while (at < line.size() && value.size() < 90 && line[at] != ',' && line[at] != '\r' && line[at] != '\n')
        value.push_back(line[at++]);
      return value;
    };
    if (begins(line, ":snapfile kft,")) {
      size_t at = line.find(",lprefix=");
      if (at != std::string::npos) {
        prefix = valueAt(at + 9);
      } else if ((at = line.find(",prefix=")) != std::string::npos) {
        prefix = valueAt(at + 8);
        shortPrefix = true;
      }
    } else if (begins(line, ":cluster kft,")) {
      size_t at = line.find(",prefix=");
      if (at != std::string::npos) {
        prefix = valueAt(at + 8) + "create ";
        shortPrefix = true;
      }
    }
    if (prefix.empty()) shortPrefix = false;
  }

  // asStored: a line the loader hands the store ready-made (the blank rows
  // under a colour text's title), kept as it is.
  void add(const std::string& line, bool lineMode, bool asStored = false) {
    if (blocks.empty()) {
      if (begins(line, COLOUR_HEADER)) {
        colour = true;
        return;
      }
      if (begins(line, ":snapfile kft,") || begins(line, ":cluster kft,")) parseHeader(line);
      blocks.emplace_back();
    }
    if (!prefix.empty() && begins(line, prefix) && !blocks.back().added.empty()) blocks.emplace_back();
    Block& block = blocks.back();
    if (!lineMode || asStored || (block.added.empty() && line.empty()))
      block.added.push_back(line);
    else
      block.added.push_back(line + " ");   // also after a line's own blank, so LEND sees the real end
  }

  static void blankField(std::string& line, const char* key) {
    size_t at = line.find(key);
    if (at == std::string::npos) return;
    for (; at < line.size() && line[at] != ' ' && line[at] != '\t'; at++) line[at] = ' ';
  }

  // Ends the stream: the intro text for a store that stayed empty, then the
  // index of every block.
  void finish() {
    if (blocks.empty())
      for (const char* line : INTRO_LINES) add(line, true);
    for (Block& block : blocks) {
      bool textLineNext = !(colour && begins(block.added[0], COLOUR_HEADER));
      for (const std::string& line : block.added) {
        if (!colour || textLineNext) block.lines.push_back(line);
        if (colour) textLineNext = !textLineNext;
      }
      readRecordLines(block);
    }
  }

  // What indexing takes from the record prefix lines of a block: their
  // "mtime=" and "size=" fields are blanked, and the first record with two
  // more lines behind its prefix line names a block that has no name.
  void readRecordLines(Block& block) const {
    if (prefix.empty()) return;
    for (size_t j = 0; j < block.lines.size(); j++) {
      std::string& line = block.lines[j];
      if (!begins(line, prefix)) continue;
      blankField(line, "mtime=");
      blankField(line, "size=");
      if (j + 2 < block.lines.size() && !block.named) {
        // A name line of its own is the name as the file is called, blanks
        // at its end included, but for the one blank that every line of a
        // record read line by line carries (its prefix line is the block's
        // first); after a short prefix the blanked fields follow the name,
        // so every blank there goes.
        std::string name = shortPrefix ? line.substr(prefix.size()) : block.lines[j + 1];
        if (shortPrefix) {
          while (!name.empty() && name.back() == ' ') name.pop_back();
        } else {
          if (j == 0 && !name.empty() && name.back() == ' ') name.pop_back();
          if (!name.empty() && name.back() == '\r') name.pop_back();
        }
        block.named = true;
        block.name = name;
      }
    }
  }
};

// Compares a finished store with the model, line by line, through every
// lookup the store offers (both line lookups, the address lookup).
inline void checkStore(TextStore& store, const Store& model) {
  FUZZ_CHECK(store.getTextCount() == model.blocks.size(), "blocks %u, expected %zu", store.getTextCount(),
             model.blocks.size());
  FUZZ_CHECK(store.colourText == model.colour, "colour flag %d", (int)store.colourText);
  FUZZ_CHECK(store.getRecordPrefixText() == model.prefix, "prefix \"%s\", expected \"%s\"",
             shown(store.getRecordPrefixText()).c_str(), shown(model.prefix).c_str());
  FUZZ_CHECK(store.shortPrefix == model.shortPrefix, "short prefix %d", (int)store.shortPrefix);
  int32_t global = 0;
  for (uint32_t k = 0; k < model.blocks.size(); k++) {
    const Block& expected = model.blocks[k];
    TextBlock* block = store.getBlock((int32_t)k);
    FUZZ_CHECK(!block->isOpen(), "block %u still open", k);
    FUZZ_CHECK(block->firstLine == global, "block %u starts at %d, expected %d", k, block->firstLine, global);
    FUZZ_CHECK(block->lineCount == expected.lines.size(), "block %u has %u lines, expected %zu", k,
               block->lineCount, expected.lines.size());
    for (uint32_t j = 0; j < block->lineCount; j++)
      FUZZ_CHECK(expected.lines[j] == block->getLine(j), "block %u line %u is \"%s\", expected \"%s\"", k, j,
                 shown(block->getLine(j)).c_str(), shown(expected.lines[j]).c_str());
    if (expected.named)
      FUZZ_CHECK(block->name && expected.name == block->name, "block %u named \"%s\", expected \"%s\"", k,
                 block->name ? shown(block->name).c_str() : "(none)", shown(expected.name).c_str());
    else
      FUZZ_CHECK(!block->name, "block %u named \"%s\", expected none", k, shown(block->name).c_str());
    global += (int32_t)block->lineCount;
    FUZZ_CHECK(block->endLine == global, "block %u ends at %d, expected %d", k, block->endLine, global);
  }
  FUZZ_CHECK(store.getLineCount() == global, "store counts %d lines, expected %d", store.getLineCount(), global);

  for (int pass = 0; pass < 2; pass++) {
    bool savedBinary = storeLookup.useBinaryLineLookup;
    storeLookup.useBinaryLineLookup = pass == 0;
    // The linear lookup walks the blocks for every line: over a big store
    // it looks at a sample of the lines only.
    int32_t step = pass == 1 && store.getTextCount() > 1000 ? 97 : 1;
    uint32_t k = 0;
    for (int32_t line = 0; line < global; line += step) {
      while (line >= store.getBlock((int32_t)k)->endLine) k++;
      TextBlock* holder = store.getBlock((int32_t)k);
      const char* text = store.getLine(line);
      FUZZ_CHECK(text == holder->getLine((uint32_t)(line - holder->firstLine)), "line %d from the wrong place",
                 line);
      int32_t index = -1;
      FUZZ_CHECK(store.getBlockForLine(line, nullptr, &index, 0) == holder && index == (int32_t)k,
                 "line %d found in block %d, expected %u", line, index, k);
      uint32_t flags = 1;
      FUZZ_CHECK(store.getLineAndFlags(line, &flags) == text, "line %d and flags differ", line);
      FUZZ_CHECK(store.getLineFlags(line) == holder->getLineFlagsPtr((uint32_t)(line - holder->firstLine)),
                 "flags of line %d from the wrong place", line);
      FUZZ_CHECK(store.findTextByAddress(text) == holder, "address of line %d not in its block", line);
    }
    FUZZ_CHECK(!strcmp(store.getLine(-1), "[null3]") && !strcmp(store.getLine(global), "[null3]"),
               "lines outside the store give text");
    storeLookup.useBinaryLineLookup = savedBinary;
  }
}

}  // namespace storemodel
