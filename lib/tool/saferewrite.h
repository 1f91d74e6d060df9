// The safe rewrite of a user's file: the commands that change a file (the
// replace commands, the line filter's "-write", tab expansion and
// compression, line-end conversion) never write the original. They save it
// whole (lib/wholesave.h): a new file of the program's own beside it, every
// write and the close checked, and only then does the new file take the
// original's name (with the original's permissions or attributes; through a
// link to its target). A failure at any point removes the new file and
// leaves the original byte for byte as it was; the message names the
// system's reason.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/basic.h"
#include "lib/osfile.h"
#include "lib/wholesave.h"

// One new file beside an original. The destructor abandons a rewrite that
// was not finished.
struct SafeRewrite {
  char original[SYSTEM_PATH_SIZE];   // the file that is replaced, as the command named it
  WholeFileSave save;                // the new file and its state
  num written;                       // bytes written so far
  bool failed;                       // a write fell short (reported)

  SafeRewrite();
  ~SafeRewrite();
  SafeRewrite(const SafeRewrite&) = delete;
  SafeRewrite& operator=(const SafeRewrite&) = delete;

  // Creates the new file beside originalName ("wb", or "w" with textMode, so
  // that line ends follow the platform). RESULT_DONE or RESULT_REPORTED.
  [[nodiscard]] int32_t open(const char* originalName, bool textMode);
  // Writes size bytes. RESULT_DONE, or RESULT_REPORTED once a write fell
  // short (later writes do nothing and give RESULT_REPORTED too).
  [[nodiscard]] int32_t write(const char* data, num size);
  // Closes the new file and puts it in the original's place. RESULT_DONE, or
  // RESULT_REPORTED with the new file removed and the original unchanged.
  [[nodiscard]] int32_t finish();
  // Closes and removes the new file; the original stays.
  void abandon();
};
