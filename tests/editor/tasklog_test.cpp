// The task log: its line patterns, the durations (also across midnight),
// the task words, and an update that adds the day's first entry and sums
// the durations into the summary.
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "edit_fixture.h"
#include "editor/editor.h"
#include "editor/tasklog.h"
#include "lib/result.h"
#include "view/inputstate.h"

// Checks the pattern, time and task word helpers on literal lines, then runs whole updates through
// updateTaskLogAt with a fixed time stamp, so the results do not depend on the clock. The update
// test needs tasklog.txt both on disk and in the store, with its folder as the current one.
TEST(TaskLog, LinePatternsDurationsAndTaskWords) {
  EXPECT_TRUE(matchesTimePattern("20261216 monday", "YYYYMMDD"));
  EXPECT_FALSE(matchesTimePattern("2026121", "YYYYMMDD"));
  // The ooii part accepts four dashes, an entry still open, as well as the digits of a filled-in
  // duration.
  EXPECT_TRUE(matchesTimePattern(" 0930 ----  mail, x", " hhmm ooii"));
  EXPECT_TRUE(matchesTimePattern(" 0930 0115  mail, x", " hhmm ooii"));
  EXPECT_FALSE(matchesTimePattern("0930 ----", " hhmm ooii"));
  EXPECT_EQ(parseHhmm("0130"), 90);
  char out[8];
  formatHhmm(605, out, sizeof(out));
  EXPECT_STREQ(out, "1005");
  EXPECT_EQ(taskDuration(9 * 60, 10 * 60 + 30), 90);
  // 30 - 1410 gives -1380 minutes; a day of 1440 added makes 60.
  EXPECT_EQ(taskDuration(23 * 60 + 30, 30), 60) << "across midnight";
  struct Case {
    const char* line;
    // A word counts only when a colon or comma ends it, and the break words brk and break give
    // none.
    const char* word;   // "" none
  } cases[] = {{" 0900 ----  proj: a", "proj"}, {" 0900 ----  mail, b", "mail"}, {" 0900 ----  brk: x", ""},
               {" 0900 ----  break, x", ""},   {" 0900 ----  plain text", ""}, {" 0900 ----  ", ""}};
  for (const Case& c : cases) {
    char word[16];
    bool found = taskWordOf(c.line, word, sizeof(word));
    EXPECT_EQ(found, c.word[0] != '\0') << c.line;
    if (found) {
      EXPECT_STREQ(word, c.word) << c.line;
    }
  }
}

TEST_F(EditTest, TheFirstEntryOfADayGetsItsDateLineAndTheSumsCountAcrossMidnight) {
  // The text is named as a reference names it: the folder is the current one.
  dir.write("tasklog.txt", "20261215\n 2300 ----  proj: a\n 2330 ----  mail, b\n 2345 ----  brk: c\n");
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  for (const char* line : {":snapfile kft,1.0.7,lprefix=:file:,memory", "", ":file:", "tasklog.txt", "20261215",
                           " 2300 ----  proj: a", " 2330 ----  mail, b", " 2345 ----  brk: c", ""})
    ASSERT_EQ(store.addLine(line, true), 0) << line;
  ASSERT_EQ(store.finishLoad(), 0);
  View* view = newView();
  shiftDown = ctrlDown = 0;
  ASSERT_EQ(updateTaskLogAt(view, "20261216003000"), RESULT_DONE);
  ASSERT_NE(view->editor, nullptr);
  // Each duration runs to the next entry's start: 2300 to 2330 is 0030, 2330 to 2345 is 0015, and
  // the last entry runs to the new one, 2345 to 0030, 0045.
  EXPECT_EQ(std::string(view->editor->buffer->text, (size_t)view->editor->buffer->length),
            "20261215\n 2300 0030  proj: a\n 2330 0015  mail, b\n 2345 0045  brk: c\n\n20261216\n 0030 ----  \n");
  // The 45 minutes of brk stay out of the sum: 15 + 30 = 45.
  EXPECT_STREQ(view->status.statusText, "sum=0045, mail=0015, proj=0030");
  EXPECT_EQ(view->editor->line, 8);
  // " 0030 ----  " has 12 characters, so the cursor stands right behind them, ready for the task's
  // text.
  EXPECT_EQ(view->editor->column, 12);
  ASSERT_EQ(chdir(saved), 0);
}

TEST_F(EditTest, WithoutATaskLogTheUpdateSaysSo) {
  load({{"other.txt", "x\n"}});
  View* view = newView();
  EXPECT_EQ(updateTaskLogAt(view, "20261216003000"), TASK_LOG_NOT_FOUND);
  EXPECT_STREQ(view->status.statusText, "no tasklog.txt found");
}
