// Coi file objects: life and references, names, lazy status, the content
// check, and input and output through one stream, a line window and an
// optional whole-file cache. Also the transfer record and archive names.
//
// The line window is the heart of the reading side: readLine serves lines
// out of one 20,530-byte window that is refilled in large blocks only when
// less than half of it remains, so long lines are split, never reallocated.
#include "lib/coi/coi.h"

#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/fsquery.h"
#include "lib/md5.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/result.h"

// Ties a file name to what is known about the file and to the means of reading or writing it. stat
// fills the status fields once, and knownFlags tells which of them need no further query. The I/O
// record is made on first need: open prepares it, rawRead takes bytes from the stream or from
// content held in memory, read converts UTF-16 on top of that, and readLine cuts lines out of the
// window that read fills. open, close and a successful seek drop the buffered lines, which belong
// to the old position. The archive extensions and the transfer record are shared by the whole
// process.
static char* copyText(const char* text) {
  if (!text) return nullptr;
  return dupBytes(text, (long)strlen(text));
}

// ---- life and references -------------------------------------------------------

void Coi::zeroFields() {
  // Frees nothing, so it suits only a fresh object or one whose strings and I/O record destroy has
  // just released.
  name = root = ref = extra = nullptr;
  statStatus = 0;
  knownFlags = 0;
  size = mtime = ctime = 0;
  readable = writable = isDirectory = dirEntry = hidden = noFollow = binary = spare = utf16 = utf16Found = snapfile = link = 0;
  volumeId = fileId = 0;
  refCount = 0;
  io = nullptr;
}

Coi::Coi(const char* newName, const char* newRoot) {
  zeroFields();
  if (!newName) {
    reportError("int. #21161820");
    newName = "";
  }
  // One leading ".\" is dropped, so ".\a.txt" and "a.txt" become the same name. setNameAndRoot
  // stores its name as given.
  if (newName[0] == '.' && newName[1] == '\\') newName += 2;
  name = copyText(newName);
  if (!name) reportError("out of memory: coi.ctr.1");
  if (newRoot) root = copyText(newRoot);
}

// A refusal (references left) is reported by destroy; a destructor cannot pass it on.
Coi::~Coi() { (void)destroy(); }

// Refuses before touching anything while references are held. Otherwise it leaves all pointers
// null, which lets it run twice: deleteSelf calls it, and the destructor calls it again with
// nothing left to free.
int Coi::destroy() {
  if (refCount > 0) return reportError("url has %d refs open, cannot dtr: %s", refCount, getName()) + RESULT_REPORTED;
  if (io && io->fileOpen) {
    reportError("missing close on %s", getName());
    if (io->file) fclose(io->file);
    io->file = nullptr;
    io->fileOpen = 0;
  }
  destroyIoState();
  free(name);
  free(root);
  free(ref);
  free(extra);
  zeroFields();
  return RESULT_DONE;
}

// Bit 1 of flags is for objects made with new. Without it the object stays behind, emptied, and
// its owner disposes of it.
void Coi::deleteSelf(int flags) {
  if (destroy() != 0) return;
  if (flags & 1) delete this;
}

// The twin gets its own strings, a reference count of 0 and no I/O record, so an open stream,
// buffered lines or loaded content stay with the original.
Coi* Coi::copy() const {
  Coi* twin = new (std::nothrow) Coi(getName(), root);
  if (!twin) {
    reportError("out of memory: coi.copy");
    return nullptr;
  }
  if (ref) twin->ref = copyText(ref);
  if (extra) twin->extra = copyText(extra);
  twin->statStatus = statStatus;
  twin->knownFlags = knownFlags;
  twin->size = size;
  twin->mtime = mtime;
  twin->ctime = ctime;
  twin->readable = readable;
  twin->writable = writable;
  twin->isDirectory = isDirectory;
  twin->dirEntry = dirEntry;
  twin->hidden = hidden;
  twin->noFollow = noFollow;
  twin->binary = binary;
  twin->spare = spare;
  twin->utf16 = utf16;
  twin->utf16Found = utf16Found;
  // The content probe sets binary, utf16 and snapfile together under
  // COI_KNOWN_CONTENT; the twin takes all of them, so its known flag is true.
  twin->snapfile = snapfile;
  twin->link = link;
  twin->volumeId = volumeId;
  twin->fileId = fileId;
  return twin;
}

// A new object starts at 0, so its first holder has to take a reference too.
int32_t Coi::incRef() { return ++refCount; }

int32_t Coi::decRef() {
  --refCount;
  if (refCount < 0) reportWarning("ref.cnt underflow (%d): %s\n", refCount, getName());
  return refCount;
}

// Gives up one reference and deletes the object when none is left, so it must come from new. An
// object that was never referenced goes to -1 here, which brings the underflow warning and then
// the deletion.
void releaseCoi(Coi* coi) {
  if (!coi) return;
  if (coi->decRef() <= 0) coi->deleteSelf(1);
}

// ---- names ----------------------------------------------------------------------

const char* Coi::getRoot(bool allowNull) const { return root || allowNull ? root : ""; }
// The condition groups as (ref || allowNull) ? ref : "", so null comes back only to a caller that
// asked for it.
const char* Coi::getRef(bool allowNull) const { return ref || allowNull ? ref : ""; }

