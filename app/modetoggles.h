// The mode toggles and view switches of a view: the switches behind keys,
// buttons and menu commands that turn a display or search mode on or off,
// the clipboard commands beside them, the user-key layout, the line match of
// two views, and the how-to texts and the About box of the menu.
#pragma once

#include <cstdint>

struct View;

// ---- mode toggles and clipboard commands (app/modetoggles.cpp) ----

void toggleBookmarkPane(View& view, bool rightClick);
void toggleAutoReload(View& view);
void toggleAutoFilter(View& view);
void minimizeAll(View& view);
void minimizeOrRestoreViews(View& view);
// Every view window was minimized by minimizeOrRestoreViews.
extern uint8_t viewsMinimized;
// After minimizeOrRestoreViews minimized them: the view's window comes to
// the top (neither moved, sized nor activated), every other view window is
// restored and the flag is cleared. Nothing while they are not minimized.
void restoreMinimizedViews(View& view);
void togglePositionHighlight(View& view);
void cycleResultFocus(View& view);
void toggleFilenameDisplay(View& view);
void toggleWordSequence(View& view);
void toggleResultHighlight(View& view);
void toggleShowBlanks(View& view);
void toggleSearchOperators(View& view);
void resetFonts(View& view);
void insertIntoMask(View& view, const char* text);
void copyViewText(View& view, bool all);
int pasteClipboard(View& view, bool fromMenu);
void redrawOtherViews(View& view);

// ---- view switches (app/viewswitches.cpp) ----

// The user-key layout against the default keyboard layout (CONTROL+SPACE),
// graying the files the path mask excludes, the line match of this view and
// the next, and the column of this view in the last, incomplete row of
// three: 0 or 1, else -1.
void toggleUserKeys(View& view);
void userKeysOff(View& view);
void toggleGrayExcluded(View& view);
void toggleLineMatch(View& view);

// ---- the how-to texts and the About box (app/howto.cpp, app/about_win.cpp) ----

// The how-to text of a menu command in the info box: 1 shown, 0 none.
int showHowTo(View& view, int32_t id);
// The About box, modal over the view's window.
void showAbout(View& view);
