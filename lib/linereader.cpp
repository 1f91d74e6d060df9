// The buffered line reader and small text routines.
//
// The buffer is refilled whenever at most LINE_READER_REFILL bytes are left,
// so a line of up to the caller's buffer size is always whole in the buffer;
// unread data moves to the buffer start once per line.
#include "lib/linereader.h"

#include <cstring>

#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/result.h"

namespace {
struct LineReader {
  char buffer[LINE_READER_BUFFER + 16];
  int fill;        // unread bytes at the buffer start
  int index;       // 0 after every call
  int endState;    // 0 more data, 1 file end seen, 2 everything delivered
  num delivered;   // characters delivered so far
};
LineReader reader;
}  // namespace

void resetLineReader() {
  reader.fill = 0;
  reader.index = 0;
  reader.endState = 0;
  reader.delivered = 0;
}

static int checkReaderState(FILE* file) {
  if (!file) return reportError("int. #1515066 missing file handle\n") + RESULT_REPORTED;
  if (reader.fill < 0 || reader.fill > LINE_READER_BUFFER)
    return reportError("int. #1515062 %d %d\n", reader.fill, reader.index) + RESULT_REPORTED;
  if (reader.index < 0 || reader.index > LINE_READER_BUFFER)
    return reportError("int. #1515063 %d %d\n", reader.fill, reader.index) + RESULT_REPORTED;
  if (reader.fill < reader.index) return reportError("int. #64\n") + RESULT_REPORTED;
  if (reader.endState >= 2) return reportError("int. #1515065\n") + RESULT_REPORTED;
  return RESULT_DONE;
}

int readBufferedLine(char* out, int outSize, FILE* file, bool* nulSeen) {
  if (checkReaderState(file) != 0) return READ_LINE_ERROR;
  bool sawNul = false;
  // A piece made only of CRs delivers no character; read on rather than
  // returning 0, which would mean the end of the file.
  for (;;) {
    while (reader.endState == 0 && reader.fill <= LINE_READER_REFILL) {
      size_t room = (size_t)(LINE_READER_BUFFER - reader.fill);
      size_t got = fread(reader.buffer + reader.fill, 1, room, file);
      if (globalOptions.debug)
        printf("] pre size %d index %d free %d nread %d\n", reader.fill, reader.index, (int)room, (int)got);
      if (got == 0) reader.endState = 1;
      reader.fill += (int)got;
    }
    if (reader.fill == 0) {
      reader.endState = 2;
      if (outSize > 0) out[0] = '\0';
      return 0;
    }

    int written = 0, consumed = 0;
    while (consumed < reader.fill && written < outSize - 10) {
      char c = reader.buffer[consumed++];
      if (c == '\0' || c == 0x1A) {
        if (c == '\0') sawNul = true;
        c = '.';
      }
      if (c == '\r') continue;
      out[written++] = c;
      if (c == '\n') break;
    }
    out[written] = '\0';
    if (reader.fill < 0) return reportError("int. #1515060\n"), READ_LINE_ERROR;
    if (reader.fill > LINE_READER_BUFFER) return reportError("int. #1515061\n"), READ_LINE_ERROR;
    memmove(reader.buffer, reader.buffer + consumed, (size_t)(reader.fill - consumed));
    reader.fill -= consumed;
    reader.index = 0;
    reader.delivered += consumed;
    if (written > 0) {
      if (nulSeen) *nulSeen = sawNul;
      return written;
    }
  }
}

int myfseek(FILE* file, num offset, int origin) {
  if (origin != SEEK_SET) return reportError("internal: myfseek: supports only SEEK_SET") + RESULT_REPORTED;
#ifdef _WIN32
  return _fseeki64(file, offset, SEEK_SET) == 0 ? 0 : 9;
#else
  return fseeko(file, (off_t)offset, SEEK_SET) == 0 ? 0 : 9;
#endif
}

void toBackslashes(char* text) {
  for (char* p = text; *p; p++)
    if (*p == '/') *p = '\\';
}

void padToColumn(char* buf, int bufSize, char fill, int column) {
  int length = (int)strlen(buf);
  if (length >= column || column >= bufSize) return;
  memset(buf + length, fill, (size_t)(column - length));
  buf[column] = '\0';
}

bool hasNulByte(const char* path) {
  FILE* f = openFile(path, "rb");
  if (!f) return false;
  static thread_local char head[20520];
  size_t got = fread(head, 1, sizeof(head), f);
  fclose(f);
  return memchr(head, '\0', got) != nullptr;
}
