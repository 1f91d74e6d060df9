// JPEG pictures: decoding from memory and files, truncated and corrupt
// data, the size limit, the help-picture table, and the background's layout
// from the bottom-right corner and its fading towards white.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/testsurroundings.h"
#include "lib/result.h"
#include "picture_makers.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "view/pictures.h"
#include "view/view.h"

namespace {

// Feeds generated JPEGs to the memory and file decoders, then follows pictures through the help
// table, the background layout, the fading and the finished background bitmap. A successful decode
// returns an RGB buffer that the caller frees, while refused data must give null. The layout cases
// paint a small grid picture, whose colours tell its source column and row, into a bottom-up
// bitmap held by Layout. The help table, the background, the configuration and the message log are
// global, so cases clear or set what they depend on before they look at it.
TEST(JpegDecoding, GivesRgbRowsTopDown) {
  std::vector<uint8_t> jpeg = makeJpeg(64, 32, 95, true, 200, 30, 90);
  int32_t w = 0, h = 0;
  uint8_t* pixels = loadJpegFromMemory(jpeg.data(), (int64_t)jpeg.size(), &w, &h);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 32);
  // The first and the last pixel, index 2047, show that the whole buffer is filled. JPEG is lossy,
  // hence the tolerance of 4.
  for (int i : {0, 64 * 32 - 1}) {
    EXPECT_NEAR(pixels[i * 3], 200, 4);
    EXPECT_NEAR(pixels[i * 3 + 1], 30, 4);
    EXPECT_NEAR(pixels[i * 3 + 2], 90, 4);
  }
  free(pixels);
  // The gradient picture: green grows downwards.
  jpeg = makeJpeg(16, 64);
  pixels = loadJpegFromMemory(jpeg.data(), (int64_t)jpeg.size(), &w, &h);
  ASSERT_NE(pixels, nullptr);
  // Index 1 is the green byte of the top row, and 63 x 16 x 3 + 1 = 3025 that of the first pixel
  // in the bottom row. Rows delivered bottom-up would swap the two values.
  EXPECT_LT(pixels[1], 30);
  EXPECT_GT(pixels[(63 * 16) * 3 + 1], 225);
  free(pixels);
}

TEST(JpegDecoding, TruncatedOrCorruptDataEndsWithAnError) {
  std::vector<uint8_t> good = makeJpeg(200, 120);
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  std::vector<uint8_t> corrupt = good;
  // The first ten bytes stay as they were, so the data still starts with the JPEG start marker and
  // the decoder gets as far as the damage.
  for (size_t i = 10; i < 200 && i < corrupt.size(); i++) corrupt[i] = 0xFF;   // a burst of markers in the tables
  std::vector<uint8_t> garbage(5000, 0x5A);
  Case cases[] = {
      {"half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 300)},
      {"ten bytes", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
      {"corrupt tables", corrupt},
      {"garbage", garbage},
  };
  for (const Case& c : cases) {
    int32_t w = -1, h = -1;
    // Cleared for each case, so that a message found afterwards comes from this decode and not
    // from the one before.
    clearMessageLog();
    uint8_t* pixels = loadJpegFromMemory(c.data.data(), (int64_t)c.data.size(), &w, &h);
    EXPECT_EQ(pixels, nullptr) << c.name;
    // Does nothing on the expected null; it matters only when a decode succeeds against
    // expectation, since EXPECT lets the loop go on.
    free(pixels);
    EXPECT_TRUE(logHas("jpeg: ", MESSAGE_LOG_LINES)) << c.name;
  }
  int32_t w = 0, h = 0;
  EXPECT_EQ(loadJpegFromMemory(nullptr, 0, &w, &h), nullptr);
}

TEST(JpegDecoding, RefusesPicturesBeyondFiveThousandPixels) {
  int32_t w = 0, h = 0;
  // One pixel over the limit in width alone; the tall picture below does the same for the height,
  // so each side is checked by itself.
  std::vector<uint8_t> wide = makeJpeg(5001, 10, 50);
  clearMessageLog();
  EXPECT_EQ(loadJpegFromMemory(wide.data(), (int64_t)wide.size(), &w, &h), nullptr);
  EXPECT_TRUE(logHas("picture of 5001 x 10 refused"));
  std::vector<uint8_t> tall = makeJpeg(10, 5001, 50);
  EXPECT_EQ(loadJpegFromMemory(tall.data(), (int64_t)tall.size(), &w, &h), nullptr);
  // Exactly 5000 on both sides must still decode, into 5000 x 5000 x 3 = 75,000,000 bytes.
  std::vector<uint8_t> largest = makeJpeg(5000, 5000, 30, true, 10, 20, 30);
  uint8_t* pixels = loadJpegFromMemory(largest.data(), (int64_t)largest.size(), &w, &h);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 5000);
  EXPECT_EQ(h, 5000);
  free(pixels);
}

TEST(JpegDecoding, ReadsFilesAndRefusesTruncatedOnes) {
  TempDir dir;
  std::vector<uint8_t> good = makeJpeg(40, 30);
  std::string path = dir.write("back.jpg", std::string(good.begin(), good.end()));
  int32_t w = 0, h = 0;
  uint8_t* pixels = loadJpegFile(path.c_str(), &w, &h);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 40);
  free(pixels);
  std::string cut = dir.write("cut.jpg", std::string(good.begin(), good.begin() + good.size() / 2));
  EXPECT_EQ(loadJpegFile(cut.c_str(), &w, &h), nullptr);
  EXPECT_EQ(loadJpegFile(dir.file("missing.jpg").c_str(), &w, &h), nullptr);
}

