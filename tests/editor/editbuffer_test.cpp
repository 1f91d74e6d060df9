// The edit buffer: loading takes the line ends apart and saving puts them
// back byte for byte; texts that cannot be edited are refused with their
// placeholder; a failed save or a failed reload never touches the file; the
// locks, the capacities, the undo ring on reload and the integrity repairs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/editbuffer.h"
#include "editor/editor.h"
#include "edit_fixture.h"
#include "lib/result.h"
#include "settings/messagelog.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// A block with its edit buffer attached, as an editor would have them. The buffer is created with
// new but has no delete here: detaching gives back its lock, and the last unlock frees it.
struct LoadedBuffer {
  TextBlock block{nullptr};
  EditBuffer* buffer = new EditBuffer();
  // Receives the reason when load refuses a text.
  char message[EDIT_MESSAGE_SIZE] = "";

  // load is given no path of its own, so the block must know its file name first.
  explicit LoadedBuffer(const std::string& path) {
    EXPECT_EQ(block.setFileName(path.c_str()), 0);
    (void)attachEditBuffer(&block, buffer);
  }
  ~LoadedBuffer() { (void)detachEditBuffer(&block, buffer); }
  int load() { return buffer->load(message, nullptr); }
  // Built from the stored length and not up to the first NUL, so a wrong length or a NUL inside
  // the text shows in the comparison.
  std::string text() const { return buffer->text ? std::string(buffer->text, (size_t)buffer->length) : "<null>"; }
};

// Fails every write once `budget` bytes have gone through.
size_t budget = 0;
// Writes what the budget still allows and returns that shorter count, as a full disk would. With a
// budget of 5, a write of 10 bytes puts 5 on the disk and returns 5, and the next one returns 0.
size_t writeWithinBudget(FILE* file, const char* data, size_t length) {
  size_t taken = length < budget ? length : budget;
  budget -= taken;
  return fwrite(data, 1, taken, file);
}

}  // namespace

