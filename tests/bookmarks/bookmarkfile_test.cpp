// The set files: the empty file byte for byte, a round trip of every
// field, a loaded file saved back unchanged, the term count, the reader's
// refusals and bounds, and saves that fail part-way,
// are declined, or follow a load that failed part-way.
#include <gtest/gtest.h>

#include <cstring>

#include "setfiles_fixture.h"

using namespace bookmarktest;

namespace {

const num PIECE = 4096;   // the failures fall inside the first, second and third 4 KB

}  // namespace

// An empty list is still written as a whole file. Later tests recognise an emptied set by the 32
// bytes counted here, so a change to the header changes their numbers too.
TEST_F(SetFiles, AnEmptySetIsMagicHeaderAndEndMarker) {
  ASSERT_EQ(saveBookmarkSet(*view, 1, true), 0);
  // Eight bytes of magic, then four-character tags. A tag ending in 1 is followed by a four-byte
  // number, here -1 for sfs1 and 0 for nbm1, and a tag ending in 0 stands alone.
  const char expected[] = "VLBKM101"
                          "sfs1\xFF\xFF\xFF\xFF"
                          "nbm1\0\0\0\0"
                          "hde0"
                          "eod0";
  // The length is passed because the zero bytes of nbm1 would otherwise end the string early; the
  // 1 taken off is the terminator that the literal adds.
  EXPECT_EQ(readWhole(setFile(1)), std::string(expected, sizeof(expected) - 1));
  // 8 for the magic, 8 each for sfs1 and nbm1 with their numbers, 4 each for hde0 and eod0: 8 + 16
  // + 8 = 32.
  EXPECT_EQ(sizeof(expected) - 1, 32u);
  EXPECT_EQ(testBookmarks().setMask, 1);
  EXPECT_EQ(countSaveLeftovers(setFile(1)), 0);
}

