// Small tool utilities: clipboard text, part-file joining, option helpers and
// the processor identification (portable; the clipboard is the platform
// port's).
#include "lib/tool/toolutils.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "lib/basic.h"
#include "lib/fsquery.h"
#include "lib/md5.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/paths.h"
#include "lib/port.h"
#include "lib/progressline.h"
#include "lib/result.h"
#include "lib/tool/replace.h"
#include "lib/tool/tooloutput.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

// ---- clipboard --------------------------------------------------------------------------

const size_t CLIPBOARD_SPARE = 10;   // bytes allocated beyond the text

// What became of a text handed to the open clipboard.
const int32_t CLIPBOARD_PLACED = 0;
// The values 3 and 4 match the numbers in the messages "clipboard #3" and "clipboard #4" that
// copyTextToClipboard prints.
const int32_t CLIPBOARD_NO_MEMORY = 3;
const int32_t CLIPBOARD_REFUSED = 4;   // the copy is freed again

// Hands over a copy of text (length bytes and the terminator) as plain text.
static int32_t placeText(const char* text, size_t length) {
  // text must be terminated at text[length], since the copy takes length + 1 bytes; the spare
  // bytes in the allocation cover that terminator. Each failure after the allocation releases the
  // memory, while success leaves it with the clipboard.
  const ClipboardPort& system = port.clipboard;
  ClipMemory memory = system.allocate((num)(length + CLIPBOARD_SPARE));
  if (!memory) return CLIPBOARD_NO_MEMORY;
  char* copy = (char*)system.lock(memory);
  if (!copy) {
    system.release(memory);
    return CLIPBOARD_NO_MEMORY;
  }
  memcpy(copy, text, length + 1);
  system.unlock(memory);
  // The clipboard owns the memory only once it took it.
  if (!system.setData(CLIP_FORMAT_TEXT, memory)) {
    system.release(memory);
    return CLIPBOARD_REFUSED;
  }
  return CLIPBOARD_PLACED;
}

// The number in each message tells the step that failed: 1 open, 2 empty, 3 memory, 4 handing
// over. Once the open succeeded, every path runs on to close, so the clipboard is not left open
// for other programs.
int32_t copyTextToClipboard(const char* text) {
  if (!port.clipboard.open(nullptr)) return reportError("clipboard #1\n") + RESULT_REPORTED;
  int32_t result = RESULT_DONE;
  if (!port.clipboard.empty()) {
    result = reportError("clipboard #2\n") + RESULT_REPORTED;
  } else {
    int32_t placed = placeText(text, strlen(text));
    if (placed == CLIPBOARD_NO_MEMORY) result = reportError("clipboard #3\n") + RESULT_REPORTED;
    if (placed == CLIPBOARD_REFUSED) result = reportError("clipboard #4\n") + RESULT_REPORTED;
  }
  port.clipboard.close();
  return result;
}

// ---- part files ---------------------------------------------------------------------------

const int PART_NAME_SIZE = 4096;   // bytes of a part or output name
// Also bounds the name buffer in joinPartFiles, which adds this many digits and 8 bytes for
// ".part" and the terminator.
const int PART_WIDTH_LIMIT = 20;   // digits of a part number at most

// Answers the number of digits: ".part001" gives 3, ".part1" gives 1. Zero means not a part
// suffix, for ".zip" as well as for a bare ".part"; a stray character as in ".part1x" also gives
// zero, after an error message.
int32_t getPartSuffixWidth(const char* suffix) {
  if (strncmp(suffix, ".part", 5) != 0) return 0;
  int32_t width = 0;
  for (const char* p = suffix + 5; *p; p++) {
    if (*p < '0' || *p > '9') {
      reportError("non-digit character '%c' is not allowed\n", *p);
      return 0;
    }
    width++;
  }
  return width;
}

int StandardInputAnswers::readCharacter() {
  int c = getchar();
  return c == EOF ? -1 : c;
}

