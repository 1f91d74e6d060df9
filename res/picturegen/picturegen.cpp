// The picture generator: draws the program's own skin pictures and help
// pictures at build time, so that every picture the program embeds is made
// here from code. It runs on the build machine (a host program in both
// trees) and writes into the folder it is given:
//   skin.png, skin2.png   800 x 800 RGBA: every button, sprite, frame piece,
//                         digit and the start logo at the places the views
//                         cut them from;
//   pic_<name>.jpg        the nine help pictures, baseline JPEG;
//   cwlock.cur            the wheel-jump cursor: 32 x 32, two colours, an
//                         arrow with a double chevron beside it;
//   velmora.ico           the program's icon (window and program file):
//                         a magnifier over a page of text lines, 16, 24, 32
//                         and 48 pixels square, 32-bit colour with alpha.
// With --seeds it writes instead the fuzzing seeds: small PNGs of every
// colour type and depth into FOLDER/png and small JPEGs into FOLDER/jpeg.
// The style is flat: rounded panels in a few calm colours with labels in
// the program's 5 x 7 dot font. Nothing here is taken from elsewhere.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "view/dotfont.h"

namespace {

// ---- canvas ----------------------------------------------------------------------------------

struct Rgba {
  uint8_t r, g, b, a;
};

struct Palette {
  Rgba panel, panelEdge, text, accent, accentText, accentEdge, frameOuter, frameInner, dash, logoInk;
};

const Palette LIGHT = {{246, 247, 250, 255}, {168, 176, 190, 255}, {52, 60, 74, 255},   {64, 120, 200, 255},
                       {255, 255, 255, 255}, {40, 84, 150, 255},   {176, 184, 198, 255}, {70, 126, 206, 255},
                       {232, 236, 243, 230}, {40, 70, 120, 255}};
const Palette DARK = {{62, 68, 80, 255},    {36, 40, 48, 255},    {226, 230, 236, 255}, {232, 152, 60, 255},
                      {30, 30, 30, 255},    {170, 100, 30, 255},  {90, 96, 110, 255},   {232, 152, 60, 255},
                      {48, 52, 62, 230},    {232, 152, 60, 255}};

struct Canvas {
  int w, h;
  std::vector<Rgba> pixels;
  Canvas(int width, int height, Rgba fill) : w(width), h(height), pixels((size_t)width * height, fill) {}
  void put(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    Rgba& p = pixels[(size_t)y * w + x];
    if (c.a == 255 || p.a == 0) {
      p = c;
      return;
    }
    // Over what is there.
    int a = c.a;
    p.r = (uint8_t)((c.r * a + p.r * (255 - a)) / 255);
    p.g = (uint8_t)((c.g * a + p.g * (255 - a)) / 255);
    p.b = (uint8_t)((c.b * a + p.b * (255 - a)) / 255);
    p.a = (uint8_t)(a + p.a * (255 - a) / 255);
  }
  void fill(int x, int y, int width, int height, Rgba c) {
    for (int yy = y; yy < y + height; yy++)
      for (int xx = x; xx < x + width; xx++) put(xx, yy, c);
  }
  // A filled rectangle with corners of the radius cut round and a 1-pixel edge.
  void panel(int x, int y, int width, int height, Rgba body, Rgba edge, int radius) {
    for (int yy = 0; yy < height; yy++)
      for (int xx = 0; xx < width; xx++) {
        int dx = xx < radius ? radius - xx : (xx >= width - radius ? xx - (width - radius - 1) : 0);
        int dy = yy < radius ? radius - yy : (yy >= height - radius ? yy - (height - radius - 1) : 0);
        double d = std::sqrt((double)(dx * dx + dy * dy));
        if (d > radius + 0.5 && dx && dy) continue;
        bool border = xx == 0 || yy == 0 || xx == width - 1 || yy == height - 1 ||
                      (dx && dy && d > radius - 0.6);
        put(x + xx, y + yy, border ? edge : body);
      }
  }
  int textWidth(const char* text, int scale) const { return (int)strlen(text) * 6 * scale - scale; }
  void text(int x, int y, const char* text, Rgba c, int scaleX, int scaleY) {
    for (int i = 0; text[i]; i++) {
      const char* dots = dotfont::find(text[i]);
      if (!dots) continue;
      for (int row = 0; row < 7; row++)
        for (int column = 0; column < 5; column++)
          if (dots[row * 5 + column] == '.')
            fill(x + (i * 6 + column) * scaleX, y + row * scaleY, scaleX, scaleY, c);
    }
  }
  void centredText(int x, int y, int width, int height, const char* label, Rgba c, int scale) {
    int tw = textWidth(label, scale);
    text(x + (width - tw) / 2, y + (height - 7 * scale) / 2, label, c, scale, scale);
  }
  void line(int x0, int y0, int x1, int y1, Rgba c, int thickness) {
    int steps = std::abs(x1 - x0) > std::abs(y1 - y0) ? std::abs(x1 - x0) : std::abs(y1 - y0);
    if (steps == 0) steps = 1;
    for (int i = 0; i <= steps; i++) {
      int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
      fill(x - thickness / 2, y - thickness / 2, thickness, thickness, c);
    }
  }
  void ring(int cx, int cy, int radius, Rgba c, int thickness) {
    for (int y = cy - radius - thickness; y <= cy + radius + thickness; y++)
      for (int x = cx - radius - thickness; x <= cx + radius + thickness; x++) {
        double d = std::sqrt((double)((x - cx) * (x - cx) + (y - cy) * (y - cy)));
        if (std::fabs(d - radius) <= thickness / 2.0) put(x, y, c);
      }
  }
};

// ---- the skin ------------------------------------------------------------------------------------

// A button picture: a rounded panel with a label, "on" in the accent colour.
void button(Canvas& skin, const Palette& p, int x, int y, int w, int h, const char* label, bool on) {
  skin.panel(x, y, w, h, on ? p.accent : p.panel, on ? p.accentEdge : p.panelEdge, h > 14 ? 4 : 3);
  int scale = (h >= 30 && (int)strlen(label) * 12 < w) ? 2 : 1;
  skin.centredText(x, y, w, h, label, on ? p.accentText : p.text, scale);
}

// The same mixed from two colours: t = 0 gives a, t = 1 gives b.
Rgba mix(Rgba a, Rgba b, double t) {
  auto channel = [t](uint8_t x, uint8_t y) { return (uint8_t)std::lround(x + (y - x) * t); };
  return Rgba{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// A button picture that cannot act now: the same panel, its edge and label
// faded towards the panel colour, so it reads as greyed beside its live twin.
void greyedButton(Canvas& skin, const Palette& p, int x, int y, int w, int h, const char* label) {
  skin.panel(x, y, w, h, p.panel, mix(p.panelEdge, p.panel, 0.5), h > 14 ? 4 : 3);
  int scale = (h >= 30 && (int)strlen(label) * 12 < w) ? 2 : 1;
  skin.centredText(x, y, w, h, label, mix(p.text, p.panel, 0.6), scale);
}

// A button picture with two lines of label.
void twoLineButton(Canvas& skin, const Palette& p, int x, int y, int w, int h, const char* first, const char* second,
                   bool on) {
  skin.panel(x, y, w, h, on ? p.accent : p.panel, on ? p.accentEdge : p.panelEdge, 4);
  Rgba ink = on ? p.accentText : p.text;
  int gap = (h - 14) / 3;
  skin.centredText(x, y + gap, w, 7, first, ink, 1);
  skin.centredText(x, y + 2 * gap + 7, w, 7, second, ink, 1);
}

// The icons of the row under the changed-files text are drawn in the lower
// part of their rectangle: the text, centred in a box three book lines high,
// reaches over the top of that row.
const int TEXT_ROW_CLEARANCE = 15;

// A sprite from its table rectangle (left, top, right, bottom).
struct Sprite {
  int left, top, right, bottom;
  const char* label;
};

// The sprites of the views (resource ids 0 .. 58) with their labels.
const Sprite SPRITES[] = {
    {672, 529, 712, 567, "GO"},   {626, 576, 674, 600, "<GO"},  {706, 575, 754, 602, "GO>"},  {556, 612, 580, 650, "^"},
    {585, 612, 605, 650, "v"},    {672, 529, 712, 567, "GO"},   {626, 576, 674, 600, "<GO"},  {706, 575, 754, 602, "GO>"},
    {629, 615, 659, 650, "CPY"},  {679, 615, 704, 652, "HL"},   {722, 615, 753, 650, "BM"},   {622, 670, 680, 710, "FILT"},
    {698, 670, 756, 709, "TEXT"}, {622, 718, 680, 757, "FILT"}, {698, 719, 756, 757, "TEXT"}, {530, 663, 570, 703, "FILE"},
    {571, 663, 615, 703, "UP"},   {499, 610, 549, 661, "ALL"},  {552, 708, 581, 744, "X"},    {73, 117, 140, 152, "+>"},
    {46, 118, 113, 153, "<+"},    {73, 117, 114, 176, "+v"},    {77, 91, 113, 154, "+^"},     {63, 653, 96, 685, "|<"},
    {103, 653, 135, 685, "|<<"},  {63, 692, 96, 723, ">|"},     {103, 692, 135, 723, ">>|"},  {147, 118, 172, 139, "^"},
    {147, 141, 172, 160, "v"},    {650, 152, 678, 184, "ED"},   {30, 192, 51, 216, "<"},      {68, 192, 88, 216, ">"},
    {107, 192, 131, 216, "v"},    {148, 192, 172, 216, "^"},    {30, 224, 51, 248, "<"},      {68, 224, 88, 248, ">"},
    {107, 224, 131, 248, "v"},    {148, 224, 172, 248, "^"},    {23, 728, 42, 753, "<"},      {61, 728, 81, 753, ">"},
    {100, 728, 124, 753, "v"},    {140, 728, 165, 753, "^"},    {174, 728, 227, 753, "FILT"}, {238, 728, 291, 753, "TEXT"},
    {23, 760, 42, 785, "<"},      {61, 760, 81, 785, ">"},      {100, 760, 124, 785, "v"},    {140, 760, 165, 785, "^"},
    {174, 760, 227, 785, "FILT"}, {238, 760, 291, 785, "TEXT"}, {145, 428, 182, 451, "F"},    {145, 460, 182, 482, "F+"},
    {145, 492, 182, 514, "AF"},   {145, 524, 182, 546, "AF+"},  {45, 511, 750, 563, ""},      {146, 558, 176, 583, "LST"},
    {146, 590, 176, 615, "LST"},  {22, 653, 49, 685, "|<"},     {22, 692, 49, 723, ">|"},
};

// The arrows the bars show while they cannot act (no history step, no find
// word): each has a live twin of the same size that the painter shows
// instead when it can (30..33 beside 34..37, 38..41 beside 44..47).
bool isGreyedSprite(size_t id) { return (id >= 30 && id <= 33) || (id >= 38 && id <= 41); }

struct NamedButton {
  const char* name;
  const char* label;
};

// The named-button grid, rows 0 .. 6 of six names.
const NamedButton GRID[7][6] = {
    {{"case", "CASE"}, {"noseq", "NOSEQ"}, {"1click", "1CLICK"}, {"noops", "NOOPS"}, {"filter", "FILTER"}, {"more", "MORE"}},
    {{"shigh", "SHIGH"}, {"showtab", "TABS"}, {"showbm", "MARKS"}, {"afilt", "AFILT"}, {"reload", "RELOAD"}, {"areload", "ARLOAD"}},
    {{"local", "LOCAL"}, {"clear", "CLEAR"}, {"pathup", "PATHUP"}, {"setup", "SETUP"}, {"reset", "RESET"}, {"word", "WORD"}},
    {{"font", "FONT"}, {"ukeys", "UKEYS"}, {"rfocus", "RFOCUS"}, {"assist", "ASSIST"}, {"help", "HELP"}, {"clip", "CLIP"}},
    {{"search", "SEARCH"}, {"copy", "COPY"}, {"bookmark", "BMARK"}, {"open", "OPEN"}, {"breload", "BRLOAD"}, {"lreload", "LRLOAD"}},
    {{"zip0", "ZIP"}, {"zip1", "ZIP"}, {"bin0", "BIN"}, {"bin1", "BIN"}, {"sub0", "SUB"}, {"sub1", "SUB"}},
    {{"hid0", "HID"}, {"hid1", "HID"}, {"", ""}, {"", ""}, {"", ""}, {"", ""}},
};

// A frame square: a 6-pixel band along the inside of each edge, the tiles
// the painter cuts the view frame from.
void frameSquare(Canvas& skin, int x0, int y0, int x1, int y1, Rgba band, Rgba inner) {
  const int thickness = 6;
  for (int i = 0; i < thickness; i++) {
    Rgba c = i < 2 || i > 3 ? band : inner;
    skin.fill(x0, y0 + i, x1 - x0, 1, c);
    skin.fill(x0, y1 - 1 - i, x1 - x0, 1, c);
    skin.fill(x0 + i, y0, 1, y1 - y0, c);
    skin.fill(x1 - 1 - i, y0, 1, y1 - y0, c);
  }
}

void logo(Canvas& c, const Palette& p, int x, int y, int w, int h) {
  c.panel(x, y, w, h, p.panel, p.panelEdge, 10);
  // A magnifier over three text lines.
  Rgba soft = p.panelEdge;
  for (int i = 0; i < 3; i++) c.fill(x + 22, y + 40 + i * 16, 62 - i * 12, 5, soft);
  c.ring(x + 58, y + 62, 26, p.accent, 6);
  c.line(x + 78, y + 82, x + 98, y + 104, p.accent, 8);
  c.text(x + 118, y + 46, "VELMORA", p.logoInk, 3, 3);
  c.text(x + 118, y + 78, "VIEW", p.accent, 3, 3);
  c.text(x + 120, y + 114, "SEARCH AS YOU TYPE", p.text, 1, 1);
}

void drawSkin(Canvas& skin, const Palette& p) {
  // The dashboard band under the buttons that sit on it.
  skin.panel(45, 511, 705, 52, p.dash, p.panelEdge, 8);

  // The two frame squares: inactive (200, 200)-(600, 600), active (221, 221)-(579, 579).
  // They cross the dashboard band; drawn after it, their edges stay whole
  // along the full tile length the painter cuts.
  frameSquare(skin, 200, 200, 600, 600, p.frameOuter, p.panel);
  frameSquare(skin, 221, 221, 579, 579, p.frameInner, p.accentEdge);

  // Named buttons: rows 0 .. 4 off and on (18 pixels lower), rows 5 and 6
  // one image each, 34 pixels apart, drawn in the middle of their cell.
  for (int row = 0; row < 7; row++)
    for (int column = 0; column < 6; column++) {
      const NamedButton& b = GRID[row][column];
      if (!b.name[0]) continue;
      if (row < 5) {
        static const int ys[5] = {245, 281, 318, 354, 390};
        int x = 263 + 40 * column, y = ys[row];
        button(skin, p, x + 1, y, 38, 15, b.label, false);
        button(skin, p, x + 1, y + 18, 38, 15, b.label, true);
      } else {
        int x = 260 + 34 * column, y = 409 + 18 * (row - 5);
        bool on = b.name[strlen(b.name) - 1] == '1';
        button(skin, p, x + 4, y, 32, 15, b.label, on);
      }
    }

  for (size_t id = 0; id < sizeof(SPRITES) / sizeof(SPRITES[0]); id++) {
    const Sprite& s = SPRITES[id];
    if (!s.label[0]) continue;
    int top = s.top;
    if (s.left == 650 && s.top == 152) top += TEXT_ROW_CLEARANCE;   // re-edit, beside stop editing
    if (isGreyedSprite(id))
      greyedButton(skin, p, s.left, top, s.right - s.left, s.bottom - top, s.label);
    else
      button(skin, p, s.left, top, s.right - s.left, s.bottom - top, s.label, false);
  }

  // The start logo.
  logo(skin, p, 280, 5, 280, 150);
  // Save and revert while editing.
  button(skin, p, 649, 105, 28, 29, "SAVE", true);
  button(skin, p, 683, 105, 26, 29, "REV", false);
  // The changed-files corner: save all and drop all changes, stop editing
  // (beside re-edit, so as low as it) and stop the file monitor.
  twoLineButton(skin, p, 614, 119, 34, 35, "SAVE", "ALL", true);
  twoLineButton(skin, p, 718, 119, 34, 35, "DROP", "ALL", false);
  button(skin, p, 685, 152 + TEXT_ROW_CLEARANCE, 33, 31 - TEXT_ROW_CLEARANCE, "STOP", false);
  twoLineButton(skin, p, 660, 205, 39, 34, "STOP", "MON", false);
  // Hit-counter digits 0 .. 9 and the other-character glyph, 8 x 14.
  for (int d = 0; d <= 10; d++) {
    char glyph[2] = {d < 10 ? (char)('0' + d) : '-', 0};
    skin.fill(219 + 12 * d, 172, 8, 14, Rgba{0, 0, 0, 0});
    skin.text(219 + 12 * d + 1, 172, glyph, p.logoInk, 1, 2);
  }
  // Scroll bar: caps, tile and the thumb in both states.
  skin.panel(27, 266, 26, 20, p.dash, p.panelEdge, 6);
  skin.fill(28, 286, 24, 90, p.dash);
  skin.fill(27, 286, 1, 90, p.panelEdge);
  skin.fill(52, 286, 1, 90, p.panelEdge);
  skin.panel(27, 513, 26, 20, p.dash, p.panelEdge, 6);
  skin.panel(27, 390, 26, 20, p.panelEdge, p.accentEdge, 6);
  skin.panel(27, 420, 26, 20, p.accent, p.accentEdge, 6);
  // Log buttons, 17 x 17: plain, display mode, joined text.
  button(skin, p, 424, 444, 17, 17, "L", false);
  button(skin, p, 444, 444, 17, 17, "L", true);
  button(skin, p, 464, 444, 17, 17, "J", true);
  // Top-right buttons of a view, 16 x 14 (the frame-mode one 16 x 17).
  struct Small {
    int x, y, w, h;
    const char* label;
  } small[] = {
      {486, 509, 16, 14, "X"}, {459, 509, 16, 14, "_"}, {355, 509, 16, 14, "="}, {433, 509, 16, 14, "#"},
      {378, 509, 16, 14, "-"}, {404, 509, 16, 14, "|"}, {332, 509, 16, 14, "+"}, {305, 509, 16, 17, "F"},
      {278, 509, 15, 14, "%"}, {252, 509, 15, 14, "%"},
  };
  for (const Small& s : small) button(skin, p, s.x, s.y, s.w, s.h, s.label, false);
  // Load-filter icons: sixteen states, 30 x 15, at x 69.
  for (int n = 0; n < 16; n++) {
    int y = (int)std::lround(273 + n * 15.95);
    char label[5];
    snprintf(label, sizeof(label), "%c%c%c%c", n & 8 ? 'D' : '.', n & 4 ? 'Z' : '.', n & 2 ? 'M' : '.',
             n & 1 ? 'S' : '.');
    button(skin, p, 69, y, 30, 15, label, n != 0);
  }
  // Mask-row toggles: case, one-click and word sequence, off and on.
  for (int s = 0; s < 2; s++) {
    button(skin, p, 253, 612 + 24 * s, 33, 15, "Aa", s == 1);
    button(skin, p, 211, 612 + 24 * s, 33, 15, "1C", s == 1);
    button(skin, p, 379, 612 + 24 * s, 33, 15, "SEQ", s == 0);
  }
  // List-of-files toggle and filter toggle states.
  button(skin, p, 146, 559, 22, 26, "LST", false);
  button(skin, p, 146, 591, 22, 26, "LST", true);
  // Stop button, offset indicator, set row and bookmark set icons.
  button(skin, p, 284, 754, 452, 35, "STOP LOADING", true);
  button(skin, p, 22, 560, 44, 50, "<<", false);
  button(skin, p, 281, 478, 18, 12, "S", false);
  for (int i = 0; i < 9; i++) {
    int x = 318 + i * 182 / 9;
    char digit[2] = {(char)('1' + i), 0};
    button(skin, p, x, 466, 20, 12, digit, false);
    button(skin, p, x, 478, 20, 12, digit, false);
    button(skin, p, x, 490, 20, 12, digit, true);
  }
  // Context icons of the bookmark list.
  skin.panel(299, 456, 14, 8, p.accent, p.accentEdge, 2);
  skin.panel(328, 456, 14, 8, p.panel, p.panelEdge, 2);
  skin.panel(397, 456, 21, 8, p.panel, p.panelEdge, 2);
  // The loaded-files gauge: filled row 668, empty row 700, first, middle and last pieces.
  for (int piece = 0; piece < 3; piece++) {
    skin.panel(288 + 25 * piece, 668, 25, 20, p.accent, p.accentEdge, piece == 1 ? 0 : 5);
    skin.panel(288 + 25 * piece, 700, 25, 20, p.panel, p.panelEdge, piece == 1 ? 0 : 5);
  }
}

// ---- the help pictures --------------------------------------------------------------------------

struct HelpPictureLayout {
  const char* name;
  int w, h;
  const char* title;
};

const HelpPictureLayout HELP_PICTURES[] = {
    {"basekeys", 300, 200, "BASE KEYS"}, {"bmindent", 256, 93, "BOOKMARK INDENT"},
    {"bmseq", 256, 100, "BOOKMARK ORDER"}, {"bookmarks", 336, 256, "BOOKMARKS"},
    {"dragex", 272, 133, "DRAG TO EXTEND"}, {"dragicon", 368, 168, "DRAG ICON"},
    {"htile", 300, 264, "VIEW TILES"},      {"log", 336, 267, "MESSAGE LOG"},
    {"logo", 300, 150, ""},
};

void drawHelpPicture(Canvas& c, const HelpPictureLayout& layout) {
  const Palette& p = LIGHT;
  if (!layout.title[0]) {
    logo(c, p, 0, 0, layout.w, layout.h);
    return;
  }
  c.panel(0, 0, layout.w, layout.h, Rgba{255, 255, 255, 255}, p.panelEdge, 6);
  c.fill(1, 1, layout.w - 2, 22, p.accent);
  c.text(10, 5, layout.title, p.accentText, 2, 2);
  int top = 32, bottom = layout.h - 8;
  if (strcmp(layout.name, "basekeys") == 0) {
    const char* keys[] = {"F3", "F4", "F6", "F7", "INS", "TAB", "F5", "ESC"};   // the help's first keys
    for (int i = 0; i < 8; i++) button(c, p, 12 + (i % 4) * 70, top + 10 + (i / 4) * 60, 62, 44, keys[i], i % 3 == 0);
    return;
  }
  if (strcmp(layout.name, "htile") == 0) {
    int h3 = (bottom - top) / 3;
    for (int i = 0; i < 3; i++) {
      button(c, p, 12, top + i * h3, layout.w - 24, h3 - 6, i == 1 ? "VIEW 2" : (i == 0 ? "VIEW 1" : "VIEW 3"), i == 1);
    }
    return;
  }
  // Lines of text with markers: bookmarks, the log and the drag pictures.
  int rows = (bottom - top) / 14;
  for (int r = 0; r < rows; r++) {
    int y = top + r * 14;
    bool marked = r % 3 == 1;
    if (marked) c.fill(8, y - 2, layout.w - 16, 12, Rgba{222, 234, 250, 255});
    if (strcmp(layout.name, "log") == 0) {
      static const char* lines[] = {"[INFO] LOADED 214 FILES", "[NOTE] 3 FILES SKIPPED", "[ERROR] CANNOT READ X",
                                    "SEARCH: 12 HITS", "RELOAD DONE"};
      Rgba colours[] = {{120, 120, 120, 255}, {220, 130, 40, 255}, {200, 40, 40, 255}, {40, 90, 200, 255},
                        {120, 120, 120, 255}};
      c.text(12, y, lines[r % 5], colours[r % 5], 1, 1);
      continue;
    }
    int indent = strcmp(layout.name, "bmindent") == 0 ? (r % 3) * 14 : 0;
    if (marked || strcmp(layout.name, "bookmarks") == 0) c.panel(10 + indent, y - 1, 14, 10, p.accent, p.accentEdge, 2);
    c.fill(30 + indent, y + 2, layout.w - 60 - indent - (r * 37) % 60, 4, p.panelEdge);
  }
  if (strcmp(layout.name, "dragex") == 0 || strcmp(layout.name, "dragicon") == 0) {
    c.line(layout.w / 2, top + 10, layout.w - 40, bottom - 14, p.accent, 3);
    button(c, p, layout.w - 60, bottom - 30, 44, 24, "DROP", true);
  }
}

// ---- encoders ---------------------------------------------------------------------------------------

// Writes a PNG file at path: body sets the header and writes the rows; false
// when the file cannot be written or libpng gives up.
template <typename Body>
bool writePngFile(const std::string& path, Body body) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(file);
    return false;
  }
  png_init_io(png, file);
  body(png, info);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return fclose(file) == 0;
}

bool writePng(const std::string& path, const Canvas& c) {
  return writePngFile(path, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, c.w, c.h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < c.h; y++) png_write_row(png, (png_const_bytep)&c.pixels[(size_t)y * c.w]);
  });
}

