// Painting aids without the window system: the named-button grid, the skin
// sprite table, placed icons, colour fading, the row colour tables and run
// splitting, the popup menu layouts, the message-log overlay and the fitting
// of its lines, the help-line platform filter, and the buttons and drawing
// objects of the painter's per-view record.
#include "view/painting.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "lib/basic.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/fontslots.h"
#include "settings/messagelog.h"
#include "view/fontmetrics.h"
#include "view/painterstate.h"
#include "view/pictures.h"

// ---- the named-button grid -------------------------------------------------------

namespace {
const int32_t GRID_COLUMN_STEP = 40;        // rows 0 to 4
const int32_t GRID_X = 63;
const int32_t GRID_ON_OFFSET = 18;          // the "on" image lies this much lower
// The row tops lie 36 or 37 pixels apart, so no single step reproduces them.
const int32_t GRID_ROW_Y[5] = {45, 81, 118, 154, 190};
const int32_t GRID_SMALL_X = 60;            // rows 5 and 6
const int32_t GRID_SMALL_STEP = 34;
const int32_t GRID_SMALL_Y = 209;
const int32_t GRID_SMALL_ROW_STEP = 18;
const int32_t GRID_TWO_IMAGE_ROWS = 5;
}  // namespace

// A name's row and column here are the place of its image in the skin, so moving an entry moves
// the pixels it is drawn from. The empty strings only fill up the last row.
const char* const skinButtonNames[SKIN_GRID_ROWS][SKIN_GRID_COLUMNS] = {
    {"case", "noseq", "1click", "noops", "filter", "more"},
    {"shigh", "showtab", "showbm", "afilt", "reload", "areload"},
    {"local", "clear", "pathup", "setup", "reset", "word"},
    {"font", "ukeys", "rfocus", "assist", "help", "clip"},
    {"search", "copy", "bookmark", "open", "breload", "lreload"},
    {"zip0", "zip1", "bin0", "bin1", "sub0", "sub1"},
    {"hid0", "hid1", "", "", "", ""},
};

// Searches the table row by row and turns the hit's indices into the pixel position of its image.
// "reload" is row 1, column 4: x = 63 + 40 * 4 = 223 and y = 81, or 99 with on set. The outputs
// are written only when the name is found.
int findNamedButton(const char* name, uint8_t on, int32_t* outX, int32_t* outY) {
  // An empty name has to be refused here, or it would match the fillers of the last row.
  if (!name || !*name) return RESULT_REPORTED;
  for (int32_t row = 0; row < SKIN_GRID_ROWS; row++)
    for (int32_t column = 0; column < SKIN_GRID_COLUMNS; column++) {
      if (strcmp(skinButtonNames[row][column], name) != 0) continue;
      // Only the first five rows have a separate "on" image. Below them on is ignored, and each
      // state has its own name: "bin1" is row 5, column 3, at x = 60 + 34 * 3 = 162, y = 209.
      if (row < GRID_TWO_IMAGE_ROWS) {
        *outX = GRID_X + GRID_COLUMN_STEP * column;
        *outY = GRID_ROW_Y[row] + (on ? GRID_ON_OFFSET : 0);
      } else {
        *outX = GRID_SMALL_X + GRID_SMALL_STEP * column;
        *outY = GRID_SMALL_Y + GRID_SMALL_ROW_STEP * (row - GRID_TWO_IMAGE_ROWS);
      }
      return RESULT_DONE;
    }
  return RESULT_REPORTED;
}

// ---- skin sprites and placed icons ----------------------------------------------