// Slot 1 gets a distinct value in nearly every field, so a field that is dropped or swapped with
// another shows up after the load. Slots 0 and 2 stay plain and show that the order of the list
// and the remark flag survive too.
TEST_F(SetFiles, SaveAndLoadGiveBackEveryField) {
  mark("alpha 5");
  mark("beta 7");
  Bookmark& b = testBookmarks().slots[1];
  b.findExpr.caseSensitive = 1;
  copyString(b.findExpr.maskText, "one two three", sizeof(b.findExpr.maskText));
  b.findExpr.termCount = 3;
  copyString(b.findExpr.terms[0], "one", SEARCH_TERM_SIZE);
  copyString(b.findExpr.terms[1], "two", SEARCH_TERM_SIZE);
  copyString(b.findExpr.terms[2], "three", SEARCH_TERM_SIZE);
  copyString(b.pathMask, "beta", PATH_MASK_SIZE);
  b.pathCursor = 4;
  b.selectedFiles = 1;
  b.firstSelectedLine = 22;
  copyString(b.selectionText, "selected [words]", STATE_TEXT_SIZE);
  copyString(b.remarkText, "a title [with] brackets", STATE_TEXT_SIZE);
  b.currentHitLine = 30;
  b.hitCount = 4;
  b.ignoreSearchContext = 0;
  b.hitMapSize = 5;
  // The map holds zero bytes, so it is copied and later compared by length; a string function
  // would stop at the second byte.
  memcpy(b.hitMap, "\x01\x00\x01\x01\x00", 5);
  b.tabSize = 8;
  b.horizontalOffset = 12;
  b.focusMode = 2;
  b.focusOffset = 6;
  b.searchMillis = 1234;
  ASSERT_EQ(addBookmark(*view, 0, 1), 0);   // a remark of the (empty) find mask: a spacer
  ASSERT_EQ(hasBookmarksToSave(*view, true), true);
  // This has to be a copy. The load below fills the same slots again, and a comparison through b
  // would compare the loaded bookmark with itself.
  const Bookmark saved = b;
  ASSERT_EQ(saveBookmarkSet(*view, 1, true), 0);
  EXPECT_FALSE(testBookmarks().changed);

  // It starts at -1 so that the 0 expected below proves the load has set it.
  int32_t lost = -1;
  ASSERT_EQ(loadBookmarkSet(*view, 1, view->search.state, &lost, nullptr), 0);
  EXPECT_EQ(lost, 0);
  ASSERT_EQ(testBookmarks().count(), 3);
  const Bookmark& r = testBookmarks().slots[1];
  EXPECT_EQ(r.spotLine, lineOf(store, "beta 7"));
  EXPECT_EQ(r.findExpr.caseSensitive, 1);
  EXPECT_STREQ(r.findExpr.maskText, saved.findExpr.maskText);
  ASSERT_EQ(r.findExpr.termCount, 3u);
  EXPECT_STREQ(r.findExpr.terms[0], "one");
  EXPECT_STREQ(r.findExpr.terms[1], "two");
  EXPECT_STREQ(r.findExpr.terms[2], "three");
  EXPECT_STREQ(r.pathMask, "beta");
  EXPECT_EQ(r.pathCursor, 4);
  EXPECT_EQ(r.selectedFiles, 1);
  EXPECT_EQ(r.firstSelectedLine, 22);
  EXPECT_STREQ(r.selectionText, saved.selectionText);
  EXPECT_STREQ(r.remarkText, saved.remarkText);
  EXPECT_STREQ(r.lineText, saved.lineText);
  EXPECT_EQ(r.currentHitLine, 30);
  EXPECT_EQ(r.hitCount, 4);
  EXPECT_EQ(r.ignoreSearchContext, 0);
  EXPECT_EQ(r.hitMapSize, 5);
  EXPECT_EQ(memcmp(r.hitMap, saved.hitMap, 5), 0);
  EXPECT_EQ(r.tabSize, 8);
  EXPECT_EQ(r.horizontalOffset, 12);
  EXPECT_EQ(r.focusMode, 2);
  EXPECT_EQ(r.focusOffset, 6);
  EXPECT_EQ(r.searchMillis, 1234);
  EXPECT_EQ(r.valid, 1);
  EXPECT_EQ(r.lost, 0);
  EXPECT_EQ(testBookmarks().slots[0].spotLine, lineOf(store, "alpha 5"));
  EXPECT_EQ(testBookmarks().slots[2].isRemark, 1);
  EXPECT_STREQ(testBookmarks().slots[2].remarkText, "");
  // The names are kept less their common folder.
  EXPECT_NE(readWhole(setFile(1)).find("sfn*\0\0\0\x08" "beta.txt", 0, 16), std::string::npos);
}

