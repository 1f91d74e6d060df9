// The built-in help's text and anchors (see helptext.h).
#include "text/helptext.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "lib/result.h"
#include "settings/messagelog.h"
#include "text/helppack.h"

// Unpacks the packed help into one buffer on the first request and hands out that same buffer
// afterwards. A separate map takes anchor names to line numbers: it is filled by registration,
// asked when a link is followed and emptied as a whole. Text and anchors share one state object,
// but neither fills the other here.
HelpTextState builtInHelp;
static const char emptyHelp[1] = {0};

int32_t unpackHelpText(char* destination, size_t size) {
  return unpackHelpRuns(packedHelpText, (size_t)packedHelpTextSize, destination, size, nullptr);
}

const char* getHelpText() {
  if (builtInHelp.unpacked) return builtInHelp.buffer;
  size_t size = (size_t)helpTextUnpackedSize;
  if (!builtInHelp.buffer) builtInHelp.buffer = new (std::nothrow) char[size + 1];
  if (!builtInHelp.buffer) {
    logError("failed to load help");
    return emptyHelp;
  }
  builtInHelp.buffer[0] = '\0';
  // The unpacker is told size without this extra byte, so a changed terminator afterwards means it
  // wrote too far.
  builtInHelp.buffer[size] = '\0';
  if (unpackHelpText(builtInHelp.buffer, size) != RESULT_DONE) {
    logError("failed to load help");
    // With unpacked still false, the next call tries again in the same buffer.
    builtInHelp.buffer[0] = '\0';
    return builtInHelp.buffer;
  }
  if (builtInHelp.buffer[size] != '\0') {
    logError("help buffer overflow");
    builtInHelp.buffer[size] = '\0';
  }
  builtInHelp.unpacked = true;
  return builtInHelp.buffer;
}

void registerHelpAnchor(const char* name, int32_t length, int32_t line) {
  char key[HELP_ANCHOR_NAME_CHARS + 1];
  if (length > HELP_ANCHOR_NAME_CHARS) length = HELP_ANCHOR_NAME_CHARS;
  if (length < 0) length = 0;
  memcpy(key, name, (size_t)length);
  key[length] = '\0';
  (void)builtInHelp.anchors.put(key, (void*)(intptr_t)line);   // reported by the map; the anchor is then unknown
}

int32_t findHelpAnchor(const char* name) {
  // The map's pointer value is the line number itself, so 0 stands for an unknown name.
  int32_t line = name ? (int32_t)(intptr_t)builtInHelp.anchors.get(name) : 0;
  if (line <= 0) {
    logError("broken help link: %s", name ? name : "");
    return -1;
  }
  return line;
}

void clearHelpAnchors() { builtInHelp.anchors.reset(); }
