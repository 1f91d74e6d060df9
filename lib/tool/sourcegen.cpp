// The source-code generator: run-length packing and its reverse, byte rows,
// and the C and Java source text that rebuilds a block.
#include "lib/tool/sourcegen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/output.h"
#include "lib/result.h"
#include "lib/tool/tooloutput.h"

// ---- rows ------------------------------------------------------------------------------

// Appends one Java string character (high byte, low byte) to out.
static int32_t formatJavaChar(uint8_t high, uint8_t low, char* out) {
  static const char hexDigits[] = "0123456789abcdef";
  if (high == 0) {
    const char* escape = nullptr;
    switch (low) {
      case 0x0a: escape = "\\n"; break;
      case 0x0d: escape = "\\r"; break;
      case 0x22: escape = "\\\""; break;
      case 0x5c: escape = "\\\\"; break;
      default: break;
    }
    if (escape) {
      // No NUL is written in either form; the caller moves on by the returned count, 2 or 6.
      memcpy(out, escape, 2);
      return 2;
    }
  }
  out[0] = '\\';
  out[1] = 'u';
  out[2] = hexDigits[high >> 4];
  out[3] = hexDigits[high & 15];
  out[4] = hexDigits[low >> 4];
  out[5] = hexDigits[low & 15];
  return 6;
}

void writeByteRow(const uint8_t* bytes, int32_t count, int32_t form) {
  // Each row is written in pieces of at most this many bytes of text.
  const int32_t pieceLimit = 1024;
  // The 16 spare bytes take what is added without asking flushIfFull: after the loop at most a
  // quote, a comma and the line end.
  char text[pieceLimit + 16];
  int32_t used = 0;
  auto flushIfFull = [&](int32_t needed) {
    if (used + needed > pieceLimit) {
      toolWrite(text, used);
      used = 0;
    }
  };
  if (form == BYTE_ROW_JAVA) {
    text[used++] = '\t';
    text[used++] = '"';
    for (int32_t at = 0; at < count; at += 2) {
      flushIfFull(6);
      uint8_t low = at + 1 < count ? bytes[at + 1] : 0xFF;
      used += formatJavaChar(bytes[at], low, text + used);
    }
    text[used++] = '"';
    text[used++] = ',';
  } else {
    for (int32_t at = 0; at < count; at++) {
      // The longest item, "0xff,", takes five characters and snprintf's NUL, so asking for 8 keeps
      // it whole and the text within the limit.
      flushIfFull(8);
      if (form == BYTE_ROW_HEX && bytes[at] != 0) {
        used += snprintf(text + used, 8, "0x%x,", (unsigned)bytes[at]);
      } else {
        used += snprintf(text + used, 8, "%u,", (unsigned)bytes[at]);
      }
    }
  }
  text[used++] = '\n';
  toolWrite(text, used);
}

// ---- packing -----------------------------------------------------------------------------

// How often the s-byte pattern at p repeats, each repetition ending before
// the block's last byte, at most PACK_RUN_LIMIT times.
static int32_t countRepetitions(const uint8_t* block, int32_t size, int32_t p, int32_t s) {
  int32_t k = 0;
  // The sum is made in 64 bits because p plus the pattern length could pass 32 bits near the end
  // of a very large block. The pattern itself counts as the first repetition, so k is at least 1
  // wherever it fits before the last byte.
  while (k < PACK_RUN_LIMIT && (int64_t)p + (int64_t)(k + 1) * s < size) {
    const uint8_t* repetition = block + p + k * s;
    if (memcmp(repetition, block + p, (size_t)s) != 0) break;
    k++;
  }
  return k;
}

// Writes (or with a null out only counts) the packed form; its length.
static int32_t packInto(const uint8_t* block, int32_t size, uint8_t* out) {
  int32_t length = 0;
  // Both passes go through put, so the length counted with a null out is exactly the number of
  // bytes the second pass writes. Writing to out anywhere else would break the allocation made
  // from that count.
  auto put = [&](uint8_t byte) {
    if (out) out[length] = byte;
    length++;
  };
  int32_t runStart = 0;
  int32_t p = 0;
  // Emits the pending plain bytes from runStart up to p as one command. It does nothing when none
  // are pending, so a zero-length command is not produced.
  auto flushRun = [&]() {
    if (p > runStart) {
      put((uint8_t)(p - runStart));
      for (int32_t i = runStart; i < p; i++) put(block[i]);
    }
    runStart = p;
  };
  while (p < size) {
    // A repetition must gain more than 2 to be chosen. Three equal bytes gain 1 * (3 - 1) = 2 and
    // stay in the plain run; four gain 3 and become two bytes, a command and the pattern.
    int32_t bestSize = 0, bestRepetitions = 0, bestGain = 2;
    for (int32_t s = 1; s <= PACK_PATTERN_LIMIT; s++) {
      int32_t k = countRepetitions(block, size, p, s);
      // The pattern bytes that need not be stored again. Longer patterns win in long runs because
      // repetitions are capped: with 200 equal bytes left, s = 1 gains 59, s = 2 gains 118 and s =
      // 3 gains 177, so 180 bytes are packed into 4.
      int32_t gain = s * (k - 1);
      if (gain > bestGain) {
        bestGain = gain;
        bestSize = s;
        bestRepetitions = k;
      }
    }
    if (!bestSize) {
      if (p - runStart < PACK_RUN_LIMIT) {
        p++;
      } else {
        // The run is full, and p stays where it is: the next pass finds the same byte with an
        // empty run and adds it there.
        flushRun();
      }
      continue;
    }
    flushRun();
    // The repetition count stays within PACK_RUN_LIMIT, so it fits the lower six bits. Three bytes
    // repeated 60 times give 60 | (3 << 6) = 252. As s is at least 1, the byte is at least 64 and
    // cannot be taken for a plain run.
    put((uint8_t)(bestRepetitions | (bestSize << 6)));
    for (int32_t i = 0; i < bestSize; i++) put(block[p + i]);
    p += bestSize * bestRepetitions;
    // Without this the repeated bytes would count as pending and be written a second time as a
    // plain run.
    runStart = p;
  }
  flushRun();
  return length;
}

