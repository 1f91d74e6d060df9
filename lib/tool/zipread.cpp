// Zip archive reading: the central directory list, the local header walk with
// its digest, DOS times and 64-bit stream positions.
#include "lib/tool/zipread.h"

#include <cstring>
#include <ctime>
#include <new>

#include "lib/filelist.h"
#include "lib/fileset/walk.h"
#include "lib/md5.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/tables.h"

// ---- helpers ----------------------------------------------------------------------

uint32_t readLe16(const uint8_t* bytes, int32_t offset) {
  // Built byte by byte, so the result depends on neither the machine's byte order nor alignment:
  // 0x34 0x12 gives 0x1234. The caller must make sure that offset + 1 still lies in the buffer.
  return (uint32_t)bytes[offset] | ((uint32_t)bytes[offset + 1] << 8);
}

// Combines two 16-bit halves, low half first: 78 56 34 12 (hex) gives 0x12345678. Reads up to
// offset + 3 without a bounds check.
uint32_t readLe32(const uint8_t* bytes, int32_t offset) {
  return readLe16(bytes, offset) | (readLe16(bytes, offset + 2) << 16);
}

// Uses the 64-bit calls because a plain ftell returns a long, which has 32 bits on Windows and
// cannot express positions beyond 2 GB. On failure *outPosition keeps its old value.
int32_t getFilePos(FILE* file, num* outPosition, const char* name) {
#ifdef _WIN32
  num position = (num)_ftelli64(file);
#else
  num position = (num)ftello(file);
#endif
  if (position < 0) return reportError("getpos failed on %s\n", name) + RESULT_REPORTED;
  *outPosition = position;
  return RESULT_DONE;
}

// Seeks from the start of the file. A negative position is refused before the seek, and a failure
// is reported under the given name.
int32_t setFilePos(FILE* file, num position, const char* name) {
#ifdef _WIN32
  bool done = position >= 0 && _fseeki64(file, position, SEEK_SET) == 0;
#else
  bool done = position >= 0 && fseeko(file, (off_t)position, SEEK_SET) == 0;
#endif
  if (!done) return reportError("setpos failed on %s\n", name) + RESULT_REPORTED;
  return RESULT_DONE;
}

// Unpacks the DOS date (high 16 bits) and time (low 16 bits) and reads them as local time.
// 0x5a2163c5 has year 45, month 1, day 1, hour 12, minute 30 and 5 two-second units: 2025-01-01
// 12:30:10.
num dosTimeToTime(uint32_t dosTime) {
  struct tm broken;
  memset(&broken, 0, sizeof(broken));
  // Lets mktime find out whether daylight saving applied on that date; with 0, summer times would
  // come out shifted.
  broken.tm_isdst = -1;
  broken.tm_year = (int)((dosTime >> 25) & 0x7f) + 80;
  broken.tm_mon = (int)((dosTime >> 21) & 0x0f) - 1;
  broken.tm_mday = (int)((dosTime >> 16) & 0x1f);
  broken.tm_hour = (int)((dosTime >> 11) & 0x1f);
  broken.tm_min = (int)((dosTime >> 5) & 0x3f);
  broken.tm_sec = (int)(dosTime & 0x1f) * 2;
  // mktime normalises fields out of range instead of refusing them: a DOS time of 0 has month 0
  // and day 0 and becomes 1979-11-30.
  num result = (num)mktime(&broken);
  // A 32-bit time_t wraps from 2038-01-18 on.
  if (dosTime >= 0x74320000u && result < 0x70000000) result = -1;
  // Catches both mktime's -1 and the wrapped value from above, so callers get the largest signed
  // 32-bit time instead of a negative one.
  if (result < 0) result = 0x7fffffff;
  return result;
}

// Changes the name in place. It has to run before endsWithBackslash, which recognises a directory
// by its last character.
static void slashesToBackslashes(char* name) {
  for (char* p = name; *p; p++)
    if (*p == '/') *p = '\\';
}

// The length test comes first because an empty name has no last character to look at.
static bool endsWithBackslash(const char* name) {
  size_t length = strlen(name);
  return length > 0 && name[length - 1] == '\\';
}

