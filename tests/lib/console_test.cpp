// Console colours, the letter and markup printers (seen in their HTML form,
// which writes every colour switch as text), the console set-up without a
// console, the registered write file and the code-page tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console_capture.h"
#include "lib/coi/libfixtures.h"
#include "lib/fsquery.h"
#include "lib/genopts.h"
#include "lib/osfile.h"
#include "lib/paths.h"

namespace {

const char* const FONT_HEAD = "<font color=\"00FF00\">";   // role head (5): bright green

// ---- colour switches ---------------------------------------------------------------

TEST(ConsoleColors, TheSameCodeTwiceSwitchesOnce) {
  ConsoleCapture capture;
  // HTML mode turns each colour switch into text, which makes the switches visible to the test.
  generalSwitches.htmlMode = 1;
  setTextColor(3);
  setTextColor(3);
  EXPECT_EQ(capture.take(), "<font color=\"FF0000\">");
  setTextColor(8);
  // A new colour closes the open one first, so tags never nest; restoring only closes.
  EXPECT_EQ(capture.take(), "</font><font color=\"000099\">");
  setTextColor(COLOR_RESTORE);
  EXPECT_EQ(capture.take(), "</font>");
}

TEST(ConsoleColors, BrightAloneAndTheBoldBitOpenBold) {
  ConsoleCapture capture;
  generalSwitches.htmlMode = 1;
  setTextColor(COLOR_BRIGHT);
  EXPECT_EQ(capture.take(), "<b><font color=\"000000\">");
  setTextColor(COLOR_BOLD | COLOR_GREEN);
  // Bold was opened before the font, so it is closed after it. The new colour then opens its own
  // pair, although bold stays on.
  EXPECT_EQ(capture.take(), "</font></b><b><font color=\"009900\">");
}

TEST(ConsoleColors, ConsoleAttributesKeepTheSavedBackground) {
  ConsoleCapture capture;
  // The high half of the byte is the background, 1, and the low half the text colour, E. A colour
  // code replaces only the low half, so code 3 gives 0x1C; COLOR_RESTORE brings back the whole
  // saved byte.
  consoleState.savedConsoleAttributes = 0x1E;   // yellow on blue
  struct Case {
    int32_t code;
    uint16_t attributes;
  } cases[] = {{COLOR_DEFAULT, 0x17}, {3, 0x1C}, {COLOR_BLUE, 0x11}, {15, 0x1F}, {COLOR_RESTORE, 0x1E}};
  for (const Case& c : cases) EXPECT_EQ(consoleAttributeFor(c.code), c.attributes) << c.code;
}

TEST(ConsoleColors, NoConsoleColourWritesNothing) {
  ConsoleCapture capture;
  generalSwitches.consoleColor = 0;
  setTextColor(5);
  EXPECT_EQ(capture.take(), "");
}

TEST(ConsoleColors, ColourSettingsSetSwitchesThemesAndRoles) {
  ConsoleCapture capture;
  parseColorSpec("head:4,file:1");
  EXPECT_EQ(consoleState.colorRoles.head, 4);
  EXPECT_EQ(consoleState.colorRoles.file, 1);
  // Roles not named in the text keep their values.
  EXPECT_EQ(consoleState.colorRoles.examp, 11);
  parseColorSpec("theme:white");
  EXPECT_EQ(consoleState.colorRoles.head, 4);
  EXPECT_EQ(consoleState.colorRoles.hit, 3);
  EXPECT_EQ(consoleState.colorRoles.pre, 8);
  // Several settings may stand in one text. The theme replaces the file role set earlier, now 15,
  // and the single role named after it still takes effect.
  parseColorSpec("on,theme:black,traceinc:2");
  EXPECT_EQ(generalSwitches.consoleBright, 1);
  EXPECT_EQ(consoleState.colorRoles.file, 15);
  EXPECT_EQ(consoleState.colorRoles.traceInclude, 2);
  parseColorSpec("dark");
  EXPECT_EQ(consoleState.upperBright, 0);
  parseColorSpec("off");
  EXPECT_EQ(generalSwitches.consoleColor, 0);
  EXPECT_EQ(generalSwitches.consoleColorSet, 0);
}

TEST(ConsoleColors, ColourNamesGiveLettersAndAnUnknownNameWarnsOnce) {
  ConsoleCapture capture;
  LibraryMessages messages;
  struct Case {
    const char* name;
    char letter;
  } cases[] = {{"Yellow", 'Y'}, {"yellow", 'y'}, {"RED", 'R'}, {"cyan", 'c'}, {"White", 'V'}, {"white", 'v'},
               {"def", ' '},    {"Default", ' '}, {"err", 'e'}, {"warn", 'w'}, {"head", 'h'},  {"examp", 'x'},
               {"file", 'f'},   {"hit", 'i'},     {"rep", 'a'}, {"pre", 'p'},  {"time", 't'}};
  // The first letter's case picks the bright or the dark colour, and "white" gives v, as w is the
  // letter of "warn". The '?' would come back for a name that is not known.
  for (const Case& c : cases) EXPECT_EQ(colorNameToCode(c.name, '?'), c.letter) << c.name;
  EXPECT_EQ(messages.count(), 0u);
  // An unknown name gives the caller's own fallback letter. The second one does so silently, so a
  // text full of wrong names does not flood the output.
  EXPECT_EQ(colorNameToCode("purple", 'f'), 'f');
  EXPECT_EQ(colorNameToCode("orange", 'x'), 'x');
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.messages[0].text, "unsupported color name: purple (try \"kft help color\")");
}

