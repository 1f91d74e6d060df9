// Path, directory and file masks: the matcher and the decisions over the
// masks of the selected layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lib/fileset/masks.h"
#include "lib/fileset/selection_fixture.h"

namespace {

using MaskMatching = SelectionTest;

// The pattern goes straight to the matcher without normalisation, so it is written here in its
// stored form.
struct PathMaskCase {
  const char* text;
  const char* pattern;
  bool expected;
};

// A plain pattern may sit anywhere in the text; a backslash at either end ties that end to a
// component edge. A pattern starting with a dot is tied to the end even without the backslash,
// while "*.txt" is not. Case is ignored, "?" needs exactly one character, an empty pattern
// matches, and a leading "!" inverts the result of the rest.
const PathMaskCase pathMaskCases[] = {
    // Extensions: a stored ".txt\" ends the name; "*.txt" is found anywhere.
    {"a.txt", ".txt\\", true},
    {"a.txt.bak", ".txt\\", false},
    {"a.txt", "*.txt", true},
    {"a.txt.bak", "*.txt", true},
    {"A.TXT", ".txt\\", true},
    {"a.txt", ".txt", true},
    {"a.txt.bak", ".txt", false},
    {"atxt", ".txt", false},
    {"\\a.txt\\", ".txt\\", true},
    {"src\\a.c", ".c\\", true},
    // Anchors at the component edges.
    {"foo", "foo", true},
    {"myfoobar", "foo", true},
    {"foobar", "\\foo", true},
    {"barfoo", "\\foo", false},
    {"barfoo", "foo\\", true},
    {"foobar", "foo\\", false},
    {"foo", "\\foo\\", true},
    {"xfoo", "\\foo\\", false},
    {"a\\src\\lib\\b", "\\src\\lib\\", true},
    {"a\\src\\libs\\b", "\\src\\lib\\", false},
    // Directory names with exclusion anchors.
    {"tmp", "\\tmp\\", true},
    {"tmp1", "\\tmp\\", false},
    {"tmp1", "tmp", true},
    {"mytmp", "tmp", true},
    // Stars and question marks.
    {"a_b", "a*b", true},
    {"b_a", "a*b", false},
    {"abc", "a?c", true},
    {"ac", "a?c", false},
    {"anything", "*", true},
    {"x", "", true},
    // Negation.
    {"x", "!x", false},
    {"y", "!x", true},
    {"a.bak", "!.bak\\", false},
    {"a.c", "!.bak\\", true},
    {"a_b", "!a*b", false},
    {"a_c", "!a*b", true},
};

TEST_F(MaskMatching, PathMaskExamples) {
  for (const PathMaskCase& c : pathMaskCases)
    EXPECT_EQ(matchPathMask(c.text, c.pattern), c.expected) << c.text << " ~ " << c.pattern;
}

// The text holds one "q" more than the limit, so the longer part does occur in it. The refusal
// thus comes from the length alone, and stars around the part make no difference.
TEST_F(MaskMatching, PartLongerThanItsBufferNeverMatches) {
  std::string part(MASK_PART_LIMIT, 'q');
  std::string text = "x" + part + "q" + "y";
  EXPECT_TRUE(matchPathMask(text.c_str(), part.c_str()));
  std::string longer = part + "q";
  EXPECT_FALSE(matchPathMask(text.c_str(), longer.c_str()));
  EXPECT_FALSE(matchPathMask(text.c_str(), ("*" + longer + "*").c_str()));
}

// The text has 5009 characters and the matching parts lie at its far end, so a matcher that cut
// the text would miss them.
TEST_F(MaskMatching, LongPathsAreMatchedWhole) {
  std::string path = std::string(5000, 'd') + "\\name.txt";
  EXPECT_TRUE(matchPathMask(path.c_str(), ".txt\\"));
  EXPECT_TRUE(matchPathMask(path.c_str(), "\\name"));
  EXPECT_FALSE(matchPathMask(path.c_str(), ".c\\"));
}

// Once ":" negates, "!" is an ordinary character: "!x" is then looked for literally, which fails
// in "x" and succeeds in "!x".
TEST_F(MaskMatching, ChangedExclusionCharacterNegates) {
  exclusionChar = ':';
  EXPECT_FALSE(matchPathMask("x", ":x"));
  EXPECT_FALSE(matchPathMask("x", "!x"));
  EXPECT_TRUE(matchPathMask("!x", "!x"));
}

// Builds a selection with one root and returns after selecting it.
void select(const char* parameters) {
  resetSelectionState();
  // ASSERT_EQ needs a function returning void. On failure it leaves only this one, before the root
  // is selected, and the calling test goes on.
  ASSERT_EQ(processFlatDirParms(nullptr, parameters, 1), 0) << parameters;
  fileSet.selectRoot(0);
}

struct FileMaskCase {
  const char* parameters;
  const char* name;
  int expected;
};

const FileMaskCase fileMaskCases[] = {
    {"-dir . -file .txt", "a.txt", FILE_SELECTED_EXACTLY},
    {"-dir . -file .txt", "a.txt.bak", FILE_EXCLUDED},
    {"-dir . -file *.txt", "a.txt", FILE_SELECTED},
    {"-dir . -file *.txt", "a.txt.bak", FILE_SELECTED},
    {"-dir . -file !.bak", "a.c", FILE_SELECTED},
    {"-dir . -file !.bak", "a.bak", FILE_EXCLUDED},
    {"-dir . -file !.bak !.o", "a.o", FILE_EXCLUDED},
    {"-dir . -file .c .h", "a.h", FILE_SELECTED_EXACTLY},
    {"-dir . -file .c .h", "a.c", FILE_SELECTED_EXACTLY},
    {"-dir . -file .c .h", "a.cpp", FILE_EXCLUDED},
    {"-dir . -file .c !x.c", "x.c", FILE_EXCLUDED},
    {"-dir . -file .c !x.c", "y.c", FILE_SELECTED_EXACTLY},
    {"-dir . -file a?.c", "ab.c", FILE_SELECTED},
    {"-dir .", "anything", FILE_SELECTED},
};

TEST_F(MaskMatching, FileMasksDecideOnTheBaseName) {
  for (const FileMaskCase& c : fileMaskCases) {
    select(c.parameters);
    EXPECT_EQ(matchFileMasks(c.name), c.expected) << c.parameters << " : " << c.name;
  }
}

// With wholePath the last component counts as a directory and is tested too. Without it that
// component is a file name and is ignored, so "!tmp" keeps x\src\tmp.txt.
struct DirMaskCase {
  const char* parameters;
  const char* path;
  bool wholePath;
  bool consultPositive;
  bool kept;
};

// Without consultPositive only exclusions can reject a path: a\lib passes although "+src" does not
// match it, so a src directory below it can still be reached. When positive masks are consulted
// one match is enough, as "*old*" finds "bold", but an exclusion still wins.
const DirMaskCase dirMaskCases[] = {
    // Exclusions prune directories: "!\tmp\" only tmp itself, "!tmp" any name holding tmp.
    {"-dir . !\\tmp\\", "x\\tmp", true, false, false},
    {"-dir . !\\tmp\\", "x\\tmp1", true, false, true},
    {"-dir . !\\tmp\\", "x\\mytmp", true, false, true},
    {"-dir . !tmp", "x\\tmp1", true, false, false},
    {"-dir . !tmp", "x\\mytmp", true, false, false},
    {"-dir . !tmp", "x\\src", true, false, true},
    {"-dir . !.svn", "x\\.svn", true, false, false},
    {"-dir . !.svn", "x\\a.svnx", true, false, true},
    // The directory part of a file path.
    {"-dir . !tmp", "x\\tmp\\f.txt", false, true, false},
    {"-dir . !tmp", "x\\src\\tmp.txt", false, true, true},
    // Positive masks decide only where they are consulted.
    {"-dir . +src", "a\\src\\f.c", false, true, true},
    {"-dir . +src", "a\\lib\\f.c", false, true, false},
    {"-dir . +src", "a\\lib", true, false, true},
    {"-dir . +src *old*", "a\\bold\\f.c", false, true, true},
    {"-dir . +src !tmp", "a\\src\\tmp\\f.c", false, true, false},
    {"-dir . -sub \\lib\\", "a\\lib\\f.c", false, true, true},
    {"-dir .", "anything\\f", false, true, true},
};

TEST_F(MaskMatching, DirMasksDecideOnThePath) {
  for (const DirMaskCase& c : dirMaskCases) {
    select(c.parameters);
    EXPECT_EQ(matchDirMasks(c.path, c.wholePath, c.consultPositive), c.kept) << c.parameters << " : " << c.path;
  }
}

// The matchers take no layer argument; the same name gets opposite answers depending on the last
// selectRoot.
TEST_F(MaskMatching, MasksOfTheSelectedLayerApply) {
  resetSelectionState();
  ASSERT_EQ(processFlatDirParms(nullptr, "-dir a -file .c -dir b -file .h", 1), 0);
  fileSet.selectRoot(0);
  EXPECT_EQ(matchFileMasks("x.c"), FILE_SELECTED_EXACTLY);
  EXPECT_EQ(matchFileMasks("x.h"), FILE_EXCLUDED);
  fileSet.selectRoot(1);
  EXPECT_EQ(matchFileMasks("x.c"), FILE_EXCLUDED);
  EXPECT_EQ(matchFileMasks("x.h"), FILE_SELECTED_EXACTLY);
}

TEST_F(MaskMatching, NoLayerSelectsEverything) {
  EXPECT_TRUE(matchDirMasks("a\\b", true, true));
  EXPECT_EQ(matchFileMasks("x"), FILE_SELECTED);
}

// The first path must end in exactly one backslash, while the second may have one or none. The
// arguments are therefore not interchangeable.
TEST_F(MaskMatching, PathEqualsDirIgnoresCaseAndOneTrailingBackslash) {
  EXPECT_TRUE(pathEqualsDir("C:\\Src\\", "c:\\src\\"));
  EXPECT_TRUE(pathEqualsDir("C:\\Src\\", "c:\\src"));
  EXPECT_FALSE(pathEqualsDir("C:\\Src", "c:\\src"));
  EXPECT_FALSE(pathEqualsDir("C:\\Src\\\\", "c:\\src"));
  EXPECT_FALSE(pathEqualsDir("C:\\Srcx", "c:\\src"));
}

}  // namespace
