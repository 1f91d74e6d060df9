// The tree walk: the sink's own defaults, the walk over the selections (standard-input
// names, the explicit file list, the roots of the file set), one directory
// level with its masks, the per-file and per-directory steps with their
// filters, and the dispatch of a step to its command: the library's own three
// commands here, every other one through the file tool's command table.
#include "lib/fileset/walk.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "lib/coi/coi.h"
#include "lib/coi/coitable.h"
#include "lib/coi/traversal.h"
#include "lib/filelist.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/fileset.h"
#include "lib/fileset/masks.h"
#include "lib/fileset/readahead.h"
#include "lib/fileset/snapwriter.h"
#include "lib/genopts.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "lib/strtest.h"

// ---- the sink's own defaults and the byte count -------------------------------------

num scanTotalBytes = 0;

// (WalkSink::textLine, the snapfile output file, lives with the writer in
// lib/fileset/snapwriter.cpp.)

int32_t WalkSink::textRun(const char* text, int32_t length, int32_t lines) {
  (void)lines;
  const char* line = text;
  const char* end = text + length;
  while (line < end) {
    const char* lineFeed = (const char*)memchr(line, '\n', (size_t)(end - line));
    int32_t n = (int32_t)(lineFeed ? lineFeed - line + 1 : end - line);
    int32_t result = textLine(line, n, false);
    if (result != 0) return result;
    line += n;
  }
  return 0;
}

int32_t WalkSink::progress(Coi*, uint32_t, uint32_t, uint32_t, uint32_t, const char*) { return 0; }

int32_t WalkSink::filterFile(const char*) { return 0; }

int32_t WalkSink::loadFile(const char* path, int32_t*, num*) {
  return reportError("no whole-file load for the walk: %s\n", path) + RESULT_REPORTED;
}

int32_t WalkSink::file(Coi*) { return reportError("no file callback set for the walk\n") + RESULT_REPORTED; }

void WalkSink::contentNotice(const char*, ContentNotice) {}

void WalkSink::beforeRead(const char*) {}

const int REFERENCE_PATH_SIZE = 4096;   // a reference path, terminator included
const int COMPARE_CHUNK = 65536;        // bytes compared per read

// Passes a step result through the options record: whether it stops the walk.
static bool stopsWalk(int code) { return globalOptions.noteWalkResult(code, nullptr); }

// What a stopped walk returns: the stopping code when it is one (a user stop
// stays a user stop for the caller), 9 for a stop of the file window.
static int stopResult(int code) { return code >= globalOptions.stopThreshold ? code : WALK_ERROR; }

static bool traceFiles() { return (traceSelection & TRACE_SELECTION_FILES) != 0; }

// ---- walk commands ----------------------------------------------------------------

// Command 16: every blank of the base name becomes '_'; with -yes the entry
// is renamed. 0 when nothing changed or the rename worked, 1 when it failed.
static int normalizeFileName(Coi* entry) {
  const char* name = skipDotBackslash(entry->getName());
  char fixed[REFERENCE_PATH_SIZE];
  copyString(fixed, name, sizeof(fixed));
  char* slash = strrchr(fixed, '\\');
  bool changed = false;
  for (char* p = slash ? slash + 1 : fixed; *p; p++)
    if (*p == ' ') {
      *p = '_';
      changed = true;
    }
  if (!changed) return 0;
  if (!globalOptions.quiet) printf("%s -> %s\n", name, fixed);
  if (globalOptions.yes && !renameFile(name, fixed)) {
    reportError("rename failed on %s\n", name);
    return 1;
  }
  return 0;
}

static int writeSnapStep(WalkStepInput& step) { return writeSnapEntry(*step.walk, step.entry); }
static int callbackStep(WalkStepInput& step) { return step.walk->sink->file(step.entry); }
static int normalizeNameStep(WalkStepInput& step) { return normalizeFileName(step.entry); }

const WalkCommandRow* toolCommandTable = nullptr;
int32_t toolCommandCount = 0;

