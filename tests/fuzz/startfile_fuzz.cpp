// Fuzz target: the start-up load of a file (loadStartFile) from a scratch
// file holding the fuzzer's bytes, as snapfile, cluster file, colour text or
// anything else. The loaded store must match the plain model fed with the
// file's lines as the format defines them: LF or CR LF ends a line, NUL and
// 0x1A read as '.', a snapfile line beyond the limit is split (a piece that
// would start a record gets a "'"), a colour-text line is cut there, colour
// text gets its four blank lines and attribute colour codes, and a colour text
// with an even number of lines is refused with the store left empty.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "fuzz/store_model.h"
#include "search/codepage.h"
#include "support/testport.h"
#include "text/startfile.h"
#include "settings/messagelog.h"
#include "text/textstore.h"

namespace {

struct Piece {
  std::string text;
  bool goesOn;   // the line continues behind this piece
};

// The pieces of the file as the format cuts them; a colour text passes over
// the rest of a long line.
std::vector<Piece> readPieces(const uint8_t* data, size_t size, bool cutLongLines) {
  std::vector<Piece> pieces;
  size_t at = 0;
  while (at < size) {
    Piece piece{"", false};
    for (;;) {
      if (at >= size) break;
      char c = (char)data[at];
      if (c == '\n') {
        at++;
        break;
      }
      if (c == '\r' && at + 1 < size && data[at + 1] == '\n') {
        at += 2;
        break;
      }
      if ((int)piece.text.size() == START_FILE_LINE_LIMIT) {
        piece.goesOn = true;
        break;
      }
      piece.text.push_back(c == '\0' || c == 0x1A ? '.' : c);
      at++;
    }
    if (piece.goesOn && cutLongLines)
      while (at < size)
        if (data[at++] == '\n') break;
    pieces.push_back(piece);
  }
  return pieces;
}

char colourCode(char c) {
  const char* letters = "BCGMRYbcgmry";
  const char* codes = "8a7A69241503";
  const char* at = c ? strchr(letters, c) : nullptr;
  return at ? codes[at - letters] : c;
}

int boxes = 0;
bool countBox(int32_t, const char* title, const char* text) {
  FUZZ_CHECK(!strcmp(title, "error") && !strcmp(text, "wrong number of lines"), "box %s: %s", title, text);
  boxes++;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  TestPort testPort;
  port.messageBox = countBox;
  boxes = 0;
  storeLookup.useSortedBlockLookup = true;
  const std::string& path = writeScratchFile(data, size);

  std::vector<Piece> pieces = readPieces(data, size, false);
  bool colour = !pieces.empty() && storemodel::begins(pieces[0].text, storemodel::COLOUR_HEADER);
  bool snapfile = !pieces.empty() && (storemodel::begins(pieces[0].text, ":snapfile kft,") ||
                                      storemodel::begins(pieces[0].text, ":cluster kft,"));
  StartFileKind kind = getStartFileKind(path.c_str());
  FUZZ_CHECK(kind == (colour ? START_FILE_COLOUR_TEXT : snapfile ? START_FILE_SNAPFILE : START_FILE_OTHER),
             "kind %d", (int)kind);

  TextStore store(&codePageSignatures());
  storemodel::Store model;
  if (colour) {
    pieces = readPieces(data, size, true);
    if (pieces.size() % 2 == 0) {
      FUZZ_CHECK(loadStartFile(store, path.c_str()) == 9, "an even colour text was taken");
      FUZZ_CHECK(store.getTextCount() == 0 && boxes == 1, "refused colour text changed the store");
      return 0;
    }
    for (size_t i = 0; i < pieces.size(); i++) {
      std::string line = pieces[i].text;
      if (i >= 2 && i % 2 == 0)
        for (char& c : line) c = colourCode(c);
      model.add(line, true);
      if (i == 0)
        for (int blank = 0; blank < 4; blank++) model.add(" ", true, true);   // the four blank rows under the title
    }
  } else {
    bool continuing = false;
    for (const Piece& piece : pieces) {
      std::string line = piece.text;
      if (continuing && ((!model.prefix.empty() && storemodel::begins(line, model.prefix)) ||
                         storemodel::begins(line, ":snapfile kft,") || storemodel::begins(line, ":cluster kft,")))
        line = "'" + line;
      model.add(line, true);
      continuing = piece.goesOn;
    }
  }
  FUZZ_CHECK(loadStartFile(store, path.c_str()) == 0, "loadStartFile failed");
  FUZZ_CHECK(boxes == 0, "a box for a file that was taken");
  FUZZ_CHECK(store.finishLoad() == 0, "finishLoad failed");
  model.finish();
  storemodel::checkStore(store, model);
  return 0;
}
