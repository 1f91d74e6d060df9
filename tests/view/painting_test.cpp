// Painting aids over a recording surface: the named-button grid, the sprite
// table, colour fading, the help-line filter, the row colour tables, the
// run splitting of drawRowRuns and the popup menu layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/result.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "view/painting.h"

namespace {

// Expected positions are relative to the skin grid, so callers add its origin: 263 plus a grid x
// of 200 gives 463. The pressed image lies 18 pixels below the plain one, as the two clip entries
// show with 154 and 172.
TEST(NamedButtonGrid, PositionsWithAndWithoutOnImage) {
  struct Case {
    const char* name;
    uint8_t on;
    int32_t x, y;
  } cases[] = {
      {"clip", 1, 263, 172},   // (463, 372) in the skin
      {"clip", 0, 263, 154},   {"case", 0, 63, 45},     {"lreload", 1, 263, 208},
      {"zip0", 1, 60, 209},    // rows 5 and 6 have no "on" image
      {"hid1", 0, 94, 227},    {"sub1", 0, 230, 209},
  };
  for (const Case& c : cases) {
    // Both start at -1, so a lookup that reports success without writing its results fails the
    // comparisons below.
    int32_t x = -1, y = -1;
    ASSERT_EQ(findNamedButton(c.name, c.on, &x, &y), RESULT_DONE) << c.name;
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
  }
  int32_t x = 0, y = 0;
  EXPECT_EQ(SKIN_GRID_X + 263, 463);
  EXPECT_EQ(findNamedButton("Clip", 0, &x, &y), RESULT_REPORTED);   // case-sensitive
  EXPECT_EQ(findNamedButton("", 0, &x, &y), RESULT_REPORTED);       // the empty grid places
}

// Valid sprite ids run from 0 to 58. An id on either side gives a null pointer and a log entry
// that names it, so a caller must check the pointer before using the sprite.
TEST(SkinSprites, RangeCheckedLookupAndSizes) {
  EXPECT_EQ(getSkinSprite(59), nullptr);
  EXPECT_TRUE(logHas("wrong resid 59"));
  EXPECT_EQ(getSkinSprite(-1), nullptr);
  EXPECT_TRUE(logHas("wrong resid -1"));
  const SkinSprite* last = getSkinSprite(58);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last->tooltip, "bottom of file, next file\n(CONTROL+End)");
  EXPECT_EQ(last->getWidth(), 27);
  EXPECT_EQ(last->getHeight(), 31);
  SkinSprite widthOnly = {10, 10, 5, 7, 0, 0, ""};   // right not beyond left: itself a width
  EXPECT_EQ(widthOnly.getWidth(), 5);
  // The same rule works vertically: bottom 7 does not lie beyond top 10, so 7 is taken as the
  // height itself.
  EXPECT_EQ(widthOnly.getHeight(), 7);
  for (const SkinSprite& s : skinSprites) EXPECT_TRUE(s.tooltip && *s.tooltip);
}

// Sprite 8 measures 30 by 35, so placing it at (100, 50) puts the right edge at 130 and the bottom
// at 85. Both edges still belong to the icon, and 131 is the first x outside.
TEST(PlacedIcon, SetChecksTheIdAndContainsEdges) {
  PlacedIcon icon;
  icon.set(100, 50, 8);
  EXPECT_EQ(icon.getRight(), 130);
  EXPECT_EQ(icon.getBottom(), 85);
  EXPECT_TRUE(icon.contains(130, 85));
  EXPECT_FALSE(icon.contains(131, 85));
  // The icon still holds the size of sprite 8 here. A wrong id has to clear it to zero, or the old
  // 30 by 35 area would keep answering hits.
  icon.set(0, 0, 70);
  EXPECT_TRUE(logHas("wrong resid 70"));
  EXPECT_EQ(icon.width, 0);
  EXPECT_EQ(icon.height, 0);
}

