// Directory traversal of a Coi: openDir, nextEntry, closeDir over the
// system's listing (osfile.h), and the helpers of traversal.h.
#include "lib/coi/traversal.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/result.h"

// ---- guards -------------------------------------------------------------------------

void CoiHolder::release() {
  if (!coi) return;
  // The pointer is cleared before the reference is given back, so the destructor finds nothing to
  // do after an explicit release().
  Coi* held = coi;
  coi = nullptr;
  if (ownsReference && held->decRef() == 0) held->deleteSelf(1);
}

ScopedFree::~ScopedFree() { free(buffer); }

// ---- traversal ----------------------------------------------------------------------

void Coi::fillFromFindData(const FindRecord& found) {
  isDirectory = (found.attributes & ATTRIBUTE_DIRECTORY) != 0;
  // System entries count as hidden too, even without the hidden attribute.
  hidden = (found.attributes & (ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM)) != 0;
  mtime = found.lastWriteTime;
  ctime = found.creationTime;
  size = found.size;
  writable = !(found.attributes & ATTRIBUTE_READONLY);
  link = found.isLink;
  volumeId = found.identity.volume;
  fileId = found.identity.file;
  knownFlags |= COI_KNOWN_SIZE | COI_KNOWN_TIMES | COI_KNOWN_ISDIR | COI_KNOWN_LISTING1 | COI_KNOWN_LISTING2;
  statStatus = 1;
}

int Coi::openDir() {
  if (!isDir()) return reportError("no filesystem directory, cannot open: %s", getName()) + RESULT_REPORTED;
  return rawOpenDir();
}

Coi* Coi::nextEntry() {
  if (!isDir()) {
    reportError("no directory, cannot read: %s", getName());
    return nullptr;
  }
  return rawNextEntry();
}

Coi* Coi::nextEntryExceptSelf() {
  for (;;) {
    Coi* entry = nextEntry();
    if (!entry) return nullptr;
    if (entry == this) {
      if (decRef() <= 0) reportError("int. #1310281137");
      continue;
    }
    if (strcmp(entry->getName(), getName()) == 0) {
      // The skipped entry arrived with one reference of its own, which must be given back here or
      // the object would leak.
      releaseCoi(entry);
      continue;
    }
    return entry;
  }
}

int32_t foldersNotEntered = 0;

void Coi::closeDir() {
  if (!isDir()) {
    reportError("no directory, cannot close: %s", getName());
    return;
  }
  rawCloseDir();
}

int Coi::rawOpenDir() {
  if (!ioState()) return RESULT_REPORTED;
  free(io->findPattern);
  // The 8 spare bytes hold the separator, the "*" and the terminator: a 10-character name gets an
  // 18-byte buffer.
  long length = (long)strlen(getName()) + 8;
  io->findPattern = (char*)malloc((size_t)length);
  if (!io->findPattern) return reportError("out of memory: coi.opendir") + RESULT_REPORTED;
  joinPath(io->findPattern, length, getName(), "*");
  // Only the pattern is prepared here. The system is first asked in rawNextEntry, so a folder that
  // cannot be listed still opens successfully.
  io->dirOpen = 1;
  return RESULT_DONE;
}

Coi* Coi::rawNextEntry() {
  if (!io || !io->dirOpen) {
    reportError("nextEntry() called without openDir()");
    return nullptr;
  }
  FindRecord found;
  for (;;) {
    if (!io->findStarted) {
      // Set before the call, so a failed first search is not repeated: later calls find
      // NO_FIND_HANDLE and return null.
      io->findStarted = 1;
      io->findHandle = findFirstEntry(io->findPattern, &found);
      if (io->findHandle == NO_FIND_HANDLE) {
        // A folder that cannot be listed is no empty folder: it says why.
        const char* reason = findFailureReason();
        // An empty reason means no failure to report, and the traversal just ends without entries.
        if (reason[0]) {
          foldersNotEntered++;
          // Two lines: the reason stays readable however long the path is.
          reportWarning("cannot enter folder%s:\n", reason);
          reportWarning("[nopre] %s\n", getName());
        }
        return nullptr;
      }
    } else {
      if (io->findHandle == NO_FIND_HANDLE || !findNextEntry(io->findHandle, &found)) return nullptr;
    }
    if (strcmp(found.name, ".") != 0 && strcmp(found.name, "..") != 0) break;
  }
  return makeListedEntry(found);
}

Coi* Coi::makeListedEntry(const FindRecord& found) const {
  size_t nameLength = strlen(getName()), entryLength = strlen(found.name);
  // The limit given to joinPath stays 10 below the allocation: names of 5 and 3 characters give a
  // limit of 18 in a 28-byte buffer.
  long size = (long)(nameLength + entryLength + 10);
  char* fullName = (char*)malloc(nameLength + entryLength + 20);
  if (!fullName) {
    reportError("out of memory: coi.nextentry");
    return nullptr;
  }
  joinPath(fullName, size, getName(), found.name);
  // Entries inherit the root of this directory, so it stays the same at each depth; a directory
  // without one becomes the root itself.
  Coi* entry = new (std::nothrow) Coi(fullName, root ? root : getName());
  free(fullName);
  if (!entry) {
    reportError("out of memory: coi.nextentry");
    return nullptr;
  }
  entry->fillFromFindData(found);
  if (entry->isDirectory) entry->dirEntry = 1;
  // This one reference belongs to the caller, who gives it back with releaseCoi.
  entry->refCount = 1;
  return entry;
}

void Coi::rawCloseDir() {
  if (!io || !io->dirOpen) reportWarning("closeDir() called on non-open dir");
  if (!io) return;
  // There is no handle to close when the listing failed or no entry was ever asked for, but the
  // pattern still has to be freed.
  if (io->findHandle != NO_FIND_HANDLE) {
    findClose(io->findHandle);
    io->findHandle = NO_FIND_HANDLE;
  }
  free(io->findPattern);
  io->findPattern = nullptr;
  io->dirOpen = 0;
}
