// Operating-system file calls: the POSIX body of each (the Win32 bodies are in
// lib/osfile_win.cpp).
// The POSIX side first translates the library's Windows path (see osfile.h).
#include "lib/osfile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "lib/md5.h"
#include "lib/result.h"

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

// ---- path translation ----------------------------------------------------------

#ifndef _WIN32
static bool hasDriveLetter(const char* path) {
  // The cast keeps `isalpha` within its defined range for bytes above 127. An empty path fails on
  // its terminator, so `path[1]` is not read then. Both "C:\x" and "c:x" match.
  return isalpha((unsigned char)path[0]) && path[1] == ':';
}

static bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Either slash counts in either place, so "\/server" is a network path too. A lone "\" is not,
// because its second character is the terminator.
static bool isNetworkPath(const char* path) { return isSeparator(path[0]) && isSeparator(path[1]); }

// Every POSIX call below that takes a library path passes through here first. The `>=` test keeps
// room for the terminator: a size of 4200 accepts at most 4199 characters. A size of 0 or less
// leaves `out` untouched.
bool toSystemPath(const char* path, char* out, long size) {
  size_t length = strlen(path);
  if (hasDriveLetter(path) || isNetworkPath(path) || (long)length >= size) {
    if (size > 0) out[0] = '\0';
    return false;
  }
  // Running to `i <= length` copies the terminator along with the text.
  for (size_t i = 0; i <= length; i++) out[i] = path[i] == '\\' ? '/' : path[i];
  return true;
}

// Repeats the tests of `toSystemPath` in the same order, but measures against SYSTEM_PATH_SIZE. A
// caller that passed a smaller buffer can therefore be refused there and still get "" here.
const char* pathRefusalReason(const char* path) {
  if (hasDriveLetter(path)) return " (drive letters have no meaning on this system)";
  if (isNetworkPath(path)) return " (network paths have no meaning on this system)";
  if (strlen(path) >= (size_t)SYSTEM_PATH_SIZE) return " (path too long)";
  return "";
}
#endif

// ---- device names and open failures -------------------------------------------

bool isDeviceName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; p++)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  // A drive's "C:" is no name; "aux:" or "c:\aux:x" names the device too.
  size_t length = 0;
  while (base[length] && base[length] != '.' && base[length] != ':') length++;
  while (length > 0 && base[length - 1] == ' ') length--;
  // The shortest name in the list has 3 characters and the longest, CONOUT$, has 7, so the length
  // test also guarantees that the copy and its terminator fit in 8 bytes.
  char upper[8];
  if (length < 3 || length > 7) return false;
  for (size_t i = 0; i < length; i++) upper[i] = (char)toupper((unsigned char)base[i]);
  upper[length] = '\0';
  static const char* const plain[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* name : plain)
    if (strcmp(upper, name) == 0) return true;
  // The length must be exactly 4, so "COM10" fails on its length and "COM0" on its digit, while
  // "lpt1.txt" matches once its extension is cut and its letters raised.
  return length == 4 && (memcmp(upper, "COM", 3) == 0 || memcmp(upper, "LPT", 3) == 0) && upper[3] >= '1' &&
         upper[3] <= '9';
}

const char* openFailureReason(const char* path, int error) {
  // The refusal must be asked first: `openFile` sets ENOENT for a refused path, which the switch
  // would report as " (not found)".
  const char* refused = pathRefusalReason(path);
  if (refused[0]) return refused;
  switch (error) {
    case ENOENT:
    case ENOTDIR: return " (not found)";
    case EACCES:
    case EPERM: return " (access denied)";
    case ENODEV:
    // ENODEV is also what the stream functions below set themselves when they refuse a device or
    // pipe.
    case ENXIO: return " (a device, not a file)";
    case EISDIR: return " (a folder, not a file)";
    case ENAMETOOLONG: return " (path too long)";
    case EMFILE:
    case ENFILE: return " (too many open files)";
    case ELOOP: return " (too many links in the path)";
    case EBUSY: return " (in use)";
    default: break;
  }
#ifdef _WIN32
  if (isDeviceName(path)) return " (a device name)";
#endif
  return error == EINVAL ? " (a name the system refuses)" : " (the system refused it)";
}