// The new text is copied before the old one is freed: the argument may point into the field
// itself, and when memory runs out the old value stays. Null clears the field.
static int replaceText(char*& field, const char* text) {
  char* fresh = nullptr;
  if (text) {
    fresh = copyText(text);
    if (!fresh) return reportError("out of memory: coi.settext") + RESULT_REPORTED;
  }
  free(field);
  field = fresh;
  return RESULT_DONE;
}

int Coi::setRef(const char* text) { return replaceText(ref, text); }
int Coi::setExtra(const char* text) { return replaceText(extra, text); }

int Coi::setNameAndRoot(const char* newName, const char* newRoot) {
  if (!newName) return reportError("int. #21161821") + RESULT_REPORTED;
  if (replaceText(name, newName) != 0) return RESULT_REPORTED;
  // A null root keeps the present one. When copying the root fails, the new name is already in
  // place.
  if (newRoot) return replaceText(root, newRoot);
  return RESULT_DONE;
}

// Points into the text getName returns, so it is not to be freed. "C:\dir\a.txt" and "C:a.txt"
// both give "a.txt", the second through the colon; a name that ends in a backslash gives an empty
// string.
const char* Coi::getBaseName() const {
  const char* text = getName();
  const char* slash = strrchr(text, '\\');
  if (slash) return slash + 1;
  const char* colon = strrchr(text, ':');
  return colon ? colon + 1 : text;
}

const char* Coi::rootrelname() const {
  if (!root) {
    if (traceOn()) printf("coi.rrname.noroot: %s\n", getName());
    return getName();
  }
  const char* relative = pathRelativeTo(root, getName());
  if (*relative == '\\') relative++;
  if (traceOn()) printf("coi.rootrelname: %s\n", relative);
  return relative;
}

// ---- status ---------------------------------------------------------------------

uint8_t Coi::stat() {
  // 0 means not asked yet, 1 answered, 9 failed. A failure is remembered like an answer, so a file
  // created later stays unknown to this object; exists asks the system anew on each call.
  if (statStatus != 0) return statStatus;
  bool dir = false, canRead = false, canWrite = false;
  num modified = 0, bytes = 0;
  FileTimes times = {0, 0};
  if (getFileStat(getName(), &dir, &canRead, &canWrite, &modified, &bytes, &times, nullptr, 0, 0) != 0) {
    statStatus = 9;
    return statStatus;
  }
  size = bytes;
  mtime = modified;
  ctime = times.creationTime;
  readable = canRead;
  writable = canWrite;
  isDirectory = dir;
  knownFlags |= COI_KNOWN_SIZE | COI_KNOWN_TIMES | COI_KNOWN_READABLE | COI_KNOWN_WRITABLE | COI_KNOWN_ISDIR;
  statStatus = 1;
  return statStatus;
}

// A size given through setSize is answered without a query. -1 stands for a file whose status
// could not be read.
num Coi::getSize() {
  if (!(knownFlags & COI_KNOWN_SIZE)) {
    if (statStatus == 0) stat();
    if (statStatus != 1) return -1;
  }
  return size;
}

num Coi::getTime() {
  if (!(knownFlags & COI_KNOWN_TIMES)) {
    if (statStatus == 0) stat();
    if (statStatus != 1) return -1;
  }
  // The choice between the two times is made at each call, so both must be stored whichever option
  // is set.
  return globalOptions.useCreationTime ? ctime : mtime;
}

void Coi::setSize(num bytes) {
  // A later stat, for instance one started by testDir, writes the size on disk over this value.
  size = bytes;
  knownFlags |= COI_KNOWN_SIZE;
}

void Coi::setTimes(num modified, num created) {
  mtime = modified;
  ctime = created;
  knownFlags |= COI_KNOWN_TIMES;
}

void Coi::setIsDir(bool flag) {
  isDirectory = flag;
  knownFlags |= COI_KNOWN_ISDIR;
}

// Marks the content as probed, so isBinary returns this flag without opening the file; utf16 and
// snapfile then stay as they are.
void Coi::setBinary(bool flag) {
  binary = flag;
  knownFlags |= COI_KNOWN_CONTENT;
}

bool Coi::testDir() {
  // In self-test mode the name alone decides and the file system is not asked.
  if (generalSwitches.selfTestMode) return strcmp(getName(), ".") == 0 || strstr(getName(), "dir") != nullptr;
  if (!(knownFlags & COI_KNOWN_ISDIR)) {
    if (statStatus == 0) stat();
    // Set after a failed stat as well: a missing file then counts as no directory without being
    // asked for again.
    knownFlags |= COI_KNOWN_ISDIR;
  }
  return isDirectory != 0;
}

bool Coi::isHidden() {
  if (statStatus == 0) stat();
  return hidden != 0;
}

bool Coi::isNoFollowDir() {
  if (statStatus == 0) stat();
  return noFollow != 0;
}

bool Coi::isWriteableFile() {
  if (isDir()) return false;
  if (statStatus == 0) stat();
  return writable != 0;
}

bool Coi::exists(bool allowDir) const {
  uint32_t attributes = 0;
  if (!pathHasAttributes(getName(), &attributes)) return false;
  return allowDir || !(attributes & ATTRIBUTE_DIRECTORY);
}

bool pathExists(const char* path, bool allowDir) {
  Coi probe(path, nullptr);
  return probe.exists(allowDir);
}