// A set file with every kind of record the writer makes, in the writer's
// order: read and saved again, it is the same file byte for byte.
TEST_F(SetFiles, ALoadedSetIsSavedBackByteForByte) {
  // The line in text of a line: its distance from its text's record-prefix line.
  auto lineInText = [this](const std::string& text) {
    int32_t line = lineOf(store, text);
    return line - store.getBlockForLine(line)->getPrefixLineNumber(nullptr);
  };
  // 5 is the count the header declares: the full record written first and the four of plain[]. The
  // two must agree, since a file with fewer records than it declares fails to load.
  SetFileBytes file(5);
  TagWriter& out = file.out;
  // An ordinary bookmark with its whole search context.
  writeTagInt(out, "loc1", 1);
  writeTagInt(out, "cas1", 1);
  writeTagString(out, "msk*", "beta OR gamma");
  // The count goes before its terms, and the two mpr* that follow are terms 0 and 1.
  writeTagInt(out, "nmp1", 2);
  writeTagString(out, "mpr*", "beta");
  writeTagString(out, "mpr*", "gamma");
  writeTagString(out, "fms*", "beta");
  writeTagInt(out, "nmf1", 1);
  writeTagInt(out, "ffm1", 22);
  writeTagString(out, "sel*", "selected");
  writeTagString(out, "clp*", "a title [with] brackets");
  writeTagInt(out, "csl1", 30);
  writeTagInt(out, "nmh1", 4);
  writeTagInt(out, "shd1", 0);
  writeTagInt(out, "hss1", 3);
  writeTagBytes(out, "hsd*", "\x01\x00\x01", 3);
  writeTagInt(out, "tab1", 8);
  writeTagInt(out, "xof1", 12);
  writeTagInt(out, "fmp1", 4);
  writeTagInt(out, "tfi1", 2);
  writeTagInt(out, "tfx1", 6);
  writeTagInt(out, "stm1", 1234);
  writeTagString(out, "sfn*", "beta.txt");
  // The line is stored relative to its text, with the line's own words beside it in ltx*, so the
  // record does not depend on where the text stands among the loaded ones.
  writeTagInt(out, "rsl1", lineInText("beta 7"));
  writeTagString(out, "ltx*", "beta 7");
  writeTagInt(out, "val1", 1);
  writeTag(out, "bme0");
  // A plain bookmark, a remark in the middle of a text, a spacer, and a
  // remark on its text's first line.
  struct Plain {
    bool remark;
    const char* title;
    const char* file;
    const char* line;
  } plain[] = {
      {false, "", "alpha.txt", "alpha 5"},
      {true, "a heading", "notes.txt", "a heading"},
      {true, "", "beta.txt", "beta 3"},
      {true, "notes", "notes.txt", "see [this] here"},
  };
  // rem1 and clp* are written only for a remark and for a title that is not empty, while shd1 and
  // tab1 stand in each record. The writer has to make the same choices, or the bytes compared
  // below would differ.
  for (const Plain& p : plain) {
    writeTagInt(out, "loc1", 1);
    if (p.remark) writeTagInt(out, "rem1", 1);
    if (p.title[0]) writeTagString(out, "clp*", p.title);
    writeTagInt(out, "shd1", 1);
    writeTagInt(out, "tab1", 3);
    writeTagString(out, "sfn*", p.file);
    writeTagInt(out, "rsl1", lineInText(p.line));
    writeTagString(out, "ltx*", p.line);
    writeTagInt(out, "val1", 1);
    writeTag(out, "bme0");
  }
  // The end marker is added by hand: bytes() does not supply it, and the saved file ends with it.
  writeTag(out, "eod0");
  const std::string bytes = file.bytes();
  writeWhole(setFile(1), bytes);
  // A record without focus fields takes them from the state passed to the load. With both at 0 the
  // plain records are saved without tfi1 and tfx1 again; other values would come back as extra
  // fields and break the byte comparison.
  view->search.state.focusMode = 0;
  view->search.state.focusOffset = 0;
  int32_t lost = -1;
  ASSERT_EQ(loadBookmarkSet(*view, 1, view->search.state, &lost, nullptr), 0);
  EXPECT_EQ(lost, 0);
  ASSERT_EQ(testBookmarks().count(), 5);
  EXPECT_EQ(testBookmarks().slots[2].spotLine, lineOf(store, "a heading"));   // where it was saved, not searched
  ASSERT_EQ(saveBookmarkSet(*view, 1, true), 0);
  EXPECT_EQ(readWhole(setFile(1)), bytes);
  // A remark whose text is not loaded is kept, at line 0, and not lost.
  std::string gone = bytes;
  // The first match belongs to the "a heading" remark, which is slot 2: slot 0 is the full record
  // and slot 1 the alpha bookmark. The last record names the same text and is left as it is.
  size_t at = gone.find("notes.txt");
  ASSERT_NE(at, std::string::npos);
  // Both names are nine characters long, so the length stored in front of the name still fits and
  // the rest of the file stays readable.
  gone.replace(at, 9, "gamma.txt");
  writeWhole(setFile(2), gone);
  ASSERT_EQ(loadBookmarkSet(*view, 2, view->search.state, &lost, nullptr), 0);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(testBookmarks().slots[2].lost, 0);
  EXPECT_EQ(testBookmarks().slots[2].spotLine, 0);
}

