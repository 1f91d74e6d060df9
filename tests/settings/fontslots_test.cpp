// Font slots, the row digest, configuration lines applied to rows and rows
// written back as lines, and the configuration-path row.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/result.h"
#include "settings/optiontable_fixture.h"
#include "support/fixtures.h"

namespace {

// A copy of one font slot for comparison. The elements are width, height, weight, spacing, pitch
// and family, quality, output precision and character set, in this order; the height is stored as
// a positive number.
struct SlotView {
  std::string name;
  int32_t elements[8];
  int32_t spacingRow;   // -999 for the menu font, which has none
};

// Finds the rows of a slot from the id of its name row: the number array is the next row and the
// spacing has its own row two further on. Row 190 for the book font thus leads to array 191 and
// spacing 193. Slot 4 has no such spacing row, so nothing is read for it.
SlotView readSlot(int32_t slot) {
  SlotView view;
  int32_t nameId = fontNameIds[slot];
  view.name = vlConfig.getFontName(slot);
  for (int32_t i = 0; i < 8; i++) view.elements[i] = vlConfig.getArrayValue(nameId + 1, i);
  view.spacingRow = slot < 4 ? vlConfig.getInt(nameId + 3) : -999;
  return view;
}

// Compares as many elements as the list holds, so a shorter list would leave the rest unchecked.
// Spacing is passed twice, as element 3 and as the separate row, because the two places must
// agree.
void expectSlot(int32_t slot, const char* name, std::initializer_list<int32_t> elements, int32_t spacingRow) {
  SCOPED_TRACE(slot);
  SlotView view = readSlot(slot);
  EXPECT_EQ(view.name, name);
  int32_t i = 0;
  for (int32_t e : elements) EXPECT_EQ(view.elements[i++], e) << "element " << (i - 1);
  EXPECT_EQ(view.spacingRow, spacingRow);
}

// Returns exactly the bytes writeKeyLine put into a new file, and its result through the pointer.
// The file is closed before it is read, since the text may still be in the buffer of the stream. A
// null first argument asks for an appended line, any other for a replacing one.
std::string writtenLine(const char* replaced, int32_t id, int32_t* result) {
  TempDir dir;
  std::string path = dir.file("line.txt");
  FILE* file = fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  *result = vlConfig.writeKeyLine(replaced, file, id);
  fclose(file);
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Hands over the value both as text and as a number, made by the same conversion that
// ValueFormsGiveTheirNumbers checks; the type of the row decides which of them counts.
int32_t applyLine(const char* key, const char* value) {
  return vlConfig.applyConfigLine(key, value, configValueNumber(value));
}

}  // namespace

// ---- font slots -----------------------------------------------------------------

TEST_F(OptionTableTest, DefaultFontsFillNameArrayAndSpacingRow) {
  expectSlot(0, "Fixedsys", {8, 12, 400, 0, 0, 0, 0, 0}, 0);
  expectSlot(1, "Courier New", {0, 19, 700, 0, 0, 0, 0, 0}, 0);
  // The only default with a spacing other than 0; it must show in the array and in the separate
  // row.
  expectSlot(2, "Arial", {7, 10, 500, -1, 0, 0, 0, 0}, -1);
  expectSlot(3, "Courier New", {0, 13, 500, 0, 0, 0, 0, 0}, 0);
  expectSlot(4, "Arial", {8, 18, 800, 0, 0, 0, 0, 0}, -999);
}

TEST_F(OptionTableTest, LinuxModeChangesOnlyTheFirstMainFont) {
  linuxMode = 1;
  // The mode is looked at when the defaults are set, so changing it has no effect on the rows
  // until this call.
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  expectSlot(0, "Courier New", {8, 18, 600, -2, 0, 0, 0, 0}, -2);
  expectSlot(1, "Courier New", {0, 19, 700, 0, 0, 0, 0, 0}, 0);
  expectSlot(4, "Arial", {8, 18, 800, 0, 0, 0, 0, 0}, -999);
}

TEST_F(OptionTableTest, AFontRecordRoundTripsWithItsHeightNegated) {
  // The face name is left empty on purpose: setFont stores only the numbers, and the slot must
  // still be called "Courier New" afterwards.
  FontRecord font = {};
  font.height = -16;
  font.width = 9;
  font.weight = 700;
  font.pitchAndFamily = 49;
  font.quality = 5;
  font.outPrecision = 3;
  font.charSet = 204;
  ASSERT_EQ(vlConfig.setFont(1, &font, 2), 0);
  // The record has height -16 and the row 16. The sign is turned again on the way back, so rows
  // and configuration lines show plain sizes while the record keeps the negative form that means
  // character height.
  expectSlot(1, "Courier New", {9, 16, 700, 2, 49, 5, 3, 204}, 2);

  FontRecord back;
  // Filled with a pattern so that a field getFont forgets to set shows up as a wrong number; the
  // 99 in spacing does the same.
  memset(&back, 0x55, sizeof(back));
  int32_t spacing = 99;
  ASSERT_EQ(vlConfig.getFont(1, &back, &spacing), 0);
  EXPECT_EQ(back.height, -16);
  EXPECT_EQ(back.width, 9);
  EXPECT_EQ(back.weight, 700);
  EXPECT_EQ(back.pitchAndFamily, 49);
  EXPECT_EQ(back.quality, 5);
  EXPECT_EQ(back.outPrecision, 3);
  EXPECT_EQ(back.charSet, 204);
  EXPECT_STREQ(back.faceName, "Courier New");
  EXPECT_EQ(spacing, 2);

  // The spacing goes into element 3 of the array alone. ROW_SPARE is checked to see that it was
  // not written somewhere else.
  ASSERT_EQ(vlConfig.setFont(4, &font, 3), 0);   // the menu font has no spacing row
  EXPECT_EQ(vlConfig.getArrayValue(ROW_MENU_FONT_RECORD, 3), 3);
  EXPECT_STREQ(vlConfig.getString(ROW_SPARE), "");
  EXPECT_TRUE(logEmpty());
}

TEST_F(OptionTableTest, SlotNumbersOutsideZeroToFourAreReported) {
  FontRecord font = {};
  int32_t spacing = 0;
  // The two numbers just outside the valid range.
  for (int32_t slot : {-1, 5}) {
    SCOPED_TRACE(slot);
    std::string message = "[error] error: wrong fnum " + std::to_string(slot);
    EXPECT_EQ(vlConfig.setFontName(slot, "Arial"), RESULT_REPORTED);
    EXPECT_EQ(newestLogLine(), message);
    // getFontName logs the same message as setFontName, so without this the next check could be
    // met by the older entry. The name comes back as an empty string, which callers can use
    // without a null test.
    clearMessageLog();
    EXPECT_STREQ(vlConfig.getFontName(slot), "");
    EXPECT_EQ(newestLogLine(), message);
    EXPECT_EQ(vlConfig.setFont(slot, &font, 0), RESULT_REPORTED);
    EXPECT_EQ(vlConfig.getFont(slot, &font, &spacing), RESULT_REPORTED);
  }
}

TEST_F(OptionTableTest, FaceNamesLongerThanAFontFaceHoldsAreRefused) {
  // 31 characters and the terminating zero fill the face name of a font record. One more is
  // refused rather than cut, and the former name stays.
  std::string fits(31, 'f');
  EXPECT_EQ(vlConfig.setFontName(2, fits.c_str()), 0);
  EXPECT_EQ(vlConfig.getFontName(2), fits);
  std::string tooLong(32, 'g');
  EXPECT_EQ(vlConfig.setFontName(2, tooLong.c_str()), RESULT_REPORTED);
  EXPECT_EQ(newestLogLine(), "[error] error: font name too long: bookfont " + tooLong);
  EXPECT_EQ(vlConfig.getFontName(2), fits);
}

TEST_F(OptionTableTest, AFaceNameWrittenIntoTheRowDirectlyIsCutVisiblyInTheRecord) {
  std::string longName(60, 'n');
  // Writes the row without the length check of setFontName, so the row can hold more than a
  // record. The cut is made in getFont and logged; the row itself is not what gets shortened.
  ASSERT_EQ(vlConfig.setString(OPT_MAIN_FONT, longName.c_str()), 0);
  FontRecord font;
  int32_t spacing = 0;
  ASSERT_EQ(vlConfig.getFont(0, &font, &spacing), 0);
  EXPECT_EQ(std::string(font.faceName), longName.substr(0, 31));
  EXPECT_TRUE(logHas("font name cut to 31 characters"));
}

// ---- digest ------------------------------------------------------------------------

TEST_F(OptionTableTest, DigestIsTheMd5OfTheRowContents) {
  // The empty text shows the byte order: its MD5 starts with d4 1d 8c d9 8f 00 b2 04, which read
  // as a little-endian number is 04b2008fd98c1dd4. The text of 80 characters is longer than one
  // 64-byte block of MD5.
  struct Case {
    const char* text;
    uint64_t digest;   // first 8 MD5 bytes, little-endian
  } cases[] = {
      {"", 0x04b2008fd98c1dd4ull},
      {"abc", 0xb04fd23c98500190ull},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       0x55c9e32ba2f4ed57ull},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0x4971b580d4424801ull},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vlConfig.setString(ROW_REGISTER_FIELD, c.text), 0);
    // The same id as start and end limits the digest to this one row.
    EXPECT_EQ(vlConfig.digestValues(ROW_REGISTER_FIELD, ROW_REGISTER_FIELD), c.digest) << c.text;
  }
  EXPECT_EQ(vlConfig.digestValues(164, ROW_FONT_HEAD_ARRAY), 0x1f9054107dee3a05ull);   // "name" and 32 zero bytes
  EXPECT_EQ(vlConfig.digestValues(ROW_MAIN_FONT_SPACING, ROW_MAIN_FONT_SPACING), 0x3277294384ffd3f1ull);   // an int row's four bytes
  // The same number as for the empty text above, so a change of a bool row cannot be noticed
  // through the digest.
  EXPECT_EQ(vlConfig.digestValues(OPT_USE_MAIN_FONT_1, OPT_USE_MAIN_FONT_1), 0x04b2008fd98c1dd4ull);   // a bool adds nothing
}

