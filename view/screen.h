// The composed screen of a view and what the composer shares with the
// painter, the input handler and the frame: the ScreenBuffer (two grids of
// 600 rows by 800 cells, text and one attribute letter per cell), the
// attribute letters, the records the composer reads that other parts fill
// (mouse gesture, word marker, picture placements) and the free helpers of
// the screen composer, the mask rows, the markup and the syntax colouring.
//
// The View member functions of the composer (setScreenText, composeScreen,
// colourSyntax, expandTabs, ...) are declared with the View in view/view.h;
// this header holds everything that does not need the View itself, so that
// the painter and the frame can include it alone.
//
// Left out: drawing. The painter turns the letters into colours.
#pragma once

#include <cstdint>
#include <string>

#include "lib/basic.h"

// ---- limits -----------------------------------------------------------------------

const int SCREEN_ROWS = 600;            // rows of a ScreenBuffer
const int SCREEN_CELLS = 800;           // cells (characters) of a row
const int SCREEN_ROW_SIZE = 802;        // bytes of a row: 800 cells, terminator, spare
const int SCREEN_FILL_LIMIT = 795;      // setScreenText extends a row no further
const int VIEW_LINE_BUFFER_SIZE = 4096; // expansion, markup, syntax and shown-line buffers
const int WORK_LINE_SIZE = 4106;        // a line with its tabs expanded, for the mouse selection
const int MARK_MATCH_LIMIT = 1000;      // matches marked per row and kind
const int PICTURE_PLACEMENT_LIMIT = 10; // help pictures placed per composition
const int PICTURE_NAME_CHARS = 90;      // longest picture name of "{pic:name}"
const int LINK_PATTERN_CHARS = 89;      // longest link target pattern
const int HIGHLIGHT_COLOUR_CHARS = 20;  // colour word of a highlight entry
const int CURRENT_FILE_SIZE = 260;      // currentFile, at most 259 characters
const int MASK_ROW_SIZE = 1024;         // text buffer of a mask row
const int MASK_ROW_FORMAT_LIMIT = 1014; // formatting into it stops here
const int MASK_BLOCK_SIZE = 200;        // the position block of the path row
const int WORD_MARKER_TEXT_SIZE = 501;  // word marker text, at most 500 characters

// ---- attribute letters --------------------------------------------------------------
// One byte per cell; the painter gives each its colours. Letters not named
// here come from colour texts or configured languages.

const char ATTR_PLAIN = ' ';
const char ATTR_EXCLUDED = '_';         // line of a file the path mask excludes
const char ATTR_FILE_HEADER = 'f';      // subfile header lines, list of files
const char ATTR_FILE_UNDER_MOUSE = 'F'; // file-name line of the file under the mouse
const char ATTR_HEADER_ROW = 'h';       // filter title or workspace path
const char ATTR_HIT = 'x';              // search hit, focus line text
const char ATTR_POSITION = 'm';         // bookmark position line, entry line
const char ATTR_FLASH = 31;             // result-focus flash
const char ATTR_WORD = '@';             // hover word, word marker, copied line
const char ATTR_SELECTION = 's';
const char ATTR_CURSOR_ON_SELECTION = 'E';
const char ATTR_CURSOR = 'e';           // editor cursor, mask cursor
const char ATTR_CLIP_FOUND = 28;        // clipboard-group word found
const char ATTR_CLIP_MISSING = 29;      // clipboard-group word missing
const char ATTR_TAB_FIRST = 'T';        // first cell of an expanded TAB
const char ATTR_TAB_MORE = 't';         // its further cells
const char ATTR_BLANK_SHOWN = 'u';      // a blank while tabs are shown
const char ATTR_TAB_KEPT = '\t';        // last cell of a TAB the find expression uses
const char ATTR_LINK = 'l';             // link text of the help markup
const char ATTR_LINK_INDEX = 'L';       // link to a "[" target
const char ATTR_ANY_HIGHLIGHT = 58;     // first of the five rotating highlight letters ':' .. '>'
const int ANY_HIGHLIGHT_COLOURS = 5;
const char ATTR_OPERATOR = '1';         // search operators, "case"
const char ATTR_GREY = 'g';
const char ATTR_KEYWORD_FIRST = 'c';    // first keyword set, markup attributes
const char ATTR_KEYWORD_SECOND = 'b';   // second keyword set, markup tags
const char ATTR_COMMENT = 'r';
const char ATTR_STRING = 'G';
const char ATTR_HELP_CHAPTER = '5';
const char ATTR_HELP_INDEX = '1';

// ---- the screen buffer ----------------------------------------------------------------

// Lives inside the View and is owned by it; never allocated on its own.
// Invariant: every text row and attribute row is terminated within its
// first 801 bytes; attribute row r has at most 800 letters.
struct ScreenBuffer {
  char text[SCREEN_ROWS][SCREEN_ROW_SIZE];    // row text, at most 800 characters
  char attrs[SCREEN_ROWS][SCREEN_ROW_SIZE];   // one letter per text cell, zero after the last
  uint8_t drawUncached[SCREEN_ROWS];          // the painter bypasses the display cache for the row
  uint8_t screenIsEmpty;    // no row of this composition holds a non-blank yet
  uint8_t screenWasEmpty;   // screenIsEmpty at the end of the last composition
  uint8_t headerRowShown;   // the last composition wrote a header row
};

