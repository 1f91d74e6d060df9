// The token reader for command texts (see tokenreader.h).
#include "lib/tokenreader.h"

#include <cstring>

// Cuts the next token off a command text, advancing the caller's cursor only when a delimiter ends
// it.
int readToken(const char*& cursor, char* buffer, int bufferSize, const char* delimiters, char* outDelimiter) {
  if (bufferSize <= 0) return 2;
  const char* p = cursor;
  int used = 0;
  for (;;) {
    if (*p == '\0') {
      buffer[used] = '\0';
      return 1;
    }
    // strchr also matches the terminating zero, so the end of text must be tested first.
    if (strchr(delimiters, *p)) {
      buffer[used] = '\0';
      if (outDelimiter) *outDelimiter = *p;
      cursor = p + 1;
      return 0;
    }
    // With a buffer of 16, six characters fit; at used = 6 only 9 places would remain, and the
    // token is cut.
    if (bufferSize - used - 1 < TOKEN_RESERVE) {
      buffer[used] = '\0';
      return 2;
    }
    buffer[used++] = *p++;
  }
}
