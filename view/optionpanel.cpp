// The quick option panel (see optionpanel.h).
#include "view/optionpanel.h"

#include <cstring>

#include "settings/config.h"
#include "settings/optiontable.h"
#include "view/view.h"

// ---- the switches ---------------------------------------------------------------------

const int32_t CONFIG_KEY_WORD_SHOW_DELAY = 13;
const int32_t WORD_SHOW_DELAY_DEFAULT_MS = 100;   // "alt over highlight" switched on from 0

// The position in this table is the switch number that getSwitch, toggleSwitch, isGreyLabel and
// recomposesAfterBox test by literal value. Moving a label means renumbering all of them and
// moving its short form in the table below.
const char* const optionPanelLong[OPTION_PANEL_SWITCHES] = {
    "one click resize",   "always blank tabs",   "one click edit",     "one click search",  "high edit results",
    "high result line",   "alt over highlight",  "highlight tabs",     "auto filter mode",  "copy auto insert",
    "auto indent",        "gray excluded files", "ignore punctuation", "ignore accents",    "AND OR NOT = text",
    "ignore sequence",    "case highlights",     "case search",
};
const char* const optionPanelShort[OPTION_PANEL_SWITCHES] = {
    "o/c resize", "blank tabs", "o/c edit",  "o/c find",  "high edit", "high result",
    "alt over",   "high tabs",  "auto filter", "auto insert", "a/t indent", "gray unsel",
    "no punct",   "no accent",  "no ops",    "no seq",    "case high", "case",
};

// Leaves the panel hidden with blank rectangles and the short labels. The remaining methods rely
// on this having run.
void OptionPanel::init(View* owner) {
  shown = 0;
  entered = 0;
  bottom = 0;
  view = owner;
  for (int32_t i = 0; i < OPTION_PANEL_SWITCHES; i++) {
    items[i] = PopupItem();
    boxes[i] = ButtonRect();
  }
  setLabels(false);
}

void OptionPanel::setLabels(bool longLabels) {
  for (int32_t i = 0; i < OPTION_PANEL_SWITCHES; i++) items[i].text = longLabels ? optionPanelLong[i] : optionPanelShort[i];
}

bool OptionPanel::getSwitch(int32_t i) const {
  // The range check is what lets the default case stand for switch 17 alone; without it, -1 or 18
  // would read the case search flag.
  if (!view || i < 0 || i >= OPTION_PANEL_SWITCHES) return false;
  switch (i) {
    case 0: return vlConfig.getFlag(OPT_ONE_CLICK_RESIZE) != 0;
    case 1: return vlConfig.getFlag(OPT_BLANK_TABS) != 0;
    case 2: return vlConfig.getFlag(OPT_ONE_CLICK_EDIT) != 0;
    case 3: return view->display.oneClickSearch != 0;
    case 4: return vlConfig.getFlag(OPT_HIGHLIGHT_EDIT_RESULTS) != 0;
    case 5: return view->display.highlightResultLine != 0;
    // Zero and negative delays both count as off; a negative one is a remembered delay, see
    // toggleSwitch.
    case 6: return liveConfig.wordShowDelay > 0;
    case 7: return view->display.highlightTabs != 0;
    case 8: return view->filter.autoFilter != 0;
    case 9: return vlConfig.getFlag(OPT_AUTO_INSERT) != 0;
    case 10: return vlConfig.getFlag(OPT_AUTO_INDENT) != 0;
    case 11: return view->display.markExcluded != 0;
    // Switches 12 to 15 are worded as the opposite of their flags ("ignore accents" against
    // accentSensitive), so a flag of 0 reads as ON.
    case 12: return view->search.punctSensitive == 0;
    case 13: return view->search.accentSensitive == 0;
    case 14: return view->search.allowOperators == 0;
    case 15: return view->search.searchSequence == 0;
    case 16: return view->display.caseSensitiveHighlights != 0;
    default: return view->search.state.findExpr.caseSensitive != 0;
  }
}

// Any nonzero value counts as set: 2 becomes 0, then 1.
static void flip(uint8_t& flag) { flag = flag ? 0 : 1; }

// Changes the state only; redrawing, hiding and the status message are left to click.
void OptionPanel::toggleSwitch(int32_t i) {
  if (!view || i < 0 || i >= OPTION_PANEL_SWITCHES) return;
  switch (i) {
    case 0: (void)vlConfig.toggle(OPT_ONE_CLICK_RESIZE); break;
    case 1: (void)vlConfig.toggle(OPT_BLANK_TABS); break;
    case 2:
      // One click edit and one click search exclude each other: switching either on clears the
      // other, while switching one off leaves the other as it is.
      if (vlConfig.toggle(OPT_ONE_CLICK_EDIT) != 0) view->display.oneClickSearch = 0;
      break;
    case 3:
      flip(view->display.oneClickSearch);
      // an option id of the table: setFlag cannot fail here
      if (view->display.oneClickSearch) (void)vlConfig.setFlag(OPT_ONE_CLICK_EDIT, 0);
      break;
    case 4: (void)vlConfig.toggle(OPT_HIGHLIGHT_EDIT_RESULTS); break;
    case 5: flip(view->display.highlightResultLine); break;
    case 6:
      // Switching off negates the delay so that its length survives: 250 becomes -250, and the
      // next toggle brings 250 back. Only a delay of exactly 0 has nothing to restore and gets the
      // default.
      liveConfig.wordShowDelay = liveConfig.wordShowDelay == 0 ? WORD_SHOW_DELAY_DEFAULT_MS : -liveConfig.wordShowDelay;
      (void)liveConfig.touch(CONFIG_KEY_WORD_SHOW_DELAY);   // a key id inside 1..999
      break;
    case 7: flip(view->display.highlightTabs); break;
    case 8: flip(view->filter.autoFilter); break;
    case 9: (void)vlConfig.toggle(OPT_AUTO_INSERT); break;
    case 10: (void)vlConfig.toggle(OPT_AUTO_INDENT); break;
    case 11: flip(view->display.markExcluded); break;
    case 12: flip(view->search.punctSensitive); break;
    case 13: flip(view->search.accentSensitive); break;
    case 14: flip(view->search.allowOperators); break;
    case 15: flip(view->search.searchSequence); break;
    case 16: flip(view->display.caseSensitiveHighlights); break;
    default: flip(view->search.state.findExpr.caseSensitive); break;
  }
}