bool writeJpeg(const std::string& path, const Canvas& c) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = c.w;
  info.image_height = c.h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row((size_t)c.w * 3);
  while (info.next_scanline < info.image_height) {
    const Rgba* source = &c.pixels[(size_t)info.next_scanline * c.w];
    for (int x = 0; x < c.w; x++) {
      // Transparent corners over white.
      int a = source[x].a;
      row[x * 3] = (uint8_t)((source[x].r * a + 255 * (255 - a)) / 255);
      row[x * 3 + 1] = (uint8_t)((source[x].g * a + 255 * (255 - a)) / 255);
      row[x * 3 + 2] = (uint8_t)((source[x].b * a + 255 * (255 - a)) / 255);
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return fclose(file) == 0;
}

// A small PNG of a colour type and depth, cut from a canvas.
bool writeSeedPng(const std::string& path, const Canvas& c, int colourType, int depth, bool interlaced) {
  return writePngFile(path, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, c.w, c.h, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
      png_color palette[16];
      for (int i = 0; i < 16; i++) palette[i] = png_color{(png_byte)(i * 16), (png_byte)(255 - i * 8), (png_byte)(i * 5)};
      png_set_PLTE(png, info, palette, 1 << depth < 16 ? 1 << depth : 16);
      png_byte alpha[1] = {0};
      png_set_tRNS(png, info, alpha, 1, nullptr);
    }
    png_write_info(png, info);
    int channels = colourType == PNG_COLOR_TYPE_RGB ? 3 : colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                   : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    int passes = interlaced ? png_set_interlace_handling(png) : 1;
    size_t rowBytes = ((size_t)c.w * channels * depth + 7) / 8;
    std::vector<std::vector<uint8_t>> rows(c.h, std::vector<uint8_t>(rowBytes, 0));
    for (int y = 0; y < c.h; y++)
      for (int x = 0; x < c.w; x++) {
        const Rgba& p = c.pixels[(size_t)y * c.w + x];
        uint8_t grey = (uint8_t)((p.r * 3 + p.g * 6 + p.b) / 10);
        uint8_t samples[4] = {p.r, p.g, p.b, p.a};
        if (channels == 1) samples[0] = colourType == PNG_COLOR_TYPE_PALETTE ? (uint8_t)(grey >> 4) : grey;
        if (channels == 2) samples[0] = grey, samples[1] = p.a;
        for (int k = 0; k < channels; k++) {
          unsigned v = samples[k];
          int index = x * channels + k;
          if (depth == 16) {
            rows[y][index * 2] = (uint8_t)v;
            rows[y][index * 2 + 1] = (uint8_t)v;
          } else if (depth == 8) {
            rows[y][index] = (uint8_t)v;
          } else {
            unsigned level = colourType == PNG_COLOR_TYPE_PALETTE ? v % (1u << depth) : v >> (8 - depth);
            int perByte = 8 / depth;
            rows[y][index / perByte] |= (uint8_t)(level << (8 - depth * (index % perByte + 1)));
          }
        }
      }
    for (int pass = 0; pass < passes; pass++)
      for (int y = 0; y < c.h; y++) png_write_row(png, rows[y].data());
  });
}

