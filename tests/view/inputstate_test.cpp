// Held cursor keys, the waiting-input test with its short afterglow, and the
// bookmark-list hover delay read from the settings.
#include <gtest/gtest.h>

#include "support/testsurroundings.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "view/inputstate.h"
#include "view/typing.h"
#include "view/view.h"
#include "typingtest.h"

using namespace typingtest;

// Checks input state that a view derives from a clock, a few globals and the settings. Key presses
// and releases set and clear bits in one mask, while the waiting-input test stamps the time at
// which it last saw input and keeps answering yes for a while after. The tests move the recorded
// clock by hand, so each time limit is met to the millisecond without sleeping.
TEST(HeldCursorKeys, EachKeyHasItsOwnBitAndEveryChangeIsStamped) {
  RecordingCalls calls;
  View view{testSurroundings()};
  EXPECT_EQ(view.typing.heldCursorKeys, 0);
  EXPECT_EQ(view.typing.heldCursorKeysStamp, 0);
  calls.rec.clock = 5000;
  view.markCursorKeyDown(1);   // left
  view.markCursorKeyDown(4);   // down
  EXPECT_EQ(view.typing.heldCursorKeys, (1 << 1) | (1 << 4));
  EXPECT_EQ(view.typing.heldCursorKeysStamp, 5000);
  calls.rec.clock = 5300;
  view.markCursorKeyUp(1);
  EXPECT_EQ(view.typing.heldCursorKeys, 1 << 4);
  EXPECT_EQ(view.typing.heldCursorKeysStamp, 5300);
  // A release of a key not held changes nothing but the stamp; so does a
  // number no key uses.
  calls.rec.clock = 5400;
  view.markCursorKeyUp(6);
  view.markCursorKeyDown(-1);
  // Numbers outside the key range must be dropped before the shift, since shifting an int by -1 or
  // 40 is undefined.
  view.markCursorKeyDown(40);
  EXPECT_EQ(view.typing.heldCursorKeys, 1 << 4);
  EXPECT_EQ(view.typing.heldCursorKeysStamp, 5400);
  view.markCursorKeyUp(4);
  EXPECT_EQ(view.typing.heldCursorKeys, 0);
}

TEST(WaitingInput, QueueOrHeldButtonCountsAndLingersFor250Ms) {
  RecordingCalls calls;
  View view{testSurroundings()};
  calls.rec.clock = 10000;
  EXPECT_FALSE(view.isInputPending());   // never seen: no afterglow
  calls.rec.inputPending = true;
  EXPECT_TRUE(view.isInputPending());
  EXPECT_EQ(view.typing.inputStamp, 10000);
  calls.rec.inputPending = false;
  // 249 ms after the stamp still counts and 250 ms does not. The yes given here must not renew the
  // stamp, or the next check at 10250 would also succeed.
  calls.rec.clock = 10249;
  EXPECT_TRUE(view.isInputPending());
  calls.rec.clock = 10250;
  EXPECT_FALSE(view.isInputPending());

  uint8_t* buttons[] = {&leftButtonDown, &rightButtonDown, &middleButtonDown};
  for (uint8_t* button : buttons) {
    // A full second outlasts the previous afterglow, so the yes below can come only from the
    // button.
    calls.rec.clock += 1000;
    *button = 1;
    EXPECT_TRUE(view.isInputPending());
    EXPECT_EQ(view.typing.inputStamp, calls.rec.clock);
    *button = 0;
    calls.rec.clock += INPUT_AFTERGLOW_MS;
    EXPECT_FALSE(view.isInputPending());
  }
}

TEST(MouseBookDelay, FollowsTheOptionAndTheSetting) {
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  int32_t saved = liveConfig.mouseBookDelay;
  struct Case {
    int32_t option;
    int32_t setting;
    int32_t expected;
  } cases[] = {{0, 5000, 0}, {0, -1, 0}, {1, 5000, 5000}, {1, 3000, 3000}, {1, -1, -1}};
  // With the option off the delay is 0 whatever the setting; with it on the setting passes through
  // unchanged, -1 included.
  for (const Case& c : cases) {
    EXPECT_EQ(vlConfig.setFlag(OPT_ENABLE_MOUSE_BOOK_DELAY, c.option), 0);
    liveConfig.mouseBookDelay = c.setting;
    EXPECT_EQ(getMouseBookDelay(), c.expected) << c.option << " " << c.setting;
  }
  // Both the setting and the option row are global, so they are put back for later tests.
  liveConfig.mouseBookDelay = saved;
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
}
