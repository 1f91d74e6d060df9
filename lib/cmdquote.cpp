// Quoting outside text for command lines (see cmdquote.h).
#include "lib/cmdquote.h"

#include <cstring>
#include <new>

bool isInterpreterSpecial(char c) { return c != '\0' && strchr("&|<>^%\"", c) != nullptr; }

// Appends n bytes when they fit with the terminator.
static bool appendBytes(char* line, int32_t* used, int32_t size, const char* bytes, int32_t n) {
  if (*used + n + 1 > size) return false;
  memcpy(line + *used, bytes, (size_t)n);
  *used += n;
  line[*used] = '\0';
  return true;
}

bool appendInterpreterEscaped(char* line, int32_t* used, int32_t size, const char* text) {
  int32_t start = *used;
  for (const char* p = text; *p; p++) {
    bool ok = (!isInterpreterSpecial(*p) || appendBytes(line, used, size, "^", 1)) && appendBytes(line, used, size, p, 1);
    if (!ok) {
      *used = start;
      if (size > 0) line[start] = '\0';
      return false;
    }
  }
  if (size > start) line[*used] = '\0';
  return true;
}

// The argument as the C runtime's parser reads it back, into out (size bytes).
static bool quoteForParser(const char* argument, bool insideQuotes, char* out, int32_t size) {
  bool quote = !insideQuotes && (!argument[0] || strpbrk(argument, " \t\"") != nullptr);
  bool closed = quote || insideQuotes;   // a quote follows the argument
  int32_t length = 0;
  if (quote) out[length++] = '"';
  for (const char* p = argument; *p; p++) {
    int32_t backslashes = 0;
    while (p[backslashes] == '\\') backslashes++;
    if (backslashes > 0) {
      bool beforeQuote = p[backslashes] == '"' || (p[backslashes] == '\0' && closed);
      int32_t count = beforeQuote ? backslashes * 2 : backslashes;
      if (length + count + 2 >= size) return false;
      memset(out + length, '\\', (size_t)count);
      length += count;
      p += backslashes - 1;
      continue;
    }
    if (length + 4 >= size) return false;
    if (*p == '"') out[length++] = '\\';
    out[length++] = *p;
  }
  if (quote) out[length++] = '"';
  out[length] = '\0';
  return true;
}

bool appendCommandArgument(char* line, int32_t* used, int32_t size, const char* argument, int32_t flags) {
  // The quoted argument is at most twice as long as the argument plus its quotes.
  int32_t quotedSize = (int32_t)strlen(argument) * 2 + 4;
  char* quoted = new (std::nothrow) char[(size_t)quotedSize];
  if (!quoted) return false;
  int32_t start = *used;
  bool ok = quoteForParser(argument, (flags & ARGUMENT_INSIDE_QUOTES) != 0, quoted, quotedSize);
  if (ok && (flags & ARGUMENT_SEPARATE) && *used > 0) ok = appendBytes(line, used, size, " ", 1);
  if (ok)
    ok = (flags & ARGUMENT_FOR_INTERPRETER) ? appendInterpreterEscaped(line, used, size, quoted)
                                            : appendBytes(line, used, size, quoted, (int32_t)strlen(quoted));
  delete[] quoted;
  if (!ok) {
    *used = start;
    if (size > start) line[start] = '\0';
  }
  return ok;
}