// A help picture placed beside a row by the markup (client pixels).
struct PicturePlacement {
  int32_t pictureIndex;     // index in the embedded help-picture table
  int32_t left, top, right, bottom;
};

// The view's mouse selection: the press (button and modifiers) fixes its
// kind, the release of the button or of the modifier held during the drag
// fixes the action. firstLine -1 means no selection, whatever the rest holds.
const int32_t GESTURE_PLAIN = 0;          // becomes the search word
const int32_t GESTURE_SEND = 1;           // sent to another view, or a bookmark
const int32_t GESTURE_WORD_HIGHLIGHT = 2;
const int32_t GESTURE_TO_EDITOR = 5;      // sent into the next editing view
const int32_t GESTURE_EXTRACT = 6;        // extracted into the search word while editing
struct MouseGesture {
  int32_t editorMode;       // 1 a character-exact selection inside the editor
  int32_t firstLine;        // global line, -1 none
  int32_t lastLine;         // -1: a selection within one line
  int32_t firstColumn;      // text columns, -1 none (a bare line mark)
  int32_t lastColumn;
  int32_t kind;             // GESTURE_PLAIN .. GESTURE_EXTRACT
  int32_t nonBlanks, blanks;   // characters inside a one-line selection
  uint8_t endOpen;          // the last column itself is not selected
  uint8_t findHit;          // made by a find inside the editor
  int32_t direction;        // drag direction of an editor selection: -1, 0, 1
  int32_t modifierStart;    // started with flag 4 while SHIFT, CONTROL or ALT was held
};

// The reset record: every field 0, the lines and columns -1.
inline void clearGesture(MouseGesture& g) {
  g = MouseGesture();
  g.firstLine = g.lastLine = g.firstColumn = g.lastColumn = -1;
}
inline bool hasSelection(const MouseGesture& g) { return g.firstLine >= 0; }

// What the mouse handling keeps per view beside the selection: the left
// press that arms the click detection, the button-up stamps of the double
// click, the CONTROL tap memory, the wheel's accumulated delta and the
// result-jump mode. Ticks are ms; -1 (press and button-up stamps) or 0 (the
// tap memory) none.
struct MouseState {
  int32_t pressX, pressY;          // where the left button went down
  int64_t pressTick;               // -1 none (and after a click-menu release)
  int64_t previousPressTick;
  int32_t topAtPress;              // the top line when the left button went down
  int64_t lastLeftUpTick, lastRightUpTick;
  uint8_t leftButtonInView;        // the left button went down in this view
  uint8_t modifierClickLatch;      // the editor's first modifier press acts once until CONTROL is released
  uint8_t maskPasteMode;           // SHIFT+INSERT inserts into the mask instead of replacing it
  uint8_t backpaleChanged;         // ALT+drag changed the background paleness
  int32_t paleDragPixels;          // ALT+drag pixels not yet turned into paleness steps
  int64_t controlPressTick;        // the CONTROL press; 0 none
  int32_t tapX, tapY;              // the mouse at the last short CONTROL tap; 0 none
  int64_t tapTick;                 // that tap; 0 none
  int32_t wheelDelta;              // wheel delta not yet turned into scrolling (a notch is 120)
  uint8_t wheelJumpMode;           // the wheel steps through results; the lock cursor shows
};

inline void clearMouseState(MouseState& m) {
  m = MouseState();
  m.pressTick = m.previousPressTick = -1;
  m.lastLeftUpTick = m.lastRightUpTick = -1;
}

// Text surfing (app/surf.cpp): a left drag on the text flies through it,
// vertically or horizontally as the first pixels of the drag decide, faster
// the longer it goes one way. Ticks are ms, 0 none.
const int32_t SURF_IDLE = 0, SURF_VERTICAL = 1, SURF_HORIZONTAL = 2, SURF_ARMED = 10;
struct TextSurf {
  int32_t state = SURF_IDLE;
  int32_t anchorX = 0, anchorY = 0;       // where the direction measurement started; 0, 0 after a decision
  int64_t restartTick = 0;                // the last step or decision
  int32_t horizontalDirection = 0;        // -1 left, 0 none, 1 right
  double horizontalSpeed = 0.0;           // extra columns per step
  int32_t verticalDirection = 0;          // -1 up, 0 none, 1 down
  double verticalSpeed = 0.0;             // extra lines per step
  double verticalIncrement = 0.02;        // what the vertical speed grows by per step
  int64_t jitterTick = 0;                 // the last one-pixel move, 0 after jitter was found
  int32_t lastUnitDx = 0, lastUnitDy = 0; // directions of the last one-pixel moves
  int64_t lastJitterTick = 0;             // when a one-pixel reversal was last ignored
  int32_t accumulatedDx = 0, accumulatedDy = 0;   // movement since the anchor in state 1 or 2
};

