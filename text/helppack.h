// The packing of the built-in help: a plain run-length packing. The packed
// data is a sequence of runs, each introduced by one control byte c:
//   c below 64: the next c bytes are copied unchanged;
//   c of 64 or more: k = c >> 6 (1, 2 or 3) pattern bytes follow, and the
//   pattern is written c & 63 times.
// The data ends with its last run. This file needs nothing but the C
// library, so that the build's host packer (res/helppack) compiles it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

const int32_t HELP_PACK_MAX_LITERAL = 63;   // bytes of one copied run
const int32_t HELP_PACK_MAX_REPEAT = 63;    // repeats of one pattern run
const int32_t HELP_PACK_MAX_PATTERN = 3;    // bytes of one pattern

// Packs the bytes into the format above (the packer's half).
std::string packHelpRuns(const uint8_t* data, size_t length);

// Unpacks packed into destination, at most size bytes, without a
// terminator; *outLength (may be null) gets the bytes written. Returns
// RESULT_DONE, or RESULT_REPORTED (9) when the output would exceed size or
// a run is cut off by the end of the data; nothing is logged here.
[[nodiscard]] int32_t unpackHelpRuns(const uint8_t* packed, size_t packedLength, char* destination, size_t size,
                       size_t* outLength);
