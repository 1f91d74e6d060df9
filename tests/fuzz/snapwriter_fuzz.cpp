// Fuzz target: the round trip of a folder load. Up to three files with the
// fuzzer's bytes (cut at each "\xfe\xfe") go through the snapfile writer
// (writeSnapEntry) into the viewer's text sink (LoadSink::textLine) and so into a
// TextStore. The store must give back exactly the lines of the files: each
// line as the file object reads it (CR dropped, NUL and 0x1A as '.', pieces of
// at most 4086 characters), with a "'" in front of a line that would start a
// header or a record, in a record of its own behind the header and name lines
// and before the closing empty line. A binary file or a snapfile among them
// makes no record; an empty file sends its empty line alone. The first byte
// picks the header attributes and a wrap column; wrapped lines are checked
// against the same model for their width and their text without blanks.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/store_model.h"
#include "lib/coi/coi.h"
#include "lib/fileset/snapwriter.h"
#include "lib/fileset/walk.h"
#include "search/codepage.h"
#include "settings/optiontable.h"
#include "text/loadhooks.h"
#include "text/textstore.h"

namespace {

using storemodel::begins;

const int READ_LIMIT = SNAP_READ_BUFFER - LINE_BUFFER_RESERVE;   // characters of one piece

// The pieces the writer reads from a text file, each with its escape.
LineList writtenPieces(const std::string& content) {
  LineList pieces;
  std::string piece;
  bool continuing = false;   // the last piece stopped at the limit without LF
  auto finish = [&](bool atLineEnd) {
    if (continuing && atLineEnd && piece.empty()) {   // the lone LF behind a full piece
      continuing = false;
      return;
    }
    continuing = !atLineEnd && (int)piece.size() >= READ_LIMIT;
    if (begins(piece, ":snapfile kft,") || begins(piece, ":cluster kft,") || begins(piece, ":file:"))
      piece = "'" + piece;
    pieces.push_back(piece);
    piece.clear();
  };
  for (char c : content) {
    if (c == '\r') continue;
    if (c == '\n') {
      finish(true);
      continue;
    }
    piece.push_back(c == '\0' || c == 0x1A ? '.' : c);
    if ((int)piece.size() == READ_LIMIT) finish(false);
  }
  if (!piece.empty()) finish(false);
  return pieces;
}

// The text without blanks, TABs and apostrophes, for the comparison of
// wrapped text: a wrap piece that begins like a header or a record gets an
// apostrophe, and where the cut falls inside such a start, which apostrophes
// are the file's own cannot be told from the pieces.
std::string withoutBlanksAndEscapes(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\'') out.push_back(c);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  silenceOutput();
  static bool once = ((void)vlConfig.init(), true);
  (void)once;
  uint8_t switches = data[0];
  const int32_t columns[4] = {0, 0, 10, 77};
  int32_t wrapColumn = columns[(switches >> 2) & 3];
  setSnapHeaderFlags(switches & 3);
  globalOptions.snapHeaderFlags = switches & 3;
  globalOptions.wrapColumn = wrapColumn;
  globalOptions.rewrap = 0;
  globalOptions.includeBinaries = 0;
  globalOptions.detectUtf16 = 0;

  std::vector<std::string> contents;
  std::string all((const char*)data + 1, size - 1);
  size_t at = 0;
  while (contents.size() < 2) {
    size_t cut = all.find("\xfe\xfe", at);
    if (cut == std::string::npos) break;
    contents.push_back(all.substr(at, cut - at));
    at = cut + 2;
  }
  contents.push_back(all.substr(at));

  TextStore store(&codePageSignatures());
  storemodel::Store model;
  LoadSink load;
  load.targetStore = &store;
  load.targetBlock = nullptr;
  load.headerState = HEADER_FRESH_LOAD;
  // Only the load's text line takes the stream; every other call is the walk's own.
  struct LoadLines : WalkSink {
    LoadSink& load;
    explicit LoadLines(LoadSink& load) : load(load) { takes = SINK_TEXT; }
    int32_t textLine(const char* text, int32_t length, bool addLineEnd) override {
      return load.textLine(text, length, addLineEnd);
    }
  } lines(load);
  FileWalk walk(lines);

