// The store's stream reader: cuts a snapfile-style stream of lines into text
// blocks. The first line decides the stream's kind: a snapfile or cluster
// header names the record prefix, the interleaved-attributes header makes the
// store a colour text. After that, every line that starts with the record
// prefix opens a new block; all others go into the last block. Names, times
// and flag words are taken from the prefix lines when a block is closed and
// indexed (TextBlock::buildLineIndex), not here.
#include <cstring>

#include "lib/strtest.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "text/indexqueue.h"
#include "text/textstore.h"

// Tags of the out-of-memory reports of this file.
enum {
  OOM_STREAM_BLOCK = 3103001,
  OOM_WHOLE_FILE_BLOCK = 3103002,
};

// ---- the header line ------------------------------------------------------

// Copies a header field's value (up to a comma, CR, LF or the end, at most
// RECORD_PREFIX_VALUE_LIMIT characters) into the record prefix.
static void copyFieldValue(char* prefix, const char* value) {
  int length = 0;
  while (length < RECORD_PREFIX_VALUE_LIMIT && value[length] && value[length] != ',' && value[length] != '\r' &&
         value[length] != '\n')
    length++;
  memcpy(prefix, value, (size_t)length);
  prefix[length] = '\0';
}

int TextStore::parseSnapfileHeader(const char* line) {
  recordPrefix[0] = '\0';
  recordPrefixLength = 0;
  hasRecordPrefix = false;
  shortPrefix = false;
  if (!line) return 0;
  if (hasPrefix(line, ":snapfile kft,")) {
    const char* field = strstr(line, ",lprefix=");
    bool isShort = false;
    if (field) {
      field += strlen(",lprefix=");
    } else if ((field = strstr(line, ",prefix=")) != nullptr) {
      field += strlen(",prefix=");
      isShort = true;
    }
    if (field) {
      copyFieldValue(recordPrefix, field);
      shortPrefix = isShort;
    }
  } else if (hasPrefix(line, ":cluster kft,")) {
    if (const char* field = strstr(line, ",prefix=")) {
      copyFieldValue(recordPrefix, field + strlen(",prefix="));
      strcat(recordPrefix, "create ");
      shortPrefix = true;
    }
  }
  recordPrefixLength = (int32_t)strlen(recordPrefix);
  // An empty field value names no prefix: no line could start a record.
  hasRecordPrefix = recordPrefixLength > 0;
  if (!hasRecordPrefix) shortPrefix = false;
  return 0;
}

// ---- adding lines ---------------------------------------------------------

int TextStore::addLine(const char* line, bool lineMode) { return addLine(line, lineMode, (num)strlen(line)); }

int TextStore::addLine(const char* line, bool lineMode, num length, ReadAhead* readAhead) {
  if (blockCount == 0) {
    if (isInterleavedAttributesText(line)) {
      colourText = true;
      return RESULT_DONE;
    }
    if (isSnapfileHeader(line)) {
      snapfileStyle = true;
      parseSnapfileHeader(line);
    }
    blocks = initialBlockTable;
    blockCapacity = INITIAL_BLOCK_ROOM;
    TextBlock* first = addNewBlock(nullptr, "internal #79292305", OOM_STREAM_BLOCK);
    if (!first) return RESULT_REPORTED;
    (void)first->openForAdding();   // reported there; adding to it then fails and reports
  }
  TextBlock* last = blocks[blockCount - 1];
  bool recordStart = startsWithRecordPrefix(line);
  if (recordStart || !last->isOpen()) {
    if (!last->isOpen() || last->lineCount > 0) {
      if (last->isOpen() && closeStreamBlock(last) != 0) return RESULT_REPORTED;
      last = addNewBlock(nullptr, "internal #1515205", OOM_STREAM_BLOCK);
      if (!last) {
        // The record finds no block: its text is left out.
        if (recordStart) textsCutShort++;
        return RESULT_REPORTED;
      }
      (void)last->openForAdding();   // reported there; adding to it then fails and reports
      if (readAhead) last->takePreparedRoom(*readAhead);
    } else if (traceMode) {
      logMessage("reuse otx %ld", (long)(blockCount - 1));
    }
  }
  return last->addText(line, lineMode, length);
}

int TextStore::addPlainLines(const char* text, num length, uint32_t lines, char firstByte, bool* outTaken,
                             ReadAhead* readAhead) {
  *outTaken = false;
  if (blockCount == 0 || !blocks[blockCount - 1]->isOpen()) return 0;
  if (hasRecordPrefix && (firstByte == 0 || recordPrefix[0] != firstByte)) {
    // The block takes the run as it stands; a record start among its lines
    // sends it the slow way (the blank the store line adds can complete a
    // prefix that ends in one, so the whole built line is what counts).
    const char* end = text + length;
    char first = recordPrefix[0];
    for (const char* at = text; (at = (const char*)memchr(at, first, (size_t)(end - at))) != nullptr; at++) {
      if (at > text && at[-1] != '\n') continue;   // not at the start of a line
      const char* lineFeed = (const char*)memchr(at, '\n', (size_t)(end - at));
      if (!lineFeed) return 0;
      char built[STORE_LINE_LIMIT + 20];
      num n = lineFeed - at;
      if (n > STORE_LINE_LIMIT) return 0;
      memcpy(built, at, (size_t)n);
      built[n] = ' ';
      built[n + 1] = '\n';
      built[n + 2] = '\0';
      if (startsWithRecordPrefix(built)) return 0;
    }
  }
  *outTaken = true;
  return blocks[blockCount - 1]->addPlainLines(text, length, lines, readAhead);
}

int TextStore::closeLastBlock() {
  if (blockCount == 0) return logError("int. #21990637") + RESULT_REPORTED;
  TextBlock* last = blocks[blockCount - 1];
  return last->isOpen() ? last->close() : 0;
}

// ---- whole files as records ---------------------------------------------------

int TextStore::loadWholeFileAsBlock(const char* path, int32_t* outLines, num* outBytes, ReadAhead* readAhead) {
  // The stream header comes first, so a store fed this way always has block 0.
  if (blockCount == 0) return logError("int. #21990639") + RESULT_REPORTED;
  TextBlock* block = blocks[blockCount - 1];
  bool added = !block->isOpen() || block->lineCount > 0;
  if (added) {
    if (block->isOpen() && block->close() != 0) return RESULT_REPORTED;
    block = addNewBlock(nullptr, "internal #1515206", OOM_WHOLE_FILE_BLOCK);
    if (!block) {
      textsCutShort++;
      return RESULT_REPORTED;
    }
  } else {
    if (traceMode) logMessage("reuse otx %ld, reset", (long)(blockCount - 1));
    block->reset(0);
  }
  // A colour text pairs its lines, which only the index itself can count.
  bool indexLater = indexQueue && !colourText;
  uint32_t lines = 0;
  int result = block->loadWholeFile(path, 0, !indexLater, indexLater ? &lines : nullptr, readAhead);
  if (result == WHOLE_FILE_NO_MEMORY) textsCutShort++;
  if (result != 0) {
    // The block has said why; a file that cannot be read leaves no text
    // behind, as in the line-by-line load.
    if (added) {
      blocks[--blockCount] = nullptr;
      block->deleteSelf(1);
    } else {
      block->reset(0);
      block->open = true;
    }
    return 1;
  }
  if (outBytes) *outBytes = block->used;
  if (outLines) *outLines = (int32_t)(indexLater ? lines : block->lineCount);
  if (indexLater) indexQueue->submit(block, true);
  return RESULT_DONE;
}