// ---- streams ------------------------------------------------------------------

FILE* openFile(const char* path, const char* mode) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) {
    errno = ENOENT;   // as for a path that does not exist
    return nullptr;
  }
  FILE* file = openSystemStream(systemPath, mode);
  // Only modes beginning with 'r' are tested, so a device can still be opened for writing. `errno`
  // is set after `fclose`, which may change it.
  if (file && mode[0] == 'r' && isDeviceStream(file)) {
    fclose(file);
    errno = ENODEV;
    return nullptr;
  }
  return file;
}

#ifndef _WIN32
FILE* openSystemStream(const char* systemPath, const char* mode) {
  // Modes beginning with 'w' or 'a' keep the behaviour of `fopen`, creating the file included;
  // only reading modes need the steps below.
  if (mode[0] != 'r') return fopen(systemPath, mode);
  // A pipe would hold the open until a writer comes, and a device may: the
  // open does not wait, what is no file is refused before a byte is asked
  // for, and a file is read as the stream always read it.
  int fd = open(systemPath, (strchr(mode, '+') ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0 || S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
    close(fd);
    // A failing `fstat` is reported as a device too. The assignment follows `close` so that the
    // caller sees this value.
    errno = ENODEV;
    return nullptr;
  }
  // O_NONBLOCK was wanted for the open alone and is cleared before the stream exists. A failure of
  // either `fcntl` call or of `fdopen` ends in the same cleanup.
  int flags = fcntl(fd, F_GETFL);
  FILE* file = flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : fdopen(fd, mode);
  if (!file) {
    // Without a stream the descriptor still belongs to this function, and closing it could
    // overwrite the `errno` that explains the failure. On success `fclose` closes the descriptor
    // with the stream.
    int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

bool isDeviceStream(FILE* file) {
  struct stat status;
  // A stream whose status cannot be read counts as a file, so `openFile` keeps it.
  if (fstat(fileno(file), &status) != 0) return false;
  return S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}
#endif

#ifndef _WIN32
// ---- reading whole files -------------------------------------------------------

intptr_t openFileToRead(const char* path) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return NO_FILE_HANDLE;
  // O_NONBLOCK keeps the open of a pipe from waiting for a writer; a plain
  // file reads the same with it.
  int fd = open(systemPath, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return NO_FILE_HANDLE;
  struct stat status;
  // A read-only `open` succeeds on a folder, so the S_ISREG test is what turns folders away,
  // together with devices and pipes.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return NO_FILE_HANDLE;
  }
  return (intptr_t)fd;
}

num readOpenFile(intptr_t file, void* buffer, num size) {
  // The loop repeats only after an interrupted call. With a size of 1000 and a file of 500 bytes,
  // one read gives 500 and the function returns. A size of 0 returns 0 without a call.
  num done = 0;
  while (done < size) {
    ssize_t got = read((int)file, (char*)buffer + done, (size_t)(size - done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += (num)got;
    if (got == 0 || done < size) break;   // a short read of a plain file is its end: no call to learn it again
  }
  return done;
}

num readOpenFileAt(intptr_t file, void* buffer, num size, num offset) {
  num done = 0;
  while (done < size) {
    // `pread` leaves the descriptor's position alone, which lets threads share one handle. Unlike
    // `readOpenFile`, a short read is continued: after 600 of 1000 bytes the next call asks for
    // 400 at offset + 600, and only a read of 0 ends early.
    ssize_t got = pread((int)file, (char*)buffer + done, (size_t)(size - done), (off_t)(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += (num)got;
  }
  return done;
}

void closeFileHandle(intptr_t handle) {
  // Descriptor 0 is a valid handle, so the test is against -1 and not for zero.
  if (handle != NO_FILE_HANDLE) close((int)handle);
}

int seekFile(FILE* file, num offset) { return fseeko(file, (off_t)offset, SEEK_SET) == 0 ? 0 : -1; }

num sizeOfOpenFile(FILE* file) {
  // The stream is left at its end; a caller that wants to read must go back with `seekFile`.
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  return (num)ftello(file);
}
#endif

// ---- status and attributes -------------------------------------------------

void copyRaw(void* raw, int rawSize, const void* record, size_t recordSize) {
  if (!raw || rawSize <= 0) return;
  // Clearing first gives shorter records a zero tail: a 40-byte record in a 56-byte buffer leaves
  // 16 zero bytes. A longer record is cut at `rawSize`.
  memset(raw, 0, (size_t)rawSize);
  memcpy(raw, record, recordSize < (size_t)rawSize ? recordSize : (size_t)rawSize);
}

#ifndef _WIN32
// Not every file system records a creation time, so the returned mask is checked as well as the
// result. The fallback is the time of the last status change.
static num birthTime(const char* systemPath, const struct stat& st) {
#ifdef STATX_BTIME
  struct statx sx;
  if (statx(AT_FDCWD, systemPath, 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
    return (num)sx.stx_btime.tv_sec;
#endif
  return (num)st.st_ctime;
}

int readSystemStatus(const char* path, SystemStatus* out, void* raw, int rawSize) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return -1;
#ifdef STATX_BTIME
  // Without the raw record one call answers all (stat and then statx for
  // the creation time would look the path up twice).
  struct statx sx;
  const unsigned wanted = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_ATIME | STATX_CTIME | STATX_BTIME;
  // The raw buffer takes a `struct stat`, which `statx` does not supply, so a caller that passes
  // one goes straight to `stat` below.
  if (!raw && statx(AT_FDCWD, systemPath, 0, wanted, &sx) == 0) {
    out->isDir = S_ISDIR(sx.stx_mode);
    out->readable = (sx.stx_mode & S_IRUSR) != 0;
    out->writable = (sx.stx_mode & S_IWUSR) != 0;
    out->size = (num)sx.stx_size;
    out->mtime = (num)sx.stx_mtime.tv_sec;
    out->creationTime = (num)((sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec);
    out->accessTime = (num)sx.stx_atime.tv_sec;
    return 0;
  }
  // ENOSYS and EINVAL mean that `statx` itself is unavailable or rejects the request, so `stat`
  // gets its turn. Other errors, such as a missing path, are final. With a raw buffer `statx`
  // never ran and `errno` says nothing.
  if (!raw && errno != ENOSYS && errno != EINVAL) return -1;
#endif
  struct stat st;
  if (stat(systemPath, &st) != 0) return -1;
  out->isDir = S_ISDIR(st.st_mode);
  out->readable = (st.st_mode & S_IRUSR) != 0;
  out->writable = (st.st_mode & S_IWUSR) != 0;
  out->size = (num)st.st_size;
  out->mtime = (num)st.st_mtime;
  out->creationTime = birthTime(systemPath, st);
  out->accessTime = (num)st.st_atime;
  copyRaw(raw, rawSize, &st, sizeof(st));
  return 0;
}

// "a/.git" is a dot name; ".", ".." and a path ending in '/' are not.
static bool isDotName(const char* systemPath) {
  const char* slash = strrchr(systemPath, '/');
  const char* base = slash ? slash + 1 : systemPath;
  return base[0] == '.' && strcmp(base, ".") != 0 && strcmp(base, "..") != 0;
}

// The bits add up: a folder with mode 0555 and a dot name gives 0x10 + 0x01 + 0x02 = 0x13. Only
// the owner's write bit counts, not those of the group or others.
static uint32_t attributesOfMode(mode_t mode, bool dotName) {
  uint32_t bits = 0;
  if (S_ISDIR(mode)) bits |= ATTRIBUTE_DIRECTORY;
  if (!(mode & S_IWUSR)) bits |= ATTRIBUTE_READONLY;
  if (dotName) bits |= ATTRIBUTE_HIDDEN;
  return bits;
}

static uint32_t attributesOf(const struct stat& st, bool dotName) { return attributesOfMode(st.st_mode, dotName); }

bool readFileAttributes(const char* path, FileAttributeData* out) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  struct stat st;
  if (stat(systemPath, &st) != 0) return false;
  out->attributes = attributesOf(st, isDotName(systemPath));
  out->size = S_ISDIR(st.st_mode) ? 0 : (num)st.st_size;
  out->creationTime = birthTime(systemPath, st);
  out->lastWriteTime = (num)st.st_mtime;
  out->lastAccessTime = (num)st.st_atime;
  return true;
}

bool pathHasAttributes(const char* path, uint32_t* attributes) {
  // The local record lets `attributes` be null, for a caller that only asks whether the path
  // exists.
  FileAttributeData data;
  if (!readFileAttributes(path, &data)) return false;
  if (attributes) *attributes = data.attributes;
  return true;
}

bool writeFileAttributes(const char* path, uint32_t attributes) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  struct stat st;
  if (stat(systemPath, &st) != 0) return false;
  // The mask drops the file type and keeps the permission and special bits. Setting read-only
  // removes write permission for everyone, clearing it restores only the owner's: 0664 becomes
  // 0444 and then 0644.
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & ATTRIBUTE_READONLY) ? (mode & ~(mode_t)0222) : (mode | S_IWUSR);
  return chmod(systemPath, mode) == 0;
}
#endif

// ---- creating, removing, renaming ------------------------------------------

#ifndef _WIN32
int createNewFile(const char* path) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return RESULT_REPORTED;
  // O_EXCL makes the existence test and the creation one step, so of two callers racing for a name
  // only one gets RESULT_DONE. The process's umask reduces 0666.
  int fd = open(systemPath, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return errno == EEXIST ? 1 : 9;
  close(fd);
  return RESULT_DONE;
}

bool removeFile(const char* path) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  // `unlink` takes away a link itself, not its target, and does not remove folders.
  return unlink(systemPath) == 0;
}

bool renameFile(const char* from, const char* to) {
  char systemFrom[SYSTEM_PATH_SIZE], systemTo[SYSTEM_PATH_SIZE];
  if (!toSystemPath(from, systemFrom, SYSTEM_PATH_SIZE) || !toSystemPath(to, systemTo, SYSTEM_PATH_SIZE))
    return false;
  // On POSIX an existing target file is replaced without notice, and a move to another file system
  // fails.
  return rename(systemFrom, systemTo) == 0;
}

// The directory comes back in the system's form, with '/' separators. A buffer that is too small
// gives false.
bool readCurrentDir(char* buffer, long size) { return getcwd(buffer, (size_t)size) != nullptr; }

bool setFileSize(const char* path, num size) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  return truncate(systemPath, (off_t)size) == 0;
}

bool setFileModificationTime(const char* path, num time) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time as it is; only the second element, the modification time, is
  // written, in whole seconds.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = (time_t)time;
  times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, systemPath, times, 0) == 0;
}
#endif

// ---- identity -------------------------------------------------------------------

#ifndef _WIN32
bool readFileIdentity(const char* path, FileIdentity* out) {
  // Cleared before anything can fail, so that after a false result `isKnown` is false as well.
  out->volume = out->file = 0;
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, SYSTEM_PATH_SIZE)) return false;
  struct stat st;
  if (stat(systemPath, &st) != 0) return false;
  out->volume = (uint64_t)st.st_dev;
  out->file = (uint64_t)st.st_ino;
  return true;
}

