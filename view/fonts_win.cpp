// The five display fonts of every view, made from the font settings: the two
// text fonts, the two book fonts and the menu font. A slot whose font cannot
// be made keeps the font it had, so a bad setting never leaves a view
// without a font it already drew with.
#include <windows.h>

#include "settings/fontslots.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/fontmetrics.h"
#include "view/viewwindow.h"

namespace {
// The slot's setting name, as the messages name it.
const char* const FONT_SETTING_NAMES[FONT_SLOT_COUNT] = {"mainfont", "mainfont2", "smallfont", "smallfont2",
                                                        "menufont"};

void** fontHandleOf(int32_t slot) {
  switch (slot) {
    case 0: return &fontSet.mainFont;
    case 1: return &fontSet.mainFont2;
    case 2: return &fontSet.bookFont;
    case 3: return &fontSet.bookFont2;
    default: return &fontSet.menuFont;
  }
}
}  // namespace

void createFonts() {
  for (int32_t slot = 0; slot < FONT_SLOT_COUNT; slot++) {
    const char* face = vlConfig.getFontName(slot);
    if (!face || !face[0]) {
      logError("no %s defined", FONT_SETTING_NAMES[slot]);
      continue;
    }
    void* font = createFontFromSlot(slot, slot == FONT_MAIN_1 || slot == FONT_MAIN_2);
    if (!font) {
      logError("cannot create %s", FONT_SETTING_NAMES[slot]);
      continue;
    }
    void** handle = fontHandleOf(slot);
    if (*handle) DeleteObject((HGDIOBJ)*handle);
    *handle = font;
  }
}

void deleteFonts() {
  for (int32_t slot = 0; slot < FONT_SLOT_COUNT; slot++) {
    void** handle = fontHandleOf(slot);
    if (*handle) DeleteObject((HGDIOBJ)*handle);
    *handle = nullptr;
  }
}
