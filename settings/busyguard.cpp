// The busy guard (see busyguard.h).
#include "settings/busyguard.h"

int busyMode = 0;
View* busyView = nullptr;

BusyGuard::BusyGuard(int mode, View* view) {
  savedMode = busyMode;
  savedView = busyView;
  busyMode = mode;
  busyView = view;
}

BusyGuard::~BusyGuard() {
  busyMode = savedMode;
  busyView = savedView;
}
