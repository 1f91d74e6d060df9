// Hex dumps: the dump of walk command 17, the side-by-side compare and the
// block write check. Rows are laid out in fixed positions inside one bounded
// line buffer with a parallel attribute buffer.
#include "lib/tool/hexdump.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/linereader.h"
#include "lib/md5.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/tool/tooloutput.h"

HexdumpSettings hexdumpSettings;

// ---- row layout ----------------------------------------------------------------------------

namespace {

const char HEX_DIGITS[] = "0123456789ABCDEF";

// Form 0 positions (0-based), narrow and wide.
const int DUMP_HEX_START = 2;
const int DUMP_TEXT_NARROW = 39;
const int DUMP_TEXT_WIDE = 75;
const int DUMP_OFFSET_NARROW = 56;
const int DUMP_OFFSET_WIDE = 108;

// Compare positions, narrow and wide.
struct CompareLayout {
  int leftHex, leftClose, leftText, rightText, rightOpen, rightHex, rightClose, offset;
};
const CompareLayout COMPARE_NARROW = {1, 18, 20, 29, 38, 39, 56, 58};
const CompareLayout COMPARE_WIDE = {1, 36, 38, 55, 72, 73, 108, 110};

// One output row: text and attributes of the same length.
struct Row {
  char text[HEX_LINE_SIZE + 1];
  char attributes[HEX_LINE_SIZE + 1];
  int used;