static int32_t refuseZip64(const char* archivePath) {
  return reportError("zip64 archive not supported: %s\n", archivePath) + RESULT_REPORTED;
}

// A short read counts as failure. A count of 0 succeeds, so an entry with an empty name passes.
static bool readExactly(FILE* file, void* buffer, size_t count) { return fread(buffer, 1, count, file) == count; }

// ---- the central directory ------------------------------------------------------------

// The end record of the archive: its position and the central directory's
// offset; false when there is none (the offset is then 0). *outZip64 tells an
// archive that needs zip64 fields.
static int32_t findEndRecord(FILE* file, const char* path, num size, num* outEnd, num* outCentral, bool* outZip64) {
  *outEnd = size;
  *outCentral = 0;
  *outZip64 = false;
  // Too short for an end record: the defaults stay, and the caller then looks for headers from
  // offset 0 up to the end of the file.
  if (size < ZIP_END_RECORD_SIZE) return RESULT_DONE;
  // The extra 20 bytes leave room for a zip64 locator in front of the earliest end record searched
  // for. A smaller archive is read from its start.
  num windowStart = size > ZIP_END_SEARCH_LIMIT + 20 ? size - ZIP_END_SEARCH_LIMIT - 20 : 0;
  int32_t windowSize = (int32_t)(size - windowStart);
  uint8_t* window = new (std::nothrow) uint8_t[(size_t)windowSize];
  if (!window) return reportError("out of memory: %s\n", path) + RESULT_REPORTED;
  int32_t result = setFilePos(file, windowStart, path);
  if (result == RESULT_DONE && !readExactly(file, window, (size_t)windowSize)) result = RESULT_NOTHING_DONE;
  if (result == RESULT_DONE) {
    // Goes backwards, so the match nearest the end of the archive wins. It starts at the last
    // place where a whole record fits, which keeps the field reads below inside the window.
    for (int32_t at = windowSize - ZIP_END_RECORD_SIZE; at >= 0; at--) {
      if (readLe32(window, at) != ZIP_END_SIGNATURE) continue;
      // The record's comment must end at the end of the archive or before.
      if (at + ZIP_END_RECORD_SIZE + (int32_t)readLe16(window, at + 20) > windowSize) continue;
      *outEnd = windowStart + at;
      uint32_t entries = readLe16(window, at + 10);
      uint32_t offset = readLe32(window, at + 16);
      // The locator takes the 20 bytes directly before the end record; at >= 20 keeps this read
      // from starting before the window.
      bool locator = at >= 20 && readLe32(window, at - 20) == ZIP64_LOCATOR_SIGNATURE;
      *outZip64 = locator || entries == 0xffff || offset == 0xffffffffu;
      *outCentral = offset;
      break;
    }
  }
  delete[] window;
  // A short read or a missing record is no error here: the caller goes on with the defaults set at
  // the top. Errors already reported are passed on.
  return result == RESULT_REPORTED ? result : RESULT_DONE;
}

