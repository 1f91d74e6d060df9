// The built-in help's text and anchors (see helptext.h).
#include "text/helptext.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "lib/result.h"
#include "settings/messagelog.h"
#include "text/helppack.h"

KeyMap helpAnchors;
bool helpTextUnpacked = false;

// The unpacked length and one more byte that stays 0: it ends the text and
// shows an overflow when it does not.
static char* helpTextBuffer = nullptr;
static char emptyHelp[1] = {0};

int32_t unpackHelpText(char* destination, size_t size) {
  return unpackHelpRuns(packedHelpText, (size_t)packedHelpTextSize, destination, size, nullptr);
}

const char* getHelpText() {
  if (helpTextUnpacked) return helpTextBuffer;
  size_t size = (size_t)helpTextUnpackedSize;
  if (!helpTextBuffer) helpTextBuffer = new (std::nothrow) char[size + 1];
  if (!helpTextBuffer) {
    logError("failed to load help");
    return emptyHelp;
  }
  helpTextBuffer[0] = '\0';
  helpTextBuffer[size] = '\0';
  if (unpackHelpText(helpTextBuffer, size) != RESULT_DONE) {
    logError("failed to load help");
    helpTextBuffer[0] = '\0';
    return helpTextBuffer;
  }
  if (helpTextBuffer[size] != '\0') {
    logError("help buffer overflow");
    helpTextBuffer[size] = '\0';
  }
  helpTextUnpacked = true;
  return helpTextBuffer;
}

void registerHelpAnchor(const char* name, int32_t length, int32_t line) {
  char key[HELP_ANCHOR_NAME_CHARS + 1];
  if (length > HELP_ANCHOR_NAME_CHARS) length = HELP_ANCHOR_NAME_CHARS;
  if (length < 0) length = 0;
  memcpy(key, name, (size_t)length);
  key[length] = '\0';
  (void)helpAnchors.put(key, (void*)(intptr_t)line);   // reported by the map; the anchor is then unknown
}

int32_t findHelpAnchor(const char* name) {
  int32_t line = name ? (int32_t)(intptr_t)helpAnchors.get(name) : 0;
  if (line <= 0) {
    logError("broken help link: %s", name ? name : "");
    return -1;
  }
  return line;
}

void clearHelpAnchors() { helpAnchors.reset(); }
