// The keyword parser: option-table keys and built-in keywords, the value
// forms, the clamps and the messages of wrong values, and the colour table.
#include <cstring>
#include <functional>
#include <string>

#include "lib/genopts.h"
#include "lib/keymap.h"
#include "lib/result.h"
#include "settings/diskcache.h"
#include "settings/messagebox.h"
#include "settings/config_fixture.h"

namespace {

const std::string KEYWORDS_HEAD = "config-version 154\r\n";

struct KeywordCase {
  const char* line;                           // one line of the file
  // A function and not a member pointer, because some settings are not in the Config: those rows
  // ignore the argument and read the option table or the program-wide state instead. Others fold
  // several fields into one number.
  std::function<long(const Config&)> read;   // the setting it changes
  long expected;
  // Any log line containing this text is enough; it need not be the newest.
  const char* message;                        // a log line that must appear, or null
  // Stricter than a null message, which says nothing about whether the line leaves one.
  bool silent;                                // no message at all besides the load's own
};

long maxLoad(const Config& c) { return c.maxLoadMb; }

// Each line loaded alone into a fresh configuration gives its setting and
// its message, or only the load's "using" line when it says nothing.
template <size_t N>
void expectKeywordCases(ConfigTest& test, const KeywordCase (&cases)[N]) {
  for (const KeywordCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Settings survive in a Config, so a row expecting a default could pass or fail because of the
    // row before it. The option table must be linked again after the exchange, since its link
    // still names the deleted object.
    delete test.config;
    test.config = new Config();
    linkOptionTable(test.config);
    clearMessageLog();
    EXPECT_EQ(test.loadText(KEYWORDS_HEAD + c.line + "\r\n"), CONFIG_LOADED);
    EXPECT_EQ(c.read(*test.config), c.expected);
    if (c.message) {
      EXPECT_TRUE(logHas(c.message)) << c.message << " / newest: " << newestLogLine();
    }
    if (c.silent) {
      // Index 0 is the newest line, which is the load's own. With the log cleared before the load,
      // an empty line at index 1 proves that nothing else was written.
      EXPECT_EQ(std::string(messageLog.lines[1]), "") << newestLogLine();
    }
  }
}

TEST_F(ConfigTest, KeywordLinesGiveTheirSettingsAndMessages) {
  // Values out of range are treated in more than one way. "wordshowtime 50" and 20000 move to the
  // nearest limit, 100 and 10000, while "mousebookdelay 40" ends at 5000, "surfsensitivity 0" at 3
  // and "expandweight 60" at 200. Two fields are packed as tens and ones: framemode master gives
  // 11, isolated gives 1 and overscan 0; "border 3,4" gives 34, and "border 5" gives 50 because
  // the missing height is 0. A yes or no setting keeps the low byte of a number, so 0x100 reads as
  // off.
  const KeywordCase cases[] = {
      // value forms, through a number keyword
      {"filemondelay 250", [](const Config& c) { return (long)c.fileMonitorDelay; }, 250, "file monitor delay = 250", false},
      {"filemondelay 0x10", [](const Config& c) { return (long)c.fileMonitorDelay; }, 16, nullptr, false},
      {"filemondelay -7", [](const Config& c) { return (long)c.fileMonitorDelay; }, -7, nullptr, false},
      {"filemondelay soon", [](const Config& c) { return (long)c.fileMonitorDelay; }, 500,
       "wrong value for filemondelay: \"soon\", supply a number", false},
      {"userkeys yes", [](const Config& c) { return (long)c.userKeys; }, 1, nullptr, true},
      {"userkeys true", [](const Config& c) { return (long)c.userKeys; }, 1, nullptr, true},
      {"userkeys on", [](const Config& c) { return (long)c.userKeys; }, 1, nullptr, true},
      {"userkeys no", [](const Config& c) { return (long)c.userKeys; }, 0, "user keys = off", false},
      {"userkeys false", [](const Config& c) { return (long)c.userKeys; }, 0, nullptr, false},
      {"userkeys off", [](const Config& c) { return (long)c.userKeys; }, 0, nullptr, false},
      {"userkeys 0x100", [](const Config& c) { return (long)c.userKeys; }, 0, nullptr, false},   // low byte

      // load and cache limits
      {"maxload 10", maxLoad, 20, "wrong maxload value, specify at least 20", false},
      {"maxload 19", maxLoad, 20, "wrong maxload value, specify at least 20", false},
      {"maxload 20", maxLoad, 20, "load ask limit = 20 mbytes", false},
      {"maxload 800", maxLoad, 800, "load ask limit = 800 mbytes", false},
      {"maxload default", maxLoad, 500, nullptr, true},
      {"maxcache 100", [](const Config& c) { return (long)c.maxCacheMb; }, 200, "wrong maxcache value, specify at least 200", false},
      {"maxcache 300", [](const Config& c) { return (long)c.maxCacheMb; }, 300, "cache limit = 300 mbytes", false},
      {"maxcache default", [](const Config& c) { return (long)c.maxCacheMb; }, 0, nullptr, true},

      // times and their clamps
      {"mousebookdelay -1", [](const Config& c) { return (long)c.mouseBookDelay; }, -1, "mouse over book blocks search", false},
      {"mousebookdelay 40", [](const Config& c) { return (long)c.mouseBookDelay; }, 5000, nullptr, true},
      {"mousebookdelay 40000", [](const Config& c) { return (long)c.mouseBookDelay; }, 5000, nullptr, true},
      {"mousebookdelay 3000", [](const Config& c) { return (long)c.mouseBookDelay; }, 3000, nullptr, true},
      {"mousebookdelay 700", [](const Config& c) { return (long)c.mouseBookDelay; }, 700, "mouse over book search delay = 700 msec", false},
      {"wordshowtime 50", [](const Config& c) { return (long)c.wordShowTime; }, 100, "mouseword show time = 100 msec", false},
      {"wordshowtime 20000", [](const Config& c) { return (long)c.wordShowTime; }, 10000, nullptr, false},
      {"wordshowtime 0", [](const Config& c) { return (long)c.wordShowTime; }, 0, "mouseword highlight off", false},
      {"wordshowtime 1500", [](const Config& c) { return (long)c.wordShowTime; }, 1500, nullptr, true},
      {"wordshowdelay 5", [](const Config& c) { return (long)c.wordShowDelay; }, 100, nullptr, true},
      {"wordshowdelay 400", [](const Config& c) { return (long)c.wordShowDelay; }, 400, "temporary word highlight delay = 400 msec", false},
      {"searchdelay 5", [](const Config&) { return (long)configState.searchDelay; }, 800, nullptr, true},
      {"searchdelay 10", [](const Config&) { return (long)configState.searchDelay; }, 800, nullptr, true},
      {"searchdelay 300", [](const Config& c) { return (long)c.customSearchDelay; }, 300, "search delay = 300 msec", false},
      {"searchdelay 400", [](const Config&) { return (long)configState.searchDelay; }, 400, "search delay = 400 msec", false},
      {"oneclicksearchdelay 300", [](const Config& c) { return (long)c.oneClickSearchDelay; }, 300, nullptr, true},
      {"oneclicksearchdelay 450", [](const Config& c) { return (long)c.oneClickSearchDelay; }, 450, "o/c search delay = 450", false},
      {"cursorblinkspeed 999", [](const Config& c) { return (long)c.cursorBlinkSpeed; }, 1000, "cursorblinkspeed must be 1000 ... 5000", false},
      {"cursorblinkspeed 5000", [](const Config& c) { return (long)c.cursorBlinkSpeed; }, 5000, nullptr, true},
      {"reload-scan-max-time 30", [](const Config& c) { return (long)c.reloadScanMaxTime; }, 30000, "reload scan max time = 30 sec", false},
      {"reload-scan-max-time 15", [](const Config& c) { return (long)c.reloadScanMaxTime; }, 15000, nullptr, true},
      {"autoresetfind 2000", [](const Config& c) { return (long)c.autoResetFind; }, 2000, "autoresetfind = 2000 msec", false},
      {"autoresetfind 0", [](const Config& c) { return (long)c.autoResetFind; }, 0, nullptr, true},

      // background
      {"backpale 0", [](const Config& c) { return (long)c.backPale; }, 4, "wrong backpale, only 1 to 30 supported.", false},
      {"backpale 9", [](const Config& c) { return (long)c.backPale; }, 9, "background paleness = 9", false},
      {"backflip yes", [](const Config& c) { return (long)c.backFlip; }, 1, "backflip = on", false},
      {"backrepeat no", [](const Config& c) { return (long)c.backRepeat; }, 0, "backrepeat = off", false},
      {"background-align middle", [](const Config& c) { return (long)(c.backgroundAlign[0] == 'd'); }, 1,
       "background-align: wrong value \"middle\"", false},

      // frames, borders, surfing
      {"framemode isolated", [](const Config& c) { return (long)(c.startInMasterFrame * 10 + c.isolatedFrame); }, 1, nullptr, true},
      {"framemode overscan", [](const Config& c) { return (long)(c.startInMasterFrame * 10 + c.isolatedFrame); }, 0, nullptr, true},
      {"framemode master", [](const Config& c) { return (long)(c.startInMasterFrame * 10 + c.isolatedFrame); }, 11, nullptr, true},
      {"framemode tiles", [](const Config& c) { return (long)(c.startInMasterFrame * 10 + c.isolatedFrame); }, 11,
       "invalid framemode, ignoring.", false},
      {"border 3,4", [](const Config& c) { return (long)(c.borderWidth * 10 + c.borderHeight); }, 34, "borderwidth = 3", false},
      {"border 5", [](const Config& c) { return (long)(c.borderWidth * 10 + c.borderHeight); }, 50, nullptr, false},
      {"surfsensitivity 0", [](const Config& c) { return (long)c.surfSensitivity; }, 3, "[note] invalid surfsensitivity, use 1 to 50", false},
      {"surfsensitivity 50", [](const Config& c) { return (long)c.surfSensitivity; }, 50, "surf sensitivity = 50", false},
      {"expandweight 20", [](const Config& c) { return (long)c.expandWeight; }, 200, "double click expand = 20%", false},
      {"expandweight 60", [](const Config& c) { return (long)c.expandWeight; }, 200, "[note] invalid expandweight, use 10 to 50", false},
      {"startbmset 3", [](const Config& c) { return (long)c.startBookmarkSet; }, 3, "start bookmark set = 3", false},
      {"startbmset 1", [](const Config& c) { return (long)c.startBookmarkSet; }, 1, nullptr, true},
      {"startbmset 12", [](const Config& c) { return (long)c.startBookmarkSet; }, 1, "startbmset must be 1 ... 9", false},
      {"tabsize 4", [](const Config& c) { return (long)c.fixedTabSize; }, 4, "fixed tab size = 4", false},
      {"tabsize default", [](const Config& c) { return (long)c.fixedTabSize; }, 0, nullptr, true},
      {"farbooksearch 1", [](const Config& c) { return (long)c.farBookSearch; }, 1, "far bookmark searching = 1", false},
      {"blockradar2 yes", [](const Config& c) { return (long)c.blockRadar; }, 1, "block radar = 1", false},
      {"linux yes", [](const Config& c) { return (long)c.linuxMode; }, 1, "linux mode = on", false},
      {"linux no", [](const Config& c) { return (long)c.linuxMode; }, 0, nullptr, true},
      {"jumpresultsbyshiftcursor whatever", [](const Config& c) { return 0L; }, 0, nullptr, true},

      // clipboard
      {"clipautodelay 0,200,500", [](const Config& c) {
         // The three delays are packed into one number: 0 times 1000000, plus 200 times 1000, plus
         // 500 makes 200500. A delay stored in the wrong place changes the sum.
         return (long)(c.clipAutoDelays[0] * 1000000 + c.clipAutoDelays[1] * 1000 + c.clipAutoDelays[2]);
       }, 200500, "clipautodelay = 0,200,500", false},
      {"clipautodelay 30,40,50", [](const Config& c) { return (long)c.clipReadDelay; }, 30, nullptr, false},
      {"clipautodelay default", [](const Config& c) { return (long)c.clipAutoDelays[1]; }, 200, nullptr, true},
      {"clipminlines 3", [](const Config& c) { return (long)c.clipMinLines; }, 3, nullptr, true},
      {"clipreloadtop default", [](const Config& c) { return (long)c.clipReloadTop; }, 1, nullptr, true},
      {"clipreloadtopx no", [](const Config& c) { return (long)c.clipReloadTop; }, 0, nullptr, true},
      {"clipwritedelay 900", [](const Config& c) { return (long)c.clipWriteDelay; }, 900, "clipwritedelay = 900", false},
      {"separatorline -----x", [](const Config& c) { return (long)(c.separatorLine[5] == 'x'); }, 1, nullptr, true},
      {"separatorline ***", [](const Config& c) { return (long)(c.separatorLine[0] == '*'); }, 1, "separatorline = \"***\"", false},
      {"centralbookuse always", [](const Config& c) { return (long)c.centralBookUse; }, 1, "centralbookuse = always", false},
      {"centralbookuse never", [](const Config& c) { return (long)c.centralBookUse; }, 0, "wrong value for centralbookuse", false},
      {"cachetodisk ask", [](const Config& c) { return (long)c.cacheToDiskAsk; }, 1, "cache to disk = read and ask on save.", false},
      {"cachetodisk yes", [](const Config& c) { return (long)c.cacheToDiskAsk; }, 0, "cache to disk = off", false},

      // legacy keys apply nothing
      {"case yes", [](const Config& c) { return (long)vlConfig.getInt(OPT_CASE_SEARCH); }, 0, nullptr, true},
      {"punct no", [](const Config& c) { return (long)vlConfig.getInt(OPT_PUNCT_SEARCH); }, 1, nullptr, true},

      // option-table keys ignore case, built-in keywords do not
      {"LoadSub off", [](const Config& c) { return (long)vlConfig.getInt(OPT_LOAD_SUB); }, 0, nullptr, true},
      {"AUTORELOAD on", [](const Config& c) { return (long)vlConfig.getInt(OPT_AUTO_RELOAD); }, 1, nullptr, true},
      {"MAXLOAD 100", maxLoad, 500, "unknown config keyword: \"MAXLOAD\"", false},
  };
  expectKeywordCases(*this, cases);
  // This value is not part of the Config, so a new object does not bring it back. Without the
  // reset the 400 of the last searchdelay row would reach the tests that run afterwards. The same
  // reason puts the rows expecting 800 before those that set 300 and 400.
  configState.searchDelay = 800;   // program-wide: the rows above set it
}

TEST_F(ConfigTest, TheRemainingKeywordLinesGiveTheirSettingsAndMessages) {
  // The row for "clipautodelay -5,7" shows that message and setting can differ: the log repeats -5
  // and a missing third number as 0, while the first delay is stored as 0, which gives 0 times
  // 1000 plus 7. The row for "maxcache 400" reads the library's limit, kept in bytes, and shifts
  // it right by 20 bits to get back to 400. "accent no" applies nothing, so its option row stays
  // 1.
  const KeywordCase cases[] = {
      {"autoloadconfig no", [](const Config& c) { return (long)(c.autoLoadConfig + c.autoLoadConfigSetting); }, 0,
       "autoloadconfig = off", false},
      {"autoloadconfig yes", [](const Config& c) { return (long)c.autoLoadConfig; }, 1, nullptr, true},
      {"filemonwait 9000", [](const Config& c) { return (long)c.fileMonitorWait; }, 9000, "file monitor max wait = 9000", false},
      {"filemonoptions bottom", [](const Config& c) { return (long)strlen(c.fileMonitorOptions); }, 6,
       "file monitor options = bottom", false},
      {"background sky.jpg", [](const Config& c) { return (long)strlen(c.background); }, 7, "background = sky.jpg", false},
      {"background-align window", [](const Config& c) { return (long)(c.backgroundAlign[0] == 'w'); }, 1,
       "background-align = window", false},
      {"backreprev no", [](const Config& c) { return (long)c.backReprev; }, 0, "backreprev = off", false},
      {"area 1:2:3:4", [](const Config& c) { return (long)strlen(c.areaText); }, 7, "area = 1:2:3:4", false},
      {"area default", [](const Config& c) { return (long)strlen(c.areaText); }, 0, nullptr, true},
      {"space 1:2:3:4", [](const Config& c) { return (long)strlen(c.spaceText); }, 7, nullptr, true},   // trace only
      {"fastload yes", [](const Config& c) { return (long)c.fastLoad; }, 1, "[blue] fastload = on", false},
      {"autoselectfont2 1200", [](const Config& c) { return (long)c.autoSelectFont2; }, 1200,
       "[blue] autoselectfont2 for width >= 1200", false},
      {"autoselectfont2 0", [](const Config& c) { return (long)c.autoSelectFont2; }, 0, nullptr, true},
      {"borderwidth 7", [](const Config& c) { return (long)c.borderWidth; }, 7, "borderwidth = 7", false},
      {"borderheight 9", [](const Config& c) { return (long)c.borderHeight; }, 9, "borderheight = 9", false},
      {"startlean yes", [](const Config& c) { return (long)c.startLean; }, 1, "start lean = 1", false},
      {"startlean no", [](const Config& c) { return (long)c.startLean; }, 0, nullptr, true},
      {"jumpresultsbyctrlcursor no", [](const Config& c) { return (long)c.jumpByCtrlCursor; }, 0,
       "jump results by ctrl+cursor = 0", false},
      {"jumpresultsbyshiftmwheel yes", [](const Config& c) { return (long)c.jumpByShiftWheel; }, 1,
       "jump results by shift+mwheel = 1", false},
      {"jumpresultsbylbuttonmwheel yes", [](const Config& c) { return (long)c.jumpByLeftButtonWheel; }, 1,
       "jump results by lbutton+mwheel = 1", false},
      {"exitfilteronsinglehit no", [](const Config& c) { return (long)c.exitFilterOnSingleHit; }, 0,
       "exit filter on single hit = 0", false},
      {"extrahighlightsinglehit no", [](const Config& c) { return (long)c.extraHighlightSingleHit; }, 0,
       "extra highlight single hit = 0", false},
      {"autosurf on", [](const Config& c) { return (long)c.autoSurf; }, 1, "autosurf = on", false},
      {"checkbookfiles no", [](const Config& c) { return (long)c.checkBookFiles; }, 0,
       "check bookmark files on startup = 0", false},
      {"filteronctlf yes", [](const Config& c) { return (long)c.filterOnCtrlF; }, 1, "filter on CTRL+F = 1", false},
      {"clipallowdups yes", [](const Config& c) { return (long)c.clipAllowDups; }, 1, nullptr, true},
      {"clipreloadbottom yes", [](const Config& c) { return (long)c.clipReloadBottom; }, 1, nullptr, true},
      {"clipreloadbottom default", [](const Config& c) { return (long)c.clipReloadBottom; }, 0, nullptr, true},
      {"clipautodelay 300,1000,70000", [](const Config& c) {
         // The fourth part is the read delay, which takes the first of the three numbers, so 300
         // is counted twice: 300 + 1000 + 70000 + 300 = 71600. The 70000 would not fit into 16
         // bits.
         return (long)c.clipAutoDelays[0] + c.clipAutoDelays[1] + c.clipAutoDelays[2] + c.clipReadDelay;
       }, 300 + 1000 + 70000 + 300, "clipautodelay = 300,1000,70000", false},
      {"clipautodelay -5,7", [](const Config& c) { return (long)(c.clipAutoDelays[0] * 1000 + c.clipAutoDelays[1]); },
       7, "clipautodelay = -5,7,0", false},
      {"scanclipurl 2", [](const Config& c) { return (long)c.offerNames; }, 2, "scanclipurl = 2", false},
      {"cachepath d:\\cache", [](const Config& c) { return 0L; }, 0, "disk cache path = \"\"", false},
      {"accent no", [](const Config& c) { return (long)vlConfig.getInt(OPT_ACCENT_SEARCH); }, 1, nullptr, true},
      {"shifthighlight yes", [](const Config& c) { return (long)c.shiftHighlight; }, 1, nullptr, true},
      {"enablehsurf yes", [](const Config& c) { return (long)c.horizontalSurf; }, 1, "horizontal surf enabled", false},
      {"doubleclickexpand yes", [](const Config& c) { return (long)c.doubleClickExpand; }, 1,
       "double click middle expand enabled", false},
      {"doubleclickexpand no", [](const Config& c) { return (long)c.doubleClickExpand; }, 0, nullptr, true},
      {"maxcache 400", [](const Config& c) { return (long)(generalSwitches.memoryLimit >> 20); }, 400, "cache limit = 400 mbytes", false},
      {"wordshowdelay 100", [](const Config& c) { return (long)c.wordShowDelay; }, 100, nullptr, true},
      {"wordshowdelay 20000", [](const Config& c) { return (long)c.wordShowDelay; }, 10000,
       "temporary word highlight delay = 10000 msec", false},
      {"unknownthing 1", [](const Config& c) { return 0L; }, 0, "unknown config keyword: \"unknownthing\"", false},
  };
  expectKeywordCases(*this, cases);
}

TEST_F(ConfigTest, ANumberKeywordGivenNoNumberOrOneTooLargeIsRefusedAsABadLine) {
  struct Case {
    const char* line;
    // These fields hold their defaults in a new Config, so an unchanged value is recognised by
    // comparing it with the default.
    std::function<long(const Config&)> read;   // the setting, unchanged
    long expected;
    // Required in every row, unlike in the tables above, because a value that cannot be read must
    // not be passed over in silence.
    const char* message;
  };
  // The whole value has to be a number: "800mb" fails for its tail, "0x" and "-" for having no
  // digits, and 2147483648 for being one above the largest 32-bit value. A bad number differs from
  // one out of range: "backpale 0x" leaves the default 5, whereas "backpale 0" is read and becomes
  // 4.
  const Case cases[] = {
      {"searchdelay banana", [](const Config& c) { return (long)c.customSearchDelay; }, 1200,
       "wrong value for searchdelay: \"banana\", supply a number"},
      {"maxload 99999999999999999999", maxLoad, 500,
       "wrong value for maxload: \"99999999999999999999\", supply a number"},
      {"maxload 2147483648", maxLoad, 500, "wrong value for maxload: \"2147483648\", supply a number"},
      {"maxload 800mb", maxLoad, 500, "wrong value for maxload: \"800mb\", supply a number"},
      {"maxcache lots", [](const Config& c) { return (long)c.maxCacheMb; }, 0,
       "wrong value for maxcache: \"lots\", supply a number"},
      {"startbmset x", [](const Config& c) { return (long)c.startBookmarkSet; }, 1,
       "wrong value for startbmset: \"x\", supply a number"},
      {"backpale 0x", [](const Config& c) { return (long)c.backPale; }, 5,
       "wrong value for backpale: \"0x\", supply a number"},
      {"clipminlines -", [](const Config& c) { return (long)c.clipMinLines; }, 1,
       "wrong value for clipminlines: \"-\", supply a number"},
      {"userkeys maybe", [](const Config& c) { return (long)c.userKeys; }, 1,
       "wrong value for userkeys: \"maybe\", supply yes or no"},
      {"tabsize wide", [](const Config& c) { return (long)c.fixedTabSize; }, 0,
       "wrong value for tabsize: \"wide\", supply a number"},
      // The switches of the option table.
      {"loadsub banana", [](const Config&) { return (long)vlConfig.getInt(OPT_LOAD_SUB); }, 1,
       "wrong value for loadsub: \"banana\", supply yes or no"},
      {"autoreload 99999999999", [](const Config&) { return (long)vlConfig.getInt(OPT_AUTO_RELOAD); }, 0,
       "wrong value for autoreload: \"99999999999\", supply yes or no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    delete config;
    config = new Config();
    linkOptionTable(config);
    clearMessageLog();
    // The load still counts as complete. A wrong value costs its own line and nothing after it.
    EXPECT_EQ(loadText(KEYWORDS_HEAD + c.line + "\r\n"), CONFIG_LOADED);
    EXPECT_EQ(c.read(*config), c.expected);
    EXPECT_TRUE(logHas(std::string("[error] error: ") + c.message)) << newestLogLine();
    // The line number comes as a separate note after the error, and the tested line follows the
    // version, hence 2.
    EXPECT_TRUE(logHas("[note] ... near config file line 2")) << newestLogLine();
  }
  // The largest numbers that fit are taken, and a switch row keeps "default".
  EXPECT_EQ(loadText(KEYWORDS_HEAD + "maxload 2147483647\r\nfilemondelay -2147483648\r\nloadsub default\r\n"),
            CONFIG_LOADED);
  EXPECT_EQ(config->maxLoadMb, 2147483647);
  // The smallest 32-bit value must be read whole. Code that reads the digits as a positive number
  // first and then negates would overflow here, since 2147483648 does not fit.
  EXPECT_EQ(config->fileMonitorDelay, INT32_MIN);
  EXPECT_EQ(vlConfig.getInt(OPT_LOAD_SUB), 1);
}

TEST_F(ConfigTest, AFontSpecGivesItsNumbersAndKeepsWhatIsNotAboveZero) {
  // Four different starting numbers make it visible which fields were kept and which were written.
  FontSpec font = {1, 2, 3, 4};
  parseFontSpec("mainfont", "Courier New,8,18,600,-2", &font);
  EXPECT_EQ(font.width, 8);
  EXPECT_EQ(font.height, 18);
  EXPECT_EQ(font.weight, 600);
  // The spacing may be negative, unlike width, height and weight, which are taken only when above
  // zero.
  EXPECT_EQ(font.lineSpacing, -2);
  EXPECT_TRUE(logHas("mainfont.name = Courier New"));
  EXPECT_TRUE(logHas("mainfont.weight = 600"));
  EXPECT_TRUE(logHas("mainfont.lspace = -2"));
  font = {1, 2, 3, 4};
  parseFontSpec("bookfont", "Arial,0,-5,bold,x", &font);
  EXPECT_EQ(font.width, 1);
  EXPECT_EQ(font.height, 2);
  EXPECT_EQ(font.weight, 3);
  // Width, height and weight keep 1, 2 and 3 because 0, -5 and "bold" are not above zero. The
  // spacing has no such rule, so the unreadable "x" overwrites the 4 with 0.
  EXPECT_EQ(font.lineSpacing, 0);
  font = {1, 2, 3, 4};
  parseFontSpec("menufont", "Tahoma", &font);
  // The sum is 1 + 2 + 3 + 0. A name alone keeps the first three numbers but still sets the
  // spacing to 0; if the 4 were kept, the sum would be 10.
  EXPECT_EQ(font.width + font.height + font.weight + font.lineSpacing, 6);
}

TEST_F(ConfigTest, TheDownloadCacheIsNeverThereButItsQuestionIsAsked) {
  EXPECT_STREQ(getCachePath(), "");
  setCacheToDisk(true);
  // Switching the cache on has no effect: the answer stays false even straight after the call.
  EXPECT_FALSE(isCacheToDisk());
  // Static so that the lambda below can write to it without a capture.
  static std::string caption;
  port.messageBox = [](int32_t kind, const char* boxCaption, const char* text) {
    caption = boxCaption;
    // The answer is yes only for a box of the yes-or-no kind, so the expectation on
    // askSaveDownloads also checks which kind of box it opens.
    return kind == MESSAGE_BOX_YES_NO;
  };
  EXPECT_TRUE(askSaveDownloads());
  EXPECT_EQ(caption, "Save downloads to disk cache?");
}

TEST_F(ConfigTest, TheParserTellsWhetherALineWasTaken) {
  char keyword[] = "autoreload";
  EXPECT_EQ(config->parseKeyword(keyword, "yes"), 0);
  char builtIn[] = "maxload";
  EXPECT_EQ(config->parseKeyword(builtIn, "20"), 0);
  char unknown[] = "maxloads";
  // Keywords are compared whole. "maxloads" begins with a known keyword and is still unknown.
  EXPECT_EQ(config->parseKeyword(unknown, "20"), RESULT_REPORTED);
  EXPECT_TRUE(logHas("[error] error: unknown config keyword: \"maxloads\""));
  char badValue[] = "cursorblinkspeed";
  // The return value tells whether the keyword is known, not whether its value was good. 3 is
  // below the limit of 1000 and gets a message, yet the line counts as taken.
  EXPECT_EQ(config->parseKeyword(badValue, "3"), 0);
}

TEST_F(ConfigTest, MaxloadRemembersWhetherALimitWasGiven) {
  EXPECT_EQ(loadText(KEYWORDS_HEAD + "maxload 10\r\n"), CONFIG_LOADED);
  // "maxload 10" also ends up as 20, so the number alone cannot tell a corrected limit from a
  // given one. The flag stays 0 for the corrected value and is 1 only for the accepted 20.
  EXPECT_EQ(config->maxLoadGiven, 0);
  EXPECT_EQ(loadText(KEYWORDS_HEAD + "maxload 20\r\n"), CONFIG_LOADED);
  EXPECT_EQ(config->maxLoadGiven, 1);
}

TEST_F(ConfigTest, TheFrameModeStaysWhileStartUpHasLockedIt) {
  config->frameModeLocked = 1;
  EXPECT_EQ(loadText(KEYWORDS_HEAD + "framemode overscan\r\n"), CONFIG_LOADED);
  // "overscan" would set both fields to 0. While the lock is on they keep the 1 and 1 of a new
  // Config, and the lock itself survives the load.
  EXPECT_EQ(config->startInMasterFrame, 1);
  EXPECT_EQ(config->isolatedFrame, 1);
  // The line is mapped to its key even though its value was not applied.
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(2), 3);
}

TEST_F(ConfigTest, AreaAndSpaceKeepTheirTextAndMapTheirLines) {
  EXPECT_EQ(loadText(KEYWORDS_HEAD + "area 10:20:300:400\r\nspace default\r\n"), CONFIG_LOADED);
  EXPECT_STREQ(config->areaText, "10:20:300:400");
  // "default" is not stored as a word; it empties the text.
  EXPECT_STREQ(config->spaceText, "");
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(2), 1);
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(3), 2);
  std::string longArea(60, '7');
  EXPECT_EQ(loadText(KEYWORDS_HEAD + "area " + longArea + "\r\n"), CONFIG_LOADED);
  // The longer text is cut to 39 characters and the load still succeeds, so a cut area is not
  // treated as a wrong one.
  EXPECT_EQ(std::string(config->areaText), std::string(39, '7'));
}