// Asks whether to overwrite output until 'y' or 'n': RESULT_DONE for yes,
// JOIN_DECLINED for no or when no answer can be read.
static int32_t askOverwrite(const char* output, AnswerSource& answers) {
  // The question has no line end, so it must be flushed to be visible before the read waits.
  // Characters other than a small y or n, such as the line end after an earlier answer, are
  // skipped without asking again.
  toolPrint("%s output file exists, overwrite? (y/n) ", output);
  toolFlush();
  for (;;) {
    int c = answers.readCharacter();
    if (c == 'y') return RESULT_DONE;
    if (c == 'n') return JOIN_DECLINED;
    if (c < 0) {
      reportError("no answer can be read, %s is left as it is (say -force or -yes to overwrite).\n", output);
      return JOIN_DECLINED;
    }
  }
}

// Two shapes of format: with text, "%s" first and then at most one "%ld" for a, while b is unused;
// with a null text, two "%ld" at most. Surplus arguments are ignored by printf.
static void traceJoin(const char* format, long a, long b, const char* text) {
  if (!globalOptions.debug) return;
  if (text)
    toolPrint(format, text, a);
  else
    toolPrint(format, a, b);
}

// Megabytes done so far for the progress line.
static const char* megabytes(num bytes, char* out, size_t size) {
  snprintf(out, size, "%s", numToText(bytes / 1000000, 1));
  return out;
}

// Everything one join holds open, released in one place.
struct JoinRun {
  // Both close methods clear the member before closing, so an explicit close followed by the
  // destructor closes each file once. The destructor drops the result of closing the output and
  // removes no file; paths that need either do it themselves.
  char* buffer = nullptr;
  FILE* output = nullptr;
  FILE* part = nullptr;
  ~JoinRun() {
    closePart();
    closeOutput();
    delete[] buffer;
  }
  void closePart() {
    FILE* file = part;
    part = nullptr;
    if (file) fclose(file);
  }
  // False when the close failed (what was buffered was not written).
  bool closeOutput() {
    FILE* file = output;
    output = nullptr;
    return !file || fclose(file) == 0;
  }
};

