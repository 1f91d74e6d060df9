// The mouse of a view: its buttons and clicks, the gestures and the
// modifier releases that act on a selection, scrolling by line, page and
// wheel, and sending a phrase or a position to another view.
//
// The rules that decide are portable tables here (the click detector, the
// CONTROL tap with the clock passed in, the wheel arithmetic, the choice of
// the target view); the button handlers (app/mousebuttons.cpp) run on a
// MouseInput that the window side (app/mouse_win.cpp) fills from the
// message, so that all of it runs without a window.
#pragma once

#include <cstdint>

struct View;
struct MouseGesture;
struct MouseState;
struct TextSurf;

// ---- clicks -----------------------------------------------------------------------------------

struct ClickRules {
  int32_t tolerance;          // pixels in x and y for a click
  int32_t doubleTolerance;    // pixels in x and y for a double click
  int64_t clickMs;            // a click lasts less than this
  int64_t doubleClickMs;      // a second button-up within this is a double click (the system's setting)
};
// The rules in force; the window side sets doubleClickMs from the system.
extern ClickRules clickRules;
const int64_t DEFAULT_DOUBLE_CLICK_MS = 500;   // the system's default when it gives none

// A release at (x, y) at now is a click of the press in the record: within
// the tolerance of the press, the press known and less than clickMs old, and
// the top line moved by less than 2 lines meanwhile.
bool isClick(const MouseState& mouse, const ClickRules& rules, int32_t x, int32_t y, int64_t now, int32_t topLine);
// A button-up at (x, y) at now is the second half of a double click after
// the button-up at (lastX, lastY) at lastUpTick (-1 none).
bool isDoubleClick(const ClickRules& rules, int32_t lastX, int32_t lastY, int64_t lastUpTick, int32_t x, int32_t y,
                   int64_t now);

// The cell under a client point: row and column from the text origin, both
// 0 while no line height or character width is known (and a point left of
// the origin is column 0), the line top line + row.
struct MouseCell {
  int32_t row, column, line;
};
MouseCell cellAt(const View& view, int32_t x, int32_t y);
// Text columns of the view: (client width - origin) / character width, 800
// unmeasured, less 3 in a wide view.
int32_t columnCountOf(const View& view);

// ---- the CONTROL tap --------------------------------------------------------------------------

const int64_t CONTROL_TAP_MS = 1000;   // a tap is shorter; a second one must follow within it

// CONTROL went down: its press tick, or none while ALT is held.
void noteControlPressed(MouseState& mouse, int64_t now, bool altHeld);
// CONTROL went up without a selection at mouse (x, y): true when this is the
// second tap of a double tap at the same place over this view (the memory is
// then spent); otherwise the memory becomes this tap (a short press) or is
// cleared.
bool noteControlReleased(MouseState& mouse, int64_t now, int32_t x, int32_t y, bool overThisView, bool altHeld);
// A CONTROL+click at (x, y) follows a tap there within the tap time.
bool followsControlTap(const MouseState& mouse, int64_t now, int32_t x, int32_t y);
void clearControlTap(MouseState& mouse);

// ---- what a release does with the selection ----------------------------------------------------

// The action of a release: applySelection with the intents and the code
// letter, or something of its own.
enum ReleaseDo {
  RELEASE_NOTHING = 0,
  RELEASE_APPLY,              // applySelection(search, bookmark, code)
  RELEASE_EXTRACT_TO_FIND,    // SHIFT in edit mode over kind 6: 'x' then the title text becomes the find mask
  RELEASE_EDITOR_COPY,        // CONTROL over a modifier-started editor selection: 'E', restore, paste
};
struct ReleaseAction {
  ReleaseDo what;
  bool searchIntent, bookmarkIntent;
  char code;
};
ReleaseAction shiftReleaseAction(const MouseGesture& gesture, bool editing);
ReleaseAction controlReleaseAction(const MouseGesture& gesture, bool shiftHeld, bool editing);
ReleaseAction altReleaseAction(const MouseGesture& gesture);

// ---- scrolling --------------------------------------------------------------------------------

const int32_t SCROLL_BOTTOM_ALLOWANCE = 3;   // lines a view may scroll past the end of its text
const int32_t WHEEL_NOTCH = 120;             // the wheel delta of one notch
const int32_t WHEEL_NOTCH_LINES = 5;         // lines one notch scrolls

// Turns a wheel delta into lines (positive: up) in proportion, a notch being
// WHEEL_NOTCH_LINES; what is left of a line stays in *accumulated for the
// next message.
int32_t wheelLines(int32_t* accumulated, int32_t delta);

