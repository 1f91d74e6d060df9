// The layers of a view's paint, from the background to the boxes on top,
// and the skin drawing functions they share. Every layer decides what goes
// where, in which colour, and which button rectangle it registers; the
// drawing itself goes to a PaintSurface. In the Windows tree the surface is
// the composition DC (view/painter_win.cpp); tests run the same layers over
// a surface that records the calls.
//
// Colours are 0x00BBGGRR values; skin positions are pixels of the 800 x 800
// skin picture; screen positions are client pixels.
#pragma once

#include <cstdint>

#include "view/painting.h"

// Fonts a layer asks the surface for.
const int32_t PAINT_FONT_TEXT = 0;    // mainFont, or mainFont2 while it is in use
const int32_t PAINT_FONT_MAIN = 1;    // mainFont itself
const int32_t PAINT_FONT_BOOK = 2;
const int32_t PAINT_FONT_BOOK2 = 3;
const int32_t PAINT_FONT_MENU = 4;

// Text formats of PaintSurface::drawText (prefix characters are never processed).
const uint32_t PAINT_TEXT_SINGLE = 1;
const uint32_t PAINT_TEXT_CENTER = 2;
const uint32_t PAINT_TEXT_VCENTER = 4;
const uint32_t PAINT_TEXT_RIGHT = 8;

// Where a paint goes. The row calls come from RowSurface.
struct PaintSurface : RowSurface {
  // A skin piece (sw x sh at sx, sy) alpha-blended into dw x dh at dx, dy.
  virtual void skin(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                    int32_t transparency) = 0;
  // A plain copy of a skin piece, w x h.
  virtual void skinCopy(int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t sx, int32_t sy) = 0;
  // A one-pixel line; the end point is not drawn.
  virtual void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) = 0;
  // A rectangle with a one-pixel pen and a solid brush.
  virtual void box(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t pen, uint32_t brush) = 0;
  // Selects a font; false (nothing selected) when the font does not exist.
  virtual bool selectFont(int32_t font) = 0;
  virtual void restoreFont() = 0;
  // Width and height of a text in the selected font; false when measuring fails.
  virtual bool measure(const char* chars, int32_t length, int32_t* outW, int32_t* outH) = 0;
  virtual void drawText(const char* chars, int32_t length, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        uint32_t format) = 0;
  // One text row through the display cache (View::drawRowCached).
  virtual void row(View* view, RowDrawRequest& request) = 0;
  // The help-picture strips of the composition's placements (text origin y).
  virtual void helpPictures(View* view, int32_t top) = 0;
  // The background picture over the white ground, when one is configured.
  virtual void background(View* view, int32_t w, int32_t h) = 0;
};

// The bookmark data the pane shows, kept by the bookmark store. With an
// empty base path there is no pane.
const int32_t BOOKMARK_SLOTS = 100;
const int32_t BOOKMARK_SETS = 9;
struct BookmarkPaneData {
  const char* basePath;          // bookmark base path, "" or null: none configured
  ViewState* slots;              // BOOKMARK_SLOTS, or null
  int32_t openSet;               // 1 .. 9, -1 none
  int32_t setMask;               // bit n - 1: set file n exists
  int32_t selected;              // selected slot, -1 none
  uint8_t loading;               // bookmarkLoading
  int32_t paneWidthWide, paneWidthNarrow;   // pixels (180, 120)
  uint8_t compactSetRow;         // sets without a file get no icon (on at start)
  bool (*carriesList)(const View* view);    // this view shows the list; null: showsBookmarkList
};
extern BookmarkPaneData bookmarkPane;

// Set once the find mask held an operator; the "noseq" and "noops" slots keep their places.
extern uint8_t maskOpsSeen, maskOpsSeenNarrow;

// ---- skin drawing functions --------------------------------------------------------

void drawSkinPart(PaintSurface& surface, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y);
// Draws the sprite at (x, y), stretched to height when above 0; registers it.
void drawSkinSprite(PaintSurface& surface, int32_t x, int32_t y, const SkinSprite* sprite, ButtonRect* button,
                    int32_t height);
void drawLine(PaintSurface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);

struct PaintRect {
  int32_t left, top, right, bottom;
};
void placeRectLike(PaintRect* out, int32_t x, int32_t y, const PaintRect& source, int32_t* outW, int32_t* outH);
// A 5-pixel frame inside the rectangle, corners mitred; inactive: the inner two pixels white.
void drawBevelFrame(PaintSurface& surface, const PaintRect& r, uint32_t topColour, uint32_t leftColour,
                    uint32_t rightColour, uint32_t bottomColour, bool active);
// Four rows of dashes fading to near white along the band.
void drawFadingDashes(PaintSurface& surface, int32_t x0, int32_t y0, int32_t length, int32_t height);

// ---- layer layouts the tests look at -----------------------------------------------

// Source y of the load-filter icon for its 4-bit state.
int32_t loadFilterIconY(int32_t n);
// The text of the loading box, at most 90 characters.
void formatLoadingText(char* out, int32_t outSize, int32_t spinnerTick, bool haveStats, const char* name,
                       int64_t elapsed, int64_t done, int64_t total);
// The skin x of the set icon of set index i (0 .. 8).
int32_t setIconSkinX(int32_t i);
