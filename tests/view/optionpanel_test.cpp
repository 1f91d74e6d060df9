// The quick option panel: its layout against the right limit, a box click
// that flips a switch and keeps the panel, a label click that flips it and
// closes the panel with its status, the switches that exclude each other,
// the word-highlight delay, and hiding when the mouse leaves.
#include <gtest/gtest.h>

#include <cstring>

#include "search/codepage.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "view/optionpanel.h"
#include "view/typingtest.h"
#include "view/view.h"

using namespace typingtest;

namespace {

// Every label 50 x 12 pixels: item height 16, item width 74.
void measureFixed(void*, const char*, int32_t* w, int32_t* h) {
  *w = 50;
  *h = 12;
}

class OptionPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("a.txt", {"alpha"}));
    view = viewOver(store);
    panel().toggleShown();
    panel().layout(300, 400, 1000, false, nullptr, measureFixed);
  }
  OptionPanel& panel() { return view->optionPanel; }
  TextStore store{&codePageSignatures()};
  std::unique_ptr<View> view;
};

TEST_F(OptionPanelTest, ColumnsSitBesideTheAnchorAndKeepInsideTheRightLimit) {
  const ButtonRect& first = panel().items[0].rect;
  EXPECT_EQ(first.x0, 300 - 74 - 7);
  EXPECT_EQ(first.x1, first.x0 + 78);
  EXPECT_EQ(first.y0, 400 - (9 * 20 + 10));
  EXPECT_EQ(panel().items[1].rect.y0, first.y1 + 6);
  EXPECT_EQ(panel().items[9].rect.x0, 307);
  EXPECT_EQ(panel().bottom, panel().items[8].rect.y1);
  EXPECT_EQ(panel().boxes[0].x1, first.x1 - 4);
  EXPECT_EQ(panel().boxes[9].x0, panel().items[9].rect.x0 + 4);
  // Near the right limit the panel moves left around limit - item width, never below 0.
  panel().layout(950, 400, 1000, false, nullptr, measureFixed);
  EXPECT_EQ(panel().items[9].rect.x0, 1000 - 74 + 7);
  panel().layout(10, 400, 50, false, nullptr, measureFixed);
  EXPECT_EQ(panel().items[9].rect.x0, 7);
}

TEST_F(OptionPanelTest, ABoxClickFlipsAndKeepsThePanelALabelClickClosesItWithItsState) {
  view->search.state.findExpr.caseSensitive = 0;
  const ButtonRect& box = panel().boxes[17];
  EXPECT_EQ(panel().click(box.x0, box.y0), -1);
  EXPECT_TRUE(panel().shown);
  EXPECT_EQ(view->search.state.findExpr.caseSensitive, 1);
  const ButtonRect& label = panel().items[17].rect;
  EXPECT_EQ(panel().click(label.x1, label.y0), 18);
  EXPECT_FALSE(panel().shown);
  EXPECT_EQ(view->search.state.findExpr.caseSensitive, 0);
  EXPECT_STREQ(view->status.statusText, "case = OFF");
  panel().toggleShown();
  EXPECT_EQ(panel().click(label.x1, label.y0), 18);
  EXPECT_STREQ(view->status.statusText, "case = ON");
  EXPECT_EQ(panel().click(label.x1, label.y0), 0);   // hidden: nothing is hit
  panel().toggleShown();
  EXPECT_EQ(panel().click(0, 0), 0);
}

TEST_F(OptionPanelTest, OneClickSearchAndOneClickEditExcludeEachOther) {
  ASSERT_EQ(vlConfig.setFlag(OPT_ONE_CLICK_EDIT, 1), 0);
  view->display.oneClickSearch = 0;
  panel().toggleSwitch(3);
  EXPECT_TRUE(panel().getSwitch(3));
  EXPECT_EQ(vlConfig.getFlag(OPT_ONE_CLICK_EDIT), 0);
  panel().toggleSwitch(2);
  EXPECT_EQ(vlConfig.getFlag(OPT_ONE_CLICK_EDIT), 1);
  EXPECT_EQ(view->display.oneClickSearch, 0);
  ASSERT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  EXPECT_TRUE(panel().isGreyLabel(2));
  EXPECT_TRUE(panel().isGreyLabel(3));
  EXPECT_FALSE(panel().isGreyLabel(4));
  ASSERT_EQ(vlConfig.setFlag(OPT_ASSIST, 0), 0);
  EXPECT_FALSE(panel().getSwitch(18));
  EXPECT_FALSE(panel().getSwitch(-1));
}

TEST_F(OptionPanelTest, AltOverHighlightNegatesTheDelay) {
  int32_t saved = liveConfig.wordShowDelay;
  struct Case {
    int32_t before, after;
  } cases[] = {{0, 100}, {800, -800}, {-800, 800}};
  for (const Case& c : cases) {
    liveConfig.wordShowDelay = c.before;
    panel().toggleSwitch(6);
    EXPECT_EQ(liveConfig.wordShowDelay, c.after) << c.before;
    EXPECT_EQ(panel().getSwitch(6), c.after > 0);
  }
  liveConfig.wordShowDelay = saved;
}

TEST_F(OptionPanelTest, LeavingHidesItButTheMouseMayRestOnTheAnchorFirst) {
  const int32_t anchorTop = 404, anchorBottom = 419;
  const ButtonRect& first = panel().items[0].rect;
  EXPECT_FALSE(panel().hideOnMouseLeave(300, 410, anchorTop, anchorBottom));   // on the anchor, not entered
  EXPECT_FALSE(panel().entered);
  EXPECT_FALSE(panel().hideOnMouseLeave(300, 380, anchorTop, anchorBottom));
  EXPECT_TRUE(panel().entered);
  EXPECT_TRUE(panel().hideOnMouseLeave(300, 410, anchorTop, anchorBottom));   // back down onto the anchor
  EXPECT_FALSE(panel().shown);
  panel().toggleShown();
  EXPECT_TRUE(panel().hideOnMouseLeave(first.x0 - 11, 380, anchorTop, anchorBottom));
  panel().toggleShown();
  EXPECT_TRUE(panel().hideOnMouseLeave(300, first.y0 - 11, anchorTop, anchorBottom));
}

}  // namespace
