// A View is one text window over the text store. It holds the records of
// the layers below as members: the load target (View::load,
// text/loadtarget.h: the store, the window handle, what reloads and the
// file monitor remember) and the search session (View::search,
// search/searchsession.h: the masks and their compiled expressions, the fold
// tables, the path selection, the search phase and hit statistics), which
// searches the view's load target. Its own state stands in parts of their
// own, one header each: its place among the views, the filter modes, typing,
// the status line, what the composer keeps, what it shows, what lies under
// the mouse and what the painter placed; the layers above keep theirs in
// records the view owns (bookmarkPart, inputState).
//
// text/ and search/ include nothing of view/: what they need of the window
// (redraw, composing, the status line, the line count, the focus offset, the
// top line) they ask of the load target's host (text/loadwindow.h), the
// View's loadHost (view/viewhost.h), bound by every View's constructor.
#pragma once

#include <cstdint>
#include <memory>

#include "lib/basic.h"
#include "search/codepage.h"
#include "search/searchexpr.h"
#include "search/searchsession.h"
#include "settings/startupenv.h"
#include "text/filtermode.h"
#include "view/clickmenu.h"
#include "view/composerpart.h"
#include "view/filterstate.h"
#include "view/hoverstate.h"
#include "view/screen.h"
#include "view/popups.h"
#include "view/optionpanel.h"
#include "view/painterstate.h"
#include "view/statusline.h"
#include "view/viewhost.h"
#include "view/viewlayerstate.h"
#include "view/viewlimits.h"
#include "view/viewplace.h"
#include "view/viewresults.h"
#include "view/viewsurroundings.h"
#include "view/viewtyping.h"

struct DisplayCache;
struct PaintSurface;
struct RowDrawRequest;
struct RowContext;
struct StringTable;
struct TextBlock;
struct TextStore;
struct Editor;
struct Language;

// ---- the view -------------------------------------------------------------------

struct View {
  LoadTarget load{};             // what loading, reloads and the file monitor work on
  SearchSession search{load};    // the masks, their search and its statistics, over load
  ViewSurroundings* surroundings = nullptr;   // what the view asks of the program around it; set when made
  // The program's bookmark store, handed to the view by whoever makes it
  // (MasterFrame::createView passes on its own); null in a view without
  // bookmarks.
  BookmarkStore* bookmarkStore = nullptr;
  std::unique_ptr<BookmarkViewPart> bookmarkPart;   // the bookmarks layer's state of the view; null until used
  // The input handler's own record of this view (app/viewinput.h), made at
  // its first use; null until then.
  std::unique_ptr<ViewLayerState> inputState;
  ViewHost loadHost;             // what loading and searching ask of this view (the load target's host)

  // ---- the view's own parts ----
  ViewPlace place;               // its place among the views, its tiling and window (view/viewplace.h)
  FilterState filter;            // the filter modes and their rows (view/filterstate.h)
  ViewTyping typing;             // typed keys, the waiting search, held cursor keys (view/viewtyping.h)
  StatusLine status;             // the status line (view/statusline.h)
  ComposerPart composer;         // what the composer keeps and expands into (view/composerpart.h)
  DisplaySwitches display;       // what the view shows, as commands set it (view/composerpart.h)
  HoverState hover;              // what lies under the mouse (view/hoverstate.h)
  PainterState painter;          // what the last paint placed and its drawing objects (view/painterstate.h)

  // ---- metrics, as the fonts and the window's size give them (view/fontmetrics.cpp) ----
  int32_t columns = 790, rows = 590;   // text columns and rows; 790 and 590 until measured
  int32_t charWidth = 0;         // text font character width, pixels; 0 until measured
  int32_t lineHeight = 0;        // text row height, pixels; 0 until measured
  int32_t clientW = NEW_VIEW_SIZE_PX;   // usable client width, pixels
  int32_t clientH = NEW_VIEW_SIZE_PX;   // usable client height, pixels, at least 10
  int32_t textLeft = 10, textTop = 8;   // pixel origin of the text area in the client area (10, 8)
  int32_t bookCharWidth = 0;     // book font cell width, pixels (always 10)
  int32_t bookLineHeight = 0;    // current book font row height plus spacing, pixels
  int32_t logCharWidth = 0;      // message-log font cell width, pixels (always 10)
  int32_t logLineHeight = 0;     // bookFont row height plus spacing, pixels
  int32_t focusOffsets[3]{3, 3, 3};   // spot-line offsets by focus mode; [1] the middle row
  int32_t focusAvailable = 0;    // the view has hits (kept while a search is pending)

