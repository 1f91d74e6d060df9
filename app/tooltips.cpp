// The hover tips of the button bar and the popups: when the mouse rests on
// a button, its tip shows after a short while, and the first time also its
// first line and some help lines are kept in the message log (not shown by
// its fading display). The statistics button shows the statistics popup
// instead.
#include "app/tooltips.h"

#include <cstdio>
#include <cstring>

#include "app/buttonbar.h"
#include "lib/basic.h"
#include "lib/port.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipboard.h"
#include "text/loadstats.h"
#include "text/textstore.h"
#include "text/viewtimers.h"
#include "view/masterframe.h"
#include "view/painting.h"
#include "view/inputstate.h"
#include "view/paintlayers.h"
#include "view/viewhelpers.h"
#include "view/view.h"

// Decides on each hover pass which button's tip is on the screen. updateButtonTips drops the
// current tooltip and hands the buttons with their texts to trackButtonTip, which sets the tooltip
// again for the one under the mouse once it has rested there long enough. The state between passes
// lives in the ButtonRect: hoverStamp is 0 while the mouse is elsewhere and otherwise the tick of
// its arrival, and flag tells that the tip has shown and been logged during this hover.
// showStatistics builds its popup text from the store, search and clipboard figures and sends it
// through the same trackButtonTip.
const int32_t TIP_TIMER_MS = 800;
// Shorter than the 800 ms of the timer, so a pass made when the timer fires measures about 800 and
// passes the test. With a timer below this value that pass would come too early and show nothing.
const int64_t TIP_DELAY_MS = 600;
// After this much rest the tip is no longer set again and disappears with the next pass. It stays
// away until the mouse has left the button, because hoverStamp keeps its old value until then.
const int64_t TIP_LIMIT_MS = 10000;
// The statistics popup holds more text to read than a tip, so it stays three times as long.
const int64_t STATISTICS_TIP_LIMIT_MS = 30000;
// Counts the characters without the leading '!' and the terminator; the buffer in trackButtonTip
// adds two bytes for them, 501 in all.
const int32_t TIP_LOG_CHARS = 499;
const int32_t STATISTICS_TEXT_SIZE = 500;

namespace {

int64_t now() { return (int64_t)port.getTicks(); }

// Entry i belongs to view.openMenu.items[i]; updateButtonTips pairs them by index alone, so a
// reordered menu needs the same order here.
const char* const OPEN_MENU_TIPS[OPEN_MENU_ITEMS] = {
    "You may also right click on Open, press CTRL+O,\nor drag+drop folders from explorer. @(10)",
    "Use this if the folder dialog cannot select a file.",
    "May require a \"proxy\" entry in the config file.\nYou may drag+drop URLs from Firefox.",
    "If the clipboard contains plain text, load it.",
    "If the clipboard contains a list of absolute filenames\nor http:// URLs, click here to load those contents.",
    "Append further content after the already loaded text.\nOn drag+drop from explorer, press CTRL to append.",
    "Append further content after the already loaded text.\nOn drag+drop from explorer, press CTRL to append.",
    "Append further content after the already loaded text.\nOn drag+drop from Firefox, press CTRL to append.",
    "Append further content after the already loaded text.",
    "Append further content after the already loaded text.",
    "Open the loading filters dialog."};

// Paired by index with view.clipUrlMenu.items in the same way.
const char* const CLIP_MENU_TIPS[CLIP_MENU_ITEMS] = {
    "Open the file(s) or URL(s) listed in the clipboard.", "Append the file(s) or URL(s) listed in the clipboard.",
    "Load nothing and close this menu.", "Load nothing and ask no more."};
// The quick option panel's switches, in panel order; ":code:" adds the code-page note.
const char* const OPTION_PANEL_TIPS[OPTION_PANEL_SWITCHES] = {
    "resize view by click near left or right border",
    "in editor, always insert spaces on TAB key",
    "edit text by a single click on a word\n(cannot be used with assistance mode)",
    "search a word by a single left click on it\n(cannot be used with assistance mode)",
    "highlight global search hits in edit mode",
    "highlight whole line of current search result",
    "highlight word in all views on alt + mouse over",
    "highlight tabs and spaces",
    "auto activate filtered view on every search",
    "editor: auto insert ctrl+lmouse selections",
    "auto indentation on editing",
    "gray out text of unselected files",
    ":code:ignore commas and brackets on search",
    ":code:ignore umlauts and accents on search",
    "treat AND OR NOT * as text to search",
    "ignore the given sequence of words",
    "case sensitive word highlights",
    "case sensitive search",
};

// A button with its tip and the help lines logged when the tip first shows.
struct ButtonTip {
  ButtonRect* button;
  // May have several lines, which the tooltip receives in full; the log gets just the first. An
  // empty text is allowed and stands for a button that has nothing to say at the moment.
  const char* tip;
  // Keeps the tip's own first line out of the log. The help lines are logged regardless: the save
  // button sets this and still logs its two lines.
  bool noLog;
  // Unused places are null and skipped. A leading '!' is removed before logging.
  const char* lines[3];
};

}  // namespace

