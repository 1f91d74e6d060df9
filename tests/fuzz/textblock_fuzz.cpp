// Fuzz target: a text block taking a whole buffer, the two ways the program
// hands it one: a snapfile-style buffer adopted as it was read
// (TextBlock::adoptBuffer) and a file loaded whole (TextBlock::loadWholeFile).
// The first line of the input is the store's header (record prefix, or colour
// text); the rest is the text. The index must give exactly the lines of a
// plain model of the buffer, every line start must map back to its number,
// and reopening the block, adding a line and closing it again must give back
// the same lines with the new one behind them.
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "fuzz/store_model.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "text/textblock.h"
#include "text/textstore.h"

namespace {

using storemodel::begins;

// The buffer as the block holds it, with line ends kept as LF (the block
// writes a NUL over each), and the start offset of each indexed line.
struct BufferModel {
  std::string text;
  std::vector<size_t> starts;
  bool named = false;
  std::string name;

  std::string line(size_t j) const {
    size_t end = text.find_first_of(std::string("\n\0", 2), starts[j]);
    return text.substr(starts[j], end == std::string::npos ? std::string::npos : end - starts[j]);
  }

  void blankField(size_t j, const char* key) {
    size_t at = line(j).find(key);
    if (at == std::string::npos) return;
    for (at += starts[j]; at < text.size() && !strchr(" \t\n", text[at]) && text[at] != '\0'; at++) text[at] = ' ';
  }

  void index(const storemodel::Store& format) {
    starts.clear();
    bool textLineNext = !(format.colour && begins(text, storemodel::COLOUR_HEADER));
    size_t pos = 0;
    while (pos < text.size()) {
      size_t lf = text.find('\n', pos);
      if (lf == std::string::npos) {
        if (!format.colour) starts.push_back(pos);
        break;
      }
      if (!format.colour || textLineNext) starts.push_back(pos);
      if (format.colour) textLineNext = !textLineNext;
      pos = lf + 1;
    }
    if (format.prefix.empty()) return;
    for (size_t j = 0; j < starts.size(); j++) {
      if (!begins(line(j), format.prefix)) continue;
      blankField(j, "mtime=");
      blankField(j, "size=");
      if (j + 2 < starts.size() && !named) {
        std::string recordName = format.shortPrefix ? line(j).substr(format.prefix.size()) : line(j + 1);
        while (!recordName.empty() && recordName.back() == ' ') recordName.pop_back();
        named = true;
        name = recordName;
      }
    }
  }