  // ---- the screen, the mouse and the popups ----
  ScreenBuffer screen{};         // composed text and attribute rows
  DisplayCache* displayCache = nullptr;   // rendered-row cache; null when option displaycache is off
  MouseGesture gesture{};        // current mouse selection
  MouseState mouse{};            // presses, clicks, the CONTROL tap and the wheel (app/mouse.h)
  WordMarker wordMarker{};
  ClickMenu clickMenu{};         // the radial menu opened by a click into the text
  OpenMenu openMenu;             // the open/append popup below "open"
  OptionPanel optionPanel{};     // the quick option panel above "1click"
  ClipUrlMenu clipUrlMenu;       // the clip-URL popup below "clip"
  EditModeMenu editModeMenu;

  // ---- editing, reloads and the rest ----
  Editor* editor = nullptr;      // active editor, null while not editing
  Editor* suspendedEditor = nullptr;   // an editor kept after a commit to be resumed, or null
  int32_t repeatTarget = 0;      // store index of the text where Repeat Edit and F3 go on
  char fileRefTemplate[FILE_REF_TEMPLATE_SIZE]{};   // printf template for file references
  uint8_t subfileSelection = 1;  // the path mask selects records
  uint8_t easySettingsNotice = 0;   // Easy Settings were switched on from the statistics button

  // A view asks the program around it through surroundings, which outlives it.
  explicit View(ViewSurroundings& surroundings);
  // The spare view of a rotation (view/viewset.cpp) only holds contents in
  // passing and asks nothing of anyone.
  struct SpareView {};
  explicit View(SpareView);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // life cycle and layout
  void* getWindow() const { return load.window; }
  int32_t getMiddleRow() const { return focusOffsets[1]; }
  int32_t getFocusOffset() const;
  void copyStateFrom(const View& other, bool withState);

  // compiling, matching, the search passes and the path selection
  // (view/searching.cpp): each calls the search session's operation
  // (search/searchsession.h)
  // compiling
  void compileSearch(bool verbose);
  void compileExpression(const char* text, bool pathMode, SearchExpr* expr, const CharMap& foldTable);
  void reportSearchSyntaxError(const char* message, const char* rest);

  // matching
  bool matchLine(const char* line, uint32_t flagWord, const SearchExpr& expr, const CharMap& foldTable,
                 int32_t* outOffset, int32_t* outSpan, int32_t startOffset, uint64_t* outTermBits);
  bool matchesPathMask(const char* fileName);
  void setLineOrigin(const TextBlock* block);

  // search passes
  void runSearchPass(bool noAbort);
  void setCurrentHitLine(int32_t line);
  void scrollToFirstSelectedFile(bool redrawAfter);
  void getVisibleLineRange(int32_t* outFirst, int32_t* outLast);
  void scheduleSearch(bool typing);

  // typing and search scheduling (view/typing.cpp)
  void typeMaskKey(int32_t key);
  void recordKeystroke(int32_t code);
  int32_t getAdaptiveSearchDelay();
  void notifyFindDialog();
  void scheduleRefreshTimer();

