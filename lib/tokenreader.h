// The token reader for command texts: the characters up to the first of a set
// of delimiters, copied into a bounded buffer that always keeps a reserve.
#pragma once

const int TOKEN_RESERVE = 10;   // places a token never takes from its buffer

// Copies characters from the cursor into the buffer up to the first one in the
// delimiter set. 0: a delimiter was found, the cursor moved past it and it is
// returned in outDelimiter; 1: the text ended first, the cursor stays; 2: fewer
// than TOKEN_RESERVE places would be left, the token is cut and terminated and
// the cursor stays. A token thus takes at most bufferSize - TOKEN_RESERVE
// characters; the buffer is always terminated (when bufferSize > 0).
int readToken(const char*& cursor, char* buffer, int bufferSize, const char* delimiters, char* outDelimiter);
