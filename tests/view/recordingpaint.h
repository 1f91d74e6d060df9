// A paint surface that records every call, for the tests of what the
// painter's layers place and draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/paintlayers.h"

// Takes the painter's drawing calls and keeps them in lists, in call order, so that a test can run
// a layer and then look at what was placed where. Nothing is drawn, and mode, background colour,
// help pictures and background calls are dropped. Text measures by a fixed rule, 8 pixels a
// character, so layouts that depend on text width come out the same on every machine.
struct Skin {
  int32_t dx, dy, dw, dh, sx, sy, sw, sh;
};

// Records the calls; text is 8 pixels a character and 16 high.
struct RecordingPaint : PaintSurface {
  std::vector<Skin> skins, copies;
  std::vector<std::string> texts;
  std::vector<std::vector<int32_t>> textRects, boxes, fills, lines;
  std::vector<RowDrawRequest> rows;
  uint32_t fg = 0;
  std::vector<uint32_t> textColours;
  // Goes up with each selectFont and down with each restoreFont, so 0 after painting means that
  // the calls were balanced.
  int32_t fontDepth = 0;
  void setMode(int32_t) override {}
  void setTextColour(uint32_t c) override { fg = c; }
  void setBackColour(uint32_t) override {}
  void fill(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t c) override { fills.push_back({l, t, r, b, (int32_t)c}); }
  // Adds to texts only. An index into texts matches textRects and textColours only as long as no
  // text came in this way.
  void text(const char* chars, int32_t length, int32_t, int32_t, int32_t, int32_t) override {
    texts.push_back(std::string(chars, (size_t)length));
  }
  void skin(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
            int32_t) override {
    skins.push_back({dx, dy, dw, dh, sx, sy, sw, sh});
  }
  void skinCopy(int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t sx, int32_t sy) override {
    // A copy does not scale, so the source size is recorded equal to the target size.
    copies.push_back({dx, dy, w, h, sx, sy, w, h});
  }
  void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c) override {
    lines.push_back({x0, y0, x1, y1, (int32_t)c});
  }
  void box(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t pen, uint32_t brush) override {
    boxes.push_back({l, t, r, b, (int32_t)pen, (int32_t)brush});
  }
  bool selectFont(int32_t) override {
    fontDepth++;
    return true;
  }
  void restoreFont() override { fontDepth--; }
  bool measure(const char*, int32_t length, int32_t* w, int32_t* h) override {
    *w = 8 * length;
    *h = 16;
    return true;
  }
  void drawText(const char* chars, int32_t length, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t) override {
    texts.push_back(std::string(chars, (size_t)length));
    textRects.push_back({l, t, r, b});
    // Keeps the colour in force at the time of the call, since fg changes with the next
    // setTextColour.
    textColours.push_back(fg);
  }
  void row(View*, RowDrawRequest& request) override { rows.push_back(request); }
  void helpPictures(View*, int32_t) override {}
  void background(View*, int32_t, int32_t) override {}
  // The skin calls taken from a source place.
  std::vector<Skin> from(int32_t sx, int32_t sy) const {
    std::vector<Skin> out;
    for (const Skin& s : skins)
      if (s.sx == sx && s.sy == sy) out.push_back(s);
    return out;
  }
  int32_t textIndex(const std::string& t) const {
    for (size_t i = 0; i < texts.size(); i++)
      if (texts[i] == t) return (int32_t)i;
    return -1;
  }
};