bool writeSeeds(const std::string& folder) {
  // A corner of the skin: buttons, an edge and transparency.
  Canvas skin(800, 800, Rgba{0, 0, 0, 0});
  drawSkin(skin, LIGHT);
  Canvas piece(24, 16, Rgba{0, 0, 0, 0});
  for (int y = 0; y < piece.h; y++)
    for (int x = 0; x < piece.w; x++) piece.pixels[(size_t)y * piece.w + x] = skin.pixels[(size_t)(240 + y) * 800 + 255 + x];
  struct Kind {
    const char* name;
    int colourType, depth;
    bool interlaced;
  } kinds[] = {
      {"grey1", PNG_COLOR_TYPE_GRAY, 1, false},       {"grey4", PNG_COLOR_TYPE_GRAY, 4, false},
      {"grey16", PNG_COLOR_TYPE_GRAY, 16, false},     {"rgb8", PNG_COLOR_TYPE_RGB, 8, false},
      {"rgb16", PNG_COLOR_TYPE_RGB, 16, true},        {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false},
      {"palette8", PNG_COLOR_TYPE_PALETTE, 8, true},  {"greyalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},  {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
  };
  bool ok = true;
  for (const Kind& k : kinds)
    ok = ok && writeSeedPng(folder + "/png/" + k.name + ".png", piece, k.colourType, k.depth, k.interlaced);
  Canvas logoPicture(60, 40, Rgba{255, 255, 255, 255});
  logo(logoPicture, LIGHT, 0, 0, 60, 40);
  ok = ok && writeJpeg(folder + "/jpeg/small.jpg", logoPicture);
  Canvas odd(17, 9, Rgba{255, 255, 255, 255});
  button(odd, LIGHT, 0, 0, 17, 9, "A", true);
  ok = ok && writeJpeg(folder + "/jpeg/odd.jpg", odd);
  return ok;
}

}  // namespace

