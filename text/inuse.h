// Which views are inside their message handling right now, and how deeply.
// A view's handler counts itself in while it works; since long operations
// pump messages, a handler can run nested inside another view's (or its
// own), and an operation that must not overlap another one (exit, reloading
// the configuration) waits until it is the only view counted.
//
// The counts live in one program-wide map from the view's address (as a
// 64-bit key) to its depth; a view at depth 0 has no entry, so the number of
// entries is the number of views inside their handler. No lock: only the
// user-interface thread touches the map.
#pragma once

#include <cstdint>

#include "lib/keymap.h"

struct LoadTarget;

// View (load target) address -> depth (the count stored in the value pointer).
extern KeyMap viewInUseCounts;

// The depth of a view, 0 when it is not inside its handler.
int32_t getViewInUseCount(const LoadTarget* view);
// Views inside their handler now.
int32_t countViewsInUse();

// Counts one view into viewInUseCounts for its lifetime.
struct ViewInUseGuard {
  explicit ViewInUseGuard(const LoadTarget* view);
  ~ViewInUseGuard();
  ViewInUseGuard(const ViewInUseGuard&) = delete;
  ViewInUseGuard& operator=(const ViewInUseGuard&) = delete;

  num key;   // the view's address
};

// Counts a plain counter up for its lifetime.
struct CountGuard {
  explicit CountGuard(int32_t* counter) : counter(counter) { ++*counter; }
  ~CountGuard() { --*counter; }
  CountGuard(const CountGuard&) = delete;
  CountGuard& operator=(const CountGuard&) = delete;

  int32_t* counter;   // not owned
};