bool Coi::traceOn() { return globalOptions.debug || generalSwitches.coiTrace; }

// ---- content check ----------------------------------------------------------------

bool isTextByte(uint8_t byte) {
  // Bytes from 128 up pass as text. Below 28 only backspace, TAB, LF, form feed, CR, ^Z and ESC
  // do, so a NUL does not.
  if (byte >= 28) return true;
  return byte == 8 || byte == 9 || byte == 10 || byte == 12 || byte == 13 || byte == 26 || byte == 27;
}

static const char snapfileHeader[] = ":snapfile kft,";
static const char clusterHeader[] = ":cluster kft,";
static const char databaseHeader[] = ":velmora-view-database,";

// The data are longer than the header and begin with it.
static bool beginsWithHeader(const char* data, num n, const char* header) {
  num length = (num)strlen(header);
  return n > length && memcmp(data, header, (size_t)length) == 0;
}

static bool hasSuffix(const char* text, const char* suffix) {
  size_t n = strlen(text), m = strlen(suffix);
  return n >= m && strcmp(text + n - m, suffix) == 0;
}

// Probes the start of the file once and stores binary, utf16 and snapfile together. A file that
// cannot be opened gives false without being marked as known, so the next call tries again.
bool Coi::isBinary() {
  if (knownFlags & COI_KNOWN_CONTENT) return binary != 0;
  // open replaces a stream that is already open, and the close below ends it, so a probe in the
  // middle of reading loses the reader's place.
  if (open("rb") != 0) return false;
  const unsigned char* data;
  num n;
  bool knownWithoutNul = false;
  if (io->cache) {
    // Content in memory is looked at where it lies.
    data = (const unsigned char*)io->cache + io->cachePos;
    n = io->cacheSize - io->cachePos < binaryProbeSize ? io->cacheSize - io->cachePos : binaryProbeSize;
    if (n < 0) n = 0;
    io->bytesRead += n;
    knownWithoutNul = io->cacheWithoutNul != 0;
  } else {
    if (!io->window) io->window = (char*)malloc((size_t)LINE_WINDOW_ALLOC);
    if (!io->window) {
      close();
      reportError("out of memory: coi.isbinary");
      return false;
    }
    // The raw read is needed because the byte-order mark must still be there and the encoding is
    // not known yet. The terminator goes in at index n, so the window has to be larger than the
    // probe.
    n = rawRead(io->window, binaryProbeSize);
    if (n > 0) io->window[n] = 0;
    data = (const unsigned char*)io->window;
  }
  uint8_t order = 0;
  if (n >= 2 && data[0] == 0xFF && data[1] == 0xFE) order = UTF16_LITTLE_ENDIAN;
  if (n >= 2 && data[0] == 0xFE && data[1] == 0xFF) order = UTF16_BIG_ENDIAN;
  if (order) {
    // Up to ten characters after the mark must have a text byte in the low half and none in the
    // high half. FF FE 41 00 42 00 gives two characters, 41 and 42 with high byte 0, and passes as
    // little-endian. A file of just the mark passes too.
    num characters = (n - 2) / 2;
    if (characters > 10) characters = 10;
    bool allPass = true;
    for (num i = 0; i < characters && allPass; i++) {
      uint8_t first = data[2 + i * 2], second = data[3 + i * 2];
      uint8_t low = order == UTF16_LITTLE_ENDIAN ? first : second;
      uint8_t high = order == UTF16_LITTLE_ENDIAN ? second : first;
      allPass = isTextByte(low) && !isTextByte(high);
    }
    if (allPass) {
      utf16Found = 1;
      localOptions.utf16FilesDetected++;
      // Without the option only utf16Found records the finding; utf16 stays 0, and the NULs of
      // such a text then make the file binary.
      if (globalOptions.detectUtf16) {
        utf16 = order;
        if (globalOptions.verbose >= 1)
          printf("utf16%s%s: %s\n", order == UTF16_LITTLE_ENDIAN ? "le" : "", order == UTF16_BIG_ENDIAN ? "be" : "",
                 getName());
      }
    }
  }
  bool isBin;
  const char* probe = (const char*)data;
  // A database known by suffix and header is binary even if the probe holds no NUL. Otherwise a
  // NUL decides, except for detected UTF-16, where NULs are part of ordinary characters.
  if (hasSuffix(getName(), ".vldb") && beginsWithHeader(probe, n, databaseHeader))
    isBin = true;
  else
    isBin = utf16 == 0 && n > 0 && !knownWithoutNul && memchr(data, 0, (size_t)n) != nullptr;
  if (beginsWithHeader(probe, n, snapfileHeader) || beginsWithHeader(probe, n, clusterHeader))
    snapfile = 1;
  close();
  setBinary(isBin);
  return isBin;
}

// ---- the I/O record ------------------------------------------------------------------

CoiIoState* Coi::ioState() {
  if (io) return io;
  io = (CoiIoState*)calloc(1, sizeof(CoiIoState));
  if (!io) {
    reportError("out of memory: coi.io");
    return nullptr;
  }
  io->findHandle = NO_FIND_HANDLE;
  return io;
}

// With windowEnd back at 0 the next readLine allocates a new window and reads on from the current
// position of the stream or cache.
void Coi::freeWindow() {
  if (!io) return;
  free(io->window);
  io->window = nullptr;
  io->windowFill = io->windowPos = io->windowEnd = 0;
  io->lineBytes = 0;
}

