// Saving a file whole (see wholesave.h): the save's steps, the failure
// switch, the temporary names and the sweep of leftovers, then the POSIX
// bodies of the platform calls (the Win32 ones are in wholesave_win.cpp).
#include "lib/wholesave.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

SaveFailureSwitch saveFailureSwitch = {SAVE_FAIL_OFF, 0, SAVE_REASON_NONE};

// ---- reasons ------------------------------------------------------------------------------

const char* saveReasonName(int32_t reason) {
  switch (reason) {
    case SAVE_REASON_NONE: return "no error";
    case SAVE_REASON_NO_ROOM: return "no room on the disk";
    case SAVE_REASON_ACCESS_DENIED: return "access denied";
    case SAVE_REASON_READ_ONLY: return "read-only";
    case SAVE_REASON_PATH_TOO_LONG: return "path too long";
    case SAVE_REASON_NOT_FOUND: return "folder not found";
    case SAVE_REASON_IS_FOLDER: return "a folder, not a file";
    case SAVE_REASON_IN_USE: return "in use by another program";
    case SAVE_REASON_TOO_MANY_LINKS: return "too many links";
    case SAVE_REASON_NO_NAME: return "no free temporary name";
    case SAVE_REASON_INPUT_OUTPUT: return "input/output error";
    default: return "system error";
  }
}

// ---- helpers -------------------------------------------------------------------------------

namespace {

const char HEX_DIGITS[] = "0123456789abcdef";

bool isSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '/';
#endif
}

// The length of the folder part of a system path, its last separator included.
size_t folderLength(const char* path) {
  size_t length = strlen(path);
  while (length > 0 && !isSeparator(path[length - 1])) length--;
  return length;
}

// "<target>.~<random hex>.vmsave"; false when it does not fit.
bool makeTempName(const char* target, char* out, size_t size) {
  uint8_t random[SAVE_TEMP_RANDOM_DIGITS / 2];
  wholesave::randomBytes(random, (int32_t)sizeof(random));
  char digits[SAVE_TEMP_RANDOM_DIGITS + 1];
  for (size_t i = 0; i < sizeof(random); i++) {
    digits[2 * i] = HEX_DIGITS[random[i] >> 4];
    digits[2 * i + 1] = HEX_DIGITS[random[i] & 15];
  }
  digits[SAVE_TEMP_RANDOM_DIGITS] = '\0';
  int length = snprintf(out, size, "%s%s%s%s", target, SAVE_TEMP_MARK, digits, SAVE_TEMP_SUFFIX_OWN);
  return length > 0 && (size_t)length < size;
}

// The entry name is one of this program's temporary names for the file
// named base: base, the mark, the random digits and the suffix.
bool isTempNameOf(const char* entry, const char* base, size_t baseLength) {
  size_t markLength = strlen(SAVE_TEMP_MARK), suffixLength = strlen(SAVE_TEMP_SUFFIX_OWN);
  if (strlen(entry) != baseLength + markLength + SAVE_TEMP_RANDOM_DIGITS + suffixLength) return false;
  if (memcmp(entry, base, baseLength) != 0 || memcmp(entry + baseLength, SAVE_TEMP_MARK, markLength) != 0) return false;
  const char* digits = entry + baseLength + markLength;
  for (int32_t i = 0; i < SAVE_TEMP_RANDOM_DIGITS; i++)
    if (!strchr(HEX_DIGITS, digits[i]) || !digits[i]) return false;
  return strcmp(digits + SAVE_TEMP_RANDOM_DIGITS, SAVE_TEMP_SUFFIX_OWN) == 0;
}

bool nameExists(const char* systemName) {
  SystemStatus status;
  return readSystemStatus(systemName, &status, nullptr, 0) == 0;
}