TEST_F(OptionTableTest, FontDigestChangesWithFontSettingsButNotWithRadioButtons) {
  // The range holds the fonts together with the buttons that choose between them. A changed digest
  // can therefore mean that fonts have to be made again, while a mere switch leaves it as it was.
  uint64_t base = vlConfig.digestValues(OPT_USE_MAIN_FONT_1, 214);
  EXPECT_EQ(vlConfig.digestValues(OPT_USE_MAIN_FONT_1, 214), base);

  EXPECT_EQ(vlConfig.setFlag(OPT_USE_MAIN_FONT_1, 0), 0);
  EXPECT_EQ(vlConfig.setFlag(OPT_USE_MAIN_FONT_2, 1), 0);
  EXPECT_EQ(vlConfig.setFlag(OPT_USE_BOOK_FONT_1, 0), 0);
  EXPECT_EQ(vlConfig.setFlag(OPT_USE_BOOK_FONT_2, 1), 0);
  EXPECT_EQ(vlConfig.digestValues(OPT_USE_MAIN_FONT_1, 214), base);

  EXPECT_EQ(vlConfig.setFontName(3, "Consolas"), 0);
  EXPECT_NE(vlConfig.digestValues(OPT_USE_MAIN_FONT_1, 214), base);
  EXPECT_EQ(vlConfig.setFontName(3, "Courier New"), 0);
  // Putting the old name back restores the old digest: it depends on the present content only, not
  // on whether something was written.
  EXPECT_EQ(vlConfig.digestValues(OPT_USE_MAIN_FONT_1, 214), base);

  EXPECT_EQ(vlConfig.setArrayValue(ROW_MENU_FONT_RECORD, 7, 1), 0);
  EXPECT_NE(vlConfig.digestValues(OPT_USE_MAIN_FONT_1, 214), base);
  EXPECT_EQ(vlConfig.setArrayValue(ROW_MENU_FONT_RECORD, 7, 0), 0);
  // The default spacing of the book font is -1, so 0 is a real change.
  EXPECT_EQ(vlConfig.setInt(ROW_BOOK_FONT_SPACING, 0), 0);
  EXPECT_NE(vlConfig.digestValues(OPT_USE_MAIN_FONT_1, 214), base);
}

