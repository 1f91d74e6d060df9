// The recent bookmark errors: loading a set or importing a list may lose
// single bookmarks without stopping, and the status line then only says so;
// the details are kept here, one message per entry in the order they came,
// for the setup dialog's "recent errors" box. The list describes the last
// load, save or import: each of them clears it first.
#pragma once

#include <cstdint>

const int32_t RECENT_ERROR_CHARS = 4096;       // a message is cut at this many characters
const int32_t RECENT_ERRORS_TEXT_CHARS = 99979;   // the box shows at most this many

// Formats a message and appends it to the list (made on first use), logging
// it as "[blue] %s" unless silently. RESULT_DONE, or RESULT_REPORTED when the
// list cannot be made (after the out-of-memory reporter ran).
[[nodiscard]] int addRecentError(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[nodiscard]] int addRecentErrorSilently(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool hasRecentErrors();
void clearRecentErrors();   // every entry goes; the list stays
void freeRecentErrors();    // the list goes (at exit)
// The text the box shows: each entry on one line (its line feeds turned
// into blanks), entries separated by an empty line, as long as the text
// stays within RECENT_ERRORS_TEXT_CHARS; "there are no messages." without
// entries.
void formatRecentErrors(char* out, int32_t outSize);
// The box itself: caption "last error details", an OK button.
void showRecentErrors();
