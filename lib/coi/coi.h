// Coi: the library's object for one file or directory named by a path. It
// carries the name and the walk root it was found under, reads its status
// (size, times, attributes) lazily and at most once, examines its content at
// most once (binary, UTF-16, snapfile), counts references, and once any input
// or output is done owns an I/O record: the open stream, a line window and an
// optional whole-file cache. Directory traversal (openDir, nextEntry,
// closeDir) lives in traversal.cpp.
//
// Also here: the current-transfer record that opening and closing reset, and
// the list of archive extensions (six built in, more from KFT_ZIP_EXT).
//
// Names are Windows paths; only the calls of osfile.h meet the system.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/basic.h"
#include "lib/genopts.h"   // the switches read here: selfTestMode, coiTrace (generalSwitches), exclusionChar

// ---- limits ---------------------------------------------------------------------

const int32_t LINE_WINDOW_DATA = 20530;     // bytes of data in the line window
const int32_t LINE_WINDOW_ALLOC = 20630;    // bytes allocated for it
const int32_t LINE_WINDOW_REFILL = 10165;   // refilled when fewer bytes remain unread
const int32_t LINE_WINDOW_MOVE_LIMIT = 10265;
const int32_t LINE_BUFFER_RESERVE = 10;     // readLine stores at most length - 10 characters
const int32_t binaryProbeSize = 4096;       // bytes examined by Coi::isBinary
const num COI_IO_CHUNK = 10000000;          // bytes per C-runtime read or write

// knownFlags bits.
const uint32_t COI_KNOWN_SIZE = 0x01;
const uint32_t COI_KNOWN_TIMES = 0x02;
const uint32_t COI_KNOWN_READABLE = 0x04;
const uint32_t COI_KNOWN_WRITABLE = 0x08;
const uint32_t COI_KNOWN_ISDIR = 0x10;
const uint32_t COI_KNOWN_LISTING1 = 0x20;   // set by a directory listing
const uint32_t COI_KNOWN_LISTING2 = 0x40;   // set by a directory listing
const uint32_t COI_KNOWN_CONTENT = 0x80;

const uint8_t UTF16_LITTLE_ENDIAN = 0xFE;
const uint8_t UTF16_BIG_ENDIAN = 0xEF;
const char UTF16_UNMAPPED_CHAR = '?';   // a UTF-16 character above 255 read as 8-bit text

// ---- records --------------------------------------------------------------------

// Input and output state of one Coi; created zeroed on first use.
// Invariants: 0 <= windowPos, 0 <= windowFill, windowPos + windowFill <= LINE_WINDOW_DATA.
struct CoiIoState {
  uint8_t dirOpen;       // a directory traversal is open
  uint8_t fileOpen;      // a stream is open
  uint8_t writeMode;     // opened "r+b" or "wb"
  uint8_t textMode;      // opened "r": readLine ends the text at a NUL byte
  num bytesRead;         // bytes delivered by raw reads since the last open
  uint8_t readStarted;   // at least one read since the last open
  int32_t openError;     // errno of the last open when it failed, else 0
  num openTick;          // getTicks at the last open, ms
  char* window;          // line window of readLine, probe buffer of isBinary (owned)
  int32_t windowFill;    // unread bytes in the window
  int32_t windowPos;     // offset of the first unread byte
  int32_t windowEnd;     // 0 more may come; 1 source exhausted; 2 all delivered
  num lineBytes;         // bytes consumed by readLine
  char* cache;           // whole-file content (owned), or null
  num cacheSize;         // bytes in the cache
  num cachePos;          // read position in the cache
  num cacheTime;         // modification time of the file when the cache was loaded
  uint8_t cacheWithoutNul;   // whoever set the cache found no NUL byte in it
  char* cacheBlock;      // the allocation the cache lies in (owned) when the cache does not start it, or null
  char* findPattern;     // traversal pattern: the directory joined with "*" (owned)
  uint8_t findStarted;   // the first find call was made
  intptr_t findHandle;   // traversal handle, -1 when none
  FILE* file;            // the open stream
};