  // filter modes (view/filterview.cpp)
  int32_t getFilterMode(bool filteredOnly) const {
    return filteredOnly ? (filter.filterMode == FILTER_MODE_FILTERED ? FILTER_MODE_FILTERED : FILTER_MODE_NONE) : filter.filterMode;
  }
  bool isFileList() const { return filter.filterMode == FILTER_MODE_FILE_LIST; }
  bool hasSubfiles() const { return load.hasFileRecords != 0; }
  void switchFileListToFilter();
  void toggleFileList();
  void toggleFilterView();
  void toggleFilterMode(int32_t type, bool quiet, int32_t callerTag);
  [[nodiscard]] int enterFilterMode(int32_t type, bool noSync);
  void leaveFilterMode(bool keepQuiet);
  [[nodiscard]] int ufview(bool quiet, bool relayoutOnly, int32_t callerTag);
  void toggleSubfileMask(bool setDirect);
  // View timer 1: the delayed search runs (a filter build in a filter mode).
  void onSearchTimer();

  // hit and file navigation, copying (view/navigation.cpp)
  void gotoNextHit();
  void gotoPreviousHit();
  [[nodiscard]] int gnm(int32_t from, bool skipHeaderLines);
  void gpm();
  void gotoFileStart();
  void gotoFileEnd();
  void gln();
  [[nodiscard]] int showFileLine(TextBlock* block, int32_t lineInText);
  void copyTextToClipboard(const char* text, int32_t reserved, int32_t flashLine, int32_t flags);
  [[nodiscard]] int copyLinesToClipboard(int32_t from, int32_t to, int32_t* outLines, int64_t* outBytes);
  [[nodiscard]] int copyAllText();
  void copyScreenText();
  bool clickOverviewBar(int32_t x, int32_t y);

  // the word marker and jumps to a file and line (view/jumps.cpp)
  void clearWordMarker();
  [[nodiscard]] int markWordUnderMouse(bool wholeLine, bool raw);
  bool isMouseOverFileText();
  [[nodiscard]] int jumpToReferenceUnderMouse(bool asPathMask);

  // path selection
  [[nodiscard]] int buildPathSelection(bool recompile);
  int32_t fsmnext(int32_t n);
  int32_t fsmprev(int32_t n);
  bool isPathSelected(int32_t i);
  void invalidatePathSelection() { invalidate(search.pathSelection); }   // marks the selection stale

  // loading (view/loading.cpp, calling the load target's operations)
  // Open or Append (flags LOAD_APPEND, LOAD_BY_NAME, LOAD_PREPARE_ONLY,
  // LOAD_SINGLE_FILE of text/loadcore.h): asks for a name unless one is given,
  // then loadTexts. 1 when nothing was loaded, else the load's result.
  [[nodiscard]] int openOrAppend(int32_t flags, const char* name);
  // Loads the name, or every name of the list, into the view's store.
  [[nodiscard]] int loadTexts(const char* name, int32_t flags, StringTable* nameList);
  // Loads a raw snapfile entry by entry as whole blocks, without the walk.
  [[nodiscard]] int fastLoadRawSnapfile(const char* path, bool noRedraw);
  // Lists (1) or deletes (2) what the download cache holds.
  void showCacheInfo(int32_t mode);
  // After a load: whether the store holds file records, with a short prefix.
  void setSubfileFlags(bool hasRecords, bool isShortPrefix);

  // pickers and by-name dialogs (view/loading.cpp, calling the load target's operations)
  const char* pickFileToOpen(const char* title);
  const char* pickFolderOrFile(const char* title);
  const char* pickSaveFileName(const char* title, const char* defaultName);
  // Runs dialog 600 (Open) or 601 (Append) modally; the edit text goes into
  // text (at most NAME_DIALOG_CHARS). Returns the button: 615, 616 or 617.
  int32_t runByNameDialog(bool append, char* text, int32_t textSize);