// The word marker (a word marked by a jump or the hover), -1 when cleared.
struct WordMarker {
  int32_t line;             // global line
  int32_t firstColumn;      // text columns, horizontal offset included
  int32_t lastColumn;
  char text[WORD_MARKER_TEXT_SIZE];
};

// ---- program-wide values the composer reads ---------------------------------------------

const int HOVER_WORD_SIZE = 510;
const int HOVER_WORD_CHARS = 500;
// One record for the whole program, owned by view/composer.cpp.
struct ComposerState {
  uint8_t colourTextMode;          // the store holds an interleaved-attributes colour text
  int32_t hoverHighlightActive;    // the delayed hover-word highlight is showing
  // The word the mouse rests on with ALT held (the hover highlight), "" none,
  // and the one it rested on before the last move (app/mousemove.cpp).
  char hoverWord[HOVER_WORD_SIZE];
  char previousHoverWord[HOVER_WORD_SIZE];
};
extern ComposerState composerState;
extern uint64_t firstKeystrokeTick;     // first keystroke typed into any mask; 0 none yet
extern uint64_t firstNoHitTick;         // first "no hit" shown; 0 none yet
// The product title at the right end of the find row: name and version.
extern const char* const productTitle;

// ---- helpers of the composer and the mask rows ---------------------------------------------

// The attribute letter of a highlight colour name (exact case): "Red" 16 ..
// "Magenta" 21, "red" 22 .. "magenta" 27, "orange" 60; anything else 0.
uint8_t colorNameToAttribute(const char* name);

// charsToDistance and computeTextSpeed, which the mask rows show, are the
// load statistics' (text/loadstats.h).
// Appends formatted text only while at least 10 bytes of size are free,
// and cuts the buffer at size - 10; a row never grows past its buffer.
void appendFormatBounded(char* buffer, int32_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Whether a mask text uses search operators (the painter's hint).
bool hasSearchOperators(const char* text);
// Skips up to 10 digits and then "START" (kind 1), "END" (2) or "FULL" (3).
const char* skipCountAndAnchor(const char* text, int32_t* outKind);

// A link target pattern against a line: the pattern (at most 89 characters)
// is cut at each "*"; the first piece must begin the line, every further one
// occur in it. An empty pattern matches every line.
bool matchLinkTarget(const char* lineText, const char* pattern);

// ---- syntax colouring -------------------------------------------------------------------------

// Kind byte bits of a line (low byte of its flag word).
const uint8_t KIND_LANGUAGE_MASK = 0x1F;   // 1 C/C++ .. 5 JS/HTML, 8 help
const uint8_t KIND_XML = 0x20;
const uint8_t KIND_MARKUP = 0x40;
const uint8_t KIND_IN_COMMENT = 0x80;      // the line starts inside a block comment
const uint8_t KIND_HELP_MARKUP = 0x08;     // the help text carries markup
const uint8_t LANGUAGE_C = 1, LANGUAGE_JAVA = 2, LANGUAGE_SQL = 3, LANGUAGE_CSS = 4, LANGUAGE_JS = 5,
              LANGUAGE_HELP = 8;

struct KeyMap;

// The kind byte of a text from its name and first line (never bit 7).
uint32_t detectSyntaxLanguage(const char* name, const char* firstLine);
// The ten built-in keyword sets, two per language; built once by start-up.
void buildKeywordSets();
void freeKeywordSets();
// A new set of the words of a null-terminated table; null (logged) on failure.
KeyMap* buildKeywordSet(const char* const* words, bool caseSensitive);
// Set 0..9: language n has sets 2n-2 (letter 'c') and 2n-1 (letter 'b').
KeyMap* getKeywordSet(int32_t index);
const char* const* getKeywordSetWords(int32_t index);   // the table a set is built from
int32_t getKeywordSetMinLength(int32_t index);
// The candidate keyword at text into out; its length, or 0.
int32_t collectKeywordWord(const char* text, int32_t minLength, char* out, int32_t outSize);
// length when the set exists and holds the word, else 0.
int32_t isKeywordInSet(const char* word, int32_t length, KeyMap* set);
int32_t matchWordList(const char* text, const char* const* words, bool caseSensitive, int32_t minLength);
// An ASCII letter or digit or '_' (the identifier test of the colouring).
bool isIdentChar(int c);

// ---- debugging ----------------------------------------------------------------------------------

// Rows first .. first+count-1 as plain text, one row a line: the row number,
// the text padded to width, " | " and the attribute letters (cut at width,
// trailing blanks dropped). Control letters are shown printable: codes 16..31
// as "ABCDHJMNOPQRSUVW", TAB as '^', other codes below 32 as '?'.
std::string dumpScreenBuffer(const ScreenBuffer& screen, int32_t first, int32_t count, int32_t width);
