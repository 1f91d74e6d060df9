// Font metrics of the views: the program-wide fonts, and the arithmetic that
// turns a measured font into a view's character cell, text grid and focus
// offsets. Measuring itself needs a device context (fontmetrics_win.cpp);
// the POSIX body measures a fixed headless cell.
#pragma once

#include <cstdint>

struct View;

const int32_t MAX_COLUMNS = 790;
const int32_t MAX_ROWS = 590;
const int32_t GRID_MARGIN_PX = 18;        // client pixels the text grid leaves free
const int32_t MIN_CLIENT_HEIGHT_PX = 100;
const int32_t FALLBACK_LINE_HEIGHT = 18;  // a font that reports no height
const int32_t BOOK_CHAR_WIDTH = 10;
const int32_t OVERFLOW_ROWS = 20;         // rows of a view too low for three rows
const int32_t HEADLESS_CHAR_WIDTH = 8;    // the POSIX body's fixed cell, pixels
const int32_t HEADLESS_CHAR_HEIGHT = 16;

// Results of View::chooseFont besides 0 (a font was chosen).
enum FontChoiceResult : int32_t {
  FONT_CHOICE_CANCELLED = 5,     // the dialog was cancelled, or no such slot
  FONT_CHOICE_NO_FONT = 6,       // the dialog gave no font
  FONT_CHOICE_WRONG_PITCH = 7,   // a text font slot got a font without fixed pitch
};

// The fonts of every view (font handles, HFONT), made by start-up.
struct FontSet {
  void* mainFont;
  void* mainFont2;
  uint8_t useMainFont2;          // text is drawn with mainFont2
  int32_t bookmarkStyle;         // 0 .. 3; bit 1 selects bookFont2 for the pane
  void* bookFont;
  void* bookFont2;
  void* menuFont;
};
extern FontSet fontSet;
extern int32_t lastCharWidth;      // charWidth of the view measured last

bool usesBookFont2();

// A measured height with the slot's line spacing: the spacing applies unless
// it would make the height 0.
int32_t applyLineSpacing(int32_t height, int32_t spacing);
// Line spacing of a font slot (settings/fontslots.h numbers).
int32_t fontSlotSpacing(int32_t slot);
// Sets the text cell from a measured text font (height 0: FALLBACK_LINE_HEIGHT,
// logged) and recomputes the grid.
void applyTextMetrics(View* view, int32_t averageWidth, int32_t height, int32_t spacing);
