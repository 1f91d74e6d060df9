// Windows body of the repaint benchmark: a real view window painted into a
// memory DC through View::paint, once with the display cache and once
// without, each both on a still screen and while scrolling one line per
// paint.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/benchview.h"
#include "bench/paintbench.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "view/masterframe.h"
#include "view/pictures.h"
#include "view/pixelimage.h"
#include "view/view.h"
#include "view/viewset.h"
#include "view/viewwindow.h"

int paintInWindow(int32_t paints) {
  if (registerWindowClasses() != 0) return 1;
  createFonts();
  if (decodeSkinImages() != 0 || !skinImage.dc) {
    fprintf(stderr, "paintbench: no skin picture\n");
    return 1;
  }
  masterFrame.startInMasterFrame = 1;
  masterFrame.setDefaultLayout();
  masterFrame.borderAllowanceX = masterFrame.borderAllowanceY = 0;
  masterFrame.setArea(0, 0, PAINT_VIEW_W, PAINT_VIEW_H + 40, 20, true);
  (void)benchSurroundings();   // the master frame's surroundings and bookmark store
  View* view = masterFrame.createView(0);
  if (!view) return 1;
  if (view->setFindMask("painter", false) != 0) {
    fprintf(stderr, "paintbench: the find mask cannot be set\n");
    return 1;
  }
  view->compileSearch(false);
  view->runSearchPass(true);
  logMessage("[error] a red line of the log");
  View::redrawAllViews(false);
  RECT client;
  GetClientRect((HWND)view->window, &client);
  HDC windowDc = GetDC((HWND)view->window);
  int first = view->paint(windowDc, view->textLeft, view->textTop);   // measures the fonts
  if (first == 0) first = view->paint(windowDc, view->textLeft, view->textTop);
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
  int failed = 0;   // any paint's code but RESULT_DONE
  for (int32_t cache = 1; cache >= 0; cache--) {
    (void)vlConfig.setFlag(OPT_DISPLAY_CACHE, cache);   // a row of the table: cannot fail
    for (int32_t scroll = 0; scroll <= 1; scroll++) {
      view->state.topLine = 0;
      failed |= view->paint(dc, view->textLeft, view->textTop);
      auto start = std::chrono::steady_clock::now();
      for (int32_t i = 0; i < paints; i++) {
        if (scroll) view->state.topLine = i % 1000;
        failed |= view->paint(dc, view->textLeft, view->textTop);
      }
      GdiFlush();
      std::string name = std::string(cache ? "display cache" : "no cache") + (scroll ? ", scrolling" : ", still screen");
      reportPaints(name.c_str(), paints, secondsSince(start));
    }
  }
  SelectObject(dc, displaced);
  DeleteObject(bitmap);
  DeleteDC(dc);
  destroyAllViews();
  masterFrame.destroyWindow();
  if (failed != 0) {
    fprintf(stderr, "paintbench: a paint failed\n");
    return 1;
  }
  return 0;
}
