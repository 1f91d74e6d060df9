// Painting aids shared by the painter's layers, kept free of the window
// system so that their layout can run over a recording surface: the
// named-button grid of the skin picture, the skin sprite table with its
// tooltips, placed icons, colour fading, the letter-to-colour tables of the
// text rows and the run splitting of one row, the popup menu layouts (their
// records are in view/popups.h), the message-log overlay's layout and the
// fitting of its lines, and the platform filter of help lines.
//
// Colours are 0x00BBGGRR values; skin positions are pixels of the 800 x 800
// skin picture; screen positions are client pixels.
#pragma once

#include <cstdint>
#include <functional>

#include "view/view.h"

// ---- the named-button grid -------------------------------------------------------

const int32_t SKIN_GRID_ROWS = 7;
const int32_t SKIN_GRID_COLUMNS = 6;
const int32_t NAMED_BUTTON_W = 40;   // pixels of a named button's image
const int32_t NAMED_BUTTON_H = 15;
const int32_t SKIN_GRID_X = 200;     // grid origin inside the skin picture
const int32_t SKIN_GRID_Y = 200;
extern const char* const skinButtonNames[SKIN_GRID_ROWS][SKIN_GRID_COLUMNS];

// Image position of a named button relative to the grid origin, with the
// "on" image for rows 0 to 4; RESULT_DONE, or RESULT_REPORTED (not logged)
// when the name is not in the grid.
[[nodiscard]] int findNamedButton(const char* name, uint8_t on, int32_t* outX, int32_t* outY);

// ---- skin sprites and placed icons ----------------------------------------------

const int32_t SKIN_SPRITE_COUNT = 59;

struct SkinSprite {
  int32_t left, top, right, bottom;   // rectangle inside the skin picture
  int32_t word0, word1;               // 0 in every entry
  const char* tooltip;                // "\n" separates lines
  int32_t getWidth() const { return left < right ? right - left : right; }
  int32_t getHeight() const { return top < bottom ? bottom - top : bottom; }
};
extern const SkinSprite skinSprites[SKIN_SPRITE_COUNT];

// The sprite of a resource id 0 .. 58; otherwise logs "wrong resid %d" and null.
const SkinSprite* getSkinSprite(int32_t id);

// A sprite placed on the screen by the click menu.
struct PlacedIcon {
  int32_t x, y;                 // top-left corner, client pixels
  int32_t width, height;        // its sprite's size
  int32_t spriteId;             // 0 .. 58
  int32_t state;                // 0 when placed
  // Places the sprite; an id outside the table logs "wrong resid %d" and
  // leaves an empty icon (size 0) that draws nothing.
  PlacedIcon& set(int32_t atX, int32_t atY, int32_t id);
  int32_t getRight() const { return x + width; }
  int32_t getBottom() const { return y + height; }
  bool contains(int32_t px, int32_t py) const { return x <= px && px <= x + width && y <= py && py <= y + height; }
};

// ---- small aids -----------------------------------------------------------------

// Each channel c becomes c + (255 - c) x p / 100; p 0 to 100.
uint32_t fadeToWhite(uint32_t colour, int32_t percent);
bool isBlankOrLineEnd(char c);
// Skips the help lines meant for the other platform ("w:" Windows only,
// "u:" Linux compatibility only, "x:" never) and drops the prefix of a shown
// line ("b:" always).
const char* skipForeignHelpLines(const char* text, bool linuxMode);

// ---- row colours ------------------------------------------------------------------

const int32_t ROW_MAX_COLUMNS = 800;
const int32_t ROW_RUN_LIMIT = 798;   // a run of this many characters is drawn and a new one begun
const uint32_t COLOUR_WHITE = 0xFFFFFF;

// Row kinds of the painter.
const int32_t ROW_KIND_FIRST = 1, ROW_KIND_TEXT = 2, ROW_KIND_FIND = 3, ROW_KIND_PATH = 4;

// What the colour tables and the run splitter read of the view and the settings.
struct RowContext {
  int32_t charWidth, lineHeight;        // pixels
  uint32_t configColours[11];           // Config colour slots 1 .. 10 (index 0 unused)
  uint8_t extraHighlightSingleHit;      // setting extrahighlightsinglehit
  int32_t hitCount;                     // the view state's hit count
  int32_t lineSpacing;                  // of the main font in use; negative: pad rows
  uint8_t hasBackgroundPicture;
  uint8_t editing;                      // the view is editing
  uint8_t editCursorVisible, overwrite; // the editor's blinking cursor
  uint8_t maskCursorBar;                // mask cursor as a bar, else an underline
  uint8_t showsCurrentFile;             // the view's currentFile text is not empty
  int32_t findFirst, findEnd;           // edit range of the find mask on its row (columns)
  int32_t pathFirst, pathEnd;           // and of the path mask
  int32_t topButtonsLeft;               // x of the top-right buttons, 0 none
};

