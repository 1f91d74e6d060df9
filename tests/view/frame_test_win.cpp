// The master frame with real windows: one, two and three views side by side
// and one above the other, their window rectangles and titles, closing the
// middle view with the renumbering behind it, free view windows, and pixel
// images drawn with the system's alpha blend.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/result.h"
#include "picture_makers.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/messagebox.h"
#include "settings/optiontable.h"
#include "view/fontmetrics.h"
#include "view/lineclasses.h"
#include "view/masterframe.h"
#include "view/pictures.h"
#include "view/pixelimage.h"
#include "view/screen.h"
#include "view/viewset.h"
#include "text/textstore.h"
#include "view/viewwindow.h"
#include "framewindows_win.h"

using namespace framewindows;

namespace {

// The size given to openFrame. Tiles inside the frame are checked against its client area instead,
// while free windows are checked against FRAME_W itself.
const int32_t FRAME_W = 960, FRAME_H = 640;

std::string windowText(void* window) {
  char text[300];
  GetWindowTextA((HWND)window, text, sizeof(text));
  return text;
}

// A view window's rectangle in the frame's client pixels.
RECT rectInFrame(const View* view) {
  RECT rect;
  GetWindowRect((HWND)view->load.window, &rect);
  // GetWindowRect answers in screen pixels. The RECT is passed as two points, its top left and
  // bottom right corners, and both are moved into the frame's client coordinates.
  MapWindowPoints(HWND_DESKTOP, (HWND)masterFrame.window, (POINT*)&rect, 2);
  return rect;
}

// Opens the frame anew for every test and closes it afterwards. The views and masterFrame are
// globals, so whatever a test changes in them would otherwise reach the next one.
struct FrameWindows : testing::Test {
  void SetUp() override { openFrame(FRAME_W, FRAME_H); }
  void TearDown() override {
    closeFrame();
    // A test may have switched to the stacked layout, and the next one expects views side by side.
    masterFrame.stacked = 0;
    pumpMessages();
  }
  int32_t clientWidth() const { return masterFrame.clientRect.right - masterFrame.clientRect.left; }
  int32_t clientHeight() const { return masterFrame.clientRect.bottom - masterFrame.clientRect.top; }
};

// A single view is a child window that covers the whole client area, and its title carries no
// position mark.
TEST_F(FrameWindows, OneViewFillsTheFrame) {
  View* view = masterFrame.createView(0);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(masterFrame.window, nullptr);
  pumpMessages();
  char className[64];
  GetClassNameA((HWND)masterFrame.window, className, sizeof(className));
  EXPECT_EQ(std::string(className), "VelmoraViewMasterFrame");
  GetClassNameA((HWND)view->load.window, className, sizeof(className));
  EXPECT_EQ(std::string(className), "VelmoraView");
  EXPECT_EQ(GetParent((HWND)view->load.window), (HWND)masterFrame.window);
  EXPECT_EQ(windowText(view->load.window), "velm");
  RECT rect = rectInFrame(view);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, clientWidth());
  EXPECT_EQ(rect.bottom, clientHeight());
  EXPECT_GT(view->charWidth, 0);   // measured with the window's DC
  EXPECT_GT(view->rows, 3);
  EXPECT_TRUE(view->place.active);
}

TEST_F(FrameWindows, TwoAndThreeViewsStandSideBySideAndStacked) {
  masterFrame.createView(0);
  masterFrame.createView(1);
  pumpMessages();
  int32_t half = clientWidth() / 2;
  EXPECT_EQ(rectInFrame(views[0]).right, half);
  EXPECT_EQ(rectInFrame(views[1]).left, half);
  EXPECT_EQ(windowText(views[0]->load.window), "< velm");
  EXPECT_EQ(windowText(views[1]->load.window), "> velm_2");

  masterFrame.createView(2);
  pumpMessages();
  // The tiles are placed in shares of 100000, so the expected values repeat that rounding. A
  // client 944 pixels wide puts the second view at 314 and the third at 629; a plain division by 3
  // could differ by a pixel.
  int32_t third = (int32_t)(33333LL * clientWidth() / 100000);
  EXPECT_EQ(rectInFrame(views[1]).left, third);
  EXPECT_EQ(rectInFrame(views[2]).left, (int32_t)(66666LL * clientWidth() / 100000));
  EXPECT_EQ(windowText(views[1]->load.window), "| velm_2");
  EXPECT_EQ(windowText(views[2]->load.window), "> velm_3");

  masterFrame.toggleHorizontalLayout();
  // The marks depend on the layout, so the titles are rebuilt after the toggle.
  refreshAllViewTitles();
  pumpMessages();
  for (int i = 0; i < 3; i++) {
    RECT rect = rectInFrame(views[i]);
    EXPECT_EQ(rect.left, 0) << i;
    EXPECT_EQ(rect.right, clientWidth()) << i;
    EXPECT_EQ(rect.top, (int32_t)(33333LL * i * clientHeight() / 100000)) << i;
  }
  EXPECT_EQ(windowText(views[0]->load.window), "/\\ velm");
  EXPECT_EQ(windowText(views[1]->load.window), "= velm_2");
}