// ---- the wheel-jump cursor ---------------------------------------------------

const int CURSOR_SIZE = 32;

// The shape: '#' black, '.' white, anything else transparent. An arrow
// (hot spot at its tip, 0, 0) and, to its lower right, a double chevron that
// says "jump down".
const char* const CURSOR_ROWS[CURSOR_SIZE] = {
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.....#####",
    "#..#..#",
    "#.# #..#",
    "##  #..#",
    "#    #..#",
    "     #..#",
    "      ##        #       #",
    "               #.#     #.#",
    "                #.#   #.#",
    "                 #.# #.#",
    "                  #.#.#",
    "                   #.#",
    "               #    #    #",
    "               #.#     #.#",
    "                #.#   #.#",
    "                 #.# #.#",
    "                  #.#.#",
    "                   #.#",
    "                    #",
    "",
    "",
    "",
};

void putLe16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back((uint8_t)v);
  out.push_back((uint8_t)(v >> 8));
}
void putLe32(std::vector<uint8_t>& out, unsigned v) {
  putLe16(out, v & 0xFFFF);
  putLe16(out, v >> 16);
}

// A .cur file of one 32 x 32 monochrome image: the directory, a bitmap
// header of double height, the two-colour table, the XOR mask and the AND
// mask, both bottom-up with 4-byte rows.
bool writeCursor(const std::string& path) {
  const int rowBytes = CURSOR_SIZE / 8;
  std::vector<uint8_t> xorMask(rowBytes * CURSOR_SIZE, 0), andMask(rowBytes * CURSOR_SIZE, 0xFF);
  for (int y = 0; y < CURSOR_SIZE; y++) {
    int line = CURSOR_SIZE - 1 - y;   // bottom-up
    size_t n = strlen(CURSOR_ROWS[y]);
    for (int x = 0; x < CURSOR_SIZE && x < (int)n; x++) {
      char c = CURSOR_ROWS[y][x];
      if (c != '#' && c != '.') continue;
      uint8_t bit = (uint8_t)(0x80 >> (x % 8));
      andMask[line * rowBytes + x / 8] &= (uint8_t)~bit;           // opaque
      if (c == '.') xorMask[line * rowBytes + x / 8] |= bit;       // white
    }
  }
  const unsigned imageBytes = 40 + 8 + (unsigned)(xorMask.size() + andMask.size());
  std::vector<uint8_t> out;
  putLe16(out, 0);   // reserved
  putLe16(out, 2);   // a cursor
  putLe16(out, 1);   // one image
  out.push_back(CURSOR_SIZE);
  out.push_back(CURSOR_SIZE);
  out.push_back(2);   // colours
  out.push_back(0);
  putLe16(out, 0);    // hot spot x
  putLe16(out, 0);    // hot spot y
  putLe32(out, imageBytes);
  putLe32(out, 6 + 16);
  putLe32(out, 40);   // BITMAPINFOHEADER
  putLe32(out, CURSOR_SIZE);
  putLe32(out, CURSOR_SIZE * 2);
  putLe16(out, 1);
  putLe16(out, 1);
  putLe32(out, 0);
  putLe32(out, (unsigned)(xorMask.size() + andMask.size()));
  putLe32(out, 0);
  putLe32(out, 0);
  putLe32(out, 2);
  putLe32(out, 0);
  putLe32(out, 0x00000000);   // black
  putLe32(out, 0x00FFFFFF);   // white
  out.insert(out.end(), xorMask.begin(), xorMask.end());
  out.insert(out.end(), andMask.begin(), andMask.end());
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
  return fclose(file) == 0 && ok;
}

