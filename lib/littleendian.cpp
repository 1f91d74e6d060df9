// Little-endian byte readers (see littleendian.h).
#include "lib/littleendian.h"

uint32_t readU16LE(const unsigned char* bytes) { return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8; }

uint32_t readU32LE(const unsigned char* bytes) {
  // Each byte is widened before its shift, because 0x80 << 24 would not fit a signed int.
  return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}