// Finds the end record, then walks the central headers from the directory's offset up to that
// record, adding an entry per header. Damaged header fields end the walk but keep the entries read
// so far; a zip64 archive or an entry the list refuses gives RESULT_REPORTED.
int32_t listZipCentralDir(const char* archivePath, FileList& list) {
  FILE* file = openFile(archivePath, "rb");
  if (!file) return reportError("unable to open: %s\n", archivePath) + RESULT_REPORTED;
  num size = sizeOfOpenFile(file);
  num endRecord = 0, position = 0;
  bool zip64 = false;
  int32_t result = size < 0 ? reportError("getpos failed on %s\n", archivePath) + RESULT_REPORTED
                            : findEndRecord(file, archivePath, size, &endRecord, &position, &zip64);
  if (result == RESULT_DONE && zip64) result = refuseZip64(archivePath);
  if (result == RESULT_DONE && position > endRecord) position = endRecord;   // a damaged offset: nothing to read
  if (result == RESULT_DONE) result = setFilePos(file, position, archivePath);

  uint8_t fields[ZIP_CENTRAL_FIELDS];
  char name[ZIP_LIST_NAME_LIMIT + 1];
  uint8_t signature[4];
  // At the top of the loop the stream stands at position, where the next signature is expected.
  // The bound keeps the walk from running into the end record.
  while (result == RESULT_DONE && position + 4 <= endRecord && readExactly(file, signature, 4)) {
    if (readLe32(signature, 0) != ZIP_CENTRAL_SIGNATURE) {
      // Not a header here: look one byte further on.
      position++;
      // Reading the signature moved the stream four bytes on, so it must be set back to advance by
      // one byte.
      if (setFilePos(file, position, archivePath) != RESULT_DONE) break;
      continue;
    }
    // The signature is already consumed, so the offsets below are four less than in the full
    // header: the uncompressed size, at 24 there, is at 20 here.
    if (!readExactly(file, fields, ZIP_CENTRAL_FIELDS)) break;
    uint32_t dosTime = readLe32(fields, 8);
    uint32_t compressed = readLe32(fields, 16);
    uint32_t uncompressed = readLe32(fields, 20);
    uint32_t nameLength = readLe16(fields, 24);
    uint32_t extraLength = readLe16(fields, 26);
    uint32_t commentLength = readLe16(fields, 28);
    // The sum is formed in num, starting from position, so the three 16-bit lengths cannot
    // overflow it.
    num next = position + 4 + ZIP_CENTRAL_FIELDS + nameLength + extraLength + commentLength;
    // The name limit also protects the buffer, which has room for that many characters and a
    // terminator.
    if (nameLength > (uint32_t)ZIP_LIST_NAME_LIMIT || next > endRecord) break;   // damaged: keep what was read
    // All ones in a 32-bit size means that the real value is in a zip64 extra field. Entries added
    // before this one stay in the list.
    if (compressed == 0xffffffffu || uncompressed == 0xffffffffu) {
      result = refuseZip64(archivePath);
      break;
    }
    if (!readExactly(file, name, nameLength)) break;
    name[nameLength] = '\0';
    slashesToBackslashes(name);
    // Zip marks a directory by a trailing slash, by now a backslash; such entries are listed under
    // withDirs only.
    if (!endsWithBackslash(name) || globalOptions.withDirs) {
      if (list.addFile(name, "", dosTimeToTime(dosTime), (num)uncompressed, 0) != 0) {
        result = RESULT_REPORTED;
        break;
      }
    }
    // Jumps over the extra field and the comment, which were not read.
    position = next;
    if (setFilePos(file, position, archivePath) != RESULT_DONE) break;
  }
  fclose(file);
  return result;
}

// ---- the local headers ------------------------------------------------------------------

// Feeds count bytes from the stream into the digest and the byte total.
// RESULT_DONE, or RESULT_NOTHING_DONE when the stream ended before.
static int32_t digestBytes(FILE* file, num count, KFTMD5* digest, uint8_t* block) {
  while (count > 0) {
    // Compared as num before the cast, so a count too large for size_t is not cut off.
    size_t want = count < ZIP_DIGEST_BLOCK ? (size_t)count : (size_t)ZIP_DIGEST_BLOCK;
    size_t got = fread(block, 1, want, file);
    if (got > 0) {
      if (digest) digest->update(block, (uint32_t)got);
      scanTotalBytes += (num)got;
    }
    // What was read before the end is already in the digest and the total. checkZipLocalEntries
    // relies on this when it asks for more bytes than remain.
    if (got < want) return RESULT_NOTHING_DONE;
    count -= (num)got;
  }
  return RESULT_DONE;
}

