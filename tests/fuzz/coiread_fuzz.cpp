// Fuzz target: reading a file through the library's file object (Coi): the
// content probe (Coi::isBinary, with UTF-16 detection on or off), then
// Coi::readLine in binary or text mode with a buffer size picked by the first
// byte, and the whole-file load (loadFile). The pieces must fit the buffer and
// give back the file as read: UTF-16 decoded (Latin-1 kept, other characters
// as '?', the byte-order mark of the start dropped), CRs dropped, NUL and 0x1A
// as '.'; in text mode the reading stops at the piece holding a NUL.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/coi/coi.h"
#include "lib/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  silenceOutput();
  uint8_t switches = data[0];
  bool textMode = switches & 1;
  bool probe = switches & 2;
  globalOptions.detectUtf16 = (switches >> 2) & 1;
  const int32_t lengths[8] = {12, 13, 40, 256, 4096, 20000, LINE_WINDOW_DATA + 100, 100000};
  int32_t length = lengths[(switches >> 3) & 7];
  const uint8_t* content = data + 1;
  size_t contentSize = size - 1;
  const std::string& path = writeScratchFile(content, contentSize);

  Coi* coi = new Coi(path.c_str(), nullptr);
  if (probe) {
    bool binary = coi->isBinary();
    FUZZ_CHECK(!binary || coi->getUtf16Mode() != 0 || memchr(content, 0, contentSize < 4096 ? contentSize : 4096),
               "binary without a NUL in the probe");
    coi->close();
  }
  uint8_t utf16 = coi->getUtf16Mode();
  FUZZ_CHECK(utf16 == 0 || (probe && globalOptions.detectUtf16), "UTF-16 set without detection");

  // The bytes as read: decoded when the file was taken as UTF-16.
  std::string decoded;
  if (utf16) {
    size_t at = 0;
    if (contentSize >= 2 && ((utf16 == UTF16_LITTLE_ENDIAN && content[0] == 0xFF && content[1] == 0xFE) ||
                             (utf16 == UTF16_BIG_ENDIAN && content[0] == 0xFE && content[1] == 0xFF)))
      at = 2;
    for (; at + 1 < contentSize; at += 2) {
      uint8_t low = utf16 == UTF16_LITTLE_ENDIAN ? content[at] : content[at + 1];
      uint8_t high = utf16 == UTF16_LITTLE_ENDIAN ? content[at + 1] : content[at];
      decoded.push_back(high == 0 ? (char)low : UTF16_UNMAPPED_CHAR);
    }
  } else {
    decoded.assign((const char*)content, contentSize);
  }
  std::string expected;
  for (char c : decoded) {
    if (c == '\r') continue;
    expected.push_back(c == '\0' || c == 0x1A ? '.' : c);
  }

  FUZZ_CHECK(coi->open(textMode ? "r" : "rb") == 0, "open failed");
  std::vector<char> buffer((size_t)length + 8, 'Z');
  std::string got;
  for (int calls = 0;; calls++) {
    FUZZ_CHECK(calls <= (int)size + 2, "the reader does not advance");
    int32_t n = coi->readLine(buffer.data(), length);
    FUZZ_CHECK(n >= 0 && n <= length - LINE_BUFFER_RESERVE, "a piece of %d in a buffer of %d", n, length);
    FUZZ_CHECK(buffer[(size_t)length + 7] == 'Z', "readLine wrote past the buffer");
    if (n == 0) break;
    FUZZ_CHECK((size_t)n == strlen(buffer.data()), "length %d, text of %zu", n, strlen(buffer.data()));
    std::string piece(buffer.data(), (size_t)n);
    size_t lf = piece.find('\n');
    FUZZ_CHECK(lf == std::string::npos || lf == piece.size() - 1, "a line end inside a piece");
    got += piece;
  }
  coi->close();
  bool hasNul = decoded.find('\0') != std::string::npos;
  if (textMode && hasNul)
    FUZZ_CHECK(expected.compare(0, got.size(), got) == 0, "text mode read \"%s\", not a start of \"%s\"",
               shown(got).c_str(), shown(expected).c_str());
  else
    FUZZ_CHECK(got == expected, "read \"%s\", expected \"%s\"", shown(got).c_str(), shown(expected).c_str());
  delete coi;

  num loadedSize = -1;
  char* loaded = loadFileWithSize(path.c_str(), &loadedSize);
  FUZZ_CHECK(loaded && loadedSize == (num)contentSize, "loadFile gave %lld bytes", (long long)loadedSize);
  FUZZ_CHECK(memcmp(loaded, content, contentSize) == 0 && loaded[contentSize] == '\0', "loadFile changed bytes");
  free(loaded);
  globalOptions.detectUtf16 = 0;
  return 0;
}