struct FindRecord;

struct Coi {
  char* name;            // the path, without a leading ".\" (owned)
  char* root;            // walk root the entry was found under (owned), or null
  char* ref;             // reference name, the partner path of a comparison (owned), or null
  char* extra;           // free text of a command (owned), or null
  uint8_t statStatus;    // 0 not read yet, 1 read, 9 reading failed
  uint32_t knownFlags;   // COI_KNOWN_... bits
  num size;              // bytes
  num mtime;             // modification time, seconds since 1970
  num ctime;             // creation time, seconds since 1970
  uint8_t readable;
  uint8_t writable;
  uint8_t isDirectory;   // the is-directory attribute (read it through isDir())
  uint8_t dirEntry;      // came from a directory listing and is a directory
  uint8_t hidden;        // hidden or system (set from directory listings only)
  uint8_t noFollow;      // the walk must not descend into it under -nofo
  uint8_t binary;        // result of isBinary
  uint8_t spare;
  uint8_t utf16;         // 0, UTF16_LITTLE_ENDIAN or UTF16_BIG_ENDIAN
  uint8_t utf16Found;    // the content has a UTF-16 byte-order mark and text, whether or not it is read so
  uint8_t snapfile;      // content begins with a snapfile or cluster header
  uint8_t link;          // a directory listing found a symbolic link (on Windows a reparse point) here
  uint64_t volumeId;     // identity of what the name reaches, as the listing gave it (lib/osfile.h
  uint64_t fileId;       // FileIdentity); both 0: not known
  int32_t refCount;      // references held
  CoiIoState* io;        // created on first use (owned), or null

  // Life and references. An object with references left is never destroyed:
  // destroy() and deleteSelf() report it and leave the object as it is.
  Coi(const char* name, const char* root);
  ~Coi();
  Coi(const Coi&) = delete;
  Coi& operator=(const Coi&) = delete;
  [[nodiscard]] int destroy();                  // 0 done, 9 refused (references left)
  void deleteSelf(int flags);     // destroy; bit 0 also frees a heap object
  Coi* copy() const;              // new heap object with every field and known flag, refCount 0, no I/O record
  int32_t incRef();
  int32_t decRef();
  int32_t getRefCount() const { return refCount; }

  // Names.
  const char* getName() const { return name ? name : ""; }
  const char* getRoot(bool allowNull) const;
  const char* getRef(bool allowNull) const;
  const char* getExtra() const { return extra; }
  [[nodiscard]] int setRef(const char* text);
  [[nodiscard]] int setExtra(const char* text);
  [[nodiscard]] int setNameAndRoot(const char* newName, const char* newRoot);
  const char* getBaseName() const;
  const char* rootrelname() const;

  // Status, read lazily.
  uint8_t stat();
  num getSize();
  num getTime();
  void setSize(num bytes);
  void setTimes(num modified, num created);
  void setIsDir(bool flag);
  void setBinary(bool flag);
  uint8_t getStatStatus() const { return statStatus; }
  bool hasKnownProperties() const { return knownFlags != 0; }
  bool testDir();
  bool isDir() { return testDir(); }
  bool isHidden();
  bool isNoFollowDir();
  bool isDirNoFollow() { return isDir() && noFollow; }
  bool isWriteableFile();
  bool exists(bool allowDir) const;
  static bool traceOn();

  // Content check.
  bool isBinary();
  uint8_t getUtf16Mode() const { return utf16; }
  bool hasUtf16Content() const { return utf16Found != 0; }   // known after isBinary
  bool isSnapfile() const { return snapfile != 0; }