TEST_F(FrameWindows, ClosingTheMiddleViewRenumbersTheRest) {
  for (int i = 0; i < 3; i++) ASSERT_NE(masterFrame.createView(i), nullptr);
  // Both handles are taken before the close, because afterwards views[1] is a different view and
  // views[2] is no longer in use.
  void* lastWindow = views[2]->load.window;
  void* middleWindow = views[1]->load.window;
  pumpMessages();
  ASSERT_EQ(masterFrame.closeView(1), RESULT_DONE);
  pumpMessages();
  ASSERT_EQ(viewCount, 2);
  EXPECT_FALSE(IsWindow((HWND)middleWindow));
  // The last view moves down one place and keeps its window; it isn't created again.
  EXPECT_EQ(views[1]->load.window, lastWindow);
  EXPECT_EQ(views[1]->place.index, 1);
  EXPECT_EQ(std::string(views[1]->place.indexText), "2");
  EXPECT_EQ(windowText(views[0]->load.window), "< velm");
  // The index text becomes 2, but the name velm_3 stays with the view. Only the position mark
  // changes, from the end of three to the end of two.
  EXPECT_EQ(windowText(views[1]->load.window), "> velm_3");
  EXPECT_EQ(rectInFrame(views[1]).left, clientWidth() / 2);
  // The window's user data must point to the view now at index 1, or a lookup through the window
  // would find the wrong one.
  EXPECT_EQ((View*)GetWindowLongPtrA((HWND)lastWindow, GWLP_USERDATA), views[1]);
  EXPECT_TRUE(views[1]->place.active);
}

TEST_F(FrameWindows, FreeViewWindowsTileTheFrameArea) {
  // These settings have to be in place before the first createView, which would otherwise open the
  // views inside the master frame.
  masterFrame.startInMasterFrame = 0;
  masterFrame.frameMode = 0;
  masterFrame.isolatedFrame = 0;   // borderless popups
  masterFrame.createView(0);
  masterFrame.createView(1);
  pumpMessages();
  EXPECT_EQ(masterFrame.window, nullptr);
  RECT rect;
  GetWindowRect((HWND)views[1]->load.window, &rect);
  // Free windows are placed in screen pixels, so the frame's stored position is added, and they
  // divide its full size since there is no client area.
  EXPECT_EQ(rect.left, masterFrame.x + FRAME_W / 2);
  EXPECT_EQ(rect.top, masterFrame.y);
  EXPECT_EQ(rect.right - rect.left, FRAME_W / 2);
  // For a popup GetParent returns the owner, so null shows that the window has neither parent nor
  // owner.
  EXPECT_EQ(GetParent((HWND)views[1]->load.window), nullptr);
  // Into the master frame and back.
  EXPECT_EQ(masterFrame.switchFrameMode(false), RESULT_DONE);
  pumpMessages();
  ASSERT_NE(masterFrame.window, nullptr);
  EXPECT_EQ(GetParent((HWND)views[1]->load.window), (HWND)masterFrame.window);
  EXPECT_EQ(windowText(views[1]->load.window), "> velm_2");
  // Set back so that the following tests start in the master frame again.
  masterFrame.startInMasterFrame = 1;
}