TEST(ConsoleColors, LettersStandForColoursAndRoles) {
  ConsoleCapture capture;
  struct Case {
    char letter;
    int32_t code;
  } cases[] = {{'B', 9}, {'C', 13}, {'G', 5}, {'M', 11}, {'R', 3}, {'V', 15}, {'Y', 7}, {'b', 8},
               {'r', 2}, {'a', 7},  {'e', 3}, {'f', 11}, {'h', 5}, {'i', 5},  {'l', 12}, {'p', 9},
               {'t', 9}, {'w', 11}, {'x', 11}, {' ', COLOR_RESTORE}, {'Q', COLOR_RESTORE}, {'z', COLOR_RESTORE}};
  // Capitals stand for the bright colours, one above the dark code: R is 3, r is 2. Letters
  // without a meaning give COLOR_RESTORE rather than an error.
  for (const Case& c : cases) EXPECT_EQ(colorCodeOfLetter(c.letter), c.code) << c.letter;
  generalSwitches.consoleBright = 1;
  // With bright output switched on, the dark letter moves up to the bright code.
  EXPECT_EQ(colorCodeOfLetter('r'), 3);
}

// ---- printers ------------------------------------------------------------------------

TEST(ConsolePrinters, RunsOfEqualLettersSwitchTheColourOnce) {
  ConsoleCapture capture;
  generalSwitches.htmlMode = 1;
  // The second text holds one colour letter for each character. The colour opens before "a", stays
  // for "b" and closes at the first blank; "<" is escaped so that it cannot be taken for a tag.
  printColored("ab<c", "hh  ", true);
  EXPECT_EQ(capture.take(), std::string(FONT_HEAD) + "ab</font>&lt;c\n");
}

TEST(ConsolePrinters, FewerLettersThanCharactersPrintPlainly) {
  ConsoleCapture capture;
  generalSwitches.htmlMode = 1;
  // Two letters for three characters do not fit, so the colours are dropped as a whole instead of
  // colouring a part. Without the line end asked for, "def" follows directly.
  printColored("abc", "hh", false);
  printColored("def", nullptr, true);
  EXPECT_EQ(capture.take(), "abcdef\n");
}