TEST_F(ConfigTest, ClipTextsSetBothCopiesAndMapTheirKeys) {
  EXPECT_EQ(loadText(KEYWORDS_HEAD + "view2clipfind word $clipline\r\nview3clippath src\\\r\nclipaddsep on\r\n"),
            CONFIG_LOADED);
  EXPECT_STREQ(config->clipFind[1], "word $clipline");
  // Each clip text exists twice, and a load must write both copies, or the working copy would
  // still hold the text from before. The view number in the keyword is one higher than the index:
  // view2 is index 1, and view3 is index 2.
  EXPECT_STREQ(config->clipFindWork[1], "word $clipline");
  EXPECT_STREQ(config->clipPath[2], "src\\");
  EXPECT_STREQ(config->clipPathWork[2], "src\\");
  EXPECT_EQ(config->clipAddSeparator, 1);
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(2), 7);
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(3), 10);
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(4), 11);
}

TEST_F(ConfigTest, LegacySearchKeysMapTheirLinesToTheOptionRows) {
  EXPECT_EQ(loadText(KEYWORDS_HEAD + "case no\r\naccent yes\r\npunct yes\r\n"), CONFIG_LOADED);
  // These old keywords change no setting, but their lines are mapped to the numbers of the option
  // rows they stand for, so the lines are still known to belong to those keys.
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(2), 223);
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(3), 226);
  EXPECT_EQ((intptr_t)config->lineToKey->getNum(4), 228);
}

