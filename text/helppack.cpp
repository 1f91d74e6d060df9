// Packing and unpacking of the help's run-length format (see helppack.h).
#include "text/helppack.h"

#include <cstring>

#include "lib/result.h"

namespace {
// How many times the k-byte pattern at data[at] repeats from at on.
int32_t countRepeats(const uint8_t* data, size_t length, size_t at, int32_t k) {
  // A pattern that would reach past the end counts 0 times; one that fits counts at least once,
  // for itself.
  if (at + (size_t)k > length) return 0;
  int32_t repeats = 1;
  while (repeats < HELP_PACK_MAX_REPEAT && at + (size_t)(repeats + 1) * (size_t)k <= length &&
         memcmp(data + at, data + at + (size_t)repeats * (size_t)k, (size_t)k) == 0)
    repeats++;
  return repeats;
}
}  // namespace

std::string packHelpRuns(const uint8_t* data, size_t length) {
  std::string out;
  std::string literal;
  auto flush = [&]() {
    if (literal.empty()) return;
    out += (char)literal.size();
    out += literal;
    literal.clear();
  };
  size_t at = 0;
  while (at < length) {
    // The pattern run that saves most, when one saves anything at all.
    int32_t bestK = 0, bestRepeats = 0;
    // Starting at 0 with a strict comparison leaves runs that merely break even in the literal and
    // lets the shorter pattern win a tie: "aa" saves 2 - 2 = 0 and stays literal, "abab" with k =
    // 2 saves 4 - 3 = 1 and is packed.
    long bestSaving = 0;
    for (int32_t k = 1; k <= HELP_PACK_MAX_PATTERN; k++) {
      int32_t repeats = countRepeats(data, length, at, k);
      long saving = (long)repeats * k - (1 + k);
      if (repeats >= 2 && saving > bestSaving) {
        bestK = k;
        bestRepeats = repeats;
        bestSaving = saving;
      }
    }
    if (bestK) {
      // The pending literal precedes this run in the input, so it must go out first.
      flush();
      // A 2-byte pattern with 5 repeats gives 128 + 5 = 133.
      out += (char)((bestK << 6) | bestRepeats);
      out.append((const char*)data + at, (size_t)bestK);
      at += (size_t)bestK * (size_t)bestRepeats;
      continue;
    }
    literal += (char)data[at++];
    // A count of 64 would read as a pattern run.
    if ((int32_t)literal.size() == HELP_PACK_MAX_LITERAL) flush();
  }
  flush();
  return out;
}

int32_t unpackHelpRuns(const uint8_t* packed, size_t packedLength, char* destination, size_t size,
                       size_t* outLength) {
  size_t in = 0, out = 0;
  int32_t result = RESULT_DONE;
  while (in < packedLength) {
    uint8_t control = packed[in++];
    if (control < 64) {
      // Both bounds are checked before the copy, so a run that does not fit writes nothing.
      if (in + control > packedLength || out + control > size) {
        result = RESULT_REPORTED;
        break;
      }
      memcpy(destination + out, packed + in, control);
      in += control;
      out += control;
      continue;
    }
    size_t k = (size_t)(control >> 6), repeats = (size_t)(control & 63);
    if (in + k > packedLength || out + k * repeats > size) {
      result = RESULT_REPORTED;
      break;
    }
    for (size_t i = 0; i < repeats; i++, out += k) memcpy(destination + out, packed + in, k);
    in += k;
  }
  // Set after a failure too, to the bytes of the complete runs before the bad one.
  if (outLength) *outLength = out;
  return result;
}
