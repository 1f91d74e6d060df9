// The time-of-day background schedule: user-command entries "time HH:MM
// background FILE" name a picture per time of day; view 0 checks them on its
// timer 7 and loads the picture whose time applies when it differs from the
// current background. An entry applies from its time on; the latest applying
// time of the day wins, compared as minutes since midnight. Nothing carries
// over midnight: before the day's first entry no picture applies.
#pragma once

#include <cstdint>

struct StringTable;
struct View;

const int32_t SCHEDULE_ENTRY_SIZE = 190;   // bytes of one entry's working copy

// Ends the word at the start of the text (at its first blank) and returns the
// start of the next word after the blanks; null when the text has no word at
// its start or nothing follows it.
char* nextScheduleWord(char* text);

// The picture the entries choose at the minute of the day (0..1439): the
// file name copied into outName (size bytes), true; false when no entry
// applies. Malformed entries are logged and skipped.
bool chooseScheduledBackground(StringTable* entries, int32_t minuteOfDay, char* outName, int32_t size);

// True when the entries hold at least one "time" entry; start-up arms the
// schedule timer of view 0 then.
bool hasScheduleEntries(StringTable* entries);

// Timer 7 of view 0: loads the background picture the time-of-day entries
// choose now, when it differs from the current one.
void applyBackgroundSchedule(View& view);