// The data of an entry whose sizes follow it: finds the data descriptor behind
// the data (with or without its signature), whose compressed size equals the
// distance from the data's start and which is followed by the next header.
// The data's length, the descriptor's length and the uncompressed size; false
// when no descriptor fits. The stream position is left anywhere.
static bool findDataDescriptor(FILE* file, num dataStart, num size, uint8_t* block, num* outLength,
                               int32_t* outDescriptorLength, num* outUncompressed) {
  // The longest pattern: signature (4), CRC and two sizes (12), next header's signature (4).
  // Chunks overlap by this much, so a descriptor across a chunk's end is seen whole in the next
  // one.
  const int32_t overlap = 20;
  for (num chunkStart = dataStart; chunkStart < size; chunkStart += ZIP_DIGEST_BLOCK - overlap) {
    if (setFilePos(file, chunkStart, "archive") != RESULT_DONE) return false;
    int32_t got = (int32_t)fread(block, 1, (size_t)ZIP_DIGEST_BLOCK, file);
    for (int32_t i = 0; i + 16 <= got; i++) {
      // The data's length if the descriptor starts at i. With dataStart 100 and a descriptor at
      // 150 the length is 50. With a signature, the compressed size is at 158 and the next header
      // at 166 (descriptor length 16); without one they are at 154 and 162 (length 12).
      num length = chunkStart - dataStart + i;
      bool withSignature = readLe32(block, i) == ZIP_DESCRIPTOR_SIGNATURE && i + 20 <= got &&
                           readLe32(block, i + 8) == (uint32_t)length;
      int32_t fieldsAt = withSignature ? i + 4 : i;
      if (!withSignature && readLe32(block, i + 4) != (uint32_t)length) continue;
      int32_t followsAt = fieldsAt + 12;
      // Compressed data can contain a matching number by chance, so a header must follow as well.
      // Behind the last entry that is a central header, hence the two signatures.
      uint32_t follows = readLe32(block, followsAt);
      if (follows != ZIP_LOCAL_SIGNATURE && follows != ZIP_CENTRAL_SIGNATURE) continue;
      *outLength = length;
      *outDescriptorLength = followsAt - i;
      *outUncompressed = readLe32(block, fieldsAt + 8);
      return true;
    }
    if (got < ZIP_DIGEST_BLOCK) break;
  }
  return false;
}

// Prints a message for results 1 and 2 of matchFile and nothing for others. The static flags give
// each longer hint once per run of the program, not once per archive.
static void reportEntryInList(const char* name, num size, const char* archivePath, FileList& list) {
  static bool outdatedExplained = false, mismatchExplained = false;
  int32_t found = list.matchFile(name, size);
  if (found == 1) {
    printAndRecordMessage("info   : outdated file \"%s\" in archive \"%s\"", name, archivePath);
    if (!outdatedExplained) {
      outdatedExplained = true;
      printAndRecordMessage("info   : if you want to cleanup your archive tree later, see 10-stale-list.txt");
    }
    (void)addStaleArchive(archivePath);   // reported by the list; the check goes on
  } else if (found == 2) {
    printAndRecordMessage("error  : size mismatch of \"%s\" in archive \"%s\"", name, archivePath);
    if (!mismatchExplained) {
      mismatchExplained = true;
      printAndRecordMessage("error  : maybe the file is too large, empty, unaccessible, or not zip compatible.");
    }
  }
}