// The tip's first line and the button's help lines are kept in the message
// log for later reading, but not shown by its fading display: the tip
// itself says it on the screen.
static void keepTipInLog(const char* logForm, const char* const* helpLines, int32_t helpLineCount) {
  // Null when the caller asked for no log of the tip; then the blank line that separates it from
  // earlier messages is left out too.
  if (logForm) {
    logMessage("[silent]  ");
    // Skips the '!' that trackButtonTip puts at index 0.
    logMessage("[silent] %s", logForm + 1);
  }
  // Runs over the whole array instead of stopping at the first null, so a gap between lines does
  // no harm. "!Right click to list user commands." is logged without its '!', and a line without
  // one goes in unchanged.
  for (int32_t i = 0; i < helpLineCount; i++)
    if (helpLines[i]) logMessage("[silent] %s", helpLines[i][0] == '!' ? helpLines[i] + 1 : helpLines[i]);
}

// One step of the button's hover state: arrival stamps the time and arms the timer, a later pass
// within the time window shows the tip, and leaving resets both fields. It has to be called also
// for buttons the mouse is not on, since that call is what resets them.
bool trackButtonTip(View& view, ButtonRect& button, int32_t x, int32_t y, const char* text, bool noLog,
                    const char* const* helpLines, int32_t helpLineCount) {
  char logForm[TIP_LOG_CHARS + 2] = "!";
  // A null text becomes an empty one here; the size passed counts the terminator.
  copyString(logForm + 1, text ? text : "", TIP_LOG_CHARS + 1);
  bool isLog = &button == &view.painter.buttons.logButton;
  // A pressed mouse button or an inactive view counts as leaving: control falls through to the
  // reset below, and the waiting time starts afresh afterwards.
  if (view.place.active && !leftButtonDown && !rightButtonDown && hitButton(view, button, x, y, true)) {
    if (isLog) {
      // For the log button the stamp is a mere "mouse is inside" mark, so the value 1 will do. The
      // log opens on arrival without a delay, and a log that is already displayed keeps its mode.
      if (button.hoverStamp == 0) {
        button.hoverStamp = 1;
        if (messageLog.displayMode == 0) {
          messageLog.displayMode = 1;
          messageLog.visible = 1;
          view.redraw();
        }
      }
      // Leaves before the tip logic: hovering this button previews the log itself in place of a
      // tip.
      return false;
    }
    // The arrival pass can't show anything yet; it needs another pass after the delay. The buttons
    // share one timer id, so moving on to the next button arms the same timer again.
    if (button.hoverStamp == 0) {
      button.hoverStamp = now();
      port.setTimer(view.getWindow(), VIEW_TIMER_BUTTON_TIP, TIP_TIMER_MS);
      return false;
    }
    int64_t limit = &button == &view.painter.buttons.statisticsButton ? STATISTICS_TIP_LIMIT_MS : TIP_LIMIT_MS;
    int64_t rested = now() - button.hoverStamp;
    // Both limits are exclusive: a rest of exactly 600 ms is too short, 800 ms shows the tip, and
    // 10000 ms (30000 for the statistics) ends it.
    if (rested > TIP_DELAY_MS && rested < limit) {
      // Repeated on every pass inside the window, because updateButtonTips has cleared the tooltip
      // just before. The third argument tells whether the tip has already shown in this hover.
      view.setTooltip(text, 0, button.flag != 0, x, y);
      // Logging and the redraw below happen once per hover; without this test every mouse move
      // over the button would add the lines again. A new hover logs them anew, as leaving clears
      // the flag.
      if (button.flag) return false;
      button.flag = 1;
      // Cuts the log form at the first line break: "Clear find mask (INSERT key)\n(or click ..."
      // is logged as "Clear find mask (INSERT key)".
      logForm[strcspn(logForm, "\r\n")] = '\0';
      keepTipInLog(noLog ? nullptr : logForm, helpLines, helpLineCount);
      view.redraw();
    }
    return false;
  }
  // Takes back just what the hover did: the log is hidden if it is still in mode 1, while another
  // mode set in the meantime stays. It has to run before hoverStamp is cleared, since the stamp
  // tells that the mouse was inside.
  if (isLog && button.hoverStamp != 0 && messageLog.displayMode == 1) {
    messageLog.displayMode = 0;
    messageLog.visible = 0;
    view.redraw();
  }
  button.flag = 0;
  button.hoverStamp = 0;
  return false;
}

