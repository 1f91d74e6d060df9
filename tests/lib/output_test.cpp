// Library output: what reaches the host callback, what the console prints,
// silencing, counting, the last error text, the echo, traces and scopes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "lib/basic.h"
#include "lib/output.h"
#include "message_capture.h"
#include "support/messagehost.h"

namespace {
// Saves and restores every piece of output state a test may change.
struct OutputState {
  // These initialisers copy the live state when the object is built, so a test declares it before
  // its first change. Being declared first, it is also destroyed last, after any MessageCapture in
  // the same test has put its own saved host back.
  uint8_t savedSeen = outputState.errorSeen;
  int32_t savedErrors = outputState.errorCount, savedWarnings = outputState.warningCount;
  uint8_t noErrors = globalOptions.noErrors, noWarnings = globalOptions.noWarnings, noNotes = globalOptions.noNotes;
  uint8_t echo = globalOptions.echoOnError;
  int32_t argumentCount = globalOptions.argumentCount;
  char** arguments = globalOptions.arguments;
  MessageSink* host = outputState.host;
  uint8_t tracing = outputState.tracing;
  MessageConsole* console = outputState.console;
  // Runs on every way out of a test, also when an ASSERT returns early. The text of the last error
  // is not among the saved pieces, so a test that expects it to start empty sets errorSeen to 0
  // itself.
  ~OutputState() {
    outputState.errorSeen = savedSeen;
    outputState.errorCount = savedErrors;
    outputState.warningCount = savedWarnings;
    globalOptions.noErrors = noErrors;
    globalOptions.noWarnings = noWarnings;
    globalOptions.noNotes = noNotes;
    globalOptions.echoOnError = echo;
    globalOptions.argumentCount = argumentCount;
    globalOptions.arguments = arguments;
    outputState.host = host;
    outputState.tracing = tracing;
    outputState.console = console;
  }
};

// What a report prints on the console (no host), with the console's calls.
std::string consoleEvents;
// Logs the calls as text in the order they arrive, so one string comparison checks both which
// calls were made and their sequence. The log is shared by the tests and has to be cleared before
// each use.
struct RecordingConsole final : MessageConsole {
  void clearProgressLine() override { consoleEvents += "[clear]"; }
  void setRoleColor(int role) override { consoleEvents += "[color " + std::to_string(role) + "]"; }
};

// Runs the report with no host, which sends it to the console path, and returns what reached
// stderr. The host stays null afterwards: callers need an OutputState to bring it back, and a
// MessageCapture made earlier in the test receives nothing more.
template <typename Report>
std::string printedToStderr(Report report) {
  outputState.host = nullptr;
  testing::internal::CaptureStderr();
  report();
  return testing::internal::GetCapturedStderr();
}
}  // namespace

// Errors and warnings are cut at the first line end, CR or LF, whichever comes first: "a\rb\nc"
// arrives as "a". Notes arrive whole, with their line ends. The "[nopre] " marker is taken off a
// warning but stays in the text of a note.
TEST(LibraryOutput, TheCallbackGetsTheKindAndTheFirstLineOfErrorsAndWarnings) {
  OutputState keep;
  MessageCapture capture;
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each one passes the
    // text as the argument of "%s", so the text itself is never read as a format.
    int32_t (*report)(const char*);
    const char* text;
    std::string received;
  } cases[] = {
      {"error", [](const char* t) { return reportError("%s", t); }, "a\nb", "1:a"},
      {"error CR", [](const char* t) { return reportError("%s", t); }, "a\rb\nc", "1:a"},
      {"error plain", [](const char* t) { return reportError("%s", t); }, "plain", "1:plain"},
      {"warning", [](const char* t) { return reportWarning("%s", t); }, "careful\nmore", "2:careful"},
      {"warning nopre", [](const char* t) { return reportWarning("%s", t); }, "[nopre] word", "2:word"},
      {"note whole", [](const char* t) { return reportNote("%s", t); }, "line1\nline2\n", "3:line1\nline2\n"},
      {"note nopre", [](const char* t) { return reportNote("%s", t); }, "[nopre] word", "3:[nopre] word"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.report(c.text), 0) << c.what;
    // take() also empties the list, so each case sees its own entries only. A message delivered
    // twice would show as two entries joined by "|" and fail.
    EXPECT_EQ(capture.take(), c.received) << c.what;
  }
}

