// The tagged records of the bookmark files (see the header).
#include "bookmarks/tagfile.h"

#include <cstdlib>
#include <cstring>

// ---- the writer -------------------------------------------------------------------------

TagWriter::TagWriter() : bytes(nullptr), used(0), capacity(0), failed(false) {}

// The writer owns its buffer; a pointer taken from bytes is dead after this.
TagWriter::~TagWriter() { free(bytes); }

// Adds to the end of a buffer that grows by doubling from 4096: with 4000 bytes used, appending
// 5000 needs 9000 and grows it to 16384. A failed growth is remembered, and each later append
// fails too, so no output can continue behind a gap.
bool TagWriter::append(const void* data, size_t length) {
  if (failed) return false;
  if (used + length > capacity) {
    size_t wanted = capacity ? capacity : 4096;
    while (wanted < used + length) wanted *= 2;
    // The result is held apart from bytes because a failed realloc leaves the old block allocated;
    // overwriting the pointer would leak it.
    char* grown = (char*)realloc(bytes, wanted);
    if (!grown) {
      failed = true;
      return false;
    }
    bytes = grown;
    capacity = wanted;
  }
  memcpy(bytes + used, data, length);
  used += length;
  return true;
}

static bool appendBigEndian(TagWriter& file, uint32_t value) {
  // Shifting makes the byte order independent of the machine: 258 is written as 0, 0, 1, 2.
  uint8_t four[4] = {(uint8_t)(value >> 24), (uint8_t)(value >> 16), (uint8_t)(value >> 8), (uint8_t)value};
  return file.append(four, 4);
}

// Exactly four characters are written, without a terminator. The fourth tells readTagRecord what
// payload follows, so it must agree with the function that writes the payload.
bool writeTag(TagWriter& file, const char* tag) { return file.append(tag, 4); }

bool writeTagInt(TagWriter& file, const char* tag, int32_t value) {
  // A null tag writes the bare number.
  if (tag && !writeTag(file, tag)) return false;
  return appendBigEndian(file, (uint32_t)value);
}

bool writeTagUInt(TagWriter& file, const char* tag, uint32_t value) { return writeTagInt(file, tag, (int32_t)value); }
// A byte takes the full four bytes of an integer, matching what readTagByte expects.
bool writeTagByte(TagWriter& file, const char* tag, uint8_t value) { return writeTagInt(file, tag, value); }
bool writeTagInt32(TagWriter& file, const char* tag, int32_t value) { return writeTagInt(file, tag, value); }

bool writeTagString(TagWriter& file, const char* tag, const char* text) {
  return writeTagBytes(file, tag, text, (uint32_t)strlen(text));
}

bool writeTagBytes(TagWriter& file, const char* tag, const void* data, uint32_t length) {
  // Tag, length, payload: three bytes of data take 4 + 4 + 3 = 11. The reader expects this layout
  // only behind a tag ending in '*'.
  return writeTag(file, tag) && appendBigEndian(file, length) && file.append(data, length);
}

// ---- the reader -------------------------------------------------------------------------

bool TagSource::read(void* out, size_t length) {
  if (file) return fread(out, 1, length, file) == length;
  // Comparing with what is left, instead of adding to at, cannot overflow. A refused read from
  // memory leaves the position where it was.
  if (length > size - at) return false;
  memcpy(out, data + at, length);
  at += length;
  return true;
}

