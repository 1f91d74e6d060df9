// Builds small zip archives byte by byte for the tests: stored entries with
// local headers, an optional data descriptor, extra fields and a comment, the
// central directory and the end record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipTestEntry {
  std::string name;          // as stored ('/' separators)
  std::string data;          // stored bytes (method 0)
  uint32_t dosTime;          // date in the high half
  bool descriptor;           // sizes 0 in the local header, a data descriptor behind the data
  bool descriptorSignature;  // the descriptor starts with its optional signature
  std::string extra;         // extra field bytes (local and central)
};

inline void putLe16(std::string& out, uint32_t value) {
  out += (char)(value & 0xff);
  out += (char)((value >> 8) & 0xff);
}

inline void putLe32(std::string& out, uint32_t value) {
  putLe16(out, value & 0xffff);
  putLe16(out, value >> 16);
}

// The archive's bytes; centralOffsetOverride replaces the end record's
// offset of the central directory when not 0.
inline std::string buildZip(const std::vector<ZipTestEntry>& entries, const std::string& comment = "",
                            uint32_t centralOffsetOverride = 0) {
  std::string out;
  std::vector<uint32_t> offsets;
  for (const ZipTestEntry& e : entries) {
    offsets.push_back((uint32_t)out.size());
    putLe32(out, 0x04034b50);
    putLe16(out, 10);                           // version needed
    putLe16(out, e.descriptor ? 8 : 0);         // flags
    putLe16(out, 0);                            // method: stored
    putLe32(out, e.dosTime);
    putLe32(out, e.descriptor ? 0 : 0x12345678);   // crc (not checked)
    putLe32(out, e.descriptor ? 0 : (uint32_t)e.data.size());
    putLe32(out, e.descriptor ? 0 : (uint32_t)e.data.size());
    putLe16(out, (uint32_t)e.name.size());
    putLe16(out, (uint32_t)e.extra.size());
    out += e.name;
    out += e.extra;
    out += e.data;
    if (e.descriptor) {
      if (e.descriptorSignature) putLe32(out, 0x08074b50);
      putLe32(out, 0x12345678);
      putLe32(out, (uint32_t)e.data.size());
      putLe32(out, (uint32_t)e.data.size());
    }
  }
  uint32_t central = (uint32_t)out.size();
  for (size_t i = 0; i < entries.size(); i++) {
    const ZipTestEntry& e = entries[i];
    putLe32(out, 0x02014b50);
    putLe16(out, 20);   // made by
    putLe16(out, 10);   // needed
    putLe16(out, e.descriptor ? 8 : 0);
    putLe16(out, 0);
    putLe32(out, e.dosTime);
    putLe32(out, 0x12345678);
    putLe32(out, (uint32_t)e.data.size());
    putLe32(out, (uint32_t)e.data.size());
    putLe16(out, (uint32_t)e.name.size());
    putLe16(out, (uint32_t)e.extra.size());
    putLe16(out, 0);   // comment
    putLe16(out, 0);   // disk
    putLe16(out, 0);   // internal attributes
    putLe32(out, 0);   // external attributes
    putLe32(out, offsets[i]);
    out += e.name;
    out += e.extra;
  }
  uint32_t centralSize = (uint32_t)out.size() - central;
  putLe32(out, 0x06054b50);
  putLe16(out, 0);
  putLe16(out, 0);
  putLe16(out, (uint32_t)entries.size());
  putLe16(out, (uint32_t)entries.size());
  putLe32(out, centralSize);
  putLe32(out, centralOffsetOverride ? centralOffsetOverride : central);
  putLe16(out, (uint32_t)comment.size());
  out += comment;
  return out;
}

// A DOS date-time word: year from 1980, month 1..12, day, hour, minute, second (even).
inline uint32_t dosWord(int year, int month, int day, int hour, int minute, int second) {
  uint32_t date = (uint32_t)(((year - 1980) << 9) | (month << 5) | day);
  uint32_t time = (uint32_t)((hour << 11) | (minute << 5) | (second / 2));
  return (date << 16) | time;
}