// An x0 of -1 marks a button that has not been placed, which the paint tests rely on. A placed
// rectangle stores x + width and y + height, here 50 and 35, and the hit test includes them.
TEST(ButtonRectTest, EdgesCountAsInside) {
  ButtonRect r;
  r.reset();
  EXPECT_EQ(r.x0, -1);
  r.setFromSize(10, 20, 40, 15);
  EXPECT_TRUE(isPointInButtonRect(10, 20, r));
  EXPECT_TRUE(isPointInButtonRect(50, 35, r));
  EXPECT_FALSE(isPointInButtonRect(51, 35, r));
}

TEST(PaintingAids, FadeBlankAndHelpLines) {
  // Colours hold red in the lowest byte. Fading moves each channel towards 255 by the given
  // percentage and drops the fraction: red is already 255 and stays, while the two zero channels
  // become 127, or 0x7F.
  EXPECT_EQ(fadeToWhite(0x0000FF, 50), 0x7F7FFFu);
  EXPECT_EQ(fadeToWhite(0x123456, 0), 0x123456u);
  EXPECT_EQ(fadeToWhite(0x000000, 100), 0xFFFFFFu);
  // A tab does not count as blank, while a carriage return and the terminator both do.
  EXPECT_FALSE(isBlankOrLineEnd('\t'));
  EXPECT_TRUE(isBlankOrLineEnd('\r'));
  EXPECT_TRUE(isBlankOrLineEnd('\0'));
  // A line can start with a letter and a colon that says where it applies. The x line is dropped
  // for both values of the flag, the w line is kept only for false, and a b line is kept for true
  // as well. The prefix of a kept line is cut off, and lines without one pass unchanged.
  const char* help = "x:never\nw:windows\nplain\n";
  EXPECT_STREQ(skipForeignHelpLines(help, false), "windows\nplain\n");
  EXPECT_STREQ(skipForeignHelpLines(help, true), "plain\n");
  EXPECT_STREQ(skipForeignHelpLines("b:both", true), "both");
  EXPECT_STREQ(skipForeignHelpLines("x:only", false), "");
}

// ---- rows ------------------------------------------------------------------

struct Call {
  std::string what;   // "text", "fill", "mode", "fg", "bg"
  // The meaning depends on the kind of call: a fill stores left, top, right and bottom, a mode
  // call stores the mode in a, and a text stores left, top and right, with the drawing mode in d.
  int32_t a, b, c, d;
  uint32_t colour;
  std::string text;
};

// Colour changes are not recorded as calls. They only update the current state, which text()
// copies into its own record, so a test can ask what colour a run was drawn in without replaying
// the calls before it.
struct RecordingSurface : RowSurface {
  std::vector<Call> calls;
  uint32_t fg = 0, bg = 0xFFFFFF;
  int32_t mode = 1;
  void setMode(int32_t m) override {
    mode = m;
    calls.push_back({"mode", m, 0, 0, 0, 0, ""});
  }
  void setTextColour(uint32_t c) override { fg = c; }
  void setBackColour(uint32_t c) override { bg = c; }
  void fill(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t c) override { calls.push_back({"fill", l, t, r, b, c, ""}); }
  void text(const char* chars, int32_t length, int32_t l, int32_t t, int32_t r, int32_t b) override {
    // Exactly length characters are copied, because a run is a piece of a longer row and does not
    // end with a terminator.
    calls.push_back({"text", l, t, r, b, fg, std::string(chars, (size_t)length)});
    // This replaces the bottom edge stored one line above, so tests cannot check the bottom of a
    // text.
    calls.back().d = mode;   // the mode in effect
    lastBack = bg;
  }
  uint32_t lastBack = 0;
  // Keeps the order of drawing, so index 0 is the first run drawn and neighbouring entries are
  // neighbouring runs.
  std::vector<Call> texts() const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.what == "text") out.push_back(c);
    return out;
  }
};

// Starts from all zeros, so a test sets only the fields it is about. Cells are 8 by 16 pixels,
// which gives the pixel numbers expected below.
RowContext makeContext() {
  RowContext c;
  memset(&c, 0, sizeof(c));
  c.charWidth = 8;
  c.lineHeight = 16;
  // Each slot gets its own grey, so a colour in a result tells which slot it came from: 0x080808
  // can only be slot 8. Slot 0 stays zero.
  for (int i = 1; i <= 10; i++) c.configColours[i] = 0x010101u * (uint32_t)i;
  return c;
}