TEST(LibraryOutput, TheLastErrorTextFollowsErrorsAndWarningsButNotNotes) {
  OutputState keep;
  MessageCapture capture;
  // An error reported by an earlier test may have left the flag set, and the first expectation
  // below needs the state before any error.
  outputState.errorSeen = 0;
  reportWarning("early warning");
  EXPECT_STREQ(getLastErrorText(), "");   // nothing until the first error
  reportError("a\nb");
  EXPECT_STREQ(getLastErrorText(), "a");  // cut at its line end under a callback
  reportWarning("then a warning");
  EXPECT_STREQ(getLastErrorText(), "then a warning");
  reportNote("a note");
  EXPECT_STREQ(getLastErrorText(), "then a warning");

  // Without a host the same kind of two-line error goes to the console. The captured print is
  // thrown away, since only the stored text matters here.
  outputState.host = nullptr;
  testing::internal::CaptureStderr();
  reportError("x\ny");
  testing::internal::GetCapturedStderr();
  EXPECT_STREQ(getLastErrorText(), "x\ny");   // the console keeps the whole text
}

TEST(LibraryOutput, SilencedMessagesLeaveEveryStateUntouched) {
  OutputState keep;
  MessageCapture capture;
  outputState.errorSeen = 0;
  // The counters run on through the whole process, so they are compared with their values at the
  // start and not with zero.
  int32_t errors = outputState.errorCount, warnings = outputState.warningCount;
  globalOptions.noErrors = 1;
  EXPECT_EQ(reportError("hidden"), 0);
  EXPECT_EQ(outputState.errorSeen, 0);
  EXPECT_EQ(outputState.errorCount, errors);
  EXPECT_STREQ(getLastErrorText(), "");
  globalOptions.noErrors = 0;
  // One error is let through to leave a known text behind. If the silenced warning below still
  // stored its text, "shown" would be replaced.
  reportError("shown");
  globalOptions.noWarnings = 1;
  globalOptions.noNotes = 1;
  EXPECT_EQ(reportWarning("hidden warning"), 0);
  EXPECT_EQ(reportNote("hidden note"), 0);
  EXPECT_EQ(outputState.warningCount, warnings);
  EXPECT_STREQ(getLastErrorText(), "shown");
  // A single entry proves that the hidden error, warning and note never reached the host.
  EXPECT_EQ(capture.take(), "1:shown");
}

TEST(LibraryOutput, ErrorsAndWarningsAreCountedAlsoThroughTheCallback) {
  OutputState keep;
  MessageCapture capture;
  outputState.errorSeen = 0;
  int32_t errors = outputState.errorCount, warnings = outputState.warningCount;
  reportError("e1");
  reportError("e2");
  reportWarning("w1");
  reportNote("n1");
  // Two errors and one warning were reported; the note adds to neither counter.
  EXPECT_EQ(outputState.errorCount, errors + 2);
  EXPECT_EQ(outputState.warningCount, warnings + 1);
  EXPECT_EQ(outputState.errorSeen, 1);
  // The errors above have set the flag, so it is cleared to see whether a warning alone sets it.
  outputState.errorSeen = 0;
  reportWarning("w2");
  EXPECT_EQ(outputState.errorSeen, 0);   // warnings do not mark an error
}

