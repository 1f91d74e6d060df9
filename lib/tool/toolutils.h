// Small utilities of the file tool that no walk command uses: putting text
// on the clipboard, joining a file that was split into numbered ".part"
// files (with an MD5 over all bytes and an optional verification),
// recognising help options, reading an option's value from an argument list,
// and reading the processor's identification.
//
// The one idea: each is a plain function over its arguments; the few calls
// into the system sit behind the platform port (the clipboard, lib/port.h)
// and small interfaces (AnswerSource, ProcessorQuery) so that the same
// code runs, and is tested, on every platform.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- clipboard --------------------------------------------------------------------------

// Puts the text on the platform port's clipboard (opened without an owner
// window) as plain text. 0, or 9 after "clipboard #1\n" (cannot be opened),
// "clipboard #2\n" (cannot be emptied), "clipboard #3\n" (no memory) or
// "clipboard #4\n" (the text is refused). The clipboard is closed on every
// path where it was opened, and memory it did not take is freed.
[[nodiscard]] int32_t copyTextToClipboard(const char* text);

// ---- part files -------------------------------------------------------------------------

const uint32_t JOIN_BUFFER_BYTES = 100000000;   // bytes per read
const uint32_t JOIN_BUFFER_SPARE = 1000;        // bytes allocated beyond that

// The width of the number in a part suffix: the text from the last '.' of a
// name, ".part001" gives 3. 0 when the text does not begin with ".part"; 0
// after "non-digit character '%c' is not allowed\n" when a non-digit follows.
int32_t getPartSuffixWidth(const char* suffix);

// Where the answer to the overwrite question comes from, one character at a
// time: the character, or -1 when there is none (no console, end of input).
struct AnswerSource {
  virtual ~AnswerSource() = default;
  virtual int readCharacter() = 0;
};

// The answers typed on standard input: the join's own source.
struct StandardInputAnswers final : AnswerSource {
  int readCharacter() override;
};

// Joins firstPart ("data.part01") and the parts after it ("data.part02", ...,
// until one is missing) into output (null: the base name "data"), with an
// MD5 over all bytes. testOnly reads without writing. With expectedMd5 (32
// hex digits) the digest is verified. 0 done; JOIN_DECLINED when the user
// declines to overwrite or no answer can be read; 19 when ESC stopped the verification
// (a partly written output is removed); 9 on an error (reported). The
// overwrite question reads its answer from answers.
const int32_t JOIN_DECLINED = 5;   // the output exists and is not overwritten (an exit code)
[[nodiscard]] int32_t joinPartFiles(const char* firstPart, const char* output, bool testOnly, const char* expectedMd5,
                                    AnswerSource& answers);

// ---- options -------------------------------------------------------------------------------

// True for "-h", "-help", "-?", "/?" and "/help".
bool isHelpOption(const char* argument);

// The value of option name at arguments[*index]: "name=value" (a leading '+'
// on the argument is ignored), or name followed by the value as the next
// argument (*index then advances). False with *value null for another
// argument, and after "missing parameter after option %s\n" when the name is
// the last argument.
bool getOptionValue(int count, char** arguments, int* index, const char* name, const char** value);

// ---- processor ---------------------------------------------------------------------------------

// The processor's identification. Every byte not named here is zero.
struct CpuInfo {
  char vendor[13];     // 12 characters and a terminator
  uint8_t stepping;    // bits 0..3 of the signature
  uint8_t model;       // bits 4..7
  uint8_t family;      // bits 8..11
  char brand[49];      // 48 characters and a terminator; empty without extended leaves
};

// One processor query: the four result registers (a, b, c, d) of a leaf.
struct ProcessorQuery {
  virtual ~ProcessorQuery() = default;
  virtual void query(uint32_t leaf, uint32_t registers[4]) = 0;
};

// The CPUID instruction (all zero where there is none).
struct CpuidInstruction final : ProcessorQuery {
  void query(uint32_t leaf, uint32_t registers[4]) override;
};

// Fills the record from the processor's answers (the CPUID instruction when
// none is given). 0, or 9 (reported) when size is not sizeof(CpuInfo).
[[nodiscard]] int32_t readCpuInfo(CpuInfo* record, size_t size, ProcessorQuery& processor);
[[nodiscard]] int32_t readCpuInfo(CpuInfo* record, size_t size);