  // Opening for adding turns every NUL back into LF; then one line is added.
  void reopenAndAdd(const std::string& added, const storemodel::Store& format) {
    for (char& c : text)
      if (c == '\0') c = '\n';
    text += added + (added.empty() || added.back() != ' ' ? " " : "") + "\n";
    index(format);
  }
};

void checkBlock(TextBlock& block, const BufferModel& model, const char* what) {
  FUZZ_CHECK(block.lineCount == model.starts.size(), "%s: %u lines, expected %zu", what, block.lineCount,
             model.starts.size());
  FUZZ_CHECK(block.used == (num)model.text.size(), "%s: %lld bytes used, expected %zu", what,
             (long long)block.used, model.text.size());
  FUZZ_CHECK(block.text[block.used] == '\0', "%s: no NUL behind the text", what);
  for (uint32_t j = 0; j < block.lineCount; j++) {
    FUZZ_CHECK(model.line(j) == block.getLine(j), "%s: line %u is \"%s\", expected \"%s\"", what, j,
               shown(block.getLine(j)).c_str(), shown(model.line(j)).c_str());
    FUZZ_CHECK(block.getLineNumberAt(block.lineStarts[j]) == (int32_t)j, "%s: line %u not found by address",
               what, j);
  }
  FUZZ_CHECK(!strcmp(block.getLine(block.lineCount), "[null2]"), "%s: a line past the end", what);
  FUZZ_CHECK(block.name && model.name == block.name, "%s: named \"%s\", expected \"%s\"", what,
             block.name ? shown(block.name).c_str() : "(none)", shown(model.name).c_str());
  block.getPrefixLineNumber("fuzz");
  block.getNameLineNumber("fuzz");
}

// Adds a line to a closed block and closes it again.
void reopenAndAdd(TextBlock& block, const char* added) {
  FUZZ_CHECK(block.openForAdding() == 0, "openForAdding failed");
  FUZZ_CHECK(block.addText(added, true) == 0, "addText failed");
  FUZZ_CHECK(block.close() == 0, "close failed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  const uint8_t* lf = (const uint8_t*)memchr(data, '\n', size);
  std::string header = bytesAsText(data, lf ? (size_t)(lf - data) : size);
  std::string content = lf ? std::string((const char*)lf + 1, size - (size_t)(lf + 1 - data)) : std::string();
  const char* added = "added line";

  TextStore store(&codePageSignatures());
  storemodel::Store format;
  if (begins(header, storemodel::COLOUR_HEADER)) {
    store.colourText = format.colour = true;
  } else {
    store.parseSnapfileHeader(header.c_str());
    format.parseHeader(header);
  }

  // An adopted buffer must start with the record prefix of the whole-file
  // loader; anything else is refused, and the refused buffer is freed.
  if (!begins(content, ":file:")) {
    char* refused = (char*)malloc(content.size() + 1);
    memcpy(refused, content.data(), content.size());
    refused[content.size()] = '\0';
    TextBlock block(&store);
    FUZZ_CHECK(block.adoptBuffer("refused", refused, (num)content.size(), (num)content.size() + 1) ==
                   RESULT_REPORTED,
               "a buffer without record prefix was adopted");
    content = ":file:" + content;
  }
  {
    BufferModel model;
    for (size_t i = 0; i < content.size(); i++) {
      if (content[i] == '\n' && (i == 0 || content[i - 1] != '\r')) model.text.push_back(' ');
      model.text.push_back(content[i] == '\r' ? ' ' : content[i]);
    }
    model.named = true;
    model.name = "adopted";
    model.index(format);
    char* buffer = (char*)malloc(content.size() + 1);
    memcpy(buffer, content.data(), content.size());
    buffer[content.size()] = '\0';
    TextBlock block(&store);
    FUZZ_CHECK(block.adoptBuffer("adopted", buffer, (num)content.size(), (num)content.size() + 1) == 0,
               "adoptBuffer failed");
    checkBlock(block, model, "adopted");
    reopenAndAdd(block, added);
    model.reopenAndAdd(added, format);
    checkBlock(block, model, "adopted and reopened");
  }
  {
    const std::string& path = writeScratchFile((const uint8_t*)content.data(), content.size());
    BufferModel model;
    model.text = "\n:file:\n" + path + "\n" + content;
    for (char& c : model.text)
      if (c == '\r') c = ' ';
    model.named = true;
    model.name = path;
    model.index(format);
    TextBlock block(&store);
    FUZZ_CHECK(block.loadWholeFile(path.c_str(), 0) == 0, "loadWholeFile failed");
    // A record prefix line of the text may carry a size of its own.
    FUZZ_CHECK(!format.prefix.empty() || block.size == (num)content.size(), "size %lld", (long long)block.size);
    checkBlock(block, model, "whole file");
    int reason = 0;
    FUZZ_CHECK(!format.prefix.empty() || block.checkFileChanged(&reason) == 0,
               "an unchanged file counts as changed (%d)", reason);
    reopenAndAdd(block, added);
    model.reopenAndAdd(added, format);
    checkBlock(block, model, "whole file and reopened");
    FUZZ_CHECK(block.loadWholeFile(path.c_str(), (num)content.size() / 2) == (content.size() > 1 ? -1 : 0),
               "the size limit was not kept");
  }
  {
    // A reload that brought fewer than two lines gets its record header.
    TextBlock block(&store);
    FUZZ_CHECK(block.openForAdding() == 0, "openForAdding failed");
    FUZZ_CHECK(block.addText(header.c_str(), true) == 0, "addText failed");
    FUZZ_CHECK(block.ensureRecordHeader() == 0, "ensureRecordHeader failed");
    FUZZ_CHECK(block.close() == 0, "close failed");
    FUZZ_CHECK(block.lineCount >= 3 || format.colour, "record header has %u lines", block.lineCount);
    TextBlock failed(&store);
    FUZZ_CHECK(failed.finishFailedReload() == 0, "finishFailedReload failed");
  }
  return 0;
}