// Removes the temporary files crashed saves of the target left beside it.
// While the target is missing they stay: one of them may be the only copy
// of its content, which the loader names to the user (findLeftoverOf).
void sweepLeftovers(const char* target) {
  if (!nameExists(target)) return;
  size_t folder = folderLength(target);
  const char* base = target + folder;
  size_t baseLength = strlen(base);
  if (baseLength == 0 || folder + 2 >= SYSTEM_PATH_SIZE) return;
  char pattern[SYSTEM_PATH_SIZE];
  memcpy(pattern, target, folder);
  copyString(pattern + folder, "*", SYSTEM_PATH_SIZE - (long)folder);
  FindRecord entry;
  intptr_t find = findFirstEntry(pattern, &entry);
  if (find == NO_FIND_HANDLE) return;
  do {
    if (!isTempNameOf(entry.name, base, baseLength)) continue;
    char name[SYSTEM_PATH_SIZE];
    if (snprintf(name, sizeof(name), "%.*s%s", (int)folder, target, entry.name) >= (int)sizeof(name)) continue;
    wholesave::removeIfStale(name);
  } while (findNextEntry(find, &entry));
  findClose(find);
}

}  // namespace

// ---- the save ---------------------------------------------------------------------------------

WholeFileSave::WholeFileSave() : file(nullptr), lock(-1), written(0), reason(SAVE_REASON_NONE), systemError(0) {
  target[0] = '\0';
  tempName[0] = '\0';
}

WholeFileSave::~WholeFileSave() { abandon(); }

void WholeFileSave::fail(int32_t why, long error) {
  if (reason != SAVE_REASON_NONE) return;
  reason = why == SAVE_REASON_NONE ? SAVE_REASON_OTHER : why;
  systemError = error;
}

const char* WholeFileSave::reasonText() const {
  static char text[40];
  if (reason != SAVE_REASON_OTHER) return saveReasonName(reason);
  snprintf(text, sizeof(text), "system error %ld", systemError);
  return text;
}

bool WholeFileSave::open(const char* path, bool textMode) {
  abandon();
  written = 0;
  reason = SAVE_REASON_NONE;
  systemError = 0;
  int32_t why = SAVE_REASON_NONE;
  long error = 0;
  if (!wholesave::resolveTarget(path, target, sizeof(target), &why, &error)) {
    target[0] = '\0';
    fail(why, error);
    return false;
  }
  why = wholesave::checkTarget(target, &error);
  if (why != SAVE_REASON_NONE) {
    fail(why, error);
    return false;
  }
  sweepLeftovers(target);
  if (saveFailureSwitch.stage == SAVE_FAIL_CREATE) {
    fail(saveFailureSwitch.reason ? saveFailureSwitch.reason : SAVE_REASON_ACCESS_DENIED, 0);
    return false;
  }
  for (int32_t attempt = 0; attempt < SAVE_TEMP_NAME_ATTEMPTS; attempt++) {
    if (!makeTempName(target, tempName, sizeof(tempName))) {
      tempName[0] = '\0';
      fail(SAVE_REASON_PATH_TOO_LONG, 0);
      return false;
    }
    bool exists = false;
    why = SAVE_REASON_NONE;
    file = wholesave::createExclusive(tempName, target, textMode, &lock, &exists, &why, &error);
    if (file) return true;
    tempName[0] = '\0';
    if (!exists) {
      fail(why, error);
      return false;
    }
  }
  fail(SAVE_REASON_NO_NAME, 0);
  return false;
}

bool WholeFileSave::write(const void* data, num size) {
  if (failed() || !file) return false;
  num allowed = size;
  bool switched = saveFailureSwitch.stage == SAVE_FAIL_WRITE;
  if (switched) {
    allowed = saveFailureSwitch.bytesLeft < size ? saveFailureSwitch.bytesLeft : size;
    if (allowed < 0) allowed = 0;
  }
  const char* bytes = (const char*)data;
  num done = 0;
  while (done < allowed) {
    wholesave::clearStreamError();
    size_t piece = fwrite(bytes + done, 1, (size_t)(allowed - done), file);
    done += (num)piece;
    if (done < allowed) {
      long error = wholesave::streamError(errno, tempName, allowed - done);
      fail(wholesave::reasonOfError(error), error);
      break;
    }
  }
  written += done;
  if (switched) saveFailureSwitch.bytesLeft -= done;
  if (!failed() && done < size) fail(saveFailureSwitch.reason ? saveFailureSwitch.reason : SAVE_REASON_NO_ROOM, 0);
  return !failed();
}

