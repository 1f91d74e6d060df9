// The small text file commands of the file tool: the tab and indent report
// (walk command 25), tab expansion (4) and compression (5), line-end
// conversion (12), deletion of files and empty directories (27) and the
// version record report (29).
//
// The one idea: a command that changes a file reads all of it first, refuses
// what it cannot give back whole (NUL bytes, a file above the memory limit),
// keeps every byte it is not asked to change (each line keeps its own line
// end), writes only with "-yes" and never under "-sim", and writes through a
// new file beside the original (lib/tool/saferewrite.h).
#pragma once

#include <cstdint>

struct Coi;

// ---- limits and results ---------------------------------------------------------------

const int32_t TAB_SCAN_INDENT_LIMIT = 60;   // leading blanks counted as indent
const int32_t TAB_SCAN_STEPS = 10;          // indent steps 0 .. 9 counted per file
const int32_t TAB_SCAN_FIRST_STEP = 3;      // steps tried as a file's indent step
const int32_t TAB_SCAN_LAST_STEP = 8;
const int32_t VERSION_NUMBER_LIMIT = 39;    // characters of the version number that are kept

const int32_t TEXT_FILE_SKIPPED = 5;        // detab: the file was skipped (reported)
const int32_t VERSION_NOT_FOUND = 1;        // printVersionRecord: the file holds no record
const int32_t VERSION_UNREADABLE = -1;      // printVersionRecord: the record cannot be parsed

// ---- settings and counters ----------------------------------------------------------------

// What the commands' caller sets (zero: off). The tab size is
// globalOptions.tabSize, at least 1; "-yes", "-sim", "-quiet", "-verbose"
// and "-withdirs" are read from globalOptions.
struct TextFileSettings {
  uint8_t listOnly;            // detab lists the files with tabs instead of converting
  uint8_t indentStatistics;    // the tab report reads whole files for the indent histogram
  int32_t indentFilter;        // nonzero: the tab report prints only files with this indent step
  int32_t lineEndMode;         // bit 0: LF; else bit 1: CR LF; neither: no line ends
  const char* commandVerb;     // status word of the line-end conversion (null: "convert")
  uint8_t versionNumberOnly;   // the version report prints only the number
  uint8_t deleteWriteProtected;// delete removes the write protection of files and directories
  uint8_t pure;                // "-pure": the tab list has no heading
};

// Running counts; the caller reads them after a walk and resets them.
struct TextFileCounters {
  int32_t files;                 // files processed
  int32_t tabFiles;              // files with tabs
  int32_t tabs;                  // tabs expanded or made
  int32_t deletedFiles;
  int32_t deletedProtectedFiles;
  int32_t deletedDirs;
  int32_t deletedProtectedDirs;
  int32_t dirs;                  // directories seen by the delete command
  uint8_t tooLarge;              // a file was skipped for the memory limit
  int32_t indentSteps[TAB_SCAN_STEPS];   // files per most common indent step
};

// The text-file commands' state, one record for the program, owned by
// lib/tool/textfiles.cpp: the settings their caller sets, the counters
// (resetTextFileCounters zeroes them) and whether the tab list's heading was
// printed.
struct TextFilesState {
  TextFileSettings settings = {};
  TextFileCounters counters = {};
  bool tabListHeaderShown = false;
};
extern TextFilesState textFiles;
void resetTextFileCounters();

// ---- the commands -------------------------------------------------------------------------

// Walk command 25. root is the walk's root for the chain (may be null).
// RESULT_DONE, or RESULT_REPORTED after "cannot read: %s\n".
[[nodiscard]] int32_t scanFileForTabs(const char* path, const char* root);
// Walk command 4. outputPath null: the file itself. RESULT_DONE,
// TEXT_FILE_SKIPPED or RESULT_REPORTED.
[[nodiscard]] int32_t detabFile(const char* path, const char* outputPath);
// Walk command 5. RESULT_DONE, TEXT_FILE_SKIPPED or RESULT_REPORTED.
[[nodiscard]] int32_t entabFile(const char* path);
// Walk command 12. RESULT_DONE, TEXT_FILE_SKIPPED or RESULT_REPORTED.
[[nodiscard]] int32_t convertLineEnds(const char* path, const char* outputPath);
// Walk command 27, per file: RESULT_DONE, or RESULT_NOTHING_DONE when it
// cannot be deleted.
[[nodiscard]] int32_t deleteFile(const char* path);
// Walk command 27, per directory (only under "-withdirs"); filesSelected are
// the files the walk selected in it. RESULT_DONE, or RESULT_NOTHING_DONE.
[[nodiscard]] int32_t deleteDirIfEmpty(const char* path, int32_t filesSelected);
// Walk command 29. RESULT_DONE, VERSION_NOT_FOUND, VERSION_UNREADABLE or
// RESULT_REPORTED.
[[nodiscard]] int32_t printVersionRecord(Coi* file);
// Expands the tabs of one line into target (size bytes, always terminated,
// cut when it does not fit).
void detabLine(const char* source, char* target, int32_t size, int32_t tabSize);