// Reads the parts in number order and feeds every block both to the output file and to the MD5.
// With testOnly run.output stays null, so all writing and removing is skipped while reading,
// counting and the checksum go on.
int32_t joinPartFiles(const char* firstPart, const char* output, bool testOnly, const char* expectedMd5,
                      AnswerSource& answers) {
  JoinRun run;
  run.buffer = new (std::nothrow) char[JOIN_BUFFER_BYTES + JOIN_BUFFER_SPARE];
  if (!run.buffer) return reportError("out of memory, cannot allocate working buffer.\n") + RESULT_REPORTED;
  const char* dot = strrchr(firstPart, '.');
  int32_t width = dot ? getPartSuffixWidth(dot) : 0;
  // A name without a dot has width 0 and returns here, so dot is not null from here on.
  if (width <= 0 || width > PART_WIDTH_LIMIT || strlen(firstPart) >= (size_t)PART_NAME_SIZE)
    return reportError("expecting input filename ending like .part1, .part001 etc.\n") + RESULT_REPORTED;
  if (!fileExists(firstPart, false)) return reportError("first input file not found: %s\n", firstPart) + RESULT_REPORTED;
  char base[PART_NAME_SIZE];
  // "a.zip.part001" has its last dot at offset 5, so the size of 6 leaves base as "a.zip". That is
  // also the output name when the caller gives none.
  copyString(base, firstPart, (long)(dot - firstPart) + 1);
  const char* target = output ? output : base;

  if (!testOnly) {
    // The question comes before the open, because "wb" empties an existing file at once. With
    // force or yes set, nothing is asked.
    if (fileExists(target, false) && !globalOptions.force && !globalOptions.yes) {
      int32_t answer = askOverwrite(target, answers);
      if (answer != RESULT_DONE) return answer;
    }
    run.output = openFile(target, "wb");
    if (!run.output) return reportError("cannot write output file: %s\n", target) + RESULT_REPORTED;
  }

  KFTMD5 digest;
  num total = 0;
  int32_t parts = 0;
  bool verify = expectedMd5 && expectedMd5[0];
  // The number of parts is not known beforehand: the first name that cannot be opened ends the
  // join.
  for (int32_t i = 1;; i++) {
    char name[PART_NAME_SIZE + PART_WIDTH_LIMIT + 8];
    // width is a minimum, not a fixed length: width 3 gives part001 and part010, and width 1 goes
    // on from part9 to part10.
    if (snprintf(name, sizeof(name), "%s.part%0*d", base, (int)width, (int)i) >= (int)sizeof(name)) break;
    if (i == 1 && strcmp(name, firstPart) != 0) reportError("int. error while building name: %s\n", name);
    run.part = openFile(name, "rb");
    if (!run.part) break;
    traceJoin("open.read: %s\n", 0, 0, name);
    parts++;
    for (;;) {
      size_t got = fread(run.buffer, 1, JOIN_BUFFER_BYTES, run.part);
      traceJoin("read.blck: %ld maxbuf=%ld\n", (long)got, (long)JOIN_BUFFER_BYTES, nullptr);
      if (got == 0) break;
      char shown[40], info[64];
      // total does not include the current block yet, so the line shows what was finished before
      // it. The hint about Esc appears only when verifying, the one case in which the key is
      // checked.
      snprintf(info, sizeof(info), verify ? "%s mb [Esc to skip]" : "%s mb", megabytes(total, shown, sizeof(shown)));
      progressLine.setStatus(verify ? "verfy" : "read ", name, info, 0);
      if (verify && checkUserAbort(true, false)) {
        progressLine.clear();
        toolPrint("verify skipped.\n");
        // What was written is not the whole file: it goes.
        if (run.output) {
          run.closeOutput();
          removeFile(target);
        }
        return RESULT_STOP;
      }
      if (run.output) {
        size_t written = fwrite(run.buffer, 1, got, run.output);
        traceJoin("writ.blck: %ld\n", (long)written, 0, nullptr);
        if (written != got) {
          // Both files are closed before the removal, since Windows does not delete a file that is
          // still open this way. The incomplete output goes, so it cannot pass for a finished
          // join.
          run.closePart();
          run.closeOutput();
          removeFile(target);
          return reportIoError("fwrite", "failed to write %s   \n", target) + RESULT_REPORTED;
        }
      }
      digest.update(run.buffer, (uint32_t)got);
      total += (num)got;
    }
    traceJoin("clos.read: %s totalDone=%ld\n", (long)total, 0, name);
    run.closePart();
  }
  if (run.output) {
    // Buffered bytes may be written only at the close, so the "created" message has to wait for
    // its result.
    if (!run.closeOutput()) {
      removeFile(target);
      return reportIoError("fclose", "failed to write %s   \n", target) + RESULT_REPORTED;
    }
  }
  progressLine.clear();

  char totalText[40];
  snprintf(totalText, sizeof(totalText), "%s", numToText(total, 1));
  if (!testOnly)
    toolPrint("%s created from %d files, %s total bytes.\n", target, (int)parts, totalText);
  else if (!verify)
    toolPrint("tested join of %d files, %s total bytes.\n", (int)parts, totalText);
  // hex takes 32 digits and the terminator. This print leaves the line open: "- OK" or a plain
  // line end follows, depending on the outcome below.
  char hex[33];
  digestToHex(digest.digest(), hex);
  toolPrint("md5 = %s   %s ", hex, verify ? "[verify]" : "");
  if (!verify) {
    toolPrint("\n");
    return RESULT_DONE;
  }
  // The length is checked first, so the loop cannot read past the end of a shorter expected text.
  // Capital letters in expectedMd5 are folded to small ones for the comparison.
  bool same = strlen(expectedMd5) == 32;
  for (int i = 0; same && i < 32; i++) same = hex[i] == (char)tolower((unsigned char)expectedMd5[i]);
  if (!same) {
    toolPrint("\n");
    return reportError("checksum mismatch - re-read of output files failed.\n") + RESULT_REPORTED;
  }
  toolPrint("- OK\n");
  return RESULT_DONE;
}

// ---- options --------------------------------------------------------------------------------