TEST_F(OptionTableTest, DigestOfABadRangeIsZeroAndReported) {
  // Three kinds of bad range: a start before the first row, an end behind the last one, and a
  // start behind the end. The result 0 tells the caller that there is no digest.
  EXPECT_EQ(vlConfig.digestValues(OPTION_FIRST_ID - 1, 214), 0u);
  EXPECT_EQ(newestLogLine(), "[error] error: int. #21121101");
  EXPECT_EQ(vlConfig.digestValues(OPT_USE_MAIN_FONT_1, 300), 0u);
  EXPECT_EQ(vlConfig.digestValues(214, OPT_USE_MAIN_FONT_1), 0u);
}

// ---- configuration lines -------------------------------------------------------------

TEST_F(OptionTableTest, ValueFormsGiveTheirNumbers) {
  // Words count first, then hexadecimal with 0x, then decimal digits up to the first other
  // character, so "12abc" gives 12. Text without a number gives 0, the same as "no"; a caller that
  // must tell them apart has to look at the text.
  struct Case {
    const char* value;
    int32_t number;
  } cases[] = {{"yes", 1},   {"true", 1}, {"on", 1},   {"no", 0},    {"false", 0},
               {"off", 0},   {"0x1F", 31}, {"0xff", 255}, {"12", 12}, {"-3", -3},
               {"12abc", 12}, {"abc", 0}, {"", 0},     {"default", 0}};
  for (const Case& c : cases) EXPECT_EQ(configValueNumber(c.value), c.number) << c.value;
}