// Even a row of one colour is split, after 798 characters. The second run must start at 798 x 8 =
// 6384 for the text to join without a gap.
TEST(DrawRowRuns, EightHundredEqualLettersInTwoRuns) {
  std::string text(800, 'a'), attrs(800, 'x');
  RecordingSurface surface;
  RowContext context = makeContext();
  // The clip goes in as the x limit, with -1 for none, and comes back as the width drawn in
  // pixels.
  int32_t clip = -1;
  ASSERT_EQ(drawRowRuns(surface, context, 0, 0, 800, clip, text.c_str(), attrs.c_str(), ROW_KIND_TEXT), RESULT_DONE);
  std::vector<Call> texts = surface.texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text.size(), 798u);
  EXPECT_EQ(texts[1].text.size(), 2u);
  EXPECT_EQ(texts[1].a, 798 * 8);
  EXPECT_EQ(clip, 800 * 8);
}

// 800 columns is the largest row accepted. One more is refused before anything is drawn, and the
// clip keeps the value the caller passed in.
TEST(DrawRowRuns, RefusesMoreThan800Columns) {
  std::string text(801, 'a'), attrs(801, ' ');
  RecordingSurface surface;
  int32_t clip = -1;
  EXPECT_EQ(drawRowRuns(surface, makeContext(), 0, 0, 801, clip, text.c_str(), attrs.c_str(), ROW_KIND_TEXT),
            RESULT_REPORTED);
  EXPECT_TRUE(logHas("int. #2191101"));
  EXPECT_TRUE(surface.calls.empty());
  EXPECT_EQ(clip, -1);
}

// The attribute string has one letter per character: five blanks, three x and five blanks. Each
// change of colour ends a run, which gives "find ", "hit" and " here".
TEST(DrawRowRuns, RunsBreakOnColourAndHitStyle) {
  const char* text = "find hit here";
  const char* attrs = "     xxx     ";
  // The stronger hit colours need both the switch and exactly one hit. With two hits, or with the
  // switch off, the usual pair is used.
  struct Case {
    uint8_t extra;
    int32_t hits;
    uint32_t fg, bg;
  } cases[] = {{1, 1, 0x000090, 0x90E0FF}, {1, 2, 0x0000AA, 0xA0FFFF}, {0, 1, 0x0000AA, 0xA0FFFF}};
  for (const Case& c : cases) {
    RowContext context = makeContext();
    context.extraHighlightSingleHit = c.extra;
    context.hitCount = c.hits;
    EXPECT_EQ(rowTextColour('x', context), c.fg);
    EXPECT_EQ(rowBackColour('x', context), c.bg);
    RecordingSurface surface;
    int32_t clip = -1;
    ASSERT_EQ(drawRowRuns(surface, context, 10, 20, (int32_t)strlen(text), clip, text, attrs, ROW_KIND_TEXT),
              RESULT_DONE);
    std::vector<Call> texts = surface.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "find ");
    EXPECT_EQ(texts[1].text, "hit");
    EXPECT_EQ(texts[1].colour, c.fg);
    EXPECT_EQ(texts[1].d, 2);   // opaque on its background
    // The second run starts after five columns of 8 pixels, counted from the row's x of 10, so at
    // 50.
    EXPECT_EQ(texts[1].a, 10 + 5 * 8);
  }
}