  // line sources (view/linesource.cpp). flags bit 0 (raw): the store even
  // in a filter mode; bit 1: an active editor supplies its lines. The texts
  // stay valid until their source changes.
  bool isEditing() const { return editor != nullptr; }
  const char* getLineText(int32_t line, int flags);
  const char* getLineTextAndFlags(int32_t line, uint32_t* outFlags, bool raw);
  const uint8_t* getLineFlags(int32_t line, int flags);   // the kind byte
  uint32_t* getLineFlagsForUpdate(int32_t line, bool raw);
  static uint8_t getKindFromFlags(uint32_t flagWord) { return (uint8_t)(flagWord & 0xFF); }
  int32_t getLineCount(int flags) const;
  TextBlock* blockForLine(int32_t line, TextBlock* hint, int32_t* outIndex, int tag);
  int32_t blockIndexForLine(int32_t line, int* outMissing);
  const char* getShownLineText(int32_t line, int flags);
  int32_t clampLine(int32_t line) const;
  int32_t clampLineEnd(int32_t line) const;
  void attachStore(TextStore* newStore);
  int32_t countTextsMatchingWords(const char* wordList);
  void adjustHorizontalOffset(int32_t screenColumn, int32_t line);
  bool showsBookmarkList() const;
  // A bookmark set is open and the user has not hidden the pane.
  bool isBookmarkListShown() const;