bool WholeFileSave::finish() {
  if (failed() || !file) {
    if (!failed()) fail(SAVE_REASON_OTHER, 0);
    abandon();
    return false;
  }
  int32_t why = SAVE_REASON_NONE;
  long error = 0;
  wholesave::clearStreamError();
  if (fflush(file) != 0) {
    error = wholesave::streamError(errno, tempName, 1);
    fail(wholesave::reasonOfError(error), error);
  }
  if (!failed() && !wholesave::flushToDisk(file, &why, &error)) fail(why, error);
  FILE* closing = file;
  file = nullptr;
  wholesave::clearStreamError();
  if (fclose(closing) != 0 && !failed()) {
    error = wholesave::streamError(errno, tempName, 1);
    fail(wholesave::reasonOfError(error), error);
  }
  if (!failed() && saveFailureSwitch.stage == SAVE_FAIL_REPLACE)
    fail(saveFailureSwitch.reason ? saveFailureSwitch.reason : SAVE_REASON_ACCESS_DENIED, 0);
  if (!failed() && !wholesave::replaceTarget(tempName, lock, target, &why, &error)) fail(why, error);
  if (failed()) {
    abandon();
    return false;
  }
  tempName[0] = '\0';
  wholesave::releaseLock(lock);
  lock = -1;
  return true;
}

void WholeFileSave::abandon() {
  if (file) fclose(file);
  file = nullptr;
  if (tempName[0]) wholesave::removeName(tempName);
  tempName[0] = '\0';
  wholesave::releaseLock(lock);
  lock = -1;
}

bool saveWholeFile(const char* path, const void* data, num size, int32_t* outReason, const char** outReasonText) {
  WholeFileSave save;
  bool done = save.open(path, false) && save.write(data, size) && save.finish();
  if (outReason) *outReason = save.reason;
  if (outReasonText) *outReasonText = done ? "" : save.reasonText();
  return done;
}

bool findLeftoverOf(const char* path, char* leftover, long size) {
  if (size > 0) leftover[0] = '\0';
  char target[SYSTEM_PATH_SIZE];
  int32_t why = SAVE_REASON_NONE;
  long error = 0;
  if (!wholesave::resolveTarget(path, target, sizeof(target), &why, &error) || nameExists(target)) return false;
  size_t folder = folderLength(target);
  const char* base = target + folder;
  size_t baseLength = strlen(base);
  if (baseLength == 0 || folder + 2 >= SYSTEM_PATH_SIZE) return false;
  char pattern[SYSTEM_PATH_SIZE];
  memcpy(pattern, target, folder);
  copyString(pattern + folder, "*", SYSTEM_PATH_SIZE - (long)folder);
  char newest[SYSTEM_PATH_SIZE] = "";
  num newestTime = 0;
  FindRecord entry;
  intptr_t find = findFirstEntry(pattern, &entry);
  if (find == NO_FIND_HANDLE) return false;
  do {
    if (!isTempNameOf(entry.name, base, baseLength) || (entry.attributes & ATTRIBUTE_DIRECTORY) || entry.isLink) continue;
    char name[SYSTEM_PATH_SIZE];
    if (snprintf(name, sizeof(name), "%.*s%s", (int)folder, target, entry.name) >= (int)sizeof(name)) continue;
    if (wholesave::leftoverIsLive(name)) continue;
    if (!newest[0] || entry.lastWriteTime > newestTime) {
      copyString(newest, name, sizeof(newest));
      newestTime = entry.lastWriteTime;
    }
  } while (findNextEntry(find, &entry));
  findClose(find);
  if (!newest[0]) return false;
  if (size > 0) copyString(leftover, newest, size);
  return true;
}

