// The library's operating-system file calls: opening, status, attributes,
// directory listing, creating, removing and renaming. Everything else in the
// library handles paths as Windows paths ('\' separators, drive letters,
// "\\server\share"); these functions are the one place where a path meets the
// operating system, each with a Win32 body and a POSIX body side by side.
//
// The Win32 bodies pass a path on unchanged. The POSIX bodies translate it:
//   - every '\' becomes '/', so "a\b.txt" is "a/b.txt" and "\tmp\x" is "/tmp/x";
//     a path already written with '/' is left as it is;
//   - a drive-letter path ("C:\x", "c:x", "C:") and a network path
//     ("\\server\share", "//server/share") have no meaning there and are
//     refused: the call fails exactly as for a path that does not exist, and
//     `pathRefusalReason` says why, for the message of the caller;
//   - a file whose own name holds a '\' cannot be reached.
// On Windows a name whose base is a device name ("aux.c", "con.h", "nul")
// opens the device, whatever its folder and extension; the Win32 body hands
// such a path to the system in its "\\?\" form, which names the file.
// Nothing here reports errors: callers report them in their own words.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/basic.h"

const int SYSTEM_PATH_SIZE = 4200;   // translated paths, terminator included

// Writes the operating system's form of a library path into out. False when
// the path is refused (see above) or does not fit; out is then empty.
bool toSystemPath(const char* path, char* out, long size);

// "" when the path can be handed to the operating system, else a short text
// beginning with a blank that says why it cannot (always "" on Windows).
const char* pathRefusalReason(const char* path);

// Whether the last name of the path is one Windows keeps for a device: CON,
// PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CONIN$ or CONOUT$, in any case, with
// or without an extension ("aux.c", "Con.H", "nul"). A pure test of the text.
bool isDeviceName(const char* path);

// Why an open of path failed, errno being error: a short text beginning with
// a blank, for the caller's message (" (not found)", " (access denied)", " (a
// device, not a file)", ...); the refusal of the path itself comes first.
const char* openFailureReason(const char* path, int error);

// ---- streams ------------------------------------------------------------------

// Opens a stream. A path opened for reading that is not a file on a disk (a
// device such as the serial port Windows opens for any name "aux.*", a
// pipe) is refused with errno ENODEV, so that no read can wait for ever.
FILE* openFile(const char* path, const char* mode);
// The open stream reads a device or a pipe, not a file (platform body).
bool isDeviceStream(FILE* file);
// fopen of a translated path of any length (platform body: Win32 opens a
// path past the classic limit in its "\\?\" form).
FILE* openSystemStream(const char* systemPath, const char* mode);
[[nodiscard]] int seekFile(FILE* file, num offset);    // from the start; 0 or -1
num sizeOfOpenFile(FILE* file);          // seeks to the end; -1 on failure

// ---- reading whole files -------------------------------------------------------

// The calls with which a loader reads many files one after the other: each
// opened, read with as few calls as its size allows (one, when the size is
// known: a read that comes back short is the file's end) and closed,
// without a stream's buffer. Handles are the system's own (a descriptor on
// POSIX, a HANDLE on Windows).
const intptr_t NO_FILE_HANDLE = -1;

// Opens the file at path for reading. A device, a pipe or a folder is
// refused as openFile refuses it. NO_FILE_HANDLE on failure.
intptr_t openFileToRead(const char* path);
// Reads up to size bytes at the current position: the bytes read (fewer
// than size only at the end of the file), or -1 on an error.
num readOpenFile(intptr_t file, void* buffer, num size);
// Reads up to size bytes from offset bytes into the file, whatever the
// current position (which it may move: Windows puts it behind the bytes
// read), so that several threads may read slices of one handle at once:
// the bytes read (fewer than size only at the end of the file, 0 at or
// behind it), or -1 on an error.
num readOpenFileAt(intptr_t file, void* buffer, num size, num offset);
// Closes a handle of openFileToRead (NO_FILE_HANDLE: nothing).
void closeFileHandle(intptr_t handle);

// ---- status and attributes -------------------------------------------------

// Both bodies: the system's own status record into the caller's raw buffer
// (cut to rawSize, the rest zero); nothing without a buffer.
void copyRaw(void* raw, int rawSize, const void* record, size_t recordSize);

const int RAW_STATUS_SIZE = 56;   // bytes of the raw status record handed out