bool readFileIdentityOnVolume(const char* path, uint64_t volume, FileIdentity* out) {
  return readFileIdentity(path, out);   // one status call gives both
}
#endif

// ---- directory listing ------------------------------------------------------

#ifndef _WIN32
// A POSIX listing: the open directory and its path for the status of entries.
struct PosixFind {
  // Opened by `findFirstEntry` and closed by `findClose`. It also holds the position in the
  // listing, so each `readPosixEntry` call moves on by one entry.
  DIR* dir;
  char dirPath[SYSTEM_PATH_SIZE];
};

static bool readPosixEntry(PosixFind* find, FindRecord* out) {
  // The end of the listing and a read error both answer false. The entries "." and ".." are
  // delivered like any other.
  struct dirent* entry = readdir(find->dir);
  if (!entry) return false;
  // Zero is the "unknown" value of the identity, so every early return below leaves a valid
  // record.
  memset(out, 0, sizeof(*out));
  copyString(out->name, entry->d_name, FIND_NAME_SIZE);
  out->isLink = entry->d_type == DT_LNK;
  char full[SYSTEM_PATH_SIZE];
  size_t dirLength = strlen(find->dirPath), nameLength = strlen(entry->d_name);
  // Counts the '/' and leaves room for the terminator: 4000 + 1 + 198 = 4199 fits, one character
  // more does not.
  if (dirLength + 1 + nameLength >= sizeof(full)) {
    // Listed, status unknown; the listing's own word on a folder holds, so
    // that the walk tries to enter it and says why it cannot.
    if (entry->d_type == DT_DIR) out->attributes = ATTRIBUTE_DIRECTORY;
    return true;
  }
  memcpy(full, find->dirPath, dirLength);
  full[dirLength] = '/';
  memcpy(full + dirLength + 1, entry->d_name, nameLength + 1);
#ifdef STATX_BTIME
  // One status call relative to the open directory gives everything, the
  // creation time included: a listing makes one call per entry, not three.
  struct statx sx;
  const unsigned wanted = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME | STATX_INO;
  int at = dirfd(find->dir);
  // Flags of 0 follow a link, so the identity is that of the target.
  if (statx(at, entry->d_name, 0, wanted, &sx) == 0) {
    out->identity.volume = (uint64_t)makedev(sx.stx_dev_major, sx.stx_dev_minor);
    out->identity.file = (uint64_t)sx.stx_ino;
  }
  // Reached without an identity when the target has no status, as with a dangling link. The link's
  // own status then fills the record, while the identity stays unknown.
  if (out->identity.isKnown() || statx(at, entry->d_name, AT_SYMLINK_NOFOLLOW, wanted, &sx) == 0) {
    out->attributes = attributesOfMode((mode_t)sx.stx_mode, isDotName(entry->d_name));
    out->creationTime = (num)((sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec);
    out->lastWriteTime = (num)sx.stx_mtime.tv_sec;
    out->size = S_ISDIR(sx.stx_mode) ? 0 : (num)sx.stx_size;
    return true;
  }
  if (errno != ENOSYS && errno != EINVAL) return true;   // listed, status unknown
#endif
  struct stat st;
  // The same order as above with the older calls: the target first, then the link itself without
  // an identity.
  if (stat(full, &st) == 0) {
    out->identity.volume = (uint64_t)st.st_dev;
    out->identity.file = (uint64_t)st.st_ino;
  } else if (lstat(full, &st) != 0) {
    return true;   // listed, status unknown
  }
  out->attributes = attributesOf(st, isDotName(entry->d_name));
  out->creationTime = birthTime(full, st);
  out->lastWriteTime = (num)st.st_mtime;
  out->size = S_ISDIR(st.st_mode) ? 0 : (num)st.st_size;
  return true;
}

// Points at string literals only, so nothing is freed and the text stays valid after later calls.
static thread_local const char* findFailure = "";

const char* findFailureReason() { return findFailure; }

intptr_t findFirstEntry(const char* pattern, FindRecord* out) {
  findFailure = "";
  char systemPattern[SYSTEM_PATH_SIZE];
  if (!toSystemPath(pattern, systemPattern, SYSTEM_PATH_SIZE)) {
    findFailure = pathRefusalReason(pattern);
    // `findFailureReason` promises "" for an empty folder alone, so a refusal without a text of
    // its own gets this one.
    if (!findFailure[0]) findFailure = " (the system refused it)";
    return NO_FIND_HANDLE;
  }
  size_t length = strlen(systemPattern);
  if (length == 0 || systemPattern[length - 1] != '*') return NO_FIND_HANDLE;
  systemPattern[--length] = '\0';
  while (length > 1 && systemPattern[length - 1] == '/') systemPattern[--length] = '\0';
  if (length == 0) copyString(systemPattern, ".", SYSTEM_PATH_SIZE);
  PosixFind* find = (PosixFind*)malloc(sizeof(PosixFind));
  if (!find) return NO_FIND_HANDLE;
  copyString(find->dirPath, systemPattern, SYSTEM_PATH_SIZE);
  find->dir = opendir(find->dirPath);
  // `errno` is read directly after `opendir`, before the cleanup calls can change it. If the
  // folder opens but yields no entry, the reason stays "".
  if (!find->dir) findFailure = openFailureReason(pattern, errno);
  if (!find->dir || !readPosixEntry(find, out)) {
    if (find->dir) closedir(find->dir);
    free(find);
    return NO_FIND_HANDLE;
  }
  // The caller now owns the record and must hand it to `findClose`, also after `findNextEntry` has
  // answered false.
  return (intptr_t)find;
}

bool findNextEntry(intptr_t handle, FindRecord* out) {
  if (handle == NO_FIND_HANDLE) return false;
  return readPosixEntry((PosixFind*)handle, out);
}

void findClose(intptr_t handle) {
  if (handle == NO_FIND_HANDLE) return;
  PosixFind* find = (PosixFind*)handle;
  closedir(find->dir);
  free(find);
}
#endif

// ---- volumes ----------------------------------------------------------------

#ifndef _WIN32
static const char* fileSystemName(long type) {
  // The unsigned cast matters where `long` has 32 bits: 0x9123683E would be negative there and
  // miss its case.
  switch ((unsigned long)type) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs";
    case 0x9123683E: return "btrfs";
    case 0x58465342: return "xfs";
    case 0x794C7630: return "overlay";
    case 0x6969: return "nfs";
    case 0x4D44: return "vfat";
  }
  return "unknown";
}

