// General options: the ordered option table and its actions (see genopts.h).
#include "lib/genopts.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/charclass.h"
#include "lib/console.h"
#include "lib/fsquery.h"
#include "lib/md5.h"
#include "lib/output.h"
#include "lib/result.h"
#include "lib/strtest.h"

// ---- globals -----------------------------------------------------------------------------

GeneralSwitches generalSwitches;

// These globals live outside GeneralSwitches. What an option can change here must also be set back
// in resetGeneralOptionGlobals, or it carries over into the next parse.
char exclusionChar = '!';
uint8_t namesFromStdin = 0;
uint8_t includeReferences = 0;
// Owned heap text, or null: replaced through replaceOwnedText and freed by the reset.
char* sinceDir = nullptr;
// SINCE_ bits, gathered by OR over the options that name a directory.
int32_t sinceMode = 0;
uint8_t ignoreTime = 0;
int32_t traceSelection = 0;

// Replaces an owned text by a copy of value. 0, or 9 when memory ran out.
static int32_t replaceOwnedText(char*& owned, const char* value) {
  // Copied before the old text is freed: running out of memory keeps the old value, and value may
  // even point into the text being replaced.
  char* copy = dupBytes(value, (long)strlen(value));
  if (!copy) return reportError("out of memory: option value\n") + RESULT_REPORTED;
  free(owned);
  owned = copy;
  return RESULT_DONE;
}

void resetGeneralOptionGlobals() {
  // globalOptions only borrows this text, so its pointer is cleared before the free. A target that
  // came from elsewhere is left alone.
  if (globalOptions.outputTarget == generalSwitches.outputTarget) globalOptions.outputTarget = nullptr;
  free(generalSwitches.outputTarget);
  free(generalSwitches.tempDir);
  // Must follow the frees, because the assignment overwrites the struct's owned pointers and they
  // could no longer be released.
  generalSwitches = GeneralSwitches{};
  namesFromStdin = 0;
  includeReferences = 0;
  exclusionChar = '!';
  free(sinceDir);
  sinceDir = nullptr;
  sinceMode = 0;
  ignoreTime = 0;
  traceSelection = 0;
  highCharThreshold = HIGH_CHARS_OFF;
  outputState.waitOnError = 0;
}

// ---- small services ------------------------------------------------------------------------

int32_t setMemoryLimit(int32_t megabytes) {
  // Computed in 64 bits: a 32-bit product would wrap and turn 4106 into 10 MB.
  // A multiplication, not a shift: a negative value must reach the refusal below.
  num bytes = (num)megabytes * 1048576;
  // A refusal leaves the earlier limit and its flag untouched. The upper bound is tested in
  // megabytes and the lower one in bytes, each in the unit of its constant.
  if (megabytes < 0 || megabytes > LARGEST_MEMORY_LIMIT_MB || bytes < SMALLEST_MEMORY_LIMIT)
    return reportError("ignoring memlimit, illegal value: %d", (int)megabytes) + RESULT_REPORTED;
  generalSwitches.memoryLimit = bytes;
  generalSwitches.memoryLimitGiven = 1;
  return RESULT_DONE;
}

#ifndef _WIN32
// Without Win32 the priority is accepted and ignored, so -prio= and -slow parse the same way but
// change nothing.
void setThreadPriority(int32_t priority) { (void)priority; }
#endif

// The number after "=" in an argument, read like atol (leading blanks, a sign,
// digits; 0 when there are none) but held within 32 bits.
static int32_t numberAfterEquals(const char* argument) {
  // Text such as "-wrap=abc" gives 0, the same as a missing "=", so callers cannot tell it from a
  // 0 that was typed.
  const char* equals = strchr(argument, '=');
  if (!equals) return 0;
  long long value = strtoll(equals + 1, nullptr, 10);
  // strtoll itself stops at the 64-bit limits, so even a longer number ends up clamped: 5000000000
  // becomes 2147483647 instead of wrapping to 705032704.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return (int32_t)value;
}

// ---- the option table ------------------------------------------------------------------------

namespace {

// How much of the argument a row compares: EXACT the whole of it, PREFIX the start up to the
// length of the name, PREFIX5 only five characters, so the row "-rawflags" also takes "-rawf".
enum MatchKind { EXACT, PREFIX, PREFIX5 };

// What an action sees: the argument, the record it writes and the argument
// list, so an option can take the next argument as its value, and the reader
// of -flist files the caller gave (or null).
struct OptionCall {
  const char* argument;
  // The local or the global record, chosen by parseGeneralOption; actions write here without
  // knowing which.
  LibraryOptions& options;
  char** arguments;
  int32_t count;
  // A reference to the parser's own index, so taking a value also moves the caller past it.
  int32_t& index;
  FileNameListReader* fileNames;

