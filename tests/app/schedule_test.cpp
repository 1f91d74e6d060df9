// The time-of-day background schedule: which entry applies at a minute of
// the day, the malformed entries it refuses, and the word splitter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/schedule.h"
#include "lib/tables.h"
#include "settings/messagelog.h"

namespace {

struct Entries {
  StringTable table;
  // The table has to take even malformed schedule lines with 0, because their syntax is judged
  // only when a background is chosen.
  explicit Entries(std::initializer_list<const char*> texts) {
    for (const char* text : texts) EXPECT_EQ(table.addEntry(text), 0);
  }
};

// An empty result means that no entry applied or that the chosen name came back empty. The chooser
// gets minutes since midnight, so 19:10 is passed as 1150.
std::string chosenAt(StringTable* table, int32_t hour, int32_t minute) {
  // The preset text would show up in a comparison if the chooser reported success without writing
  // a name.
  char name[64] = "unchanged";
  if (!chooseScheduledBackground(table, hour * 60 + minute, name, sizeof(name))) return "";
  return name;
}

TEST(BackgroundSchedule, TheLatestTimeOfTheDayNotAfterNowWins) {
  // Before the first time of the day nothing applies: 7:59 is minute 479, one short of 480, and
  // the evening entry of the day before does not carry over.
  Entries entries({"time 08:00 background a.jpg", "time 18:30 background b.jpg"});
  struct Case {
    int32_t hour, minute;
    const char* expected;
  } cases[] = {
      {19, 45, "b.jpg"}, {8, 0, "a.jpg"}, {7, 59, ""},
      // Minutes since midnight: at 19:10 the 18:30 entry is the one that applies.
      {19, 10, "b.jpg"}, {18, 29, "a.jpg"}, {18, 30, "b.jpg"}, {23, 59, "b.jpg"}, {0, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(chosenAt(&entries.table, c.hour, c.minute), c.expected) << c.hour << ":" << c.minute;
}

TEST(BackgroundSchedule, OnAFullTieTheLaterEntryWinsAndTheNameEndsAtItsBlank) {
  Entries entries({"time 09:00 background first.jpg", "time 09:00 background second.jpg trailing words"});
  EXPECT_EQ(chosenAt(&entries.table, 10, 0), "second.jpg");
}

TEST(BackgroundSchedule, MalformedEntriesAreLoggedAndSkipped) {
  struct Case {
    const char* entry;
    const char* logged;   // "" nothing
  } cases[] = {
      {"time 8:00 background a.jpg", "config: wrong syntax: on time 8:00"},
      {"tame 08:00 background a.jpg", "config: wrong syntax: on tame"},
      {"time 08:00 picture a.jpg", "config: wrong on syntax: picture"},
      {"time 08:00 background", ""},
  };
  for (const Case& c : cases) {
    clearMessageLog();
    Entries entries({c.entry, "time 06:00 background early.jpg"});
    // At noon, minute 720, both 08:00 and 06:00 have passed, so early.jpg can win only if the
    // tested entry dropped out.
    std::string chosen = chosenAt(&entries.table, 12, 0);
    // A refused entry leaves the earlier one; a wrong third word still wins the time.
    EXPECT_EQ(chosen, strstr(c.entry, "picture") ? "" : "early.jpg") << c.entry;
    if (c.logged[0]) {
      EXPECT_STREQ(messageLog.lines[0], c.logged) << c.entry;
    } else {
      EXPECT_STREQ(messageLog.lines[0], "") << c.entry;
    }
  }
}

TEST(BackgroundSchedule, TheTimerIsArmedOnlyForTimeEntries) {
  Entries none({"F5 run notepad"});
  Entries some({"F5 run notepad", "time 08:00 background a.jpg"});
  EXPECT_FALSE(hasScheduleEntries(&none.table));
  EXPECT_TRUE(hasScheduleEntries(&some.table));
  EXPECT_FALSE(hasScheduleEntries(nullptr));
}

// The splitter ends the first word inside the caller's buffer, hence the writable arrays. It
// returns the start of the next word, here index 7 after three blanks, or null when none follows
// or the text begins with a blank.
TEST(BackgroundSchedule, TheWordSplitterEndsAWordAndSkipsTheBlanks) {
  char text[] = "time   08:00 x";
  char* next = nextScheduleWord(text);
  EXPECT_STREQ(text, "time");
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "08:00 x");
  char lone[] = "alone";
  EXPECT_EQ(nextScheduleWord(lone), nullptr);
  char blank[] = " lead";
  EXPECT_EQ(nextScheduleWord(blank), nullptr);
}

}  // namespace
