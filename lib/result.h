// Result codes shared by every module.
//
// Operations return RESULT_DONE for success and RESULT_REPORTED for an error
// that has already been reported where it happened (the error writers return
// 0, so "return logError(...) + RESULT_REPORTED" reports and returns in one
// step). The soft outcomes below say that nothing went wrong but the work was
// not (fully) done. Codes at or above RESULT_STOP mean a stop asked for by the
// user or by a callback; every loop passes them up unchanged.
//
// Each number here has one meaning. A function whose own results differ from
// these (a reason number, a count, a comparison) documents them in its header
// under names of its own; where such a number is also an exit code or is
// written to a file it keeps its number, and its name says whose it is.
#pragma once

#include <cstdint>

enum ResultCode : int32_t {
  RESULT_DONE = 0,            // success
  RESULT_NOTHING_DONE = 1,    // nothing to do, or nothing changed
  RESULT_MISSING_INPUT = 5,   // missing or unreadable input (a file time, a name)
  RESULT_REFUSED = 7,         // refused by a rule the user can change
  RESULT_REPORTED = 9,        // an error, already reported
  RESULT_STOP = 19,           // loading or walking stopped by request (ESC, NO)
};

// True for a code that must stop every loop it passes through.
inline bool isStopResult(int code) { return code >= RESULT_STOP; }