  // The value argument of the option, or null after "missing parameter after %s\n".
  const char* takeValue() {
    // The next argument is taken whatever it looks like, even with a leading '-', so an action
    // that minds must test it. When there is none, index stays where it was.
    if (index + 1 >= count) {
      reportError("missing parameter after %s\n", argument);
      return nullptr;
    }
    return arguments[++index];
  }
};

typedef int32_t (*OptionAction)(OptionCall& call);

struct GeneralOption {
  const char* name;
  MatchKind match;
  OptionAction apply;
};

// A width of 0, as an unreadable number gives, leaves both columns as they are, while rewrap is
// still switched on.
int32_t setWrap(OptionCall& call, int32_t value, bool rewrap) {
  if (value != 0) {
    // The binary column follows only while it is 80. From there -wrap=100 sets both to 100, a
    // later -wrap=120 changes only wrapColumn, and a column given by -wrapbin=60 stays.
    if (call.options.binaryWrapColumn == 80) call.options.binaryWrapColumn = value;
    call.options.wrapColumn = value;
  }
  if (rewrap) call.options.rewrap = 1;
  return RESULT_DONE;
}

int32_t setBinaryWrap(OptionCall& call) {
  // "-wrapbin" has 8 characters, so index 8 is the character after the name or the terminator, and
  // lies inside the text either way. Without "=" the console width is used.
  int32_t value = call.argument[8] == '=' ? numberAfterEquals(call.argument) : getConsoleColumns();
  if (value != 0) call.options.binaryWrapColumn = value;
  return RESULT_DONE;
}

// Shared by the options that take a reference directory; bits tells what each one selects. A new
// directory replaces the earlier one, but the bits add up: "-sinceadd a -sincedif b" leaves b with
// both bits.
int32_t setSinceDir(OptionCall& call, int32_t bits) {
  const char* value = call.takeValue();
  if (!value) return RESULT_REPORTED;
  // takeValue hands over any argument, so -sincedir followed directly by another option is caught
  // here and not read as a directory.
  if (value[0] == '-') return reportError("need directory name, no option allowed after %s\n", call.argument) + RESULT_REPORTED;
  if (replaceOwnedText(sinceDir, value)) return RESULT_REPORTED;
  // Self-test mode skips the look at the disk, so the directory need not exist there.
  if (!generalSwitches.selfTestMode && !isDir(sinceDir)) return reportError("no such directory: %s\n", sinceDir) + RESULT_REPORTED;
  sinceMode |= bits;
  return RESULT_DONE;
}

// A -since or -before value: a relative keyword ("today", "7d") or a date.
int32_t readTimeValue(OptionCall& call, num* outTime) {
  const char* value = call.takeValue();
  if (!value) return RESULT_REPORTED;
  num time = 0;
  // Relative words are tried first. A date such as "2024-03-05" is not recognised by them and goes
  // on to parseDateTime, which overwrites whatever the first attempt left in time.
  if (parseRelativeTime(value, &time)) {
    *outTime = time;
    return RESULT_DONE;
  }
  if (parseDateTime(value, &time) != 0) return RESULT_REPORTED;   // the reader said why
  *outTime = time;
  return RESULT_DONE;
}

// -since and -before each test against the other, so the check works in both orders on the command
// line. 0 means not given, and equal times are refused too.
int32_t setSince(OptionCall& call) {
  num time = 0;
  if (readTimeValue(call, &time)) return RESULT_REPORTED;
  call.options.sinceTime = time;
  if (call.options.beforeTime != 0 && call.options.beforeTime <= call.options.sinceTime)
    return reportError("-before lower or equal than -since was specified.\n") + RESULT_REPORTED;
  return RESULT_DONE;
}

int32_t setBefore(OptionCall& call) {
  num time = 0;
  if (readTimeValue(call, &time)) return RESULT_REPORTED;
  call.options.beforeTime = time;
  if (call.options.sinceTime != 0 && call.options.sinceTime >= call.options.beforeTime)
    return reportError("-since greater or equal than -before was specified.\n") + RESULT_REPORTED;
  return RESULT_DONE;
}

// The text belongs to generalSwitches and globalOptions gets a borrowed pointer. The target goes
// into the global record even when local options are being parsed.
int32_t setOutputTarget(OptionCall& call, bool toFile) {
  const char* value = call.takeValue();
  if (!value) return RESULT_REPORTED;
  if (replaceOwnedText(generalSwitches.outputTarget, value)) return RESULT_REPORTED;
  // Needed after each replacement: the previous text has just been freed, and the old pointer
  // would dangle.
  globalOptions.outputTarget = generalSwitches.outputTarget;
  globalOptions.outputToFile = toFile ? 1 : 0;
  return RESULT_DONE;
}

// -flist: every line of the file is one name of the explicit file list, read
// by the file selection (the reader the caller of the parse gave).
int32_t readFileNameList(OptionCall& call) {
  const char* path = call.takeValue();
  if (!path) return RESULT_REPORTED;
  if (!call.fileNames) return reportError("int. #4417001: no filename list reader\n") + RESULT_REPORTED;
  int32_t result = call.fileNames->readFileNameList(path);
  // Only a list read without error counts as given. The reader's own result goes back unchanged,
  // and a non-zero one ends as OPTION_FAILED.
  if (result == 0) globalOptions.fileListGiven = 1;
  return result;
}

// The lambdas capture nothing, so they convert to the plain function pointer of OptionAction. SET
// writes into the record of the call, hence local or global, and field is a bare member name of
// LibraryOptions.
#define SET(field, value) [](OptionCall& c) -> int32_t { c.options.field = value; return RESULT_DONE; }
// Writes a program-wide variable, so the effect is the same for local and global parsing.
#define SET_GLOBAL(variable, value) [](OptionCall&) -> int32_t { variable = value; return RESULT_DONE; }
// For options that are recognised, so that the parser reports them as taken, but that change
// nothing here.
#define NOTHING [](OptionCall&) -> int32_t { return RESULT_DONE; }

// In test order: the first row that matches wins.
const GeneralOption generalOptions[] = {
    {"-stest", EXACT, SET_GLOBAL(generalSwitches.selfTestMode, 1)},
    {"-debug", EXACT, [](OptionCall& c) -> int32_t { c.options.debug = c.options.memCheck = 1; return RESULT_DONE; }},
    {"-memcheck", EXACT, SET(memCheck, 1)},
    {"-coi", PREFIX, SET_GLOBAL(generalSwitches.coiTrace, 1)},
    {"-noop", EXACT, NOTHING},
    {"-quiet", EXACT, SET(quiet, 1)},
    {"-quiet=2", EXACT, SET(quiet, 2)},
    {"-nohead", EXACT, SET(noHead, 1)},
    {"-nocheck", EXACT, SET(noCheck, 1)},
    {"-noinf", PREFIX, SET(noInfo, 1)},
    {"-nofile", PREFIX, SET(noFileNames, 1)},
    {"-noname", PREFIX, SET(noFileNames, 1)},
    {"-sim", EXACT, SET(simulate, 1)},
    {"-norec", EXACT, SET(includeSubdirs, 0)},
    {"-nosub", PREFIX, SET(includeSubdirs, 0)},
    {"-withsub", EXACT, SET(includeSubdirs, 1)},
    {"-i", EXACT, SET_GLOBAL(namesFromStdin, 1)},
    {"-verbose", EXACT, SET(verbose, 1)},
    {"-verbose=2", EXACT, SET(verbose, 2)},
    {"-verbose=3", EXACT, SET(verbose, 3)},
    {"-verbose=4", EXACT, SET(verbose, 4)},
    {"-hid", PREFIX, SET(includeHidden, 1)},
    {"-nohid", PREFIX, SET(includeHidden, 0)},
    {"-yes", EXACT, SET(yes, 1)},
    {"-umlauts", EXACT, SET_GLOBAL(highCharThreshold, HIGH_CHARS_ON)},
    {"-noumlauts", EXACT, SET_GLOBAL(highCharThreshold, HIGH_CHARS_OFF)},
    {"-noacc", PREFIX, SET_GLOBAL(highCharThreshold, HIGH_CHARS_OFF)},
    {"-utf", PREFIX, SET(detectUtf16, 1)},
    {"-noutf", PREFIX, SET(detectUtf16, 0)},
    {"-nocol", EXACT, [](OptionCall&) -> int32_t { generalSwitches.consoleColor = generalSwitches.consoleColorSet = 0; return RESULT_DONE; }},
    {"-col", EXACT, SET_GLOBAL(generalSwitches.consoleColor, 1)},
    {"-case", EXACT, SET(caseSensitive, 1)},
    {"-nocase", EXACT, [](OptionCall& c) -> int32_t { c.options.caseSensitive = 0; c.options.noCaseGiven = 1; return RESULT_DONE; }},
    {"-withdirs", EXACT, SET(withDirs, 1)},
    {"-wdir", PREFIX, SET(withDirs, 1)},
    {"-justdirs", EXACT, SET(justDirs, 1)},
    {"-names", EXACT, SET(namesOnly, 1)},
    {"-rel", PREFIX, SET(relativeNames, 1)},
    {"-absname", PREFIX, SET(absoluteNames, 1)},
    {"-quot", PREFIX, SET_GLOBAL(generalSwitches.quoteNames, 1)},
    {"-nocconv", EXACT, SET_GLOBAL(generalSwitches.codePageConversion, 0)},
    {"-cconv", EXACT, SET_GLOBAL(generalSwitches.codePageConversionForced, 1)},
    {"-incref", EXACT, SET_GLOBAL(includeReferences, 1)},
    {"-force", EXACT, SET(force, 1)},
    {"-lit", PREFIX, [](OptionCall& c) -> int32_t { c.options.slashPatterns = c.options.wildcards = 0; return RESULT_DONE; }},
    {"-spat", PREFIX, SET(slashPatterns, 1)},
    {"-nospat", PREFIX, SET(slashPatterns, 0)},
    {"-bright", EXACT, SET_GLOBAL(generalSwitches.consoleBright, 1)},
    {"-dark", EXACT, SET_GLOBAL(generalSwitches.consoleBright, 0)},
    {"-nochain", EXACT, SET(noChain, 1)},
    {"-showrc", EXACT, NOTHING},
    {"-exectime", EXACT, NOTHING},
    {"-nowarn", PREFIX, SET(noWarnings, 1)},
    {"-noerr", PREFIX, SET(noErrors, 1)},
    {"-nonote", PREFIX, SET(noNotes, 1)},
    {"-nofo", PREFIX, SET(noFollow, 1)},
    {"-rawflags", PREFIX5, SET(rawFlags, 1)},
    {"-ltarg", PREFIX, SET(linkTargets, 1)},
    {"-stoponerr", PREFIX, SET(stopThreshold, 9)},
    {"-echoonerr", EXACT, SET(echoOnError, 1)},
    {"-rcfromerr", PREFIX, SET(rcFromErrors, 9)},
    {"-waitonerr", PREFIX, SET_GLOBAL(outputState.waitOnError, 1)},
    {"-wait", PREFIX, NOTHING},
    {"-exterr", PREFIX, SET_GLOBAL(generalSwitches.extendedErrors, 1)},
    {"-detail", PREFIX, SET_GLOBAL(generalSwitches.extendedErrors, 1)},
    {"-showskip", EXACT, SET(showSkipped, 1)},
    {"-allowdup", PREFIX, SET(duplicateCheck, 0)},
    {"-fast", EXACT, SET(fast, 1)},
    {"-nover", PREFIX, SET(verify, 0)},
    {"-verify", PREFIX, SET(verify, 1)},
    {"-noprog", EXACT, SET(noProgress, 1)},
    {"-notext", EXACT, SET(noText, 1)},
    {"-test", EXACT, SET(testMode, 1)},
    {"-oldmd5", EXACT, SET_GLOBAL(generalSwitches.oldMd5, 1)},
    {"-text", PREFIX, SET(forceText, 1)},
    {"-textfile", PREFIX, SET(forceText, 1)},
    {"-bin", PREFIX, SET(forceBinary, 1)},
    {"-binfile", PREFIX, SET(forceBinary, 1)},
    {"-binaryfile", PREFIX, SET(forceBinary, 1)},
    {"-snap", EXACT, SET(snapMode, 1)},
    {"-snapw", PREFIX, [](OptionCall& c) -> int32_t { c.options.snapMode = c.options.snapWide = 1; return RESULT_DONE; }},
    {"-upat", EXACT, [](OptionCall&) -> int32_t { exclusionChar = ':'; generalSwitches.runMarkerChar = '#'; return RESULT_DONE; }},
    {"-zip", EXACT, SET(readArchives, 1)},
    {"-arc", EXACT, SET(readArchives, 1)},
    {"-nozip", EXACT, SET(readArchives, 0)},
    {"-noarc", EXACT, SET(readArchives, 0)},
    {"-noipex", PREFIX, SET(noIpExpansion, 1)},
    {"-crashtest", PREFIX, SET(crashTest, 1)},
    {"-allbin", EXACT, SET(includeBinaries, 1)},
    {"-include-all-binaries", EXACT, SET(includeBinaries, 1)},
    {"-wrap", EXACT, [](OptionCall& c) -> int32_t { return setWrap(c, getConsoleColumns(), false); }},
    {"-rewrap", EXACT, [](OptionCall& c) -> int32_t { return setWrap(c, getConsoleColumns(), true); }},
    {"-wrap=", PREFIX, [](OptionCall& c) -> int32_t { return setWrap(c, numberAfterEquals(c.argument), false); }},
    {"-rewrap=", PREFIX, [](OptionCall& c) -> int32_t { return setWrap(c, numberAfterEquals(c.argument), true); }},
    {"-wrapbin", PREFIX, setBinaryWrap},
    {"-wrapbin=", PREFIX, setBinaryWrap},
    // A bad limit is only reported: the option itself was understood.
    {"-memlimit=", PREFIX, [](OptionCall& c) -> int32_t {
       (void)setMemoryLimit(numberAfterEquals(c.argument));
       return RESULT_DONE;
     }},
    {"-keepstale=", PREFIX, [](OptionCall& c) -> int32_t { generalSwitches.keepStaleDays = numberAfterEquals(c.argument); return RESULT_DONE; }},
    {"-html", PREFIX, [](OptionCall& c) -> int32_t {
       generalSwitches.htmlMode = 1;
       // The page's own colours of the roles, unless the user set colours.
       if (!getenv("KFT_COLORS")) parseColorSpec("file:1,head:4,examp:8");
       // Each spelling that starts with "-html" turns the mode on, but the page opening is printed
       // only for "-htmlpage", and at once, while the options are still being parsed.
       if (strcmp(c.argument, "-htmlpage") == 0) printf("<font face=\"courier\" size=\"2\"><pre>\n");
       return RESULT_DONE;
     }},
    {"-sincedir", EXACT, [](OptionCall& c) -> int32_t { return setSinceDir(c, SINCE_ADDED | SINCE_CHANGED | SINCE_TIME_ONLY); }},
    {"-sd", EXACT, [](OptionCall& c) -> int32_t { return setSinceDir(c, SINCE_ADDED | SINCE_CHANGED | SINCE_TIME_ONLY); }},
    {"-sinceadd", EXACT, [](OptionCall& c) -> int32_t { return setSinceDir(c, SINCE_ADDED); }},
    {"-sincedif", PREFIX, [](OptionCall& c) -> int32_t { return setSinceDir(c, SINCE_CHANGED); }},
    {"-sincech", PREFIX, [](OptionCall& c) -> int32_t { return setSinceDir(c, SINCE_ADDED | SINCE_CHANGED); }},
    {"-sc", EXACT, [](OptionCall& c) -> int32_t { return setSinceDir(c, SINCE_ADDED | SINCE_CHANGED); }},
    {"-ignoretime", PREFIX, SET_GLOBAL(ignoreTime, 1)},
    {"-ignore3600", EXACT, SET_GLOBAL(generalSwitches.ignore3600, 1)},
    {"-noignore3600", EXACT, SET_GLOBAL(generalSwitches.ignore3600, 0)},
    {"-tracesel", PREFIX, [](OptionCall&) -> int32_t { traceSelection |= TRACE_SELECTION_DIRS | TRACE_SELECTION_FILES; return RESULT_DONE; }},
    {"-tracedir", PREFIX, [](OptionCall&) -> int32_t { traceSelection |= TRACE_SELECTION_DIRS; return RESULT_DONE; }},
    {"-tracefile", PREFIX, [](OptionCall&) -> int32_t { traceSelection |= TRACE_SELECTION_FILES; return RESULT_DONE; }},
    {"-usectime", EXACT, SET(useCreationTime, 1)},
    {"-since", EXACT, setSince},
    {"-before", EXACT, setBefore},
    {"-to", EXACT, [](OptionCall& c) -> int32_t { return setOutputTarget(c, false); }},
    {"-tofile", EXACT, [](OptionCall& c) -> int32_t { return setOutputTarget(c, true); }},
    {"-tmpdir", EXACT, [](OptionCall& c) -> int32_t {
       const char* value = c.takeValue();
       return value ? replaceOwnedText(generalSwitches.tempDir, value) : RESULT_REPORTED;
     }},
    {"-keeptmp", EXACT, SET_GLOBAL(generalSwitches.keepTemp, 1)},
    {"-showtmp", EXACT, SET_GLOBAL(generalSwitches.showTemp, 1)},
    {"-today", EXACT, [](OptionCall& c) -> int32_t {
       num time = 0;
       if (!parseRelativeTime("today", &time)) return RESULT_REPORTED;
       c.options.sinceTime = time;
       return RESULT_DONE;
     }},
    {"-flist", EXACT, readFileNameList},
    {"-fl", EXACT, readFileNameList},
    {"-prio=", PREFIX, [](OptionCall& c) -> int32_t { setThreadPriority(numberAfterEquals(c.argument)); return RESULT_DONE; }},
    {"-dirdelay=", PREFIX, [](OptionCall& c) -> int32_t { c.options.dirDelay = numberAfterEquals(c.argument); return RESULT_DONE; }},
    {"-filedelay=", PREFIX, [](OptionCall& c) -> int32_t { c.options.fileDelay = numberAfterEquals(c.argument); return RESULT_DONE; }},
    {"-slow=3", EXACT, [](OptionCall& c) -> int32_t { c.options.dirDelay = c.options.fileDelay = 10; return RESULT_DONE; }},
    {"-slow=2", EXACT, SET(dirDelay, 100)},
    {"-slow", PREFIX, [](OptionCall&) -> int32_t { setThreadPriority(-1); return RESULT_DONE; }},
    {"-broad", EXACT, [](OptionCall&) -> int32_t { globalOptions.broad = 1; return RESULT_DONE; }},
    {"-firsthit", EXACT, [](OptionCall&) -> int32_t { globalOptions.firstHit = 1; return RESULT_DONE; }},
};

#undef SET
#undef SET_GLOBAL
#undef NOTHING

// Row order matters with prefixes: "-slow=3" must stand before "-slow", and "-waitonerr" before
// "-wait", as the shorter prefix would take the longer option. A new row belongs in front of any
// prefix row that also matches its name.
bool optionMatches(const GeneralOption& option, const char* argument) {
  switch (option.match) {
    case EXACT:
      return strcmp(argument, option.name) == 0;
    case PREFIX:
      return startsWith(argument, option.name);
    case PREFIX5:
      // strncmp stops at a terminator, so an argument shorter than five characters is no match and
      // is not read past its end.
      return strncmp(argument, option.name, 5) == 0;
  }
  return false;
}

}  // namespace

