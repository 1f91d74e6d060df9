// Prints where the running program's first view shows its client area on
// the screen: "X Y WIDTH HEIGHT" in screen pixels (under Wine the X
// display's). The keystroke benchmark (bench/keystroke-under-wine.sh) places
// the band it reads from it, below the view's button bar, wherever the frame
// puts the view (under its menu bar).
//
// Usage: viewarea_win.exe
// Exit code 0 with the line printed, 1 when no view was found.
#include <windows.h>

#include <cstdio>

int main() {
  HWND frame = FindWindowA("VelmoraViewMasterFrame", nullptr);
  HWND view = frame ? FindWindowExA(frame, nullptr, "VelmoraView", nullptr) : nullptr;
  RECT client;
  POINT origin = {0, 0};
  if (!view || !GetClientRect(view, &client) || !ClientToScreen(view, &origin)) {
    fprintf(stderr, "viewarea: no view window\n");
    return 1;
  }
  printf("%ld %ld %ld %ld\n", (long)origin.x, (long)origin.y, (long)(client.right - client.left),
         (long)(client.bottom - client.top));
  return 0;
}
