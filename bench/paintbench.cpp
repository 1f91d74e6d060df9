// Repaint benchmark: one view of 1920 x 1080 pixels over a store of
// generated source text with search hits, painted over and over.
//
// Native tree: the layers run over a surface that only counts its calls; the
// rows are split into runs by the same row renderer the window uses, so the
// figures are the painter's own work without a window system.
// Windows tree (run under Wine): a real view window painted into a memory DC
// through View::paint, once with the display cache and once without, each
// both on a still screen and while scrolling one line per paint.
//
// Usage: paintbench [PAINTS]   (default 300)
// Output, one row per run: paint<TAB>name<TAB>paints<TAB>paints/s<TAB>us/paint
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search/codepage.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/textstore.h"
#include "view/masterframe.h"
#include "view/paintlayers.h"
#include "view/screen.h"
#include "view/view.h"
#include "view/viewset.h"

#ifdef _WIN32
#include <windows.h>

#include "view/pictures.h"
#include "view/pixelimage.h"
#include "view/viewwindow.h"
#endif

namespace {

const int32_t VIEW_W = 1920, VIEW_H = 1080;

void fillStore() {
  textStore.clear();
  textStore.addLine(":snapfile kft,1.0.7,lprefix=:file:,memory", true);
  textStore.addLine("", true);
  char line[256];
  for (int32_t file = 0; file < 40; file++) {
    textStore.addLine(":file:", true);
    snprintf(line, sizeof(line), "src/module%02d.cpp", (int)file);
    textStore.addLine(line, true);
    for (int32_t i = 0; i < 400; i++) {
      snprintf(line, sizeof(line),
               "  int32_t value%d = compute(table[%d], \"painter text %d\");   // repaint every row of the view %d",
               (int)i, (int)(i * 7 % 97), (int)file, (int)i);
      textStore.addLine(line, true);
    }
  }
  textStore.finishLoad();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* name, int32_t paints, double seconds) {
  printf("paint\t%s\t%d\t%.1f\t%.0f\n", name, (int)paints, paints / seconds, seconds * 1e6 / paints);
}

#ifndef _WIN32
// Counts the calls; rows go through the row renderer.
struct CountingSurface : PaintSurface {
  int64_t calls = 0;
  RowContext context;
  void setMode(int32_t) override { calls++; }
  void setTextColour(uint32_t) override { calls++; }
  void setBackColour(uint32_t) override { calls++; }
  void fill(int32_t, int32_t, int32_t, int32_t, uint32_t) override { calls++; }
  void text(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) override { calls++; }
  void skin(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { calls++; }
  void skinCopy(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { calls++; }
  void line(int32_t, int32_t, int32_t, int32_t, uint32_t) override { calls++; }
  void box(int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t) override { calls++; }
  bool selectFont(int32_t) override { return true; }
  void restoreFont() override {}
  bool measure(const char*, int32_t length, int32_t* w, int32_t* h) override {
    *w = 8 * length;
    *h = 16;
    return true;
  }
  void drawText(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) override { calls++; }
  void row(View*, RowDrawRequest& r) override {
    int32_t clip = r.clipX;
    drawRowRuns(*this, context, r.x, r.y, r.columns, clip, r.text, r.attributes, r.kind);
  }
  void helpPictures(View*, int32_t) override {}
  void background(View*, int32_t, int32_t) override {}
};
#endif

}  // namespace

int main(int argc, char** argv) {
  int32_t paints = argc > 1 ? atoi(argv[1]) : 300;
  if (paints <= 0) paints = 300;
  initSearchCharClasses(1252);
  vlConfig.init();
  vlConfig.resetToDefaults();
  fillStore();
#ifndef _WIN32
  masterFrame.width = VIEW_W;
  masterFrame.widthHalf = VIEW_W / 2;
  masterFrame.widthThird = VIEW_W / 3;
  View* view = new View();
  views[0] = view;
  viewCount = 1;
  view->windowW = view->clientW = VIEW_W;
  view->windowH = view->clientH = VIEW_H;
  view->charWidth = 8;
  view->lineHeight = 16;
  view->bookCharWidth = 10;
  view->bookLineHeight = view->logLineHeight = 16;
  view->columns = (VIEW_W - 18) / 8;
  view->rows = (VIEW_H - 18) / 16;
  view->setFindMask("painter", false);
  view->compileSearch(false);
  view->runSearchPass(true);
  logMessage("[error] a red line of the log");
  CountingSurface surface;
  view->fillRowContext(&surface.context);
  for (int32_t scroll = 0; scroll <= 1; scroll++) {
    view->state.topLine = 0;
    view->composeScreen();
    auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < paints; i++) {
      if (scroll) {
        view->state.topLine = i % 1000;
        view->composeScreen();
      }
      view->paintLayers(surface, view->textLeft, view->textTop, VIEW_W, VIEW_H);
    }
    report(scroll ? "layers+compose, scrolling" : "layers, still screen", paints, secondsSince(start));
  }
  printf("surface calls per paint: %lld\n", (long long)(surface.calls / (2 * paints)));
  views[0] = nullptr;
  viewCount = 0;
  delete view;
#else
  if (registerWindowClasses() != 0) return 1;
  createFonts();
  if (decodeSkinImages() != 0 || !skinImage.dc) {
    fprintf(stderr, "paintbench: no skin picture\n");
    return 1;
  }
  startInMasterFrame = 1;
  masterFrame.setDefaultLayout();
  borderAllowanceX = borderAllowanceY = 0;
  masterFrame.setArea(0, 0, VIEW_W, VIEW_H + 40, 20, true);
  View* view = masterFrame.createView(0);
  if (!view) return 1;
  view->setFindMask("painter", false);
  view->compileSearch(false);
  view->runSearchPass(true);
  logMessage("[error] a red line of the log");
  View::redrawAllViews(false);
  RECT client;
  GetClientRect((HWND)view->window, &client);
  HDC windowDc = GetDC((HWND)view->window);
  view->paint(windowDc, view->textLeft, view->textTop);   // measures the fonts
  int first = view->paint(windowDc, view->textLeft, view->textTop);
  ReleaseDC((HWND)view->window, windowDc);
  if (first != 0) {
    fprintf(stderr, "paintbench: the view does not paint\n");
    return 1;
  }
  printf("view client %ldx%ld, %d rows of %d columns\n", client.right, client.bottom, (int)view->rows,
         (int)view->columns);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  ReleaseDC(nullptr, screen);
  HGDIOBJ displaced = SelectObject(dc, bitmap);
  for (int32_t cache = 1; cache >= 0; cache--) {
    vlConfig.setFlag(OPT_DISPLAY_CACHE, cache);
    for (int32_t scroll = 0; scroll <= 1; scroll++) {
      view->state.topLine = 0;
      view->paint(dc, view->textLeft, view->textTop);
      auto start = std::chrono::steady_clock::now();
      for (int32_t i = 0; i < paints; i++) {
        if (scroll) view->state.topLine = i % 1000;
        view->paint(dc, view->textLeft, view->textTop);
      }
      GdiFlush();
      std::string name = std::string(cache ? "display cache" : "no cache") + (scroll ? ", scrolling" : ", still screen");
      report(name.c_str(), paints, secondsSince(start));
    }
  }
  SelectObject(dc, displaced);
  DeleteObject(bitmap);
  DeleteDC(dc);
  destroyAllViews();
  masterFrame.destroyWindow();
#endif
  return 0;
}