// "nmp1" tells how many terms the record has, the n-th "mpr*" is term n.
TEST_F(SetFiles, TheTermCountIsTheRecordsOwn) {
  // The count wins over the number of texts. 3 with two texts gives three terms, the last one
  // empty; 2 with three texts drops the third. 5000 is cut to 34, so t33 is the last of the 40
  // texts kept, and -1 counts as 0.
  const struct {
    int32_t count;   // "nmp1"
    int texts;       // "mpr*" fields
    uint32_t terms;
    const char* last;   // the last term read
  } cases[] = {{3, 2, 3, ""}, {2, 3, 2, "t1"}, {5000, 40, 34, "t33"}, {-1, 1, 0, ""}, {0, 2, 0, ""}};
  for (const auto& c : cases) {
    SetFileBytes file(1);
    writeTagInt(file.out, "loc1", 1);
    writeTagString(file.out, "clp*", "terms");
    writeTagInt(file.out, "nmp1", c.count);
    for (int i = 0; i < c.texts; i++) writeTagString(file.out, "mpr*", ("t" + std::to_string(i)).c_str());
    // A top line of its own places the record, so it needs no text name and no line to look for.
    writeTagInt(file.out, "tpl1", 1);
    writeTagInt(file.out, "val1", 1);
    writeTag(file.out, "bme0");
    writeWhole(setFile(1), file.bytes());
    ASSERT_EQ(loadBookmarkSet(*view, 1, view->search.state, nullptr, nullptr), 0) << c.count;
    EXPECT_EQ(testBookmarks().slots[0].findExpr.termCount, c.terms) << c.count << " " << c.texts;
    // With no terms, c.terms - 1 would wrap round in unsigned arithmetic and index far outside the
    // array.
    if (c.terms > 0) {
      EXPECT_STREQ(testBookmarks().slots[0].findExpr.terms[c.terms - 1], c.last) << c.count;
    }
    if (c.terms > 1) {
      EXPECT_STREQ(testBookmarks().slots[0].findExpr.terms[0], "t0") << c.count;
    }
  }
}

// In the failing cases the bookmarks completed before the fault stay in the list: the count is 1
// where the first of several records was good, and 0 where the header or the first record was
// refused.
TEST_F(SetFiles, TheReaderRefusesAndBoundsWhatTheFileSays) {
  struct Case {
    const char* name;
    std::string bytes;
    int result;
    int32_t count;
    const char* error;   // in the recent errors, "" none
  };
  // The header alone declares 1001 bookmarks and no record follows, so the expected message shows
  // that the count is refused before a record is looked for.
  SetFileBytes big(1001);
  SetFileBytes noValid(2);
  // The false leaves the second record without its val1. The first is complete and stays loaded,
  // hence the expected count of 1.
  noValid.remark("first").remark("second", false);
  SetFileBytes badMagic(0, false);
  SetFileBytes cut(1);
  cut.remark("cut");
  // Six bytes are more than a four-byte tag, so the record loses its closing bme0 and part of what
  // stands before it.
  std::string cutBytes = cut.bytes().substr(0, cut.bytes().size() - 6);
  SetFileBytes unknownKind(1);
  // The fields elsewhere end in 0, 1 or *; the 9 is a kind the reader does not know, so it cannot
  // tell how many bytes to skip.
  writeTagInt(unknownKind.out, "abc9", 1);
  SetFileBytes manyTags(1);
  // The record is properly closed by val1 and bme0, yet the load reports bme0 as missing: the 120
  // fields in front use up the reader's room before it gets there.
  for (int i = 0; i < 120; i++) writeTagInt(manyTags.out, "qik1", i);
  writeTagInt(manyTags.out, "val1", 1);
  writeTag(manyTags.out, "bme0");
  SetFileBytes hugeLength(1);
  writeTag(hugeLength.out, "msk*");
  // A null tag writes the bare number, which here takes the place of the string length of msk*.
  // 0x7FFFFFF0 is still positive as a signed 32-bit value but only 15 below the maximum, so adding
  // a larger offset to it would overflow.
  writeTagInt(hugeLength.out, nullptr, 0x7FFFFFF0);
  SetFileBytes lying(3);
  lying.remark("only one");
  // 150 is more than the list holds but, unlike 1001, not refused: the load returns 0 and keeps
  // the first 100.
  SetFileBytes tooMany(150);
  for (int i = 0; i < 150; i++) tooMany.remark("r" + std::to_string(i));
  const Case cases[] = {
      {"1001 bookmarks", big.bytes(), 9, 0, "bookmark loading error: illegal number of bookmarks: 1001 (3e9)"},
      {"no val1", noValid.bytes(), 9, 1, "bookmark loading error: wrong format, missing val1"},
      {"no magic", badMagic.bytes(), 9, 0, "bookmark loading error: wrong format, missing file header"},
      {"short", "VLBK", 9, 0, "bookmark loading error: unable to read bookmark file"},
      {"cut in a record", cutBytes, 9, 0, "bookmark loading error: wrong format, missing bme0"},
      {"unknown kind", unknownKind.bytes(), 9, 0, "missing bme0"},
      {"more tags than the table", manyTags.bytes(), 9, 0, "missing bme0"},
      {"a length beyond the buffer", hugeLength.bytes(), 9, 0, "missing bme0"},
      {"fewer records than counted", lying.bytes(), 9, 1, "missing bme0"},
      {"150 records", tooMany.bytes(), 0, 100, "bookmark set 1 holds 150 bookmarks: only the first 100 are loaded."},
  };
  for (const Case& c : cases) {
    writeWhole(setFile(1), c.bytes);
    int32_t lost = 0;
    EXPECT_EQ(loadBookmarkSet(*view, 1, view->search.state, &lost, nullptr), c.result) << c.name;
    EXPECT_EQ(testBookmarks().count(), c.count) << c.name;
    // The list ends at slot 99. The two slots behind it must stay unused, also when the file has
    // more records than fit.
    EXPECT_FALSE(testBookmarks().slots[100].valid || testBookmarks().slots[101].valid) << c.name;
    std::string errors = recentErrorsText();
    if (c.error[0]) EXPECT_NE(errors.find(c.error), std::string::npos) << c.name << ": " << errors;
    else EXPECT_FALSE(hasRecentErrors()) << c.name << ": " << errors;
    // A refused file marks the set as partly loaded just like one cut at 100, even when no
    // bookmark was read from it. A save looks at this mark before it replaces the file.
    EXPECT_EQ(testBookmarks().partlyLoadedSet, c.result == 9 || c.count == 100 ? 1 : 0) << c.name;
  }
}

