// The commands on the configuration file as a whole: open it in Notepad,
// create (or reset) it from the built-in default text, and reload it while
// the program runs. Reading, parsing and saving the file belong to the
// configuration object (settings/config.h).
//
// The one idea of the reload: the file is tried first on a scratch
// configuration, so that a file that cannot be read or stops with a syntax
// error leaves the configuration in force as it was (the option rows, the
// language table, the key commands); only a file that loads is loaded into
// the live configuration.
#pragma once

#include <cstdint>

struct View;

const int32_t FONT_OPTION_FIRST = 170;   // the option rows of the font settings
const int32_t FONT_OPTION_LAST = 214;

// Results of compareOptionalStrings.
enum OptionalStringComparison : int32_t {
  OPTIONAL_SAME = 0,      // both missing, or equal
  OPTIONAL_CHANGED = 1,   // a set and b missing, or both set and different
  OPTIONAL_UNSET = 2,     // only b set
};
int32_t compareOptionalStrings(const char* a, const char* b);

// View::editConfigFile: 0 after handing the file to Notepad (started or
// not), 1 when there is no location or no file.
[[nodiscard]] int editConfigFile(View* view);
// Hands an existing configuration file to Notepad, its path as one
// argument, and re-arms the configuration watch from its setting.
void openConfigInNotepad(View* view, const char* path);
// View::createConfigFile: 1 when the user declined, else 0 (also after a
// write error, which a box reports). The file is written through a
// temporary file beside it.
[[nodiscard]] int createConfigFile(View* view, const char* path);
// Results of reloadConfig besides RESULT_REPORTED.
enum ConfigReloadResult : int32_t {
  CONFIG_RELOAD_NOTHING = 0,
  CONFIG_RELOADED = 1,
};
// View::reloadConfig: 1 reloaded, 9 the file could not be loaded (reported;
// nothing changed), 0 nothing done (no path or file, an unchanged time
// stamp without force, other views stayed busy). *outExists is set only
// when a path exists.
[[nodiscard]] int reloadConfig(View* view, bool* outExists, bool force);

// Platform body (configcommands_win.cpp): the program's fonts made anew.
void recreateProgramFonts();
