// Stand-in for the painter's portable helpers that the help builder shares:
// the platform-prefix filter of help lines. Windows is the platform this
// program runs on; "linux" in the configuration marks the Linux
// compatibility layer.
#include "settings/config.h"
#include "view/helpbuild.h"

#include <cstring>

const char* skipForeignHelpLines(const char* text) {
  bool linux = liveConfig.linuxMode != 0;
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
