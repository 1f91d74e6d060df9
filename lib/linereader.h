// The buffered line reader over a C FILE (one file at a time), a 64-bit seek,
// and small text routines for slashes and columns.
#pragma once

#include <cstdio>

#include "lib/basic.h"

const int LINE_READER_BUFFER = 20530;   // bytes of the sliding buffer
const int LINE_READER_REFILL = 10264;   // refill when at most this much is left
const int READ_LINE_ERROR = -9;         // readBufferedLine: broken reader state

void resetLineReader();
// Length of the next line (LF included when the line had one), 0 at the end,
// READ_LINE_ERROR after an internal error was reported. CR is dropped; NUL
// and 0x1A arrive as '.', a NUL also sets *nulSeen.
int readBufferedLine(char* out, int outSize, FILE* file, bool* nulSeen);
[[nodiscard]] int myfseek(FILE* file, num offset, int origin);
void toBackslashes(char* text);
void padToColumn(char* buf, int bufSize, char fill, int column);
bool hasNulByte(const char* path);