// The order matters: remember whether a tip was there, clear it, let the buttons set it again, and
// compare at the end. A button left out of this pass would keep its old stamp and flag.
bool updateButtonTips(View& view, int32_t x, int32_t y) {
  // Returns before anything is touched, so an open click menu freezes the tooltip and the hover
  // states as they are.
  if (view.clickMenu.isOpen()) return false;
  bool hadTip = view.painter.tooltip.text[0] != '\0';
  // A tooltip text that starts with '!' was not set for a button and survives the pass; any other
  // has to be earned again below.
  if (view.painter.tooltip.text[0] != '!') view.setTooltip(nullptr);
  if (view.openMenu.shown)
    for (int32_t i = 0; i < OPEN_MENU_ITEMS; i++)
      (void)trackButtonTip(view, view.openMenu.items[i].rect, x, y, OPEN_MENU_TIPS[i], false, nullptr, 0);
  if (view.clipUrlMenu.shown)
    for (int32_t i = 0; i < CLIP_MENU_ITEMS; i++)
      (void)trackButtonTip(view, view.clipUrlMenu.items[i].rect, x, y, CLIP_MENU_TIPS[i], false, nullptr, 0);
  if (view.optionPanel.shown)
    for (int32_t i = 0; i < OPTION_PANEL_SWITCHES; i++)
      if (OPTION_PANEL_TIPS[i][0])
        (void)trackButtonTip(view, view.optionPanel.items[i].rect, x, y, resolveTipText(OPTION_PANEL_TIPS[i]), false,
                             nullptr, 0);

  ViewButtons& b = view.painter.buttons;
  bool horizontal = masterFrame.stacked != 0;
  char largeTip[80];
  // The table below points into this local buffer, so it must outlive the loop over the table.
  snprintf(largeTip, sizeof(largeTip), "Reload %ld skipped large files (%ld mb)", (long)view.load.reloadSkippedFiles,
           (long)view.load.reloadSkippedMb);
  bool punctIgnored = !view.search.punctSensitive, accentsIgnored = !view.search.accentSensitive;
  // Built anew on each pass, because several texts depend on the current state: the tiling
  // direction, the filter, the search settings, the log's display mode. The button pointers refer
  // to this view's own painter.
  const ButtonTip tips[] = {
      {&b.reloadButton, "Reload changed files (F5)", false,
       {"!Right click for autoreload (CTRL+SHIFT+L).", "!CTRL+F5 to reload selected file only.", nullptr}},
      {&b.postponedReloadButton, "Run postponed autoreload", false, {"!reload files using the autoreload filter."}},
      {&b.largeReloadButton, b.largeReloadButton.x0 >= 0 ? largeTip : "", false, {}},
      {&b.closeButton, "Close current view. Add SHIFT to close all. (ESC)", false, {}},
      {&b.minimizeButton, "Minimize all windows (F12)", false, {}},
      {&b.maximizeButton, "Toggle fullscreen size (F1)", false, {}},
      {&b.layoutButton, horizontal ? "Select vertical tiling (F2)" : "Select horizontal tiling (F2)", false, {}},
      {&b.newViewButton, "Create another view", false, {}},
      {&b.frameButton, "Toggle window frame mode\nRight click for fixed size\noverscan mode", false,
       {"!SHIFT or RIGHT click to toggle overscan mode."}},
      {&b.cycleButton, horizontal ? "Cycle views up" : "Cycle views left", false, {}},
      {&b.caseButton, "Toggle case sensitive search (F7)", false,
       {"!Right click to toggle word highlight case sensitivity.",
        punctIgnored ? "![blue] Punctuation is ignored. SHIFT click to toggle." : "!SHIFT click to ignore punctuation on search.",
        accentsIgnored ? "![blue] Accents are ignored. CTRL click to toggle." : "!CTRL click to ignore accents on search."}},
      {&b.showbmButton, "Hide or show bookmarks (CTRL+Q)", false, {}},
      {&b.helpButton, "Display help text", false, {"!Right click to list user commands."}},
      {&b.setupButton, "Open options dialog.", false,
       {"!Right click to edit config file instantly.", "!SHIFT click to reload config file changes."}},
      {&b.openButton, "Open directory or file (CTRL+O)", false,
       {"!Right click for extended Open dialog.", "!SHIFT click to use single file selection dialog."}},
      {&b.openAreaButton, "Open directory or file (CTRL+O)", false, {}},
      {&b.clipButton, "Load clipboard contents", false,
       {"!Right click to load clipboard content.", "!CTRL+Right click to append clipboard content.",
        "!CTRL+SHIFT+Right click to reset clipboard content."}},
      {&b.assistButton, "Toggle assistance mode\n(popup menus on text selection)", false, {}},
      {&b.loadingFilterButton, "File Loading Filter", false, {}},
      {&b.logButton, messageLog.displayMode != 0 ? "Hide event log." : "Show event log.", true, {}},
      {&b.noopsButton, "Disable AND OR NOT * search operators (CTRL+F4).", false, {}},
      {&b.filterButton, "Toggle filtered view\n(F4 or CTRL+A).", false,
       {view.filter.autoFilter ? "Left click to toggle current filter." : "!CTRL click to toggle details (CTRL+D).",
        view.filter.autoFilter ? "!CTRL click to toggle details (CTRL+D)." : "!Right click for autofilter (CTRL+SHIFT+A).",
        nullptr}},
      {&b.showtabButton, "Show TABs and Spaces (CTRL+T).", false, {}},
      {&b.shighButton, "Highlight full search result line (Ctrl+Shift+H).", false,
       {"!in filter view: toggles highlight of all word hits.", "!or press CTRL twice on a word to set it highlighted."}},
      {&b.noseqButton, "Ignore word sequence on search (SHIFT+F4).", false, {}},
      {&b.focusButton, "Toggle search result focus location (SHIFT+F2).", false, {}},
      {&b.clearFindButton, "Clear find mask (INSERT key)\n(or click on \": >\")", false, {}},
      {&b.clearPathButton, "Clear path mask (CTRL+M)\n(or click on \": >\")", false, {}},
      {&b.pathUpButton, "Step path mask one directory up (CTRL+U).", false, {}},
      {&b.localButton, "Set path mask to current file (CTRL+N).", false, {}},
      {&b.resetButton, "Toggle auto reset of find mask (PAUSE key).", false,
       {"!INSERT or SHIFT+BACKSPACE clears the find mask."}},
      {&b.searchContextButton, "If bookmark has non-empty\nfind or path mask, use it.", false, {}},
      {&b.findButton, liveConfig.filterOnCtrlF ? "Find Dialog (CONTROL+SHIFT+F)." : "Optional Find Dialog (CONTROL+F).",
       false, {"!To search without dialog, just type a word.", "!Or hold SHIFT, then click on word(s) to search."}},
      {&b.copyHintButton, "CONTROL and LEFT BUTTON selects text to COPY.", false, {}},
      {&b.bookmarkHintButton,
       liveConfig.linuxMode ? "Hold CTRL, RIGHT click on word(s) to bookmark." : "Hold ALT, then click on word(s) to bookmark.",
       false, {}},
      {&b.nextResultButton, "Next search result (F3)", true, {}},
      {&b.nextRowButton, "Next search result (F3)", true, {}},
      {&b.previousResultButton, "Previous search result (SHIFT+F3)", true, {}},
      {&b.previousRowButton, "Previous search result (SHIFT+F3)", true, {}},
      {&b.backButton, "Back to recent text\n(CTRL+Z)", true, {}},
      {&b.forwardButton, "Forward to recent text\n(CTRL+SHIFT+Z)", true, {}},
      {&b.bookmarkSetTabs, "Bookmark set selectors.", false, {}},
      {&b.bookmarkSetFilterButton,
       bookmarkPane.compactSetRow ? "Show also bookmark sets without file." : "Hide bookmark sets without file.",
       false, {}},
      {&b.searchSettingsButton, "Change search settings", false,
       {view.display.markExcluded ? "!Right click to show excluded text normal." : "!Right click to gray out excluded text."}},
      {&b.saveFileButton, "Save current file", true,
       {"!SHIFT click to save then reedit next changed.", "!CONTROL click to save all changed files."}},
      {&b.revertFileButton, "Revert current file", true,
       {"!SHIFT to revert then reedit next changed.", "!CONTROL click to revert all changed files."}},
      {&b.saveAllButton, "Save all changed files", true, {}},
      {&b.dropAllButton, "Drop changes in all files", true, {}},
      {&b.reeditFirstButton, "Reedit first changed file", true, {}},
      {&b.reeditNextButton, "Reedit next changed file", true, {}},
      {&b.stopEditButton, "Stop editing", true, {}},
      {&b.stopShiftButton, "Stop horizontal shift\n(press ENTER key)", true, {}},
      {&b.stopMonitorButton, "Stop file monitor", true, {}},
  };
  for (const ButtonTip& t : tips) (void)trackButtonTip(view, *t.button, x, y, t.tip, t.noLog, t.lines, 3);
  // The figures are gathered just while the mouse is on the button. The button's top edge is
  // passed as y, so the popup keeps its height on the screen while the mouse moves within the
  // button.
  if (hitButton(view, b.statisticsButton, x, y, true)) showStatistics(view, true, x, b.statisticsButton.y0);
  else (void)trackButtonTip(view, b.statisticsButton, x, y, "---", true, nullptr, 0);   // resets its state only
  // The filter icon's tip is the tooltip text of its sprite.
  int32_t sprite = 14 - (view.filter.filterMode == FILTER_MODE_FILTERED ? 0 : 1) - (view.filter.autoFilter ? 0 : 2);
  // The two states select one of four neighbouring sprites: filtered with autofilter gives 14,
  // unfiltered with autofilter 13, filtered without it 12, and neither 11.
  const SkinSprite* filterSprite = getSkinSprite(sprite);
  // A missing sprite or one without a tooltip gives an empty tip instead of a null pointer.
  const char* filterTip = filterSprite && filterSprite->tooltip ? filterSprite->tooltip : "";
  (void)trackButtonTip(view, b.filterIconButton, x, y, filterTip, false, nullptr, 0);
  (void)trackButtonTip(view, b.listButton, x, y, "List of files (F6)", true, nullptr, 0);
  (void)trackButtonTip(view, b.listRowButton, x, y, "List of files (F6)", true, nullptr, 0);
  // A tip the mouse has left goes from the screen at once, not at the next redraw.
  if (hadTip && !view.painter.tooltip.text[0]) view.redraw();
  return false;
}