void Coi::destroyIoState() {
  if (!io) return;
  // Content set by setContentWithin starts inside a larger block, and only the start of that block
  // may be passed to free.
  free(io->cacheBlock ? io->cacheBlock : io->cache);
  free(io->window);
  free(io->findPattern);
  if (io->dirOpen) {
    reportError("missing closeDir() after dir traversal, %p", (void*)io);
    findClose(io->findHandle);   // the listing would otherwise stay open for good
  }
  memset(io, 0, sizeof(*io));
  io->findHandle = NO_FIND_HANDLE;
  free(io);
  io = nullptr;
}

void Coi::dropIoState() {
  // This frees loaded content too, but holds back while a stream or a directory listing is open.
  if (io && !io->fileOpen && !io->dirOpen) destroyIoState();
}

// ---- input and output ------------------------------------------------------------------

int Coi::open(const char* mode) {
  // The transfer record is shared, so opening or closing any object clears it: startTransfer has
  // to come after open to have an effect.
  resetTransferStats();
  if (!ioState()) return RESULT_REPORTED;
  freeWindow();
  io->writeMode = 0;
  io->textMode = 0;
  io->bytesRead = 0;
  io->readStarted = 0;
  io->openTick = (num)getTicks();
  if (io->file) {   // a second open must not leak the first stream
    fclose(io->file);
    io->file = nullptr;
    io->fileOpen = 0;
  }
  const char* streamMode = mode;
  if (strcmp(mode, "rb") == 0) {
  } else if (strcmp(mode, "r") == 0) {
    // Text files are opened in binary as well, since readLine removes the CRs itself. textMode
    // only changes how readLine answers a line with a NUL.
    streamMode = "rb";
    io->textMode = 1;
  } else if (strcmp(mode, "r+b") == 0 || strcmp(mode, "wb") == 0) {
    // read turns UTF-16 into one byte per character, and write has no conversion back.
    if (utf16) return reportError("write to utf-16 file not supported: %s", getName()) + RESULT_REPORTED;
    io->writeMode = 1;
  } else {
    return reportError("unsupported mode \"%s\": %s", mode, getName()) + RESULT_REPORTED;
  }
  if (io->cache) {
    if (io->writeMode) {
      // write refuses to work while content is held in memory, and that content would no longer
      // match the file once it is changed.
      setContent(nullptr, 0, 0);
    } else {
      // Reading from memory opens no stream, so file stays null and fileOpen 0; the later reads
      // look at the cache first.
      io->cachePos = 0;
      return RESULT_DONE;
    }
  }
  io->file = openFile(getName(), streamMode);
  // The caller's message says why (lastErrorDetail): a device under a
  // file's name, which would never end a read, is refused with ENODEV.
  io->openError = io->file ? 0 : errno;
  if (!io->file) return RESULT_REPORTED;
  io->fileOpen = 1;
  return RESULT_DONE;
}

num Coi::rawRead(char* buffer, num bytes) {
  if (io && io->cache) {
    // A request past the end of the content gets what is left, then 0.
    num n = io->cacheSize - io->cachePos;
    if (bytes < n) n = bytes;
    if (n <= 0) return 0;
    memcpy(buffer, io->cache + io->cachePos, (size_t)n);
    io->cachePos += n;
    io->bytesRead += n;
    return n;
  }
  if (!io || !io->file) {
    reportError("read on non-open file: %s", getName());
    return 0;
  }
  num total = 0;
  while (total < bytes) {
    num chunk = bytes - total < COI_IO_CHUNK ? bytes - total : COI_IO_CHUNK;
    size_t got = fread(buffer + total, 1, (size_t)chunk, io->file);
    // A short fread does not end the loop, only one that delivers nothing does. The caller sees
    // end and read error alike, as a count below what it asked for.
    if (got == 0) break;
    total += (num)got;
  }
  io->bytesRead += total;
  return total;
}

num Coi::read(char* buffer, num bytes) {
  if (utf16 && (bytes & 1)) {
    if (bytes == 1) {
      reportError("cannot read ucs-2, buffer too small: %s", getName());
      return 0;
    }
    // An even count keeps a two-byte character from being split between two calls: a request for
    // 4097 bytes reads 4096.
    bytes--;
  }
  num n = rawRead(buffer, bytes);
  if (!io) return n;
  bool firstRead = !io->readStarted;
  io->readStarted = 1;
  if (!utf16) return n;
  const unsigned char* in = (const unsigned char*)buffer;
  num pos = 0;
  // The byte-order mark stands at the start of the file only; further on the
  // same bytes are a character of the text.
  if (firstRead && n >= 2) {
    bool littleMark = in[0] == 0xFF && in[1] == 0xFE, bigMark = in[0] == 0xFE && in[1] == 0xFF;
    if ((utf16 == UTF16_LITTLE_ENDIAN && littleMark) || (utf16 == UTF16_BIG_ENDIAN && bigMark)) pos = 2;
  }
  num out = 0;
  // The conversion works within the buffer itself, as out never overtakes pos. FF FE 41 00 E4 00
  // skips the mark and leaves 41 E4, so 2 is returned: the result counts characters, and less than
  // the request is no sign of the end. A lone last byte is dropped.
  for (; pos + 1 < n && out < bytes; pos += 2) {
    unsigned char low = utf16 == UTF16_LITTLE_ENDIAN ? in[pos] : in[pos + 1];
    unsigned char high = utf16 == UTF16_LITTLE_ENDIAN ? in[pos + 1] : in[pos];
    // Latin-1 maps to itself; anything above 255 would turn into an unrelated letter.
    buffer[out++] = high == 0 ? (char)low : UTF16_UNMAPPED_CHAR;
  }
  if (firstRead) localOptions.utf16FilesRead++;
  return out;
}

