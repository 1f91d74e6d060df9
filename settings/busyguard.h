// The busy guard: it marks a long operation (1 loading texts, 2 any other)
// and the view that started it, so that other commands refuse to start
// meanwhile. There is no lock: the guard is set and cleared on the
// user-interface thread, loader threads only read busyView.
//
// Left out on purpose: crash-signal counters. Returning from a SIGSEGV handler
// is no way to continue a program, and a handler that only counts would hide
// the crash; the default action (end the process) is what we keep.
#pragma once

struct LoadTarget;

extern int busyMode;      // 0 idle, 1 loading texts, 2 another long operation
extern LoadTarget* busyView;    // the view that started the operation (its load target), or null

// Scope guard. Operations test busyMode before they make one and refuse while
// it is not 0. Should one be made anyway inside another, leaving it restores
// the outer state instead of ending the outer operation's busy state early.
struct BusyGuard {
  BusyGuard(int mode, LoadTarget* view);
  ~BusyGuard();
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

  int savedMode;      // busyMode when the guard was made (0 in proper use)
  LoadTarget* savedView;    // busyView when the guard was made
};
