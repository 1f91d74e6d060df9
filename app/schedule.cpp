// The time-of-day background schedule (see schedule.h).
#include "app/schedule.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/background.h"
#include "lib/basic.h"
#include "lib/tables.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "view/pictures.h"
#include "view/view.h"

// The check in chooseScheduledBackground is on length alone, and the minutes are read from offset
// 3, so hours need two digits: "8:30" is rejected, "08:30" is taken.
const int32_t SCHEDULE_TIME_LENGTH = 5;   // "HH:MM"
const int32_t MINUTES_PER_DAY = 24 * 60;

char* nextScheduleWord(char* text) {
  // A null text returns null, so calls can be chained and only the last result needs testing.
  if (!text || !*text || *text == ' ') return nullptr;
  char* blank = strchr(text, ' ');
  if (!blank) return nullptr;
  *blank++ = '\0';
  while (*blank == ' ') blank++;
  return *blank ? blank : nullptr;
}

bool chooseScheduledBackground(StringTable* entries, int32_t minuteOfDay, char* outName, int32_t size) {
  if (!entries) return false;
  int32_t bestDistance = MINUTES_PER_DAY;
  bool chosen = false;
  for (int32_t i = 0; i < entries->getCount(); i++) {
    const char* entry = entries->entries[i];
    if (!entry) continue;
    // nextScheduleWord writes terminators into its text, so the splitting works on a copy and the
    // table's entry stays whole for the next check.
    char copy[SCHEDULE_ENTRY_SIZE];
    copyString(copy, entry, sizeof(copy));
    char* timeWord = nextScheduleWord(copy);
    char* kindWord = nextScheduleWord(timeWord);
    char* nameWord = nextScheduleWord(kindWord);
    if (!nameWord) continue;   // fewer than four words: not a schedule entry
    char* blank = strchr(nameWord, ' ');
    if (blank) *blank = '\0';
    if (strncmp(copy, "time", 4) != 0) {
      logMessage("config: wrong syntax: on %s", copy);
      continue;
    }
    if ((int32_t)strlen(timeWord) != SCHEDULE_TIME_LENGTH) {
      logMessage("config: wrong syntax: on time %s", timeWord);
      continue;
    }
    // atol stops at the colon, so "08:30" gives 8 * 60 + 30 = 510.
    int32_t minutes = (int32_t)atol(timeWord) * 60 + (int32_t)atol(timeWord + 3);
    int32_t distance = minuteOfDay - minutes;
    // A negative distance means the time is still to come today. At minute 600, "08:30" is 90 away
    // and "09:45" 15, so the latter wins in either order.
    if (distance < 0 || distance > bestDistance) continue;
    bestDistance = distance;   // on a tie the later entry wins
    if (strcmp(kindWord, "background") == 0) {
      copyString(outName, nameWord, size);
      chosen = true;
    } else {
      logMessage("config: wrong on syntax: %s", kindWord);
    }
  }
  return chosen;
}

bool hasScheduleEntries(StringTable* entries) {
  if (!entries) return false;
  for (int32_t i = 0; i < entries->getCount(); i++) {
    const char* entry = entries->entries[i];
    // Only the first word is tested; a malformed time entry counts too.
    if (entry && strncmp(entry, "time ", 5) == 0) return true;
  }
  return false;
}

void applyBackgroundSchedule(View& view) {
  if (!liveConfig.userCommands) return;
  time_t now = time(nullptr);
  struct tm* local = localtime(&now);
  if (!local) return;
  char name[BACKGROUND_NAME_SIZE];
  // name is filled only when the choice returns true, so the comparison must stay behind the &&.
  if (chooseScheduledBackground(liveConfig.userCommands, local->tm_hour * 60 + local->tm_min, name, sizeof(name)) &&
      strcmp(liveConfig.background, name) != 0) {
    copyString(liveConfig.background, name, sizeof(liveConfig.background));
    if (loadBackgroundPicture() == BACKGROUND_PICTURE_LOADED) buildBackgroundBitmap();
  }
  view.redraw();
}