// ---- the program's icon --------------------------------------------------------------------

const int ICON_SIZES[] = {16, 24, 32, 48};
const int ICON_SUPERSAMPLE = 4;   // each icon pixel is the mean of 4 x 4 drawn pixels

// The icon at SIZE pixels: drawn at four times the size on a design grid of
// 48 units, then each 4 x 4 block averaged into one pixel (alpha-weighted),
// so edges are smooth at every size.
Canvas drawIcon(int size) {
  const int big = size * ICON_SUPERSAMPLE;
  Canvas c(big, big, Rgba{0, 0, 0, 0});
  auto u = [big](double units) { return (int)std::lround(units * big / 48.0); };
  const Palette& p = LIGHT;
  // The page: a white sheet with a grey edge, three text lines.
  c.panel(u(4), u(2), u(32), u(40), Rgba{255, 255, 255, 255}, p.panelEdge, u(4));
  for (int i = 0; i < 4; i++) c.fill(u(9), u(9 + i * 7), u(22 - (i % 2) * 7), u(3), p.panelEdge);
  // The magnifier: a ring over the lower right of the page, its glass lightly
  // tinted, and a thick handle to the corner.
  int cx = u(28), cy = u(27), radius = u(11);
  for (int y = cy - radius; y <= cy + radius; y++)
    for (int x = cx - radius; x <= cx + radius; x++)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) c.put(x, y, Rgba{210, 228, 250, 170});
  c.ring(cx, cy, radius, p.accentEdge, u(5));
  c.ring(cx, cy, radius, p.accent, u(3));
  c.line(u(36), u(35), u(45), u(44), p.accentEdge, u(7));
  c.line(u(36), u(35), u(45), u(44), p.logoInk, u(5));

  Canvas out(size, size, Rgba{0, 0, 0, 0});
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      unsigned r = 0, g = 0, b = 0, a = 0;
      for (int dy = 0; dy < ICON_SUPERSAMPLE; dy++)
        for (int dx = 0; dx < ICON_SUPERSAMPLE; dx++) {
          const Rgba& s = c.pixels[(size_t)(y * ICON_SUPERSAMPLE + dy) * big + x * ICON_SUPERSAMPLE + dx];
          r += s.r * s.a;
          g += s.g * s.a;
          b += s.b * s.a;
          a += s.a;
        }
      if (a == 0) continue;
      out.pixels[(size_t)y * size + x] = Rgba{(uint8_t)(r / a), (uint8_t)(g / a), (uint8_t)(b / a),
                                              (uint8_t)(a / (ICON_SUPERSAMPLE * ICON_SUPERSAMPLE))};
    }
  return out;
}