// An error or warning gets a line end only if its text has none: "plain" gains one, while "a\nb"
// is printed as it stands because it already holds one. Notes are left without one, so their
// caller decides where the line ends.
TEST(LibraryOutput, ConsoleLinesCarryTheirPrefixAndExactlyOneLineEnd) {
  OutputState keep;
  struct Case {
    const char* what;
    void (*report)(const char*);
    const char* text;
    std::string printed;
  } cases[] = {
      {"error with LF", [](const char* t) { reportError("%s", t); }, "a\nb", "error: a\nb"},
      {"error without", [](const char* t) { reportError("%s", t); }, "plain", "error: plain\n"},
      {"error ending", [](const char* t) { reportError("%s", t); }, "done\n", "error: done\n"},
      {"warning", [](const char* t) { reportWarning("%s", t); }, "careful", "warn : careful\n"},
      {"warning LF", [](const char* t) { reportWarning("%s", t); }, "careful\n", "warn : careful\n"},
      {"warning nopre", [](const char* t) { reportWarning("%s", t); }, "[nopre] bare", "bare\n"},
      {"note", [](const char* t) { reportNote("%s", t); }, "fyi", "note : fyi"},   // no line end added
      {"note LF", [](const char* t) { reportNote("%s", t); }, "fyi\n", "note : fyi\n"},
      {"note nopre", [](const char* t) { reportNote("%s", t); }, "[nopre] bare\n", "bare\n"},
  };
  // The lambda refers to the loop's case by reference, which is fine because printedToStderr calls
  // it before returning.
  for (const Case& c : cases) EXPECT_EQ(printedToStderr([&] { c.report(c.text); }), c.printed) << c.what;
}

TEST(LibraryOutput, ConsoleOutputClearsTheProgressLineAndRestoresTheColour) {
  OutputState keep;
  RecordingConsole console;
  outputState.console = &console;
  std::string roles[3];
  void (*reports[3])() = {[] { reportError("e"); }, [] { reportWarning("w"); }, [] { reportNote("n"); }};
  for (int i = 0; i < 3; i++) {
    consoleEvents.clear();
    printedToStderr(reports[i]);
    // rfind with position 0 matches at the start only, which makes this a prefix test. It is an
    // ASSERT because the next line subtracts 10 from the size, and the 14 characters of the prefix
    // keep that from wrapping below zero.
    ASSERT_EQ(consoleEvents.rfind("[clear][color ", 0), 0u) << consoleEvents;
    // "[color -1]" is exactly 10 characters long, so this compares the last call made: the colour
    // is put back after the text.
    EXPECT_EQ(consoleEvents.substr(consoleEvents.size() - 10), "[color -1]") << consoleEvents;
    roles[i] = consoleEvents;
  }
  EXPECT_NE(roles[0], roles[1]);   // error, warning and time roles differ
  EXPECT_NE(roles[1], roles[2]);
  consoleEvents.clear();
  // printedToStderr left the host null; this installs one again while the recording console stays
  // in place, so an empty log means the console was not touched.
  MessageCapture capture;
  reportError("to the host");
  EXPECT_EQ(consoleEvents, "");   // the host callback needs no console
}

TEST(LibraryOutput, LongMessagesAreCutAt4096Characters) {
  OutputState keep;
  MessageCapture capture;
  std::string huge(6000, 'x');
  reportError("%s", huge.c_str());
  ASSERT_EQ(capture.messages().size(), 1u);
  // The entry is the two characters "1:" followed by the message, and only the message counts
  // towards the limit.
  EXPECT_EQ(capture.messages()[0].size(), 2u + 4096u);
  EXPECT_EQ(strlen(getLastErrorText()), 4096u);
  std::string printed = printedToStderr([&] { reportNote("%s", huge.c_str()); });
  // On the console the prefix comes on top of the 4096 characters, and a note gets no line end
  // that would add to the length.
  EXPECT_EQ(printed.size(), strlen("note : ") + 4096u);
}