// The top line after scrolling the given lines up (negative: down) by
// wheel: up stops at 0, down moves only while top + rows < lines + allowance.
int32_t wheelScrolledTop(int32_t top, int32_t lines, int32_t rows, int32_t lineCount);

// ---- sending to another view -----------------------------------------------------------------

enum SendRoute {
  SEND_NONE = 0,
  SEND_LEFT,         // the left neighbour, the last view from the first
  SEND_EDITOR,       // the next editing view
  SEND_RIGHT,        // the right neighbour, or a new view right of this one
  SEND_FIRST,        // view 0 (from the last of several views)
};
// Send flags.
const int32_t SEND_RESET_OFFSET = 1;      // the target's horizontal offset becomes 0
const int32_t SEND_NO_ACTIVATE = 2;
const int32_t SEND_NEW_VIEW = 8;          // right side: a new view always
const int32_t SEND_NO_STATE_COPY = 16;

// The route of a mode letter from a view with or without a right
// neighbour among viewCount views, with the buttons held.
SendRoute chooseSendRoute(char mode, bool hasRightNeighbour, int32_t viewCount, bool leftDown, bool rightDown);

// ---- the button messages -------------------------------------------------------------------------

// The window system's mouse message numbers, which the handlers take as they are.
const uint32_t MOUSE_MOVE = 0x0200;
const uint32_t MOUSE_LEFT_DOWN = 0x0201;
const uint32_t MOUSE_LEFT_UP = 0x0202;
const uint32_t MOUSE_RIGHT_DOWN = 0x0204;
const uint32_t MOUSE_RIGHT_UP = 0x0205;
const uint32_t MOUSE_MIDDLE_DOWN = 0x0207;
const uint32_t MOUSE_MIDDLE_UP = 0x0208;
const uint32_t MOUSE_WHEEL = 0x020A;
const uint32_t MOUSE_X_DOWN = 0x020B;
const uint32_t MOUSE_X_UP = 0x020C;

// One mouse message as the view message handler sampled it.
struct MouseInput {
  uint32_t message;     // MOUSE_MOVE .. MOUSE_X_UP
  int32_t x, y;         // client pixels
  bool shift, ctrl;     // the key flags of the message
  int32_t keyFlags;     // all of them, for the traces
  int32_t xButton;      // the extra button, 1 or 2
  int32_t wheelDelta;   // signed; a notch is WHEEL_NOTCH
};

// Carries out one mouse message on the view: true when it is handled (its
// result in *result), false when it goes on to the default window procedure.
bool runMouseInput(View* view, const MouseInput& input, intptr_t* result);
// A mouse move (app/mousemove.cpp): true when handled (its result in
// *result), false for the default window procedure.
bool runMouseMove(View* view, const MouseInput& input, intptr_t* result);
// Platform bodies (app/mouse_win.cpp on Windows; without a window nothing
// shows): the surf cursor of the state with the pointer pinned at the client
// point, and the view's cursor between gestures (the arrow, or the lock
// cursor while the wheel steps through results).
void pinSurfPointer(View* view, int32_t state, int32_t x, int32_t y);
void setViewCursor(View* view);
// The bookmark pane's hand (BOOKMARK_CURSOR_HAND) or sizing cursor.
void showPaneCursor(int32_t shape);
// The user-key name of an extra button: "xbutton%ludown" or "xbutton%luup".
void formatXButtonName(char* out, int32_t size, int32_t button, bool down);

// ---- moves and drags ---------------------------------------------------------------------------

// A drag with only the left button moves the selection end once the mouse is
// this far from the press in x, or farther in y.
const int32_t SELECTION_DRAG_PX = 4;
bool isBeyondDragThreshold(int32_t pressX, int32_t pressY, int32_t x, int32_t y);

// ALT+drag paleness: one step for every PALE_STEP_PX pixels moved, however
// many messages the mouse sends for them; up makes the picture paler. The
// pixels short of a step stay in *pending. Returns the new paleness, kept in
// BACKPALE_MIN .. BACKPALE_MAX.
const int32_t PALE_STEP_PX = 4;
const int32_t BACKPALE_MIN = 1, BACKPALE_MAX = 30;
int32_t paleAfterDrag(int32_t pale, int32_t* pending, int32_t dy);

// ---- text surfing ----------------------------------------------------------------------------------

const int64_t SURF_JITTER_MS = 40;      // a one-pixel reversal within this is a tremble
const int64_t SURF_PAUSE_MS = 200;      // a longer pause re-anchors the direction
const int32_t SURF_OFFSET_LIMIT = 4096; // the horizontal offset surfing reaches at most

