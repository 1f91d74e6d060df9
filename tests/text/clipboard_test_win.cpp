// The clipboard record on the system clipboard: a file drop with one name is
// read as that name, a drop of two names as nothing usable.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/clipboard.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

// Puts a file drop on the system clipboard, which the test then reads back through the clipboard
// record with its own view in the view table. The drop is one memory block, a DROPFILES header
// followed by the names, and the test restores the view table before its view is deleted.
void putFileDrop(const std::vector<std::string>& names) {
  // Each name takes its length plus a NUL, and one more NUL ends the list.
  size_t bytes = sizeof(DROPFILES) + 1;
  for (const std::string& n : names) bytes += n.size() + 1;
  // The zero fill supplies that last NUL and leaves fWide at 0, which marks the names as
  // single-byte text.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  char* at = (char*)GlobalLock(memory);
  ((DROPFILES*)at)->pFiles = sizeof(DROPFILES);
  at += sizeof(DROPFILES);
  for (const std::string& n : names) {
    memcpy(at, n.c_str(), n.size() + 1);
    at += n.size() + 1;
  }
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // On success the system owns the block; it is freed here only when the hand-over failed.
  if (!SetClipboardData(CF_HDROP, memory)) GlobalFree(memory);
  CloseClipboard();
}

TEST(SystemClipboard, AFileDropIsReadAsItsOneName) {
  std::unique_ptr<View> view(new View(testSurroundings()));
  View* saved = views[0];
  int32_t savedCount = viewCount;
  views[0] = view.get();
  viewCount = 1;

  putFileDrop({"C:\\data\\one.txt"});
  EXPECT_TRUE(clipboard.hasContent());
  int32_t rc = -1;
  char* name = clipboard.getText(&rc, false, nullptr, false);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "C:\\data\\one.txt");
  EXPECT_EQ(rc, CLIP_READ_OK);
  free(name);

  putFileDrop({"C:\\a.txt", "C:\\b.txt"});
  clearMessageLog();
  EXPECT_EQ(clipboard.getText(&rc, false, nullptr, false), nullptr);
  EXPECT_EQ(rc, CLIP_READ_NOTHING);
  EXPECT_TRUE(logHas("[blue] cannot process 2 filenames"));

  views[0] = saved;
  viewCount = savedCount;
}

}  // namespace