  void clear(int width) {
    memset(text, ' ', (size_t)width);
    memset(attributes, ' ', (size_t)width);
    used = width;
  }
  void put(int at, char c, char attribute) {
    text[at] = c;
    attributes[at] = attribute;
  }
  void putText(int at, const char* piece, char attribute) {
    for (int i = 0; piece[i]; i++) put(at + i, piece[i], attribute);
  }
  // Into the chain's text while it collects text, else to the console.
  int32_t print() {
    text[used] = '\0';
    attributes[used] = '\0';
    return toolOutputLine(text, attributes);
  }
};

bool isPrintable(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// The hex area position of byte i of a row: groups of 4 bytes, one blank between.
int hexPosition(int start, int i) { return start + (i / 4) * 9 + (i % 4) * 2; }

// Writes the offset as 8 (or more) upper-case hex digits at position; the end.
int putOffset(Row& row, int at, num offset) {
  char text[24];
  int length = snprintf(text, sizeof(text), "%08llX", (unsigned long long)offset);
  row.putText(at, text, ' ');
  return at + length;
}

}  // namespace

// ---- the dump ------------------------------------------------------------------------------

static void printClassicRow(const uint8_t* bytes, int count, num offset, bool wide, bool markLineEnds) {
  static Row row;
  int textStart = wide ? DUMP_TEXT_WIDE : DUMP_TEXT_NARROW;
  int offsetStart = wide ? DUMP_OFFSET_WIDE : DUMP_OFFSET_NARROW;
  row.clear(offsetStart);
  row.put(1, '>', 'i');
  row.used = putOffset(row, offsetStart, offset);
  int lastHex = DUMP_HEX_START;
  for (int i = 0; i < count; i++) {
    uint8_t byte = bytes[i];
    bool lineEnd = markLineEnds && (byte == '\r' || byte == '\n');
    int at = hexPosition(DUMP_HEX_START, i);
    char hexAttribute = lineEnd ? 'e' : ' ';
    row.put(at, HEX_DIGITS[byte >> 4], hexAttribute);
    row.put(at + 1, HEX_DIGITS[byte & 15], hexAttribute);
    lastHex = at + 2;
    char textAttribute = lineEnd ? 'e' : isPrintable(byte) ? 'i' : ' ';
    row.put(textStart + i, isPrintable(byte) ? (char)byte : '.', textAttribute);
  }
  row.put(lastHex, '<', 'i');
  (void)row.print();   // a line the chain cannot keep is reported there
}

// Forms 1 to 3: one row of byte texts; the final comma dropped when asked.
static void printListRow(const uint8_t* bytes, int count, int form, bool dropComma) {
  static char line[HEX_LINE_SIZE + 1];
  int used = 0;
  for (int i = 0; i < count; i++) {
    const char* format = form == HEXDUMP_HEX ? "%02X" : form == HEXDUMP_C_HEX ? "0x%02X," : "%u,";
    used += snprintf(line + used, (size_t)(HEX_LINE_SIZE + 1 - used), format, (unsigned)bytes[i]);
  }
  if (form != HEXDUMP_HEX && dropComma && used > 0 && line[used - 1] == ',') used--;
  line[used] = '\0';
  (void)toolOutputLine(line, nullptr);
}

// Form 4: printable text of the row; a NUL ends it with the skipping note.
static void printTextRow(const uint8_t* bytes, int count) {
  static char line[HEX_LINE_SIZE + 1];
  int used = 0;
  for (int i = 0; i < count; i++) {
    uint8_t byte = bytes[i];
    if (byte == 0) {
      used += snprintf(line + used, (size_t)(HEX_LINE_SIZE + 1 - used), " [binary, skipping %u bytes]\n",
                       (unsigned)(count - i));
      break;
    }
    if (byte == '\t' || byte == '\n' || byte == '\r' || byte >= 0x20) line[used++] = (char)byte;
  }
  toolPrintText(line, used);
}

int32_t hexdumpFile(const char* path, const uint8_t* memory, num memoryLength) {
  HexdumpSettings& settings = hexdumpSettings;
  int form = settings.form;
  int rowBytes = settings.wide ? HEX_ROW_WIDE : HEX_ROW_NARROW;
  if (form != HEXDUMP_CLASSIC && settings.rowSize > 0) rowBytes = settings.rowSize;
  if (rowBytes > HEX_ROW_SIZE_LIMIT) {
    return reportError("hex dump rows hold at most %d bytes, not %d\n", (int)HEX_ROW_SIZE_LIMIT, rowBytes) +
           RESULT_REPORTED;
  }
  FILE* file = nullptr;
  num start = 0;
  num available = memoryLength;
  if (!memory) {
    file = openFile(path, "rb");
    if (!file) return reportWarning("%s : cannot read - skipping\n", path) + 1;
    available = sizeOfOpenFile(file);
    start = settings.startOffset;
    if (available < 0 || myfseek(file, start, SEEK_SET) != 0) {
      fclose(file);
      return reportWarning("%s : cannot seek - skipping\n", path) + 1;
    }
    if (!globalOptions.noFileNames) {
      char header[SYSTEM_PATH_SIZE + 8];
      snprintf(header, sizeof(header), "%s :", path);
      char attributes[sizeof(header)];
      memset(attributes, 'f', strlen(header));
      attributes[strlen(header)] = '\0';
      toolPrintLine(header, attributes);
    }
  }
  num end = available;
  if (settings.length > 0 && start + settings.length < end) end = start + settings.length;
  if (globalOptions.verbose) {
    toolPrint("dump from %s ", numToText(start, 1));
    toolPrint("to %s ", numToText(end, 1));
    toolPrint("a total of %s bytes\n", numToText(end > start ? end - start : 0, 1));
  }
  static uint8_t bytes[HEX_ROW_SIZE_LIMIT];
  num offset = start;
  while (offset < end) {
    int want = end - offset < rowBytes ? (int)(end - offset) : rowBytes;
    int got = 0;
    if (memory) {
      memcpy(bytes, memory + offset, (size_t)want);
      got = want;
    } else {
      got = (int)freadAll(bytes, 1, (uint32_t)want, file);
    }
    if (got <= 0) break;
    bool last = offset + got >= end || got < want;
    switch (form) {
      case HEXDUMP_CLASSIC: printClassicRow(bytes, got, offset, settings.wide, settings.markLineEnds); break;
      case HEXDUMP_HEX: printListRow(bytes, got, form, false); break;
      case HEXDUMP_C_HEX:
      case HEXDUMP_C_DECIMAL:
        printListRow(bytes, got, form,
                     (settings.commaFlags & HEX_COMMA_DROP_ROW) || (last && (settings.commaFlags & HEX_COMMA_DROP_LAST)));
        break;
      default: printTextRow(bytes, got); break;
    }
    offset += got;
    if (last) break;
  }
  if (file) fclose(file);
  return RESULT_DONE;
}

// ---- the compare ---------------------------------------------------------------------------

int32_t printHexCompareRows(const uint8_t* left, const uint8_t* right, num length, num offset, bool wide) {
  static Row row;
  const CompareLayout& layout = wide ? COMPARE_WIDE : COMPARE_NARROW;
  int rowBytes = wide ? HEX_COMPARE_WIDE : HEX_COMPARE_NARROW;
  for (num at = 0; at < length; at += rowBytes) {
    int count = length - at < rowBytes ? (int)(length - at) : rowBytes;
    row.clear(layout.offset);
    row.put(0, '>', 'i');
    row.put(layout.leftClose, '<', 'i');
    if (hexdumpSettings.compareShort) {
      row.used = putOffset(row, layout.rightText, offset + at);
    } else {
      row.put(layout.rightOpen, '>', 'i');
      row.put(layout.rightClose, '<', 'i');
      row.used = putOffset(row, layout.offset, offset + at);
    }
    for (int i = 0; i < count; i++) {
      uint8_t a = left[at + i], b = right[at + i];
      bool differs = a != b;
      int leftAt = hexPosition(layout.leftHex, i);
      int rightAt = hexPosition(layout.rightHex, i);
      char hexAttribute = differs ? 'e' : ' ';
      row.put(leftAt, HEX_DIGITS[a >> 4], hexAttribute);
      row.put(leftAt + 1, HEX_DIGITS[a & 15], hexAttribute);
      row.put(layout.leftText + i, isPrintable(a) ? (char)a : '.', differs ? 'e' : isPrintable(a) ? 'i' : ' ');
      if (hexdumpSettings.compareShort) continue;
      row.put(rightAt, HEX_DIGITS[b >> 4], hexAttribute);
      row.put(rightAt + 1, HEX_DIGITS[b & 15], hexAttribute);
      row.put(layout.rightText + i, isPrintable(b) ? (char)b : '.', differs ? 'e' : isPrintable(b) ? 'i' : ' ');
    }
    if (row.print() != RESULT_DONE) return RESULT_REPORTED;
  }
  return RESULT_DONE;
}

int32_t printHexCompare(const uint8_t* left, const uint8_t* right, num length, num offset) {
  return printHexCompareRows(left, right, length, offset, hexdumpSettings.wide != 0);
}

// ---- the block write check -------------------------------------------------------------------

int32_t testBlockWrite(const char* path, num size) {
  if (size <= 0 || size > BLOCK_WRITE_LIMIT) return reportError("illegal size\n") + RESULT_REPORTED;
  char* block = (char*)calloc((size_t)size, 1);
  if (!block) return reportError("out of memory\n") + RESULT_REPORTED;
  FILE* file = openFile(path, "wb");
  if (!file) {
    free(block);
    return reportError("cannot open\n") + RESULT_REPORTED;
  }
  num written = fwriteAll(block, 1, (uint32_t)size, file);
  bool closed = fclose(file) == 0;
  free(block);
  toolPrint("expected / written: ");
  toolPrint("%s ", numToText(size, 1));
  toolPrint("%s\n", numToText(written, 1));
  if (written != size || !closed) {
    toolPrint("... block write failed\n");
    return reportError("block write failed: %s\n", path) + RESULT_REPORTED;
  }
  return RESULT_DONE;
}