TEST_F(ConfigTest, TextSettingsLongerThanTheirPlaceAreCutVisibly) {
  std::string longText(300, 'q');
  EXPECT_EQ(loadText(KEYWORDS_HEAD + "view1clipfind " + longText + "\r\n"), CONFIG_LOADED);
  EXPECT_EQ(std::string(config->clipFind[0]), std::string(CLIP_TEXT_SIZE - 1, 'q'));
  // The place holds 190 characters including the closing zero, which leaves 189 for the text.
  // Unlike the area text above, this cut is checked to be reported.
  EXPECT_TRUE(logHas("view1clipfind value cut to 189 characters"));
}

TEST_F(ConfigTest, NoUmlautsKeepsHighCharactersOutOfWords) {
  highCharThreshold = HIGH_CHARS_ON;
  EXPECT_EQ(loadText(KEYWORDS_HEAD + "noumlauts no\r\n"), CONFIG_LOADED);
  // "no" does not set the opposite state. It leaves the threshold as it was, which is why the test
  // first puts it at HIGH_CHARS_ON, the state that "yes" then changes.
  EXPECT_EQ(highCharThreshold, HIGH_CHARS_ON);
  EXPECT_EQ(loadText(KEYWORDS_HEAD + "noumlauts yes\r\n"), CONFIG_LOADED);
  EXPECT_EQ(highCharThreshold, HIGH_CHARS_OFF);
  EXPECT_TRUE(logHas("umlauts excluded on selection"));
}

