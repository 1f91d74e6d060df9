// Pixel images: PNG decoding of every colour type and depth in both image
// forms, broken PNGs, encoding round trips, scaling, rectangles, the dot
// font and the skin picture the program embeds.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/result.h"
#include "picture_makers.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "view/painting.h"
#include "view/pixelimage.h"

namespace {

// The buffer word (0xAABBGGRR) of a colour.
uint32_t bufferWord(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// One row of the decoding test. hasAlpha tells whether the expected alpha is 255 - 16 x or a plain
// 255; it is set for palettes too, though the exact level check leaves those out.
struct PngCase {
  const char* name;
  int colourType, depth;
  bool interlaced;
  bool hasAlpha;
};

// PNG allows palettes up to 8 bits, and RGB and the alpha types only at 8 or 16, so the rows cover
// each permitted pairing, with one interlaced picture added.
const PngCase PNG_CASES[] = {
    {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false},   {"grey 2", PNG_COLOR_TYPE_GRAY, 2, false, false},
    {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false, false},   {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, false},
    {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, false}, {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false, false},
    {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false, false},   {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, true},
    {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, false, true}, {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false, true},
    {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false, true}, {"grey-alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, true},
    {"grey-alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, true}, {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
    {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true}, {"rgba 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, true},
};

TEST(PngDecoding, EveryColourTypeAndDepthArrivesAsEightBitColour) {
  // With 13 pixels a row, rows of 1, 2 and 4 bits a pixel take 13, 26 and 52 bits and end inside a
  // byte, so the unpacking of padded rows is covered too.
  const int w = 13, h = 7;
  for (const PngCase& c : PNG_CASES) {
    std::vector<uint8_t> png = makePng(w, h, c.colourType, c.depth, c.interlaced);
    ASSERT_FALSE(png.empty()) << c.name;
    PixelImage image(false);
    ASSERT_EQ(image.loadPngFromMemory(png.data(), (int64_t)png.size()), RESULT_DONE) << c.name;
    EXPECT_EQ(image.width, w) << c.name;
    EXPECT_EQ(image.height, h) << c.name;
    EXPECT_EQ(image.pixelCount, w * h);
    // Exact levels where the depth holds them: 8 and 16 bits.
    if (c.depth >= 8 && c.colourType != PNG_COLOR_TYPE_PALETTE) {
      // At (3, 2) the level is 3 + 2 x 2 = 7 and the alpha 255 - 16 x 3 = 207. Grey pictures carry
      // 7 in all three channels, coloured ones 7, 47 and 87, so swapped channels would show.
      int x = 3, y = 2;
      uint32_t level = x + 2 * y;
      uint32_t v = image.getPixel(x, y);
      bool grey = c.colourType == PNG_COLOR_TYPE_GRAY || c.colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
      uint32_t alpha = c.hasAlpha ? (255 - 16 * x) : 255;
      if (grey) EXPECT_EQ(v, bufferWord(level, level, level, alpha)) << c.name;
      else EXPECT_EQ(v, bufferWord(level, level + 40, level + 80, alpha)) << c.name;
    }
  }
}

TEST(PngDecoding, APaletteWithTransparencyGivesAlpha) {
  // Four bits index all 16 palette entries, and the 16 columns of the top row use each entry once.
  std::vector<uint8_t> png = makePng(16, 2, PNG_COLOR_TYPE_PALETTE, 4);
  PixelImage image(false);
  ASSERT_EQ(image.loadPngFromMemory(png.data(), (int64_t)png.size()), RESULT_DONE);
  EXPECT_EQ(image.getPixel(0, 0), bufferWord(0, 0, 0, 0));            // entry 0 is transparent
  EXPECT_EQ(image.getPixel(5, 0), bufferWord(85, 85, 85, 255));       // entry 5: grey 5 x 17
}

TEST(PngDecoding, DibImagesAreBottomUpAndBlendedOverWhite) {
  std::vector<uint8_t> rgba = {
      10, 20, 30, 255,    // opaque: unchanged
      200, 0, 0, 0,       // transparent: stays transparent, colour near white
      0, 0, 0, 128,       // half: opaque and lighter
      40, 80, 120, 255,
  };
  std::vector<uint8_t> png = makeRgbaPng(2, 2, rgba);
  // True selects the bitmap form, whose words are built by packArgb; the buffer form made with
  // false has red and blue the other way round.
  PixelImage image(true);
  ASSERT_EQ(image.loadPngFromMemory(png.data(), (int64_t)png.size()), RESULT_DONE);
  EXPECT_EQ(image.getPixel(0, 0), packArgb(255, 10, 20, 30));
  uint32_t transparent = image.getPixel(1, 0);
  EXPECT_EQ(alphaOf(transparent), 0u);
  EXPECT_EQ(redOf(transparent), 254u);   // 200 x 0 / 256 + 255 x 255 / 256
  uint32_t half = image.getPixel(0, 1);
  EXPECT_EQ(alphaOf(half), 255u);
  EXPECT_EQ(redOf(half), 126u);          // 0 + 255 x 127 / 256, rounded down
  // Row 0 of the picture is the last row of the bitmap.
  EXPECT_EQ(image.pixels[2], packArgb(255, 10, 20, 30));
  EXPECT_EQ(image.pixels[1], packArgb(255, 40, 80, 120));
}

TEST(PngDecoding, BrokenPicturesAreErrorsAndLeaveTheImageAlone) {
  std::vector<uint8_t> good = makePng(40, 30, PNG_COLOR_TYPE_RGB, 8);
  PixelImage image(false);
  // A good picture is loaded first, so that the failed loads below have something they could
  // damage.
  ASSERT_EQ(image.loadPngFromMemory(good.data(), (int64_t)good.size()), RESULT_DONE);
  uint32_t before = image.getPixel(5, 5);
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    const char* message;
  };
  std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<uint8_t> badCrc = good;
  // The flipped bits may be noticed while unpacking or by the checksum, so the case asks only for
  // the common start of the message.
  badCrc[good.size() / 2] ^= 0x55;
  std::vector<uint8_t> notPng = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'};
  // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk: the size is known, but no pixel
  // data follows.
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 33);
  // A complete and valid file whose width alone has to get it refused; one row of 1-bit grey keeps
  // it small.
  std::vector<uint8_t> huge = makePng(10001, 1, PNG_COLOR_TYPE_GRAY, 1);
  Case cases[] = {
      {"truncated", truncated, "Read Error: Buffer Underflow"},
      {"bad crc", badCrc, "png: "},
      {"not a png", notPng, "png: not a PNG picture"},
      {"header only", headerOnly, "Read Error: Buffer Underflow"},
      {"too wide", huge, "png: "},
  };
  for (const Case& c : cases) {
    clearMessageLog();
    EXPECT_EQ(image.loadPngFromMemory(c.data.data(), (int64_t)c.data.size()), RESULT_REPORTED) << c.name;
    EXPECT_TRUE(logHas(c.message)) << c.name;
    // The old size and pixels must survive each failure, so the loader may replace them only once
    // the new picture has decoded completely.
    EXPECT_EQ(image.width, 40) << c.name;
    EXPECT_EQ(image.getPixel(5, 5), before) << c.name;
  }
}

TEST(PngEncoding, RoundTripsBothForms) {
  for (bool dib : {false, true}) {
    PixelImage image(dib);
    ASSERT_EQ(image.allocate(9, 4), RESULT_DONE);
    // The largest values are 8 x 20 = 160 and 3 x 50 = 150, so they fit a byte and every pixel
    // differs from the others. Alpha is 255 because decoding into the bitmap form blends anything
    // less over white.
    for (int y = 0; y < 4; y++)
      for (int x = 0; x < 9; x++) image.setPixel(x, y, dib ? packArgb(255, x * 20, y * 50, 7) : bufferWord(x * 20, y * 50, 7, 255));
    int64_t size = 0;
    // The encoder hands over a heap buffer that the caller frees, here as soon as it has been
    // decoded again.
    uint8_t* png = image.encodePng(&size);
    ASSERT_NE(png, nullptr);
    PixelImage decoded(dib);
    ASSERT_EQ(decoded.loadPngFromMemory(png, size), RESULT_DONE);
    free(png);
    for (int y = 0; y < 4; y++)
      for (int x = 0; x < 9; x++) EXPECT_EQ(decoded.getPixel(x, y), image.getPixel(x, y)) << dib << x << "," << y;
  }
}

TEST(PngEncoding, SavesAndLoadsFiles) {
  TempDir dir;
  PixelImage image(false);
  ASSERT_EQ(image.allocate(3, 3), RESULT_DONE);
  image.setPixel(1, 1, bufferWord(1, 2, 3, 255));
  std::string path = dir.file("small.png");
  EXPECT_EQ(image.savePng(path.c_str()), RESULT_DONE);
  PixelImage loaded(false);
  EXPECT_EQ(loaded.loadPngFile(path.c_str()), RESULT_DONE);
  EXPECT_EQ(loaded.getPixel(1, 1), bufferWord(1, 2, 3, 255));
  EXPECT_EQ(loaded.getPixel(0, 0), bufferWord(255, 255, 255, 255));   // a new buffer is white
  EXPECT_EQ(loaded.loadPngFile(dir.file("missing.png").c_str()), RESULT_REPORTED);
  // The folder does not exist, so the file cannot be created. Writing has a result code of its
  // own, unlike the failed load above.
  EXPECT_EQ(image.savePng(dir.file("no/such/folder.png").c_str()), PNG_WRITE_FAILED);
}

TEST(PixelImages, PixelAccessOutsideTheImageIsIgnored) {
  PixelImage image(false);
  ASSERT_EQ(image.allocate(4, 4), RESULT_DONE);
  image.setPixel(-1, 0, 1);
  // Column 4 is the first one outside. Without a range check this write would land on index 4, the
  // start of the next row, which is why all 16 pixels are looked at below.
  image.setPixel(4, 0, 1);
  image.setPixel(0, 4, 1);
  // Reading outside gives 0, which cannot be mistaken for the white of a fresh image.
  EXPECT_EQ(image.getPixel(-1, 0), 0u);
  EXPECT_EQ(image.getPixel(0, 4), 0u);
  for (int i = 0; i < 16; i++) EXPECT_EQ(image.pixels[i], 0xFFFFFFFFu);
  // A buffer image cannot be drawn onto a device.
  EXPECT_EQ(image.draw(nullptr, 0, 0, 4, 4, 0, 0, -1, -1, 0), RESULT_REPORTED);
}

TEST(PixelImages, RectanglesDotTextAndScaling) {
  PixelImage image(false);
  ASSERT_EQ(image.allocate(40, 20), RESULT_DONE);
  // Drawing colours carry red in the lowest byte, so 0x0000FF is red. A 5 x 4 rectangle at (2, 2)
  // ends at (6, 5), both corners included.
  ASSERT_EQ(image.drawRect(2, 2, 5, 4, 0x0000FF, false), RESULT_DONE);   // red outline
  EXPECT_EQ(image.getPixel(2, 2), bufferWord(255, 0, 0, 255));
  EXPECT_EQ(image.getPixel(6, 5), bufferWord(255, 0, 0, 255));
  EXPECT_EQ(image.getPixel(4, 3), 0xFFFFFFFFu);   // inside stays
  ASSERT_EQ(image.drawRect(10, 10, 2, 2, 0xFF0000, true), RESULT_DONE);   // blue fill
  EXPECT_EQ(image.getPixel(11, 11), bufferWord(0, 0, 255, 255));
  ASSERT_EQ(image.drawDotText(20, 1, "1", 0x000000, 1, 1), RESULT_DONE);
  // The glyph of "1": the stem in the middle column, the foot across.
  EXPECT_EQ(image.getPixel(22, 3), bufferWord(0, 0, 0, 255));
  // Seen from the text origin (20, 1) this is glyph column 1, row 6, the foot. The next check, at
  // column 0, row 2, shows that pixels outside the strokes are not painted.
  EXPECT_EQ(image.getPixel(21, 7), bufferWord(0, 0, 0, 255));
  EXPECT_EQ(image.getPixel(20, 3), 0xFFFFFFFFu);
  // Each printable ASCII character needs a glyph, the space included.
  for (char c = ' '; c <= '~'; c++) EXPECT_NE(dotGlyph(c), nullptr) << c;

  PixelImage small(false);
  ASSERT_EQ(small.allocate(2, 1), RESULT_DONE);
  small.setPixel(0, 0, bufferWord(0, 0, 0, 255));
  small.setPixel(1, 0, bufferWord(200, 200, 200, 255));
  PixelImage big(true);
  ASSERT_EQ(big.allocate(8, 4), RESULT_DONE);
  // Scales four times in both directions and converts from the buffer form to the bitmap form on
  // the way. The outer corners keep the source colours.
  EXPECT_EQ(big.scaleFrom(small), RESULT_DONE);
  EXPECT_EQ(big.getPixel(0, 0), packArgb(255, 0, 0, 0));
  EXPECT_EQ(big.getPixel(7, 3), packArgb(255, 200, 200, 200));
  // Taken between the two source pixels: a value strictly between 0 and 200 shows blending, where
  // copying the nearest pixel would give one of the two.
  uint32_t middle = big.getPixel(4, 1);
  EXPECT_GT(redOf(middle), 0u);
  EXPECT_LT(redOf(middle), 200u);
}

#ifdef VELM_SKIN_PNG
TEST(SkinPicture, DecodesToTheSizeTheViewsCutFrom) {
  for (const char* path : {VELM_SKIN_PNG, VELM_SKIN2_PNG}) {
    PixelImage skin(true);
    ASSERT_EQ(skin.loadPngFile(path), RESULT_DONE) << path;
    EXPECT_EQ(skin.width, 800);
    EXPECT_EQ(skin.height, 800);
  }
}

// The spread of brightness over a sprite's opaque pixels: a greyed label
// stands out less from its panel than a live one.
int32_t brightnessSpread(const PixelImage& skin, const SkinSprite& sprite) {
  // Starts at the far ends, so that the first opaque pixel sets both in effect. A sprite without
  // opaque pixels would return -765.
  int32_t lowest = 255 * 3, highest = 0;
  for (int32_t y = sprite.top; y < sprite.bottom; y++)
    for (int32_t x = sprite.left; x < sprite.right; x++) {
      uint32_t pixel = skin.getPixel(x, y);
      // Colour under full transparency is never seen, so it must not widen the spread.
      if (alphaOf(pixel) == 0) continue;
      int32_t brightness = (int32_t)(redOf(pixel) + greenOf(pixel) + blueOf(pixel));
      if (brightness < lowest) lowest = brightness;
      if (brightness > highest) highest = brightness;
    }
  return highest - lowest;
}

TEST(SkinPicture, TheArrowsThatCannotActLookGreyedBesideTheirLiveTwins) {
  // Sprite numbers, the live arrow first and its greyed twin second.
  struct Pair {
    int32_t live, greyed;
  } pairs[] = {{44, 38}, {45, 39}, {46, 40}, {47, 41}, {34, 30}, {35, 31}, {36, 32}, {37, 33}};
  for (const char* path : {VELM_SKIN_PNG, VELM_SKIN2_PNG}) {
    PixelImage skin(true);
    ASSERT_EQ(skin.loadPngFile(path), RESULT_DONE) << path;
    for (const Pair& pair : pairs) {
      const SkinSprite& live = *getSkinSprite(pair.live);
      const SkinSprite& greyed = *getSkinSprite(pair.greyed);
      // The loops below use the same offsets in both sprites, so differing sizes would compare
      // pixels from outside one of them.
      ASSERT_EQ(live.getWidth(), greyed.getWidth());
      ASSERT_EQ(live.getHeight(), greyed.getHeight());
      int32_t differing = 0;
      for (int32_t y = 0; y < live.getHeight(); y++)
        for (int32_t x = 0; x < live.getWidth(); x++)
          if (skin.getPixel(live.left + x, live.top + y) != skin.getPixel(greyed.left + x, greyed.top + y)) differing++;
      // The twin must not be a mere copy, and its brightness must also span less than the live
      // arrow's.
      EXPECT_GT(differing, 0) << path << " sprites " << pair.live << " and " << pair.greyed;
      EXPECT_LT(brightnessSpread(skin, greyed), brightnessSpread(skin, live))
          << path << " sprites " << pair.live << " and " << pair.greyed;
    }
  }
}
#endif

}  // namespace