TEST(EditBuffer, LineEndsRoundTripThroughLoadAndSave) {
  struct Case {
    const char* what;
    std::string file;
    std::string text;       // the buffer after loading
    // Counts the CRs taken out on loading. One is enough for the save to end every line with CR
    // LF: the mixed file comes in with one CR and goes out with two.
    int32_t crs;
    // A final LF opens one more, empty text line. "one\ntwo\n" has 3 text lines and gives 6,
    // "one\ntwo" has 2 and gives 5, and the empty file has 1 and gives 4.
    int32_t lines;          // line count: text lines + 3
    std::string saved;      // the file after saving
  } cases[] = {
      {"crlf", "one\r\ntwo\r\n", "one\ntwo\n", 2, 6, "one\r\ntwo\r\n"},
      {"lf", "one\ntwo\n", "one\ntwo\n", 0, 6, "one\ntwo\n"},
      {"mixed", "one\r\ntwo\nthree", "one\ntwo\nthree", 1, 6, "one\r\ntwo\r\nthree"},
      {"no final line end", "one\ntwo", "one\ntwo", 0, 5, "one\ntwo"},
      {"empty", "", "", 0, 4, ""},
      {"tabs", "a\tb\n\t\n", "a\tb\n\t\n", 0, 6, "a\tb\n\t\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.write("file.txt", c.file);
    LoadedBuffer loaded(path);
    ASSERT_EQ(loaded.load(), RESULT_DONE) << c.what;
    EXPECT_EQ(loaded.text(), c.text) << c.what;
    EXPECT_EQ(loaded.buffer->crCount, c.crs) << c.what;
    EXPECT_EQ(loaded.buffer->lineCount, c.lines) << c.what;
    EXPECT_EQ(loaded.buffer->capacity, loaded.buffer->length + EDIT_LOAD_ROOM) << c.what;
    // The frame behind the text: a NUL at the length and the sentinel right after it. The cast
    // keeps the comparison right where char is signed.
    EXPECT_EQ(loaded.buffer->text[loaded.buffer->length], '\0') << c.what;
    EXPECT_EQ((unsigned char)loaded.buffer->text[loaded.buffer->length + 1], EDIT_SENTINEL) << c.what;
    EXPECT_FALSE(loaded.buffer->modified) << c.what;
    // Set by hand, since no edit is made here; the save must take the flag back and remember the
    // change in changedThisSession.
    loaded.buffer->setModified(true);
    ASSERT_EQ(loaded.buffer->save(), RESULT_DONE) << c.what;
    EXPECT_EQ(readBytes(path), c.saved) << c.what;
    EXPECT_FALSE(loaded.buffer->modified) << c.what;
    EXPECT_TRUE(loaded.buffer->changedThisSession) << c.what;
    EXPECT_EQ(readBytes(path + ".saving"), "<missing>") << c.what;
  }
  // Each round's destructor detached its buffer, so none may be left.
  EXPECT_EQ(getEditBufferCount(), 0);
}

TEST(EditBuffer, TextsThatCannotBeEditedGetTheirPlaceholderAndAreNeverSaved) {
  struct Case {
    const char* what;
    // A std::string, because one file contains a NUL. That case passes its length, 4 + 1 + 4 + 1 =
    // 10, as the text would otherwise end at the NUL.
    std::string file;   // "" with write false: no file
    bool write;
    std::string placeholder;
    std::string message;
  } cases[] = {
      {"one NUL", std::string("text\0more\n", 10), true, "[cannot edit text, contains binary]",
       "text contains binary or uses wide characters"},
      {"a CR alone inside a line", "one\rtwo\r\n", true, "[cannot edit text, contains CR without LF]",
       "text has line ends of CR alone"},
      {"CR line ends only", "one\rtwo\r", true, "[cannot edit text, contains CR without LF]",
       "text has line ends of CR alone"},
      {"no file", "", false, "[cannot load text]", "text failed to load"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = c.write ? dir.write("refused.txt", c.file) : dir.file("missing.txt");
    LoadedBuffer loaded(path);
    EXPECT_EQ(loaded.load(), RESULT_REPORTED) << c.what;
    EXPECT_EQ(loaded.text(), c.placeholder) << c.what;
    EXPECT_STREQ(loaded.message, c.message.c_str()) << c.what;
    EXPECT_EQ(loaded.buffer->lineCount, EDIT_PLACEHOLDER_LINES) << c.what;
    EXPECT_EQ((unsigned char)loaded.buffer->text[loaded.buffer->length + 1], EDIT_SENTINEL) << c.what;
    // Even a buffer marked as modified must not be saved now: it holds the placeholder, which
    // would replace the user's text. The missing file must not be created either.
    loaded.buffer->setModified(true);
    EXPECT_EQ(loaded.buffer->save(), RESULT_REPORTED) << c.what;
    EXPECT_EQ(readBytes(path), c.write ? c.file : "<missing>") << c.what;
  }
}

TEST(EditBuffer, AFailedWriteLeavesTheFileByteForByteAndTheBufferModified) {
  TempDir dir;
  std::string original = "first line\r\nsecond line\r\n";
  std::string path = dir.write("keep.txt", original);
  LoadedBuffer loaded(path);
  ASSERT_EQ(loaded.load(), RESULT_DONE);
  // A change of one letter, so that the old and the new content can be told apart on the disk.
  loaded.buffer->text[0] = 'F';
  loaded.buffer->setModified(true);

  // "first line" has 10 characters, its CR is byte 11 and its LF byte 12. A budget of 11 therefore
  // stops between the two, and 12 just after the line end.
  for (size_t allowed : {0u, 5u, 11u, 12u}) {   // before, inside, at and after the first line end
    // The hook uses the budget up, so each round sets it again.
    budget = allowed;
    editWriteHook = writeWithinBudget;
    clearMessageLog();
    EXPECT_EQ(loaded.buffer->save(), RESULT_REPORTED) << allowed;
    // The hook is global and would also cut the later saves short, so it is removed right after
    // the call.
    editWriteHook = nullptr;
    EXPECT_TRUE(logHas("cannot fully write, probably disk full: " + path)) << newestLogLine();
    EXPECT_EQ(readBytes(path), original) << allowed;
    // The flag has to stay set, because the change exists only in memory until a later save
    // succeeds, as the one after the loop does.
    EXPECT_TRUE(loaded.buffer->modified) << allowed;
    EXPECT_EQ(readBytes(path + ".saving"), "<missing>") << allowed;
  }
  ASSERT_EQ(loaded.buffer->save(), RESULT_DONE);
  EXPECT_EQ(readBytes(path), "First line\r\nsecond line\r\n");
}

#ifndef _WIN32
// A newly created file takes its mode from the umask, so a save has to see to it that the old mode
// is kept.
TEST(EditBuffer, ASaveKeepsTheFilePermissions) {
  TempDir dir;
  std::string path = dir.write("mode.txt", "text\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  LoadedBuffer loaded(path);
  ASSERT_EQ(loaded.load(), RESULT_DONE);
  loaded.buffer->setModified(true);
  ASSERT_EQ(loaded.buffer->save(), RESULT_DONE);
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  // The mask removes the file type, which st_mode holds beside the permission bits.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}
#endif

TEST(EditBuffer, GrowingRaisesTheCapacityByWhatIsAskedAndKeepsTheFrame) {
  TempDir dir;
  LoadedBuffer loaded(dir.write("grow.txt", "abc\n"));
  ASSERT_EQ(loaded.load(), RESULT_DONE);
  int32_t length = loaded.buffer->length;
  // The text is 4 bytes long, so the capacity starts at 504.
  EXPECT_EQ(loaded.buffer->capacity, length + 500);
  // One typed character: 500 free bytes are less than 1 + 10000.
  ASSERT_EQ(loaded.buffer->grow(1 + 10000), RESULT_DONE);
  // The whole request is added, not just the 9,501 bytes that are lacking: 504 + 10,001 = 10,505,
  // which is the length plus 10,501.
  EXPECT_EQ(loaded.buffer->capacity, length + 10501);
  // At least 100 bytes are allocated beyond the capacity, so the NUL and the sentinel have room
  // even behind a full text.
  EXPECT_GE(loaded.buffer->allocated, loaded.buffer->capacity + 100);
  EXPECT_EQ(loaded.text(), "abc\n");
  EXPECT_EQ(loaded.buffer->checkIntegrity("grow", 2), RESULT_DONE);
}

TEST(EditBuffer, IntegrityChecksRepairTheFrameWithoutReadingPastTheArray) {
  TempDir dir;
  struct Case {
    const char* what;
    // Damages one part of a freshly loaded buffer, whose text is 8 bytes long with the NUL at 8
    // and the sentinel at 9.
    void (*spoil)(EditBuffer* buffer);
    int level;
    int result;
    std::string logged;
    // The other negative values stand for lengths known only at run time: -2 for the capacity less
    // 10, -3 for the capacity itself. The search for a NUL ends there when the whole array is
    // overwritten. With only the terminator gone, it passes bytes 8 and 9 and stops at the NUL at
    // 10.
    int32_t lengthAfter;   // -1: as loaded
  } cases[] = {
      {"length above capacity", [](EditBuffer* b) { b->length = b->capacity + 1; }, 0, RESULT_REPORTED,
       "text integrity error #1 (iblock)", -2},
      {"NUL inside the text", [](EditBuffer* b) { b->text[2] = '\0'; }, 1, INTEGRITY_LENGTH_MISMATCH,
       "text integrity error #2 (iblock)", 2},
      {"no NUL anywhere", [](EditBuffer* b) { memset(b->text, 'x', (size_t)b->allocated); }, 1,
       INTEGRITY_LENGTH_MISMATCH, "text integrity error #2 (iblock)", -3},
      // The text runs on to the next NUL: the written byte and the sentinel.
      {"terminator overwritten", [](EditBuffer* b) { b->text[b->length] = 'x'; }, 0, INTEGRITY_NO_TERMINATOR,
       "text integrity error #3 (iblock)", 10},
      {"sentinel overwritten", [](EditBuffer* b) { b->text[b->length + 1] = 'A'; }, 0, INTEGRITY_NO_SENTINEL,
       "text integrity error #4 (41, iblock)", -1},
  };
  for (const Case& c : cases) {
    // Each case gets a new buffer, so that one kind of damage cannot hide another.
    LoadedBuffer loaded(dir.write("check.txt", "one\ntwo\n"));
    ASSERT_EQ(loaded.load(), RESULT_DONE);
    int32_t loadedLength = loaded.buffer->length;
    c.spoil(loaded.buffer);
    clearMessageLog();
    EXPECT_EQ(loaded.buffer->checkIntegrity("iblock", c.level), c.result) << c.what;
    EXPECT_TRUE(logHas(c.logged)) << c.what << ": " << newestLogLine();
    int32_t expected = c.lengthAfter == -1   ? loadedLength
                       : c.lengthAfter == -2 ? loaded.buffer->capacity - 10
                       : c.lengthAfter == -3 ? loaded.buffer->capacity
                                             : c.lengthAfter;
    EXPECT_EQ(loaded.buffer->length, expected) << c.what;
    EXPECT_EQ(loaded.buffer->text[loaded.buffer->length], '\0') << c.what;
    // A repaired buffer keeps the whole layout: the next check finds nothing.
    EXPECT_EQ((unsigned char)loaded.buffer->text[loaded.buffer->length + 1], EDIT_SENTINEL) << c.what;
    EXPECT_EQ(loaded.buffer->checkIntegrity("again", c.level), RESULT_DONE) << c.what;
  }
}

TEST(EditBuffer, OnlyALevelTwoCheckCorrectsADriftedLineCount) {
  TempDir dir;
  LoadedBuffer loaded(dir.write("count.txt", "one\ntwo\n"));
  ASSERT_EQ(loaded.load(), RESULT_DONE);
  // Two line ends make 6 lines, so 9 is wrong. Level 1 leaves it as it is, level 2 counts again
  // and corrects it, and both return RESULT_DONE: a drifted count is not reported as a failure.
  loaded.buffer->lineCount = 9;
  EXPECT_EQ(loaded.buffer->checkIntegrity("dchar", 1), RESULT_DONE);
  EXPECT_EQ(loaded.buffer->lineCount, 9);
  EXPECT_EQ(loaded.buffer->checkIntegrity("soc", 2), RESULT_DONE);
  EXPECT_EQ(loaded.buffer->lineCount, 6);
}

TEST(EditBuffer, LoadingAgainDropsTheRecordedUndoSteps) {
  TempDir dir;
  LoadedBuffer loaded(dir.write("undo.txt", "text\n"));
  ASSERT_EQ(loaded.load(), RESULT_DONE);
  // Steps as an earlier edit might leave them. Offset 400 lies far beyond the 5 bytes of the text,
  // so undoing such a step after a reload would reach outside it.
  loaded.buffer->undo[0].kind = 'd';
  loaded.buffer->undo[0].offset = 400;
  loaded.buffer->undo[1].kind = 'i';
  // Handed over to the slot: the test does not free it, and after the reload the pointer must be
  // null.
  loaded.buffer->undo[1].heapText = (char*)malloc(200);
  loaded.buffer->nextUndo = 2;
  ASSERT_EQ(loaded.load(), RESULT_DONE);
  for (int32_t i = 0; i < UNDO_SLOTS; i++) {
    EXPECT_EQ(loaded.buffer->undo[i].kind, 0) << i;
    EXPECT_EQ(loaded.buffer->undo[i].heapText, nullptr) << i;
  }
  EXPECT_EQ(loaded.buffer->nextUndo, 0);
}

TEST(EditBuffer, UnlockingBelowZeroIsReported) {
  EditBuffer* buffer = new EditBuffer();
  // A buffer is counted from its construction on, before anyone has locked it.
  EXPECT_EQ(getEditBufferCount(), 1);
  (void)buffer->lock();
  (void)buffer->lock();
  // unlock returns the number of locks that remain. At 0 the buffer deletes itself, so the pointer
  // must not be used after the second call.
  EXPECT_EQ(buffer->unlock(), 1);
  EXPECT_EQ(buffer->unlock(), 0);   // freed
  EXPECT_EQ(getEditBufferCount(), 0);

  // A local object that was never locked. Its count goes from 0 to -1, which is logged but must
  // not free it, as it does not come from new.
  EditBuffer stray;
  clearMessageLog();
  EXPECT_EQ(stray.unlock(), -1);
  EXPECT_TRUE(logHas("wrong lock count -1 on data"));
}

TEST(EditBuffer, DetachingRefusesABufferOfAnotherBlock) {
  TextBlock first(nullptr), second(nullptr);
  EditBuffer* buffer = new EditBuffer();
  (void)attachEditBuffer(&first, buffer);
  // The state is 0 without a buffer, 1 with an unchanged one and 2 once it is modified.
  EXPECT_EQ(first.getEditState(), 1);
  buffer->setModified(true);
  EXPECT_EQ(first.getEditState(), 2);
  clearMessageLog();
  // The refused call must change nothing: the first block keeps its buffer and its lock, so the
  // proper detach afterwards still succeeds and frees it.
  EXPECT_EQ(detachEditBuffer(&second, buffer), RESULT_REPORTED);
  EXPECT_TRUE(newestLogLine().find("int. #215301148") != std::string::npos) << newestLogLine();
  EXPECT_EQ(first.editBuffer, buffer);
  EXPECT_EQ(detachEditBuffer(&first, buffer), RESULT_DONE);
  EXPECT_EQ(first.getEditState(), 0);
  EXPECT_EQ(getEditBufferCount(), 0);
}
