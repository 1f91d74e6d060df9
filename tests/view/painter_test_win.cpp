// The painter with real windows: two views over a small store with search
// hits and the message-log overlay, painted into a memory bitmap, checked at
// chosen pixels for the row and log colours. With VELM_SHOW_MS set the windows stay
// that long, to be looked at (or photographed) on the display.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "text/textstore.h"
#include "view/fontmetrics.h"
#include "view/keywordsets.h"
#include "view/lineclasses.h"
#include "view/masterframe.h"
#include "view/painting.h"
#include "view/paintlayers.h"
#include "view/pictures.h"
#include "view/pixelimage.h"
#include "view/screen.h"
#include "view/viewset.h"
#include "view/viewwindow.h"
#include "framewindows_win.h"

using namespace framewindows;

namespace {

// A view painted into a memory bitmap of its client size.
struct Painted {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ displaced;
  int32_t w, h;
  explicit Painted(View* view) {
    RECT client;
    GetClientRect((HWND)view->load.window, &client);
    w = client.right;
    h = client.bottom;
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    displaced = SelectObject(dc, bitmap);
    EXPECT_EQ(view->paint(dc, view->textLeft, view->textTop), RESULT_DONE);
  }
  ~Painted() {
    SelectObject(dc, displaced);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Pixels of the colour inside the rectangle.
  int32_t count(int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF colour) const {
    int32_t n = 0;
    for (int32_t y = top; y < bottom; y++)
      for (int32_t x = left; x < right; x++)
        if (GetPixel(dc, x, y) == colour) n++;
    return n;
  }
  // Writes the painted bitmap as a PNG (into the test's working folder, the build tree).
  bool savePng(const char* path) const {
    std::vector<uint32_t> bits = pixels();
    if (bits.empty()) return false;
    PixelImage image(false);
    if (image.allocate(w, h) != 0) return false;
    for (int32_t y = 0; y < h; y++)
      for (int32_t x = 0; x < w; x++) {
        uint32_t v = bits[(size_t)y * w + x];   // 0x00RRGGBB
        image.setPixel(x, y, image.wordFromColour(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF)));
      }
    return image.savePng(path) == 0;
  }
  // The painted pixels, 0x00RRGGBB, row by row; empty when they cannot be read.
  std::vector<uint32_t> pixels() const {
    BITMAPINFO info;
    ZeroMemory(&info, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> bits((size_t)w * h);
    if (!GetDIBits(dc, bitmap, 0, (UINT)h, bits.data(), &info, DIB_RGB_COLORS)) bits.clear();
    return bits;
  }
  // Text drawn in the current-file colour 0xBB0000 (blue), smoothed edges included.
  int32_t countBluish(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    int32_t n = 0;
    for (int32_t y = top; y < bottom; y++)
      for (int32_t x = left; x < right; x++) {
        COLORREF c = GetPixel(dc, x, y);
        if (GetBValue(c) > 150 && GetRValue(c) < 90 && GetGValue(c) < 90) n++;
      }
    return n;
  }
  int32_t countReddish(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    int32_t n = 0;
    for (int32_t y = top; y < bottom; y++)
      for (int32_t x = left; x < right; x++) {
        COLORREF c = GetPixel(dc, x, y);
        if (GetRValue(c) > 180 && GetGValue(c) < 110 && GetBValue(c) < 110) n++;
      }
    return n;
  }
};

struct PainterWindows : testing::Test {
  void SetUp() override {
    openFrame(1000, 640);
    if (HasFatalFailure()) return;
    const char* lines[] = {
        ":snapfile kft,1.0.7,lprefix=:file:,memory", "",
        ":file:", "notes.txt", "Velmora View keeps every loaded text in memory",
        "and searches all of them as you type.", "", "Every view shows its own place in the texts;",
        "hits of the find mask are marked as you type.",
        ":file:", "main.c", "#include <stdio.h>", "/* the classic first program */", "int main(void) {",
        "  printf(\"hello, views\\n\");", "  printf(\"searching as you type\\n\");", "  return 0;", "}",
    };
    buildKeywordSets();
    textStore.classifier = &programLineClassifier();
    textStore.clear();
    for (const char* line : lines) ASSERT_EQ(textStore.addLine(line, true), 0) << line;
    ASSERT_EQ(textStore.finishLoad(), 0);
    ASSERT_EQ(decodeSkinImages(), 0);
  }
  void TearDown() override {
    closeFrame();
    textStore.clear();
    clearMessageLog();
    pumpMessages();
  }
  void show() { showForLooking(); }
  // A view over both texts searched for "printf", the log lines written and
  // everything painted.
  void openSearchedView(std::initializer_list<const char*> log, View** outView) {
    ASSERT_NE(masterFrame.createView(0), nullptr);
    View* view = views[0];
    *outView = view;
    view->setTitle(true, "notes.txt and main.c");
    ASSERT_EQ(view->setFindMask("printf", false), 0);
    view->compileSearch(false);
    view->runSearchPass(true);
    for (const char* line : log) logMessage("%s", line);
    view->activate(true);
    View::redrawAllViews(false);
    pumpMessages();
    ASSERT_GT(view->lineHeight, 0);
  }
};

// The first screen cell of a row with the letter; false when none.
bool findCell(const View* view, char letter, int32_t* outRow, int32_t* outColumn) {
  for (int32_t row = 0; row < view->rows && row < SCREEN_ROWS; row++)
    for (int32_t column = 0; column < SCREEN_CELLS && view->screen.text[row][column]; column++)
      if (view->screen.attrs[row][column] == letter) {
        *outRow = row;
        *outColumn = column;
        return true;
      }
  return false;
}

TEST_F(PainterWindows, HitsAndTheLogOverlayShowTheirColours) {
  View* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(openSearchedView({"[blue] loaded 2 texts", "[error] cannot open missing.txt"}, &view));
  Painted painted(view);
  int32_t row = -1, column = -1;
  ASSERT_TRUE(findCell(view, ATTR_HIT, &row, &column));
  int32_t cellLeft = view->textLeft + column * view->charWidth, cellTop = view->textTop + row * view->lineHeight;
  RowContext context;
  view->fillRowContext(&context);
  COLORREF hitBack = rowBackColour(ATTR_HIT, context);
  int32_t hitPixels = painted.count(cellLeft, cellTop, cellLeft + 6 * view->charWidth, cellTop + view->lineHeight,
                                    hitBack);
  EXPECT_GT(hitPixels, 6 * view->charWidth * view->lineHeight / 4) << "hit background " << std::hex << hitBack;
  // an error line of the log: red text at the lower right
  int32_t logTop = view->textTop + (view->rows - 4) * view->lineHeight;
  EXPECT_GT(painted.countReddish(view->clientW / 2, logTop - 3 * view->lineHeight, view->clientW - 30,
                                 logTop + 2 * view->lineHeight),
            10);
  show();
}

// A view as a user meets it: hits, the result focus line, a selection, the
// top bar and the button rows, the log with an error line and the loading
// box, painted and photographed into the build folder.
TEST_F(PainterWindows, ScreenshotOfAWorkingView) {
  EXPECT_EQ(vlConfig.setFlag(OPT_ASSIST, 1), 0);
  View* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(openSearchedView(
      {"[blue] loaded 2 texts", "[note] one file was skipped", "[error] cannot open missing.txt"}, &view));
  // the selection: a few columns of the sixth row
  view->gesture.firstLine = view->search.state.topLine + 5;
  view->gesture.lastLine = -1;
  view->gesture.firstColumn = 2;
  view->gesture.lastColumn = 12;
  view->search.focusLine = view->search.state.topLine + 8;
  view->setCurrentFileName("notes.txt");
  loaderThreadRunning = 1;
  startTransfer("loading texts");
  addTransferDone(2500000);
  setTransferTotal(10000000);
  view->composeScreen();
  Painted painted(view);
  loaderThreadRunning = 0;
  resetTransferStats();
  EXPECT_TRUE(painted.savePng("painter-screenshot.png"));

  int32_t row = -1, column = -1;
  ASSERT_TRUE(findCell(view, ATTR_HIT, &row, &column));
  RowContext context;
  view->fillRowContext(&context);
  int32_t cellLeft = view->textLeft + column * view->charWidth, cellTop = view->textTop + row * view->lineHeight;
  EXPECT_GT(painted.count(cellLeft, cellTop, cellLeft + 6 * view->charWidth, cellTop + view->lineHeight,
                          rowBackColour(ATTR_HIT, context)),
            6 * view->charWidth * view->lineHeight / 4)
      << "hit cells";
  // the selection in its colour
  int32_t selectionTop = view->textTop + 5 * view->lineHeight;
  EXPECT_GT(painted.count(view->textLeft + 3 * view->charWidth, selectionTop, view->textLeft + 11 * view->charWidth,
                          selectionTop + view->lineHeight, rowBackColour(ATTR_SELECTION, context)),
            view->charWidth * view->lineHeight)
      << "selection";
  // the row naming the current file is drawn in its own blue
  int32_t firstRow = view->getTopBarRows();
  int32_t blue = painted.countBluish(view->textLeft, view->textTop + firstRow * view->lineHeight, view->clientW / 2,
                                     view->textTop + (firstRow + 1) * view->lineHeight);
  EXPECT_GT(blue, 5) << "current-file row";
  // the top bar's pale band and a registered button row
  EXPECT_GT(painted.count(view->textLeft, view->textTop + 22, view->clientW, view->textTop + 24, 0xFFFAFA), 100);
  EXPECT_GE(view->painter.buttons.closeButton.x0, 0);
  EXPECT_GE(view->painter.buttons.openButton.x0, 0);
  EXPECT_GE(view->painter.buttons.statisticsButton.x0, 0);
  // the loading box in its yellow, and an error line of the log in red
  EXPECT_GT(painted.count(view->clientW / 2 - 170, view->clientH - 120, view->clientW / 2 + 170, view->clientH - 90,
                          0xA0FFFF),
            1000);
  int32_t logTop = view->textTop + (view->rows - 3) * view->lineHeight;
  EXPECT_GT(painted.countReddish(view->clientW / 2, logTop - 4 * view->lineHeight, view->clientW - 30,
                                 logTop + 2 * view->lineHeight),
            10);
  show();
}

// Rows of words with wide gaps reach under the message-log overlay: with the
// display cache on, the log line and the log button show through the gaps
// as they do with the cache off, pixel for pixel.
TEST_F(PainterWindows, TheLogOverlayShowsOverCachedRows) {
  std::string gappy;
  while (gappy.size() < 240) gappy += "word    ";
  textStore.clear();
  ASSERT_EQ(textStore.addLine(":snapfile kft,1.0.7,lprefix=:file:,memory", true), 0);
  ASSERT_EQ(textStore.addLine(":file:", true), 0);
  ASSERT_EQ(textStore.addLine("gaps.txt", true), 0);
  for (int i = 0; i < 80; i++) ASSERT_EQ(textStore.addLine(gappy.c_str(), true), 0);
  ASSERT_EQ(textStore.finishLoad(), 0);
  EXPECT_EQ(vlConfig.setFlag(OPT_DISPLAY_CACHE, 1), 0);
  int savedMode = messageLog.displayMode;
  messageLog.displayMode = 2;   // pinned: both paints show the line at full colour
  ASSERT_NE(masterFrame.createView(0), nullptr);
  View* view = views[0];
  ASSERT_TRUE(view->displayCache);
  logMessage("[error] cannot open missing.txt");
  view->activate(true);
  View::redrawAllViews(false);
  pumpMessages();
  ASSERT_GT(view->lineHeight, 0);
  int32_t a = view->clientW - 40, y0 = view->textTop + (view->rows - 3) * view->lineHeight;
  // the log line with the row above it and the button; the scroll bar's foot lies higher
  int32_t left = a - LOG_OVERLAY_MAX_W, top = y0 - view->lineHeight, right = a + 11, bottom = y0 + 17;
  std::vector<uint32_t> cached, direct;
  {
    Painted painted(view);   // a repaint: the rows come from the cache filled before
    cached = painted.pixels();
    EXPECT_GT(painted.countReddish(left, top, right, bottom), 10) << "the error line shows between the words";
  }
  EXPECT_EQ(vlConfig.setFlag(OPT_DISPLAY_CACHE, 0), 0);
  {
    Painted painted(view);
    direct = painted.pixels();
  }
  EXPECT_EQ(vlConfig.setFlag(OPT_DISPLAY_CACHE, 1), 0);
  messageLog.displayMode = savedMode;
  ASSERT_EQ(cached.size(), direct.size());
  ASSERT_FALSE(cached.empty());
  int32_t differing = 0;
  for (int32_t y = top; y < bottom; y++)
    for (int32_t x = left; x < right; x++)
      if (cached[(size_t)y * view->clientW + x] != direct[(size_t)y * view->clientW + x]) differing++;
  EXPECT_EQ(differing, 0) << "overlay pixels that differ from the painting without the cache";
  show();
}

// The help text's first picture: the rows that lie wholly inside its place
// show their strip of it, a row over its bottom edge shows none.
TEST_F(PainterWindows, HelpPictureStripsOnWholeRowsOnly) {
  ASSERT_TRUE(loadHelpPictures());
  ASSERT_NE(masterFrame.createView(0), nullptr);
  View* view = views[0];
  view->openHelp(nullptr);
  View::redrawAllViews(false);
  pumpMessages();
  Painted painted(view);
  ASSERT_GT(view->composer.pictureCount, 0) << "the help text places a picture on its first screen";
  const PicturePlacement& p = view->composer.picturePlacements[0];
  const HelpPicture& picture = helpPictureSet.pictures[p.pictureIndex];
  ASSERT_TRUE(picture.pixels);
  int32_t lh = view->lineHeight;
  int32_t inside = 0, outsideDrawn = 0;
  for (int32_t r = 0; r <= view->rows - 3; r++) {
    int32_t yTop = r * lh;
    if (yTop + lh <= p.top || yTop >= p.bottom) continue;
    bool whole = yTop >= p.top && yTop + lh < p.bottom;
    // compare a pixel column of the strip with the picture's own pixels
    int32_t matches = 0;
    for (int32_t x = 0; x < picture.width; x += 7) {
      int32_t y = yTop + lh / 2;
      if (y - p.top >= picture.height) continue;
      const uint8_t* px = picture.pixels + ((size_t)(y - p.top) * picture.width + x) * 3;
      if (GetPixel(painted.dc, p.left + x, view->textTop + y) == RGB(px[2], px[1], px[0])) matches++;
    }
    if (whole) {
      inside++;
      EXPECT_GT(matches, picture.width / 7 / 2) << "row " << r;
    } else if (matches > picture.width / 7 / 2) {
      outsideDrawn++;
    }
  }
  EXPECT_GT(inside, 1);
  EXPECT_EQ(outsideDrawn, 0) << "a row over the picture's edge gets no strip";
}

// A view hidden behind a maximized one paints nothing and places no button.
TEST_F(PainterWindows, AHiddenViewDrawsNothing) {
  ASSERT_NE(masterFrame.createView(0), nullptr);
  ASSERT_NE(masterFrame.createView(1), nullptr);
  View* hidden = views[0];
  View* shown = views[1];
  View::redrawAllViews(false);
  pumpMessages();
  shown->place.maximized = 1;
  hidden->painter.buttons.closeButton.setFromSize(1, 1, 5, 5);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(hidden->paint(screen, hidden->textLeft, hidden->textTop), RESULT_NOTHING_DONE);
  EXPECT_EQ(hidden->painter.buttons.closeButton.x0, 1) << "nothing of the hidden view is touched";
  shown->place.maximized = 0;
  EXPECT_EQ(hidden->paint(screen, hidden->textLeft, hidden->textTop), RESULT_DONE);
  EXPECT_GE(hidden->painter.buttons.closeButton.x0, 0);
  EXPECT_NE(hidden->painter.buttons.closeButton.x0, 1);
  ReleaseDC(nullptr, screen);
}

}  // namespace