uint32_t rowTextColour(char letter, const RowContext& context);
uint32_t rowBackColour(char letter, const RowContext& context);   // kinds 1 and 2 only

// Where drawRow's runs go: the GDI calls in the Windows tree, a recorder in tests.
struct RowSurface {
  virtual ~RowSurface() {}
  virtual void setMode(int32_t mode) = 0;             // 1 transparent, 2 opaque
  virtual void setTextColour(uint32_t colour) = 0;
  virtual void setBackColour(uint32_t colour) = 0;
  virtual void fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) = 0;
  // One single-line text call without prefix processing.
  virtual void text(const char* chars, int32_t length, int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
};

// Draws one composed row in runs of equal mode and colours. columns above
// 800 logs "int. #2191101" and returns RESULT_REPORTED; clipX: right limit
// (> 0) or -1 on entry, the pixel width up to the last run's right edge on return.
[[nodiscard]] int drawRowRuns(RowSurface& surface, const RowContext& context, int32_t x, int32_t y, int32_t columns,
                int32_t& clipX, const char* text, const char* attrs, int32_t kind);

// One row for View::drawRowCached.
struct RowDrawRequest {
  void* target;                  // DC to draw into (HDC, the composition DC)
  void* cache;                   // the view's cache DC, null none
  void* font;                    // the text font selected by the painter (HFONT)
  int32_t lineKey;               // global line shown by the row
  int32_t x, y;                  // top-left in the target
  int32_t sourceYOffset;         // added to the cache slot's y when copying
  int32_t height;                // row height, pixels
  int32_t columns;               // characters to draw, at most 800
  int32_t clipX;                 // right limit in the target, -1 none
  const char* text;
  const char* attributes;
  bool noCache;                  // draw directly even with the display cache on
  int32_t kind;                  // ROW_KIND_*
};

// ---- the message-log overlay ---------------------------------------------------------

const int32_t LOG_FADE_SECONDS = 6;
const int32_t LOG_OVERLAY_MAX_W = 400;   // pixels of the overlay's text column

// One line of the overlay as the painter draws it.
struct LogOverlayLine {
  const char* text;              // into the log line, its colour tag cut
  uint32_t colour;               // faded toward white
  int32_t top;                   // text rectangle (left, top, right, top + 2 x line height)
};

// Where the overlay goes and which lines it shows, newest first; the number
// of lines placed (at most MESSAGE_LOG_LINES). a is the right edge
// (clientW - 40), y0 the bottom line's top.
int32_t layoutMessageLog(int64_t now, int32_t a, int32_t y0, int32_t logLineHeight, int32_t paneBottom,
                         bool bookmarkListShown, LogOverlayLine* out, int32_t outLimit, int32_t* outLeft);

// The pixel width of the first length characters of a text.
typedef std::function<int32_t(const char* text, int32_t length)> TextWidth;

const char* const LOG_ELLIPSIS = "...";

// Fits one log line into maxWidth pixels; its end matters most. A line that
// names a path ("Z:\...", "\\server\...", "/...") first loses folders of
// the path behind its root, leftmost first: "file Z:\...\gpu\aux.c, line 1".
// When the path's last folder separator, the file name and what follows
// still do not fit, the start of the line keeps what fits in front of them
// ("max line le...\aux.c, line 1"), and where not even that fits the line
// keeps its end alone ("...c, line 1"). A line without a path keeps its
// end, as the log keeps the end of a text too long for its slot. Writes the
// fitted text, cut to outSize - 1 characters, into out and returns its length.
int32_t fitLogLine(const char* line, int32_t length, int32_t maxWidth, const TextWidth& width, char* out,
                   int32_t outSize);

// ---- the scroll bar -------------------------------------------------------------------

const int32_t SCROLL_BAR_W = 26;       // pixels, all pieces
const int32_t SCROLL_CAP_H = 20;
const int32_t SCROLL_TILE_H = 90;
const int32_t SCROLL_THUMB_H = 20;

struct ScrollBarLayout {
  int32_t x, top, bottom;              // the bar: caps at top and bottom
  int32_t trackTop, trackBottom;       // the thumb's travel
  int32_t thumbY;
};

// The scroll bar of a view of clientW x clientH pixels showing topLine of
// lineCount lines in rows rows; topBarRows counts only with option assist.
ScrollBarLayout layoutScrollBar(int32_t clientW, int32_t clientH, int32_t lineHeight, bool blockRadar,
                                int32_t topBarRows, int32_t lineCount, int32_t rows, int32_t topLine);