const SkinSprite skinSprites[SKIN_SPRITE_COUNT] = {
    {672, 529, 712, 567, 0, 0, "search now\n(SHIFT+left button)"},
    {626, 576, 674, 600, 0, 0, "search in left view\n(middle button)"},
    {706, 575, 754, 602, 0, 0, "search in right view\n(right button on a word)"},
    {556, 612, 580, 650, 0, 0, "search in top view\n(middle button)"},
    {585, 612, 605, 650, 0, 0, "search in bottom view\n(right button on a word)"},
    {672, 529, 712, 567, 0, 0, "go to location\n(or left click into text)"},
    {626, 576, 674, 600, 0, 0, "show location in left view\n(middle button into text)"},
    {706, 575, 754, 602, 0, 0, "show location in right view\n(right button into text)"},
    {629, 615, 659, 650, 0, 0, "copy to clipboard\n(CONTROL+left button)"},
    {679, 615, 704, 652, 0, 0, "highlight phrase\n(CONTROL twice on word)"},
    {722, 615, 753, 650, 0, 0, "bookmark\n(ALT+left button)"},
    {622, 670, 680, 710, 0, 0, "toggle filtered view\n(F4 or CONTROL+A)\nautomatic filter is off\n(right click to enable)"},
    {698, 670, 756, 709, 0, 0, "back to normal text\n(F4 or CONTROL+A)\nautomatic filter is off\n(right click to enable)"},
    {622, 718, 680, 757, 0, 0,
     "toggle filtered view\n(F4 or CONTROL+A)\nautomatic filter is active\n(right click to disable)"},
    {698, 719, 756, 757, 0, 0,
     "back to normal text\n(F4 or CONTROL+A)\nautomatic filter is active\n(right click to disable)"},
    {530, 663, 570, 703, 0, 0, "narrow search to current file\n(CONTROL+N)"},
    {571, 663, 615, 703, 0, 0, "extend search one level up\n(CONTROL+U)"},
    {499, 610, 549, 661, 0, 0, "global search in all files\n(CONTROL+M)"},
    {552, 708, 581, 744, 0, 0, "reset word highlights\n(CONTROL twice on blank space)"},
    {73, 117, 140, 152, 0, 0, "clone view to right\n(double right click on blank space)"},
    {46, 118, 113, 153, 0, 0, "clone view to left\n(middle click on blank space)"},
    {73, 117, 114, 176, 0, 0, "clone view to bottom\n(double right click on blank space)"},
    {77, 91, 113, 154, 0, 0, "clone view to top\n(middle click on blank space)"},
    {63, 653, 96, 685, 0, 0, "top of (previous) file\n(CONTROL+Pos1)"},
    {103, 653, 135, 685, 0, 0, "top of all\n(CONTROL+SHIFT+Pos1)"},
    {63, 692, 96, 723, 0, 0, "bottom of file, next file\n(CONTROL+End)"},
    {103, 692, 135, 723, 0, 0, "bottom of all\n(CONTROL+SHIFT+End)"},
    {147, 118, 172, 139, 0, 0, "Previous search result (SHIFT+F3)"},
    {147, 141, 172, 160, 0, 0, "Next search result (F3)"},
    {650, 152, 678, 184, 0, 0, "edit text now\n(or double click on a word)"},
    {30, 192, 51, 216, 0, 0, "previous screen"},
    {68, 192, 88, 216, 0, 0, "next screen"},
    {107, 192, 131, 216, 0, 0, "next result"},
    {148, 192, 172, 216, 0, 0, "previous result"},
    {30, 224, 51, 248, 0, 0, "previous screen"},
    {68, 224, 88, 248, 0, 0, "next screen"},
    {107, 224, 131, 248, 0, 0, "next result"},
    {148, 224, 172, 248, 0, 0, "previous result"},
    {23, 728, 42, 753, 0, 0, "previous screen"},
    {61, 728, 81, 753, 0, 0, "next screen"},
    {100, 728, 124, 753, 0, 0, "next result"},
    {140, 728, 165, 753, 0, 0, "previous result"},
    {174, 728, 227, 753, 0, 0, "toggle filter"},
    {238, 728, 291, 753, 0, 0, "toggle filter"},
    {23, 760, 42, 785, 0, 0, "previous screen"},
    {61, 760, 81, 785, 0, 0, "next screen"},
    {100, 760, 124, 785, 0, 0, "next result"},
    {140, 760, 165, 785, 0, 0, "previous result"},
    {174, 760, 227, 785, 0, 0, "toggle filter"},
    {238, 760, 291, 785, 0, 0, "toggle filter"},
    {145, 428, 182, 451, 0, 0, "toggle filter"},
    {145, 460, 182, 482, 0, 0, "toggle filter"},
    {145, 492, 182, 514, 0, 0, "toggle filter"},
    {145, 524, 182, 546, 0, 0, "toggle filter"},
    {45, 511, 750, 563, 0, 0, "dashboard"},
    {146, 558, 176, 583, 0, 0, "list of files"},
    {146, 590, 176, 615, 0, 0, "list of files"},
    {22, 653, 49, 685, 0, 0, "top of (previous) file\n(CONTROL+Pos1)"},
    {22, 692, 49, 723, 0, 0, "bottom of file, next file\n(CONTROL+End)"},
};

// The pointer leads into the static table, so it stays valid and must not be freed. An id outside
// the table is logged and gives null, which callers have to check.
const SkinSprite* getSkinSprite(int32_t id) {
  if (id < 0 || id >= SKIN_SPRITE_COUNT) {
    logError("wrong resid %d", (int)id);
    return nullptr;
  }
  return &skinSprites[id];
}

// Keeps the position and id even when the id is unknown; the icon then has zero width and height.
// The state of an earlier placing is cleared, and the returned reference lets calls be chained.
PlacedIcon& PlacedIcon::set(int32_t atX, int32_t atY, int32_t id) {
  x = atX;
  y = atY;
  spriteId = id;
  state = 0;
  const SkinSprite* sprite = getSkinSprite(id);
  width = sprite ? sprite->getWidth() : 0;
  height = sprite ? sprite->getHeight() : 0;
  return *this;
}

// ---- small aids -----------------------------------------------------------------

uint32_t fadeToWhite(uint32_t colour, int32_t percent) {
  // Outside 0 to 100 a channel could leave its 8 bits and spill into its neighbours when it is
  // shifted back.
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int32_t c = (int32_t)((colour >> shift) & 0xFF);
    // Moves the channel by percent of its distance to 255, rounded down: 0x90 (144) at 50 gives
    // 144 + 55 = 199, and at 100 exactly 255. The top byte of the colour is not carried over.
    c += (255 - c) * percent / 100;
    result |= (uint32_t)c << shift;
  }
  return result;
}

// A tab does not count as blank here, while the terminating NUL counts as a line end.
bool isBlankOrLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r' || c == ' '; }

namespace {
// text[1] is read only after text[0] proved to be a matching character other than NUL, so an empty
// string is not read past its end.
bool startsWith2(const char* text, const char* prefix) { return text[0] == prefix[0] && text[0] && text[1] == prefix[1]; }
}  // namespace

// Skips the leading lines tagged for the other platform or "x:", then steps over the tag of the
// first line that stays. In Linux mode "w:a", "u:b", "c" on three lines yields "b", "c". Tags on
// later lines remain, so a caller showing several lines calls this again at each line start. The
// result points into the given text.
const char* skipForeignHelpLines(const char* text, bool linuxMode) {
  if (!text) return text;
  while (startsWith2(text, linuxMode ? "w:" : "u:") || startsWith2(text, "x:")) {
    const char* lineEnd = strchr(text, '\n');
    // A skipped last line without LF moves text to its NUL, where no prefix matches and the loop
    // ends.
    text = lineEnd ? lineEnd + 1 : text + strlen(text);
  }
  if (startsWith2(text, linuxMode ? "u:" : "w:") || startsWith2(text, "b:")) return text + 2;
  return text;
}

// ---- row colours ------------------------------------------------------------------