// Affects the look only: toggleSwitch does not ask it, so a grey switch still flips when clicked.
bool OptionPanel::isGreyLabel(int32_t i) const { return (i == 2 || i == 3) && vlConfig.getFlag(OPT_ASSIST) != 0; }

// ---- layout ---------------------------------------------------------------------------

void OptionPanel::layout(int32_t x, int32_t y, int32_t rightLimit, bool longLabels, void* dc, MenuTextMeasure measure) {
  // Must come before measuring, as the widths below depend on which label set is in use.
  setLabels(longLabels);
  int32_t widest = 40, tallest = 10;
  for (const PopupItem& item : items) {
    int32_t w = 0, h = 0;
    measure(dc, item.text, &w, &h);
    if (w > widest) widest = w;
    if (h > tallest) tallest = h;
  }
  int32_t itemH = tallest + 4;
  // The extra itemH leaves room for the switch box beside the text. With a widest label of 60 and
  // a tallest of 14, itemH is 18 and itemW 86.
  int32_t itemW = widest + itemH + 8;
  if (x + itemW >= rightLimit) {
    x = rightLimit - itemW;
    if (x < 0) x = 0;
  }
  // The panel grows upwards from y: with itemH 18 and y 300, top is 300 - (9 * 22 + 10) = 92.
  int32_t top = y - (OPTION_PANEL_ROWS * (itemH + 4) + 10);
  for (int32_t column = 0; column < 2; column++) {
    int32_t left = column == 0 ? x - itemW - 7 : x + 7;
    int32_t itemTop = top;
    for (int32_t row = 0; row < OPTION_PANEL_ROWS; row++) {
      int32_t i = column * OPTION_PANEL_ROWS + row;
      ButtonRect& r = items[i].rect;
      r.setFromRect(left, itemTop, left + itemW + 4, itemTop + itemH);
      ButtonRect& box = boxes[i];
      // The boxes sit at the inner edges, so the two columns of boxes face each other across the
      // middle gap. Each box lies within its label's rectangle, which click has to allow for.
      if (column == 0) box.setFromRect(r.x1 - itemH, r.y0 + 4, r.x1 - 4, r.y1 - 4);
      else box.setFromRect(r.x0 + 4, r.y0 + 4, r.x0 + itemH, r.y1 - 4);
      itemTop = r.y1 + 6;
    }
    if (column == 0) bottom = items[OPTION_PANEL_ROWS - 1].rect.y1;
  }
}

// ---- clicks and leaving -------------------------------------------------------------------

static bool inside(const ButtonRect& r, int32_t x, int32_t y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

static bool recomposesAfterBox(int32_t i) { return i == 4 || i == 5 || i == 7 || i == 11 || i == 16; }

int32_t OptionPanel::click(int32_t x, int32_t y) {
  if (!shown || !view) return 0;
  for (int32_t i = 0; i < OPTION_PANEL_SWITCHES; i++) {
    // Tested before the label, because the label's rectangle also covers the box and would
    // otherwise take the click and hide the panel.
    if (inside(boxes[i], x, y)) {
      toggleSwitch(i);
      if (recomposesAfterBox(i)) view->composeScreen(4113201);
      return -1;
    }
    if (inside(items[i].rect, x, y)) {
      toggleSwitch(i);
      shown = 0;
      entered = 0;
      // The state is read after the toggle, so the message gives the new setting.
      view->showStatusf("%s = %s", items[i].text, getSwitch(i) ? "ON" : "OFF");
      return i + 1;
    }
  }
  return 0;
}

bool OptionPanel::hideOnMouseLeave(int32_t x, int32_t y, int32_t anchorTop, int32_t anchorBottom) {
  if (!shown) return false;
  const ButtonRect& first = items[0].rect;
  const ButtonRect& right = items[OPTION_PANEL_ROWS].rect;
  // Item 0 gives the left and top edges, the first item of the right column the right edge, each
  // with 10 pixels of slack. The lower limit depends on entered: with an anchor from 300 to 320, y
  // 310 keeps a fresh panel open, but hides it once the mouse has been above 300.
  if (x < first.x0 - 10 || x > right.x1 + 10 || y < first.y0 - 10 || y > (entered ? anchorTop : anchorBottom)) {
    shown = 0;
    entered = 0;
    return true;
  }
  if (!entered && y < anchorTop) entered = 1;
  return false;
}
