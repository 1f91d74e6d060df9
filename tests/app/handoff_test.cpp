// Files handed to other programs travel as one quoted argument: names with
// blanks, '&' and a trailing backslash, names that cannot be one argument,
// the editor template and the programs each key starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/handoff.h"
#include "lib/port.h"
#include "settings/optiontable.h"
#include "support/fixtures.h"
#include "view/lineclasses.h"
#include "view/typingtest.h"

using namespace typingtest;

namespace {

// Checks how a file name becomes an argument for another program, first in the helpers that quote
// names, fill templates and cut folders, then through handOffCurrentFile. This wrapper and expand
// turn a false result into "<refused>", so that success and refusal are compared in the same way.
// The key tests replace the port's program start with a recorder, so nothing is launched and the
// kind and target of each start can be checked in order.
std::string quote(const char* name) {
  char out[HAND_OFF_LINE_SIZE];
  if (!quoteFileArgument(name, out, (int32_t)sizeof(out))) return "<refused>";
  return out;
}

std::string expand(const char* templateText, const char* path) {
  char out[HAND_OFF_LINE_SIZE];
  if (!expandFileTemplate(templateText, path, out, (int32_t)sizeof(out))) return "<refused>";
  return out;
}

TEST(HandOff, ANameIsOneQuotedArgument) {
  EXPECT_EQ(quote("C:\\my docs\\a&b.txt"), "\"C:\\my docs\\a&b.txt\"");
  // A single backslash before the closing quote would escape it under the Windows argument rules,
  // so the last one is doubled.
  EXPECT_EQ(quote("C:\\my docs\\"), "\"C:\\my docs\\\\\"");
  EXPECT_EQ(quote("say \"hi\".txt"), "<refused>");
  EXPECT_EQ(quote("a\nb"), "<refused>");
  EXPECT_EQ(quote(""), "<refused>");
  char small[8];
  // Eight characters and two quotes need 10 bytes and a terminator, more than the 8 given. The
  // buffer must then hold an empty string, not a cut-off name.
  EXPECT_FALSE(quoteFileArgument("abcdefgh", small, (int32_t)sizeof(small)));
  EXPECT_STREQ(small, "");
}

TEST(HandOff, TheEditorTemplateGetsThePathOnce) {
  // Quotes already around the placeholder are not doubled, a bare placeholder gets its own, and a
  // template without one has the path appended.
  EXPECT_EQ(expand("notepad \"$absfile\"", "C:\\a b&c.txt"), "notepad \"C:\\a b&c.txt\"");
  EXPECT_EQ(expand("edit $absfile -n", "C:\\a b.txt"), "edit \"C:\\a b.txt\" -n");
  EXPECT_EQ(expand("myeditor", "C:\\a.txt"), "myeditor \"C:\\a.txt\"");
  // A quote inside the path would end the argument early and let the rest be read as further
  // command text.
  EXPECT_EQ(expand("edit $absfile", "C:\\\"&calc"), "<refused>");
}

TEST(HandOff, TheFolderOfAPath) {
  char folder[100];
  folderOfPath("C:\\work\\a b\\x.txt", folder, (int32_t)sizeof(folder));
  EXPECT_STREQ(folder, "C:\\work\\a b");
  folderOfPath("x.txt", folder, (int32_t)sizeof(folder));
  EXPECT_STREQ(folder, "");
}

struct Started {
  HandOffKind kind;
  std::string target;
};
// The recorder lambda captures nothing, so it reaches the running fixture's list through this
// pointer.
std::vector<Started>* started = nullptr;

class HandOffKeys : public testing::Test {
 protected:
  void SetUp() override {
    load(store, Stream().file("C:\\my docs\\a&b.txt", {"alpha", "beta"}));
    view = viewOver(store);
    started = &programs;
    // The recording calls' port, put back when they end.
    port.fileExists = [](const char*, bool) { return true; };
    EXPECT_EQ(vlConfig.init(), 0);   // the text options get their buffers and defaults
    port.startProgram = [](HandOffKind kind, const char* target) {
      started->push_back(Started{kind, target});
      return true;
    };
  }
  void TearDown() override {
    started = nullptr;
  }
  // Declared first and so destroyed last, after the view and the store.
  RecordingCalls calls;
  TextStore store{&programLineClassifier()};
  std::unique_ptr<View> view;
  std::vector<Started> programs;
};

TEST_F(HandOffKeys, EachKeyStartsItsProgramWithTheFileAsOneArgument) {
  ASSERT_EQ(handOffCurrentFile(view.get(), HAND_OFF_TO_NOTEPAD), 0);
  ASSERT_EQ(handOffCurrentFile(view.get(), HAND_OFF_TO_ASSOCIATED), 0);
  ASSERT_EQ(handOffCurrentFile(view.get(), HAND_OFF_TO_FOLDER), 0);
  ASSERT_EQ(handOffCurrentFile(view.get(), HAND_OFF_TO_EDITOR), 0);
  // Stops the test here if a start is missing, since the lines below index the list.
  ASSERT_EQ(programs.size(), 4u);
  EXPECT_EQ(programs[0].kind, HAND_OFF_COMMAND);
  EXPECT_EQ(programs[0].target, "notepad.exe \"C:\\my docs\\a&b.txt\"");
  EXPECT_EQ(programs[1].kind, HAND_OFF_ASSOCIATED);
  // The associated program's target is the bare path, while command lines carry the quoted form.
  EXPECT_EQ(programs[1].target, "C:\\my docs\\a&b.txt");
  EXPECT_EQ(programs[2].kind, HAND_OFF_FOLDER);
  EXPECT_EQ(programs[2].target, "C:\\my docs");
  EXPECT_EQ(programs[3].kind, HAND_OFF_COMMAND);
  EXPECT_EQ(programs[3].target, std::string("notepad \"C:\\my docs\\a&b.txt\""));
}

TEST_F(HandOffKeys, ATextThatIsNoFileGoesNowhere) {
  // Replaces the answer set in SetUp, so the same view now shows a text without a file on disk.
  port.fileExists = [](const char*, bool) { return false; };
  EXPECT_NE(handOffCurrentFile(view.get(), HAND_OFF_TO_NOTEPAD), 0);
  EXPECT_TRUE(programs.empty());
  EXPECT_STREQ(view->status.statusText, "the current text is no file on disk.");
}

}  // namespace
