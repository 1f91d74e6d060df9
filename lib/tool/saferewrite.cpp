// The safe rewrite of a user's file (see the header).
#include "lib/tool/saferewrite.h"

#include <cstring>

#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/tool/replace.h"

// Changes a file by writing a complete replacement through save and putting it in place only in
// finish. The order of calls is open, the writes, then finish; a failure in open or write sets
// failed, after which write refuses and finish only abandons. The destructor calls abandon, so
// leaving early on an error path needs no cleanup by the caller.
SafeRewrite::SafeRewrite() : written(0), failed(false) { original[0] = '\0'; }

SafeRewrite::~SafeRewrite() { abandon(); }

int32_t SafeRewrite::open(const char* originalName, bool textMode) {
  abandon();
  written = 0;
  failed = false;
  snprintf(original, sizeof(original), "%s", originalName);
  if (save.open(originalName, textMode)) return RESULT_DONE;
  failed = true;
  return reportError("cannot write a new file beside %s (%s) - file left unchanged.\n", originalName,
                     save.reasonText()) +
         RESULT_REPORTED;
}

int32_t SafeRewrite::write(const char* data, num size) {
  if (failed) return RESULT_REPORTED;
  num before = save.written;
  bool done = save.write(data, size);
  // Adds what save really took, also when the write fell short, so written is up to date before
  // the failure is handled.
  written += save.written - before;
  if (!done) {
    failed = true;
    return reportError("failed to write to %s (%s) - file left unchanged.\n", original, save.reasonText()) +
           RESULT_REPORTED;
  }
  return RESULT_DONE;
}

void SafeRewrite::abandon() { save.abandon(); }

int32_t SafeRewrite::finish() {
  if (failed) {
    abandon();
    return RESULT_REPORTED;
  }
  if (!save.finish())
    return reportError("failed to replace %s by its changed copy (%s) - file left unchanged.\n", original,
                       save.reasonText()) +
           RESULT_REPORTED;
  return RESULT_DONE;
}