void showStatistics(View& view, bool full, int32_t x, int32_t y) {
  // The zeros are what is shown if there is nothing to report; the same holds for the store's
  // counts when no store is loaded.
  int32_t clipBytes = 0, clipLines = 0, clipWords = 0;
  clipboard.getCopyStats(&clipBytes, &clipLines, &clipWords);
  int32_t files = view.load.store ? (int32_t)view.load.store->getFileCount() : 0;
  int32_t bodyLines = view.load.store ? view.load.store->getContentLineCount() : 0;
  int32_t allLines = view.load.store ? view.load.store->getLineCount() : 0;
  if (files == 0) bodyLines = allLines = 0;   // an empty store holds no lines of text
  // A selection replaces the totals when it is above zero. allLines is left alone, so the "with
  // file headers" part goes on describing the whole store.
  if (view.search.state.selectedFiles > 0) files = view.search.state.selectedFiles;
  if (view.search.state.selectedLines > 0) bodyLines = (int32_t)view.search.state.selectedLines;
  // The short form has its text made by the view and needs neither the position nor the distances
  // computed below.
  if (!full) {
    char text[STATISTICS_TEXT_SIZE];
    view.formatClipboardStats(text, (int32_t)sizeof(text));
    view.showInfoBox(text, 2);
    return;
  }
  double km = 0, kmPerHour = 0, miles = 0, milesPerHour = 0, mach = 0;
  computeTextSpeed((num)view.search.state.searchStat3, view.search.state.searchMillis, &km, &kmPerHour, &miles, &milesPerHour,
                   &mach);
  double bodyKm = 0, bodyMiles = 0, allKm = 0, allMiles = 0, clipKm = 0, clipMiles = 0;
  charsToDistance((num)bodyLines, &bodyKm, &bodyMiles);
  charsToDistance((num)allLines, &allKm, &allMiles);
  charsToDistance((num)clipLines, &clipKm, &clipMiles);
  char text[STATISTICS_TEXT_SIZE];
  bool inMiles = vlConfig.getFlag(OPT_SHOW_MILES) != 0;
  // Both formats consume the same arguments in the same order; a placeholder added to one must be
  // added to the other. The last distance is given in metres in either form, hence the factor 1000
  // on a value in kilometres.
  snprintf(text, sizeof(text),
           inMiles ? "%spath selects %d files,\n%d lines, %.1f miles\n\nwith file headers:\n%d lines, %.1f miles\n\n"
                     "searched in %d msec,\n%.0f miles/h, mach %.0f\n\ncopied to clipboard:\n%d bytes, %d lines,\n"
                     "%d words, %.1f m\n%s"
                   : "%spath selects %d files,\n%d lines, %.1f km\n\nwith file headers:\n%d lines, %.1f km\n\n"
                     "searched in %d msec,\n%.0f km/h, mach %.0f\n\ncopied to clipboard:\n%d bytes, %d lines,\n"
                     "%d words, %.1f m\n%s",
           "\n", (int)files, (int)bodyLines, inMiles ? bodyMiles : bodyKm, (int)allLines, inMiles ? allMiles : allKm,
           (int)view.search.state.searchMillis, inMiles ? milesPerHour : kmPerHour, mach, (int)clipBytes, (int)clipLines,
           (int)clipWords, clipKm * 1000, " \n");
  // it shows when the mouse rested long enough
  (void)trackButtonTip(view, view.painter.buttons.statisticsButton, x, y, text, true, nullptr, 0);
}