TEST(HelpPictures, DecodeOnceAsBlueGreenRedAndReportMissingOnes) {
  std::vector<uint8_t> red = makeJpeg(8, 8, 95, true, 250, 0, 0);
  std::vector<uint8_t> broken(red.begin(), red.begin() + red.size() / 2);
  freeHelpPictures();   // what the tests before this one decoded
  // Comes after the free, because zeroing the table first would lose the pointers to pixels
  // decoded earlier.
  memset(helpPictureSet.pictures, 0, sizeof(helpPictureSet.pictures));
  // The entries point into the local vectors and do not own the bytes, so red and broken must live
  // as long as the table refers to them.
  helpPictureSet.pictures[0] = HelpPicture{red.data(), (int32_t)red.size(), "logo", nullptr, 0, 0};
  helpPictureSet.pictures[1] = HelpPicture{nullptr, 0, "htile", nullptr, 0, 0};
  helpPictureSet.pictures[2] = HelpPicture{broken.data(), (int32_t)broken.size(), "log", nullptr, 0, 0};
  clearMessageLog();
  // Loading succeeds as a whole although two of the three entries give no picture; those two are
  // only logged and keep null pixels.
  EXPECT_TRUE(loadHelpPictures());
  // Counts the entries gone through, the missing and the broken one included.
  EXPECT_EQ(helpPictureSet.count, 3);
  ASSERT_NE(helpPictureSet.pictures[0].pixels, nullptr);
  EXPECT_EQ(helpPictureSet.pictures[0].width, 8);
  EXPECT_LT(helpPictureSet.pictures[0].pixels[0], 10);    // blue first
  EXPECT_GT(helpPictureSet.pictures[0].pixels[2], 240);   // red last
  EXPECT_TRUE(logHas("pic htile not available"));
  EXPECT_TRUE(logHas("pic log failed to load"));
  EXPECT_EQ(helpPictureSet.pictures[2].pixels, nullptr);
  EXPECT_TRUE(loadHelpPictures());   // once only
  freeHelpPictures();
  EXPECT_EQ(helpPictureSet.count, 0);
  EXPECT_EQ(helpPictureSet.pictures[0].pixels, nullptr);
  // The data pointers would dangle once the vectors go out of scope, so the table is emptied
  // before the test ends.
  memset(helpPictureSet.pictures, 0, sizeof(helpPictureSet.pictures));
}

// ---- background layout and fading ------------------------------------------------------------

struct Layout {
  int32_t width, height;
  // Rows run bottom-up, three bytes a pixel in blue, green, red order, each row dibRowStride bytes
  // long. It starts out white, so a pixel that the layout leaves alone stays white.
  std::vector<uint8_t> dib;
  Layout(int32_t w, int32_t h) : width(w), height(h), dib((size_t)dibRowStride(w) * h, 0xFF) {}
  // The red byte at screen pixel (x, y), y from the top.
  uint8_t redAt(int32_t x, int32_t y) const { return dib[(size_t)(height - 1 - y) * dibRowStride(width) + x * 3 + 2]; }
  bool whiteAt(int32_t x, int32_t y) const {
    const uint8_t* p = &dib[(size_t)(height - 1 - y) * dibRowStride(width) + x * 3];
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
  }
};

// A pw x ph picture whose red byte is its column and green byte its row.
std::vector<uint8_t> gridPicture(int32_t pw, int32_t ph) {
  std::vector<uint8_t> rgb((size_t)pw * ph * 3);
  for (int32_t y = 0; y < ph; y++)
    for (int32_t x = 0; x < pw; x++) {
      // The cast wraps at 256, so columns and rows are told apart only in pictures of up to 256
      // pixels a side.
      rgb[((size_t)y * pw + x) * 3] = (uint8_t)x;
      rgb[((size_t)y * pw + x) * 3 + 1] = (uint8_t)y;
      // With blue at 0 no picture pixel can be white, which lets whiteAt tell painted from
      // unpainted pixels.
      rgb[((size_t)y * pw + x) * 3 + 2] = 0;
    }
  return rgb;
}

