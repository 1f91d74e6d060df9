// The command layer above the views: the command dispatcher, close and exit
// and the find-mask auto reset live in app/, yet the views' own code (the
// frame's menu, the activation, running a command in every view) calls them.
// It does so through this table, which app/ fills at start-up; while it is
// empty (the view tests, a program without the command layer) each call
// does the least that keeps the caller's promise.
#pragma once

#include <cstdint>

struct View;

struct ViewCommandHooks {
  // View::executeCommand: the command id with its two arguments.
  int (*executeCommand)(View* view, int32_t id, int32_t a, int32_t b);
  // View::closeOrExit: 1 a load was asked to stop, 2 closed or ending, else 0.
  int (*closeOrExit)(View* view, bool force);
  // View::armFindMaskReset: true when it armed the view (and redrew it).
  bool (*armFindMaskReset)(View* view);
  // View::openRemarkDialog: the remark dialog over the view's find mask; 0 OK.
  int (*openRemarkDialog)(View* view, bool editMode);
};

extern ViewCommandHooks viewCommandHooks;