uint8_t* packRunLength(const uint8_t* block, int32_t size, int32_t* outLength) {
  *outLength = 0;
  // The first pass only measures. Five equal bytes A give length 4: 68 A for four repetitions,
  // then 1 A, since the last byte of a block is not taken into a repetition.
  int32_t length = packInto(block, size, nullptr);
  // The extra byte keeps the request above zero for an empty block; malloc(0) may return null,
  // which would be reported as out of memory.
  uint8_t* out = (uint8_t*)malloc((size_t)length + 1);
  if (!out) {
    reportError("out of memory. (%ld)", (long)length);
    return nullptr;
  }
  packInto(block, size, out);
  *outLength = length;
  return out;
}

// Writes (or with a null out only counts) the unpacked bytes; their number.
static int64_t unpackInto(const uint8_t* packed, int32_t length, uint8_t* out) {
  // Counted in 64 bits, since the unpacked size can pass 32 bits; unpackRunLength checks it before
  // it allocates.
  int64_t produced = 0;
  int32_t at = 0;
  while (at < length) {
    uint8_t command = packed[at++];
    if (command < 64) {
      int32_t count = command;
      // A plain run cut short gives the bytes that are there, and at then reaches length, which
      // ends the loop.
      if (count > length - at) count = length - at;
      if (out) memcpy(out + produced, packed + at, (size_t)count);
      produced += count;
      at += count;
    } else {
      int32_t s = command >> 6;
      int32_t repetitions = command & 63;
      // An incomplete pattern cannot be repeated, so unpacking stops with what was produced up to
      // here.
      if (s > length - at) break;
      for (int32_t r = 0; r < repetitions; r++) {
        if (out) memcpy(out + produced, packed + at, (size_t)s);
        produced += s;
      }
      at += s;
    }
  }
  return produced;
}

uint8_t* unpackRunLength(const uint8_t* packed, int32_t length, int32_t* outLength) {
  *outLength = 0;
  int64_t size = unpackInto(packed, length, nullptr);
  // At most 63 * 3 bytes come from one command byte, so a 2 GB input could
  // still pass 32 bits.
  uint8_t* out = size < INT32_MAX ? (uint8_t*)malloc((size_t)size + 1) : nullptr;
  if (!out) {
    reportError("out of memory. (%ld)", (long)size);
    return nullptr;
  }
  // Must get the same packed bytes and length as the measuring pass, because the block was sized
  // from that result and unpackInto checks no output limit.
  unpackInto(packed, length, out);
  *outLength = (int32_t)size;
  return out;
}

// ---- generated source ----------------------------------------------------------------------

static void writeRows(const uint8_t* bytes, int32_t count, int32_t rowBytes, int32_t form) {
  for (int32_t at = 0; at < count; at += rowBytes) {
    writeByteRow(bytes + at, count - at < rowBytes ? count - at : rowBytes, form);
  }
}

