// Saving a file whole: the one way every writer of the program (the
// editor, the bookmark sets, the configuration, the file tool) replaces a
// user's file.
//
// The one idea: the new content goes into a temporary file of the program's
// own, created new and exclusively beside the file under a name no one can
// guess, and takes the file's place in one rename only when every write, the
// flush to the disk and the close succeeded. So the file always holds the
// whole old or the whole new content, and a name that exists already is
// never opened (a link planted there is never followed). Around that:
//   - a symbolic link is written through: the file replaced is the link's
//     final target (the temporary file lies beside that target), the link
//     stays a link;
//   - a read-only target, or a folder, is refused before anything is written;
//   - temporary files a crash left beside the target are removed by the next
//     save of that target (a temporary file still being written, by this or
//     another process, is kept: it is held from its creation to the rename);
//     while the target itself is missing they are all kept, and the loader
//     of the file names the newest (findLeftoverOf) but never reads it: a
//     leftover is a write that never finished, whose end may be missing;
//   - every failure carries the system's reason (no room on the disk, access
//     denied, read-only, path too long, ...) for the writer's message.
// Whether the file changed since it was read is the writer's question: the
// stamp calls below give the time and size to compare.
//
// Nothing here reports: the writers say what failed in their own words,
// with reasonText().
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/basic.h"
#include "lib/osfile.h"

// ---- reasons ------------------------------------------------------------------------------

// Why a save failed, for the writer's message.
enum SaveReason : int32_t {
  SAVE_REASON_NONE = 0,
  SAVE_REASON_NO_ROOM,          // the disk (or the quota) is full
  SAVE_REASON_ACCESS_DENIED,    // the folder or the file may not be written
  SAVE_REASON_READ_ONLY,        // the file is marked read-only, or the volume is
  SAVE_REASON_PATH_TOO_LONG,    // the file's or the temporary file's name is too long
  SAVE_REASON_NOT_FOUND,        // the folder does not exist
  SAVE_REASON_IS_FOLDER,        // the name is a folder's
  SAVE_REASON_IN_USE,           // another program holds the file open
  SAVE_REASON_TOO_MANY_LINKS,   // the chain of links does not end
  SAVE_REASON_NO_NAME,          // no unused temporary name could be found
  SAVE_REASON_INPUT_OUTPUT,     // the device reported an error
  SAVE_REASON_OTHER,            // another system error (systemError holds it)
};

// A short text for a reason: "no room on the disk", "read-only", ...
const char* saveReasonName(int32_t reason);

// ---- the failure switch for tests ----------------------------------------------------------

// One switch makes saves fail, for the tests of every writer. Off by default.
enum SaveFailureStage : int32_t {
  SAVE_FAIL_OFF = 0,
  SAVE_FAIL_CREATE,    // the temporary file cannot be created
  SAVE_FAIL_WRITE,     // writes stop once bytesLeft bytes went through (over all saves)
  SAVE_FAIL_REPLACE,   // the rename over the target fails
};
struct SaveFailureSwitch {
  int32_t stage;    // SAVE_FAIL_...
  num bytesLeft;    // SAVE_FAIL_WRITE: bytes that may still be written, counted down
  int32_t reason;   // the reason the failure gives (SAVE_REASON_NO_ROOM when 0)
};
extern SaveFailureSwitch saveFailureSwitch;

// ---- the file as it was read ----------------------------------------------------------------

// What a writer keeps of a file when it reads it, to tell at the save
// whether someone else changed it since. All zero: nothing known.
struct FileStamp {
  bool known;          // a stamp was taken
  bool existed;        // the file existed then
  num size;            // bytes
  int64_t modified;    // last write, in the system's finest unit (POSIX ns, Win32 100 ns)
  uint64_t pathHash;   // of the path the stamp was taken of
};

// The stamp of the file now (existed false when there is none).
uint64_t hashOfPath(const char* path);
FileStamp takeFileStamp(const char* path);
// The file differs from the stamp: it appeared, went, or its size or time
// changed. False for a stamp that is not known or was taken of another path
// (a save under a new name has nothing to compare).
bool fileChangedSince(const char* path, const FileStamp& stamp);

// ---- the save ---------------------------------------------------------------------------------

const int32_t SAVE_TEMP_RANDOM_DIGITS = 16;           // hex digits of the random part of a temporary name
const char* const SAVE_TEMP_MARK = ".~";               // target name, mark, random digits, suffix
const char* const SAVE_TEMP_SUFFIX_OWN = ".vmsave";
const int32_t SAVE_TEMP_NAME_ATTEMPTS = 16;           // fresh random names tried when one exists