TEST(DrawRowRuns, CurrentFileRowAndMaskRowBackgrounds) {
  RowContext context = makeContext();
  context.showsCurrentFile = 1;
  RecordingSurface surface;
  int32_t clip = -1;
  ASSERT_EQ(drawRowRuns(surface, context, 0, 0, 6, clip, "ab  cd", "ccxx__", ROW_KIND_FIRST), RESULT_DONE);
  // With the current file shown, one colour covers the whole first row, whatever attribute letters
  // it carries.
  for (const Call& c : surface.texts()) EXPECT_EQ(c.colour, 0xBB0000u);
  // the find row: backgrounds are white, columns outside the mask text transparent
  context = makeContext();
  context.findFirst = 2;
  context.findEnd = 5;
  RecordingSurface find;
  clip = -1;
  ASSERT_EQ(drawRowRuns(find, context, 0, 0, 6, clip, "> word", "  xxxx", ROW_KIND_FIND), RESULT_DONE);
  for (const Call& c : find.calls) EXPECT_FALSE(c.what == "fill");
  std::vector<Call> texts = find.texts();
  // Checked before texts[0] is read, since indexing an empty vector would crash the test program.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0].d, 1);
}

TEST(DrawRowRuns, ClipLimitsAndLinkUnderline) {
  RowContext context = makeContext();
  RecordingSurface surface;
  int32_t clip = 5;   // below the row's x 10: nothing drawn
  ASSERT_EQ(drawRowRuns(surface, context, 10, 0, 4, clip, "abcd", "llll", ROW_KIND_TEXT), RESULT_DONE);
  EXPECT_TRUE(surface.texts().empty());
  // A new surface is needed because the recorded calls pile up and are not cleared between two
  // draws.
  RecordingSurface first;
  clip = 10;   // equal to x: only the first column
  ASSERT_EQ(drawRowRuns(first, context, 10, 0, 4, clip, "abcd", "llll", ROW_KIND_TEXT), RESULT_DONE);
  ASSERT_EQ(first.texts().size(), 1u);
  EXPECT_EQ(first.texts()[0].text, "a");
  // The result is a width and not an x: one column of 8 pixels, although the row starts at 10.
  EXPECT_EQ(clip, 8);
  // The link letter adds a fill one pixel high along the bottom of the 16-pixel line, from 15 to
  // 16. Other fills may be recorded too, so the loop looks for this one.
  bool underlined = false;
  for (const Call& c : first.calls)
    if (c.what == "fill" && c.colour == 0xFF0000 && c.b == 15 && c.d == 16) underlined = true;
  EXPECT_TRUE(underlined);
}

// With a negative line spacing the background is drawn by a separate fill that starts 2 pixels
// below the top of the row, and the text goes over it transparently.
TEST(DrawRowRuns, NegativeLineSpacingPadsBackgrounds) {
  RowContext context = makeContext();
  context.lineSpacing = -2;
  RecordingSurface surface;
  int32_t clip = -1;
  ASSERT_EQ(drawRowRuns(surface, context, 0, 0, 6, clip, "ab cd ", "  ss  ", ROW_KIND_TEXT), RESULT_DONE);
  bool padded = false;
  for (const Call& c : surface.calls) {
    // The last fill in this colour decides, so a later one with other edges would set the flag
    // back to false.
    if (c.what == "fill" && c.colour == 0x50FFFF) padded = c.b == 2 && c.d == 16;
    if (c.what == "mode") {
      EXPECT_EQ(c.a, 1);   // always transparent while padding
    }
  }
  EXPECT_TRUE(padded);
}

// Some letters have fixed colours and others read the configured slots: G takes its text colour
// from slot 8, while 0x1C and 0x1D take their backgrounds from slots 9 and 10.
TEST(DrawRowRuns, ColourTables) {
  RowContext context = makeContext();
  struct Case {
    char letter;
    uint32_t fg, bg;
  } cases[] = {{'\t', 0xCCCCCC, 0xFFFFFF}, {0x10, 0xFFFFFF, 0x0000FF}, {'5', 0xAA00AA, 0xFFFFFF},
               {'9', 0x00FFFF, 0xFFFFFF},  {'G', 0x080808, 0xFFFFFF}, {0x1C, 0, 0x090909},
               {0x1D, 0, 0x0A0A0A},        {'F', 0xB00000, 0xB3F5FF}, {'m', 0x0060F0, 0xD0FFFF},
               {'@', 0, 0xFFFFB0},         {'_', 0x999999, 0xFFFFFF}, {'?', 0, 0xFFFFFF}};
  for (const Case& c : cases) {
    // The letter is printed as a number because some of them are control characters that would not
    // show in a failure message.
    EXPECT_EQ(rowTextColour(c.letter, context), c.fg) << (int)c.letter;
    EXPECT_EQ(rowBackColour(c.letter, context), c.bg) << (int)c.letter;
  }
}