TEST(ConsolePrinters, MarkupTagsBecomeColours) {
  ConsoleCapture capture;
  generalSwitches.htmlMode = 1;
  struct Case {
    const char* markup;
    std::string html;
  } cases[] = {
      {"<head>x<def>y", std::string(FONT_HEAD) + "x</font>y"},
      {"$abc\nd", std::string(FONT_HEAD) + "abc</font>\nd"},
      {"[[x]]", "[x]"},
      {"$$ and ## and \\*", "$ and # and *"},
      {"[Red]a[red]b[def]c", "<font color=\"FF0000\">a</font><font color=\"990000\">b</font>c"},
      {"<not><run><wild><sla>[LF]", "!$*\\\n"},
      {"#ex\nplain", "<font color=\"FF00FF\">ex</font>\nplain"},
  };
  for (const Case& c : cases) {
    // The markup comes in through "%s" and is still turned into colours, so tags in an argument
    // work too. Text that must print literally has to double its special characters.
    printMarkup("%s", c.markup);
    EXPECT_EQ(capture.take(), c.html) << c.markup;
  }
  // The tags <not> and <run> print the characters set at the moment, so help texts stay right when
  // these are changed.
  exclusionChar = ':';
  generalSwitches.runMarkerChar = '#';
  printMarkup("<not><run>");
  EXPECT_EQ(capture.take(), ":#");
}

TEST(ConsolePrinters, HelpBlocksLayOutNamesHeadingsAndPlainLines) {
  ConsoleCapture capture;
  // Colours off, so that only the layout is compared.
  generalSwitches.consoleColor = 0;
  printHelpBlock("Usage\n  -dir - the folder\n  Options\n   \n        deep - kept\n");
  // Lines move right by three: the 8 blanks before "deep" become 11, the 2 before "Options" become
  // 5. A line starting with an option name gets one more, 6, and a line of blanks becomes empty.
  EXPECT_EQ(capture.take(), "   Usage\n      -dir - the folder\n     Options\n\n" + std::string(11, ' ') + "deep - kept\n");
}

TEST(ConsolePrinters, ConsoleOutputConvertsToTheOemCodePageOnlyWhenAsked) {
  ConsoleCapture capture;
  generalSwitches.codePageConversion = 1;
  printConsole("%s", "\xe4");
  EXPECT_EQ(capture.take(), "\xe4");
  // The conversion switch alone leaves the byte as it is; only the forced switch turns 0xE4 into
  // 0x84.
  generalSwitches.codePageConversionForced = 1;
  printConsole("%s", "\xe4");
  EXPECT_EQ(capture.take(), "\x84");
}

// ---- set-up --------------------------------------------------------------------------

TEST(ConsoleSetup, WithoutAConsoleColoursGoOffAndTheColumnsComeFromTheConfiguration) {
  ConsoleCapture capture;
  EnvironmentGuard config("KFT_CONFIG"), colors("KFT_COLORS");
  setEnvironment("KFT_CONFIG", "columns:100");
  setEnvironment("KFT_COLORS", "theme:white");
  EXPECT_EQ(initConsole(), 0);
  EXPECT_EQ(generalSwitches.consoleColor, 0);
  EXPECT_EQ(consoleState.consoleReady, 0);
  // The theme is still read although colours are off, so the roles are right if colour is switched
  // on later.
  EXPECT_EQ(consoleState.colorRoles.head, 4);
  EXPECT_EQ(consoleState.consoleColumns, 100);
  // Two columns less than configured, 98 of 100.
  EXPECT_EQ(getConsoleColumns(), 98);
  // Forgets the accepted width of the first run. Otherwise the flag checked below would still be
  // set, and the refusal of the too small 30 could not be seen.
  resetConsoleState();
  setEnvironment("KFT_CONFIG", "columns:30");
  initConsole();
  EXPECT_EQ(consoleState.consoleColumnsSet, 0);
}

TEST(ConsoleSetup, DesktopWidthGivesTheColumns) {
  struct Case {
    int32_t pixels, columns;
  } cases[] = {{1920, 190}, {640, 78}, {800, 78}, {1000, 98}, {-1, 78}};
  for (const Case& c : cases) EXPECT_EQ(columnsForDesktopWidth(c.pixels), c.columns) << c.pixels;
}

TEST(ConsoleSetup, CtrlCSetsTheAbortWhenTheProgramEndsItsLoopsItself) {
  ConsoleCapture capture;
  userAbort = 0;
  {
    CtrlCExitGuard guard(false);
    EXPECT_EQ(consoleState.exitOnCtrlC, 0);
    // True tells the system that the event is dealt with, so the process goes on and the loops
    // have to look at userAbort themselves. Other events are passed on with false.
    EXPECT_TRUE(ctrlHandler(CONSOLE_CTRL_C));
    EXPECT_EQ(userAbort.load(), 1);
    userAbort = 0;
    EXPECT_TRUE(ctrlHandler(CONSOLE_CTRL_BREAK));
    EXPECT_FALSE(ctrlHandler(5));
  }
  // The end of the guard's scope switches the immediate exit on again.
  EXPECT_EQ(consoleState.exitOnCtrlC, 1);
  userAbort = 0;
}