  LineList sent;   // what the files send, each line with the sink's blank
  for (size_t i = 0; i < contents.size(); i++) {
    const std::string& content = contents[i];
    const std::string& path = writeScratchFile((const uint8_t*)content.data(), content.size(), (int)i);
    Coi* file = new Coi(path.c_str(), nullptr);
    int32_t result = writeSnapEntry(walk, file);
    FUZZ_CHECK(result == 0, "writeSnapEntry gave %d", result);
    delete file;

    size_t probe = content.size() < (size_t)binaryProbeSize ? content.size() : (size_t)binaryProbeSize;
    bool binary = memchr(content.data(), '\0', probe) != nullptr;
    bool snapfile = (probe > 14 && begins(content, ":snapfile kft,")) || (probe > 13 && begins(content, ":cluster kft,"));
    if (binary || snapfile) continue;
    LineList pieces = writtenPieces(content);
    if (!pieces.empty()) {
      sent.push_back(":file: ");   // the header line; its attributes are blanked in the index
      sent.push_back(path + " ");
      for (const std::string& piece : pieces) sent.push_back(piece + " ");
    }
    sent.push_back(" ");
  }
  // The sink puts its own header in front of the first line it gets; that
  // header ends in LF and gets a line end as well, so block 0 holds it and an
  // empty line without the added blank. A store that got nothing shows the
  // intro text.
  if (!sent.empty()) {
    model.add(":snapfile kft,1.0.7,lprefix=:file:,memory ", true, true);
    model.add("", false);
  }
  // The sink's lines carry their blank already and are stored as they come.
  for (const std::string& line : sent) model.add(line, true, true);
  FUZZ_CHECK(store.finishLoad() == 0, "finishLoad failed");
  model.finish();
  if (wrapColumn == 0) {
    // The header line carries the attributes: compare it by its start only.
    for (uint32_t k = 1; k < store.getTextCount() && k < model.blocks.size(); k++) {
      TextBlock* block = store.getBlock((int32_t)k);
      std::string header = block->getLine(0);
      FUZZ_CHECK(begins(header, ":file:") && header.find_first_not_of(' ', 6) == std::string::npos,
                 "header line \"%s\"", shown(header).c_str());
      model.blocks[k].lines[0] = header;
    }
    storemodel::checkStore(store, model);
  } else {
    FUZZ_CHECK(store.getTextCount() == model.blocks.size(), "%u blocks, expected %zu", store.getTextCount(),
               model.blocks.size());
    for (int32_t line = 0; line < store.getLineCount(); line++) store.getLine(line);
    // Wrapped: every body line fits the column (one more for an escape, one
    // for the sink's blank), and the text of all bodies is the files' text
    // but for blanks and the escapes in front of wrap pieces.
    std::string storeText, modelText;
    for (uint32_t k = 0; k < store.getTextCount(); k++) {
      TextBlock* block = store.getBlock((int32_t)k);
      for (uint32_t j = 2; j < block->lineCount; j++) {
        std::string line = block->getLine(j);
        FUZZ_CHECK(line.size() <= (size_t)wrapColumn + 2, "block %u line %u of %zu characters at wrap %d: \"%s\"", k,
                   j, line.size(), (int)wrapColumn, shown(line).c_str());
        storeText += line;
      }
      for (size_t j = 2; j < model.blocks[k].lines.size(); j++) modelText += model.blocks[k].lines[j];
    }
    FUZZ_CHECK(withoutBlanksAndEscapes(storeText) == withoutBlanksAndEscapes(modelText),
               "the wrapped text differs:\n%s\n----\n%s", shown(storeText).c_str(), shown(modelText).c_str());
  }
  globalOptions.wrapColumn = 0;
  return 0;
}