// The C runtime's status of a path.
struct SystemStatus {
  bool isDir;
  bool readable;        // owner may read
  bool writable;        // owner may write
  num size;             // bytes
  num mtime;            // last write, seconds since 1970
  num creationTime;     // seconds since 1970 (POSIX: birth time, else status change)
  num accessTime;       // seconds since 1970
};

// 0, or -1 when the path has no status. raw, when given, receives at most
// rawSize bytes of the runtime's own status record (zeroed first).
int readSystemStatus(const char* path, SystemStatus* out, void* raw, int rawSize);

// Attribute bits of the attributes call (the same values on every system).
const uint32_t ATTRIBUTE_READONLY = 0x01;
const uint32_t ATTRIBUTE_HIDDEN = 0x02;
const uint32_t ATTRIBUTE_SYSTEM = 0x04;
const uint32_t ATTRIBUTE_DIRECTORY = 0x10;

// The attributes call. POSIX derives the bits: directory from the mode,
// read-only when the owner may not write, hidden for a name beginning with '.'.
struct FileAttributeData {
  uint32_t attributes;
  num size;             // bytes
  num creationTime;     // seconds since 1970
  num lastWriteTime;    // seconds since 1970
  num lastAccessTime;   // seconds since 1970
};

bool readFileAttributes(const char* path, FileAttributeData* out);
bool pathHasAttributes(const char* path, uint32_t* attributes);
// Only the read-only bit can be changed on POSIX (the owner's write permission).
bool writeFileAttributes(const char* path, uint32_t attributes);

// ---- creating, removing, renaming ------------------------------------------

// Creates the file only when no file of that name exists: 0 created (empty,
// closed), 1 the name exists already, 9 it cannot be created.
[[nodiscard]] int createNewFile(const char* path);
bool removeFile(const char* path);
bool renameFile(const char* from, const char* to);
bool readCurrentDir(char* buffer, long size);
// Cuts or extends a file to size bytes (an extension reads as zeros).
bool setFileSize(const char* path, num size);
bool setFileModificationTime(const char* path, num time);

// ---- identity -------------------------------------------------------------------

// What tells a file or folder from every other one at the same moment,
// whatever the name it is reached by: the volume and the file's number on it
// (POSIX st_dev and st_ino; Win32 the volume serial number and the file
// index). Both 0: not known.
struct FileIdentity {
  uint64_t volume;
  uint64_t file;
  bool isKnown() const { return volume != 0 || file != 0; }
  bool operator==(const FileIdentity& other) const { return volume == other.volume && file == other.file; }
};

// The identity of what the path names (a link is followed); false when it
// has none. One system call or two (Win32: the folder or file is opened).
bool readFileIdentity(const char* path, FileIdentity* out);
// The identity of what the path names, known to lie on the volume of an
// identity read before (volume is that identity's volume: a folder's
// parent, when the folder is no link): the volume is not asked again. On
// Win32 that saves the call that asks the volume for its serial number,
// which under Wine is a round trip to another process for every folder;
// POSIX reads both with one call as readFileIdentity does.
bool readFileIdentityOnVolume(const char* path, uint64_t volume, FileIdentity* out);

// ---- directory listing ------------------------------------------------------

const int FIND_NAME_SIZE = 260;

// One entry of a directory listing.
struct FindRecord {
  uint32_t attributes;   // ATTRIBUTE_... bits
  num creationTime;      // seconds since 1970
  num lastWriteTime;     // seconds since 1970
  num size;              // bytes
  uint8_t isLink;        // the entry is a symbolic link (a reparse point on Windows), followed for the rest
  FileIdentity identity; // of what the entry names; POSIX fills it from the listing's status, Win32 leaves it unknown
  char name[FIND_NAME_SIZE];   // entry name without its directory
};

const intptr_t NO_FIND_HANDLE = -1;

// pattern is a directory joined with "*" ("C:\data\*", "sub\*", "*"); the
// first entry goes into out. NO_FIND_HANDLE when nothing can be listed.
intptr_t findFirstEntry(const char* pattern, FindRecord* out);
// Why the last findFirstEntry of this thread listed nothing, as " (reason)":
// "" when the folder is merely empty.
const char* findFailureReason();
bool findNextEntry(intptr_t handle, FindRecord* out);
void findClose(intptr_t handle);

// ---- volumes ----------------------------------------------------------------

bool readVolumeName(const char* root, char* fileSystem, int fileSystemSize, char* volumeName,
                    int volumeNameSize, uint32_t* serial);
bool readVolumeSpace(const char* root, num* total, num* available);
