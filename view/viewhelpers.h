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
void initViewGlobals();

// A hook that does nothing, for tables of actions.
inline void emptyHook() {}
