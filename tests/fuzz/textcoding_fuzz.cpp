// Fuzz target: the file tool's text coding helpers. The first byte picks the
// switches (slash patterns, the comma escape, destination sizes, the base64
// line length), the rest is the text. Every writer works into a heap block of
// exactly the size it is given, so a write or read past it is caught, and
// the codings must round-trip: URL decoding gives back what encoding made,
// base64 decoding gives back the bytes, and the rejoined lines are the text
// without carriage returns and with some line feeds left out.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/basic.h"
#include "lib/result.h"
#include "lib/tool/textcoding.h"
#include "lib/tool/tooloutput.h"

namespace {

std::string rawOutput;

struct CollectOutput final : ToolSink {
  void put(const char* text, int32_t length, const char*, ToolTextKind kind) override {
    if (kind == TOOL_TEXT_RAW) rawOutput.append(text, (size_t)length);
  }
};
CollectOutput collectOutput;

std::string withoutChars(const std::string& text, const char* chars) {
  std::string out;
  for (char c : text)
    if (!strchr(chars, c) || c == '\0') out += c;
  return out;
}

// Places needed by encodeBase64 for length bytes and the line length.
int32_t base64Room(int32_t length, int32_t lineLength) {
  int32_t groups = (length + 2) / 3;
  int32_t perLine = lineLength / 4 > 0 ? lineLength / 4 : 1;
  int32_t lines = (groups + perLine - 1) / perLine;
  return groups * 4 + lines * 2 + 1;
}

void checkEscapes(const std::string& text, uint8_t switches) {
  int32_t size = 1 + (switches >> 2) % 64 * 5;
  std::vector<char> out((size_t)size);
  int32_t result = expandEscapes(out.data(), size, text.data(), (int32_t)text.size(), switches & 1 ? ESCAPE_COMMA : 0);
  FUZZ_CHECK(result == RESULT_DONE || result == RESULT_REPORTED, "expandEscapes gave %d", (int)result);
  size_t length = strnlen(out.data(), (size_t)size);
  FUZZ_CHECK(length < (size_t)size, "expanded text not terminated");
  if (result == RESULT_DONE) {
    FUZZ_CHECK(length == 0 || (int32_t)length <= size - ESCAPE_RESERVE, "expanded %zu characters into %d", length,
               (int)size);
    if (!globalOptions.slashPatterns) FUZZ_CHECK(text.compare(0, length, out.data()) == 0, "copy changed the text");
  }
}

void checkUrl(const std::string& text, uint8_t switches) {
  std::string plain = text.c_str();   // up to the first NUL
  int32_t size = 1 + (int32_t)(switches % 7) * (int32_t)plain.size();
  std::vector<char> out((size_t)size);
  int32_t result = encodeUrl(plain.c_str(), out.data(), size);
  FUZZ_CHECK(strnlen(out.data(), (size_t)size) < (size_t)size, "encoded text not terminated");
  if (result == RESULT_DONE) {
    std::vector<char> decoded(out.begin(), out.begin() + (long)strlen(out.data()) + 1);
    decodeUrl(decoded.data());
    FUZZ_CHECK(plain == decoded.data(), "URL round trip changed the text");
  } else {
    FUZZ_CHECK(result == RESULT_REPORTED && out[0] == '\0', "a failed encoding left text");
  }
  std::vector<char> raw(plain.begin(), plain.end());
  raw.push_back('\0');
  decodeUrl(raw.data());
  FUZZ_CHECK(strlen(raw.data()) <= plain.size(), "decoding made the text longer");
  std::vector<uint8_t> bytes(plain.size() / 2 + 1);
  int32_t hex = hexToBytes(plain.c_str(), bytes.data(), (int32_t)(plain.size() / 2));
  FUZZ_CHECK(hex >= HEX_DONE && hex <= HEX_WRONG_LENGTH, "hexToBytes gave %d", (int)hex);
}

void checkBase64(const std::string& text, uint8_t switches) {
  int32_t lineLength = (switches >> 3) * 3;
  int32_t length = (int32_t)text.size();
  int32_t room = base64Room(length, lineLength);
  std::vector<char> coded((size_t)room);
  int32_t result = encodeBase64((const uint8_t*)text.data(), length, coded.data(), room, lineLength);
  FUZZ_CHECK(result == RESULT_DONE, "base64 refused %d bytes in its exact room %d", (int)length, (int)room);
  int32_t codedLength = (int32_t)strlen(coded.data());
  FUZZ_CHECK(codedLength == room - 1 || length == 0, "base64 used %d of %d places", (int)codedLength, (int)room);
  std::vector<uint8_t> back((size_t)length + 1);
  int32_t decoded = decodeBase64(coded.data(), codedLength, back.data(), length);
  FUZZ_CHECK(decoded == length && memcmp(back.data(), text.data(), (size_t)length) == 0, "base64 round trip");
  if (room > 1) {
    std::vector<char> tight((size_t)room - 1);
    FUZZ_CHECK(encodeBase64((const uint8_t*)text.data(), length, tight.data(), room - 1, lineLength) ==
                   BASE64_NO_ROOM,
               "base64 took one place too few");
  }
  int32_t smallSize = switches % 16;
  std::vector<uint8_t> small((size_t)smallSize + 1);
  int32_t got = decodeBase64(text.data(), length, small.data(), smallSize);
  FUZZ_CHECK(got >= -1 && got <= smallSize, "decodeBase64 gave %d for %d places", (int)got, (int)smallSize);
}

void checkRejoin(const std::string& text) {
  std::string plain = text.c_str();
  rawOutput.clear();
  rejoinWrappedLines(plain.c_str());
  std::string expected = withoutChars(plain, "\r");
  FUZZ_CHECK(withoutChars(rawOutput, "\n") == withoutChars(expected, "\n"), "rejoined text lost characters");
  FUZZ_CHECK(rawOutput.size() <= expected.size(), "rejoined text grew");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  toolOutput.sink = &collectOutput;
  if (size < 1) return 0;
  uint8_t switches = data[0];
  std::string text((const char*)data + 1, size - 1);
  globalOptions.slashPatterns = (switches & 2) != 0;
  globalOptions.quiet = 1;
  checkEscapes(text, switches);
  checkUrl(text, switches);
  checkBase64(text, switches);
  checkRejoin(text);
  return 0;
}
