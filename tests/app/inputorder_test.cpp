// Which keys skip the editor while a view edits, which characters it takes,
// and what the private message 0x500 may store.
#include <gtest/gtest.h>

#include "app/inputorder.h"

TEST(EditorFirst, KeysThatReachTheViewWhileEditing) {
  struct Case {
    int32_t key;
    bool ctrl;
    int32_t selectionKind;
    bool skips;
  } cases[] = {
      {0x09, true, 0, true},   {0x09, false, 0, false},   // TAB only with CONTROL
      {0x60, false, 0, true},  {0x69, false, 0, true},    {0x6A, false, 0, false},   // numeric-pad digits
      {0x11, false, 0, true},  {0x1B, false, 0, true},                             // CONTROL, ESCAPE
      {0x70, false, 0, true},  {0x71, false, 0, true},    {0x72, false, 0, false},   // F1, F2, not F3
      {0x73, false, 0, true},  {0x74, false, 0, true},    {0x75, false, 0, false},   // F4, F5, not F6
      {0x76, false, 0, true},                                                      // F7
      {0x10, false, 0, false}, {0x10, false, 6, true},    {0x10, false, 1, true},  {0x10, false, 2, false},
      {'Q', true, 0, true},    {'Q', false, 0, false},    {'Q', false, 6, true},
      {'E', true, 0, false},   {'A', false, 0, false},    {0x25, false, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keySkipsEditor(c.key, c.ctrl, c.selectionKind), c.skips)
        << "key " << c.key << " ctrl " << c.ctrl << " kind " << c.selectionKind;
}

TEST(EditorFirst, CharactersTheEditorTakes) {
  for (uint32_t c : {32u, 97u, 200u, 3u, 4u, 18u, 22u, 23u, 26u}) EXPECT_TRUE(charGoesToEditor(c)) << c;
  // CONTROL+E (5) and the other control characters reach the view.
  for (uint32_t c : {5u, 1u, 8u, 13u, 27u, 31u}) EXPECT_FALSE(charGoesToEditor(c)) << c;
  EXPECT_TRUE(isEditorControlChar(26));
  EXPECT_FALSE(isEditorControlChar(32));
}

TEST(PrivateMessages, TheForcedSearchDelayStaysInTheRangeTheDelayLogicTakes) {
  struct Case {
    intptr_t requested;
    int32_t stored;
  } cases[] = {
      {0, 0}, {250, 250}, {-1, 0}, {-100000, 0}, {FORCED_SEARCH_DELAY_MAX, FORCED_SEARCH_DELAY_MAX},
      {FORCED_SEARCH_DELAY_MAX + 1, FORCED_SEARCH_DELAY_MAX}, {(intptr_t)0x7FFFFFFF, FORCED_SEARCH_DELAY_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(clampForcedSearchDelay(c.requested), c.stored) << c.requested;
}
