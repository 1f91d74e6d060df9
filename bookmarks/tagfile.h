// The tagged records of the bookmark files. A record is a run of fields,
// each a 4-character tag whose fourth character tells what follows it:
// '0' nothing (a marker), '1' a 32-bit signed integer, most significant byte
// first, '2' 8 bytes (kept and skipped), '*' a 4-byte length, most
// significant byte first, and that many bytes. A marker tag ends a record.
// Fields are looked up by the first three characters of their tag.
//
// The writer appends to a growing buffer in memory (the file is written in
// one go afterwards, see bookmarkfile.h). The reader takes its bytes from a
// file or from memory and treats them as untrusted: a record never runs past
// the record buffer or the tag table, and the end of the bytes inside a
// record is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- the writer -------------------------------------------------------------------------

// The bytes of a file being composed. An allocation failure sets failed,
// and every later write does nothing and answers false.
struct TagWriter {
  char* bytes;      // owned, null while empty
  size_t used;
  size_t capacity;
  bool failed;

  TagWriter();
  ~TagWriter();
  TagWriter(const TagWriter&) = delete;
  TagWriter& operator=(const TagWriter&) = delete;

  bool append(const void* data, size_t length);
};

// Each returns whether all its bytes were added.
bool writeTag(TagWriter& file, const char* tag);
// tag null: only the 4 bytes of the integer.
bool writeTagInt(TagWriter& file, const char* tag, int32_t value);
bool writeTagUInt(TagWriter& file, const char* tag, uint32_t value);
bool writeTagByte(TagWriter& file, const char* tag, uint8_t value);
bool writeTagInt32(TagWriter& file, const char* tag, int32_t value);
bool writeTagString(TagWriter& file, const char* tag, const char* text);
bool writeTagBytes(TagWriter& file, const char* tag, const void* data, uint32_t length);

// ---- the reader -------------------------------------------------------------------------

const int32_t TAG_RECORD_SIZE = 99900;     // bytes of tags and payloads one record may hold
const int32_t TAG_TABLE_SIZE = 100;        // tags one record may hold
const int32_t TAG_BYTES_LIMIT = 100000;    // readTagBytes refuses a longer payload

// Where the reader's bytes come from: an open file, or a block of memory.
struct TagSource {
  FILE* file;
  const uint8_t* data;
  size_t size;
  size_t at;

  explicit TagSource(FILE* from) : file(from), data(nullptr), size(0), at(0) {}
  TagSource(const uint8_t* from, size_t length) : file(nullptr), data(from), size(length), at(0) {}
  // Exactly length bytes, or false (at the end of the bytes).
  bool read(void* out, size_t length);
};

// Reads the next record up to the marker tag equal to terminator into the
// program-wide record (the table is emptied first). 0, or 9: an unknown
// kind, a record too large for the buffer or the table, or the end of the
// bytes before the terminator.
[[nodiscard]] int readTagRecord(TagSource& file, const char* terminator);
// Lookups in the record read last, by the first three characters of tag.
// findTagInt leaves out unchanged when the tag is absent; readTagInt,
// readTagByte and readTagInt64 store 0 then. readTagString copies at most
// size - 1 characters and terminates (nothing when absent). readTagBytes
// copies at most size bytes, their number into outLength; it fails when the
// tag is absent or its payload longer than TAG_BYTES_LIMIT. All say whether
// the tag was found. nth picks the nth field of that tag (0 the first).
bool findTagInt(const char* tag, int32_t* out);
bool readTagInt(const char* tag, int32_t* out);
bool readTagByte(const char* tag, uint8_t* out);
bool readTagInt64(const char* tag, int64_t* out);
bool readTagString(const char* tag, char* buffer, size_t size, int32_t nth = 0);
bool readTagBytes(const char* tag, void* buffer, size_t size, size_t* outLength);
// Reads 4 bytes and tells whether they are the tag.
bool expectTag(TagSource& file, const char* tag);
// Tags in the record read last.
int32_t tagRecordCount();