// One save of one file. Invariant: tempName is empty unless the temporary
// file exists on disk; file is open only between open and finish/abandon.
// The destructor abandons a save that was not finished.
struct WholeFileSave {
  char target[SYSTEM_PATH_SIZE];     // the file replaced (a link's final target), system form
  char tempName[SYSTEM_PATH_SIZE];   // the temporary file beside it, system form, or empty
  FILE* file;                        // the temporary file while it is written
  intptr_t lock;                     // the platform's hold on the temporary file (kept until the rename)
  num written;                       // bytes written so far
  int32_t reason;                    // SAVE_REASON_ of the first failure
  long systemError;                  // the system's error number of it, 0 none

  WholeFileSave();
  ~WholeFileSave();
  WholeFileSave(const WholeFileSave&) = delete;
  WholeFileSave& operator=(const WholeFileSave&) = delete;

  // Resolves links, refuses a read-only target, removes what crashed saves
  // left and creates the temporary file ("wb", or "w" with textMode, so
  // that line ends follow the platform). False with reason set.
  bool open(const char* path, bool textMode);
  // Writes size bytes; false once a write fell short (later writes too).
  bool write(const void* data, num size);
  // Flushes, forces to the disk, closes and renames the temporary file over
  // the target, keeping the target's permissions or attributes. False with
  // reason set, the temporary file removed and the target unchanged.
  bool finish();
  // Closes and removes the temporary file; the target stays.
  void abandon();

  // The reason as text, "system error N" for one without a name.
  const char* reasonText() const;
  bool failed() const { return reason != SAVE_REASON_NONE; }

  void fail(int32_t why, long error);   // records the first failure
};

// Saves the bytes whole to path. False with the save's reason in *outReason
// (and *outReasonText, a static text), the file unchanged.
bool saveWholeFile(const char* path, const void* data, num size, int32_t* outReason, const char** outReasonText);

// For the loader of a file that is missing: when a save that did not end
// left its temporary file beside it, the name of the newest such file no
// live save holds, for the loader to tell the user where it lies. The file
// is left as it is: nothing proves that its writer got to the end (the
// one-step rename means the target held a whole content until it was
// deleted, and a leftover is only ever a write stopped on its way). True
// with its name in leftover (size bytes); false when there is none or the
// file exists.
bool findLeftoverOf(const char* path, char* leftover, long size);

// ---- platform bodies ------------------------------------------------------------------------

// Each with a POSIX body (wholesave.cpp) and a Win32 body (wholesave_win.cpp).
namespace wholesave {
// The final target of path, links followed, in system form. False with reason.
bool resolveTarget(const char* path, char* out, long size, int32_t* reason, long* error);
// SAVE_REASON_NONE when the target may be replaced (or does not exist).
int32_t checkTarget(const char* target, long* error);
// Creates name new and exclusively (never opening what exists), takes the
// platform's hold on it and opens a stream. From its first moment it is no
// more open to others than the target (POSIX: the owner's alone; Win32:
// the target's security, under Wine its Linux mode), so a save stopped
// before its rename leaves nothing others may read that the target hid.
// Null with reason (exists: 1 in *exists, to try another name).
FILE* createExclusive(const char* name, const char* target, bool textMode, intptr_t* lock, bool* exists,
                      int32_t* reason, long* error);
// The stream's bytes forced to the disk.
bool flushToDisk(FILE* file, int32_t* reason, long* error);
// Drops the hold taken by createExclusive.
void releaseLock(intptr_t lock);
// The temporary file (held by lock) renamed over the target in one step,
// keeping the target's permissions or attributes.
bool replaceTarget(const char* temp, intptr_t lock, const char* target, int32_t* reason, long* error);
// Removes a leftover temporary file unless a live save holds it.
void removeIfStale(const char* name);
// A live save holds the temporary file.
bool leftoverIsLive(const char* name);
// Before a stream call: no error yet.
void clearStreamError();
// The error number of a failed stream call on the file name that set
// runtimeError (errno), unwritten bytes short: the one that names the
// reason best (Win32: the system's own error when the runtime's number says
// nothing, and a full disk for a write that came back short without one).
long streamError(int runtimeError, const char* name, num unwritten);
// Fills out with random bytes (a weaker source when the system has none).
void randomBytes(uint8_t* out, int32_t count);
// The reason of a system error number (errno, or GetLastError on Win32).
int32_t reasonOfError(long error);
bool removeName(const char* name);
}  // namespace wholesave