// A const at namespace scope is private to its source file in C++. This declaration gives it
// external linkage, so other sources can refer to it.
extern const int32_t GENERAL_OPTION_COUNT;
const int32_t GENERAL_OPTION_COUNT = (int32_t)(sizeof(generalOptions) / sizeof(generalOptions[0]));

// Asks the same table without running an action or taking a value, so it changes nothing and does
// not tell whether the option's value is acceptable.
bool isGeneralOption(const char* argument) {
  if (!argument) return false;
  for (const GeneralOption& option : generalOptions)
    if (optionMatches(option, argument)) return true;
  return false;
}

// Tries the argument at index against the table and runs the first matching row. Afterwards index
// stands on the last argument used, so the caller still steps on by one: "-since 7d" at index 3
// ends at 4, while "-quiet" leaves index as it was.
int32_t parseGeneralOption(char** arguments, int32_t count, int32_t& index, bool local,
                           FileNameListReader* fileNames) {
  // An index out of range or a null entry is answered like an unknown option, not as a failure.
  if (index < 0 || index >= count || !arguments[index]) return OPTION_NONE;
  const char* argument = arguments[index];
  for (const GeneralOption& option : generalOptions) {
    if (!optionMatches(option, argument)) continue;
    OptionCall call{argument, local ? localOptions : globalOptions, arguments, count, index, fileNames};
    // The first match settles it: when its action fails, no later row is tried, and the caller
    // gets OPTION_FAILED instead of OPTION_NONE.
    return option.apply(call) ? OPTION_FAILED : OPTION_TAKEN;
  }
  return OPTION_NONE;
}