namespace {
struct TagEntry {
  char tag[4];
  int32_t offset;   // of the payload in the buffer
  int32_t length;   // of the payload
};

// The record read last: tags and payloads in the buffer, one table entry per tag.
struct TagRecord {
  uint8_t buffer[TAG_RECORD_SIZE];
  TagEntry entries[TAG_TABLE_SIZE];
  int32_t count;
  int32_t used;
};
// The single record that all the find and read functions look into. The next readTagRecord
// overwrites it, so values must be fetched before that.
TagRecord tagRecord;

uint32_t bigEndianAt(const uint8_t* p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

// Reads length bytes into the buffer; false when they do not fit or are not there.
bool readIntoBuffer(TagSource& file, int32_t length) {
  if (length < 0 || length > TAG_RECORD_SIZE - tagRecord.used) return false;
  if (!file.read(tagRecord.buffer + tagRecord.used, (size_t)length)) return false;
  tagRecord.used += length;
  return true;
}

const TagEntry* findEntry(const char* tag, int32_t nth) {
  for (int32_t i = 0; i < tagRecord.count; i++) {
    const TagEntry& entry = tagRecord.entries[i];
    // Only three characters are compared; the payload kind is ignored, so a lookup finds its tag
    // whether it was stored with four or eight bytes.
    if (memcmp(entry.tag, tag, 3) != 0) continue;
    // nth counts matches from 0, so 2 returns the third entry with this tag.
    if (nth-- == 0) return &entry;
  }
  return nullptr;
}
}  // namespace

// Collects entries until the terminator tag and returns 0, or 9 on a short read, a full table or
// buffer, or an unknown kind. After a 9 the entries read so far are still in the table. The
// terminator must end in '0', as it is looked for only among those tags.
int readTagRecord(TagSource& file, const char* terminator) {
  tagRecord.count = 0;
  tagRecord.used = 0;
  for (;;) {
    if (tagRecord.count >= TAG_TABLE_SIZE) return 9;
    int32_t tagAt = tagRecord.used;
    if (!readIntoBuffer(file, 4)) return 9;
    // The entry is counted before its payload is read, and the terminator takes an entry as well,
    // so tagRecordCount includes it.
    TagEntry& entry = tagRecord.entries[tagRecord.count++];
    memcpy(entry.tag, tagRecord.buffer + tagAt, 4);
    entry.length = 0;
    switch (entry.tag[3]) {
      case '0':
        entry.offset = tagRecord.used;
        if (memcmp(entry.tag, terminator, 4) == 0) return 0;
        break;
      case '1':
      case '2':
        entry.length = entry.tag[3] == '1' ? 4 : 8;
        entry.offset = tagRecord.used;
        if (!readIntoBuffer(file, entry.length)) return 9;
        break;
      case '*': {
        int32_t lengthAt = tagRecord.used;
        if (!readIntoBuffer(file, 4)) return 9;
        uint32_t length = bigEndianAt(tagRecord.buffer + lengthAt);
        // The payload must fit in what the buffer has left.
        if (length >= (uint32_t)(TAG_RECORD_SIZE - tagRecord.used)) return 9;
        entry.offset = tagRecord.used;
        entry.length = (int32_t)length;
        if (!readIntoBuffer(file, entry.length)) return 9;
        break;
      }
      // Without a known kind the payload length is unknown, so the start of the next tag cannot be
      // found.
      default: return 9;
    }
  }
}

int32_t tagRecordCount() { return tagRecord.count; }

// Leaves out untouched when the tag is missing or its payload is shorter than four bytes, so a
// caller can preset a default; readTagInt presets 0.
bool findTagInt(const char* tag, int32_t* out) {
  const TagEntry* entry = findEntry(tag, 0);
  if (!entry || entry->length < 4) return false;
  *out = (int32_t)bigEndianAt(tagRecord.buffer + entry->offset);
  return true;
}

bool readTagInt(const char* tag, int32_t* out) {
  *out = 0;
  return findTagInt(tag, out);
}

bool readTagByte(const char* tag, uint8_t* out) {
  int32_t value = 0;
  bool found = findTagInt(tag, &value);
  *out = (uint8_t)value;
  return found;
}

bool readTagInt64(const char* tag, int64_t* out) {
  *out = 0;
  const TagEntry* entry = findEntry(tag, 0);
  if (!entry || entry->length < 4) return false;
  const uint8_t* p = tagRecord.buffer + entry->offset;
  // The upper half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  if (entry->length >= 8) *out = (int64_t)((uint64_t)bigEndianAt(p) << 32 | bigEndianAt(p + 4));
  else *out = (int32_t)bigEndianAt(p);   // sign-extended
  return true;
}

bool readTagString(const char* tag, char* buffer, size_t size, int32_t nth) {
  const TagEntry* entry = findEntry(tag, nth);
  if (!entry || size == 0) return false;
  // Keeps one byte for the terminator, which the file does not store: a size of 10 takes at most 9
  // characters.
  size_t length = (size_t)entry->length < size - 1 ? (size_t)entry->length : size - 1;
  memcpy(buffer, tagRecord.buffer + entry->offset, length);
  buffer[length] = '\0';
  return true;
}

bool readTagBytes(const char* tag, void* buffer, size_t size, size_t* outLength) {
  *outLength = 0;
  const TagEntry* entry = findEntry(tag, 0);
  // A payload over the limit is refused outright, while one merely larger than the caller's buffer
  // is cut, with outLength giving the bytes copied.
  if (!entry || entry->length > TAG_BYTES_LIMIT) return false;
  size_t length = (size_t)entry->length < size ? (size_t)entry->length : size;
  memcpy(buffer, tagRecord.buffer + entry->offset, length);
  *outLength = length;
  return true;
}

bool expectTag(TagSource& file, const char* tag) {
  char four[4];
  // Compares all four characters, kind included, and reads straight from the source without
  // changing the current record. The four bytes are consumed even when they do not match.
  return file.read(four, 4) && memcmp(four, tag, 4) == 0;
}
