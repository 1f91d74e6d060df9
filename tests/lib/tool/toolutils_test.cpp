// The small tool utilities: clipboard text through its calls, part-file
// names and joins with their MD5 and questions, help options, option values
// and the processor identification.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/coi/libfixtures.h"
#include "lib/md5.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "lib/snapcapture.h"
#include "lib/tool/file_checks.h"
#include "lib/tool/tool_capture.h"
#include "lib/tool/toolutils.h"
#include "support/testport.h"

namespace fs = std::filesystem;

namespace {

// ---- a clipboard of the test's own ---------------------------------------------------------

// One call of the clipboard port fails on request; the rest is counted.
struct FakeClipboard {
  // The names compared are those of the port members, such as "open" or "setData". One instance
  // serves one round, so counts start at zero for each failure.
  std::string failing;   // the call that fails, "" none
  int opens = 0, closes = 0, allocations = 0, releases = 0;
  std::string text;      // what setData was handed
  // Backs the block that allocate hands out. The pointer stays valid until the next allocate or
  // the end of this object, since release only counts.
  std::vector<char> memory;
};
// The port functions below capture nothing, so they find the current board through this pointer.
// It must be set before any clipboard call and must not outlast the board.
FakeClipboard* fake = nullptr;

ClipboardPort fakeClipboardPort() {
  // Starting from the installed port keeps whatever members are not replaced below.
  ClipboardPort calls = port.clipboard;
  calls.open = [](void*) {
    // A failed open returns before the count, and nothing may be closed after it; the table
    // therefore expects no close in that row.
    if (fake->failing == "open") return false;
    fake->opens++;
    return true;
  };
  calls.close = [] { fake->closes++; };
  calls.empty = [] { return fake->failing != "empty"; };
  calls.allocate = [](num bytes) -> ClipMemory {
    if (fake->failing == "allocate") return nullptr;
    fake->allocations++;
    fake->memory.assign((size_t)bytes, '\0');
    return fake->memory.data();
  };
  calls.release = [](ClipMemory) { fake->releases++; };
  // Handle and address are the same pointer here, so what is written through the lock is what
  // setData later reads.
  calls.lock = [](ClipMemory memory) -> void* { return fake->failing == "lock" ? nullptr : memory; };
  calls.unlock = [](ClipMemory) {};
  calls.setData = [](uint32_t format, ClipMemory memory) {
    if (fake->failing == "setData" || format != CLIP_FORMAT_TEXT) return false;
    // The block is read as a C string, so the copied text needs its terminator inside the
    // allocated size.
    fake->text = (const char*)memory;
    return true;
  };
  return calls;
}

}  // namespace

// Each row makes one call fail, in the order the calls are made. Allocation and lock share message
// #3, so the message alone does not tell them apart; the balance of allocations and releases does
// the rest: after a failed lock it is 1 - 1, after a failed allocation 0 - 0, and after success 1
// - 0.
TEST(ClipboardText, ReportsEachFailureClosesWhatItOpenedAndFreesWhatWasNotTaken) {
  struct Case {
    const char* failing;
    int32_t result;
    const char* message;   // "" none
    int closes;
  } cases[] = {
      {"", RESULT_DONE, "", 1},
      {"open", RESULT_REPORTED, "clipboard #1", 0},
      {"empty", RESULT_REPORTED, "clipboard #2", 1},
      {"allocate", RESULT_REPORTED, "clipboard #3", 1},
      {"lock", RESULT_REPORTED, "clipboard #3", 1},
      {"setData", RESULT_REPORTED, "clipboard #4", 1},
  };
  TestPort testPort;
  port.clipboard = fakeClipboardPort();
  for (const Case& c : cases) {
    FakeClipboard board;
    board.failing = c.failing;
    fake = &board;
    // A fresh collector for each round makes the exact message count hold for this row alone.
    LibraryMessages messages;
    EXPECT_EQ(copyTextToClipboard("hello"), c.result) << c.failing;
    EXPECT_EQ(messages.count(), c.message[0] ? 1u : 0u) << c.failing;
    if (c.message[0]) {
      EXPECT_TRUE(messages.hasError(c.message)) << c.failing;
    }
    EXPECT_EQ(board.closes, c.closes) << c.failing;
    // The clipboard owns the memory it took; the rest is freed.
    EXPECT_EQ(board.allocations - board.releases, c.result == RESULT_DONE ? 1 : 0) << c.failing;
    if (c.result == RESULT_DONE) {
      EXPECT_EQ(board.text, "hello");
    }
  }
  // The last board went out of scope with the loop, so the pointer would dangle.
  fake = nullptr;
}

// ---- part files --------------------------------------------------------------------------------