TEST_F(OptionTableTest, ConfigLinesLandInTheirRows) {
  struct Case {
    const char* key;
    const char* value;
    // 1 when the table took the key, 0 when it has no such key, as with maxload, which the caller
    // must then handle itself.
    int32_t result;
    int32_t id;            // row to look at, 0 none
    const char* text;      // expected string row text, or null for a number row
    int32_t number;
  } cases[] = {
      {"autoreload", "yes", 1, OPT_AUTO_RELOAD, nullptr, 1},
      {"AUTORELOAD", "off", 1, OPT_AUTO_RELOAD, nullptr, 0},
      {"AutoReload", "on", 1, OPT_AUTO_RELOAD, nullptr, 1},
      {"casesearch", "true", 1, OPT_CASE_SEARCH, nullptr, 1},
      {"autofilter", "0", 1, OPT_AUTO_FILTER, nullptr, 0},
      {"saveConfigOnExit", "no", 1, 248, nullptr, 0},
      {"saveconfigonexit", "yes", 1, 248, nullptr, 1},
      {"markcase", "0x2", 1, OPT_MARK_CASE, nullptr, 2},
      {"filemask", ".txt !.bak", 1, OPT_FILE_MASK, ".txt !.bak", 0},
      {"dirmask", "!\\tmp !\\save", 1, OPT_DIR_MASK, "!\\tmp !\\save", 0},
      {"runeditor", "edit \"$absfile\" -l", 1, 241, "edit \"$absfile\" -l", 0},
      {"historymaxsteps", "7", 1, OPT_HISTORY_STEPS, "7", 0},
      {"reloaddelaysizemb", "10", 1, OPT_RELOAD_DELAY_SIZE_MB, "10", 0},
      {"nosuchkey", "yes", 0, 0, nullptr, 0},
      {"maxload", "300", 0, 0, nullptr, 0},
      {"", "yes", 0, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    // The record of mapped keys grows across calls, so it is emptied before each line to make the
    // count of one below meaningful.
    mapped().clear();
    EXPECT_EQ(applyLine(c.key, c.value), c.result);
    if (!c.id) {
      EXPECT_TRUE(mapped().empty());
      continue;
    }
    if (c.text)
      EXPECT_STREQ(vlConfig.getString(c.id), c.text);
    else
      EXPECT_EQ(vlConfig.getFlag(c.id), c.number);
    ASSERT_EQ(mapped().size(), 1u);
    EXPECT_EQ(mapped()[0].first, c.id);
    // Keys are found without regard to case, but the record keeps the spelling of the line, so
    // "AUTORELOAD" is expected here as written.
    EXPECT_EQ(mapped()[0].second, c.key);
    EXPECT_TRUE(wasTouched(c.id));
  }
  EXPECT_TRUE(logEmpty());
  // The row holds the text "7" from the table above, and the getter answers one more than that.
  EXPECT_EQ(vlConfig.getHistorySteps(), 8);
}

TEST_F(OptionTableTest, ATooLongValueIsReportedAndTheRowKeepsItsText) {
  // Too long for this row, while autoreloadmask takes 2048 characters below: the limit belongs to
  // the row. The result is 1 even for the refused value, because the key was recognised; only the
  // log tells of the refusal.
  std::string tooLong(513, 'm');
  EXPECT_EQ(applyLine("filemask", tooLong.c_str()), 1);
  EXPECT_EQ(newestLogLine(), "[error] error: string too long for id=140");
  EXPECT_STREQ(vlConfig.getString(OPT_FILE_MASK), ".cpp .hpp .txt");
  std::string longMask(2048, 'r');
  EXPECT_EQ(applyLine("autoreloadmask", longMask.c_str()), 1);
  EXPECT_EQ(vlConfig.getString(OPT_AUTO_RELOAD_MASK), longMask);
}

TEST_F(OptionTableTest, LoadSwitchesAlsoSetTheLibraryOptions) {
  struct Case {
    const char* key;
    // Points into globalOptions, so the loop can check that the library follows the row both when
    // switched on and when switched off.
    uint8_t* option;
  } cases[] = {
      {"loadsub", &globalOptions.includeSubdirs},
      {"loadhidden", &globalOptions.includeHidden},
      {"loadzips", &globalOptions.readArchives},
      {"loadbin", &globalOptions.includeBinaries},
      {"loadutf", &globalOptions.detectUtf16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(applyLine(c.key, "on"), 1);
    EXPECT_EQ(*c.option, 1);
    EXPECT_EQ(applyLine(c.key, "no"), 1);
    EXPECT_EQ(*c.option, 0);
  }
  // localOptions has to follow too, here after the "no" from the loop and then after an upper-case
  // key.
  EXPECT_EQ(localOptions.includeSubdirs, 0);
  applyLine("LOADSUB", "yes");
  EXPECT_EQ(localOptions.includeSubdirs, 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_LOAD_SUB), 1);
  // The setter and the getter must meet in the same option that the loadzips line changes.
  setLoadZips(true);
  EXPECT_TRUE(getUseArchives());
  setLoadZips(false);
  EXPECT_FALSE(getUseArchives());
}

// Whichever of the two is switched on first wins. The later line is refused with a message naming
// both keys, but returns 1 since the key is known, so it is not reported as unknown as well.
TEST_F(OptionTableTest, OneClickSearchAndOneClickEditExcludeEachOther) {
  EXPECT_EQ(applyLine("oneclickedit", "yes"), 1);
  EXPECT_EQ(applyLine("oneclicksearch", "yes"), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_ONE_CLICK_SEARCH), 0);
  EXPECT_EQ(newestLogLine(), "[error] error: config: oneclickedit excludes oneclicksearch");

  // The exclusion concerns switching on only. Both are set to off here so that the second half can
  // start with the other key.
  EXPECT_EQ(applyLine("oneclicksearch", "no"), 1);   // switching off is always allowed
  EXPECT_EQ(applyLine("oneclickedit", "no"), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_ONE_CLICK_EDIT), 0);

  clearMessageLog();
  EXPECT_EQ(applyLine("oneclicksearch", "yes"), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_ONE_CLICK_SEARCH), 1);
  mapped().clear();
  EXPECT_EQ(applyLine("oneclickedit", "on"), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_ONE_CLICK_EDIT), 0);
  EXPECT_EQ(newestLogLine(), "[error] error: config: oneclicksearch excludes oneclickedit");
  // A refused line is not recorded for its row, unlike the accepted lines in the tests above.
  EXPECT_TRUE(mapped().empty());
}