// Whether any of the n bytes is a CR, a NUL or a ^Z, which readLine drops or
// replaces; eight bytes at a time.
static bool hasSpecialLineByte(const unsigned char* bytes, int32_t n) {
  const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  int32_t i = 0;
  uint64_t found = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    memcpy(&word, bytes + i, 8);
    // The XOR turns the byte looked for into zero, and subtracting 1 from a zero byte sets its
    // high bit, which the inverted word lets through. Borrows can mark a neighbour of a zero byte
    // too, so this tells whether there is one but not where; findLineEvent needs the exact form.
    uint64_t cr = word ^ (ones * 13), eof = word ^ (ones * 0x1A);
    found |= ((word - ones) & ~word) | ((cr - ones) & ~cr) | ((eof - ones) & ~eof);
  }
  if (found & highs) return true;
  for (; i < n; i++)
    if (bytes[i] == 13 || bytes[i] == 0 || bytes[i] == 0x1A) return true;
  return false;
}

void Coi::refillLineWindow() {
  // The unread rest moves to the front so that the free space lies in one piece behind it. The two
  // areas may overlap, hence memmove. Pointers handed out by peekPlainLines do not survive this.
  memmove(io->window, io->window + io->windowPos, (size_t)io->windowFill);
  io->windowPos = 0;
  // read, not rawRead, so the window holds converted text. When nothing comes, windowEnd goes to
  // 1: the source is used up, but buffered lines are still to be served.
  num got = read(io->window + io->windowFill, LINE_WINDOW_DATA - io->windowFill);
  if (got > 0)
    io->windowFill += (int32_t)got;
  else
    io->windowEnd = 1;
}

// Returns the number of bytes stored, with the LF if there was one, and 0 at the end. A line
// longer than the buffer allows comes in pieces without an LF, and the next call goes on where
// this one stopped.
int32_t Coi::readLine(char* buffer, int32_t length) {
  if (!ioState()) return 0;
  if (length <= LINE_BUFFER_RESERVE + 1) {
    if (length > 0) buffer[0] = '\0';
    return reportError("int. #66 %d\n", length);
  }
  if (!io->window) {
    io->window = (char*)malloc((size_t)LINE_WINDOW_ALLOC);
    if (!io->window) return reportError("out of memory: coi.readline");
    io->windowFill = io->windowPos = io->windowEnd = 0;
  }
  if (io->windowFill < 0 || io->windowFill > LINE_WINDOW_DATA)
    return reportError("int. #62 %d %d\n", io->windowFill < 0, io->windowFill > LINE_WINDOW_DATA);
  if (io->windowPos < 0 || io->windowPos > LINE_WINDOW_DATA)
    return reportError("int. #63 %d %d\n", io->windowPos < 0, io->windowPos > LINE_WINDOW_DATA);
  if (io->windowEnd > 1) return reportError("int. #65\n");
  for (;;) {
    if (io->windowEnd == 0 && io->windowFill < LINE_WINDOW_REFILL) {
      if (io->windowPos + io->windowFill < 0) return reportError("int. #60\n");
      if (io->windowPos + io->windowFill > LINE_WINDOW_DATA) return reportError("int. #61\n");
      if (io->windowFill > LINE_WINDOW_MOVE_LIMIT) return reportError("int. #1515001\n");
      refillLineWindow();
    }
    if (io->windowFill == 0) {
      // 2 means the end has been told to the caller. Another call without open, close or seek in
      // between is reported as an error, so a loop must stop at the first 0.
      io->windowEnd = 2;
      buffer[0] = '\0';
      return 0;
    }
    const unsigned char* source = (const unsigned char*)io->window + io->windowPos;
    int32_t limit = length - LINE_BUFFER_RESERVE, stored = 0, consumed = 0;
    // Most lines hold none of the bytes that are dropped or replaced: such a
    // line is copied as it stands, up to and with its LF.
    int32_t span = io->windowFill < limit ? io->windowFill : limit;
    // The search is held to what fits the buffer; without an LF there, the whole span is taken as
    // one piece of a line.
    const void* lineFeed = memchr(source, '\n', (size_t)span);
    int32_t take = lineFeed ? (int32_t)((const unsigned char*)lineFeed - source) + 1 : span;
    if (!hasSpecialLineByte(source, take)) {
      memcpy(buffer, source, (size_t)take);
      buffer[take] = '\0';
      io->windowPos += take;
      io->windowFill -= take;
      io->lineBytes += take;
      return take;
    }
    bool nulSeen = false;
    while (consumed < io->windowFill && stored < limit) {
      unsigned char c = source[consumed++];
      // CRs go wherever they stand, not only before an LF. "ab", CR, LF consumes 4 bytes and
      // stores 3, and it is the 4 that move the window and lineBytes on.
      if (c == 13) continue;
      if (c == 0 || c == 0x1A) {
        if (c == 0) nulSeen = true;
        buffer[stored++] = '.';
        continue;
      }
      buffer[stored++] = (char)c;
      if (c == 10) break;
    }
    buffer[stored] = '\0';
    io->windowPos += consumed;
    io->windowFill -= consumed;
    io->lineBytes += consumed;
    // In text mode a line with a NUL looks like the end of the data, so a reading loop stops at
    // binary content. The window has moved past that line all the same.
    if (nulSeen && io->textMode) return 0;
    // A stretch of nothing but CRs stores nothing; that is no end of the data.
    if (stored == 0 && consumed > 0) continue;
    return stored;
  }
}