TEST_F(SetFiles, RecordsTakeTheDefaultsAndAbsoluteLinesAndLimitTheirCounts) {
  SetFileBytes file(2);
  // An absolute record: placed at its lines without a search.
  writeTagInt(file.out, "loc1", 1);
  writeTagString(file.out, "clp*", "absolute");
  writeTagInt(file.out, "tpl1", 3);
  writeTagInt(file.out, "spl1", 7);
  writeTagInt(file.out, "nmp1", 5000);
  for (int i = 0; i < 40; i++) writeTagString(file.out, "mpr*", ("t" + std::to_string(i)).c_str());
  // The size is cut to 2000 although no map bytes follow, so the limit applies to the declared
  // number itself.
  writeTagInt(file.out, "hss1", 100000);
  writeTagInt(file.out, "val1", 1);
  writeTag(file.out, "bme0");
  file.remark("plain");
  writeWhole(setFile(1), file.bytes());
  // 3 and 9 are neither zero nor equal, so the second record, which has no focus fields, can have
  // them only from this state.
  view->search.state.focusMode = 3;
  view->search.state.focusOffset = 9;
  ASSERT_EQ(loadBookmarkSet(*view, 1, view->search.state, nullptr, nullptr), 0);
  ASSERT_EQ(testBookmarks().count(), 2);
  EXPECT_EQ(testBookmarks().slots[0].topLine, 3);
  EXPECT_EQ(testBookmarks().slots[0].spotLine, 7);
  EXPECT_EQ(testBookmarks().slots[0].findExpr.termCount, 34u);
  EXPECT_STREQ(testBookmarks().slots[0].findExpr.terms[33], "t33");
  EXPECT_EQ(testBookmarks().slots[0].hitMapSize, 2000);
  EXPECT_EQ(testBookmarks().slots[1].tabSize, 3);
  EXPECT_EQ(testBookmarks().slots[1].focusMode, 3);
  EXPECT_EQ(testBookmarks().slots[1].focusOffset, 9);
}

