// What the shell calls refuse before the system sees it.
#include <gtest/gtest.h>

#include <string>

#include "lib/result.h"
#include "support/fixtures.h"
#include "view/shellcalls.h"

TEST(ShellCalls, RefuseEmptyOverlongAndControlCharacterTargets) {
  struct Case {
    std::string target;
    const char* message;
  } cases[] = {
      {"", "nothing to open."},
      {std::string(SHELL_TARGET_CHARS + 1, 'a'), "name too long to open."},
      {"http://example.org/\nnotepad.exe", "control characters"},
      {"a.txt\r", "control characters"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shellOpen(c.target.c_str()), RESULT_REFUSED) << c.message;
    EXPECT_TRUE(logHas(c.message)) << c.message;
    EXPECT_EQ(shellExplore(c.target.c_str()), RESULT_REFUSED) << c.message;
  }
  EXPECT_EQ(shellOpen(nullptr), RESULT_REFUSED);
  EXPECT_TRUE(checkShellTarget("C:\\work\\a file & more.txt"));   // passed as it is, as one argument
}