// What one surf step reads and moves: the clock, the settings, the view's
// rows and lines, its top line and horizontal offset, and with shift the
// partner view, which follows by the lines the top line moved.
struct SurfStep {
  int64_t now;
  bool horizontalSurf;        // enablehsurf
  int32_t sensitivity;        // surfsensitivity, pixels that decide the direction
  int32_t visibleRows;
  int32_t lineCount;
  int32_t reservedRows;       // bottom rows the view keeps
  int32_t* topLine;
  int32_t* horizontalOffset;
  bool shift;
  void (*followPartner)(void* context, int32_t delta);   // null none
  void* context;
};
void resetSurf(TextSurf& surf);
// One mouse move of a left drag on the text from (px, py) to (x, y): 0
// nothing moved, 2 the top line or the horizontal offset changed.
int32_t moveSurf(TextSurf& surf, SurfStep& step, int32_t x, int32_t y, int32_t px, int32_t py);

// ---- words and links under the mouse ---------------------------------------------------------------

// A link target taken from loaded text that may go to the system's open: a
// web or ftp address (http, https, ftp) and nothing else.
bool isOpenableLink(const char* target);
// The comparison of a highlight word against a list entry "kind word".
bool highlightEntryMatches(const char* entry, const char* word, bool caseSensitive);

// ---- the view's mouse operations ---------------------------------------------------------------

// Mouse buttons, moves and the wheel of the view's window (app/mouse_win.cpp):
// true when it handled the message (its window-procedure result in *result),
// false when the message goes on to the default window procedure.
bool onMouseMessage(View& view, uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result);

// Gestures and modifier releases (app/gestures.cpp).
void resetGesture(View& view);
[[nodiscard]] int selectWordMarker(View& view);   // RESULT_REPORTED (9) when no word marker is set
[[nodiscard]] int markWordFromGesture(View& view);
void onControlPressed(View& view);
void onShiftReleased(View& view);
// The selection taken out with CODE becomes the find mask, the edit is
// committed and the search scheduled.
void extractSelectionToFind(View& view, char code);
void onControlReleased(View& view);
void onAltReleased(View& view);
// The editor's selection kept across a CONTROL press, and put back.
void saveGesture(View& view);
void restoreGesture(View& view);

// Scrolling (app/scrolling.cpp): neither recomposes nor redraws.
void scrollLineUp(View& view);
void scrollLineDown(View& view, int32_t pageRows);
void scrollToLine(View& view, int32_t line);
void onMouseWheel(View& view, int32_t delta);

// Sending a phrase or a position to another view (app/sendview.cpp); each
// returns the target or null. top < 0: no position.
View* sendToOtherView(View& view, const char* text, char mode, int32_t flags);
View* sendToView(View& view, const char* text, int64_t top, int64_t markLine, char mode, int32_t flags, int32_t tag,
                 View* target);
View* sendToRightView(View& view, const char* text, int64_t top, int64_t markLine, char mode, int32_t flags,
                      int32_t tag);
View* findNextEditorView(View& view);
void unmaximizeAllViews(View& view);

// The button messages (app/mousebuttons.cpp): a press or release consumed
// by an element drawn over the text; and the held buttons forgotten.
bool routeClick(View& view, uint32_t message, int32_t x, int32_t y, int32_t row, int32_t column, int32_t rows,
                int32_t columns);
void clearMouseButtonState(View& view);

// Mouse selection and its actions (app/selection.cpp).
int32_t selectWordAtCell(View& view, int32_t row, int32_t column, int32_t flags);   // 0 word, 1 past the text, 2 blanks
void extendSelection(View& view, int32_t line, int32_t column, int32_t kind, int32_t flags);
[[nodiscard]] int applySelection(View& view, bool toSearch, bool toBookmark, char mode, int32_t flags);
[[nodiscard]] int followHelpLink(View& view, int32_t line, int32_t column, bool toOtherView, bool* outOnLink,
                                 bool testOnly);

// Word highlights and filtered-line jumps (app/highlights.cpp).
void toggleWordHighlight(View& view, int32_t row, int32_t column, bool allViews);
void toggleHighlightWord(View& view, const char* word, const char* kind, bool removeIfPresent, bool report);
void addHighlightEntry(View& view, const char* entry, bool redraw);
[[nodiscard]] int jumpFromFilteredLine(View& view, int32_t row, int32_t column, bool anyColumn);
void sendFilteredLine(View& view, int32_t row, int32_t column, char code, bool anyColumn);

// The partner view follows by lines (app/surf.cpp).
void scrollPartnerView(View& view, int32_t delta, bool redraw);

// The action of a click-menu button (app/clickmenuactions.cpp): code is
// mode x 100 + button index, kind the menu's mode x 100 + flags; 0.
int runClickMenuAction(View& view, int32_t code, int32_t kind);
