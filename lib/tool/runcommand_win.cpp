// The run command's shell calls, Win32 bodies: quoting for cmd.exe and
// running through the C runtime's system. Windows-only.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/tool/runcommand.h"
#include "lib/tool/tooloutput.h"

// cmd expands %...% even inside double quotes, and a double quote cannot be
// written inside a quoted argument at all: names holding them are refused.
// Line ends would end the command. Everything else ('&', '|', '>', '<', '^',
// '$', blanks) is plain text between double quotes.
bool quoteShellArgument(const char* text, int32_t state, char* out, int32_t size, char* outRefused) {
  *outRefused = 0;
  for (const char* p = text; *p; p++) {
    if (*p == '"' || *p == '%' || *p == '\n' || *p == '\r') {
      *outRefused = *p == '\n' || *p == '\r' ? '?' : *p;
      return false;
    }
  }
  size_t length = strlen(text);
  // Backslashes before the closing quote are doubled, so that the program's
  // argument parser does not read them as an escaped quote.
  size_t trailing = 0;
  while (trailing < length && text[length - 1 - trailing] == '\\') trailing++;
  bool wrap = state == SHELL_UNQUOTED;
  size_t need = length + (wrap ? 2 + trailing : 0);
  if ((int32_t)need >= size) return false;
  size_t used = 0;
  if (wrap) out[used++] = '"';
  memcpy(out + used, text, length);
  used += length;
  if (wrap) {
    for (size_t i = 0; i < trailing; i++) out[used++] = '\\';
    out[used++] = '"';
  }
  out[used] = '\0';
  return true;
}

int32_t advanceShellState(int32_t state, const char* text, int32_t length) {
  for (int32_t i = 0; i < length; i++) {
    char c = text[i];
    if (c == '"')
      state = state == SHELL_UNQUOTED ? SHELL_IN_DOUBLE_QUOTES : SHELL_UNQUOTED;
    else if (c == '^' && state == SHELL_UNQUOTED)
      i++;   // cmd's escape: the next character is plain
  }
  return state;
}

void toShellPath(char* text) { (void)text; }

// cmd /c strips the first and the last quote of a command that begins with
// one; an outer pair of quotes keeps the command's own quotes intact.
int32_t runSystemCommand(const char* command) {
  toolFlush();
  fflush(nullptr);
  size_t length = strlen(command);
  char* wrapped = (char*)malloc(length + 3);
  if (!wrapped) return -1;
  wrapped[0] = '"';
  memcpy(wrapped + 1, command, length);
  wrapped[length + 1] = '"';
  wrapped[length + 2] = '\0';
  int code = system(wrapped);
  free(wrapped);
  return code;
}
