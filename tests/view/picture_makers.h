// Pictures made by the tests: PNGs of every colour type and depth, and
// baseline JPEGs, encoded with libpng and libjpeg into memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A w x h PNG of the colour type and depth. Pixel (x, y) carries the grey or
// colour level (x + 2 y) scaled to the depth, and for types with alpha the
// alpha (255 - 16 x), scaled the same way; palette pictures use a 16-entry
// palette of grey levels with the first entry transparent.
std::vector<uint8_t> makePng(int w, int h, int colourType, int depth, bool interlaced = false);
// A PNG of RGBA pixels given row by row (4 bytes each).
std::vector<uint8_t> makeRgbaPng(int w, int h, const std::vector<uint8_t>& rgba);
// A baseline JPEG of RGB pixels, each (x, y) = (x, y, 128) scaled to bytes;
// with solid set, every pixel is the colour r, g, b.
std::vector<uint8_t> makeJpeg(int w, int h, int quality = 90, bool solid = false, uint8_t r = 0, uint8_t g = 0,
                              uint8_t b = 0);
