// The tab-size guess that loading feeds from the indentation of every line.
#include <gtest/gtest.h>

#include <string>

#include "text/tabguess.h"

TEST(TabSizeGuess, TiesKeepTheSmallerDivisor) {
  TabSizeGuess guess{};
  // Twelve blanks divide by 3, 4 and 6, so these divisors get a vote from each line and stay level
  // at 5.
  for (int i = 0; i < 5; i++) guess.addLine("            twelve");
  EXPECT_EQ(guess.votes[3], 5);
  EXPECT_EQ(guess.votes[4], 5);
  EXPECT_EQ(guess.votes[6], 5);
  EXPECT_EQ(guess.bestDivisor, 3);
  EXPECT_EQ(guess.getTabSize(), 3);
  // Eight blanks vote for 4 but not for 3, so 4 leads 8 to 5.
  for (int i = 0; i < 3; i++) guess.addLine("        eight");
  EXPECT_EQ(guess.bestDivisor, 4);
  EXPECT_EQ(guess.getTabSize(), 4);
  EXPECT_EQ(guess.getLineCount(), 8);
}

TEST(TabSizeGuess, SevenIsNoGuessAndDeepIndentsCountAsSixty) {
  TabSizeGuess seven{};
  seven.addLine("       seven");
  EXPECT_EQ(seven.bestDivisor, 7);
  // Although 7 wins the vote, it is not used as a tab size and the default 3 is returned.
  EXPECT_EQ(seven.getTabSize(), 3);

  TabSizeGuess deep{};
  deep.addLine((std::string(75, ' ') + "x").c_str());
  EXPECT_EQ(deep.indentHistogram[60], 1);
  // 75 itself divides by 3 and 5 but not by 4 or 6; their votes show that 60 was counted.
  for (int d : {3, 4, 5, 6}) EXPECT_EQ(deep.votes[d], 1) << d;
  EXPECT_EQ(deep.votes[7], 0);
  EXPECT_EQ(deep.votes[8], 0);

  TabSizeGuess none{};
  none.addLine("flat");
  EXPECT_EQ(none.indentHistogram[0], 1);
  EXPECT_EQ(none.getTabSize(), 3);
}

TEST(TabSizeGuess, StopsCountingAfterAMillionLines) {
  TabSizeGuess guess{};
  // The count is set directly to avoid a million calls: the first line reaches the limit and the
  // second is ignored.
  guess.lineCount = TAB_GUESS_LINE_LIMIT - 1;
  guess.addLine("    four");
  guess.addLine("    four");
  EXPECT_EQ(guess.getLineCount(), TAB_GUESS_LINE_LIMIT);
  EXPECT_EQ(guess.votes[4], 1);
}
