// Walk command 10, the freeze: a checked backup of directory trees into a
// target directory, either as a copy made by the external xcopy program or
// as one zip archive per directory made by the external zip program, chosen
// per root of the file set ("-copy" gives command code 1, "-zip" 2). While it
// walks, it writes the list files that describe the originals and the backup
// (MD5 lines, time-and-size lines, an unpack batch, a copy index for the next
// incremental run) and checks every archive and copy after it was made.
//
// The one idea: the per-file step only describes the originals (digest, time,
// size) and raises the newest file times; the per-directory step, which runs
// after all files of its directory, makes the backup and checks it against
// the directory's file list. External programs are run with argument lists
// (lib/tool/toolprocess.h), never through a shell.
//
// Left to the freeze command's caller (the driver): checking the target,
// calling the tool detection with a temporary file, opening and naming the
// list files, loading the previous copy index (copyIndexText,
// lib/strtest.h), and the final report and stale list.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/basic.h"
#include "lib/fileset/walk.h"

// ---- limits and names ---------------------------------------------------------------

const int FREEZE_PATH_SIZE = 4096;             // bytes of a path, terminator included
const int FREEZE_PROGRESS_COLUMNS = 76;        // the progress line is padded to this
const int FREEZE_PROGRESS_NAME_COLUMNS = 40;   // the last characters of a name shown
const int32_t ZIP_NOTHING_TO_UPDATE = 12;      // zip's exit code when an archive is current
const int32_t ZIP_NOTHING_TO_UPDATE_SHELL = 3072;   // the same as a shell's raw wait status

extern const char* const FREEZE_ARCHIVE_NAME;  // "01-arc-part.zip"
extern const char* const FREEZE_LOG_NAME;      // "09-freeze-log.txt", zip's error output

// ---- settings and counters ------------------------------------------------------------

// Set by the freeze command's caller before the walk. The list files are
// open text files (written with LF line ends) or null (not written). The copy
// index is written with CR LF line ends, which getIndexedNumber needs, so the
// caller opens it in binary mode.
struct FreezeSettings {
  char targetDir[FREEZE_PATH_SIZE];   // where the backup goes; ends with '\'
  bool incremental;                   // skip directories whose backup is newer than their files
  char xcopyPath[FREEZE_PATH_SIZE];   // found by detectXcopy
  char zipPath[FREEZE_PATH_SIZE];     // found by detectZip
  char unzipPath[FREEZE_PATH_SIZE];   // found by detectUnzip
  FILE* originalsMd5List;             // one MD5 line per original file
  FILE* backupMd5List;                // one MD5 line per copied file or per archive
  FILE* timeSizeList;                 // one time-and-size line per original file
  FILE* unpackBatch;                  // one unzip command per archive
  FILE* copyIndex;                    // one line per copied directory or archive, or null
};

// What the freeze counted since the caller last reset it.
struct FreezeCounters {
  int32_t warnings;          // files not in their archive, directories without archive
  int32_t filesInArchives;   // listed files found in their archive
  int32_t archivesMade;      // archives checked good
  int32_t copyErrors;        // copies missing or of the wrong size
  int32_t copiesChecked;     // copies found good
};

// The freeze's state, one record for the program, owned by lib/tool/freeze.cpp.
struct FreezeState {
  FreezeSettings settings = {};
  FreezeCounters counters = {};
};
extern FreezeState freezeState;

// Empties both records (no list files, no tool paths).
void resetFreeze();

// ---- the walk steps -----------------------------------------------------------------------

// Per file: by the current root's command code, freezeFileForCopy or
// freezeFileForZip; without a code the error "no command supplied for
// directory\n" and 9.
[[nodiscard]] int freezeFile(WalkStepInput& step);
// Per directory: copyDirForFreeze or zipDirForFreeze, the same error otherwise.
[[nodiscard]] int freezeDir(WalkStepInput& step);

// Describe one original: MD5 line, time-and-size line, newest times, count.
// A file that cannot be read or stat'ed is recorded and skipped. 0.
[[nodiscard]] int freezeFileForZip(WalkStepInput& step);
// As freezeFileForZip, and the MD5 line goes into the backup's list as well.
[[nodiscard]] int freezeFileForCopy(WalkStepInput& step);
// Zips the directory's files into target + directory + "\01-arc-part.zip"
// unless the archive is current (incremental), then checks it. 0; 9 when the
// target directory cannot be created or zip failed (both reported).
[[nodiscard]] int zipDirForFreeze(WalkStepInput& step);
// Copies the directory (or, without directory masks, the whole tree once at
// depth 0) unless its copy is current by the copy index, then checks every
// listed file of the copy. 0; 9 when xcopy failed (reported).
[[nodiscard]] int copyDirForFreeze(WalkStepInput& step);

// ---- progress --------------------------------------------------------------------------------

// "%04u %4.4s %4.4s %03u %.*s ": files counted, verb, state, count and the
// last 40 characters of the name, padded to 76 columns, ended with CR, or LF
// when lineFeed is set or -verbose is exactly 2 and the line is no scan line.
void showFreezeProgress(const char* verb, const char* state, uint32_t count, const char* name, bool lineFeed);

// ---- tool detection ------------------------------------------------------------------------------

// Finds xcopy in the current directory or PATH and keeps its path; runs its
// help into temporaryFile: 0 when the help mentions text, 1 when it does not
// or cannot be read, 9 when xcopy is not found, else the help call's exit code.
[[nodiscard]] int32_t detectXcopy(const char* temporaryFile, const char* text);
// Finds zip and keeps its path; 0 when it is 3 or newer, or 2 with a minor
// version above 30; else its exit code or 9 (reported).
[[nodiscard]] int32_t detectZip(const char* temporaryFile);
// The same for unzip: 6 or newer, or 5 with a minor version above 51.
[[nodiscard]] int32_t detectUnzip(const char* temporaryFile);
