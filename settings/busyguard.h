// The busy guard: marks a long operation (1 loading texts, 2 any other) and the
// view that started it, so that other commands refuse to start meanwhile.
#pragma once

struct View;

extern int busyMode;      // 0 idle, 1 loading texts, 2 another long operation
extern View* busyView;    // the view that started the operation, or null

// Scope guard; it does not nest: test busyMode before making one.
struct BusyGuard {
  BusyGuard(int mode, View* view);
  ~BusyGuard();
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
};