TEST(PartSuffix, WidthIsTheNumberOfDigits) {
  // A width of 0 has two meanings: ".part" and ".txt" give it silently, while ".part1a" also
  // reports an error. Leading zeros count, so ".part001" has width 3.
  struct Case {
    const char* suffix;
    int32_t width;
    const char* error;
  } cases[] = {
      {".part1", 1, ""},   {".part001", 3, ""}, {".part", 0, ""},
      {".txt", 0, ""},     {".part1a", 0, "non-digit character 'a' is not allowed"},
  };
  for (const Case& c : cases) {
    LibraryMessages messages;
    EXPECT_EQ(getPartSuffixWidth(c.suffix), c.width) << c.suffix;
    EXPECT_EQ(messages.count(), c.error[0] ? 1u : 0u) << c.suffix;
    if (c.error[0]) {
      EXPECT_TRUE(messages.hasError(c.error));
    }
  }
}

namespace {

// Shared with the reader below, which removes each character as it hands it out; a test therefore
// sees afterwards only what was not read.
std::string answers;   // what the overwrite question reads, then nothing
struct TypedAnswers final : AnswerSource {
  int readCharacter() override {
    // The value -1 stands for the end of input, which the join has to take as a refusal.
    if (answers.empty()) return -1;
    // Through unsigned char, a byte such as 0xFF is returned as 255 and cannot be mistaken for the
    // -1 of the end.
    int c = (unsigned char)answers[0];
    answers.erase(0, 1);
    return c;
  }
};

struct JoinTest : ::testing::Test {
  WalkStateGuard state;
  LibraryMessages messages;
  TempDir dir;
  std::string whole;
  TypedAnswers keyboard;

  // The answers are global, so text left by an earlier test would otherwise answer this one's
  // question.
  void SetUp() override { answers.clear(); }

  // data.part01 .. data.part12, each with its own bytes.
  void makeParts(int count) {
    whole.clear();
    for (int i = 1; i <= count; i++) {
      // Part 2 is "part 2cc\n": number, letter and length all differ from part to part, so a part
      // that is left out, doubled or out of order changes both the text and the digest.
      std::string piece = "part " + std::to_string(i) + std::string((size_t)i, (char)('a' + i)) + "\n";
      char name[32];
      // Two digits with a leading zero fix the suffix width at 2, which the join must keep when it
      // counts on to the next name.
      snprintf(name, sizeof(name), "data.part%02d", i);
      dir.write(name, piece);
      whole += piece;
    }
  }
  std::string path(const std::string& name) { return libraryPath(dir, name); }
};

}  // namespace

