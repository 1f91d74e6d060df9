// The busy guard.
#include "settings/busyguard.h"

int busyMode = 0;
View* busyView = nullptr;

BusyGuard::BusyGuard(int mode, View* view) {
  busyMode = mode;
  busyView = view;
}

BusyGuard::~BusyGuard() {
  busyMode = 0;
  busyView = nullptr;
}