// ---- colours -------------------------------------------------------------------------------

struct ColorCase {
  const char* value;
  // The table place that is read afterwards. For the failing rows it is the remark colour, which
  // must still have its default.
  int32_t index;
  uint32_t expected;   // COLORREF at index afterwards
  // Unused places are null and skipped, as a good colour line needs no message.
  const char* messages[2];
};

TEST_F(ConfigTest, ColourLinesSetTheTableOrSayWhatIsWrong) {
  // Values are written as red, green, blue but kept as a COLORREF with red in the lowest byte, so
  // 123456 becomes 0x563412. Exactly six hex digits are needed, after an optional 0x; five, seven
  // or a G leave the default 0x608000. The name ends at a blank: without one, "shl-remarks" counts
  // as a missing name, and with one, as a missing value.
  const ColorCase cases[] = {
      {"shl-remarks 00FF00", 7, 0x00FF00, {}},
      {"shl-remarks 0x0000FF", 7, 0xFF0000, {}},
      {"shl-keys1 ff0000", 1, 0x0000FF, {}},
      {"group-miss   123456   ", 10, 0x563412, {}},
      {"shl-remarks 00FF0", 7, 0x608000, {"wrong color value: 00FF0", "[error] supply an RGB expression like 55AAFF"}},
      {"shl-remarks 00FF00A", 7, 0x608000, {"wrong color value: 00FF00A"}},
      {"shl-remarks 00GG00", 7, 0x608000, {"wrong color value: 00GG00"}},
      {"shl-remarks", 7, 0x608000, {"color: missing color name"}},
      {"shl-remarks ", 7, 0x608000, {"missing color value: shl-remarks"}},
      {"shl-nothing 00FF00", 7, 0x608000, {"unknown color name: shl-nothing"}},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.value);
    // All rows use the same Config, so a colour set by one row would otherwise be taken for the
    // unchanged default by a failing row after it.
    config->setDefaultColors();
    clearMessageLog();
    char keyword[] = "color";
    // The answer is 0 for the wrong lines too: the keyword "color" is known, and the trouble with
    // its value shows only in the log and in the unchanged table.
    EXPECT_EQ(config->parseKeyword(keyword, c.value), 0);
    EXPECT_EQ(config->getColor(c.index), c.expected);
    for (const char* message : c.messages) {
      if (message) {
        EXPECT_TRUE(logHas(message)) << message;
      }
    }
  }
  // A name of 95 characters is refused as illegal before any search for it, which gives a
  // different message from the unknown name in the table.
  std::string longName(95, 'n');
  char keyword[] = "color";
  EXPECT_EQ(config->parseKeyword(keyword, (longName + " 00FF00").c_str()), 0);
  EXPECT_TRUE(logHas("illegal color name: " + std::string(30, 'n')));
}