TEST_F(FrameWindows, AFrameResizeRetilesTheViews) {
  masterFrame.createView(0);
  masterFrame.createView(1);
  pumpMessages();
  // The size is changed from outside, as a user's drag would do, so the frame has to learn of it
  // through its window messages. The 800 is the outer width; the views are tiled again within the
  // smaller client area.
  SetWindowPos((HWND)masterFrame.window, nullptr, 50, 60, 800, 500, SWP_NOZORDER);
  pumpMessages();
  EXPECT_EQ(masterFrame.w, 800);
  EXPECT_EQ(rectInFrame(views[1]).left, clientWidth() / 2);
  EXPECT_NE(liveConfig.spaceText[0], '\0');
}

// Three views over a small store with a background picture and a help
// picture, painted by the message loop. With VELM_SHOW_MS set the windows
// stay that long, to be looked at (or photographed) on the display.
TEST_F(FrameWindows, ThreeViewsPaintTheirTextPicturesAndBackground) {
  // Each :file: line is followed by the text's name. Counted from 0, entry 10 is main.c, 18 is the
  // help heading and 21 the picture line; the top lines set below rely on this.
  const char* lines[] = {
      ":snapfile kft,1.0.7,lprefix=:file:,memory", "",
      ":file:", "notes.txt", "Velmora View keeps every loaded text in memory", "and searches all of them as you type.",
      "", "Three views share the master frame;", "each one shows its own place in the texts.",
      ":file:", "main.c", "#include <stdio.h>", "/* the classic first program */", "int main(void) {",
      "  printf(\"hello, views\\n\");", "  return 0;", "}",
      ":file:", "// help", "Chapter 1 Pictures", "The start logo of the program:", "{pic:logo}", "", "", "", "", "",
      "", "", "", "Views tile the frame side by side or one above the other.",
  };
  buildKeywordSets();   // start-up's: the indexer then knows each text's language
  textStore.classifier = &programLineClassifier();
  textStore.clear();
  for (const char* line : lines) ASSERT_EQ(textStore.addLine(line, true), 0) << line;
  ASSERT_EQ(textStore.finishLoad(), 0);
  ASSERT_EQ(decodeSkinImages(), 0);
  loadHelpPictures();
  std::vector<uint8_t> jpeg = makeJpeg(320, 200, 90);
  background.picture = loadJpegFromMemory(jpeg.data(), (int64_t)jpeg.size(), &background.pictureWidth,
                                          &background.pictureHeight);
  // Set before buildBackgroundBitmap, which turns the decoded picture into the bitmap the views
  // paint.
  liveConfig.backPale = 6;
  liveConfig.backRepeat = 1;
  buildBackgroundBitmap();
  for (int i = 0; i < 3; i++) ASSERT_NE(masterFrame.createView(i), nullptr);
  views[1]->search.state.topLine = 10;
  ASSERT_EQ(views[1]->setFindMask("printf", false), 0);
  // Setting the mask comes first, then compiling it, so that the second view paints with the new
  // search in effect.
  views[1]->compileSearch(false);
  views[2]->search.state.topLine = 18;
  views[0]->setTitle(true, "notes.txt");
  views[1]->setTitle(true, "main.c");
  views[2]->setTitle(true, "help");
  views[1]->activate(true);
  // The redraw is followed by the message loop, where the painting happens; checks on painted
  // results come after it.
  View::redrawAllViews(false);
  pumpMessages();
  for (int i = 0; i < 3; i++) EXPECT_GT(views[i]->rows, 3);
  EXPECT_EQ(std::string(views[1]->place.title), "main.c");
  showForLooking();
  // One above the other, each view as wide as the frame: the help view has
  // room for its picture beside the text.
  ASSERT_EQ(masterFrame.closeView(0), RESULT_DONE);
  int32_t pictureLine = 0;
  // The bound is tested before the line is read, so a missing picture line ends the search at the
  // line count.
  while (pictureLine < textStore.getLineCount() && strncmp(textStore.getLine(pictureLine), "{pic:", 5) != 0)
    pictureLine++;
  masterFrame.toggleHorizontalLayout();
  refreshAllViewTitles();
  // Closing view 0 moved the help view from index 2 to 1. The view starts three lines above the
  // picture, 21 - 3 = 18, at the help heading.
  views[1]->search.state.topLine = pictureLine - 3;
  View::redrawAllViews(false);
  pumpMessages();
  // The composer gathers pictures while a view is painted, so this count depends on the message
  // loop above.
  EXPECT_GT(views[1]->composer.pictureCount, 0);
  showForLooking();
  // The views go first, since they paint from the bitmaps and texts freed after them.
  destroyAllViews();
  freeBackgroundBitmap();
  freeHelpPictures();
  textStore.clear();
  liveConfig.backPale = 5;
}