TEST_F(SetFiles, ASaveThatFailsPartWayLeavesTheOldFileAndTheChangedFlag) {
  // i % 20 + 1 runs through alpha 1 to alpha 20 three times, so the same line is marked more than
  // once.
  for (int i = 0; i < 60; i++) mark("alpha " + std::to_string(i % 20 + 1));
  for (int i = 0; i < 60; i++) copyString(testBookmarks().slots[i].remarkText, std::string(300, 'x').c_str(), STATE_TEXT_SIZE);
  ASSERT_EQ(saveBookmarkSet(*view, 1, true), 0);
  std::string before = readWhole(setFile(1));
  // The last failure comes at byte 10240. A file shorter than that would be written completely and
  // the failure would never happen; the 60 remarks of 300 characters are there to make it long
  // enough.
  ASSERT_GT((num)before.size(), 3 * PIECE);
  // One more bookmark sets the changed flag and makes the new content differ from the old, so a
  // file that was replaced after all would be noticed.
  mark("beta 3");
  for (int failAt : {0, 1, 2}) {
    // The writes fail after 2048, 6144 and 10240 bytes. The object lives for one pass of the loop,
    // so the save at exit further down works normally again.
    FailingSaves full(SAVE_FAIL_WRITE, failAt * PIECE + PIECE / 2, SAVE_REASON_NO_ROOM);
    EXPECT_EQ(saveBookmarkSet(*view, 1, true), 9) << failAt;
    EXPECT_EQ(readWhole(setFile(1)), before) << failAt;
    EXPECT_TRUE(testBookmarks().changed) << failAt;
    EXPECT_EQ(countSaveLeftovers(setFile(1)), 0) << failAt;
  }
  EXPECT_EQ(newestLogLine().find(setFile(1)) != std::string::npos, true) << newestLogLine();
  // At exit the changes are offered again.
  setting->asked.answer = true;
  EXPECT_TRUE(hasBookmarksToSave(*view, true));
  EXPECT_EQ(saveBookmarksAtExit(*view), 0);
  EXPECT_NE(readWhole(setFile(1)), before);
  EXPECT_FALSE(testBookmarks().changed);
}

TEST_F(SetFiles, ADeclinedSaveWritesNothingKeepsTheFlagAndAsksAgain) {
  mark("alpha 2");
  setting->asked.answer = false;
  // With false as the last argument the save asks first. 1 means the user declined, in contrast to
  // 9 for a save that failed, and the question's text is the path of the file.
  EXPECT_EQ(saveBookmarkSet(*view, 1, false), 1);
  EXPECT_FALSE(exists(setFile(1)));
  EXPECT_TRUE(testBookmarks().changed);
  EXPECT_EQ(setting->asked.lastText, setFile(1));
  setting->asked.answer = true;
  EXPECT_EQ(saveBookmarkSet(*view, 1, false), 0);
  EXPECT_EQ(setting->asked.asked, 2);
  mark("alpha 3");
  EXPECT_EQ(saveBookmarkSet(*view, 1, false), 0);   // confirmed for the run
  EXPECT_EQ(setting->asked.asked, 2);
}

TEST_F(SetFiles, AnEmptiedListIsSavedAtExitLikeAnyOtherChange) {
  mark("alpha 2");
  mark("alpha 4");
  ASSERT_EQ(saveBookmarkSet(*view, 1, true), 0);
  // The later bookmark goes first: deleting slot 0 would move the other one down and leave nothing
  // at index 1.
  deleteBookmark(*view, 1, true);
  deleteBookmark(*view, 0, true);
  ASSERT_EQ(testBookmarks().count(), 0);
  EXPECT_TRUE(hasBookmarksToSave(*view, true));
  setting->asked.answer = true;
  EXPECT_EQ(saveBookmarksAtExit(*view), 0);
  EXPECT_EQ(readWhole(setFile(1)).size(), 32u);
  // Clearing the set is saved too, at the next save.
  mark("beta 1");
  ASSERT_EQ(saveBookmarkSet(*view, 1, true), 0);
  // Clearing asks as well and goes through because the answer is still true from above. It empties
  // the list only; the file follows with the next save.
  ASSERT_EQ(clearBookmarkSet(*view), 0);
  EXPECT_EQ(setting->asked.lastText, "Remove all bookmarks\nfrom bookmark set no. 1?");
  EXPECT_GT(readWhole(setFile(1)).size(), 32u);   // unchanged until the next save
  EXPECT_EQ(saveBookmarksAtExit(*view), 0);
  EXPECT_EQ(readWhole(setFile(1)).size(), 32u);
}