TEST_F(OptionTableTest, FontLinesSetNameNumbersAndSpacing) {
  // "default" keeps the built-in font, but the line is still recorded for its row, so a later save
  // can find it.
  EXPECT_EQ(applyLine("mainfont", "default"), 1);
  expectSlot(0, "Fixedsys", {8, 12, 400, 0, 0, 0, 0, 0}, 0);
  ASSERT_EQ(mapped().size(), 1u);
  EXPECT_EQ(mapped()[0].first, OPT_MAIN_FONT);

  // The numbers follow the order of the array: width 8, height 16, weight 400, spacing 1. Spacing
  // is copied to its own row, and the record read back below has the height as -16.
  EXPECT_EQ(applyLine("mainfont", "Lucida Console,8,16,400,1,0,0,0,0"), 1);
  expectSlot(0, "Lucida Console", {8, 16, 400, 1, 0, 0, 0, 0}, 1);
  FontRecord font;
  int32_t spacing = 0;
  EXPECT_EQ(vlConfig.getFont(0, &font, &spacing), 0);
  EXPECT_EQ(font.height, -16);
  EXPECT_EQ(font.width, 8);
  EXPECT_EQ(font.weight, 400);
  EXPECT_EQ(spacing, 1);
  EXPECT_STREQ(font.faceName, "Lucida Console");
  EXPECT_EQ(vlConfig.getInt(ROW_MAIN_FONT_SPACING), 1);
  EXPECT_TRUE(wasTouched(172));

  // Numbers left out become 0 and do not keep the default of the slot: the height of 18 and the
  // weight of 800 are gone after this line.
  EXPECT_EQ(applyLine("MenuFont", "Tahoma,9"), 1);   // missing numbers are 0
  expectSlot(4, "Tahoma", {9, 0, 0, 0, 0, 0, 0, 0}, -999);
  EXPECT_EQ(applyLine("bookfont2", "Consolas,0,14,400,-2"), 1);
  expectSlot(3, "Consolas", {0, 14, 400, -2, 0, 0, 0, 0}, -2);
  EXPECT_TRUE(logEmpty());
}