namespace {
const uint32_t LINK_UNDERLINE = 0xFF0000;
const uint32_t CURSOR_COLOUR = 0x0090FF;
const uint32_t CURSOR_ON_SELECTION_BACK = 0x50FFFF;
const uint32_t CURRENT_FILE_TEXT = 0xBB0000;
const uint32_t HEADER_LINE_COLOUR = 0xBBBBBB;

// Shared by rowTextColour and rowBackColour so that the text and background of an 'x' cell change
// together.
bool singleHitStyle(const RowContext& context) { return context.extraHighlightSingleHit && context.hitCount == 1; }
}  // namespace

// Maps an attribute letter to its text colour; a letter without an entry gives black. The
// attribute also selects the background in rowBackColour, so a new letter may need an entry in
// both.
uint32_t rowTextColour(char letter, const RowContext& context) {
  static const uint32_t digits[10] = {0x0000AA, 0x00AA00, 0xAA0000, 0x00AAAA, 0xAAAA00,
                                      0xAA00AA, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
  unsigned char u = (unsigned char)letter;
  if (u == 0x09) return 0xCCCCCC;
  // These codes have the first six, darker backgrounds of rowBackColour and get white text. The
  // lighter ones, 0x16 to 0x1B, fall through to black.
  if (u >= 0x10 && u <= 0x15) return 0xFFFFFF;
  if (letter >= '0' && letter <= '9') return digits[letter - '0'];
  switch (letter) {
    case 'A': return 0xFF00FF;
    case 'a': return 0xFFFF00;
    case 'E':
    case 'e': return 0x0000AA;
    case 'F':
    case 'f': return 0xB00000;
    case 'g': return 0xAAAAAA;
    case 'H': return 0x888888;
    case 'h': return 0xBB0000;
    // Entries 1 to 8 colour text and 9 and 10 serve rowBackColour; fillRowContext loads exactly
    // these ten, and entry 0 is unused.
    case 'i': return context.configColours[1];
    case 'I': return context.configColours[2];
    case 'k': return context.configColours[3];
    case 'K': return context.configColours[4];
    case 'b': return context.configColours[5];
    case 'c': return context.configColours[6];
    case 'r': return context.configColours[7];
    case 'G': return context.configColours[8];
    case 'L': return 0x00AA00;
    case 'l': return 0xAA0000;
    case 'm': return 0x0060F0;
    case 'p': return 0xDDAAAA;
    case 's': return 0xFF0000;
    case 'x': return singleHitStyle(context) ? 0x000090 : 0x0000AA;
    case '_': return 0x999999;
    default: return 0x000000;
  }
}

// COLOUR_WHITE doubles as "no background of its own": drawRowRuns compares with it to decide
// whether a cell has to be drawn opaque.
uint32_t rowBackColour(char letter, const RowContext& context) {
  static const uint32_t strong[12] = {0x0000FF, 0x00CC00, 0xFF0000, 0x00BBBB, 0xCCCC00, 0xEE00EE,
                                      0x9999FF, 0x77FF77, 0xFFBBBB, 0x00FAFA, 0xFFFF00, 0xFF90FF};
  unsigned char u = (unsigned char)letter;
  if (u >= 0x10 && u <= 0x1B) return strong[u - 0x10];
  switch (u) {
    case 0x1C: return context.configColours[9];
    case 0x1D: return context.configColours[10];
    case 0x1F: return 0x50FFFF;
    case ':': return 0xFFFF00;
    case ';': return 0x77FF77;
    case '<': return 0x50E0FF;
    case '=': return 0x9999FF;
    case '>': return 0xFF90FF;
    case '@': return 0xFFFFB0;
    case 'F': return 0xB3F5FF;
    case 'T': return 0xFFBBBB;
    case 't': return 0xFFDDDD;
    case 'm': return 0xD0FFFF;
    case 'n': return 0xC0FFFF;
    case 's': return 0x50FFFF;
    case 'u': return 0xAAFFFF;
    case 'w': return 0xCCCCCC;
    case 'x': return singleHitStyle(context) ? 0x90E0FF : 0xA0FFFF;
    default: return COLOUR_WHITE;
  }
}

namespace {
// The run being collected by drawRowRuns.
struct Run {
  // 2 has the background painted behind the text, 1 draws over what is already there.
  int32_t mode;
  uint32_t textColour, backColour;
  // Start is a column of the row, not a pixel.
  int32_t start, length;
  // The letter of the run's first character. Runs are split by mode and colours, not by letter, so
  // a later letter with the same look joins the run.
  char attr;
  // Cannot overflow, because drawRowRuns refuses rows of more than ROW_MAX_COLUMNS columns and a
  // run holds at most one character per column.
  char chars[ROW_MAX_COLUMNS + 1];
};

void drawRun(RowSurface& surface, const RowContext& context, const Run& run, int32_t x, int32_t y, int32_t pad,
             int32_t breakX, bool last) {
  int32_t cw = context.charWidth, lh = context.lineHeight;
  int32_t left = x + run.start * cw, right = left + run.length * cw;
  // With negative line spacing the surface stays in mode 1, so the background is filled here,
  // below the top pad pixels: spacing -3 and line height 16 fill y + 3 to y + 16. Inside the row a
  // cursor run is left out, since its cursor is already painted and the fill would cover it.
  bool padFill = run.mode == 2 && pad > 0 && pad < lh && (last || (run.attr != 'e' && run.attr != 'E'));
  if (padFill) surface.fill(left, y + pad, right, y + lh, run.backColour);
  surface.text(run.chars, run.length, left, y, breakX + 2 * cw, y + 2 * lh);
  if (run.attr == 'l' || run.attr == 'L') surface.fill(left, y + lh - 1, right, y + lh, LINK_UNDERLINE);
}
}  // namespace

// Picks a mode and two colours for each column and gathers neighbours that agree into one run, so
// the surface gets few text calls. A run is drawn only when a differing column or the end of the
// row closes it, whereas cursors are painted at once, underneath the text that follows. Too many
// columns log an error and draw nothing.
int drawRowRuns(RowSurface& surface, const RowContext& context, int32_t x, int32_t y, int32_t columns,
                int32_t& clipX, const char* text, const char* attrs, int32_t kind) {
  if (columns > ROW_MAX_COLUMNS) return logError("int. #2191101") + RESULT_REPORTED;
  int32_t cw = context.charWidth, lh = context.lineHeight;
  int32_t pad = 0, opaqueMode = 2;
  if (context.lineSpacing < 0) {
    pad = -context.lineSpacing;
    // Without a picture the white behind plain text needs no painting. With one, mode 2 stays, so
    // drawRun fills white behind the words.
    if (!context.hasBackgroundPicture) opaqueMode = 1;
  }
  // The surface and the empty run start with the same values, because the loop calls a setter only
  // when a value differs from the run's.
  surface.setMode(1);
  surface.setTextColour(0);
  surface.setBackColour(COLOUR_WHITE);
  Run run;
  run.mode = 1;
  run.textColour = 0;
  run.backColour = COLOUR_WHITE;
  run.start = run.length = 0;
  run.attr = '\0';
  // Starts true so that leading blanks are drawn in mode 1.
  bool blankRun = true;
  uint32_t previousBack = COLOUR_WHITE;
  int32_t bottom = y + lh;
  int32_t j = 0;
  for (; j < columns; j++) {
    int32_t px = x + j * cw;
    // A positive clipX ends the row at the first column starting to its right; zero or less means
    // no limit.
    if (clipX > 0 && px > clipX) break;
    // In the find and path rows only the columns from first up to, but not including, end belong
    // to the input span; the others are forced to mode 1 further down.
    bool outside = (kind == ROW_KIND_FIND && (j < context.findFirst || j >= context.findEnd)) ||
                   (kind == ROW_KIND_PATH && (j < context.pathFirst || j >= context.pathEnd));
    char c = text[j];
    if (c == '\0') continue;
    char next1 = j + 1 < columns ? text[j + 1] : '\0';
    char next2 = next1 && j + 2 < columns ? text[j + 2] : '\0';
    int32_t mode;
    // A cell after a coloured one is drawn opaque even when it is blank and white itself.
    if (previousBack != COLOUR_WHITE) {
      mode = 2;
    } else if (c != ' ') {
      mode = opaqueMode;
      blankRun = false;
    } else if (blankRun) {
      mode = 1;
    } else if (next1 == ' ' && next2 == ' ') {
      // Three blanks in a row end the opaque stretch, and mode 1 then lasts to the next word. One
      // or two blanks, as in "a b", keep the mode of the words and do not split the run.
      mode = 1;
      blankRun = true;
    } else {
      mode = opaqueMode;
    }
    char a = attrs[j];
    if (a == 'e' || a == 'E') {
      // While editing, text rows show the edit cursor; the mask rows, and text rows outside
      // editing, take the other branch.
      if (context.editing && kind < ROW_KIND_FIND) {
        int32_t cursorW = cw;
        if (a == 'E') {
          surface.fill(px, y, px + cw, bottom, CURSOR_ON_SELECTION_BACK);
          // Half a cell, so that beside an overwrite cursor the selection colour stays visible: a
          // cell of 8 pixels gets a cursor of 4.
          cursorW = cw / 2;
        }
        if (context.editCursorVisible)
          surface.fill(px, y, context.overwrite ? px + cursorW : px + 2, bottom, CURSOR_COLOUR);
      } else {
        // Repaints the cell in the background of the column before it, except for the two bottom
        // rows of pixels, where the underline cursor goes.
        if (!outside) surface.fill(px, y, px + cw, bottom - 2, previousBack);
        if (context.maskCursorBar)
          surface.fill(px, y, px + 2, bottom, CURSOR_COLOUR);
        else
          surface.fill(px, bottom - 2, px + cw, bottom, CURSOR_COLOUR);
      }
    }
    uint32_t textColour;
    if (kind == ROW_KIND_FIRST && context.showsCurrentFile) {
      textColour = CURRENT_FILE_TEXT;
      mode = 1;
    } else {
      textColour = rowTextColour(a, context);
      // The cursor is already on the surface, so an opaque character would wipe it out.
      if (a == 'e' || a == 'E') mode = 1;
    }
    // Only the text rows have attribute backgrounds; the mask rows stay white.
    uint32_t back = kind <= ROW_KIND_TEXT ? rowBackColour(a, context) : COLOUR_WHITE;
    // In mode 1 the colour would never be painted.
    if (back != COLOUR_WHITE && mode == 1) mode = 2;
    if (outside) mode = 1;
    // The test for length 0 makes the first character open a run even when its values equal the
    // starting ones; otherwise start and attr would not be set. ROW_RUN_LIMIT cuts long runs that
    // look alike.
    if (mode != run.mode || textColour != run.textColour || back != run.backColour || run.length >= ROW_RUN_LIMIT ||
        run.length == 0) {
      if (run.length > 0) {
        run.chars[run.length] = '\0';
        drawRun(surface, context, run, x, y, pad, px, false);
      }
      // With negative spacing drawRun does the filling, and an opaque text call would also paint
      // the top pad pixels.
      if (mode != run.mode) surface.setMode(pad > 0 ? 1 : mode);
      if (textColour != run.textColour) surface.setTextColour(textColour);
      if (back != run.backColour) surface.setBackColour(back);
      run.mode = mode;
      run.textColour = textColour;
      run.backColour = back;
      run.start = j;
      run.length = 0;
      run.attr = a;
    }
    run.chars[run.length++] = c;
    previousBack = back;
  }
  int32_t lastRight = -1;
  if (run.length > 0) {
    run.chars[run.length] = '\0';
    // The last run has no differing column after it to close it, so it is drawn here.
    drawRun(surface, context, run, x, y, pad, x + j * cw, true);
    int32_t left = x + run.start * cw;
    lastRight = left + run.length * cw;
    // Extends a header line as a one-pixel rule up to the top-right buttons. No rule is drawn when
    // topButtonsLeft is 0 because they have not been placed.
    if (run.attr == 'H' && context.topButtonsLeft > left)
      surface.fill(left, y + lh - 1, context.topButtonsLeft, y + lh, HEADER_LINE_COLOUR);
  }
  // Hands back the width drawn, measured from x: a last run at column 10 with 5 characters of 8
  // pixels gives 120. When nothing was drawn, clipX keeps its value.
  if (lastRight - x >= 0) clipX = lastRight - x;
  surface.setBackColour(COLOUR_WHITE);
  return RESULT_DONE;
}

// ---- popup menus ----------------------------------------------------------------------

namespace {
const int32_t MENU_MIN_W = 100, MENU_MIN_H = 10;
const int32_t MENU_GROW = 6, MENU_GAP = 4, MENU_SPACING = 6, MENU_AWAY = 10;

const char* const openMenuLong[OPEN_MENU_ITEMS] = {
    "load all text from a folder", "load text from a single file", "load text from http:// URL",
    "load clipboard content",      "load from clipboard list",     "append text from folder",
    "append text from a file",     "append text from an URL",      "append clipboard content",
    "append from clipboard list",  "configure loading filters and options"};
const char* const openMenuShort[OPEN_MENU_ITEMS] = {
    "load folder", "load file", "load URL", "load clip", "load c/list", "append folder",
    "append file", "append URL", "append clip", "append c/list", "filters and options"};
const char* const clipMenuTexts[CLIP_MENU_ITEMS] = {"open from clip URLs", "append from clip URLs", "close menu",
                                                     "stop asking"};
const char* const editMenuTexts[EDIT_MENU_ITEMS] = {
    "instant replace previous (1 click)", "search/replace previous (2 clicks)", "search previous", "search next",
    "search/replace next (2 clicks)", "instant replace next (1 click)", "save all changes and exit edit mode",
    "drop all changes and exit edit mode", "continue recent edit"};

// Item size of a menu: the largest text of the first count items, grown.
void measureItems(const PopupItem* items, int32_t count, void* dc, MenuTextMeasure measure, int32_t* outW,
                  int32_t* outH) {
  // These minimums hold when there is no measuring function or no text, giving items of 106 by 16
  // after growing.
  int32_t w = MENU_MIN_W, h = MENU_MIN_H;
  for (int32_t i = 0; i < count; i++) {
    int32_t tw = 0, th = 0;
    if (measure && items[i].text) measure(dc, items[i].text, &tw, &th);
    if (tw > w) w = tw;
    if (th > h) h = th;
  }
  *outW = w + MENU_GROW;
  *outH = h + MENU_GROW;
}

// Returns the item number counted from 1, so that 0 can mean a miss. Items without width, such as
// the hidden ones of OpenMenu, are passed over.
int32_t hitItems(PopupItem* items, int32_t count, int32_t x, int32_t y) {
  for (int32_t i = 0; i < count; i++)
    if (items[i].rect.x1 > items[i].rect.x0 && isPointInButtonRect(x, y, items[i].rect)) return i + 1;
  return 0;
}
}  // namespace

OpenMenu::OpenMenu() {
  for (PopupItem& item : items) {
    item.rect.reset();
    item.text = nullptr;
    item.value = 0;
  }
  init();
}

// Hides the menu but leaves the rectangles of the last layout; hitTest ignores them while shown is
// 0.
void OpenMenu::init() {
  shown = 0;
  setTexts(false);
  columnBottom = 0;
}

// Both tables list the same entries in the same order, so an item's number means the same with
// either set of texts.
void OpenMenu::setTexts(bool longTexts) {
  for (int32_t i = 0; i < OPEN_MENU_ITEMS; i++) items[i].text = longTexts ? openMenuLong[i] : openMenuShort[i];
}

// Places items 0 to 4 left of the anchor, 5 to 9 right of it, and item 10 across both columns
// below. With ax = 300 and w = 106 the left column runs from 187 to 297, the right one from 307 to
// 417. The texts are set first because the width is measured from them. Shown is not touched.
void OpenMenu::layout(int32_t ax, int32_t ay, bool longTexts, void* dc, MenuTextMeasure measure) {
  setTexts(longTexts);
  int32_t w, h;
  // The eleventh text is not measured, as its item spans both columns.
  measureItems(items, 10, dc, measure, &w, &h);
  // Items 0 and 5 head the columns and are MENU_GAP taller than the items under them.
  for (int32_t head = 0; head <= 5; head += 5) {
    ButtonRect& r = items[head].rect;
    r.x0 = head == 0 ? ax - w - MENU_GAP - 3 : ax + MENU_GAP + 3;
    r.y0 = ay + 6;
    r.x1 = r.x0 + w + MENU_GAP;
    r.y1 = r.y0 + h + MENU_GAP;
    for (int32_t i = head + 1; i <= head + 4; i++) {
      ButtonRect& item = items[i].rect;
      const ButtonRect& above = items[i - 1].rect;
      // A hidden item gets no width, so it cannot be hit, and takes over the bottom edge of the
      // item above, so the next one moves up without a gap. This also keeps columnBottom right
      // when item 4 is hidden.
      if (isHiddenItem(i)) {
        item.x0 = item.x1 = 0;
        item.y1 = above.y1;
        item.y0 = item.y1 + 1;
        continue;
      }
      item.x0 = r.x0;
      item.x1 = r.x1;
      item.y0 = above.y1 + MENU_SPACING;
      item.y1 = item.y0 + h;
    }
    if (head == 0) columnBottom = items[4].rect.y1;
  }
  ButtonRect& last = items[10].rect;
  last.x0 = items[0].rect.x0;
  last.x1 = items[5].rect.x1;
  last.y0 = columnBottom + MENU_SPACING;
  last.y1 = last.y0 + h;
}

// True only for the call that closes the menu, not while it is already hidden. The mouse may stray
// 10 pixels past the left, right and bottom edges; at the top, topLimit applies without a margin.
bool OpenMenu::closeIfMouseAway(int32_t x, int32_t y, int32_t topLimit) {
  if (!shown) return false;
  bool inside = x >= items[0].rect.x0 - MENU_AWAY && x <= items[5].rect.x1 + MENU_AWAY && y >= topLimit &&
                y <= items[10].rect.y1 + MENU_AWAY;
  if (inside) return false;
  shown = 0;
  return true;
}

// Hide closes the menu on a hit only; a click beside the items leaves it open.
int32_t OpenMenu::hitTest(int32_t x, int32_t y, bool hide) {
  if (!shown) return 0;
  int32_t hit = hitItems(items, OPEN_MENU_ITEMS, x, y);
  if (hit && hide) shown = 0;
  return hit;
}

ClipUrlMenu::ClipUrlMenu() {
  for (PopupItem& item : items) {
    item.rect.reset();
    item.value = 0;
  }
  init();
}

// Clearing the buffers first supplies the NUL that strncpy leaves out when a text fills its whole
// count. The items point into this object's own buffers, so a memberwise copy would still refer to
// the original's texts.
void ClipUrlMenu::init() {
  shown = 0;
  memset(texts, 0, sizeof(texts));
  for (int32_t i = 0; i < CLIP_MENU_ITEMS; i++) {
    strncpy(texts[i], clipMenuTexts[i], CLIP_MENU_TEXT_CHARS);
    items[i].text = texts[i];
  }
  bottom = 0;
}

// The items already point at these buffers, so new labels need no relinking. They may be wider
// than the old ones, so layout has to run before the rectangles fit them.
void ClipUrlMenu::showOffer(const char* openLabel, const char* appendLabel) {
  copyString(texts[0], openLabel, CLIP_MENU_TEXT_CHARS + 1);
  copyString(texts[1], appendLabel, CLIP_MENU_TEXT_CHARS + 1);
  shown = 1;
}

// Arranges a grid of two by two around the anchor. The lower items take their left and right edges
// from the item above, two indices back, and are MENU_GAP less tall.
void ClipUrlMenu::layout(int32_t ax, int32_t ay, void* dc, MenuTextMeasure measure) {
  int32_t w, h;
  measureItems(items, 3, dc, measure, &w, &h);
  items[0].rect.setFromRect(ax - w - MENU_GAP - 3, ay + 6, ax - 3, ay + 6 + h + MENU_GAP);
  items[1].rect.setFromRect(ax + MENU_GAP + 3, ay + 6, ax + MENU_GAP + 3 + w + MENU_GAP, ay + 6 + h + MENU_GAP);
  bottom = items[0].rect.y1;
  for (int32_t i = 2; i < 4; i++)
    items[i].rect.setFromRect(items[i - 2].rect.x0, bottom + MENU_SPACING, items[i - 2].rect.x1,
                              bottom + MENU_SPACING + h);
}

// Items 0, 1 and 3 supply the left, right and bottom edges of the grid; the margins are those of
// OpenMenu.
bool ClipUrlMenu::closeIfMouseAway(int32_t x, int32_t y, int32_t topLimit) {
  if (!shown) return false;
  bool inside = x >= items[0].rect.x0 - MENU_AWAY && x <= items[1].rect.x1 + MENU_AWAY && y >= topLimit &&
                y <= items[3].rect.y1 + MENU_AWAY;
  if (inside) return false;
  shown = 0;
  return true;
}

int32_t ClipUrlMenu::hitTest(int32_t x, int32_t y, bool hide) {
  if (!shown) return 0;
  int32_t hit = hitItems(items, CLIP_MENU_ITEMS, x, y);
  if (hit && hide) shown = 0;
  return hit;
}

// This menu has no layout of its own: its rectangles arrive one at a time through setItemRect.
EditModeMenu::EditModeMenu() {
  for (int32_t i = 0; i < EDIT_MENU_ITEMS; i++) {
    items[i].text = editMenuTexts[i];
    items[i].value = 0;
  }
  clearRects();
  reset();
}

void EditModeMenu::clearRects() {
  for (PopupItem& item : items) item.rect.reset();
}

// Leaves the rectangles alone; clearRects handles those.
void EditModeMenu::reset() {
  shown = multiSelect = 0;
  memset(toggles, 0, sizeof(toggles));
}

// Placing any one item marks the whole menu as shown. An index out of range is ignored.
void EditModeMenu::setItemRect(int32_t i, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (i < 0 || i >= EDIT_MENU_ITEMS) return;
  items[i].rect.setFromRect(left, top, right, bottom);
  shown = 1;
}

// Counts from 0 and returns -1 for a miss, unlike the other two menus, where 0 is the miss. Shown
// is not consulted, so rectangles placed earlier still hit after reset().
int32_t EditModeMenu::hitTest(int32_t x, int32_t y) const {
  for (int32_t i = 0; i < EDIT_MENU_ITEMS; i++)
    if (items[i].rect.x0 >= 0 && isPointInButtonRect(x, y, items[i].rect)) return i;
  return -1;
}

// A miss changes no toggle. Outside multi-select the item hit becomes the only one set.
int32_t EditModeMenu::hitTestToggle(int32_t x, int32_t y) {
  int32_t hit = hitTest(x, y);
  if (hit < 0) return hit;
  if (!multiSelect) memset(toggles, 0, sizeof(toggles));
  toggles[hit] = multiSelect ? (uint8_t)0 : (uint8_t)1;
  return hit;
}

// ---- the view's part ------------------------------------------------------------------

void PainterState::resetButtonRects() {
  for (ButtonRect& r : editButtons) r.unplace();
  // Steps from the first member through the whole struct, so closeButton must stay first and
  // ViewButtons may hold nothing but ButtonRect members. VIEW_BUTTON_COUNT comes from sizeof and
  // grows along with new buttons.
  ButtonRect* all = &buttons.closeButton;
  for (int32_t i = 0; i < VIEW_BUTTON_COUNT; i++) all[i].unplace();
  infoBox.rect.unplace();
}

void PainterState::releaseHandles() {
  handles.reset();
  // The size has to go with the bitmap it describes, or it would claim a cache that no longer
  // exists.
  cacheBitmapWidth = cacheBitmapHeight = 0;
}

// Also unplaces the scroll bar thumb, which the painter record's own reset leaves alone.
void View::resetButtonRects() {
  painter.resetButtonRects();
  painter.scrollThumb.unplace();
}

// Gathers in one plain record what the row functions need, so they do not reach into the view. The
// memset requires RowContext to stay plain data, and fields not set below remain 0.
void View::fillRowContext(RowContext* context) {
  memset(context, 0, sizeof(*context));
  // A width of 0 would put every column at the same x, so the headless sizes stand in while no
  // font size is known.
  context->charWidth = charWidth > 0 ? charWidth : HEADLESS_CHAR_WIDTH;
  context->lineHeight = lineHeight > 0 ? lineHeight : HEADLESS_CHAR_HEIGHT;
  for (int32_t i = 1; i <= 10; i++) context->configColours[i] = liveConfig.getColor(i);
  context->extraHighlightSingleHit = liveConfig.extraHighlightSingleHit;
  context->hitCount = search.state.hitCount;
  // The second main font counts only when it is both switched on and present.
  context->lineSpacing = fontSlotSpacing(fontSet.useMainFont2 && fontSet.mainFont2 ? FONT_MAIN_2 : FONT_MAIN_1);
  context->hasBackgroundPicture = background.ready;
  context->editing = isEditing();
  // Outside editing the cursor is not asked for, and both flags keep the 0 of the memset.
  if (context->editing) {
    bool overwrite = false;
    context->editCursorVisible = surroundings->editorCursorShown(this, &overwrite) ? 1 : 0;
    context->overwrite = overwrite ? 1 : 0;
  }
  context->maskCursorBar = 1;
  context->showsCurrentFile = hover.currentFile[0] != '\0';
  context->findFirst = composer.findSpanFirst;
  // The composer's last column is inclusive and the context's end is exclusive: a span from 5 to 9
  // gives end 10.
  context->findEnd = composer.findSpanLast + 1;
  context->pathFirst = composer.pathSpanFirst;
  context->pathEnd = composer.pathSpanLast + 1;
  context->topButtonsLeft = painter.topButtonsLeft;
}

// ---- the message-log overlay ---------------------------------------------------------

namespace {
struct LogTag {
  const char* tag;               // compared over 7 characters
  uint32_t colour;
};
// Seven characters cover "[note] " with its blank but only "[error]" without it, so an error line
// keeps a leading blank once its tag is cut off.
const LogTag logTags[] = {{"[error] ", 0x0000FF}, {"[note] ", 0x4080FF}, {"[blue] ", 0xFF0000}, {"[info] ", 0x909090}};
const uint32_t LOG_PLAIN_COLOUR = 0x909090;
const int32_t LOG_TAG_CHARS = 7;
}  // namespace

// Places entry 0 at y0 and each further entry one line higher, until the log, the output or the
// room ends. The texts point into the log rather than being copies, and the lock is released on
// return; a caller that needs them unchanged while drawing has to hold the recursive
// messageLog.lock itself.
int32_t layoutMessageLog(int64_t now, int32_t a, int32_t y0, int32_t logLineHeight, int32_t paneBottom,
                         bool bookmarkListShown, LogOverlayLine* out, int32_t outLimit, int32_t* outLeft) {
  int32_t x = a > LOG_OVERLAY_MAX_W ? a - LOG_OVERLAY_MAX_W : a / 2;
  // A visible log starts near the left edge instead of keeping to the right; a narrow area of 40
  // pixels starts it at 20.
  if (messageLog.visible) x = a > 50 ? 50 : a / 2;
  *outLeft = x;
  int32_t placed = 0;
  std::lock_guard<std::recursive_mutex> guard(messageLog.lock);
  for (int32_t i = 0; i < MESSAGE_LOG_LINES && placed < outLimit; i++) {
    const char* line = messageLog.lines[i];
    if (!line[0]) break;
    int32_t fade = 0;
    if (messageLog.displayMode == 0) {
      // Stamps are in milliseconds and the age in whole seconds. Half of LOG_FADE_SECONDS fades
      // the colour by 50 percent, and a stamp later than now counts as no fading.
      int64_t age = (now - messageLog.stamps[i]) / 1000;
      int64_t f = age * 100 / LOG_FADE_SECONDS;
      // The place of a faded line stays empty, because top is computed from i and not from placed.
      if (f >= 100) continue;
      fade = f < 0 ? 0 : (int32_t)f;
    }
    int32_t top = y0 - i * logLineHeight;
    // Every later entry would lie higher still, so the loop can stop. The top four line heights
    // stay free.
    if (top < 4 * logLineHeight) break;
    if (bookmarkListShown && top < paneBottom) break;
    uint32_t colour = LOG_PLAIN_COLOUR;
    for (const LogTag& tag : logTags)
      if (strncmp(line, tag.tag, LOG_TAG_CHARS) == 0) {
        colour = tag.colour;
        line += strnlen(line, LOG_TAG_CHARS);
        break;
      }
    out[placed].text = line;
    out[placed].colour = fadeToWhite(colour, fade);
    out[placed].top = top;
    placed++;
  }
  return placed;
}

// ---- fitting a log line ------------------------------------------------------------------

namespace {
bool isPathSeparator(char c) { return c == '\\' || c == '/'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiLetterOrDigit(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); }

// The first path in the line: its start, or -1; *outRootEnd is the index
// after its root ("Z:\", "\\" or "/"). A root is a path's only when a
// character other than a blank follows it.
int32_t findPathInLine(const char* line, int32_t length, int32_t* outRootEnd) {
  for (int32_t p = 0; p < length; p++) {
    // The start of the line counts as following a blank, so a path there is found.
    char before = p > 0 ? line[p - 1] : ' ';
    int32_t root = 0;
    if (isAsciiLetter(line[p]) && p + 2 < length && line[p + 1] == ':' && isPathSeparator(line[p + 2]) &&
        !isAsciiLetterOrDigit(before))
      root = 3;
    else if (line[p] == '\\' && p + 1 < length && line[p + 1] == '\\' && !isPathSeparator(before))
      root = 2;
    else if (line[p] == '/' && (before == ' ' || before == '"' || before == '\'' || before == '(' || before == '='))
      root = 1;
    if (root && p + root < length && line[p + root] != ' ') {
      *outRootEnd = p + root;
      return p;
    }
  }
  return -1;
}

// A shortened line: line[0, headEnd), the ellipsis, line[tailStart, length).
struct FitCandidate {
  // The line is borrowed and must outlive the candidate. The text is one buffer used again by
  // every make(), so a returned reference shows the newest candidate only.
  const char* line;
  int32_t length;
  std::string text;
  const std::string& make(int32_t headEnd, int32_t tailStart) {
    text.assign(line, (size_t)headEnd);
    text += LOG_ELLIPSIS;
    text.append(line + tailStart, (size_t)(length - tailStart));
    return text;
  }
};

// The smallest i in [low, high) with fits(i), or high when there is none;
// fits must hold for every i from the first one on.
template <typename Test>
int32_t findFirstFitting(int32_t low, int32_t high, Test fits) {
  // Halves the range each time, so a long line needs only a few width measurements.
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    if (fits(middle))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

// Copies the text into out, cut to outSize - 1 characters; its length.
int32_t copyFitted(const char* text, size_t length, char* out, int32_t outSize) {
  if (outSize <= 0) return 0;
  // One place is kept for the NUL: 10 characters into a buffer of 8 leave 7.
  int32_t written = length < (size_t)outSize ? (int32_t)length : outSize - 1;
  memcpy(out, text, (size_t)written);
  out[written] = '\0';
  return written;
}
}  // namespace

// Tries ever harsher cuts until one fits maxWidth: the whole line, the path without its leading
// folders, the start of the line plus the last path part, then the end alone. "open C:\a\b\c.txt"
// first loses "a" behind the root, then "a\b". If even a single character is too wide, only the
// ellipsis remains. The result is also cut to outSize.
int32_t fitLogLine(const char* line, int32_t length, int32_t maxWidth, const TextWidth& width, char* out,
                   int32_t outSize) {
  if (width(line, length) <= maxWidth) return copyFitted(line, (size_t)length, out, outSize);
  FitCandidate candidate{line, length, std::string()};
  auto fitsAt = [&](int32_t headEnd, int32_t tailStart) {
    const std::string& text = candidate.make(headEnd, tailStart);
    return width(text.c_str(), (int32_t)text.size()) <= maxWidth;
  };
  auto give = [&](int32_t headEnd, int32_t tailStart) {
    const std::string& text = candidate.make(headEnd, tailStart);
    return copyFitted(text.c_str(), text.size(), out, outSize);
  };
  // The path's folders go first, leftmost first, down to its last separator.
  int32_t rootEnd = 0;
  // The value length means that there is no tail to keep, which skips the second kind of cut.
  int32_t keepFrom = length;   // the tail that stays whole: from the path's last separator on
  if (findPathInLine(line, length, &rootEnd) >= 0) {
    std::vector<int32_t> separators;   // behind the root, left to right
    for (int32_t i = rootEnd + 1; i < length; i++)
      if (isPathSeparator(line[i])) separators.push_back(i);
    if (!separators.empty()) {
      int32_t count = (int32_t)separators.size();
      // Each later separator drops more folders and makes the text narrower, which gives
      // findFirstFitting the order it needs. The first hit keeps as many folders as possible.
      int32_t first = findFirstFitting(0, count, [&](int32_t i) { return fitsAt(rootEnd, separators[i]); });
      if (first < count) return give(rootEnd, separators[first]);
      // Even the shortest path is too wide behind the full start of the line, so only the part
      // from its last separator is kept.
      keepFrom = separators.back();
    }
  }
  // Then the start of the line: as much of it as fits before the kept tail.
  if (keepFrom < length && fitsAt(0, keepFrom))
    return give(findFirstFitting(0, keepFrom, [&](int32_t k) { return !fitsAt(k + 1, keepFrom); }), keepFrom);
  // Else the end alone.
  return give(0, findFirstFitting(0, length, [&](int32_t j) { return fitsAt(0, j); }));
}

// ---- the scroll bar -------------------------------------------------------------------

ScrollBarLayout layoutScrollBar(int32_t clientW, int32_t clientH, int32_t lineHeight, bool blockRadar,
                                int32_t topBarRows, int32_t lineCount, int32_t rows, int32_t topLine) {
  ScrollBarLayout bar;
  // The rows above the bar push its top down: two rows of 16 pixels give 2 * 16 + 25 = 57.
  int32_t n = (blockRadar ? 1 : 0) + topBarRows;
  bar.top = n * lineHeight + 25;
  bar.bottom = clientH - 3 * lineHeight - 28;
  bar.x = clientW - 34;
  bar.trackTop = bar.top + 12;
  bar.trackBottom = bar.bottom + 2;
  // The thumb's top edge stops 15 pixels above the end of the track. The 64-bit type keeps
  // position * span from overflowing: 10 million lines times 442 pixels exceed 32 bits.
  int64_t span = (bar.trackBottom - bar.trackTop) - 15;
  // The range ends where the last page still shows ten lines less than it could. A short text
  // would make it zero or negative, so it is raised to 1 before the division.
  int64_t total = (int64_t)lineCount - (rows - 10);
  if (total < 1) total = 1;
  // Keeps the thumb on the track when the view is scrolled past the range.
  int64_t position = topLine < total ? topLine : total;
  bar.thumbY = bar.trackTop + (int32_t)(position * span / total);
  return bar;
}
