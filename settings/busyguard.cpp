// The busy guard (see busyguard.h).
#include "settings/busyguard.h"

// Guards nest by saving both globals and putting them back at scope end.
int busyMode = 0;
LoadTarget* busyView = nullptr;

BusyGuard::BusyGuard(int mode, LoadTarget* view) {
  // Save before overwriting, or the outer state is lost.
  savedMode = busyMode;
  savedView = busyView;
  busyMode = mode;
  busyView = view;
}

BusyGuard::~BusyGuard() {
  busyMode = savedMode;
  busyView = savedView;
}