// A name without a comma and numbers is refused, and so is a name that does not fit a font face.
// Such a line returns 0, is not recorded, and is repeated in the message with the key as typed.
TEST_F(OptionTableTest, MalformedFontLinesLeaveTheSlotUnchanged) {
  struct Case {
    const char* key;
    const char* value;
    const char* message;
  } cases[] = {
      {"mainfont", "Consolas", "wrong font syntax: mainfont Consolas"},
      {"MAINFONT2", "Consolas 8 16", "wrong font syntax: MAINFONT2 Consolas 8 16"},
      {"bookfont", "AVeryLongFontFaceNameOfThirtyTwoX,7,10",
       "font name too long: bookfont AVeryLongFontFaceNameOfThirtyTwoX,7,10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    mapped().clear();
    EXPECT_EQ(applyLine(c.key, c.value), 0);
    EXPECT_EQ(newestLogLine(), std::string("[error] error: ") + c.message);
    EXPECT_TRUE(mapped().empty());
  }
  // The first three slots still have all their defaults, so a line is judged before any part of it
  // is stored. For the too long book font this means that 7 and 10 did not get into the array
  // either.
  expectSlot(0, "Fixedsys", {8, 12, 400, 0, 0, 0, 0, 0}, 0);
  expectSlot(1, "Courier New", {0, 19, 700, 0, 0, 0, 0, 0}, 0);
  expectSlot(2, "Arial", {7, 10, 500, -1, 0, 0, 0, 0}, -1);

  std::string longest(31, 'L');
  // The longest name that fits is accepted, which puts the limit exactly between 31 and 32
  // characters.
  EXPECT_EQ(applyLine("bookfont", (longest + ",7,10").c_str()), 1);
  expectSlot(2, longest.c_str(), {7, 10, 0, 0, 0, 0, 0, 0}, 0);
}

TEST_F(OptionTableTest, AFontLineWithMoreThanEightNumbersKeepsTheFirstEight) {
  // Ten numbers for eight places: 9 and 10 are dropped with a message naming array row 191, and
  // the line still counts as accepted. The spacing row gets the fourth number.
  EXPECT_EQ(applyLine("bookfont", "Verdana,1,2,3,4,5,6,7,8,9,10"), 1);
  expectSlot(2, "Verdana", {1, 2, 3, 4, 5, 6, 7, 8}, 4);
  EXPECT_TRUE(logHas("error: config overflow 191 8"));
}

TEST_F(OptionTableTest, SecondFontSwitchesSelectTheFontsInUse) {
  // The two rows of a font pair act like radio buttons: one line sets both, and the variable the
  // program draws with follows.
  EXPECT_EQ(applyLine("usemainfont2", "no"), 1);
  EXPECT_EQ(useMainFont2, 0);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_MAIN_FONT_1), 1);
  EXPECT_EQ(applyLine("usemainfont2", "yes"), 1);
  EXPECT_EQ(useMainFont2, 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_MAIN_FONT_2), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_MAIN_FONT_1), 0);

  bookmarkStyle = 1;
  EXPECT_EQ(applyLine("usebookfont2", "1"), 1);
  // 3 is the former 1 with the bit of value 2 added, so the style that was set before is still
  // contained in it.
  EXPECT_EQ(bookmarkStyle, 3);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_BOOK_FONT_2), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_BOOK_FONT_1), 0);

  // With the links null the switch has no variable to set and must not follow the pointer. The
  // reset puts the pairs back to the first font, so the rows can be seen to change again.
  tableLinks.useMainFont2 = nullptr;   // no font set yet: the rows still follow
  tableLinks.bookmarkStyle = nullptr;
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  EXPECT_EQ(applyLine("usemainfont2", "yes"), 1);
  EXPECT_EQ(applyLine("usebookfont2", "yes"), 1);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_MAIN_FONT_1), 0);
  EXPECT_EQ(vlConfig.getFlag(OPT_USE_BOOK_FONT_1), 0);
}

// ---- rows written back -----------------------------------------------------------------

