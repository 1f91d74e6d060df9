// What loading, reloading, the clipboard texts and the file monitor work on
// in a view: the store it shows, its window handle, what the last load said
// about file records, and what a reload and the monitor remember between two
// calls.
//
// The one idea: text/ works on this record and never on the window code
// above it. A View is built on it (search/searchsession.h, view/view.h), so
// a LoadTarget* is also the handle through which text/ asks the window code
// for what only it can do (text/viewhooks.h).
#pragma once

#include <cstdint>

struct TextStore;

struct LoadTarget {
  void* window;                  // the view window (an HWND); null before it exists
  TextStore* store;              // the store shown (the global textStore)
  uint8_t hasFileRecords;        // the store holds file records with a prefix
  uint8_t shortPrefix;           // the record prefix carries the name
};