// ---- menus -----------------------------------------------------------------

void measureTen(void*, const char* text, int32_t* w, int32_t* h) {
  *w = 7 * (int32_t)strlen(text);
  *h = 14;
}

// The columns stand on either side of the given x of 500: the left one ends at 497 and the right
// one starts at 507. Both come from the width that measureTen reports, 7 pixels a character.
TEST(OpenMenuTest, LayoutHidesUrlItemsAndClosesAway) {
  OpenMenu menu;
  EXPECT_STREQ(menu.items[0].text, "load folder");
  menu.layout(500, 40, false, nullptr, measureTen);
  // W = max(100, 7 x 13) + 6 = 106; H = 20
  EXPECT_EQ(menu.items[0].rect.x0, 500 - 106 - 4 - 3);
  EXPECT_EQ(menu.items[0].rect.x1, 500 - 3);
  EXPECT_EQ(menu.items[5].rect.x0, 507);
  // A hidden item keeps an empty rectangle at zero, and the item after it follows the one before
  // it.
  EXPECT_EQ(menu.items[2].rect.x1, 0);
  EXPECT_EQ(menu.items[3].rect.y0, menu.items[1].rect.y1 + 6);   // the hidden item takes no room
  EXPECT_EQ(menu.items[10].rect.x1, menu.items[5].rect.x1);
  menu.shown = 1;
  // where item 2 would be: nothing or the item below, never 3
  int32_t hit = menu.hitTest(menu.items[1].rect.x0 + 5, menu.items[1].rect.y1 + 3, false);
  // Hit numbers start at 1, so the hidden items[2] would answer as 3, and 0 is left to mean no
  // hit.
  EXPECT_NE(hit, 3);
  EXPECT_EQ(menu.hitTest(menu.items[0].rect.x0, menu.items[0].rect.y0, false), 1);
  // The mouse may stray up to 10 pixels from the menu. At 11 the menu closes, and from then on the
  // same point that hit item 1 gives 0.
  EXPECT_FALSE(menu.closeIfMouseAway(menu.items[0].rect.x0 - 10, 50, 30));
  EXPECT_TRUE(menu.closeIfMouseAway(menu.items[0].rect.x0 - 11, 50, 30));
  EXPECT_EQ(menu.hitTest(menu.items[0].rect.x0, menu.items[0].rect.y0, false), 0);
  menu.layout(500, 40, true, nullptr, measureTen);
  EXPECT_STREQ(menu.items[10].text, "configure loading filters and options");
}

TEST(ClipUrlMenuTest, TwoByTwoGrid) {
  ClipUrlMenu menu;
  EXPECT_STREQ(menu.items[3].text, "stop asking");
  menu.layout(300, 20, nullptr, measureTen);
  EXPECT_EQ(menu.items[0].rect.y0, menu.items[1].rect.y0);
  EXPECT_EQ(menu.items[2].rect.y0, menu.bottom + 6);
  EXPECT_EQ(menu.items[3].rect.x0, menu.items[1].rect.x0);
  menu.shown = 1;
  // The far corner still belongs to the item. Passing true closes the menu on the hit, while the
  // calls with false above leave theirs open.
  EXPECT_EQ(menu.hitTest(menu.items[3].rect.x1, menu.items[3].rect.y1, true), 4);
  EXPECT_EQ(menu.shown, 0);
}

