// Zip archive reading without decompression: the list of entries from an
// archive's central directory (for the list command) and the walk over its
// local headers that digests every byte of the archive and collects or checks
// the entries (for the freeze command). Nothing is ever extracted.
//
// The one idea: every length read from the archive (names, extra fields,
// comments, entry data) is checked against the archive's size before it is
// used, so a damaged or hostile archive ends the reading with what was read
// so far instead of sending it off into the wrong bytes. Entries whose sizes
// follow their data (a data descriptor) are measured by finding that
// descriptor. Zip64 archives are refused with a message: their 32-bit fields
// do not hold the real sizes and offsets.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/basic.h"

struct FileList;
struct KFTMD5;

// ---- the format --------------------------------------------------------------------

const uint32_t ZIP_END_SIGNATURE = 0x06054b50;            // end of central directory record
const uint32_t ZIP_CENTRAL_SIGNATURE = 0x02014b50;        // central directory header
const uint32_t ZIP_LOCAL_SIGNATURE = 0x04034b50;          // local file header
const uint32_t ZIP_DESCRIPTOR_SIGNATURE = 0x08074b50;     // data descriptor (optional signature)
const uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064b50;      // zip64 end of central directory locator
const int32_t ZIP_END_RECORD_SIZE = 22;                   // bytes, signature included, without comment
const int32_t ZIP_END_SEARCH_LIMIT = 65535 + 22;          // bytes from the end the end record may start
const int32_t ZIP_CENTRAL_FIELDS = 42;                    // bytes behind a central signature
const int32_t ZIP_LOCAL_FIELDS = 26;                      // bytes behind a local signature
const uint16_t ZIP_FLAG_DESCRIPTOR = 0x0008;              // general flag: sizes follow the data

// ---- limits ------------------------------------------------------------------------

const int32_t ZIP_LIST_NAME_LIMIT = 4086;    // bytes of a central directory name
const int32_t ZIP_CHECK_NAME_LIMIT = 4096;   // bytes of a local header name
const int32_t ZIP_DIGEST_BLOCK = 100090;     // bytes per read into the digest

// Result of checkZipLocalEntries for a foreign signature.
const int32_t ZIP_FOREIGN_SIGNATURE = 8;

// ---- reading -----------------------------------------------------------------------

// The little-endian numbers at an offset of a byte buffer.
uint32_t readLe16(const uint8_t* bytes, int32_t offset);
uint32_t readLe32(const uint8_t* bytes, int32_t offset);

// The central directory's entries into the list (name with '\', root "",
// time, uncompressed size); directory entries only under -withdirs. 0, also
// when the directory is damaged (what was read stays); 9 after "unable to open:
// %s\n", a failed file position, or a zip64 archive ("zip64 archive not
// supported: %s\n").
[[nodiscard]] int32_t listZipCentralDir(const char* archivePath, FileList& list);

// Walks the local headers from the start and adds every byte of the archive
// to the digest (when given) and to scanTotalBytes. Collect mode adds each
// entry to the list; check mode matches each against it ("outdated file",
// "size mismatch", recorded with printAndRecordMessage; outdated archives go
// to the stale-archive list). 0 at the central directory or the end; 8 for a
// foreign signature; 9 when the archive cannot be opened, a header, name or
// entry is cut short, a name is too long, or the archive is zip64.
[[nodiscard]] int32_t checkZipLocalEntries(const char* archivePath, KFTMD5* digest, FileList& list, bool collect);

// A DOS date-time word (date in the high half) as local seconds since 1970;
// 0x7fffffff when it cannot be converted.
num dosTimeToTime(uint32_t dosTime);

// 64-bit positions of a stream. 0, or "getpos failed on %s\n" /
// "setpos failed on %s\n" and 9.
[[nodiscard]] int32_t getFilePos(FILE* file, num* outPosition, const char* name);
[[nodiscard]] int32_t setFilePos(FILE* file, num position, const char* name);
