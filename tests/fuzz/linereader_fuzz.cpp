// Fuzz target: the library's buffered line reader (readBufferedLine) over a
// file held in memory, with an output buffer size picked by the first byte.
// Every piece must fit the caller's buffer, end at a line end, at the room of
// the buffer or at the end of the file, and all pieces together must give the
// file back with its CRs dropped and NUL and 0x1A read as '.'. hasNulByte on
// the same bytes must see exactly the NULs of the first 20520 bytes.
#include <cstdio>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/linereader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  silenceOutput();
  const int sizes[8] = {11, 12, 16, 40, 200, 4096, LINE_READER_BUFFER, LINE_READER_BUFFER + 5000};
  int outSize = sizes[data[0] & 7] + (data[0] >> 3);
  std::vector<char> file(data + 1, data + size);
  file.push_back('\0');   // fmemopen wants a buffer of at least one byte

  std::string expected;
  bool anyNul = false;
  for (size_t i = 0; i + 1 < file.size(); i++) {
    char c = file[i];
    anyNul = anyNul || c == '\0';
    if (c == '\r') continue;
    expected.push_back(c == '\0' || c == 0x1A ? '.' : c);
  }

  FILE* f = fmemopen(file.data(), file.size() - 1 == 0 ? 1 : file.size() - 1, "rb");
  FUZZ_CHECK(f != nullptr, "fmemopen failed");
  if (file.size() == 1) fgetc(f);   // an empty file: pass over the placeholder byte
  resetLineReader();
  std::vector<char> out((size_t)outSize + 16, 'Z');
  std::string got;
  for (int calls = 0;; calls++) {
    FUZZ_CHECK(calls <= (int)size + 2, "more pieces than bytes: the reader does not advance");
    bool nulSeen = false;
    int length = readBufferedLine(out.data(), outSize, f, &nulSeen);
    FUZZ_CHECK(length >= 0, "reader error %d", length);
    if (length == 0) break;
    FUZZ_CHECK(length <= outSize - 10 && (size_t)length == strlen(out.data()),
               "a piece of %d in a buffer of %d (strlen %zu)", length, outSize, strlen(out.data()));
    FUZZ_CHECK(out[(size_t)outSize + 15] == 'Z', "the reader wrote past the buffer");
    FUZZ_CHECK(!nulSeen || anyNul, "a NUL reported in a file without one");
    std::string piece(out.data(), (size_t)length);
    FUZZ_CHECK(piece.find('\n') == std::string::npos || piece.find('\n') == piece.size() - 1,
               "a line end inside a piece");
    got += piece;
  }
  fclose(f);
  FUZZ_CHECK(got == expected, "read \"%s\", expected \"%s\"", shown(got).c_str(), shown(expected).c_str());

  const std::string& path = writeScratchFile(data + 1, size - 1);
  size_t head = size - 1 < 20520 ? size - 1 : 20520;
  FUZZ_CHECK(hasNulByte(path.c_str()) == (memchr(data + 1, '\0', head) != nullptr), "hasNulByte is wrong");
  return 0;
}
