// Forces the search delay of the running program's first view for its next
// search: sends the view message 0x500 with the delay in ms (at least 1;
// the view clears it when the search timer fires). The keystroke benchmark
// (bench/keystroke-under-wine.sh) sends it before each key.
//
// Usage: searchdelay_win.exe [MS]   (default 1)
// Exit code 0 when a view took the message, 1 when no view was found.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "app/inputorder.h"

int main(int argc, char** argv) {
  long ms = argc > 1 ? strtol(argv[1], nullptr, 10) : 1;
  if (ms < 1) ms = 1;   // 0 would ask for the adaptive delay
  HWND frame = FindWindowA("VelmoraViewMasterFrame", nullptr);
  HWND view = frame ? FindWindowExA(frame, nullptr, "VelmoraView", nullptr) : nullptr;
  if (!view) {
    fprintf(stderr, "searchdelay: no view window\n");
    return 1;
  }
  SendMessageA(view, VIEW_MESSAGE_SEARCH_DELAY, 0, (LPARAM)ms);
  return 0;
}