TEST(BackgroundLayout, APictureSitsOnceInTheBottomRightCorner) {
  Layout screen(1366, 300);   // a row stride that is not width x 3
  std::vector<uint8_t> picture = gridPicture(100, 50);
  // The three flags at the end are flip, repeat and back-and-forth repeat. The picture covers
  // columns 1366 - 100 = 1266 to 1365 and rows 300 - 50 = 250 to 299.
  layoutBackground(picture.data(), 100, 50, screen.dib.data(), 1366, 300, false, false, false);
  EXPECT_EQ(screen.redAt(1365, 299), 99);   // the picture's bottom-right pixel
  EXPECT_EQ(screen.redAt(1266, 250), 0);    // its top-left
  EXPECT_EQ(screen.dib[(size_t)(300 - 1 - 250) * dibRowStride(1366) + 1266 * 3 + 1], 0);
  // Column 1300 is 1300 - 1266 = 34 columns into the picture on each row; a wrong stride would
  // shift the value from row to row.
  for (int32_t y : {250, 270, 299}) EXPECT_EQ(screen.redAt(1300, y), 34) << y;   // no shear between rows
  // One column left of the picture and, below, one row above it: both just outside.
  EXPECT_TRUE(screen.whiteAt(1265, 299));
  EXPECT_TRUE(screen.whiteAt(1365, 249));
}

TEST(BackgroundLayout, RepeatTilesTheDesktopAndFlipMirrors) {
  std::vector<uint8_t> picture = gridPicture(100, 50);
  Layout tiled(350, 120);
  layoutBackground(picture.data(), 100, 50, tiled.dib.data(), 350, 120, false, true, false);
  EXPECT_EQ(tiled.redAt(349, 119), 99);
  EXPECT_EQ(tiled.redAt(249, 119), 99);    // the next tile to the left
  // Tiles are counted from the right edge: column 0 lies 349 pixels from it, 349 mod 100 = 49, and
  // 99 - 49 = 50.
  EXPECT_EQ(tiled.redAt(0, 119), 50);      // 350 = 3.5 tiles: the left edge is mid-picture
  EXPECT_FALSE(tiled.whiteAt(0, 0));
  Layout flipped(100, 50);
  layoutBackground(picture.data(), 100, 50, flipped.dib.data(), 100, 50, true, false, false);
  EXPECT_EQ(flipped.redAt(99, 49), 0);     // mirrored: the left column at the right edge
  EXPECT_EQ(flipped.redAt(0, 49), 99);
  Layout mirrored(300, 50);
  layoutBackground(picture.data(), 100, 50, mirrored.dib.data(), 300, 50, false, true, true);
  EXPECT_EQ(mirrored.redAt(299, 49), 99);
  EXPECT_EQ(mirrored.redAt(200, 49), 0);
  EXPECT_EQ(mirrored.redAt(199, 49), 0);   // back and forth: the next tile starts mirrored
  EXPECT_EQ(mirrored.redAt(100, 49), 99);
}

TEST(BackgroundLayout, PalenessFadesTowardsWhite) {
  const uint8_t colours[] = {0, 100, 255};
  uint8_t faded[3];
  // Paleness 2 halves the distance to white and rounds the half up: 0 gives 127.5, so 128, and 100
  // gives 177.5, so 178. Paleness 1 below changes nothing.
  fadeTowardsWhite(colours, faded, 3, 2);
  EXPECT_EQ(faded[0], 128);
  EXPECT_EQ(faded[1], 178);
  EXPECT_EQ(faded[2], 255);
  fadeTowardsWhite(colours, faded, 3, 1);
  EXPECT_EQ(faded[0], 0);
  EXPECT_EQ(faded[1], 100);
}

TEST(BackgroundLayout, BuildingLaysOutFadesAndFreesThePicture) {
  std::vector<uint8_t> picture = gridPicture(10, 10);
  // Building takes the picture over and leaves the pointer null, so it gets a heap copy of its own
  // and not the vector's bytes.
  background.picture = (uint8_t*)malloc(picture.size());
  memcpy(background.picture, picture.data(), picture.size());
  background.pictureWidth = background.pictureHeight = 10;
  liveConfig.backRepeat = 0;
  liveConfig.backFlip = 0;
  liveConfig.backPale = 2;
  buildBackgroundBitmap();
  ASSERT_TRUE(background.ready);
  EXPECT_EQ(background.picture, nullptr);
  EXPECT_GT(background.width, 0);
  // The bottom-right pixel: blue 0 faded to 128, green row 9 faded.
  EXPECT_EQ(background.faded[0 * dibRowStride(background.width) + (background.width - 1) * 3], 128);
  EXPECT_EQ(background.full[(background.width - 1) * 3 + 1], 9);
  liveConfig.backPale = 1;
  std::unique_ptr<View> view(new View(testSurroundings()));
  // Fades again from the unfaded layout kept in background.full: blue returns to 0, which would be
  // impossible starting from the faded 128.
  view->applyBackpale();
  EXPECT_EQ(background.faded[(background.width - 1) * 3], 0);
  liveConfig.backPale = 40;
  clearMessageLog();
  view->applyBackpale();
  EXPECT_TRUE(logHas("wrong backpale, only 1 to 30 supported."));
  freeBackgroundBitmap();
  EXPECT_FALSE(background.ready);
  EXPECT_EQ(background.full, nullptr);
  // The configuration is shared with later tests, so a paleness within 1 to 30 replaces the
  // refused 40.
  liveConfig.backPale = 5;
}

}  // namespace
