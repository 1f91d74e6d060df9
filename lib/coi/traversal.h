// Directory traversal helpers: the scope guards of the walk (path joining is
// in lib/paths.h).
// The traversal itself is Coi::openDir, Coi::nextEntry and Coi::closeDir
// (coi.h): each entry arrives as a new Coi whose status is already filled
// from the listing, in the order the system lists them, "." and ".." left out.
#pragma once

#include "lib/coi/coi.h"

// Folders whose listing failed (each reported as "cannot enter folder
// (reason):" and its path on a line of its own), counted until the next reset; a load resets it.
extern int32_t foldersNotEntered;

// Holds a Coi and, when owning, one reference to it: released at scope end
// (deleted when that was the last reference).
struct CoiHolder {
  Coi* coi;
  uint8_t ownsReference;
  CoiHolder(Coi* held, bool owns) : coi(held), ownsReference(owns) {}
  ~CoiHolder() { release(); }
  CoiHolder(const CoiHolder&) = delete;
  CoiHolder& operator=(const CoiHolder&) = delete;
  void release();
};

// Closes a traversal that is still open at scope end.
struct DirTraversalGuard {
  Coi* coi = nullptr;   // set after a successful openDir
  ~DirTraversalGuard() {
    if (coi && coi->isDirOpen()) coi->closeDir();
  }
};

// Frees a held heap buffer at scope end.
struct ScopedFree {
  void* buffer;
  explicit ScopedFree(void* held) : buffer(held) {}
  ~ScopedFree();
  ScopedFree(const ScopedFree&) = delete;
  ScopedFree& operator=(const ScopedFree&) = delete;
};