// The first byte of [from, to) that is an LF or a byte readLine changes (CR,
// NUL, ^Z), or -1; *outLineFeed tells which. Sixteen bytes at a time where
// the processor has the instructions, else eight.
static int32_t findLineEvent(const unsigned char* bytes, int32_t from, int32_t to, bool* outLineFeed) {
  int32_t i = from;
#if defined(__SSE2__)
  const __m128i feeds16 = _mm_set1_epi8('\n'), zeros16 = _mm_setzero_si128(), returns16 = _mm_set1_epi8(13),
                ends16 = _mm_set1_epi8(0x1A);
  for (; i + 16 <= to; i += 16) {
    __m128i v = _mm_loadu_si128((const __m128i*)(bytes + i));
    unsigned feeds = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, feeds16));
    __m128i changed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, zeros16), _mm_cmpeq_epi8(v, returns16)),
                                   _mm_cmpeq_epi8(v, ends16));
    unsigned events = feeds | (unsigned)_mm_movemask_epi8(changed);
    if (events) {
      // The lowest bit belongs to the first byte. With a CR at 4 and an LF at 5 events is 0x30, so
      // position 4 is reported and is not a line feed.
      int32_t at = __builtin_ctz(events);
      *outLineFeed = (feeds >> at) & 1;
      return i + at;
    }
  }
#endif
  // Byte positions are read from the low end of the word.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the eight-byte scan needs little-endian words");
  static constexpr uint64_t ones = 0x0101010101010101ull, lows = 0x7F7F7F7F7F7F7F7Full;
  // Adding to the low seven bits cannot carry into the next byte, so exactly the zero bytes are
  // marked. That matters here because the position is read off the result.
  auto zeroBytes = [](uint64_t x) { return ~(((x & lows) + lows) | x | lows); };   // 0x80 per zero byte
  for (; i + 8 <= to; i += 8) {
    uint64_t word;
    memcpy(&word, bytes + i, 8);
    uint64_t feeds = zeroBytes(word ^ (ones * '\n'));
    uint64_t events = feeds | zeroBytes(word) | zeroBytes(word ^ (ones * 13)) | zeroBytes(word ^ (ones * 0x1A));
    if (events) {
      // A match in byte 2 sets bit 23, and 23 / 8 gives 2.
      int32_t at = __builtin_ctzll(events) / 8;
      *outLineFeed = (feeds >> (at * 8 + 7)) & 1;
      return i + at;
    }
  }
  for (; i < to; i++) {
    unsigned char c = bytes[i];
    if (c == '\n' || c == 13 || c == 0 || c == 0x1A) {
      *outLineFeed = c == '\n';
      return i;
    }
  }
  return -1;
}

// Shows a run of whole lines where they lie in the window, without copying or consuming them. The
// pointer holds until the window is refilled, moved or freed; skipPeekedLines with the returned
// byte count then consumes the run. A result of 0 leaves the next line to readLine.
int32_t Coi::peekPlainLines(const char** outText, int32_t length, int32_t maxLineChars, char stopByte,
                            int32_t* outLines) {
  *outText = nullptr;
  *outLines = 0;
  // Before the first readLine there is no window; after the end, nothing to see.
  if (!io || !io->window || io->windowEnd > 1 || length <= LINE_BUFFER_RESERVE + 1) return 0;
  if (io->windowFill < 0 || io->windowPos < 0 || io->windowPos + io->windowFill > LINE_WINDOW_DATA) return 0;
  // Must come before start is taken, because the refill moves the unread bytes.
  if (io->windowEnd == 0 && io->windowFill < LINE_WINDOW_REFILL) refillLineWindow();
  // A line qualifies when readLine would return it whole in one call: its LF
  // within the limit, and none of the bytes readLine changes.
  int32_t limit = length - LINE_BUFFER_RESERVE;
  // The limit includes the LF: at most 80 characters make it 81. A negative maxLineChars leaves
  // only the buffer limit.
  if (maxLineChars >= 0 && maxLineChars + 1 < limit) limit = maxLineChars + 1;
  const unsigned char* start = (const unsigned char*)io->window + io->windowPos;
  int32_t fill = io->windowFill, at = 0, lines = 0;
  // Line by line up to the first LF or changed byte: an LF within the limit
  // ends a qualifying line; anything else ends the run.
  bool stop = fill == 0 || start[0] == (unsigned char)stopByte;
  while (!stop) {
    int32_t to = fill - at < limit ? fill : at + limit;
    bool lineFeed = false;
    int32_t found = findLineEvent(start, at, to, &lineFeed);
    // No event means a line too long or not yet complete in the window, and a changed byte needs
    // the work of readLine. Either way the run ends with the line before.
    if (found < 0 || !lineFeed) break;
    at = found + 1;
    lines++;
    // A line that begins with stopByte is left out of the run, so the caller meets it as the next
    // unread one.
    stop = at >= fill || start[at] == (unsigned char)stopByte;
  }
  *outText = (const char*)start;
  *outLines = lines;
  return at;
}

