// Little-endian byte readers: 16- and 32-bit unsigned numbers from bytes that
// hold the least significant byte first, whatever the machine's own order.
// The big-endian packing of the file sets is lib/fileset/filedigest.h.
#pragma once

#include <cstdint>

uint32_t readU16LE(const unsigned char* bytes);
uint32_t readU32LE(const unsigned char* bytes);