TEST_F(OptionTableTest, RowsAreWrittenBackAsKeyBlankValueAndCrLf) {
  // The changed rows make sure that current values are written, not defaults. The emptied history
  // row covers a value without text: key and blank are still written, which keeps the line
  // readable.
  EXPECT_EQ(vlConfig.setFlag(OPT_AUTO_RELOAD, 1), 0);
  EXPECT_EQ(vlConfig.setString(OPT_FILE_MASK, ".txt .md"), 0);
  EXPECT_EQ(vlConfig.setString(OPT_HISTORY_STEPS, ""), 0);
  struct Case {
    int32_t id;
    // A new line starts with a line break that sets it apart from the text before it; a replacing
    // one must not, or each save would add an empty line to the file.
    bool replacing;
    const char* line;
  } cases[] = {
      {145, false, "\r\nautoreload yes\r\n"},
      {145, true, "autoreload yes\r\n"},
      {153, true, "loadhidden no\r\n"},
      {248, true, "saveConfigOnExit yes\r\n"},
      {140, true, "filemask .txt .md\r\n"},
      {274, true, "historymaxsteps \r\n"},
      {241, false, "\r\nruneditor notepad \"$absfile\"\r\n"},
      {172, true, "mainfont Fixedsys,8,12,400,0,0,0,0,0\r\n"},
      {190, false, "\r\nbookfont Arial,7,10,500,-1,0,0,0,0\r\n"},
      {208, true, "menufont Arial,8,18,800,0,0,0,0,0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int32_t result = 0;
    EXPECT_EQ(writtenLine(c.replacing ? "old line" : nullptr, c.id, &result), c.line);
    EXPECT_EQ(result, 1);
  }
  EXPECT_TRUE(logEmpty());
  // A bool row can hold a number other than 0 and 1. Anything but 0 is written as "yes", so the 9
  // does not come back from the file.
  EXPECT_EQ(vlConfig.setFlag(OPT_AUTO_RELOAD, 9), 0);
  int32_t result = 0;
  EXPECT_EQ(writtenLine("x", 145, &result), "autoreload yes\r\n");
}

TEST_F(OptionTableTest, OnlyKeyedRowsAreWrittenBack) {
  int32_t result = 0;
  // Rows 107 and 173 exist but have no key: a line for them could not be read back, so nothing is
  // written and the result is 9. Id 300 is no row at all and gives 0.
  EXPECT_EQ(writtenLine(nullptr, 107, &result), "");
  EXPECT_EQ(result, 9);
  EXPECT_EQ(newestLogLine(), "[error] error: missing cstore key for 107");
  EXPECT_EQ(writtenLine(nullptr, 173, &result), "");
  EXPECT_EQ(result, 9);
  EXPECT_EQ(writtenLine(nullptr, 300, &result), "");
  EXPECT_EQ(result, 0);
}

#ifndef _WIN32
TEST_F(OptionTableTest, AFileThatRefusesTheLineIsNotReportedAsWritten) {
  TempDir dir;
  // The file must exist first, because opening with "rb" does not create one. A stream opened for
  // reading refuses the write, and the result 12 is what keeps a save from taking the line as
  // stored.
  std::string path = dir.write("ro.txt", "");
  FILE* file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(vlConfig.writeKeyLine(nullptr, file, 145), 12);
  fclose(file);
}
#endif

// Changes the rows, writes the keyed ones to a file, resets the table and applies the lines again.
// A value that the writer and the reader understand differently shows up as a difference at the
// end.
TEST_F(OptionTableTest, EveryKeyedRowWrittenBackReadsBackToTheSameValue) {
  applyLine("mainfont", "Lucida Console,8,16,400,1,0,3,2,1");
  applyLine("menufont", "Tahoma,9,15,700,0,34,0,0,0");
  applyLine("filemask", ".txt !.bak");
  // Turning the keyed bool rows round, apart from row 229, moves them away from what they held, so
  // a line that is lost on the way cannot be hidden by the reset.
  for (const OptionRow& row : optionRows)
    if (row.type == OPTION_BOOL && row.key[0] && row.id != 229) {
      EXPECT_EQ(vlConfig.setFlag(row.id, !row.value), 0);
    }

  TempDir dir;
  std::string path = dir.file("all.txt");
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  for (const OptionRow& row : optionRows)
    if (row.key[0]) {
      EXPECT_EQ(vlConfig.writeKeyLine("old", file, row.id), 1);
    }
  fclose(file);

  uint64_t digest = vlConfig.digestValues(OPTION_FIRST_ID, OPTION_LAST_ID);
  // Kept beside the digest, because bool rows add nothing to it and would otherwise go unchecked.
  int32_t values[OPTION_ROW_COUNT];
  for (int32_t i = 0; i < OPTION_ROW_COUNT; i++) values[i] = optionRows[i].value;

  EXPECT_EQ(vlConfig.init(), 0);
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  // Proves that the reset really removed the changes. If it had not, the equal digest at the end
  // would say nothing about the lines.
  ASSERT_NE(vlConfig.digestValues(OPTION_FIRST_ID, OPTION_LAST_ID), digest);
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int32_t lines = 0;
  while (std::getline(in, line)) {
    ASSERT_FALSE(line.empty());
    // getline takes the line feed away and leaves the carriage return, which must be dropped
    // before the value is applied or it would become part of it.
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    // Only the first blank separates key and value; values such as "Lucida Console,8,16" contain
    // blanks of their own.
    size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos);
    std::string key = line.substr(0, blank), value = line.substr(blank + 1);
    EXPECT_EQ(applyLine(key.c_str(), value.c_str()), 1) << line;
    lines++;
  }
  // Each keyed row must have given exactly one line, so neither a skipped row nor a stray line
  // break passes.
  EXPECT_EQ(lines, OPTION_KEYED_ROWS);
  EXPECT_EQ(vlConfig.digestValues(OPTION_FIRST_ID, OPTION_LAST_ID), digest);
  for (int32_t i = 0; i < OPTION_ROW_COUNT; i++)
    if (optionRows[i].key[0]) {
      EXPECT_EQ(optionRows[i].value, values[i]) << optionRows[i].key;
    }
}

