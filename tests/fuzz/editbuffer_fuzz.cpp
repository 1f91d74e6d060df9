// Fuzz target: the edit buffer's loader (EditBuffer::load) over a scratch
// file holding the fuzzer's bytes, then its save and a commit into a block.
// A file holding a NUL or a CR that is not before an LF is refused with its
// placeholder, which no save writes over the file. Any other file loads as
// its bytes without CRs, with the CRs and TABs counted, the line count one
// more than its LFs plus the three frame lines and every line start where
// a model puts it; the integrity check finds nothing; the save writes the
// text with CR LF (when the file had a CR) or LF at every LF and nothing
// else, and loading that again gives the same text; a commit gives a block
// of the buffer's line count whose lines are the text's lines.
#include <cstring>
#include <string>

#include "editor/editbuffer.h"
#include "editor/editor.h"
#include "fuzz/fuzz_support.h"
#include "lib/result.h"
#include "text/textblock.h"

namespace {

std::string readBack(const std::string& path) {
  std::string bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, got);
  fclose(file);
  return bytes;
}

bool isRefused(const std::string& file) {
  if (file.find('\0') != std::string::npos) return true;
  for (size_t at = file.find('\r'); at != std::string::npos; at = file.find('\r', at + 1))
    if (at + 1 == file.size() || file[at + 1] != '\n') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  std::string file((const char*)data, size);
  const std::string& path = writeScratchFile(data, size);

  TextBlock block(nullptr);
  FUZZ_CHECK(block.setFileName(path.c_str()) == RESULT_DONE, "no name");
  EditBuffer* buffer = new EditBuffer();
  (void)attachEditBuffer(&block, buffer);
  char message[EDIT_MESSAGE_SIZE];
  int loaded = buffer->load(message, nullptr);

  FUZZ_CHECK(buffer->text && buffer->text[buffer->length] == '\0', "no terminator");
  FUZZ_CHECK((unsigned char)buffer->text[buffer->length + 1] == EDIT_SENTINEL, "no sentinel");
  FUZZ_CHECK(buffer->length <= buffer->capacity && buffer->capacity + EDIT_ARRAY_SLACK <= buffer->allocated,
             "capacity %d of %d bytes for %d", (int)buffer->capacity, (int)buffer->allocated, (int)buffer->length);
  if (isRefused(file)) {
    FUZZ_CHECK(loaded == RESULT_REPORTED, "a file that cannot be edited was loaded: %s", shown(file).c_str());
    FUZZ_CHECK(buffer->lineCount == EDIT_PLACEHOLDER_LINES && message[0], "placeholder of %d lines, message \"%s\"",
               (int)buffer->lineCount, message);
    buffer->setModified(true);
    FUZZ_CHECK(buffer->save() == RESULT_REPORTED, "the placeholder was saved");
    FUZZ_CHECK(readBack(path) == file, "the refused file changed");
    FUZZ_CHECK(detachEditBuffer(&block, buffer) == RESULT_DONE, "detach");
    return 0;
  }
  FUZZ_CHECK(loaded == RESULT_DONE, "refused: %s", message);

  // the model: the bytes without CRs
  std::string text;
  int32_t crs = 0, tabs = 0, lineFeeds = 0;
  for (char c : file) {
    if (c == '\r') {
      crs++;
      continue;
    }
    if (c == '\t') tabs++;
    if (c == '\n') lineFeeds++;
    text += c;
  }
  FUZZ_CHECK(std::string(buffer->text, (size_t)buffer->length) == text, "text %s", shown(text).c_str());
  FUZZ_CHECK(buffer->crCount == crs && buffer->tabCount == tabs, "counts %d/%d", (int)buffer->crCount,
             (int)buffer->tabCount);
  FUZZ_CHECK(buffer->lineCount == lineFeeds + 1 + EDIT_FRAME_LINES, "line count %d", (int)buffer->lineCount);
  FUZZ_CHECK(buffer->checkIntegrity("fuzz", 2) == RESULT_DONE, "integrity");
  size_t start = 0;
  for (int32_t n = 0; n <= lineFeeds + 1; n++) {
    size_t expected = n <= lineFeeds ? start : text.size();
    FUZZ_CHECK(buffer->lineOffset(n) == (int32_t)expected, "line %d at %d, not %d", (int)n,
               (int)buffer->lineOffset(n), (int)expected);
    int32_t length = buffer->lineLength((int32_t)expected);
    size_t lineFeed = text.find('\n', expected);
    size_t lineEnd = lineFeed == std::string::npos ? text.size() : lineFeed;
    FUZZ_CHECK(n > lineFeeds || (size_t)length == lineEnd - expected, "line %d length %d", (int)n, (int)length);
    start = lineEnd + 1;
  }

  // the save
  std::string saved;
  for (char c : text) saved += c == '\n' ? (crs > 0 ? "\r\n" : "\n") : std::string(1, c);
  buffer->setModified(true);
  FUZZ_CHECK(buffer->save() == RESULT_DONE, "save");
  FUZZ_CHECK(readBack(path) == saved, "saved %s", shown(readBack(path)).c_str());
  FUZZ_CHECK(!buffer->modified, "still modified");
  FUZZ_CHECK(buffer->load(message, nullptr) == RESULT_DONE, "reload: %s", message);
  FUZZ_CHECK(std::string(buffer->text, (size_t)buffer->length) == text, "reloaded text differs");

  // the commit
  FUZZ_CHECK(rebuildFromEditBuffer(&block, &buffer->blockLineCount) == RESULT_DONE, "commit");
  FUZZ_CHECK((int32_t)block.lineCount == buffer->lineCount, "block of %u lines", (unsigned)block.lineCount);
  start = 0;
  for (uint32_t i = 2; i + 1 < block.lineCount; i++) {
    size_t lineFeed = text.find('\n', start);
    std::string line = text.substr(start, lineFeed == std::string::npos ? std::string::npos : lineFeed - start);
    FUZZ_CHECK(std::string(block.getLine(i)) == line + " ", "block line %u", (unsigned)i);
    start = lineFeed == std::string::npos ? text.size() : lineFeed + 1;
  }
  FUZZ_CHECK(detachEditBuffer(&block, buffer) == RESULT_DONE, "detach");
  return 0;
}