// Items are numbered from 0 here and a miss gives -1, unlike the two menus above. An index outside
// the range reads as 0 and is ignored when set.
TEST(EditModeMenuTest, TogglesAndRange) {
  EditModeMenu menu;
  EXPECT_EQ(menu.getToggle(9), 0);
  menu.setItemRect(0, 0, 0, 10, 10);
  menu.setItemRect(1, 0, 20, 10, 30);
  menu.setItemRect(9, 0, 0, 1, 1);   // ignored
  // Setting an item's rectangle is what marks this menu as shown, so no separate call is needed
  // before the hit tests.
  EXPECT_EQ(menu.shown, 1);
  EXPECT_EQ(menu.hitTestToggle(5, 25), 1);
  EXPECT_EQ(menu.getToggle(1), 1);
  // Hitting item 0 also clears the toggle that item 1 had just received.
  EXPECT_EQ(menu.hitTestToggle(5, 5), 0);
  EXPECT_EQ(menu.getToggle(1), 0);
  EXPECT_EQ(menu.hitTest(50, 50), -1);
}

}  // namespace

namespace {
// The colour goes from full red at age 0 to half faded at 3000 ms, and at 6000 ms the line is
// gone. A stamp that lies in the future, age -2000, counts as new.
TEST(MessageLogOverlay, FadesOverSixSeconds) {
  clearMessageLog();
  int64_t stamp = 1000000;
  struct Case {
    int64_t age;
    int32_t lines;
    uint32_t colour;
  } cases[] = {{-2000, 1, 0x0000FF}, {0, 1, 0x0000FF}, {3000, 1, 0x7F7FFF}, {6000, 0, 0}};
  // The slot and its stamp are written directly, so the age can be chosen exactly without waiting
  // for the clock.
  strcpy(messageLog.lines[0], "[error] disk full");
  messageLog.stamps[0] = stamp;
  for (const Case& c : cases) {
    LogOverlayLine out[MESSAGE_LOG_LINES];
    int32_t left = 0;
    int32_t n = layoutMessageLog(stamp + c.age, 800, 500, 16, 0, false, out, MESSAGE_LOG_LINES, &left);
    ASSERT_EQ(n, c.lines) << c.age;
    // The left edge is filled in even when no line is laid out, so it is checked in every case.
    EXPECT_EQ(left, 400);
    if (n) {
      EXPECT_STREQ(out[0].text, " disk full");   // seven characters of "[error] " cut
      EXPECT_EQ(out[0].colour, c.colour) << c.age;
      EXPECT_EQ(out[0].top, 500);
    }
  }
  clearMessageLog();
}

TEST(MessageLogOverlay, StopsAboveTheTopAndKeepsUntaggedLines) {
  clearMessageLog();
  for (int i = 0; i < 40; i++) {
    snprintf(messageLog.lines[i], MESSAGE_LOG_SLOT, "%s line %d", i == 1 ? "[note]" : "plain", i);
    messageLog.stamps[i] = 5000;
  }
  LogOverlayLine out[MESSAGE_LOG_LINES];
  int32_t left = 0;
  int32_t n = layoutMessageLog(5000, 300, 200, 16, 0, false, out, MESSAGE_LOG_LINES, &left);
  EXPECT_EQ(left, 150);
  // This makes 9 lines with tops 200, 184 and so on to 72. The next would be at 56, above the
  // limit of 64.
  EXPECT_EQ(n, (200 - 64) / 16 + 1);   // tops from 200 down to 64
  EXPECT_STREQ(out[0].text, "plain line 0");
  EXPECT_EQ(out[0].colour, 0x909090u);
  EXPECT_STREQ(out[1].text, "line 1");   // "[note] " cut
  EXPECT_EQ(out[1].colour, 0x4080FFu);
  // With the limit at 180 only the tops 200 and 184 fit, since the next would be 168.
  EXPECT_EQ(layoutMessageLog(5000, 300, 200, 16, 180, true, out, MESSAGE_LOG_LINES, &left), 2);
  clearMessageLog();
}

// A line too wide for the overlay keeps its end: a path gives up its folders
// first, then the start of the line, then everything but the end.
TEST(MessageLogOverlay, ALineTooWideKeepsTheFileNameAndItsEnd) {
  const std::string split =
      "max line length 4096 reached, splitting. file Z:\\src\\linux\\drivers\\gpu\\aux.c, line 1 (12800 times)";
  // Several widths are exact fits. The full line has 98 characters: 46 before the path, 30 of path
  // and 22 after it. Shortening the path to 12 characters gives 46 + 12 + 22 = 80. At 60 the text
  // before the path has to give way as well. The slash in "3/4" does not count as the start of a
  // path.
  struct Case {
    std::string line;
    int32_t width;   // characters: every character is 1 pixel wide here
    std::string expected;
  } cases[] = {
      {split, 200, split},
      {split, (int32_t)split.size(), split},
      {split, 84, "max line length 4096 reached, splitting. file Z:\\...\\gpu\\aux.c, line 1 (12800 times)"},
      {split, 80, "max line length 4096 reached, splitting. file Z:\\...\\aux.c, line 1 (12800 times)"},
      {split, 60, "max line length 4096 reached,...\\aux.c, line 1 (12800 times)"},
      {split, 42, "max line le...\\aux.c, line 1 (12800 times)"},
      {split, 26, "...c, line 1 (12800 times)"},
      {"cannot read: \\\\server\\share\\deep\\folder\\name.txt", 36, "cannot read: \\\\...\\folder\\name.txt"},
      {"cannot read: /home/user/project/name.txt (access denied)", 50,
       "cannot read: /.../project/name.txt (access denied)"},
      {"a line without a path, long enough to be cut", 20, "... enough to be cut"},
      {"3/4 done, and no path in this line at all", 20, "... this line at all"},
  };
  TextWidth width = [](const char*, int32_t length) { return length; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " in " + std::to_string(c.width));
    char out[MESSAGE_LOG_SLOT + 8];
    int32_t length = fitLogLine(c.line.c_str(), (int32_t)c.line.size(), c.width, width, out, (int32_t)sizeof(out));
    EXPECT_EQ(std::string(out), c.expected);
    EXPECT_EQ(length, (int32_t)c.expected.size());
    EXPECT_LE(length, c.width);
  }
  // Wide letters count as wide: the width is measured, not counted.
  TextWidth wideM = [](const char* text, int32_t length) {
    int32_t w = 0;
    for (int32_t i = 0; i < length; i++) w += text[i] == 'M' ? 3 : 1;
    return w;
  };
  char out[64];
  const char* wide = "MMMM C:\\a\\b\\c.txt";
  // The result counts characters, 11, although the text is 15 pixels wide. A third M would make it
  // 18 and too wide.
  EXPECT_EQ(fitLogLine(wide, (int32_t)strlen(wide), 15, wideM, out, (int32_t)sizeof(out)), 11);
  EXPECT_STREQ(out, "MM...\\c.txt");   // 6 + 3 + 6 pixels
  // The output buffer bounds the text.
  EXPECT_EQ(fitLogLine(split.c_str(), (int32_t)split.size(), 200, width, out, 10), 9);
  EXPECT_EQ(std::string(out), split.substr(0, 9));
}
}  // namespace

namespace {
TEST(ScrollBarLayoutTest, TrackAndThumb) {
  // 800 x 600 client, 16-pixel rows, 1000 lines in 35 rows
  ScrollBarLayout bar = layoutScrollBar(800, 600, 16, false, 0, 1000, 35, 0);
  EXPECT_EQ(bar.x, 766);
  EXPECT_EQ(bar.top, 25);
  EXPECT_EQ(bar.bottom, 600 - 48 - 28);
  EXPECT_EQ(bar.trackTop, 37);
  EXPECT_EQ(bar.trackBottom, bar.bottom + 2);
  EXPECT_EQ(bar.thumbY, 37);
  ScrollBarLayout end = layoutScrollBar(800, 600, 16, true, 2, 1000, 35, 5000);   // past the end
  EXPECT_EQ(end.top, 3 * 16 + 25);
  EXPECT_EQ(end.thumbY, end.trackBottom - 15);
  ScrollBarLayout few = layoutScrollBar(800, 600, 16, false, 0, 3, 35, 2);   // total at least 1
  EXPECT_EQ(few.thumbY, few.trackBottom - 15);
}
}  // namespace