// An .ico file: the directory of every size, then for each a bitmap header
// of double height, the 32-bit BGRA pixels bottom-up, and the AND mask
// (bottom-up, rows padded to 4 bytes; set where the pixel is fully clear).
bool writeIcon(const std::string& path) {
  const int count = (int)(sizeof(ICON_SIZES) / sizeof(ICON_SIZES[0]));
  std::vector<std::vector<uint8_t>> images;
  for (int size : ICON_SIZES) {
    Canvas icon = drawIcon(size);
    const int maskRowBytes = ((size + 31) / 32) * 4;
    std::vector<uint8_t> image;
    putLe32(image, 40);
    putLe32(image, (unsigned)size);
    putLe32(image, (unsigned)size * 2);
    putLe16(image, 1);
    putLe16(image, 32);
    putLe32(image, 0);
    putLe32(image, (unsigned)(size * size * 4 + maskRowBytes * size));
    for (int i = 0; i < 4; i++) putLe32(image, 0);
    for (int y = size - 1; y >= 0; y--)
      for (int x = 0; x < size; x++) {
        const Rgba& px = icon.pixels[(size_t)y * size + x];
        image.push_back(px.b);
        image.push_back(px.g);
        image.push_back(px.r);
        image.push_back(px.a);
      }
    for (int y = size - 1; y >= 0; y--) {
      std::vector<uint8_t> row(maskRowBytes, 0);
      for (int x = 0; x < size; x++)
        if (icon.pixels[(size_t)y * size + x].a == 0) row[x / 8] |= (uint8_t)(0x80 >> (x % 8));
      image.insert(image.end(), row.begin(), row.end());
    }
    images.push_back(image);
  }
  std::vector<uint8_t> out;
  putLe16(out, 0);       // reserved
  putLe16(out, 1);       // an icon
  putLe16(out, (unsigned)count);
  unsigned offset = 6 + 16 * (unsigned)count;
  for (int i = 0; i < count; i++) {
    out.push_back((uint8_t)ICON_SIZES[i]);
    out.push_back((uint8_t)ICON_SIZES[i]);
    out.push_back(0);    // no colour table
    out.push_back(0);
    putLe16(out, 1);     // planes
    putLe16(out, 32);    // bits per pixel
    putLe32(out, (unsigned)images[i].size());
    putLe32(out, offset);
    offset += (unsigned)images[i].size();
  }
  for (const std::vector<uint8_t>& image : images) out.insert(out.end(), image.begin(), image.end());
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
  return fclose(file) == 0 && ok;
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--seeds") == 0) {
    if (writeSeeds(argv[2])) return 0;
    fprintf(stderr, "picturegen: cannot write the seeds into %s\n", argv[2]);
    return 1;
  }
  if (argc != 2) {
    fprintf(stderr, "usage: picturegen FOLDER | picturegen --seeds FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  Canvas skin(800, 800, Rgba{0, 0, 0, 0});
  drawSkin(skin, LIGHT);
  Canvas skin2(800, 800, Rgba{0, 0, 0, 0});
  drawSkin(skin2, DARK);
  bool ok = writePng(folder + "/skin.png", skin) && writePng(folder + "/skin2.png", skin2) &&
            writeCursor(folder + "/cwlock.cur") && writeIcon(folder + "/velmora.ico");
  for (const HelpPictureLayout& layout : HELP_PICTURES) {
    Canvas picture(layout.w, layout.h, Rgba{255, 255, 255, 255});
    drawHelpPicture(picture, layout);
    ok = ok && writeJpeg(folder + "/pic_" + layout.name + ".jpg", picture);
  }
  if (!ok) {
    fprintf(stderr, "picturegen: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