// ---- the file as it was read ----------------------------------------------------------------

uint64_t hashOfPath(const char* path) {
  uint64_t hash = 14695981039346656037ull;
  for (const char* p = path; *p; p++) hash = (hash ^ (uint8_t)*p) * 1099511628211ull;
  return hash;
}

bool fileChangedSince(const char* path, const FileStamp& stamp) {
  if (!stamp.known || stamp.pathHash != hashOfPath(path)) return false;
  FileStamp now = takeFileStamp(path);
  if (now.existed != stamp.existed) return true;
  return now.existed && (now.size != stamp.size || now.modified != stamp.modified);
}

// ---- POSIX bodies ------------------------------------------------------------------------------

#ifndef _WIN32

namespace {
const int32_t LINK_LIMIT = 40;   // links followed before the chain counts as endless
}  // namespace

FileStamp takeFileStamp(const char* path) {
  FileStamp stamp = {true, false, 0, 0, hashOfPath(path)};
  char systemPath[SYSTEM_PATH_SIZE];
  struct stat status;
  if (!toSystemPath(path, systemPath, sizeof(systemPath)) || stat(systemPath, &status) != 0) return stamp;
  stamp.existed = true;
  stamp.size = (num)status.st_size;
  stamp.modified = (int64_t)status.st_mtim.tv_sec * 1000000000 + status.st_mtim.tv_nsec;
  return stamp;
}

namespace wholesave {

int32_t reasonOfError(long error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return SAVE_REASON_NO_ROOM;
    case EACCES:
    case EPERM: return SAVE_REASON_ACCESS_DENIED;
    case EROFS: return SAVE_REASON_READ_ONLY;
    case ENAMETOOLONG: return SAVE_REASON_PATH_TOO_LONG;
    case ENOENT:
    case ENOTDIR: return SAVE_REASON_NOT_FOUND;
    case EISDIR: return SAVE_REASON_IS_FOLDER;
    case ETXTBSY:
    case EBUSY: return SAVE_REASON_IN_USE;
    case ELOOP: return SAVE_REASON_TOO_MANY_LINKS;
    case EIO: return SAVE_REASON_INPUT_OUTPUT;
    default: return SAVE_REASON_OTHER;
  }
}

bool resolveTarget(const char* path, char* out, long size, int32_t* reason, long* error) {
  if (strlen(path) >= (size_t)size || !toSystemPath(path, out, size)) {
    *reason = strlen(path) >= (size_t)size ? SAVE_REASON_PATH_TOO_LONG : SAVE_REASON_NOT_FOUND;
    return false;
  }
  for (int32_t links = 0;; links++) {
    struct stat status;
    if (lstat(out, &status) != 0 || !S_ISLNK(status.st_mode)) return true;   // a file, a folder or a new name
    if (links >= LINK_LIMIT) {
      *reason = SAVE_REASON_TOO_MANY_LINKS;
      *error = ELOOP;
      return false;
    }
    char link[SYSTEM_PATH_SIZE];
    ssize_t length = readlink(out, link, sizeof(link) - 1);
    if (length < 0) {
      *error = errno;
      *reason = reasonOfError(errno);
      return false;
    }
    link[length] = '\0';
    // A relative link is read from the link's own folder.
    size_t folder = link[0] == '/' ? 0 : folderLength(out);
    if (folder + (size_t)length >= (size_t)size) {
      *reason = SAVE_REASON_PATH_TOO_LONG;
      return false;
    }
    memmove(out + folder, link, (size_t)length + 1);
  }
}