// ---- pictures with the system's bitmaps ---------------------------------------------------------

TEST(DibPictures, DrawWithPerPixelAlpha) {
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 0};   // opaque red, transparent blue
  std::vector<uint8_t> png = makeRgbaPng(2, 1, rgba);
  PixelImage image(true);
  ASSERT_EQ(image.loadPngFromMemory(png.data(), (int64_t)png.size()), RESULT_DONE);
  // An image made with true has a device context of its own to draw from.
  ASSERT_NE(image.dc, nullptr);
  HDC screen = GetDC(nullptr);
  HDC target = CreateCompatibleDC(screen);
  // Made from the screen's context: a new memory context holds a monochrome bitmap, and a bitmap
  // compatible with that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(target, bitmap);
  RECT all = {0, 0, 4, 4};
  FillRect(target, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  // The last argument is the transparency: 0 draws by the picture's own alpha alone, so the opaque
  // red pixel must arrive unchanged.
  EXPECT_EQ(image.draw(target, 0, 0, 2, 1, 0, 0, -1, -1, 0), RESULT_DONE);
  EXPECT_EQ(GetPixel(target, 0, 0), RGB(255, 0, 0));
  // Transparent: the white stays, give or take the near-white the decoder
  // leaves in a transparent pixel.
  COLORREF behind = GetPixel(target, 1, 0);
  EXPECT_GE(GetRValue(behind), 250);
  EXPECT_GE(GetGValue(behind), 250);
  EXPECT_GE(GetBValue(behind), 250);
  // Transparency 255 leaves the target as it was.
  FillRect(target, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  // On black, even a faint trace of the red pixel would show up in the check.
  ASSERT_EQ(image.draw(target, 0, 0, 2, 1, 0, 0, -1, -1, 255), RESULT_DONE);
  EXPECT_EQ(GetPixel(target, 0, 0), RGB(0, 0, 0));
  // A bitmap can't be deleted while it is selected into a context, so the old one is put back
  // first.
  SelectObject(target, old);
  DeleteObject(bitmap);
  DeleteDC(target);
  PixelImage buffer(false);
  ASSERT_EQ(buffer.allocate(2, 2), RESULT_DONE);
  // A null target has to be reported as a result and not drawn to.
  EXPECT_EQ(buffer.draw(nullptr, 0, 0, 2, 2, 0, 0, -1, -1, 0), RESULT_REPORTED);
}

TEST(DibPictures, TheSkinResourcesDecode) {
  EXPECT_EQ(decodeSkinImages(), 0);
  EXPECT_EQ(skinImage.width, 800);
  EXPECT_EQ(skinImage.height, 800);
  EXPECT_EQ(skinImage2.width, 800);
  loadHelpPictures();
  EXPECT_EQ(helpPictureSet.count, HELP_PICTURE_COUNT);
  // The count alone could hide a picture that failed to decode, so each one's pixels are checked,
  // with its name in the message.
  for (int i = 0; i < HELP_PICTURE_COUNT; i++) EXPECT_NE(helpPictureSet.pictures[i].pixels, nullptr) << helpPictureSet.pictures[i].name;
  freeHelpPictures();
}

TEST(DibPictures, TheBackgroundBitmapIsDesktopSized) {
  std::vector<uint8_t> jpeg = makeJpeg(120, 80);
  background.picture = loadJpegFromMemory(jpeg.data(), (int64_t)jpeg.size(), &background.pictureWidth,
                                          &background.pictureHeight);
  ASSERT_NE(background.picture, nullptr);
  buildBackgroundBitmap();
  EXPECT_TRUE(background.ready);
  EXPECT_FALSE(background.failed);
  // The bitmap takes the width of the primary screen, not the 120 pixels of the picture it is
  // built from.
  EXPECT_EQ(background.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_NE(background.bitmap, nullptr);
  freeBackgroundBitmap();
}

}  // namespace
