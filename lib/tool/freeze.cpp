// The freeze: list lines of the originals, backup of each directory through
// zip or xcopy, the checks of archives and copies, the progress line and the
// detection of the external tools.
#include "lib/tool/freeze.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "lib/coi/coi.h"
#include "lib/dirpath.h"
#include "lib/filelist.h"
#include "lib/fileset/filedigest.h"
#include "lib/fileset/fileset.h"
#include "lib/fsquery.h"
#include "lib/md5.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/progress.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/tables.h"
#include "lib/tool/tooloutput.h"
#include "lib/tool/toolprocess.h"
#include "lib/tool/zipread.h"

const char* const FREEZE_ARCHIVE_NAME = "01-arc-part.zip";
const char* const FREEZE_LOG_NAME = "09-freeze-log.txt";

FreezeState freezeState;

const int TIME_DIGITS = 15;                // digits of times and sizes in the lists
const int DETECT_LINE_SIZE = 1024;         // bytes of one line of a tool's help or version text

void resetFreeze() {
  memset(&freezeState.settings, 0, sizeof(freezeState.settings));
  memset(&freezeState.counters, 0, sizeof(freezeState.counters));
}

// ---- helpers ---------------------------------------------------------------------------------

// Formats a path into out; false (reported) when it does not fit, so that no
// cut path ever reaches a tool or a list.
static bool formatPath(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
static bool formatPath(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int length = vsnprintf(out, size, format, args);
  va_end(args);
  if (length >= 0 && (size_t)length < size) return true;
  reportError("path too long: %.200s...\n", out);
  return false;
}

static bool isQuiet() { return globalOptions.quiet != 0; }

// The directory part of a name (before its last '\'), or the name itself.
static const char* directoryPart(const char* name, char* out, size_t size) {
  copyString(out, name, (long)size);
  char* slash = strrchr(out, '\\');
  if (slash) *slash = '\0';
  return out;
}

// A time or size as the lists write it: 15 digits, zero-padded.
static const char* paddedNumber(num value, char* out) {
  snprintf(out, 32, "%s", numToText(value, TIME_DIGITS));
  return out;
}

static void writeDigestLine(FILE* list, const uint8_t* digest, const char* name) {
  if (!list) return;
  char hex[33];
  digestToHex(digest, hex);
  fprintf(list, "%s *%s\n", hex, name);
}

// Adds a copy index line ("<time> <path>" and CR LF) and flushes it at once,
// so that an interrupted run keeps what it did.
static void writeIndexLine(num time, const char* path) {
  FILE* index = freezeState.settings.copyIndex;
  if (!index) return;
  char digits[32];
  fprintf(index, "%s %s\r\n", paddedNumber(time, digits), path);
  fflush(index);
}

// The path of a directory's archive inside the target; false (reported) when too long.
static bool archivePathOf(const char* directory, char* out, size_t size) {
  if (strcmp(directory, ".") == 0) return formatPath(out, size, "%s%s", freezeState.settings.targetDir, FREEZE_ARCHIVE_NAME);
  return formatPath(out, size, "%s%s\\%s", freezeState.settings.targetDir, directory, FREEZE_ARCHIVE_NAME);
}

// ---- progress ------------------------------------------------------------------------------------

void showFreezeProgress(const char* verb, const char* state, uint32_t count, const char* name, bool lineFeed) {
  size_t length = strlen(name);
  const char* tail = length > (size_t)FREEZE_PROGRESS_NAME_COLUMNS ? name + length - FREEZE_PROGRESS_NAME_COLUMNS : name;
  char line[FREEZE_PROGRESS_COLUMNS + 64];
  int used = snprintf(line, sizeof(line), "%04u %4.4s %4.4s %03u %.*s ", (unsigned)scanProgress.getFiles(), verb,
                      state, (unsigned)count, FREEZE_PROGRESS_NAME_COLUMNS, tail);
  if (used < 0) used = 0;
  if (used > (int)sizeof(line) - 2) used = (int)sizeof(line) - 2;
  while (used < FREEZE_PROGRESS_COLUMNS) line[used++] = ' ';
  bool scanLine = strcmp(verb, "scan") == 0 || strcmp(state, "----") == 0;
  bool feed = lineFeed || (globalOptions.verbose == 2 && !scanLine);
  line[used++] = feed ? '\n' : '\r';
  line[used] = '\0';
  toolPrintText(line, used);
}

// ---- per file ----------------------------------------------------------------------------------------

// Describes one original (and adds it to the directory's bytes and newest
// times); withBackupLine: the copy has the same content, so
// its MD5 line goes into the backup's list too.
static int describeOriginal(WalkStepInput& step, bool withBackupLine) {
  const char* name = step.name;
  KFTMD5 digest;
  if (addFileToDigest(name, &digest, true, false) != 0) {
    printAndRecordMessage("error: failed to read:\n   %s", name);
    return RESULT_DONE;
  }
  const uint8_t* bytes = digest.digest();
  writeDigestLine(freezeState.settings.originalsMd5List, bytes, name);
  if (withBackupLine) writeDigestLine(freezeState.settings.backupMd5List, bytes, name);

  num time = 0, size = 0;
  if (getFileStat(name, nullptr, nullptr, nullptr, &time, &size, nullptr, nullptr, 0, 0) != 0) {
    printAndRecordMessage("error: failed to stat:\n   %s", name);
    return RESULT_DONE;
  }
  if (freezeState.settings.timeSizeList) {
    char timeDigits[32], sizeDigits[32];
    fprintf(freezeState.settings.timeSizeList, "%s %s %s\n", paddedNumber(time, timeDigits), paddedNumber(size, sizeDigits),
            name);
  }
  if (step.dir) {
    step.dir->bytes += size;
    if (time > step.dir->newestTime) step.dir->newestTime = time;
  }
  if (step.treeNewestTime && time > *step.treeNewestTime) *step.treeNewestTime = time;

  if (scanProgress.countFile() && !isQuiet()) {
    char directory[FREEZE_PATH_SIZE];
    showFreezeProgress("scan", "----", 0, directoryPart(name, directory, sizeof(directory)), false);
  }
  return RESULT_DONE;
}

int freezeFileForZip(WalkStepInput& step) { return describeOriginal(step, false); }

int freezeFileForCopy(WalkStepInput& step) { return describeOriginal(step, true); }

// ---- zip -----------------------------------------------------------------------------------------------

// The batch line that unpacks one archive. '%' is doubled so that the
// command interpreter reads a name as it is; false for a name that a batch
// line cannot hold (a quote).
static bool writeUnpackLine(const char* directory) {
  FILE* batch = freezeState.settings.unpackBatch;
  if (!batch) return true;
  if (strchr(directory, '"')) return false;
  fputs("05-arc-tools\\unzip \"", batch);
  for (const char* p = directory; *p; p++) {
    if (*p == '%') fputc('%', batch);
    fputc(*p, batch);
  }
  fprintf(batch, "\\%s\"\n", FREEZE_ARCHIVE_NAME);
  return true;
}

// Runs zip over the directory's files; its exit code, or TOOL_COMMAND_NOT_STARTED.
static int32_t runZip(const char* directory, const char* archive, char* described, int32_t describedSize) {
  char sources[FREEZE_PATH_SIZE], logPath[FREEZE_PATH_SIZE];
  described[0] = '\0';
  if (!formatPath(sources, sizeof(sources), "%s\\*", directory) ||
      !formatPath(logPath, sizeof(logPath), "%s%s", freezeState.settings.targetDir, FREEZE_LOG_NAME))
    return TOOL_COMMAND_NOT_STARTED;
  ToolCommand command;
  command.setProgram(freezeState.settings.zipPath);
  command.addOption("-u");
  command.addOption("-D");
  if (globalOptions.includeHidden) command.addOption("-S");
  command.addPath(archive);
  command.addPath(sources);
  command.setErrors(TOOL_STREAM_APPEND, logPath);
  command.describe(described, describedSize);
  if (!isQuiet()) {
    if (globalOptions.verbose >= 3) toolPrint("%s\n", described);
    if (globalOptions.verbose == 1 || globalOptions.verbose == 2)
      showFreezeProgress("zip ", "----", 0, directory, false);
  }
  return runToolCommand(command);
}

// Everything the archive check left in the list was not found in the archive.
static void reportFilesNotInArchive(FileList& files, const char* archive) {
  for (int32_t i = 0; i < files.getCount(); i++) {
    const char* name = files.names.getEntry(i, __LINE__);
    if (!name || !name[0]) {
      freezeState.counters.filesInArchives++;
      continue;
    }
    freezeState.counters.warnings++;
    printAndRecordMessage("warning: file was not added to archive %s:", archive);
    printAndRecordMessage("warning: %s", name);
    printAndRecordMessage("warning: maybe it was inaccessible, or using wrong zip version.");
  }
}

int zipDirForFreeze(WalkStepInput& step) {
  const char* directory = step.name;
  FileList& files = step.dir->files;
  uint32_t fileCount = (uint32_t)files.getCount();
  if (fileCount == 0) {
    if (globalOptions.verbose && !isQuiet()) showFreezeProgress("zip ", "skip", 0, directory, false);
    return RESULT_DONE;
  }
  if (createDirPath(freezeState.settings.targetDir, directory) != 0) return RESULT_REPORTED;
  char archive[FREEZE_PATH_SIZE], listedName[FREEZE_PATH_SIZE];
  if (!archivePathOf(directory, archive, sizeof(archive)) ||
      !formatPath(listedName, sizeof(listedName), "%s\\%s", directory, FREEZE_ARCHIVE_NAME))
    return RESULT_REPORTED;
  num archiveTime = getFileTime(archive);
  if (archiveTime < 0) archiveTime = 0;

  bool nothingToUpdate = false;
  bool current = freezeState.settings.incremental && archiveTime > 0 && archiveTime >= step.dir->newestTime;
  if (!current) {
    char described[TOOL_COMMAND_DESCRIBE_SIZE];
    int32_t code = runZip(directory, archive, described, sizeof(described));
    nothingToUpdate = code == ZIP_NOTHING_TO_UPDATE || code == ZIP_NOTHING_TO_UPDATE_SHELL;
    if (code != 0 && !nothingToUpdate) {
      printAndRecordMessage("error: RC %d while running command:\n   %s", (int)code, described);
      return RESULT_REPORTED;
    }
  }

  KFTMD5 digest;
  if (checkZipLocalEntries(archive, &digest, files, false) != 0) {
    freezeState.counters.warnings += (int32_t)fileCount;
    printAndRecordMessage("warning: there seem to be %u files, but ZIP created no archive for dir:",
                          (unsigned)fileCount);
    printAndRecordMessage("warning: %s", directory);
    if (globalOptions.verbose && !isQuiet()) showFreezeProgress("zip ", "skip", fileCount, directory, false);
    return RESULT_DONE;
  }
  writeDigestLine(freezeState.settings.backupMd5List, digest.digest(), listedName);
  if (!writeUnpackLine(directory)) {
    freezeState.counters.warnings++;
    printAndRecordMessage("warning: no unpack line for a name with a quote: %s", directory);
  }
  writeIndexLine(step.dir->newestTime, listedName);
  reportFilesNotInArchive(files, archive);
  freezeState.counters.archivesMade++;
  if (nothingToUpdate) {
    if (globalOptions.verbose && !isQuiet()) showFreezeProgress("zip ", "-==-", fileCount, directory, false);
  } else {
    showFreezeProgress("zip ", "done", fileCount, directory, true);
  }
  return RESULT_DONE;
}

// ---- copy ----------------------------------------------------------------------------------------------

// Whether the current root selects its directories by directory masks.
static bool rootHasDirMasks() {
  int32_t layer = fileSet.currentLayer;
  if (layer < 0 || layer >= fileSet.getDirMasks().rowCount) return false;
  return fileSet.getDirMasks().getRowSize(layer) > 0;
}

// Checks the copy of every listed file; false when one is missing or of
// another size.
static bool checkCopies(FileList& files) {
  bool good = true;
  for (int32_t i = 0; i < files.getCount(); i++) {
    const char* name = files.names.getEntry(i, __LINE__);
    if (!name || !name[0]) continue;
    char copy[FREEZE_PATH_SIZE];
    num size = formatPath(copy, sizeof(copy), "%s%s", freezeState.settings.targetDir, name) ? getFileSize(copy) : -1;
    if (size < 0) {
      printAndRecordMessage("error: file not found after copy: %s", copy);
      freezeState.counters.copyErrors++;
      good = false;
    } else if (size != files.sizes.getEntry(i, __LINE__)) {
      printAndRecordMessage("error: size mismatch after copy: %s", copy);
      freezeState.counters.copyErrors++;
      good = false;
    } else {
      freezeState.counters.copiesChecked++;
    }
  }
  return good;
}

int copyDirForFreeze(WalkStepInput& step) {
  const char* directory = step.name;
  bool perDirectory = rootHasDirMasks();
  num decidingTime = 0;
  if (perDirectory) {
    if (step.dir->files.getCount() == 0) {
      if (globalOptions.verbose && !isQuiet()) showFreezeProgress("copy", "skip", 0, directory, false);
      return RESULT_DONE;
    }
    decidingTime = step.dir->newestTime;
  } else {
    if (step.depth != 0) return RESULT_DONE;
    decidingTime = step.treeNewestTime ? *step.treeNewestTime : 0;
  }

  int result = RESULT_DONE;
  num indexed = getIndexedNumber(directory);
  bool current = freezeState.settings.incremental && indexed > 0 && indexed >= decidingTime;
  if (!current) {
    char target[FREEZE_PATH_SIZE];
    if (!formatPath(target, sizeof(target), "%s%s", freezeState.settings.targetDir, directory)) return RESULT_REPORTED;
    ToolCommand command;
    command.setProgram(freezeState.settings.xcopyPath);
    command.addPath(directory);
    command.addPath(target);
    if (globalOptions.includeHidden) command.addOption("/H");
    for (const char* option : {"/I", "/R", "/K", "/Y", "/D"}) command.addOption(option);
    if (!perDirectory) command.addOption("/S");
    if (globalOptions.verbose && !isQuiet())
      showFreezeProgress("copy", perDirectory ? "dir " : "tree", (uint32_t)step.dir->files.getCount(), directory,
                         false);
    int32_t code = runToolCommand(command);
    if (code != 0) {
      char described[TOOL_COMMAND_DESCRIBE_SIZE];
      printAndRecordMessage("error: failed to fully execute command:\n   %s",
                            command.describe(described, sizeof(described)));
      result = RESULT_REPORTED;
    }
  }
  // A copy that failed or does not check out gets no index line, so that the
  // next incremental run copies it again.
  bool good = checkCopies(step.dir->files);
  if (result == RESULT_DONE && good) writeIndexLine(decidingTime, directory);
  return result;
}

// ---- dispatch --------------------------------------------------------------------------------------------

int freezeFile(WalkStepInput& step) {
  switch (fileSet.getRootCommand()) {
    case ROOT_COMMAND_COPY: return freezeFileForCopy(step);
    case ROOT_COMMAND_ZIP: return freezeFileForZip(step);
    default: return reportError("no command supplied for directory\n") + RESULT_REPORTED;
  }
}

int freezeDir(WalkStepInput& step) {
  switch (fileSet.getRootCommand()) {
    case ROOT_COMMAND_COPY: return copyDirForFreeze(step);
    case ROOT_COMMAND_ZIP: return zipDirForFreeze(step);
    default: return reportError("no command supplied for directory\n") + RESULT_REPORTED;
  }
}

// ---- tool detection ----------------------------------------------------------------------------------------

// Finds a program in the current directory or PATH and keeps its path.
static bool findTool(const char* baseName, char* keep, size_t keepSize, char* fileName, int32_t fileNameSize) {
  programFileName(baseName, fileName, fileNameSize);
  const char* found = findInPath(fileName, false);
  if (!found) return false;
  copyString(keep, found, (long)keepSize);
  return true;
}

// Runs program with one option, standard input empty when asked, both output
// streams into the temporary file. The exit code.
static int32_t runIntoFile(const char* program, const char* option, bool inputFromNothing, const char* temporaryFile) {
  ToolCommand command;
  command.setProgram(program);
  command.addOption(option);
  command.inputFromNothing = inputFromNothing;
  command.setOutput(TOOL_STREAM_TRUNCATE, temporaryFile);
  command.setErrors(TOOL_STREAM_TO_OUTPUT, nullptr);
  if (globalOptions.debug) {
    char described[TOOL_COMMAND_DESCRIBE_SIZE];
    toolPrint("%s\n", command.describe(described, sizeof(described)));
  }
  return runToolCommand(command);
}

int32_t detectXcopy(const char* temporaryFile, const char* text) {
  char name[64];
  if (!findTool("xcopy", freezeState.settings.xcopyPath, sizeof(freezeState.settings.xcopyPath), name, sizeof(name)))
    return reportError("no %s found within PATH.\n", name) + RESULT_REPORTED;
  int32_t code = runIntoFile(freezeState.settings.xcopyPath, "/?", false, temporaryFile);
  if (code != 0) return code == TOOL_COMMAND_NOT_STARTED ? RESULT_REPORTED : code;
  FILE* help = openFile(temporaryFile, "rb");
  if (!help) return 1;
  char line[DETECT_LINE_SIZE];
  bool found = false;
  while (!found && fgets(line, sizeof(line), help)) found = strstr(line, text) != nullptr;
  fclose(help);
  return found ? 0 : 1;
}

// The version from the first line that begins with prefix: "3.0" gives 3 and 0.
static bool readVersion(const char* temporaryFile, const char* prefix, int* major, int* minor) {
  *major = *minor = 0;
  FILE* output = openFile(temporaryFile, "rb");
  if (!output) return false;
  char line[DETECT_LINE_SIZE];
  bool found = false;
  size_t prefixLength = strlen(prefix);
  while (!found && fgets(line, sizeof(line), output)) {
    if (strncmp(line, prefix, prefixLength) != 0) continue;
    found = true;
    const char* at = line + prefixLength;
    *major = atoi(at);
    const char* dot = strchr(at, '.');
    if (dot) *minor = atoi(dot + 1);
  }
  fclose(output);
  return found;
}

// detectZip and detectUnzip: find, run with -v, read and judge the version.
static int32_t detectVersionedTool(const char* baseName, const char* upperName, char* keep, size_t keepSize,
                                   const char* prefix, int newMajor, int oldMajor, int oldMinorAbove,
                                   const char* temporaryFile) {
  char name[64];
  if (!findTool(baseName, keep, keepSize, name, sizeof(name)))
    return reportError("no %s found within PATH.\n", name) + RESULT_REPORTED;
  int32_t code = runIntoFile(keep, "-v", true, temporaryFile);
  if (code == TOOL_COMMAND_NOT_STARTED) return RESULT_REPORTED;
  if (code != 0) return reportError("%s RC: %d - %s probably too old\n", upperName, (int)code, keep) + code;
  int major = 0, minor = 0;
  readVersion(temporaryFile, prefix, &major, &minor);
  if (major >= newMajor || (major == oldMajor && minor > oldMinorAbove)) return RESULT_DONE;
  return reportError("%s version too old (%d.%d)\n", keep, major, minor) + RESULT_REPORTED;
}

int32_t detectZip(const char* temporaryFile) {
  return detectVersionedTool("zip", "ZIP", freezeState.settings.zipPath, sizeof(freezeState.settings.zipPath), "This is Zip ", 3,
                             2, 30, temporaryFile);
}

int32_t detectUnzip(const char* temporaryFile) {
  return detectVersionedTool("unzip", "UNZIP", freezeState.settings.unzipPath, sizeof(freezeState.settings.unzipPath), "UnZip ",
                             6, 5, 51, temporaryFile);
}