// The commands of this library. The viewer's walks (2 and 3) are answered
// here and never reach the file tool's table.
static const WalkCommandRow libraryCommands[] = {
    {WALK_SNAPFILE, writeSnapStep, nullptr, "writeSnapEntry", "-"},
    {WALK_FILE_CALLBACK, callbackStep, callbackStep, "callFileCallback", "callFileCallback"},
    {WALK_NORMALIZE_NAMES, normalizeNameStep, normalizeNameStep, "normalizeFileName", "normalizeFileName"},
};

const WalkCommandRow* findWalkCommandRow(WalkCommand command) {
  for (const WalkCommandRow& row : libraryCommands)
    if (row.command == command) return &row;
  for (int32_t i = 0; toolCommandTable && i < toolCommandCount; i++)
    if (toolCommandTable[i].command == command) return &toolCommandTable[i];
  return nullptr;
}

static bool isLibraryCommand(WalkCommand command) {
  for (const WalkCommandRow& row : libraryCommands)
    if (row.command == command) return true;
  return false;
}

bool isWalkCommandAvailable(WalkCommand command) { return isLibraryCommand(command) || toolCommandTable != nullptr; }

// Hands one entry to the operation of the running command; a number that
// selects nothing does nothing and yields 0.
static int dispatchStep(FileWalk& walk, Coi* entry, bool isDirectory, int32_t depth, int32_t compareFlags, const WalkCounters& counters,
                        WalkDirectory& directory) {
  const WalkCommandRow* row = findWalkCommandRow(walk.command);
  if (!row) return 0;
  WalkOperation operation = isDirectory ? row->onDir : row->onFile;
  if (!operation) return 0;
  WalkStepInput step = {entry,      skipDotBackslash(entry->getName()), depth, compareFlags, &counters,
                        &directory, &walk.treeNewestTime,           &walk};
  return operation(step);
}

// ---- folders and files reached a second time ----------------------------------------

// Links to folders are followed, so one folder or file can be reached by
// several paths: a link to an ancestor leads into a cycle, two links to one
// folder load it twice. Every folder the walk enters and every file it hands
// on is noted by its identity, and what comes by a second time is skipped
// and counted. A folder's identity comes from the listing where it carries
// one (POSIX), else from one call per folder (Win32); a file is noted only
// with a listed identity, so no file costs a call: a file reached again
// through a link to a folder lies in a folder reached again, which is
// skipped whole.

// The identities noted, in one table of open addressing: a note is a hash,
// a probe or two in one array and no allocation, where a node set took an
// allocation, a division and a pointer chase for every file of the walk.
// The unknown identity (all zero) marks a free slot and is never noted.
struct IdentitySet {
  std::vector<FileIdentity> slots;   // a power of two of them, or none
  size_t count = 0;                  // identities noted