// ---- the configuration path row ------------------------------------------------------------

TEST_F(OptionTableTest, ConfigPathRowTellsWhetherTheFileExists) {
  // A marker to show that a call with result 1 leaves the pointer of the caller alone.
  const char* path = "unset";
  EXPECT_EQ(vlConfig.fillConfigPathRow(nullptr, 107, &path), 1);
  EXPECT_STREQ(path, "unset");

  tableLinks.getConfigPath = [](int32_t flags, bool* exists) -> const char* {
    *exists = true;
    return "C:\\tools\\velm-config.txt";
  };
  EXPECT_EQ(vlConfig.fillConfigPathRow(nullptr, 108, &path), 0);
  EXPECT_STREQ(path, "C:\\tools\\velm-config.txt");
  // The rows stand in the order of their ids, so an id becomes an index by taking off the first
  // id.
  EXPECT_STREQ(optionRows[OPT_CONFIG_EDIT - OPTION_FIRST_ID].text, "edit");
  EXPECT_STREQ(optionRows[OPT_CONFIG_PATH_LABEL - OPTION_FIRST_ID].text, "current path:");
  // The label is kept in two places, as the text of the row and as its string value, and both have
  // to change together.
  EXPECT_STREQ(vlConfig.getString(OPT_CONFIG_PATH_LABEL), "current path:");
  std::string help = optionRows[OPT_CONFIG_EDIT - OPTION_FIRST_ID].help;
  EXPECT_NE(help.find("text editor"), std::string::npos);

  tableLinks.getConfigPath = [](int32_t flags, bool* exists) -> const char* {
    *exists = false;
    return "D:\\docs\\velm-config.txt";
  };
  // The same call again, now for a file that does not exist: the button and label from the first
  // call must be replaced, or the user would be offered to edit a file that is not there.
  EXPECT_EQ(vlConfig.fillConfigPathRow(nullptr, 108, &path), 0);
  EXPECT_STREQ(path, "D:\\docs\\velm-config.txt");
  EXPECT_STREQ(optionRows[OPT_CONFIG_EDIT - OPTION_FIRST_ID].text, "create");
  EXPECT_STREQ(optionRows[OPT_CONFIG_PATH_LABEL - OPTION_FIRST_ID].text, "suggested path:");
  EXPECT_STREQ(vlConfig.getString(OPT_CONFIG_PATH_LABEL), "suggested path:");
  // Read again because the help text belongs to the state of the row and the earlier copy still
  // holds the one for an existing file.
  help = optionRows[OPT_CONFIG_EDIT - OPTION_FIRST_ID].help;
  EXPECT_NE(help.find("suggested path"), std::string::npos);
  EXPECT_NE(help.find("SHIFT or CONTROL"), std::string::npos);
  EXPECT_NE(help.find("Documents"), std::string::npos);
  EXPECT_TRUE(logEmpty());
}