static void writeUnpackFunction(const char* name, int32_t packedLength) {
  // The generated C follows the same command format as packInto and unpackInto, so a change to the
  // format has to be made in all three. It differs on damaged input: a cut pattern returns 9,
  // where unpackInto just stops.
  toolWriteFormat(
      "\n// input : target buffer and buffer size.\n"
      "//         the buffer must hold at least %s_BLOCK_SIZE bytes.\n"
      "// result: 0 if OK, 9 on buffer overflow.\n"
      "//         the output is not null terminated.\n"
      "typedef unsigned char uchar;\n"
      "typedef unsigned int uint;\n",
      name);
  toolWriteFormat(
      "int %s_getBlock(uchar *pOut, uint nOutSize)\n"
      "{\n"
      "   const uchar *pIn    = %s_abRawBlock;\n"
      "   const uchar *pInEnd = pIn + %d;\n"
      "   uint nOut = 0;\n",
      name, name, (int)packedLength);
  toolWriteFormat(
      "   while (pIn < pInEnd) {\n"
      "      uint nCmd = *pIn++;\n"
      "      if (nCmd < 64) {\n"
      "         while (nCmd-- > 0 && pIn < pInEnd) {\n"
      "            if (nOut >= nOutSize) return 9;\n"
      "            pOut[nOut++] = *pIn++;\n"
      "         }\n"
      "      } else {\n"
      "         uint nSize = nCmd >> 6, nRep = nCmd & 63, i;\n"
      "         const uchar *pPat = pIn;\n"
      "         if ((uint)(pInEnd - pIn) < nSize) return 9;\n"
      "         pIn += nSize;\n"
      "         while (nRep-- > 0)\n"
      "            for (i = 0; i < nSize; i++) {\n"
      "               if (nOut >= nOutSize) return 9;\n"
      "               pOut[nOut++] = pPat[i];\n"
      "            }\n"
      "      }\n"
      "   }\n"
      "   return 0;\n"
      "}\n");
}

int32_t writeCBlock(const uint8_t* block, int32_t size, bool pack, const char* name, bool hex) {
  const uint8_t* bytes = block;
  uint8_t* packed = nullptr;
  int32_t length = size;
  if (pack) {
    packed = packRunLength(block, size, &length);
    // Nothing has been written yet, so a failed packing leaves no partial source in the output.
    if (!packed) return RESULT_REPORTED;
    bytes = packed;
  }
  // The original size, also when packed: it tells users of the generated function how large their
  // buffer must be, while the array below has the packed length.
  toolWriteFormat("#define %s_BLOCK_SIZE %u\n\n", name, (unsigned)size);
  // An empty block still needs one element for the array to compile.
  toolWriteFormat("static unsigned char %s_abRawBlock[%u] = {\n", name, (unsigned)(length > 0 ? length : 1));
  if (length > 0) {
    writeRows(bytes, length, C_BLOCK_ROW_BYTES, hex ? BYTE_ROW_HEX : BYTE_ROW_DECIMAL);
  } else {
    toolWrite("0,\n", 3);
  }
  toolWrite("};\n", 3);
  if (pack) writeUnpackFunction(name, length);
  // Still null when no packing was asked for, and free accepts that.
  free(packed);
  return RESULT_DONE;
}

int32_t writeJavaBlock(const uint8_t* block, int32_t size, const char* name, bool mainClass, int32_t bytesPerRow) {
  if (bytesPerRow <= 0) bytesPerRow = JAVA_ROW_DEFAULT;
  // Runs after the default is set, so 0 becomes 32 and 5 becomes 6.
  if (bytesPerRow & 1) bytesPerRow++;
  if (mainClass) {
    toolWriteFormat("\nimport java.io.*;\n\npublic class %s {\n\n", name);
    toolWriteFormat(
        "\tpublic static void main(String args[]) throws Exception {\n"
        "\t\tbyte abData[] = %s_getBlock();\n"
        "\t\tFileOutputStream out = new FileOutputStream(args[0]);\n"
        "\t\tout.write(abData);\n"
        "\t\tout.close();\n"
        "\t}\n\n",
        name);
  }
  toolWriteFormat("\tpublic static int %s_BlockSize = %d;\n\tstatic String %s_RawBlock[] = {\n", name, (int)size,
                  name);
  writeRows(block, size, bytesPerRow, BYTE_ROW_JAVA);
  toolWrite("\t};\n\n", 5);
  // The generated method splits each character into its high and low byte, the order in which
  // writeByteRow paired them. Both stores check the block size, which cuts off the filler of an
  // odd block.
  toolWriteFormat(
      "\tpublic static byte[] %s_getBlock() {\n"
      "\t\tbyte abOut[] = new byte[%s_BlockSize];\n"
      "\t\tint nOut = 0;\n"
      "\t\tfor (int i = 0; i < %s_RawBlock.length; i++) {\n",
      name, name, name);
  toolWriteFormat(
      "\t\t\tString s = %s_RawBlock[i];\n"
      "\t\t\tfor (int k = 0; k < s.length(); k++) {\n"
      "\t\t\t\tint c = s.charAt(k);\n"
      "\t\t\t\tif (nOut < %s_BlockSize) abOut[nOut++] = (byte)(c >> 8);\n"
      "\t\t\t\tif (nOut < %s_BlockSize) abOut[nOut++] = (byte)c;\n"
      "\t\t\t}\n"
      "\t\t}\n"
      "\t\treturn abOut;\n"
      "\t}\n",
      name, name, name);
  // Closes the class opened above; without mainClass the text is a set of members to be placed in
  // an existing class.
  if (mainClass) toolWrite("}\n\n", 3);
  return RESULT_DONE;
}