void Coi::skipPeekedLines(int32_t bytes) {
  // A count beyond the buffered bytes is ignored as a whole. lineBytes moves on here as it does in
  // readLine, so both ways of reading can be mixed.
  if (!io || bytes <= 0 || bytes > io->windowFill) return;
  io->windowPos += bytes;
  io->windowFill -= bytes;
  io->lineBytes += bytes;
}

// Lines buffered in the window belong to the old position: a seek drops them.
static void forgetWindowContent(CoiIoState* io) { io->windowFill = io->windowPos = io->windowEnd = 0; }

int Coi::seek(num offset, int whence) {
  if (whence != SEEK_SET) return reportError("internal: seek: supports only SEEK_SET") + RESULT_REPORTED;
  if (io && io->cache) {
    // The position right behind the last byte is allowed; reads from there return 0.
    if (offset < 0 || offset > io->cacheSize) return reportError("cannot seek to position %s", numToText(offset, 0)) + RESULT_REPORTED;
    io->cachePos = offset;
    forgetWindowContent(io);
    return RESULT_DONE;
  }
  if (!io || !io->file) return reportError("seek on non-open file: %s", getName()) + RESULT_REPORTED;
  // When this fails the buffered lines stay, so reading can go on from them.
  if (seekFile(io->file, offset) != 0) return RESULT_REPORTED;
  forgetWindowContent(io);
  return RESULT_DONE;
}

num Coi::write(const char* data, num bytes) {
  if (io && io->cache) {
    reportError("write: conflict with cached data");
    return 0;
  }
  if (!io || !io->file) {
    reportError("write on non-open file: %s", getName());
    return 0;
  }
  num total = 0;
  while (total < bytes) {
    num chunk = bytes - total < COI_IO_CHUNK ? bytes - total : COI_IO_CHUNK;
    size_t put = fwrite(data + total, 1, (size_t)chunk, io->file);
    total += (num)put;
    // A short write ends the loop, so a result below bytes is the caller's only sign of failure
    // here.
    if ((num)put < chunk) break;
  }
  return total;
}

void Coi::close() {
  resetTransferStats();
  freeWindow();
  // Content in memory outlives close and is only rewound, so it can be opened and read again. A
  // stream that is open beside it is still closed below.
  if (io && io->cache) {
    io->cachePos = 0;
    if (!io->file) return;
  }
  if (!io || !io->file) {
    reportError("close on non-open file: %s", getName());
    return;
  }
  io->fileOpen = 0;
  fclose(io->file);
  io->file = nullptr;
}

int Coi::loadContent(char** outData, num* outSize) {
  if (!outData) return RESULT_REPORTED;
  if (!ioState()) return RESULT_REPORTED;
  // Content already in memory is returned without a look at the file, even if that has changed
  // since.
  if (!io->cache) {
    num bytes = getSize();
    if (bytes < 0) return reportError("unable to read: %s", getName()) + RESULT_REPORTED;
    // The check keeps the sum from wrapping where size_t has 32 bits, which would allocate a small
    // block for a large file.
    if ((uint64_t)bytes + 104 > (uint64_t)SIZE_MAX) return reportError("out of memory: %s\n", getName()) + RESULT_REPORTED;
    char* data = (char*)malloc((size_t)bytes + 104);
    if (!data) return reportError("out of memory: %s\n", getName()) + RESULT_REPORTED;
    // Zeros behind the content end it as a string and leave some room for code that reads a little
    // past the end.
    memset(data + bytes, 0, 100);
    FILE* file = openFile(getName(), "rb");
    if (!file) {
      free(data);
      return reportError("cannot read: %s\n", getName()) + RESULT_REPORTED;
    }
    num got = 0;
    while (got < bytes) {   // freadProgress moves at most 4 GB per call
      // Pieces of at most 1 GB also fit the 32-bit count: 2.5 GB go in three calls.
      num piece = bytes - got < 0x40000000 ? bytes - got : 0x40000000;
      uint32_t n = freadProgress(data + got, (uint32_t)piece, file, 0, 0, nullptr, nullptr);
      got += n;
      if ((num)n < piece) break;
    }
    fclose(file);
    // A file that became shorter since its size was taken fails here; one that grew is cut at the
    // old size.
    if (got != bytes) {
      free(data);
      return reportError("cannot read: %s (%d %d)\n", getName(), (int)got, (int)bytes) + RESULT_REPORTED;
    }
    data[bytes] = '\0';
    // The record owns the buffer from here on. The pointer given to the caller is valid until the
    // content is released or replaced.
    setContent(data, bytes, getTime());
  }
  *outData = io->cache;
  if (outSize) *outSize = io->cacheSize;
  return RESULT_DONE;
}

int Coi::releaseContent() {
  setContent(nullptr, 0, 0);
  return 0;
}

