// Repaint benchmark: one view of 1920 x 1080 pixels over a store of
// generated source text with search hits, painted over and over.
//
// Native tree: the layers run over a surface that only counts its calls; the
// rows are split into runs by the same row renderer the window uses, so the
// figures are the painter's own work without a window system.
// Windows tree (run under Wine; the body is in paintbench_win.cpp): a real
// view window painted into a memory DC through View::paint, once with the
// display cache and once without, each both on a still screen and while
// scrolling one line per paint.
//
// Usage: paintbench [PAINTS]   (default 300)
// Output, one row per run: paint<TAB>name<TAB>paints<TAB>paints/s<TAB>us/paint
#include "bench/paintbench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchload.h"
#include "bench/benchview.h"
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

void fillPaintStore() {
  textStore.clear();
  requireDone(textStore.addLine(":snapfile kft,1.0.7,lprefix=:file:,memory", true), "header line");
  requireDone(textStore.addLine("", true), "header blank");
  char line[256];
  for (int32_t file = 0; file < 40; file++) {
    requireDone(textStore.addLine(":file:", true), "record prefix");
    snprintf(line, sizeof(line), "src/module%02d.cpp", (int)file);
    requireDone(textStore.addLine(line, true), "file name");
    for (int32_t i = 0; i < 400; i++) {
      snprintf(line, sizeof(line),
               "  int32_t value%d = compute(table[%d], \"painter text %d\");   // repaint every row of the view %d",
               (int)i, (int)(i * 7 % 97), (int)file, (int)i);
      requireDone(textStore.addLine(line, true), "text line");
    }
  }
  requireDone(textStore.finishLoad(), "closing the load");
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reportPaints(const char* name, int32_t paints, double seconds) {
  printf("paint\t%s\t%d\t%.1f\t%.0f\n", name, (int)paints, paints / seconds, seconds * 1e6 / paints);
}

namespace {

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
    requireDone(drawRowRuns(*this, context, r.x, r.y, r.columns, clip, r.text, r.attributes, r.kind), "row");
  }
  void helpPictures(View*, int32_t) override {}
  void background(View*, int32_t, int32_t) override {}
};
#endif

}  // namespace

int main(int argc, char** argv) {
  // The program's store with the line signatures of the code page.
  textStore.classifier = &codePageSignatures();
  int32_t paints = argc > 1 ? atoi(argv[1]) : 300;
  if (paints <= 0) paints = 300;
  initSearchCharClasses(1252);
  if (vlConfig.init() != 0 || vlConfig.resetToDefaults() != 0) {
    fprintf(stderr, "paintbench: the options could not be set up\n");
    return 1;
  }
  fillPaintStore();
#ifndef _WIN32
  masterFrame.width = PAINT_VIEW_W;
  masterFrame.widthHalf = PAINT_VIEW_W / 2;
  masterFrame.widthThird = PAINT_VIEW_W / 3;
  View* view = makeBenchView();
  views[0] = view;
  viewCount = 1;
  view->place.windowW = view->clientW = PAINT_VIEW_W;
  view->place.windowH = view->clientH = PAINT_VIEW_H;
  view->charWidth = 8;
  view->lineHeight = 16;
  view->bookCharWidth = 10;
  view->bookLineHeight = view->logLineHeight = 16;
  view->columns = (PAINT_VIEW_W - 18) / 8;
  view->rows = (PAINT_VIEW_H - 18) / 16;
  requireDone(view->setFindMask("painter", false), "find mask");
  view->compileSearch(false);
  view->runSearchPass(true);
  logMessage("[error] a red line of the log");
  CountingSurface surface;
  view->fillRowContext(&surface.context);
  for (int32_t scroll = 0; scroll <= 1; scroll++) {
    view->search.state.topLine = 0;
    view->composeScreen();
    auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < paints; i++) {
      if (scroll) {
        view->search.state.topLine = i % 1000;
        view->composeScreen();
      }
      view->paintLayers(surface, view->textLeft, view->textTop, PAINT_VIEW_W, PAINT_VIEW_H);
    }
    reportPaints(scroll ? "layers+compose, scrolling" : "layers, still screen", paints, secondsSince(start));
  }
  printf("surface calls per paint: %lld\n", (long long)(surface.calls / (2 * paints)));
  views[0] = nullptr;
  viewCount = 0;
  delete view;
  return 0;
#else
  return paintInWindow(paints);
#endif
}