int32_t checkTarget(const char* target, long* error) {
  struct stat status;
  if (stat(target, &status) != 0) return SAVE_REASON_NONE;   // a new file: its folder decides
  if (S_ISDIR(status.st_mode)) return SAVE_REASON_IS_FOLDER;
  if (!S_ISREG(status.st_mode)) return SAVE_REASON_ACCESS_DENIED;   // a device or a pipe is not replaced
  // The owner may not write it: read-only (the attribute the library reads),
  // even for a process that could write it all the same.
  if ((status.st_mode & S_IWUSR) == 0) return SAVE_REASON_READ_ONLY;
  if (access(target, W_OK) != 0) {
    *error = errno;
    return errno == EROFS ? SAVE_REASON_READ_ONLY : SAVE_REASON_ACCESS_DENIED;
  }
  return SAVE_REASON_NONE;
}

FILE* createExclusive(const char* name, const char* target, bool textMode, intptr_t* lock, bool* exists,
                      int32_t* reason, long* error) {
  (void)target;     // the owner's alone until the rename gives it the target's permissions
  (void)textMode;   // POSIX streams have no text mode
  int fd = open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *exists = errno == EEXIST;
    *error = errno;
    *reason = reasonOfError(errno);
    return nullptr;
  }
  // The lock tells a live save from a leftover; it is dropped with the
  // descriptor, however the process ends. The sweep of another save may
  // have taken the file between the create and the lock: then the name
  // holds another file or none, and another name is tried.
  struct stat own, named;
  if (flock(fd, LOCK_EX) != 0 || fstat(fd, &own) != 0 || lstat(name, &named) != 0 || own.st_ino != named.st_ino ||
      own.st_dev != named.st_dev) {
    close(fd);
    *exists = true;
    *error = EEXIST;
    *reason = SAVE_REASON_NO_NAME;
    return nullptr;
  }
  // A second descriptor keeps the lock after the stream is closed, until
  // the rename is done.
  int hold = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  FILE* file = hold >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    *error = errno;
    *reason = reasonOfError(errno);
    unlink(name);
    close(fd);
    if (hold >= 0) close(hold);
    return nullptr;
  }
  *lock = hold;
  return file;
}

bool flushToDisk(FILE* file, int32_t* reason, long* error) {
  if (fsync(fileno(file)) == 0) return true;
  *error = errno;
  *reason = reasonOfError(errno);
  return false;
}

void releaseLock(intptr_t lock) {
  if (lock >= 0) close((int)lock);
}

bool replaceTarget(const char* temp, intptr_t lock, const char* target, int32_t* reason, long* error) {
  (void)lock;   // it holds the lock: the rename is done through the name
  // The new file keeps the old one's permissions, and its owner where the
  // process may give it.
  struct stat old;
  if (stat(target, &old) == 0) {
    if (chown(temp, old.st_uid, old.st_gid) != 0) {
      // not ours to give: the new file stays the caller's
    }
    (void)chmod(temp, old.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    (void)chmod(temp, 0666 & ~mask);
  }
  if (rename(temp, target) == 0) return true;
  *error = errno;
  *reason = reasonOfError(errno);
  return false;
}

void removeIfStale(const char* name) {
  int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) unlink(name);   // a link under our name is never ours
    return;
  }
  struct stat status;
  bool stale = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (stale) unlink(name);
  close(fd);
}

void randomBytes(uint8_t* out, int32_t count) {
  ssize_t got = getrandom(out, (size_t)count, GRND_NONBLOCK);
  if (got == count) return;
  static uint64_t state = 0;
  state ^= (uint64_t)time(nullptr) * 0x9E3779B97F4A7C15ull ^ (uint64_t)getpid() << 32 ^ (uint64_t)clock();
  for (int32_t i = 0; i < count; i++) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    out[i] = (uint8_t)(state >> 56);
  }
}

bool leftoverIsLive(const char* name) {
  int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool live = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return live;
}

void clearStreamError() { errno = 0; }

long streamError(int runtimeError, const char* name, num unwritten) {
  (void)name;
  (void)unwritten;
  return runtimeError ? runtimeError : ENOSPC;
}

bool removeName(const char* name) { return unlink(name) == 0; }

}  // namespace wholesave

#endif