bool readVolumeName(const char* root, char* fileSystem, int fileSystemSize, char* volumeName,
                    int volumeNameSize, uint32_t* serial) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(root, systemPath, SYSTEM_PATH_SIZE)) return false;
  struct statfs fs;
  if (statfs(systemPath, &fs) != 0) return false;
  copyString(fileSystem, fileSystemName((long)fs.f_type), fileSystemSize);
  copyString(volumeName, "", volumeNameSize);   // POSIX volumes carry no label here
  // The system's id is opaque, so its bytes are copied and the two halves folded into 32 bits by
  // exclusive or: 0x12345678 and 0x00000001 give 0x12345679.
  uint32_t id[2];
  memcpy(id, &fs.f_fsid, sizeof(id));
  *serial = id[0] ^ id[1];
  return true;
}

bool readVolumeSpace(const char* root, num* total, num* available) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(root, systemPath, SYSTEM_PATH_SIZE)) return false;
  // Blocks are counted in `f_frsize` units, so 1000 blocks of 4096 give 4096000 bytes. `f_bavail`
  // leaves out the space reserved for privileged users, so total minus available can exceed what
  // files occupy.
  struct statvfs vs;
  if (statvfs(systemPath, &vs) != 0) return false;
  *total = (num)vs.f_blocks * (num)vs.f_frsize;
  *available = (num)vs.f_bavail * (num)vs.f_frsize;
  return true;
}
#endif
