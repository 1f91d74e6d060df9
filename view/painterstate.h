// What the painter keeps of one view between two paints: where it placed
// every button (the mouse map the button bar and the hover tips read), the
// tooltip and the info box it draws over the text, the size of its
// display-cache bitmap, and the window system's drawing objects behind it.
// The view owns one; the painter (view/paintlayers.cpp, view/painter_win.cpp)
// fills it on each paint.
//
// The drawing objects (memory DCs and bitmaps on Windows) are not named
// here: the Windows painter keeps them in a record of its own derived from
// PaintHandles, made at the first paint; a build without a window system
// never makes one.
#pragma once

#include <cstdint>
#include <memory>

#include "view/buttonrect.h"

// ---- limits ---------------------------------------------------------------

const int EDIT_BUTTON_AREAS = 8;       // the seven edit buttons and the area after them
const int INFO_TEXT_SIZE = 790;        // the info box's text, with its NUL
const int TOOLTIP_TEXT_SIZE = 500;
const int TOOLTIP_TARGET_SIZE = 50;

// ---- the buttons ----------------------------------------------------------

// The clickable elements of a view, one hit rectangle each, as the last
// paint placed them. PainterState::resetButtonRects walks them as one array.
struct ViewButtons {
  // top-right window buttons
  ButtonRect closeButton, minimizeButton, maximizeButton, layoutButton, newViewButton, frameButton, cycleButton;
  // named buttons of the top-right row
  ButtonRect setupButton, showbmButton, helpButton, clipButton, assistButton, reloadButton, postponedReloadButton,
      largeReloadButton, loadingFilterButton, openButton;
  // the top bar's sprites (or their place in the top-right row with assist off)
  ButtonRect backButton, forwardButton, filterIconButton, nextResultButton, previousResultButton, listButton;
  // the mask rows
  ButtonRect caseButton, searchSettingsButton, noseqButton, noopsButton, shighButton, showtabButton, focusButton,
      resetButton, clearFindButton, clearPathButton, pathUpButton, localButton, findButton, copyHintButton,
      bookmarkHintButton, statisticsButton, nextRowButton, previousRowButton, filterButton, listRowButton;
  // overlays and boxes
  ButtonRect stopButton, logButton, openAreaButton, stopShiftButton, infoBoxClose;
  // the changed-files corner
  ButtonRect saveFileButton, revertFileButton, saveAllButton, dropAllButton, reeditFirstButton, reeditNextButton,
      stopEditButton, stopMonitorButton;
  // the bookmark pane
  ButtonRect bookmarkSetFilterButton, bookmarkSetTabs, searchContextButton;
};
const int VIEW_BUTTON_COUNT = (int)(sizeof(ViewButtons) / sizeof(ButtonRect));

// ---- what is drawn over the text ------------------------------------------

// The hover tip of a button or a click-menu sprite.
struct Tooltip {
  char text[TOOLTIP_TEXT_SIZE]{};      // '!' first: centred on the anchor; "" none
  int32_t x = 0, y = 0;                // its anchor, client pixels
  int64_t expiry = 0;                  // ms tick the tooltip ends; 0 none
  char helpTarget[TOOLTIP_TARGET_SIZE]{};   // help link of the tip's "@(...)" ending, "" none
};

// The info box: the statistics or a how-to text in a framed box.
struct InfoBox {
  char text[INFO_TEXT_SIZE]{};         // "" none; lines split at LF
  int32_t kind = 0;                    // 2 clipboard statistics, else help text
  int64_t stamp = 0;                   // ms tick the box opened
  ButtonRect rect;                     // the box as last drawn
};

// ---- the record -----------------------------------------------------------

// The window system's drawing objects of one view's painter. Only the
// platform painter knows what they are; releasing the record frees them.
struct PaintHandles {
  virtual ~PaintHandles() = default;
};

struct PainterState {
  ViewButtons buttons;                 // every button as the last paint placed it
  ButtonRect editButtons[EDIT_BUTTON_AREAS];   // the edit button bar as last painted
  Tooltip tooltip;
  InfoBox infoBox;
  int32_t cacheBitmapWidth = 0;        // the display-cache bitmap's width, pixels; 0 none
  int32_t cacheBitmapHeight = 0;       // its height, pixels; 0 none
  std::unique_ptr<PaintHandles> handles;   // made by the platform painter at its first paint; null none
  // Where the last paint placed the scroll bars, the button rows and the
  // bookmark pane, for the mouse and the composer.
  int32_t paneLeft = 0, paneBottom = 0;   // bookmark pane left edge and bottom as last painted, pixels
  int32_t scrollTrackTop = 0, scrollTrackBottom = 0;   // overview bar track as last drawn, client y pixels
  int32_t topButtonsLeft = 0;    // x of the top-right button row as last painted; 0 none
  int32_t scrollTrackLeft = 0, scrollTrackRight = 0;   // scroll bar track as last painted, pixels; 0 none
  ButtonRect scrollThumb;        // the scroll bar thumb (x0 < 0 while not placed)
  uint8_t thumbDragged = 0;      // the thumb is being dragged
  int32_t maskButtonsLeft = 0;   // x of the mask-row buttons as last painted; 0 before the first paint
  int32_t paneTop = 0, paneRight = 0;   // the bookmark list as last painted, pixels
  int32_t paneLineHeight = 0;    // its entry height
  int32_t firstPaneEntry = 0;    // first bookmark slot shown in this view
  int32_t setRowLeft = 0, setRowTop = 0;   // the set-icon row, 0 when not drawn
  int32_t setIconMask = 0;       // bit n: the icon of set n + 1 was drawn
  uint8_t lineColumnBoxShown = 0;   // the last paint drew the box

  // No button is hit-testable until the next paint places it (the hover
  // states stay).
  void resetButtonRects();
  // Frees the drawing objects; the next paint makes them again.
  void releaseHandles();
};