// ---- the file open for writing ---------------------------------------------------------

TEST(WriteFile, OnlyTheFirstOpenFileIsRegisteredAndAnAbortDeletesIt) {
  ConsoleCapture capture;
  LibraryMessages messages;
  TempDir dir;
  std::string first = libraryPath(dir, "first.txt"), second = libraryPath(dir, "second.txt");
  FILE* a = openForWrite(first.c_str(), "wb");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::string(getRegisteredWriteFile()), first);
  // There is one place for a registered file. The second file opens and works normally, but an
  // abort would not delete it, hence the warning.
  FILE* b = openForWrite(second.c_str(), "wb");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(messages.hasWarning("open for write on " + second + " not registered"));
  closeWriteFile(b);
  // Closing an unregistered file must not clear the entry of the first one.
  EXPECT_EQ(std::string(getRegisteredWriteFile()), first);
  warnOpenWriteFile();
  EXPECT_TRUE(messages.hasError("unexpected: file left open for write: " + first));
  fputs("half", a);
  // The warning above only reports; the abort removes the half-written file and frees the place.
  // The test does not use the handle after this call.
  abortWriteFile();
  EXPECT_FALSE(fileExists(first.c_str(), false));
  EXPECT_TRUE(fileExists(second.c_str(), false));
  EXPECT_STREQ(getRegisteredWriteFile(), "");
}

TEST(WriteFile, AReadOnlyFileLosesItsProtectionOnlyWhenTheCallerAsks) {
  ConsoleCapture capture;
  TempDir dir;
  dir.write("locked.txt", "keep");
  std::string path = libraryPath(dir, "locked.txt");
  ASSERT_TRUE(writeFileAttributes(path.c_str(), ATTRIBUTE_READONLY));
  FILE* plain = openForWrite(path.c_str(), "wb");
  // Whether the open succeeds depends on the user's rights, so it is not tested. What counts is
  // that the attribute is still there afterwards.
  if (plain) closeWriteFile(plain);   // a privileged user may write it anyway
  uint32_t attributes = 0;
  ASSERT_TRUE(pathHasAttributes(path.c_str(), &attributes));
  EXPECT_TRUE(attributes & ATTRIBUTE_READONLY);
  FILE* asked = openForWrite(path.c_str(), "wb", WRITE_CLEARS_READ_ONLY);
  ASSERT_NE(asked, nullptr);
  closeWriteFile(asked);
  // Leaves no attribute that could keep the folder from being deleted at the end of the test.
  writeFileAttributes(path.c_str(), 0);
}

// ---- code pages ---------------------------------------------------------------------

TEST(CodePages, AnsiBytesMapToTheirOemBytesOrLookAlikes) {
  struct Case {
    uint8_t ansi, oem;
  } cases[] = {{149, 149}, {228, 132}, {65, 65}, {128, 95}, {132, 34}, {134, 197}, {150, 45},
               {159, 89},  {196, 142}, {223, 225}, {252, 129}, {255, 152}};
  // A byte without an equal in the other table gets a plain substitute, such as 45 for 150. That
  // way is lossy: 128 becomes 95, but 95 goes back as 95.
  for (const Case& c : cases) EXPECT_EQ(ansiToDosChar(c.ansi), c.oem) << (int)c.ansi;
  EXPECT_EQ(dosToAnsiChar(132), 228);
  EXPECT_EQ(dosToAnsiChar(65), 65);
  EXPECT_EQ(dosToAnsiChar(95), 95);
  // An array, because both functions change the text in place; the length stays the same. 0xFC and
  // 0xE4 have exact partners, 0x81 and 0x84, so the way back restores the text.
  char text[] = "M\xfc" "ller \xe4";
  ansiToDos(text);
  EXPECT_STREQ(text, "M\x81" "ller \x84");
  dosToAnsi(text);
  EXPECT_STREQ(text, "M\xfc" "ller \xe4");
}

}  // namespace
