// The painter with real windows: two views over a small store with search
// hits and the message-log overlay, painted into a memory bitmap, checked at
// chosen pixels for the row and log colours. With VELM_SHOW_MS set the windows stay
// that long, to be looked at (or photographed) on the display.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/result.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/messagebox.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/fontmetrics.h"
#include "view/keywordsets.h"
#include "view/masterframe.h"
#include "view/painting.h"
#include "view/pictures.h"
#include "view/pixelimage.h"
#include "view/screen.h"
#include "view/viewset.h"
#include "view/viewwindow.h"

namespace {

void pump() {
  MSG message;
  for (int round = 0; round < 20; round++) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(5);
  }
}

bool refuseBoxes(int32_t, const char*, const char*) { return true; }

// A view painted into a memory bitmap of its client size.
struct Painted {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ displaced;
  int32_t w, h;
  explicit Painted(View* view) {
    RECT client;
    GetClientRect((HWND)view->window, &client);
    w = client.right;
    h = client.bottom;
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    displaced = SelectObject(dc, bitmap);
    view->paint(dc, view->textLeft, view->textTop);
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
    initSearchCharClasses(1252);
    static bool optionRowsReady = (vlConfig.init(), true);
    (void)optionRowsReady;
    vlConfig.resetToDefaults();
    messageBoxHook = refuseBoxes;
    ASSERT_EQ(registerWindowClasses(), RESULT_DONE);
    createFonts();
    masterFrame = MasterFrame();
    startInMasterFrame = 1;
    masterFrame.setDefaultLayout();
    masterFrame.setArea(40, 30, 1000, 640, 20, true);
    borderAllowanceX = borderAllowanceY = 0;
    const char* lines[] = {
        ":snapfile kft,1.0.7,lprefix=:file:,memory", "",
        ":file:", "notes.txt", "Velmora View keeps every loaded text in memory",
        "and searches all of them as you type.", "", "Every view shows its own place in the texts;",
        "hits of the find mask are marked as you type.",
        ":file:", "main.c", "#include <stdio.h>", "/* the classic first program */", "int main(void) {",
        "  printf(\"hello, views\\n\");", "  printf(\"searching as you type\\n\");", "  return 0;", "}",
    };
    buildKeywordSets();
    textStore.clear();
    for (const char* line : lines) ASSERT_EQ(textStore.addLine(line, true), 0) << line;
    ASSERT_EQ(textStore.finishLoad(), 0);
    ASSERT_EQ(decodeSkinImages(), 0);
  }
  void TearDown() override {
    destroyAllViews();
    masterFrame.destroyWindow();
    messageBoxHook = nullptr;
    textStore.clear();
    clearMessageLog();
    pump();
  }
  void show() {
    const char* ms = getenv("VELM_SHOW_MS");
    if (!ms) return;
    DWORD until = GetTickCount() + (DWORD)atoi(ms);
    while (GetTickCount() < until) pump();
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
  ASSERT_NE(masterFrame.createView(0), nullptr);
  View* view = views[0];
  view->setTitle(true, "notes.txt and main.c");
  view->setFindMask("printf", false);
  view->compileSearch(false);
  view->runSearchPass(true);
  logMessage("[blue] loaded 2 texts");
  logMessage("[error] cannot open missing.txt");
  view->activate(true);
  View::redrawAllViews(false);
  pump();
  ASSERT_GT(view->lineHeight, 0);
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

}  // namespace