  // status line (view/status.cpp)
  int64_t setStatus(const char* text, bool redrawAfter, bool noLog);
  void showStatusf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void showStatusfNoRedraw(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void showStatusfNoLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void showBlueStatusf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void showBlueStatus(const char* text, bool redrawAfter);
  // A hold asked before or after a status line is written keeps that line for ms.
  void setStatusExpiry(int32_t ms) {
    status.statusHoldUntil = (int64_t)getTicks() + ms;
    status.statusHoldAsked = 1;
  }

  // mask setters (view/masksetters.cpp)
  [[nodiscard]] int setFindMask(const char* text, bool redrawAfter);   // nonzero: only the intro text is shown
  void setPathMask(const char* text, bool noSearch);
  // Where Repeat Edit and the editor's find go on: the text of store index
  // textIndex, searched for phrase (which becomes the find mask) or, when it
  // is null, for the find mask as it is.
  void setRepeatTarget(const char* phrase, int32_t textIndex);
  void setPendingFindText(const char* text, int32_t delayMs);
  void setFileRefTemplate(const char* templateText);
  // True when the store holds only the built-in intro text; with exactly one
  // loaded text instead, that text is given through outSingleText.
  bool isIntroTextOnly(TextBlock** outSingleText);

  // the screen composer (view/composer.cpp)
  // length: the text's or the letters' length up to SCREEN_CELLS when the
  // caller knows it; -1 lets the setter count.
  void setScreenText(int32_t row, const char* text, bool trimRow0, int32_t callerTag, int32_t fillTo,
                     int32_t length = -1);
  void setScreenAttrs(int32_t row, const char* letters, bool drawUncached, int32_t length = -1);
  void composeScreen(int32_t callerTag = 0);
  void composeAndRedraw(int32_t callerTag = 0);
  int32_t getTopBarRows() const;
  bool isTextRow(int32_t row) const;
  bool isFileHeaderRow(int32_t row) const;
  int32_t getVisibleSpan(const char* text, int32_t* outStart, int32_t* outLength) const;

  // syntax colouring (view/syntax.cpp); language is a Language* or null
  void colourSyntax(int32_t line, const char* text, char* attrs, int32_t width, const Language* language);
  // The comment state (0 or 1) at the start of line, found from the lines
  // above it in its text; writes it into the line's kind byte.
  void settleCommentCarry(int32_t line);

  // mask rows (view/maskrows.cpp)
  void composeMaskRows();
  // Fits the masks' scroll to their cursors: RESULT_DONE, RESULT_NOTHING_DONE
  // before the font is measured, RESULT_REPORTED (not logged) for a window
  // too narrow for any mask text, whose free widths then stay as they were.
  [[nodiscard]] int32_t updateMaskScroll();
  void colourMaskOperators(const char* text, char* attrs, int32_t length);

  // help markup and tabs (view/markup.cpp)
  bool expandMarkup(int32_t line, const char* text, char* out, int32_t outSize, char* attrs, int32_t attrsLength,
                    int32_t mouseColumn, int32_t* outTargetLine);
  void expandTabs(const char* source, char* out, int32_t outSize, int32_t flags, char* attrs, int32_t attrsLength);

  // small view helpers the composer asks (view/viewhelpers.cpp)
  bool isWide() const;
  bool isTwoThirdsWide() const;

  // the view's geometry in the frame and look-alike lines (view/viewgeometry.cpp)
  bool isMaximized() const { return place.maximized != 0; }
  bool hasFullHeight() const;
  // exact: windowW is half the frame; else within 10 pixels below it.
  bool isHalfWidth(bool exact) const;
  // The column (0 or 1) of this view in the last, incomplete row of three, else -1.
  int32_t getLastRowSlot() const;
  // 0 no pane, 1 a narrow pane, 2 a wide one (the last view two-thirds wide).
  int32_t bookmarkPaneKind() const;
  bool hasScrollBar() const;
  // 5 no scroll bar, 6 thumb not placed, 7 left of it, 8 right of it,
  // 1 above, 2 on it, 3 below.
  int32_t hitTestScrollThumb(int32_t x, int32_t y) const;
  bool linesLookAlike(const char* a, const char* b) const;
  // False when no other line near the screen looks like line; with exactly
  // one, outOffset is its distance. outKind is 29.
  bool countLookAlikeLines(int32_t line, int32_t* outOffset, int32_t* outKind);

  // held cursor keys and waiting input (view/inputstate.cpp). The bit is
  // the key's number (1 left, 2 right, 3 up and page up, 4 down and page
  // down, 5 home, 6 end); each change stamps the tick.
  void markCursorKeyDown(int32_t bit);
  void markCursorKeyUp(int32_t bit);
  // Input waits (the queue or a held mouse button), or did so less than
  // 250 ms ago.
  bool isInputPending();
  // Closes the click menu when it is open; with onlyFilterMenu only the menu
  // of a filtered view.
  void closeClickMenu(int32_t callerTag = 0, bool onlyFilterMenu = false);
  // The store's records carry a title line: file records with a record
  // prefix, more than the intro text.
  bool hasRecordPrefixTitle();
  // Shows the text under the mouse in another view at the same line: 0 shown
  // (or no other view), 5 no current file or no text of its name there, 6 no
  // text line under the mouse.
  [[nodiscard]] int showFileInOtherView();
  // Fills the rectangle (client pixels, right and bottom excluded) of dc (an
  // HDC) with a solid colour (view/brushes_win.cpp, the Windows tree only).
  void fillRect(void* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);
  // font choice and toggles (view/fontchoice.cpp, fontchoice_win.cpp): the
  // slot is 0..4 (mainfont, mainfont2, bookfont, bookfont2, menufont);
  // 0 chosen, else a FONT_CHOICE_ code (view/fontmetrics.h).
  [[nodiscard]] int chooseFont(int32_t slot);
  void toggleMainFont();
  void toggleBookFont();
  void relayoutKeepFocus();

  // the built-in help and fixed texts (view/helpview.cpp)
  void openHelp(const char* link);
  void loadFixedText(const char* name, const char* text, bool scroll);

  // the Goto-line dialog (view/gotoline.cpp): a GOTO_LINE_ code (view/gotoline.h).
  [[nodiscard]] int showGotoLineDialog();
  // Moves to line n (as typed) of the text holding mouseLine: GOTO_LINE_MOVED
  // (a line beyond the range is logged), or GOTO_LINE_NO_TEXT.
  [[nodiscard]] int gotoLineOfMouseText(long n);
  StringTable* getHighlightWords();
  bool usesLocalHighlights() const;
  int32_t countAnyHighlights();
  // The block holding a line as shown (in a filter mode: the store line of
  // the filtered line's text, which *line becomes); null when none holds it.
  TextBlock* blockOfShownLine(int32_t* line);
  int32_t updateMousePosition(int32_t x, int32_t y, TextBlock** outBlock);
  void setCurrentFileName(const char* name);
  // Outside the filter modes the window title follows the current file.
  void showCurrentFileTitle();

  // services of the window and history (view/viewservices.cpp)
  int32_t getFilterMode() const { return filter.filterMode; }
  void redraw();
  void setNormalCursor();
  void setLastMoveKind(int32_t kind) { typing.lastMoveKind = kind; }
  int32_t getLastMoveKind() const { return typing.lastMoveKind; }

  // Every view leaves its filter mode, noting it when remember is set; and
  // every view that noted one and is in none enters it again (the noted
  // modes are forgotten). Around every change of the store.
  static void leaveFilterModesAll(bool remember);
  static void restoreFilterModesAll(int32_t callerTag);

  // size, tiling and resizing (view/masterframe.cpp)
  void setSize(int32_t x, int32_t y, int32_t w, int32_t h);
  void moveWindow(int32_t x, int32_t y, int32_t w, int32_t h);
  // -1 grows this view at its left neighbour's cost, +1 shrinks the right
  // neighbour; RESULT_NOTHING_DONE when there is no room or no neighbour.
  [[nodiscard]] int enlarge(int32_t direction);
  // 9 outside the view, 1 when the click resized the tiling, else 0.
  [[nodiscard]] int handleBorderClick(uint32_t message, int32_t x, int32_t y, int32_t row, int32_t column,
                                      int32_t columnCount);
  void resetViews(bool noRaise);

  // the set of views (view/viewset.cpp)
  [[nodiscard]] int createWindow(void* parent, int32_t x, int32_t y, int32_t w, int32_t h);
  void destroyWindow();
  void deleteSelf();
  void setActive(bool on);
  int32_t activateAmongViews(View* target);
  void activate(bool force);
  void handleActivate(bool activated);
  static void redrawViewByIndex(int32_t n, bool noCompose);
  static int32_t redrawAllViews(bool noCompose);
  bool isHiddenByMaximized() const;
  int notify(int32_t code, int32_t a);   // always RESULT_DONE
  void notifyAllViews(int32_t code, int32_t a, int32_t b);
  void notifyOtherViews(int32_t code, int32_t a, int32_t b);
  void runCommandInAllViews(int32_t id, int32_t a, int32_t b);
  View* lview();
  View* rview();
  View* lviewOrLast();
  View* rviewOrFirst();
  const char* getTitleMarker();
  void cycleViewContents(int32_t direction);
  void moveContentFrom(View& other);
  void saveFocusLine();
  void restoreFocusLine();
  // Formats at most VIEW_TITLE_CHARS characters into the title (a null
  // format keeps it); with updateWindow the window shows marker and title.
  void setTitle(bool updateWindow, const char* format, ...) __attribute__((format(printf, 3, 4)));

  void moveNativeWindow(int32_t x, int32_t y, int32_t w, int32_t h);   // viewwindow_win.cpp

  // The clipboard word-group match (view/clipwords.cpp): switches it off when
  // on, else builds the word set from the clipboard text; and the composer's
  // colouring of one line's cells by it.
  void toggleClipWordMatch();
  void markClipWords(const char* text, char* attrs, int32_t cells);

  // ---- keeping texts current (view/loading.cpp): each calls the load
  // target's operation (text/loadtarget.h) ----

  [[nodiscard]] int waitWhileBusy(const char* operationName);   // 0 in time, 1 timed out (the caller cancels)
  void onActivateApp(bool active);
  void handleClipboardChange();
  void rememberTopLine();
  void restoreTopLine();
  [[nodiscard]] int wrapCurrentFile(bool stream);
  // The painter shows the intro screen: start-up is done and only the intro text is loaded.
  bool isShowingIntro() { return startupDone && isIntroTextOnly(nullptr); }
  [[nodiscard]] int reloadScan(int32_t flags, const char* fileName, TextBlock* block, int32_t wrapColumn, bool stream);
  [[nodiscard]] int reloadText(TextBlock* block);
  [[nodiscard]] int loadClip(int32_t type, bool automatic);
  [[nodiscard]] int fillClipText(TextBlock* block, int32_t flags, int32_t* outLines, int64_t* outChars);
  [[nodiscard]] int jumpToClipText(bool toBottom, int32_t offset);
  [[nodiscard]] int loadClipboardFileNames(bool append);
  [[nodiscard]] int showClipboardDialog();
  void armDropTimer();
  void loadDroppedFiles();
  void startFileMonitor(const char* path, int32_t delay);
  bool isFileMonitorActive() const { return load.isMonitoring(); }
  void stopFileMonitor(bool verbose);
  void checkMonitoredFile();
  void setLastEditPosition(const char* fileName, int32_t line, int32_t column);
  void clearLastEditPosition();

  // the command layer (each asks the view's surroundings)
  [[nodiscard]] int executeCommand(int32_t id, int32_t a, int32_t b);
  [[nodiscard]] int closeOrExit(bool force);
  bool armFindMaskReset();       // true when it armed (and redrew) the view
  // The remark dialog (app/finddialog.h): the text typed replaces the find
  // mask; 0 when OK was chosen. editMode shows the find mask to change it.
  [[nodiscard]] int openRemarkDialog(bool editMode);
  // the wheel steps through results (app/scrolling.cpp)
  void setWheelJumpMode(bool on) { mouse.wheelJumpMode = on ? 1 : 0; }
  // copying (view/navigation.cpp): the characters of a line a copy takes,
  // the clipboard's copy message as the status
  int32_t getCopyLength(const char* text);
  void showClipboardStatus();
  // the global line of a line of the line source, -1 none (view/navigation.cpp)
  int32_t getSourceLine(int32_t line);
  // maximizing (view/viewset.cpp)
  void toggleMaximize(bool clearOnly);
  void resetMaskRowLimit() { painter.maskButtonsLeft = 0; }

  // tooltips and the info box (view/tooltips.cpp; the hover pass in
  // app/tooltips.cpp): no text clears the tip
  void setTooltip(const char* text, int32_t tag = 0, bool keepPosition = false, int32_t x = 0, int32_t y = 0);
  void showInfoBox(const char* text, int32_t mode);
  bool isInfoBoxShown() const { return painter.infoBox.text[0] != '\0'; }
  void formatClipboardStats(char* buffer, int32_t size);
  // the word at a cell (view/jumps.cpp): 0 word, 1 blanks, 2 past the
  // line, 3 past the text; the line as shown with its tabs expanded into out
  // (WORK_LINE_SIZE), from the top row's file header when it shows there
  int32_t checkWordAtCell(int32_t row, int32_t column);
  int32_t readWorkLine(int32_t line, char* out, bool* outFromHeader);

  // the scroll bar (view/viewgeometry.cpp, view/viewservices.cpp) and the painter (view/painter_win.cpp)
  bool isOnScrollBar(int32_t x, int32_t y);
  int32_t scrollTrackX() const;
  [[nodiscard]] int paint(void* dc, int32_t left, int32_t top);   // the painter, HDC of the window

  // the layers of a paint (view/paintlayers.cpp) over a surface that holds the
  // window system's calls; L and T are the text origin, W x H the client size
  void paintLayers(PaintSurface& surface, int32_t left, int32_t top, int32_t w, int32_t h);
  void setButtonRect(ButtonRect& button, int32_t x, int32_t y, int32_t w, int32_t h) { button.setFromSize(x, y, w, h); }
  void drawNamedButton(PaintSurface& surface, const char* name, uint8_t on, int32_t x, int32_t y, ButtonRect* button,
                       int32_t width);
  [[nodiscard]] int drawScrollBar(PaintSurface& surface, int32_t h);
  [[nodiscard]] int drawLoadedFilesGauge(PaintSurface& surface);   // 0 drawn or too few texts, 1 too narrow

  // row drawing (view/painting.cpp, view/painter_win.cpp)
  void resetButtonRects();       // no button is hit-testable until painted again
  void fillRowContext(RowContext* context);
  [[nodiscard]] int drawRowCached(const RowDrawRequest& request);
  // One row into a DC (HDC) in runs of equal colour; see drawRowRuns.
  [[nodiscard]] int drawRow(void* dc, int32_t x, int32_t y, int32_t columns, int32_t& clipX, const char* text,
                            const char* attrs, int32_t kind);

  // font metrics (view/fontmetrics.cpp); dc is an HDC or null
  void updateFontMetrics(void* dc);
  void recalc();

  // background paleness (view/pictures.cpp)
  void applyBackpale();
};