// One local entry behind its signature (already read and digested).
static int32_t checkLocalEntry(FILE* file, const char* archivePath, num size, KFTMD5* digest, FileList& list,
                               bool collect, uint8_t* block, char* name) {
  uint8_t fields[ZIP_LOCAL_FIELDS];
  num fieldsAt = 0;
  if (getFilePos(file, &fieldsAt, archivePath) != RESULT_DONE) return RESULT_REPORTED;
  if (!readExactly(file, fields, ZIP_LOCAL_FIELDS))
    return reportError("archive cut short: %s\n", archivePath) + RESULT_REPORTED;
  // The digest must receive the archive's bytes in file order and once each: the signature in the
  // caller, then these fields, the name, and last the extra field, data and descriptor.
  if (digest) digest->update(fields, ZIP_LOCAL_FIELDS);
  scanTotalBytes += ZIP_LOCAL_FIELDS;
  uint32_t flags = readLe16(fields, 2);
  num time = dosTimeToTime(readLe32(fields, 6));
  num compressed = readLe32(fields, 14);
  num uncompressed = readLe32(fields, 18);
  uint32_t nameLength = readLe16(fields, 22);
  uint32_t extraLength = readLe16(fields, 24);
  if (compressed == 0xffffffffu || uncompressed == 0xffffffffu) return refuseZip64(archivePath);
  if (nameLength > (uint32_t)ZIP_CHECK_NAME_LIMIT)
    return reportError("name too long in archive: %s\n", archivePath) + RESULT_REPORTED;
  num dataStart = fieldsAt + ZIP_LOCAL_FIELDS + nameLength + extraLength;
  // The test against size comes first, so an entry reaching beyond the archive is refused before
  // its name is read.
  if (dataStart > size || !readExactly(file, name, nameLength))
    return reportError("archive cut short: %s\n", archivePath) + RESULT_REPORTED;
  // Must come before slashesToBackslashes, or the digest would cover the changed name instead of
  // the archive's bytes.
  if (digest) digest->update(name, nameLength);
  scanTotalBytes += nameLength;
  name[nameLength] = '\0';
  slashesToBackslashes(name);

  num dataLength = compressed;
  int32_t descriptorLength = 0;
  // The writer did not know the sizes in advance and put them behind the data, so the data's
  // length has to be searched for.
  if ((flags & ZIP_FLAG_DESCRIPTOR) && compressed == 0) {
    if (!findDataDescriptor(file, dataStart, size, block, &dataLength, &descriptorLength, &uncompressed))
      return reportError("cannot find the end of \"%s\" in archive \"%s\"\n", name, archivePath) + RESULT_REPORTED;
    // The search moved the stream without digesting anything. Go back to just behind the name,
    // where the extra field still waits to be digested.
    if (setFilePos(file, fieldsAt + ZIP_LOCAL_FIELDS + nameLength, archivePath) != RESULT_DONE)
      return RESULT_REPORTED;
  }
  // Checked before the list is touched, so an entry cut short is neither added nor compared.
  if (dataStart + dataLength + descriptorLength > size)
    return reportError("archive cut short: %s\n", archivePath) + RESULT_REPORTED;

  if (collect) {
    if (list.addFile(name, "", time, uncompressed, 0) != 0) return RESULT_REPORTED;
  } else {
    reportEntryInList(name, uncompressed, archivePath, list);
  }
  // Also moves the stream on to the next signature, where the caller's loop continues.
  if (digestBytes(file, extraLength + dataLength + descriptorLength, digest, block) != RESULT_DONE)
    return reportError("archive cut short: %s\n", archivePath) + RESULT_REPORTED;
  return RESULT_DONE;
}

// Reads the archive once from its first byte, entry by entry, until a central header or the end.
// With collect the entries are added to list; without it they are compared with list. digest may
// be null; scanTotalBytes is counted either way. An unknown signature gives ZIP_FOREIGN_SIGNATURE,
// without a message from here.
int32_t checkZipLocalEntries(const char* archivePath, KFTMD5* digest, FileList& list, bool collect) {
  FILE* file = openFile(archivePath, "rb");
  if (!file) return reportError("unable to open: %s\n", archivePath) + RESULT_REPORTED;
  num size = sizeOfOpenFile(file);
  uint8_t* block = new (std::nothrow) uint8_t[ZIP_DIGEST_BLOCK];
  char* name = new (std::nothrow) char[ZIP_CHECK_NAME_LIMIT + 1];
  int32_t result = RESULT_DONE;
  // A failed allocation joins the normal path, so the cleanup at the end serves every case;
  // delete[] accepts null.
  if (size < 0 || !block || !name) result = reportError("cannot read: %s\n", archivePath) + RESULT_REPORTED;
  if (result == RESULT_DONE) result = setFilePos(file, 0, archivePath);
  uint8_t signature[4];
  while (result == RESULT_DONE) {
    size_t got = fread(signature, 1, 4, file);
    if (digest) digest->update(signature, (uint32_t)got);
    scanTotalBytes += (num)got;
    if (got < 4) break;   // the end: a short tail was digested
    uint32_t value = readLe32(signature, 0);
    // These four bytes are already digested, so the final digestBytes call goes on directly behind
    // them. It asks for size bytes, more than are left, and its early end is expected.
    if (value == ZIP_CENTRAL_SIGNATURE) break;
    // Leaves with the digest incomplete: the rest of the archive is added after RESULT_DONE only.
    if (value != ZIP_LOCAL_SIGNATURE) {
      result = ZIP_FOREIGN_SIGNATURE;
      break;
    }
    result = checkLocalEntry(file, archivePath, size, digest, list, collect, block, name);
  }
  // The rest of the archive (central directory, a short tail) joins the digest.
  if (result == RESULT_DONE) digestBytes(file, size, digest, block);
  delete[] block;
  delete[] name;
  fclose(file);
  return result;
}
