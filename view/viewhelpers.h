// Small helpers of the views that stand outside the View record: the
// code-page note of tooltips and the start-up reset of the view globals.
#pragma once

#include <cstdint>

const int32_t CODE_PAGE_NOTE_SIZE = 190;   // bytes of the note's buffer, terminator included

// The text followed by a line naming the code page in use (or saying that
// the code page is not supported); a static buffer, cut to 189 characters.
const char* formatCodePageNote(const char* text);
// A tip text, or for one that starts with ":code:" the rest of it with the
// code-page note (view/tooltips.cpp).
const char* resolveTipText(const char* text);

// Start-up: clears the bookmark slots and the hover words, starts the
// recent-errors list and takes the find-mask auto reset from the settings.
struct ViewSurroundings;
void initViewGlobals(ViewSurroundings& surroundings);

// A hook that does nothing, for tables of actions.
inline void emptyHook() {}

// The characters of a line that a copy takes: with trimming, a text of one
// blank gives 0 and trailing blanks go (the first character stays, blank or
// not, with keepFirst); without, only the one blank that loading adds behind
// a line goes.
int32_t copyLengthOf(const char* text, bool trim, bool keepFirst);

// The word range grown from a column of a line of length characters:
// leftwards while the character before it is a word character, rightwards
// while the one after it is; with fromFirstNonBlank the range starts at the
// line's first non-blank. 0 a range with a non-blank, 1 the column past the
// line, 2 blanks only.
const int32_t WORD_FOUND = 0, WORD_PAST_LINE = 1, WORD_BLANKS_ONLY = 2;
int32_t wordRangeAt(const char* text, int32_t length, int32_t column, bool fromFirstNonBlank, int32_t* outFirst,
                    int32_t* outLast);
