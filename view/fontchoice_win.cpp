// The font dialog for one of the five font slots: the text fonts must be of
// fixed pitch; a chosen font is stored, every view measures it and redraws.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "settings/config.h"
#include "settings/fontslots.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/displaycache.h"
#include "view/fontmetrics.h"
#include "view/view.h"
#include "view/viewset.h"
#include "view/viewwindow.h"

// The dialog call; tests answer in its place.
BOOL(WINAPI* chooseFontDialog)(CHOOSEFONTA* choice) = ChooseFontA;

namespace {

bool isTextFontSlot(int32_t slot) { return slot == FONT_MAIN_1 || slot == FONT_MAIN_2; }

// A slot's font record as the system's font description, without its face.
void fillLogFont(const FontRecord& record, LOGFONTA* font) {
  ZeroMemory(font, sizeof(*font));
  font->lfHeight = record.height;
  font->lfWidth = record.width;
  font->lfWeight = record.weight;
  font->lfCharSet = record.charSet;
  font->lfOutPrecision = record.outPrecision;
  font->lfQuality = record.quality;
  font->lfPitchAndFamily = record.pitchAndFamily;
}
}  // namespace

// The text grid is fixed-pitch: a text font without a pitch of its own asks
// for a fixed one, so that a missing face is replaced by a fixed font.
void* createFontFromSlot(int32_t slot, bool textFont) {
  FontRecord record;
  if (vlConfig.getFont(slot, &record, nullptr) != 0) return nullptr;
  LOGFONTA font;
  fillLogFont(record, &font);
  if (textFont && font.lfPitchAndFamily == 0) font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpynA(font.lfFaceName, record.faceName, LF_FACESIZE);
  return CreateFontIndirectA(&font);
}

int View::chooseFont(int32_t slot) {
  if (slot < 0 || slot >= FONT_SLOT_COUNT) return FONT_CHOICE_CANCELLED;
  FontRecord record;
  memset(&record, 0, sizeof(record));
  (void)vlConfig.getFont(slot, &record, nullptr);   // the slot was checked above
  LOGFONTA font;
  fillLogFont(record, &font);
  const char* face = vlConfig.getFontName(slot);
  lstrcpynA(font.lfFaceName, face && face[0] ? face : record.faceName, LF_FACESIZE);

  CHOOSEFONTA choice;
  ZeroMemory(&choice, sizeof(choice));
  choice.lStructSize = sizeof(choice);
  choice.hwndOwner = (HWND)load.window;
  choice.lpLogFont = &font;
  choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | (isTextFontSlot(slot) ? CF_FIXEDPITCHONLY : 0);
  if (!chooseFontDialog(&choice)) return FONT_CHOICE_CANCELLED;
  if (font.lfPitchAndFamily == 0) {
    logMessage("![blue] no font selected.");
    return FONT_CHOICE_NO_FONT;
  }
  if (isTextFontSlot(slot) && (font.lfPitchAndFamily & 3) != FIXED_PITCH) {
    logMessage("pitch %x", (unsigned)font.lfPitchAndFamily);
    showMessageBox("Wrong font type selected",
                   "Please select a fixed pitch font only,\ni.e. a font where all characters have\n"
                   "the same width, like Courier, Terminal etc.\n");
    logError("please select a fixed pitch font only.");
    return FONT_CHOICE_WRONG_PITCH;
  }
  record.height = font.lfHeight;
  record.width = font.lfWidth;
  record.weight = font.lfWeight;
  record.charSet = font.lfCharSet;
  record.outPrecision = font.lfOutPrecision;
  record.quality = font.lfQuality;
  record.pitchAndFamily = font.lfPitchAndFamily;
  lstrcpynA(record.faceName, font.lfFaceName, sizeof(record.faceName));
  (void)vlConfig.setFontName(slot, font.lfFaceName);   // the slot was checked above; a failure is reported by the row
  int32_t spacing = 0;
  FontRecord previous;
  (void)vlConfig.getFont(slot, &previous, &spacing);   // the slot was checked above
  (void)vlConfig.setFont(slot, &record, spacing);
  (void)liveConfig.touch(fontNameIds[slot]);   // a key of the table: cannot fail

  createFonts();
  for (int32_t i = 0; i < viewCount; i++) {
    View* view = views[i];
    if (!view) continue;
    view->updateFontMetrics(nullptr);
    view->composeAndRedraw(6305);
    if (view->displayCache) view->displayCache->clear();
  }
  return 0;
}