  // Input and output.
  CoiIoState* ioState();
  [[nodiscard]] int open(const char* mode);
  int32_t readLine(char* buffer, int32_t length);
  // The whole lines at the read position that readLine(buffer, length) would
  // return one by one exactly as they stand in the file: each ends in LF, is
  // no longer than maxLineChars characters before it (below 0: no bound),
  // does not begin with stopByte and holds no CR, NUL or ^Z. Their bytes, or
  // 0 when the next line is not such a line (or readLine was not called yet);
  // *outText points at them in the line window, valid until the next read,
  // and *outLines counts them. Nothing is consumed: skipPeekedLines does that.
  int32_t peekPlainLines(const char** outText, int32_t length, int32_t maxLineChars, char stopByte,
                         int32_t* outLines);
  void skipPeekedLines(int32_t bytes);
  num read(char* buffer, num size);
  num rawRead(char* buffer, num size);
  int seek(num offset, int whence);
  num write(const char* data, num size);
  void close();
  [[nodiscard]] int loadContent(char** outData, num* outSize);
  [[nodiscard]] int releaseContent();
  // Content in memory to read instead of the file (owned); withoutNul when
  // the caller has looked at every byte and found no NUL.
  void setContent(char* buffer, num bytes, num time, bool withoutNul = false);
  // The same for content that lies offset bytes into the allocation block
  // (owned from now on).
  void setContentWithin(char* block, num offset, num bytes, num time, bool withoutNul);
  // Frees the I/O record and its buffers now, on the caller's thread, when
  // no file or folder is open through it (the next use makes a new one).
  void dropIoState();
  bool isFileOpen() const { return io && io->fileOpen; }
  bool hasIoState() const { return io != nullptr; }
  bool isDirOpen() const { return io && io->dirOpen; }
  int32_t msSinceOpen() const;
  // Why the last open failed, for the caller's message: " (not found)",
  // " (access denied)", " (a device, not a file)", ... (lib/osfile.h).
  const char* lastErrorDetail() const;

  // Directory traversal (traversal.cpp).
  [[nodiscard]] int openDir();
  Coi* nextEntry();
  Coi* nextEntryExceptSelf();
  void closeDir();
  void fillFromFindData(const FindRecord& found);
  // A new entry of this directory for a listed record (one reference, owned
  // by the caller), named and rooted as nextEntry names them; null when
  // memory runs out (reported). Makes no system call.
  Coi* makeListedEntry(const FindRecord& found) const;

 private:
  void zeroFields();
  void freeWindow();
  // Moves the unread bytes of the line window to its start and reads more
  // behind them; at the end of the file it sets windowEnd to 1.
  void refillLineWindow();
  void destroyIoState();
  [[nodiscard]] int rawOpenDir();
  Coi* rawNextEntry();
  void rawCloseDir();
};

// Drops one reference and deletes the heap object when none remain.
void releaseCoi(Coi* coi);

bool isTextByte(uint8_t byte);

// Whether the path names a file (or, with allowDir, a directory), looked at as
// a Coi of that name would see it (a leading ".\" dropped).
bool pathExists(const char* path, bool allowDir);

// ---- archive names ----------------------------------------------------------------

const int ARCHIVE_EXTENSION_SLOTS = 41;
const int ARCHIVE_EXTENSION_MAX = 37;        // built-in six included
const int ARCHIVE_ENVIRONMENT_CHARS = 189;   // characters of KFT_ZIP_EXT looked at

extern const char* archiveExtensions[ARCHIVE_EXTENSION_SLOTS];   // null-terminated

// Rebuilds the list: the six built-in extensions, then those of KFT_ZIP_EXT.
void loadArchiveExtensions();
bool isArchiveName(const char* name);
bool isArchiveToken(const char* name);

// ---- the current transfer ----------------------------------------------------------

const int TRANSFER_NAME_CHARS = 200;

struct TransferStats {
  char name[TRANSFER_NAME_CHARS + 1];   // operation, empty when none
  num startTick;                        // ms, 0 when no operation runs
  num done;                             // bytes
  num total;                            // bytes
};

extern TransferStats transferStats;

void startTransfer(const char* name);
const TransferStats* getTransferStats(num* elapsed, num* done, num* total);
num addTransferDone(num bytes);
void setTransferTotal(num bytes);
void resetTransferStats();
