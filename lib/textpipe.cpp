// The text pipe of the command chain (see textpipe.h).
#include "lib/textpipe.h"

#include "lib/console.h"
#include "lib/output.h"
#include "lib/result.h"

// Two parallel tables carry the text and its colouring from the writing command to the reading
// one. Writers append through addLine, which undoes its first insert if the second fails, and the
// receiver drains the pipe through readLine, which moves readIndex; getLine and dump leave that
// position alone.
int32_t TextPipe::addLine(const char* text, const char* lineAttributes) {
  if (lines.addEntry(text ? text : "") != 0) return RESULT_REPORTED;
  if (attributes.addEntry(lineAttributes ? lineAttributes : "") != 0) {
    (void)lines.removeEntry(lines.getCount() - 1);   // the line just added: cannot fail
    return RESULT_REPORTED;
  }
  return RESULT_DONE;
}

int32_t TextPipe::setLine(int32_t index, const char* text, const char* lineAttributes) {
  if (index < 0 || index >= getCount()) return reportError("text pipe: no line %d\n", (int)index) + RESULT_REPORTED;
  // Both entries are replaced in place, so the two counts stay equal even if the second
  // replacement fails.
  if (lines.setEntry(index, text ? text : "") != 0) return RESULT_REPORTED;
  if (attributes.setEntry(index, lineAttributes ? lineAttributes : "") != 0) return RESULT_REPORTED;
  return RESULT_DONE;
}

const char* TextPipe::getLine(int32_t index, const char** outAttributes) {
  if (outAttributes) *outAttributes = nullptr;
  if (index < 0 || index >= getCount()) return nullptr;
  if (outAttributes) *outAttributes = attributes.getEntry(index, __LINE__);
  return lines.getEntry(index, __LINE__);
}

// readIndex stays where it was: after three lines are read, the first three added after a reset
// would be skipped. Use rewind to refill the pipe for a new reader.
void TextPipe::reset() {
  lines.reset();
  attributes.reset();
}

void TextPipe::rewind() {
  reset();
  readIndex = 0;
}

const char* TextPipe::readLine(const char** outAttributes) {
  if (isAtEnd()) {
    if (outAttributes) *outAttributes = nullptr;
    return nullptr;
  }
  return getLine(readIndex++, outAttributes);
}

void TextPipe::dump(const char* name) {
  printConsole("[pipe %s contents (%d lines):]\n", name, (int)getCount());
  for (int32_t i = 0; i < getCount(); i++) printConsole("[   \"%s\"]\n", getLine(i, nullptr));
}
