// The font dialog's answers: cancel, no font, a proportional text font
// refused with its box, a chosen font stored.
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <string>

#include "support/testsurroundings.h"
#include "settings/fontslots.h"
#include "settings/messagebox.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "support/testport.h"
#include "view/view.h"

// The view's font chooser calls the dialog through this pointer, so a test can answer in place of
// the system dialog.
extern BOOL(WINAPI* chooseFontDialog)(CHOOSEFONTA* choice);

namespace {
// Set before each chooseFont call; askedFlags and boxCaption bring back what the call asked for
// and showed.
BYTE answerPitch = 0;
BOOL answerOk = TRUE;
DWORD askedFlags = 0;
std::string boxCaption;

// Fills in the pitch and face name even when it returns FALSE, so the cancelled case differs by
// its return value alone.
BOOL WINAPI answerDialog(CHOOSEFONTA* choice) {
  askedFlags = choice->Flags;
  choice->lpLogFont->lfPitchAndFamily = answerPitch;
  lstrcpynA(choice->lpLogFont->lfFaceName, "Chosen Face", LF_FACESIZE);
  return answerOk;
}
bool recordFontBox(int32_t, const char* caption, const char*) {
  boxCaption = caption;
  return true;
}
}  // namespace

TEST(FontDialog, AnswersEachOutcomeOfTheDialog) {
  ASSERT_EQ(vlConfig.init(), 0);
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
  chooseFontDialog = answerDialog;
  TestPort testPort;
  port.messageBox = recordFontBox;
  View view{testSurroundings()};

  answerOk = FALSE;
  // The codes tell the outcomes apart: 5 cancelled, 6 a pitch byte of 0, 7 a proportional face for
  // a text font, 0 stored.
  EXPECT_EQ(view.chooseFont(FONT_MAIN_1), 5);
  EXPECT_TRUE(askedFlags & CF_FIXEDPITCHONLY);
  answerOk = TRUE;
  answerPitch = 0;
  EXPECT_EQ(view.chooseFont(FONT_MAIN_1), 6);
  EXPECT_TRUE(logHas("no font selected."));

  answerPitch = VARIABLE_PITCH | FF_SWISS;
  EXPECT_EQ(view.chooseFont(FONT_MAIN_1), 7);
  EXPECT_EQ(boxCaption, "Wrong font type selected");
  EXPECT_TRUE(logHas("please select a fixed pitch font only."));
  // A refused font must leave the stored name alone.
  EXPECT_STRNE(vlConfig.getFontName(FONT_MAIN_1), "Chosen Face");

  EXPECT_EQ(view.chooseFont(FONT_BOOK_1), 0);   // any pitch for a book font
  EXPECT_FALSE(askedFlags & CF_FIXEDPITCHONLY);
  EXPECT_STREQ(vlConfig.getFontName(FONT_BOOK_1), "Chosen Face");

  answerPitch = FIXED_PITCH | FF_MODERN;
  EXPECT_EQ(view.chooseFont(FONT_MAIN_2), 0);
  EXPECT_STREQ(vlConfig.getFontName(FONT_MAIN_2), "Chosen Face");

  // The pointer outlives the test, so the system dialog has to be put back.
  chooseFontDialog = ChooseFontA;
  EXPECT_EQ(vlConfig.resetToDefaults(), 0);
}