// The list holds 100 bookmarks: a file of more is loaded in part, says so,
// and a save asks before the bookmarks beyond are gone from the file.
TEST_F(SetFiles, ASetOfMoreBookmarksThanTheListHoldsIsToldAndNotOverwrittenWithoutAsking) {
  SetFileBytes file(130);
  for (int i = 0; i < 130; i++) file.remark("r" + std::to_string(i));
  std::string bytes = file.bytes();
  writeWhole(setFile(3), bytes);
  clearMessageLog();
  ASSERT_EQ(openBookmarkSet(*view, 3), 0);
  EXPECT_EQ(testBookmarks().count(), 100);
  EXPECT_TRUE(logHas("bookmark set 3 holds 130 bookmarks: only the first 100 are loaded.", 20)) << newestLogLine();
  setting->asked.answer = false;
  // The counter runs on through the test, so only its increase tells whether this save asked.
  int32_t askedBefore = setting->asked.asked;
  EXPECT_EQ(saveBookmarkSet(*view, 3, true), 1);
  EXPECT_EQ(setting->asked.asked, askedBefore + 1);
  EXPECT_NE(setting->asked.lastText.find("loaded only in part"), std::string::npos);
  EXPECT_EQ(readWhole(setFile(3)), bytes);
  setting->asked.answer = true;
  // The confirmed save writes the 100 loaded bookmarks, and the other 30 are gone from the file.
  // List and file now agree, so the mark is cleared.
  EXPECT_EQ(saveBookmarkSet(*view, 3, true), 0);
  EXPECT_EQ(testBookmarks().partlyLoadedSet, 0);
}

TEST_F(SetFiles, APartLoadedSetIsToldAndNotOverwrittenWithoutAsking) {
  SetFileBytes file(3);
  file.remark("one").remark("two");
  writeTag(file.out, "loc1");   // the third record breaks off
  std::string bytes = file.bytes();
  writeWhole(setFile(2), bytes);
  // Opening returns 0 although the load failed: the set is open with the two complete bookmarks,
  // and the status text and the partly loaded mark carry the failure.
  ASSERT_EQ(openBookmarkSet(*view, 2), 0);
  EXPECT_EQ(testBookmarks().openSet, 2);
  EXPECT_EQ(testBookmarks().count(), 2);
  EXPECT_STREQ(view->status.statusText, "bm set 2 open, loading failed. setup for details.");
  deleteBookmark(*view, 0, true);
  setting->asked.answer = false;
  int32_t askedBefore = setting->asked.asked;
  EXPECT_EQ(saveBookmarkSet(*view, 2, true), 1);   // even a silent save asks
  EXPECT_EQ(setting->asked.asked, askedBefore + 1);
  EXPECT_NE(setting->asked.lastText.find("loaded only in part"), std::string::npos);
  EXPECT_EQ(readWhole(setFile(2)), bytes);
  setting->asked.answer = true;
  EXPECT_EQ(saveBookmarkSet(*view, 2, true), 0);
  EXPECT_EQ(testBookmarks().partlyLoadedSet, 0);
  EXPECT_NE(readWhole(setFile(2)), bytes);
}