TEST(LibraryOutput, EchoOnErrorRepeatsTheCommandLine) {
  OutputState keep;
  globalOptions.echoOnError = 1;
  // Writable arrays, because the option takes a char** and string literals do not convert to
  // char*.
  char first[] = "kft", second[] = "-list";
  char* arguments[] = {first, second};
  globalOptions.arguments = arguments;
  globalOptions.argumentCount = 2;
  // Each argument is followed by a blank, which is why one stands before the line end. The echo
  // goes to stderr after the error itself.
  EXPECT_EQ(printedToStderr([] { reportError("bad"); }), "error: bad\n[cmd]: kft -list \n");
  EXPECT_EQ(printedToStderr([] { reportWarning("no echo for warnings"); }), "warn : no echo for warnings\n");

  // With no arguments stored the echo is a fixed text on stdout, not stderr. The two streams are
  // captured separately, so the helper's stderr capture can run inside this one.
  globalOptions.argumentCount = 0;
  testing::internal::CaptureStdout();
  std::string err = printedToStderr([] { reportError("bad"); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "cmd  : [none]\n");
  EXPECT_EQ(err, "error: bad\n");
}

TEST(LibraryOutput, SystemErrorsPrintTheCodesAfterTheDiskNotes) {
  OutputState keep;
  // Static, so that the callback can use it without capturing it. It therefore keeps its value
  // between runs of the test and is cleared first.
  static std::string notes;
  notes.clear();
  // A host whose logging touches the error code, as any file or console call may.
  MessageHost host([](int32_t kind, const char* text) {
    notes += std::to_string(kind) + ":" + text;
#ifndef _WIN32
    errno = EBADF;
#endif
  });
  testing::internal::CaptureStdout();
#ifndef _WIN32
  // Set directly before the call, because starting the capture may itself change errno.
  errno = ENOENT;
#endif
  reportSystemError("fwrite");
  std::string printed = testing::internal::GetCapturedStdout();
  // For "fwrite" the two disk notes go to the host as kind 3, while the codes are printed on
  // stdout.
  EXPECT_EQ(notes,
            "3:the target volume may have no space left on the device.\n"
            "3:if the target is a network drive, a file size limit may apply.\n");
  EXPECT_EQ(printed.rfind("cerno: 0,", 0), 0u) << printed;
  EXPECT_NE(printed.find("\nwerno: "), std::string::npos) << printed;
#ifndef _WIN32
  // The code of the failed call, not one the notes left behind.
  EXPECT_NE(printed.find("werno: " + std::to_string(ENOENT) + "," + strerror(ENOENT) + "\n"), std::string::npos)
      << printed;
#endif
  notes.clear();
  testing::internal::CaptureStdout();
  // The printed codes are read only to end the capture; the host's notes are what is checked.
  reportSystemError("fopen");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(notes, "");   // the notes belong to writes only
}

TEST(LibraryOutput, TracesReachOnlyAnInstalledReceiverCutAt1024) {
  OutputState keep;
  // A local class cannot use the automatic variables of its function, so the text it stores has to
  // be static.
  static std::string traced;
  traced.clear();
  struct TraceReceiver final : MessageSink {
    void receive(int32_t kind, const char* text) override { (void)kind, (void)text; }
    void trace(const char* text) override { traced = text; }
  } receiver;
  outputState.host = &receiver;
  // The receiver is already installed here, so this shows that a host alone is not enough: the
  // tracing switch must be on too.
  outputState.tracing = 0;
  traceOutput("nobody %d", 1);
  EXPECT_EQ(traced, "");
  outputState.tracing = 1;
  traceOutput("step %d", 2);
  EXPECT_EQ(traced, "step 2");
  std::string huge(3000, 't');
  traceOutput("%s", huge.c_str());
  // Of the 3000 characters 1024 arrive, a smaller limit than the 4096 of messages.
  EXPECT_EQ(traced.size(), 1024u);
}

TEST(LibraryOutput, ATraceScopeCopiesItsNameAndEndsWithTheScope) {
  {
    TraceScope scope("walk.files");
    EXPECT_EQ(outputState.traceScopeActive, 1);
    EXPECT_STREQ(outputState.traceScopeName, "walk.files");
  }
  EXPECT_EQ(outputState.traceScopeActive, 0);
  std::string longName(60, 'n');
  TraceScope scope(longName.c_str());
  // Of the 60 characters 39 are kept. The scope is still open here, so the name read is the one it
  // stored.
  EXPECT_EQ(strlen(outputState.traceScopeName), 39u);
}
