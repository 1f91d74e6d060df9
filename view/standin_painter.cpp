// Stand-in for the painter's portable helper that the help builder shares:
// the platform-prefix filter of help lines (linuxMode: running under the
// Linux compatibility layer).
#include "view/helpbuild.h"

#include <cstring>

const char* skipForeignHelpLines(const char* text, bool linux) {
  for (;;) {
    bool foreign = (linux && !strncmp(text, "w:", 2)) || (!linux && !strncmp(text, "u:", 2)) || !strncmp(text, "x:", 2);
    if (!foreign) break;
    const char* end = strchr(text, '\n');
    text = end ? end + 1 : text + strlen(text);
  }
  if ((!linux && !strncmp(text, "w:", 2)) || (linux && !strncmp(text, "u:", 2)) || !strncmp(text, "b:", 2))
    return text + 2;
  return text;
}