// Twelve parts take the numbering over the step from 09 to 10. The gap at 13 ends the sequence, so
// part 14 is neither joined nor reported. With no output name given, the result is named after the
// part without its suffix.
TEST_F(JoinTest, TwelvePartsJoinIntoTheBaseNameWithTheirDigest) {
  makeParts(12);
  dir.write("data.part14", "not joined: part 13 is missing");
  ToolCapture capture;
  EXPECT_EQ(joinPartFiles(path("data.part01").c_str(), nullptr, false, nullptr, keyboard), RESULT_DONE);
  EXPECT_EQ(readAll(dir.file("data")), whole);
  std::string size = std::to_string(whole.size());
  EXPECT_EQ(capture.console, path("data") + " created from 12 files, " + size + " total bytes.\nmd5 = " + md5Hex(whole) +
                                 "    \n");
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(JoinTest, VerificationComparesTheDigest) {
  makeParts(3);
  struct Case {
    bool testOnly;
    bool rightDigest;
    int32_t result;
    std::string end;
  } cases[] = {
      {false, true, RESULT_DONE, "[verify] - OK\n"},
      {true, true, RESULT_DONE, "[verify] - OK\n"},
      {true, false, RESULT_REPORTED, "[verify] \n"},
  };
  for (const Case& c : cases) {
    // Removing the output first avoids the overwrite question and makes the later existence check
    // speak for this round only.
    fs::remove(dir.file("out"));
    ToolCapture capture;
    // Thirty-two zeros have the length of an MD5 in hex, so the row fails on the comparison and
    // not on the form of the digest.
    std::string expected = c.rightDigest ? md5Hex(whole) : std::string(32, '0');
    EXPECT_EQ(joinPartFiles(path("data.part01").c_str(), path("out").c_str(), c.testOnly, expected.c_str(), keyboard), c.result);
    // Only the end is compared, since the start differs between a real join and a tested one.
    EXPECT_EQ(capture.console.substr(capture.console.size() - c.end.size()), c.end);
    EXPECT_EQ(fs::exists(dir.file("out")), !c.testOnly);
  }
  EXPECT_TRUE(messages.hasError("checksum mismatch - re-read of output files failed."));
}

TEST_F(JoinTest, ATestJoinWritesNothingAndSaysSo) {
  makeParts(2);
  ToolCapture capture;
  EXPECT_EQ(joinPartFiles(path("data.part01").c_str(), nullptr, true, nullptr, keyboard), RESULT_DONE);
  EXPECT_FALSE(fs::exists(dir.file("data")));
  // Searching backwards from position 0 is a test for a prefix; the digest text that follows is
  // left open. The two parts have 8 and 9 bytes, so the total shown is 17.
  EXPECT_EQ(capture.console.rfind("tested join of 2 files, " + std::to_string(whole.size()) + " total bytes.\n", 0), 0u);
}

TEST_F(JoinTest, BadFirstNamesAreRefused) {
  dir.write("data.part1a", "x");
  EXPECT_EQ(joinPartFiles(path("data.part1a").c_str(), nullptr, false, nullptr, keyboard), RESULT_REPORTED);
  // Two messages belong to this one refusal: the suffix check names the bad character, and the
  // join then says which form of name it expects.
  ASSERT_EQ(messages.count(), 2u);
  EXPECT_TRUE(messages.hasError("non-digit character 'a' is not allowed"));
  EXPECT_TRUE(messages.hasError("expecting input filename ending like .part1, .part001 etc."));
  messages.clear();
  // Here the name has a valid form, so the refusal comes from the file that is not there.
  EXPECT_EQ(joinPartFiles(path("none.part1").c_str(), nullptr, false, nullptr, keyboard), RESULT_REPORTED);
  EXPECT_TRUE(messages.hasError("first input file not found: " + path("none.part1")));
}

// Characters other than y and n are passed over: in "xn" the x is ignored and the n declines.
// Declining has its own result and no message, while the end of input gives the same result with
// one message.
TEST_F(JoinTest, AnExistingOutputIsOverwrittenOnlyWhenTheUserSaysSo) {
  makeParts(2);
  struct Case {
    std::string typed;
    int32_t result;
    bool overwritten;
    bool refusalMessage;
  } cases[] = {
      {"xn", JOIN_DECLINED, false, false},
      {"?y", RESULT_DONE, true, false},
      {"", JOIN_DECLINED, false, true},   // no console: a refusal, not a wait
  };
  for (const Case& c : cases) {
    // Restored in each round, because the row answered with y replaces the content.
    dir.write("data", "keep me");
    answers = c.typed;
    messages.clear();
    ToolCapture capture;
    EXPECT_EQ(joinPartFiles(path("data.part01").c_str(), nullptr, false, nullptr, keyboard), c.result) << c.typed;
    EXPECT_EQ(readAll(dir.file("data")), c.overwritten ? whole : "keep me") << c.typed;
    EXPECT_EQ(capture.console.rfind(path("data") + " output file exists, overwrite? (y/n) ", 0), 0u);
    EXPECT_EQ(messages.count(), c.refusalMessage ? 1u : 0u) << c.typed;
  }
  // The last row left no answers, so a question would be declined; success shows that force skips
  // it.
  globalOptions.force = 1;
  dir.write("data", "keep me");
  EXPECT_EQ(joinPartFiles(path("data.part01").c_str(), nullptr, false, nullptr, keyboard), RESULT_DONE);
  EXPECT_EQ(readAll(dir.file("data")), whole);
}

TEST_F(JoinTest, EscapeDuringTheVerificationIsNoSuccess) {
  makeParts(2);
  userAbort = 1;
  ToolCapture capture;
  // The digest given is that of another text, yet the result is RESULT_STOP and not a mismatch:
  // the abort ends the verification before the comparison.
  EXPECT_EQ(joinPartFiles(path("data.part01").c_str(), nullptr, false, md5Hex("x").c_str(), keyboard), RESULT_STOP);
  EXPECT_NE(capture.console.find("verify skipped.\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("data")));   // not the whole file: removed
  // The flag is global and would stop the joins of later tests too.
  userAbort = 0;
}

// ---- options ---------------------------------------------------------------------------------------

TEST(HelpOption, OnlyTheFiveSpellings) {
  // The match is exact: case, a second dash or further letters make it fail.
  for (const char* yes : {"-h", "-help", "-?", "/?", "/help"}) EXPECT_TRUE(isHelpOption(yes)) << yes;
  for (const char* no : {"-H", "--help", "help", "-hx", "", "/h"}) EXPECT_FALSE(isHelpOption(no)) << no;
}

// The index moves only when the value is taken from the next argument, so that the caller's loop
// goes on behind it. "-value=" counts as found with an empty value and does not look further.
// "-valuex=3" shows that a matching start is not enough.
TEST(OptionValue, FromTheSameOrTheNextArgument) {
  struct Case {
    std::vector<std::string> arguments;
    int index;
    bool found;
    const char* value;   // null: none
    int indexAfter;
    const char* error;
  } cases[] = {
      {{"-value=3"}, 0, true, "3", 0, ""},
      {{"+-value=3"}, 0, true, "3", 0, ""},
      {{"-value", "4"}, 0, true, "4", 1, ""},
      {{"x", "-value"}, 1, false, nullptr, 1, "missing parameter after option -value"},
      {{"-valuex=3"}, 0, false, nullptr, 0, ""},
      {{"-other=3"}, 0, false, nullptr, 0, ""},
      {{"-value="}, 0, true, "", 0, ""},
  };
  for (const Case& c : cases) {
    LibraryMessages messages;
    std::vector<char*> vector;
    for (const std::string& argument : c.arguments) vector.push_back(const_cast<char*>(argument.c_str()));
    int index = c.index;
    // Starting from a text that is not null shows that the function itself sets the pointer to
    // null when it finds nothing.
    const char* value = "unset";
    EXPECT_EQ(getOptionValue((int)vector.size(), vector.data(), &index, "-value", &value), c.found)
        << c.arguments[c.index];
    if (c.value)
      EXPECT_STREQ(value, c.value);
    else
      EXPECT_EQ(value, nullptr);
    EXPECT_EQ(index, c.indexAfter);
    EXPECT_EQ(messages.count(), c.error[0] ? 1u : 0u);
    if (c.error[0]) {
      EXPECT_TRUE(messages.hasError(c.error));
    }
  }
}

// ---- processor ----------------------------------------------------------------------------------------

namespace {

bool withExtendedLeaves = true;

// A made-up processor: vendor "VelmoraTests", signature 0x000306a9 and a
// brand text over the three brand leaves.
struct MadeUpProcessor final : ProcessorQuery {
  void query(uint32_t leaf, uint32_t r[4]) override;
};

void MadeUpProcessor::query(uint32_t leaf, uint32_t r[4]) {
  // The text has exactly 48 characters, so the three leaves of 16 bytes carry no terminator and
  // the reader has to add one.
  static const char brand[49] = "Made-up processor for the tests, 3 leaves long.!";
  r[0] = r[1] = r[2] = r[3] = 0;
  if (leaf == 0) {
    r[0] = 1;
    // The vendor text is spread over the registers in the order EBX, EDX, ECX, so the middle part
    // goes into r[3] and the last into r[2].
    memcpy(&r[1], "Velm", 4);
    memcpy(&r[3], "oraT", 4);
    memcpy(&r[2], "ests", 4);
  } else if (leaf == 1) {
    r[0] = 0x000306a9;
  } else if (leaf == 0x80000000u) {
    // This leaf reports the highest extended leaf. With 0 the brand leaves count as absent and the
    // brand must come out empty.
    r[0] = withExtendedLeaves ? 0x80000004u : 0;
  } else if (leaf >= 0x80000002u && leaf <= 0x80000004u) {
    // Leaf 0x80000003, for example, copies the 16 bytes from offset 16.
    memcpy(r, brand + (leaf - 0x80000002u) * 16, 16);
  }
}

}  // namespace

TEST(ProcessorInfo, VendorSignatureAndBrandFromTheirLeaves) {
  MadeUpProcessor madeUpProcessor;
  for (bool extended : {true, false}) {
    withExtendedLeaves = extended;
    CpuInfo info;
    // The filling shows any field that is not written; an empty brand in the second round must
    // therefore be set on purpose.
    memset(&info, 0x55, sizeof(info));
    EXPECT_EQ(readCpuInfo(&info, sizeof(info), madeUpProcessor), RESULT_DONE);
    EXPECT_STREQ(info.vendor, "VelmoraTests");
    // In 0x000306a9 the lowest four bits are the stepping 9, the next four the model 0xa and the
    // next the family 6. The extended model digit 3 is not added to the model.
    EXPECT_EQ(info.stepping, 9);
    EXPECT_EQ(info.model, 0xa);
    EXPECT_EQ(info.family, 6);
    EXPECT_STREQ(info.brand, extended ? "Made-up processor for the tests, 3 leaves long.!" : "");
  }
}

TEST(ProcessorInfo, AWrongRecordSizeIsRefused) {
  LibraryMessages messages;
  CpuInfo info;
  // One byte less than the record is enough for a refusal, so the size must match exactly.
  EXPECT_EQ(readCpuInfo(&info, sizeof(info) - 1), RESULT_REPORTED);
  EXPECT_EQ(messages.count(), 1u);
#if defined(__i386__) || defined(__x86_64__)
  EXPECT_EQ(readCpuInfo(&info, sizeof(info)), RESULT_DONE);
  // Three registers of four bytes make twelve characters, whichever vendor it is.
  EXPECT_EQ(strlen(info.vendor), 12u);   // this machine's own processor
#endif
}