TEST_F(SetFiles, ASetFileChangedByAnotherProgramIsOverwrittenOnlyWhenTheUserSaysYes) {
  mark("alpha 2");
  ASSERT_EQ(saveBookmarkSet(*view, 1, true), 0);
  SetFileBytes theirs(1);
  theirs.remark("theirs");
  // Written past saveBookmarkSet, so the file no longer is what the last save left there. The
  // added end marker makes it a complete set file.
  writeWhole(setFile(1), theirs.bytes() + "eod0");
  std::string changed = readWhole(setFile(1));
  mark("alpha 4");
  setting->asked.asked = 0;
  setting->asked.answer = false;
  clearMessageLog();
  // A no to this question returns 9 and leaves a failure text, unlike the other declined saves,
  // which return 1. The changed flag stays set, so the bookmarks can still be saved later.
  EXPECT_EQ(saveBookmarkSet(*view, 1, true), 9);
  EXPECT_EQ(setting->asked.asked, 1);
  EXPECT_NE(setting->asked.lastText.find("was changed by another program"), std::string::npos);
  EXPECT_EQ(readWhole(setFile(1)), changed);
  EXPECT_TRUE(testBookmarks().changed);
  EXPECT_EQ(std::string(testBookmarks().saveFailure), "bookmark file not saved: " + setFile(1) + " (changed by another program)");
  setting->asked.answer = true;
  EXPECT_EQ(saveBookmarkSet(*view, 1, true), 0);
  EXPECT_EQ(setting->asked.asked, 2);
  EXPECT_NE(readWhole(setFile(1)), changed);
  EXPECT_FALSE(testBookmarks().changed);
  // Its own save is no one else's change.
  mark("alpha 5");
  // The confirmed save before this one has become the state the file is compared with, so no third
  // question comes.
  EXPECT_EQ(saveBookmarkSet(*view, 1, true), 0);
  EXPECT_EQ(setting->asked.asked, 2);
}

TEST_F(SetFiles, ASaveFailureSaysTheSystemsReason) {
  mark("alpha 2");
  ASSERT_EQ(saveBookmarkSet(*view, 1, true), 0);
  mark("alpha 4");
  ASSERT_TRUE(writeFileAttributes(setFile(1).c_str(), ATTRIBUTE_READONLY));
  clearMessageLog();
  EXPECT_EQ(saveBookmarkSet(*view, 1, true), 9);
  EXPECT_TRUE(logHas("failed to write bookmark file (read-only):")) << newestLogLine();
  EXPECT_EQ(std::string(testBookmarks().saveFailure), "cannot write bookmark file: " + setFile(1) + " (read-only)");
  // The attribute has to go before the next step, or the save would fail as read-only again and
  // never reach the full disk.
  ASSERT_TRUE(writeFileAttributes(setFile(1).c_str(), 0));
  {
    // The block ends the simulated full disk before the last save, which has to succeed and clear
    // the failure text.
    FailingSaves full(SAVE_FAIL_WRITE, 10, SAVE_REASON_NO_ROOM);
    EXPECT_EQ(saveBookmarkSet(*view, 1, true), 9);
    EXPECT_TRUE(logHas("failed to write bookmark file (no room on the disk):")) << newestLogLine();
  }
  EXPECT_EQ(saveBookmarkSet(*view, 1, true), 0);
  EXPECT_STREQ(testBookmarks().saveFailure, "");
}

TEST_F(SetFiles, ASaveStoppedBeforeItsRenameIsNamedAtTheNextLoadButNeverTakenForTheSet) {
  mark("alpha 5");
  mark("beta 7");
  ASSERT_EQ(saveBookmarkSet(*view, 1, true), 0);
  // A save stopped on its way left half the set in its temporary file; the
  // set file itself was deleted afterwards.
  std::string whole = readWhole(setFile(1));
  // The name has the form of a save's own temporary file: the set file's path, the mark, sixteen
  // hex digits and the suffix. The load finds the copy by its name, so a change to that form must
  // be made here too.
  std::string leftover = setFile(1) + SAVE_TEMP_MARK + "0123456789abcdef" + SAVE_TEMP_SUFFIX_OWN;
  writeWhole(leftover, whole.substr(0, whole.size() / 2));
  ASSERT_EQ(std::remove(setFile(1).c_str()), 0);
  clearMessageLog();
  // The two bookmarks marked above are dropped from the list even though there is no file to
  // replace them.
  EXPECT_EQ(loadBookmarkSet(*view, 1, view->search.state, nullptr, nullptr), BOOKMARKS_NO_FILE);
  EXPECT_EQ(testBookmarks().count(), 0);
  EXPECT_TRUE(logHas("bookmark file missing; an unfinished save left this copy, not loaded:", 20))
      << newestLogLine();
  EXPECT_TRUE(logHas(leftover, 20));
  // The load only reports the copy. It neither renames it to the set file nor changes or deletes
  // it, so the user can still decide what to do with it.
  EXPECT_FALSE(exists(setFile(1)));
  EXPECT_EQ(readWhole(leftover), whole.substr(0, whole.size() / 2));
}