  // The slot of the identity in slots of the given size (a power of two):
  // the top bits of the product, which all bits of the file number move.
  static size_t slotOf(const FileIdentity& identity, size_t size) {
    uint64_t mixed = (identity.file ^ (identity.volume * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    int bits = __builtin_ctzll((unsigned long long)size);
    return bits == 0 ? 0 : (size_t)(mixed >> (64 - bits));
  }
  // Puts an identity not in the table into slots of the given size.
  static void place(std::vector<FileIdentity>& into, const FileIdentity& identity) {
    size_t at = slotOf(identity, into.size());
    while (into[at].isKnown()) at = (at + 1) & (into.size() - 1);
    into[at] = identity;
  }
  // Notes the identity; false when it was noted before. Throws std::bad_alloc
  // when the table cannot grow (the table is then as it was).
  bool insert(const FileIdentity& identity) {
    if ((count + 1) * 2 > slots.size()) {
      std::vector<FileIdentity> grown(slots.empty() ? 1024 : slots.size() * 2, FileIdentity{0, 0});
      for (const FileIdentity& noted : slots)
        if (noted.isKnown()) place(grown, noted);
      slots.swap(grown);
    }
    size_t at = slotOf(identity, slots.size());
    while (slots[at].isKnown()) {
      if (slots[at] == identity) return false;
      at = (at + 1) & (slots.size() - 1);
    }
    slots[at] = identity;
    count++;
    return true;
  }
};

// What the outermost walk of a record reached so far.
struct ReachedEntries {
  IdentitySet folders;
  IdentitySet files;
  long foldersSkipped = 0;
  long filesSkipped = 0;
};

// Notes the identity; false when it was noted before. An identity that
// cannot be noted (unknown, or no memory) counts as new: the entry is
// walked as before.
static bool noteFirstReach(IdentitySet& noted, const FileIdentity& identity) {
  if (!identity.isKnown()) return true;
  try {
    return noted.insert(identity);
  } catch (const std::bad_alloc&) {
    return true;
  }
}

// Whether the walk enters the folder for the first time (a folder without an
// identity always counts as new); a folder reached again is counted. The
// identity read stays with the folder: a subfolder that is no link lies on
// its parent's volume (only a link leads to another), which its identity
// then need not ask for again. parent: the folder dir was listed in, or null.
static bool isFirstReachOfFolder(FileWalk& walk, Coi* dir, const Coi* parent) {
  ReachedEntries* reached = walk.reached;
  if (!reached) return true;
  FileIdentity identity = {dir->volumeId, dir->fileId};
  if (!identity.isKnown()) {
    bool read = parent && parent->volumeId != 0 && !dir->link
                    ? readFileIdentityOnVolume(dir->getName(), parent->volumeId, &identity)
                    : readFileIdentity(dir->getName(), &identity);
    if (!read) return true;
    dir->volumeId = identity.volume;
    dir->fileId = identity.file;
  }
  if (noteFirstReach(reached->folders, identity)) return true;
  reached->foldersSkipped++;
  if (globalOptions.verbose || traceFiles()) printf("reached a second time, skipped: %s\n", dir->getName());
  return false;
}

// The same for a file, known only by the identity its listing gave.
static bool isFirstReachOfFile(FileWalk& walk, Coi* file) {
  ReachedEntries* reached = walk.reached;
  FileIdentity identity = {file->volumeId, file->fileId};
  if (!reached || !identity.isKnown() || noteFirstReach(reached->files, identity)) return true;
  reached->filesSkipped++;
  if (globalOptions.verbose || traceFiles()) printf("reached a second time, skipped: %s\n", file->getName());
  return false;
}

// The one note of a walk that skipped something: short enough for the
// viewer's message-log overlay, each count only where it is not zero.
static void reportSkippedEntries(const ReachedEntries& entries) {
  char folders[40] = "", files[40] = "";
  if (entries.foldersSkipped > 0)
    snprintf(folders, sizeof folders, "%ld folder%s", (long)entries.foldersSkipped, entries.foldersSkipped == 1 ? "" : "s");
  if (entries.filesSkipped > 0)
    snprintf(files, sizeof files, "%ld file%s", (long)entries.filesSkipped, entries.filesSkipped == 1 ? "" : "s");
  const char* both = folders[0] && files[0] ? ", " : "";
  reportNote("skipped %s%s%s met twice via links\n", folders, both, files);
}

// Holds the record of what the walk reached for the outermost run of the
// walk, and at its end says how much was skipped.
struct ReachedScope {
  FileWalk& walk;
  ReachedEntries entries;
  bool outermost;
  explicit ReachedScope(FileWalk& walk) : walk(walk), outermost(walk.reached == nullptr) {
    if (outermost) walk.reached = &entries;
  }
  ~ReachedScope() {
    if (!outermost) return;
    walk.reached = nullptr;
    if (entries.filesSkipped > 0 || entries.foldersSkipped > 0) reportSkippedEntries(entries);
  }
  ReachedScope(const ReachedScope&) = delete;
  ReachedScope& operator=(const ReachedScope&) = delete;
};

// ---- the filters of a step ----------------------------------------------------------

// Whether a time lies in the -since/-before window. 0 and out: inside or not;
// 5 when the time is unreadable (reported with message).
static int checkTimeWindow(Coi* entry, const char* message, bool* outInside) {
  *outInside = true;
  if (globalOptions.sinceTime == 0 && globalOptions.beforeTime == 0) return 0;
  num time = entry->getTime();
  if (time <= 0) return reportError(message, entry->getName()) + WALK_BAD_TIME;
  if (time > globalOptions.newestTime) globalOptions.newestTime = time;
  if (globalOptions.sinceTime != 0 && time < globalOptions.sinceTime) *outInside = false;
  if (globalOptions.beforeTime != 0 && time >= globalOptions.beforeTime) *outInside = false;
  return 0;
}

// Byte comparison of two files of equal size; false when one cannot be read.
static bool filesHaveSameContent(const char* a, const char* b) {
  FILE* first = openFile(a, "rb");
  FILE* second = openFile(b, "rb");
  char* bufferA = new (std::nothrow) char[COMPARE_CHUNK];
  char* bufferB = new (std::nothrow) char[COMPARE_CHUNK];
  bool same = first && second && bufferA && bufferB;
  while (same) {
    size_t gotA = fread(bufferA, 1, COMPARE_CHUNK, first);
    size_t gotB = fread(bufferB, 1, COMPARE_CHUNK, second);
    if (gotA != gotB || memcmp(bufferA, bufferB, gotA) != 0) same = false;
    if (gotA == 0) break;
  }
  if (first) fclose(first);
  if (second) fclose(second);
  delete[] bufferA;
  delete[] bufferB;
  return same;
}

// The comparison against the reference directory (-sincedir and its kin).
// 0 and out: kept or not, and the findings (WALK_COMPARE_...); 9 when the
// source has no status.
static int checkReference(Coi* file, const char* name, bool* outKept, int32_t* outFlags) {
  *outKept = false;
  *outFlags = 0;
  const char* relative = includeReferences ? name : file->rootrelname();
  char refPath[REFERENCE_PATH_SIZE];
  joinPath(refPath, sizeof(refPath), sinceDir, relative);
  if (file->getTime() < 0) return reportError("cannot read file time: %s\n", name) + RESULT_REPORTED;

  Coi reference(refPath, nullptr);
  bool trace = traceFiles();
  if (reference.stat() != 1 || reference.isDir()) {
    *outFlags = WALK_COMPARE_ADDED;
    *outKept = (sinceMode & SINCE_ADDED) != 0;
    if (*outKept) {
      if (trace) printf("file-include: %s is added file, %s does not exist\n", name, refPath);
    } else {
      globalOptions.referenceSkips++;
      if (trace) printf("file-exclude: %s is added file, %s does not exist\n", name, refPath);
    }
  } else if (!ignoreTime && file->getTime() == reference.getTime()) {
    if (trace) printf("file-exclude: %s same time as %s\n", name, refPath);
  } else if (file->getSize() != reference.getSize() || !filesHaveSameContent(name, refPath)) {
    *outFlags = WALK_COMPARE_CONTENT | (file->getTime() != reference.getTime() ? WALK_COMPARE_TIME : 0);
    if (globalOptions.verbose) printf("differs by content: %s\n", name);
    *outKept = (sinceMode & SINCE_CHANGED) != 0;
    if (trace) printf(*outKept ? "file-include: %s content differs against %s\n" : "file-exclude: %s differs against %s\n",
                      name, refPath);
  } else if (ignoreTime) {
    *outFlags = WALK_COMPARE_TIME;
    if (trace) printf("file-exclude: %s just time diff against %s\n", name, refPath);
  } else if (sinceMode & SINCE_TIME_ONLY) {
    *outFlags = WALK_COMPARE_TIME;
    *outKept = true;
    if (trace) printf("file-include: %s just time diff against %s\n", name, refPath);
  } else {
    if (trace) printf("file-exclude: %s time but no content diff against %s\n", name, refPath);
  }
  if (*outKept) return file->setRef(refPath);
  return RESULT_DONE;
}

// ---- the steps ----------------------------------------------------------------------

// runFileStep, telling besides whether the file was left out by a filter (a
// file left out is not counted by the caller).
static int runFileStepFiltered(FileWalk& walk, Coi* file, int32_t depth, WalkCounters& counters, WalkDirectory& directory,
                               bool* outSkipped) {
  *outSkipped = true;
  if (checkUserAbort(true, false)) return WALK_ERROR;
  if (globalOptions.fileDelay > 0) sleepMs(globalOptions.fileDelay);
  if (file->getStatStatus() == 0) file->stat();
  if (file->getStatStatus() != 1) {
    if (!globalOptions.quiet && !globalOptions.noWarnings)
      reportWarning("[nopre] cannot read file status: %s\n", file->getName());
    return 0;
  }
  const char* name = skipDotBackslash(file->getName());

  if (globalOptions.forceText || globalOptions.forceBinary) {
    bool binary = file->isBinary();
    bool excluded = globalOptions.forceText ? binary : !binary;
    if (traceFiles() || (traceSelection & TRACE_SELECTION_DIRS))
      printf(excluded ? "file-exclude: %s is %s\n" : "file-include: %s is %s\n", name, binary ? "binary" : "text");
    if (excluded) return 0;
  }

  bool inside = true;
  int result = checkTimeWindow(file, "cannot get file time: %s\n", &inside);
  if (result) return result;
  if (!inside) return 0;

  int32_t compareFlags = 0;
  if (sinceDir) {
    bool kept = false;
    result = checkReference(file, name, &kept, &compareFlags);
    if (result) return result;
    if (!kept) return 0;
  }

  // Output names of -to and -tofile are made by the file tool's commands.
  *outSkipped = false;
  return dispatchStep(walk, file, false, depth, compareFlags, counters, directory);
}

int runFileStep(FileWalk& walk, Coi* file, int32_t depth, WalkCounters& counters, WalkDirectory& directory) {
  bool skipped = false;
  return runFileStepFiltered(walk, file, depth, counters, directory, &skipped);
}

int runDirStep(FileWalk& walk, Coi* dir, int32_t depth, WalkCounters& counters, WalkDirectory& directory) {
  if (checkUserAbort(true, false)) return WALK_ERROR;
  if (globalOptions.withDirs || globalOptions.justDirs) {
    if (!matchDirMasks(dir->getName(), true, true)) return 0;
    // With real file masks, a directory counts only when some file in it was
    // handled; its step then sees its own file count as 0.
    if (fileSet.hasRealFileMask() && counters.files == 0) return 0;
  }
  if (globalOptions.dirDelay > 0) sleepMs(globalOptions.dirDelay);
  if (sinceDir && globalOptions.verbose) {
    char refPath[REFERENCE_PATH_SIZE];
    joinPath(refPath, sizeof(refPath), sinceDir, includeReferences ? dir->getName() : dir->rootrelname());
    Coi reference(refPath, nullptr);
    if (reference.stat() != 1 || !reference.isDir()) printf("no reference dir: %s\n", refPath);
  }
  bool inside = true;
  int result = checkTimeWindow(dir, "cannot get dir time: %s\n", &inside);
  if (result) return result;
  if (!inside) return 0;
  return dispatchStep(walk, dir, true, depth, 0, counters, directory);
}

// ---- one directory level --------------------------------------------------------------

static void addCounters(WalkCounters& to, const WalkCounters& from) {
  to.files += from.files;
  to.dirs += from.dirs;
  to.bytes += from.bytes;
}

// One directory entry of walkDirTree. Sets *outStop when the walk must end.
static int walkEntry(FileWalk& walk, Coi* dir, Coi* entry, int32_t depth, WalkCounters& counters, WalkDirectory& directory,
                     bool* outStop) {
  if (entry->isHidden() && !globalOptions.includeHidden) {
    if (entry->isDir())
      globalOptions.hiddenDirsSkipped++;
    else
      globalOptions.hiddenFilesSkipped++;
    return 0;
  }

  if (entry->isDir()) {
    // Directories are pruned by exclusion masks only.
    if (!matchDirMasks(entry->getName(), true, false)) return 0;
    WalkCounters subtree = {0, 0, 0};
    int result = 0;
    bool descend = globalOptions.includeSubdirs && !(entry->isDirNoFollow() && globalOptions.noFollow);
    if (descend && !isFirstReachOfFolder(walk, entry, dir)) return 0;
    WalkDirectory subdirectory;
    if (descend) result = walkDirTree(walk, entry, depth + 1, subtree, subdirectory);
    counters.dirs++;
    bool stopped = stopsWalk(result);
    if (!stopped) {
      result = runDirStep(walk, entry, depth + 1, subtree, subdirectory);
      stopped = stopsWalk(result);
    }
    addCounters(counters, subtree);
    *outStop = stopped;
    return result;
  }

  // Files lying directly in a first root "." that the grammar made up for a
  // leading "+" dir mask are not part of the selection.
  if (depth == 0 && rootImpliedByPlusMask && isFirstRoot(dir->getName())) return 0;
  if (!matchDirMasks(entry->getName(), globalOptions.broad != 0, true)) return 0;
  if (matchFileMasks(entry->getBaseName()) == FILE_EXCLUDED) return 0;
  if (globalOptions.justDirs) return 0;
  if (!isFirstReachOfFile(walk, entry)) return 0;

  bool skipped = false;
  int result = runFileStepFiltered(walk, entry, depth + 1, counters, directory, &skipped);
  if (stopsWalk(result)) {
    *outStop = true;
    return result;
  }
  if (result == 0 && !skipped) {
    counters.files++;
    num size = entry->getSize();
    if (size > 0) counters.bytes += size;
    // The list of a directory's files serves its directory step alone.
    const WalkCommandRow* row = findWalkCommandRow(walk.command);
    if (row && row->onDir &&
        directory.files.addFile(skipDotBackslash(entry->getName()), fileSet.getCurrentRoot(false), entry->getTime(), size, 0) !=
            0) {
      *outStop = true;
      return WALK_ERROR;
    }
  }
  return result;
}

// Whether walkEntry will write the entry as a file: the read-ahead's guess,
// made with the same tests; a wrong guess costs only a read.
static bool isFileToWrite(Coi* dir, Coi* entry) {
  if (entry->isDir() || (entry->isHidden() && !globalOptions.includeHidden) || globalOptions.justDirs) return false;
  if (rootImpliedByPlusMask && isFirstRoot(dir->getName())) return false;
  return matchDirMasks(entry->getName(), globalOptions.broad != 0, true) &&
         matchFileMasks(entry->getBaseName()) != FILE_EXCLUDED;
}

// Whether walkEntry will descend into the entry as a directory: the
// lister's guess, made with the same tests.
static bool isDirToEnter(Coi* entry) {
  if (!entry->isDir() || (entry->isHidden() && !globalOptions.includeHidden)) return false;
  if (!matchDirMasks(entry->getName(), true, false)) return false;
  // The lister does not follow links to folders: the walk decides whether a
  // linked folder is new (and lists it itself), so no listing runs round a cycle.
  if (entry->link) return false;
  return globalOptions.includeSubdirs && !(entry->isDirNoFollow() && globalOptions.noFollow);
}

int walkDirTree(FileWalk& walk, Coi* dir, int32_t depth, WalkCounters& counters, WalkDirectory& directory) {
  if (userAbort) return 0;
  DirTraversalGuard traversal;
  Coi* entry = nullptr;
  bool singleFile = false;
  // While files are read ahead, a directory is listed whole first (or its
  // listing made ahead is taken), so that the readers know which of its
  // files come next; the mask traces would show twice (and from the lister's
  // thread), so traced walks list as they go.
  ReadAheadListing listing(walk.readAhead);
  bool listed = false;
  if (dir->isDir()) {
    if (depth == 0 && !isFirstReachOfFolder(walk, dir, nullptr)) return 0;
    if (dir->openDir() != 0) {
      if (globalOptions.verbose >= 2) printf("cannot read dir: %s\n", dir->getName());
      return 0;
    }
    traversal.coi = dir;
    listed = walk.command == WALK_SNAPFILE && traceSelection == 0 && globalOptions.verbose < 3 &&
             walk.readAhead.isRunning() && listing.list(dir, isFileToWrite, isDirToEnter);
    entry = listed ? listing.next() : dir->nextEntryExceptSelf();
    if (!entry) {
      if (globalOptions.verbose >= 2) printf("empty dir: %s\n", dir->getName());
      return 0;
    }
  } else {
    if (dir->getStatStatus() == 0) dir->stat();
    if (dir->getStatStatus() != 1) {
      if (depth == 0 || globalOptions.verbose) reportWarning("cannot read: %s\n", dir->getName());
      return 0;
    }
    entry = dir;
    entry->incRef();
    singleFile = true;
  }

  int result = 0;
  while (entry) {
    bool stop = false;
    result = walkEntry(walk, dir, entry, depth, counters, directory, &stop);
    if (listed)
      listing.done(entry);
    else
      releaseCoi(entry);
    entry = nullptr;
    if (stop || singleFile || checkUserAbort(true, false)) break;
    entry = listed ? listing.next() : dir->nextEntryExceptSelf();
  }
  if (traversal.coi) dir->closeDir();
  return result;
}

// ---- the selections -----------------------------------------------------------------

static int walkExplicitFileList(FileWalk& walk, WalkCounters& totals) {
  walk.explicitList = 1;
  int result = 0;
  int32_t handled = 0;
  walk.treeNewestTime = 0;
  WalkDirectory listed;   // the explicit names share one directory record
  for (int32_t i = 0; i < explicitFileList.getCount() && !checkUserAbort(true, false); i++) {
    Coi* entry = explicitFileList.getEntry(i, __LINE__);
    if (!entry) continue;
    entry->incRef();
    WalkCounters step = {0, 0, 0};
    if (globalOptions.withDirs && entry->isDir()) {
      WalkDirectory named;
      result = runDirStep(walk, entry, 0, step, named);
      totals.dirs++;
    } else {
      bool skipped = false;
      result = runFileStepFiltered(walk, entry, 0, step, listed, &skipped);
      if (result == 0 && !skipped) {
        handled++;
        if (entry->getSize() > 0) totals.bytes += entry->getSize();
      }
    }
    entry->decRef();   // the table keeps its entry
    if (stopsWalk(result)) break;
  }
  walk.explicitList = 0;
  totals.files += handled;
  return result;
}

const int NAME_LINE_SIZE = 4096;   // characters of one name read from standard input

static int walkStdinNames(FileWalk& walk, WalkCounters& totals) {
  FILE* input = walk.nameListInput ? walk.nameListInput : stdin;
  char line[NAME_LINE_SIZE + 2];
  while (fgets(line, sizeof(line), input)) {
    if (!strchr(line, '\n') && !feof(input)) {
      // A name longer than the line: skip the rest of it rather than walk its pieces.
      reportWarning("name too long, skipped: %.80s...\n", line);
      int c;
      while ((c = fgetc(input)) != EOF && c != '\n') {
      }
      continue;
    }
    removeCRLF(line);
    if (!line[0] || line[0] == '#') continue;
    Coi* named = new (std::nothrow) Coi(line, nullptr);
    if (!named) return reportError("out of memory: walk name %s\n", line) + RESULT_REPORTED;
    named->incRef();
    WalkCounters subtree = {0, 0, 0};
    WalkDirectory directory;
    walk.treeNewestTime = 0;
    int result = walkDirTree(walk, named, 0, subtree, directory);
    bool stopped = stopsWalk(result);
    if (!stopped && named->isDir()) {
      subtree.dirs++;
      result = runDirStep(walk, named, 0, subtree, directory);
      stopped = stopsWalk(result);
    }
    addCounters(totals, subtree);
    releaseCoi(named);
    if (stopped) {
      walk.fatalStop = 1;
      return stopResult(result);
    }
    if (userAbort) break;
  }
  return RESULT_DONE;
}

// The roots of the file set, each with the masks of its layer.
static int walkRoots(FileWalk& walk, WalkCounters& totals) {
  for (int32_t i = 0; fileSet.hasRoot(i) && !checkUserAbort(true, false); i++) {
    const char* path = fileSet.selectRoot(i);
    Coi* root = new (std::nothrow) Coi(path ? path : "", fileSet.getCurrentRoot(false));
    if (!root) return reportError("out of memory: walk root %s\n", path ? path : "") + RESULT_REPORTED;
    root->incRef();
    WalkCounters rootCounters = {0, 0, 0};
    WalkDirectory directory;
    walk.treeNewestTime = 0;
    int result = walkDirTree(walk, root, 0, rootCounters, directory);
    bool stopped = stopsWalk(result);
    // A file root was handled as a file, and a root that cannot be read is
    // nothing: neither is handed to the directory step.
    bool isDirectory = root->isDir();
    if (!stopped && isDirectory) {
      result = runDirStep(walk, root, 0, rootCounters, directory);
      stopped = stopsWalk(result);
    }
    totals.files += rootCounters.files;
    totals.bytes += rootCounters.bytes;
    totals.dirs += rootCounters.dirs + (isDirectory ? 1 : 0);
    releaseCoi(root);
    if (stopped) {
      walk.fatalStop = 1;
      return stopResult(result);
    }
    if (userAbort) return WALK_STOP;
  }
  if (userAbort) return WALK_STOP;
  return 0;
}

int walkSelections(FileWalk& walk, WalkCommand command, int32_t& files, int32_t& dirs, num& bytes) {
  if (walk.fatalStop) return WALK_ERROR;
  walk.command = command;
  if (!isWalkCommandAvailable(command))
    return reportError("walk command %d belongs to the file tool, whose commands are not installed\n", (int)command) +
           RESULT_REPORTED;
  WalkCounters totals = {0, 0, 0};
  int result = 0;
  ReachedScope reachedScope(walk);
  if (namesFromStdin) {
    result = walkStdinNames(walk, totals);
  } else {
    if (explicitFileList.getCount() > 0) {
      result = walkExplicitFileList(walk, totals);
      if (stopsWalk(result)) {
        files += totals.files;
        dirs += totals.dirs;
        bytes += totals.bytes;
        return result;
      }
    }
    result = walkRoots(walk, totals);
  }
  files += totals.files;
  dirs += totals.dirs;
  bytes += totals.bytes;
  return result;
}

int walkFileSet(FileWalk& walk, WalkCommand command, int32_t& files, int32_t& dirs, num& bytes) {
  walk.command = command;
  walk.outputNames.reset();
  walk.outputTwiceHintGiven = 0;
  int result;
  if (command == WALK_SNAPFILE && (walk.sink->takes & SINK_TEXT)) {
    ReadAheadSession readers(walk.readAhead, *walk.sink);
    result = walkSelections(walk, command, files, dirs, bytes);
  } else {
    result = walkSelections(walk, command, files, dirs, bytes);
  }
  // The final call only shows the totals: the walk is over, so a stop it asks
  // for has nothing left to stop.
  if (command == WALK_SNAPFILE && (walk.sink->takes & SINK_PROGRESS)) (void)callSnapProgress(walk, nullptr);
  return result;
}

// ---- the selection ------------------------------------------------------------------

int setSingleRootDir(const char* path) {
  Coi dir(path, nullptr);
  if (!dir.isDir()) return reportError("directory not found: %s\n", path) + RESULT_REPORTED;
  if (fileSet.beginLayer(false) != 0) return RESULT_REPORTED;
  if (fileSet.addRoot(path, false) != 0) return RESULT_REPORTED;
  if (fileSet.autocomplete(1) != 0) return RESULT_REPORTED;
  fileSet.rewind();
  return RESULT_DONE;
}

bool isFirstRoot(const char* name) {
  if (fileSet.getRootCount() == 0) return false;
  const char* first = fileSet.RootDirs.getStringAt(ROOT_ROW_PATH, 0);
  if (!first) {
    reportError("internal 812064\n");
    return false;
  }
  return equalsNoCase(first, name);
}

bool isEmptyDir(const char* path) {
  Coi dir(path, nullptr);
  bool empty = true;
  if (dir.isDir() && dir.openDir() == 0) {
    Coi* entry = dir.nextEntry();
    empty = entry == nullptr;
    releaseCoi(entry);
    dir.closeDir();
  }
  if (globalOptions.verbose >= 2) printf("%d = isEmptyDir(%s)\n", empty ? 1 : 0, path);
  return empty;
}
