// Fuzz target: binary text extraction (BinaryTextExtractor) over the bytes of
// a file held in memory. The first byte picks the mode (printed, searched for
// words, written into the snapfile stream), the rewrap switch, the wrap column
// and the search switches; the second byte the high-character threshold; in
// search mode the pattern words come from the first line. Lines written into
// the snapfile stream must be short, free of line ends, never look like a
// header or a record start, and be counted exactly; a rewrapped text file
// without NUL bytes must keep every character that is not a blank.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "lib/binextract.h"
#include "lib/charclass.h"
#include "lib/strtest.h"
#include "lib/tables.h"

namespace {

std::string written;   // the snapfile lines, each followed by LF
int32_t lines;
num bytes;
bool rewrapping;

int32_t collectLine(void*, const char* text, int32_t length, bool addLineEnd) {
  FUZZ_CHECK(length <= 0, "a length of %d for a whole line", length);
  size_t n = strlen(text);
  FUZZ_CHECK(n > 0 && n <= (size_t)EXTRACT_LINE_LIMIT, "a line of %zu characters", n);
  FUZZ_CHECK(addLineEnd, "a line without its line end");
  FUZZ_CHECK(!isSnapHeaderLike(text), "a line that starts a record: \"%s\"", shown(text).c_str());
  for (size_t i = 0; i < n; i++) {
    unsigned char c = (unsigned char)text[i];
    FUZZ_CHECK(c != '\n' && c != '\r', "a line end inside \"%s\"", shown(text).c_str());
    FUZZ_CHECK(rewrapping || c >= 32, "a control character inside \"%s\"", shown(text).c_str());
  }
  written += text;
  written += '\n';
  lines++;
  bytes += (num)n;
  return 0;
}

// The characters that rewrapping keeps: not blanks, line ends or NUL, and
// not "'" either, since the escape of a header-like line adds one.
std::string withoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\0' && c != '\'') out.push_back(c);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (dropStandardOutput(), true);
  (void)once;
  if (size < 2) return 0;
  silenceOutput();
  uint8_t switches = data[0];
  const int modes[4] = {EXTRACT_SNAPFILE, EXTRACT_PRINT, EXTRACT_SEARCH, EXTRACT_SNAPFILE};
  int mode = modes[switches & 3];
  rewrapping = (switches & 4) != 0;
  const int32_t columns[4] = {0, 120, 300, 5000};
  setWrapOptions(columns[(switches >> 3) & 3], rewrapping ? 1 : 0);
  globalOptions.caseSensitive = (switches >> 5) & 1;
  globalOptions.namesOnly = (switches >> 6) & 1;
  globalOptions.firstHit = (switches >> 7) & 1;
  highCharThreshold = data[1] & 1 ? HIGH_CHARS_ON : HIGH_CHARS_OFF;
  const uint8_t* bytesStart = data + 2;
  size_t byteCount = size - 2;

  Array words("fuzz words");
  if (mode == EXTRACT_SEARCH) {
    const uint8_t* lf = (const uint8_t*)memchr(bytesStart, '\n', byteCount);
    std::string first = bytesAsText(bytesStart, lf ? (size_t)(lf - bytesStart) : byteCount);
    size_t at = 0;
    while (at < first.size()) {
      size_t end = first.find(' ', at);
      if (end == std::string::npos) end = first.size();
      if (end > at) (void)words.addStringToRow(0, first.substr(at, end - at).c_str());   // a word without memory is only left out
      at = end + 1;
    }
  }

  written.clear();
  lines = 0;
  bytes = 0;
  MemoryBytes memory = {(const char*)bytesStart, (num)byteCount, 0};
  BinaryTextExtractor* extractor = new BinaryTextExtractor(&memory, readMemoryBytes, "fuzz.bin");
  extractor->writeSnapText = collectLine;
  extractor->patternWords = &words;
  int32_t result = extractor->extract(mode);
  if (mode == EXTRACT_SNAPFILE) {
    FUZZ_CHECK(result == 0, "extraction stopped with %d", result);
    FUZZ_CHECK(extractor->linesWritten == lines && extractor->bytesWritten == bytes,
               "counted %d lines and %lld bytes, sent %d and %lld", extractor->linesWritten,
               (long long)extractor->bytesWritten, lines, (long long)bytes);
    std::string input((const char*)bytesStart, byteCount);
    if (rewrapping && input.find('\0') == std::string::npos) {
      FUZZ_CHECK(withoutBlanks(written) == withoutBlanks(input), "rewrapped text lost characters: \"%s\" became \"%s\"",
                 shown(withoutBlanks(input)).c_str(), shown(withoutBlanks(written)).c_str());
    }
  }
  delete extractor;
  setWrapOptions(0, 0);
  highCharThreshold = HIGH_CHARS_OFF;
  globalOptions.caseSensitive = globalOptions.namesOnly = globalOptions.firstHit = 0;
  return 0;
}