// Takes over buffer, which must come from malloc and must not be the content already held, because
// that is freed first. withoutNul is the caller's word that no NUL is inside; isBinary relies on
// it and skips the search.
void Coi::setContent(char* buffer, num bytes, num time, bool withoutNul) {
  if (!ioState()) return;
  free(io->cacheBlock ? io->cacheBlock : io->cache);
  io->cacheBlock = nullptr;
  io->cache = buffer;
  io->cacheSize = buffer ? bytes : 0;
  io->cachePos = 0;
  io->cacheTime = buffer ? time : 0;
  io->cacheWithoutNul = buffer && withoutNul;
}

void Coi::setContentWithin(char* block, num offset, num bytes, num time, bool withoutNul) {
  setContent(block ? block + offset : nullptr, bytes, time, withoutNul);
  // At offset 0 the content is itself the start of the block and can be freed directly. With
  // offset 512 reads begin at block + 512, while block is what must be freed later.
  if (io && block && offset > 0) io->cacheBlock = block;
}

int32_t Coi::msSinceOpen() const {
  if (!io || io->openTick == 0) return 0;
  // The unsigned difference stays right when the low 32 bits of the tick count wrap: opened at
  // 0xFFFFFFF0 and asked at 0x10 gives 32.
  return (int32_t)((uint32_t)getTicks() - (uint32_t)io->openTick);
}

const char* Coi::lastErrorDetail() const {
  if (io && io->openError) return openFailureReason(getName(), io->openError);
  return pathRefusalReason(getName());
}

// ---- archive names ----------------------------------------------------------------

const char* archiveExtensions[ARCHIVE_EXTENSION_SLOTS];
// archiveExtensions keeps pointers into this buffer, so it has to last as long as the table.
static char archiveEnvironmentText[ARCHIVE_ENVIRONMENT_CHARS + 1];
static const char* const builtInArchiveExtensions[] = {".zip", ".jar", ".ear", ".war", ".aar", ".xpi"};

void loadArchiveExtensions() {
  int count = 0;
  for (const char* extension : builtInArchiveExtensions) archiveExtensions[count++] = extension;
  // isArchiveName stops at the first null, so the unused slots must be cleared.
  for (int i = count; i < ARCHIVE_EXTENSION_SLOTS; i++) archiveExtensions[i] = nullptr;
  const char* environment = getenv("KFT_ZIP_EXT");
  if (!environment) return;
  copyString(archiveEnvironmentText, environment, sizeof(archiveEnvironmentText));
  char* cursor = archiveEnvironmentText;
  for (;;) {
    // Each word runs from a dot over letters and digits, and what lies between words is skipped.
    // ".cbz;.tar" gives two entries, with the ';' overwritten by a terminator.
    char* word = strchr(cursor, '.');
    if (!word) return;
    char* end = word + 1;
    while (isalnum((unsigned char)*end)) end++;
    // Noted before the terminator is written, because afterwards the end of the text could not be
    // told from a separator and the cursor would step past it.
    bool atEnd = *end == '\0';
    *end = '\0';
    if (count >= ARCHIVE_EXTENSION_MAX) {
      fprintf(stderr, "Error: too many extensions in KFT_ZIP_EXT\n");
      return;
    }
    archiveExtensions[count++] = word;
    if (atEnd) return;
    cursor = end + 1;
  }
}

namespace {
// Fills the table during static initialisation. Static constructors of other translation units may
// run before it, so they cannot count on the extensions.
struct ArchiveExtensionsInit {
  ArchiveExtensionsInit() { loadArchiveExtensions(); }
} archiveExtensionsInit;
}  // namespace

bool isArchiveName(const char* name) {
  size_t length = strlen(name);
  if (hasPrefix(name, "http://")) {
    const char* query = strrchr(name, '?');
    // Only the part before the last '?' is compared, so an http name that ends in "a.zip?x=1"
    // still counts as an archive.
    if (query) length = (size_t)(query - name);
  }
  for (int i = 0; i < ARCHIVE_EXTENSION_SLOTS && archiveExtensions[i]; i++) {
    size_t extensionLength = strlen(archiveExtensions[i]);
    if (extensionLength <= length && compareNoCaseN(name + length - extensionLength, archiveExtensions[i],
                                                    (long)extensionLength) == 0)
      return true;
  }
  return false;
}

bool isArchiveToken(const char* name) { return name[0] != exclusionChar && isArchiveName(name); }

// ---- the current transfer ----------------------------------------------------------

TransferStats transferStats;

// Clears the name first, so a null name simply ends the current transfer. done and total are left
// alone; resetTransferStats clears them.
void startTransfer(const char* name) {
  transferStats.name[0] = '\0';
  transferStats.startTick = 0;
  if (!name) return;
  copyString(transferStats.name, name, sizeof(transferStats.name));
  transferStats.startTick = (num)getTicks();
}

const TransferStats* getTransferStats(num* elapsed, num* done, num* total) {
  // Without a named transfer the three outputs are not written, so the caller must check for null
  // before using them.
  if (!transferStats.name[0]) return nullptr;
  if (transferStats.startTick == 0) {
    *elapsed = *done = *total = 0;
  } else {
    *elapsed = (num)getTicks() - transferStats.startTick;
    *done = transferStats.done;
    *total = transferStats.total;
  }
  return &transferStats;
}

num addTransferDone(num bytes) { return transferStats.done += bytes; }
void setTransferTotal(num bytes) { transferStats.total = bytes; }

void resetTransferStats() {
  transferStats.name[0] = '\0';
  transferStats.startTick = 0;
  transferStats.done = 0;
  transferStats.total = 0;
}