bool isHelpOption(const char* argument) {
  // Whole words only and case matters: "-help" matches, "-helpme" and "-H" do not.
  for (const char* name : {"-h", "-help", "-?", "/?", "/help"})
    if (strcmp(argument, name) == 0) return true;
  return false;
}

// With name "-o", the argument "-o=a" gives "a", "-o=" gives an empty value, and "-o" followed by
// "a" takes the next argument. "-of" is no match. False covers both another option and a missing
// parameter; only the latter prints an error.
bool getOptionValue(int count, char** arguments, int* index, const char* name, const char** value) {
  *value = nullptr;
  if (*index < 0 || *index >= count) return false;
  const char* argument = arguments[*index];
  // A leading plus is skipped before comparing, so name must be given without it.
  if (argument[0] == '+') argument++;
  size_t length = strlen(name);
  if (strncmp(argument, name, length) != 0) return false;
  if (argument[length] == '=') {
    *value = argument + length + 1;
    return true;
  }
  if (argument[length] != '\0') return false;
  if (*index + 1 >= count) {
    reportError("missing parameter after option %s\n", name);
    return false;
  }
  *index += 1;
  *value = arguments[*index];
  return true;
}

// ---- processor ---------------------------------------------------------------------------------

void CpuidInstruction::query(uint32_t leaf, uint32_t registers[4]) {
  // On other processors the zeros are the answer. readCpuInfo then sees no leaf beyond 0 and
  // leaves the record zeroed.
  registers[0] = registers[1] = registers[2] = registers[3] = 0;
#if defined(__i386__) || defined(__x86_64__)
  __cpuid(leaf, registers[0], registers[1], registers[2], registers[3]);
#else
  (void)leaf;
#endif
}

const uint32_t CPUID_EXTENDED_BASE = 0x80000000u;
// The three leaves from here to CPUID_BRAND_LAST each carry 16 bytes of the brand text, 48 in all.
const uint32_t CPUID_BRAND_FIRST = 0x80000002u;
const uint32_t CPUID_BRAND_LAST = 0x80000004u;

int32_t readCpuInfo(CpuInfo* record, size_t size) {
  CpuidInstruction instruction;
  return readCpuInfo(record, size, instruction);
}

int32_t readCpuInfo(CpuInfo* record, size_t size, ProcessorQuery& processor) {
  // Catches a caller built with a different layout of CpuInfo before the memset could write past
  // its record.
  if (size != sizeof(CpuInfo))
    return reportError("int. #5320101 processor record of %d bytes, expected %d\n", (int)size, (int)sizeof(CpuInfo)) +
           RESULT_REPORTED;
  memset(record, 0, sizeof(CpuInfo));
  uint32_t r[4];
  processor.query(0, r);
  uint32_t highestLeaf = r[0];
  // The vendor text lies in EBX, EDX, ECX, hence the order 1, 3, 2: "Genu", "ineI", "ntel". The 12
  // bytes come without a terminator.
  memcpy(record->vendor, &r[1], 4);
  memcpy(record->vendor + 4, &r[3], 4);
  memcpy(record->vendor + 8, &r[2], 4);
  if (highestLeaf >= 1) {
    processor.query(1, r);
    // A value of 0x306A9 gives stepping 9, model 10 and family 6. Bits above the lowest twelve are
    // not used.
    record->stepping = (uint8_t)(r[0] & 0xf);
    record->model = (uint8_t)((r[0] >> 4) & 0xf);
    record->family = (uint8_t)((r[0] >> 8) & 0xf);
  }
  processor.query(CPUID_EXTENDED_BASE, r);
  uint32_t highestExtended = r[0];
  // A processor that answers less than 0x80000002 skips the loop, and brand stays zeroed.
  // Otherwise the leaves fill offsets 0, 16 and 32 in turn.
  for (uint32_t leaf = CPUID_BRAND_FIRST; leaf <= CPUID_BRAND_LAST && leaf <= highestExtended; leaf++) {
    processor.query(leaf, r);
    memcpy(record->brand + (leaf - CPUID_BRAND_FIRST) * 16, r, 16);
  }
  return RESULT_DONE;
}