TEST_F(ConfigTest, ColoursAreFoundByTheirExactName) {
  EXPECT_EQ(config->setColorByName("group-match", 0x010203), 0);
  // The number is passed as red, green, blue like the text in the file, and comes back with its
  // bytes turned round: 010203 is read as 030201.
  EXPECT_EQ(config->getColor(9), 0x030201u);
  // The search respects case, and 1 means that no colour has this name. An empty name is answered
  // in the same way.
  EXPECT_EQ(config->setColorByName("Group-Match", 0x010203), 1);
  EXPECT_EQ(config->setColorByName("", 0), 1);
}

// ---- the central bookmark folder ------------------------------------------------------------

TEST_F(ConfigTest, TheCentralBookmarkFolderReplacesTheProgramHome) {
  // The program path comes from the test, so the expected folders do not depend on where the test
  // program lies. The home is this path without the file name.
  port.readOwnPath = [](char* buffer, int32_t size, long* errorNumber) {
    return answerOwnPath("C:\\tools\\velm\\velm.exe", buffer, size, errorNumber);
  };
  EXPECT_EQ(config->setCentralBookDir("$velmhome\\velmbook"), 0);
  EXPECT_STREQ(config->centralBookDir, "C:\\tools\\velm\\velmbook");
  EXPECT_EQ(config->setCentralBookDir("D:\\x\\$velmhome\\"), 0);
  // The name is replaced wherever it stands, as plain text, even where the result is not a usable
  // path. The closing backslash is dropped, as it is for "E:\books\" below.
  EXPECT_STREQ(config->centralBookDir, "D:\\x\\C:\\tools\\velm");
  EXPECT_EQ(config->setCentralBookDir("E:\\books\\"), 0);
  EXPECT_STREQ(config->centralBookDir, "E:\\books");

  EXPECT_EQ(loadText(KEYWORDS_HEAD + "centralbookdir $velmhome\\marks\r\n"), CONFIG_LOADED);
  // The same replacement happens for the keyword line in a file, and the message shows the
  // finished folder and not the text from the line.
  EXPECT_STREQ(config->centralBookDir, "C:\\tools\\velm\\marks");
  EXPECT_TRUE(logHas("centralbookdir = \"C:\\tools\\velm\\marks\""));

  port.readOwnPath = [](char* buffer, int32_t size, long* errorNumber) {
    return answerOwnPath(nullptr, buffer, size, errorNumber);
  };
  EXPECT_EQ(config->setCentralBookDir("$velmhome\\velmbook"), RESULT_REPORTED);
  // When the program path cannot be found, the folder is emptied and does not keep the one set
  // before, so a failed call must not be taken as leaving the old folder in use.
  EXPECT_STREQ(config->centralBookDir, "");
}

TEST_F(ConfigTest, ACentralBookmarkFolderIsCutToItsPlace) {
  std::string longFolder(700, 'b');
  // A folder that is too long is cut and still answered with 0, whereas setConfigPath refuses a
  // long path and keeps the old one. One place is left for the closing zero.
  EXPECT_EQ(config->setCentralBookDir(longFolder.c_str()), 0);
  EXPECT_EQ(std::string(config->centralBookDir), std::string(CONFIG_PATH_SIZE - 1, 'b'));
}

}  // namespace
