// The run command: the placeholder table, template expansion with shell
// quoting, and the per-file and per-directory steps of walk command 11. The
// POSIX bodies of the shell calls are at the end; the Win32 bodies are in
// runcommand_win.cpp.
#include "lib/tool/runcommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/coi/coi.h"
#include "lib/dirpath.h"
#include "lib/fileset/chain.h"
#include "lib/genopts.h"
#include "lib/linereader.h"
#include "lib/osfile.h"
#include "lib/output.h"
#include "lib/progressline.h"
#include "lib/result.h"
#include "lib/strtest.h"
#include "lib/tempfile.h"
#include "lib/tool/textcoding.h"
#include "lib/tool/tooloutput.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

// Turns the template and the current name into one command string, hands it to the system's shell
// and passes the results on to commandChain. For a file, runCommandOnFile leads to runOnFile,
// which expands the template, appends a redirection if the output is wanted, runs the command and
// may read the target back. runCommandOnDir shares the expansion but neither redirects nor
// captures. The expansion tracks the shell's quoting state over the template's own text, so that
// each name is quoted for the spot where it lands. The settings in runState must be in place
// before a step runs; its counters and warning bits add up over the steps.
RunState runState;

// The row index is the PLACEHOLDER_ constant, and the column alone decides whether a form counts
// as quoted, so a form must not be moved across column 4. No form is the beginning of another one,
// so the search order in matchPlaceholder does not matter; a new form should keep it that way, or
// the earlier one would win.
const char* const placeholderForms[PLACEHOLDER_ROWS][PLACEHOLDER_FORMS] = {
    {"path", "", "purepath", "ppath", "quotpath", "qpath", ""},
    {"file", "", "purefile", "pfile", "quotfile", "qfile", ""},
    {"", "", "pure_file", "p_file", "quot_file", "q_file", ""},
    {"relfile", "rfile", "purerelfile", "prfile", "quotrelfile", "qrfile", "qrelfile"},
    {"base", "", "purebase", "pbase", "quotbase", "qbase", ""},
    {"ext", "", "pureext", "pext", "quotext", "qext", ""},
    {"since", "", "puresince", "psince", "quotsince", "qsince", ""},
    {"text", "", "", "", "quottext", "qtext", ""},
};

const char* const NO_TOKEN_MESSAGE = "no valid token in run command. type \"kft run\" for help.\n";

// ---- placeholders ------------------------------------------------------------------

bool isQuoteChar(int c) {
  // A plain char may be signed: the byte 0x93 then arrives as -109, and only the cast brings it
  // back into the range tested below.
  uint8_t byte = (uint8_t)c;
  return byte == 0x22 || byte == 0x27 || byte == 0x60 || (byte >= 0x91 && byte <= 0x94);
}

// The outputs are written only on a match, so callers set them beforehand. Nothing is asked of the
// character after the form: "#filename" matches "#file" with length 5, and "name" stays as
// template text.
int32_t matchPlaceholder(const char* text, int32_t* outLength, bool* outQuoted, bool* outText) {
  if (text[0] == '#' || text[0] == '$') {
    for (int32_t row = 0; row < PLACEHOLDER_ROWS; row++) {
      for (int32_t column = 0; column < PLACEHOLDER_FORMS; column++) {
        const char* form = placeholderForms[row][column];
        // An empty form would be a prefix of any text, so without this test a lone '#' would match
        // the first unused column.
        if (!form[0] || !startsWith(text + 1, form)) continue;
        *outLength = (int32_t)strlen(form) + 1;
        *outQuoted = column >= PLACEHOLDER_FIRST_QUOTED;
        *outText = strstr(form, "text") != nullptr;
        if (globalOptions.debug)
          toolPrint("orp %u %u - %c%s row %d\n", (unsigned)*outLength, (unsigned)*outQuoted, text[0], form, (int)row);
        return row;
      }
    }
  }
  if (globalOptions.debug) toolPrint("orp none in %s\n", text);
  return -1;
}

// The part behind the last backslash, or for a name without one behind the last colon: "c:a.txt"
// gives "a.txt".
static const char* namePartOf(const char* name) {
  const char* slash = strrchr(name, '\\');
  if (slash) return slash + 1;
  const char* colon = strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// The text a row inserts for a name, into out. False for a missing reference name.
static bool rowValue(int32_t row, const char* name, Coi* file, char* out, int32_t size) {
  const char* part = namePartOf(name);
  const char* dot = strrchr(part, '.');
  // A dot at the very start is no extension: ".profile" has the base ".profile" and an empty
  // extension, while "a.tar.gz" splits into "a.tar" and "gz".
  bool hasExtension = dot && dot != part;
  switch (row) {
    case PLACEHOLDER_PATH: {
      // "src\lib\a.c" gives "src\lib"; a name without a backslash gives "." so that the command
      // still gets a usable directory.
      const char* slash = strrchr(name, '\\');
      if (slash && slash != name) {
        int32_t length = (int32_t)(slash - name);
        // The size counts the terminator: for "src\lib" the length is 7 and 8 is passed, so the
        // copy ends before the backslash.
        copyString(out, name, (long)(length + 1 < size ? length + 1 : size));
      } else {
        copyString(out, ".", size);
      }
      return true;
    }
    case PLACEHOLDER_UNDERSCORE_FILE:
      // Blanks are replaced in the whole name, directories included: "my dir\a b.c" becomes
      // "my_dir\a_b.c".
      copyString(out, name, size);
      for (char* p = out; *p; p++)
        if (*p == ' ') *p = '_';
      return true;
    case PLACEHOLDER_RELFILE: copyString(out, part, size); return true;
    case PLACEHOLDER_BASE: {
      int32_t length = hasExtension ? (int32_t)(dot - part) : (int32_t)strlen(part);
      copyString(out, part, (long)(length + 1 < size ? length + 1 : size));
      return true;
    }
    case PLACEHOLDER_EXT: copyString(out, hasExtension ? dot + 1 : "", size); return true;
    case PLACEHOLDER_SINCE: {
      // A null reference makes expandTemplate give up with a message, since an empty argument
      // would silently change the command.
      const char* reference = file ? file->getRef(true) : nullptr;
      if (!reference) return false;
      copyString(out, reference, size);
      return true;
    }
    default: copyString(out, name, size); return true;   // file and text
  }
}

static const char* nextPosition(const char* from) {
  const char* hash = strchr(from, '#');
  return hash ? hash : strchr(from, '$');
}

// Appends length bytes to out at *used; false when they do not fit.
static bool appendBytes(char* out, size_t* used, const char* text, size_t length) {
  // The comparison with >= keeps one byte for the terminator: with 4090 bytes used, 5 more fit and
  // 6 do not. On refusal out and *used stay as they were.
  if (*used + length >= (size_t)RUN_COMMAND_SIZE) return false;
  memcpy(out + *used, text, length);
  *used += length;
  out[*used] = '\0';
  return true;
}

// The expansion of expandPlaceholders (file given) and runCommandOnDir (file
// null: only the rows path and text are replaced, by name). The number of
// placeholders replaced, or -1 after a report; *outTextSeen tells a text
// placeholder.
static int32_t expandTemplate(char* out, Coi* file, const char* name, const char* commandTemplate,
                              const char* context, bool* outTextSeen) {
  *outTextSeen = false;
  char work[RUN_COMMAND_SIZE];
  // Escapes are expanded in the template before any name goes in, so a backslash sequence that
  // happens to be in a name, as in "src\temp", is not taken for an escape.
  if (expandEscapes(work, RUN_COMMAND_SIZE, commandTemplate, (int32_t)strlen(commandTemplate), 0) != RESULT_DONE)
    return -1;
  bool shell = strcmp(context, "run") == 0;
  size_t used = 0;
  out[0] = '\0';
  int32_t state = SHELL_UNQUOTED;
  int32_t replaced = 0;
  // Start of the template text not yet written to out. It moves only when a placeholder is
  // replaced, so text that is passed over is copied later in one piece.
  const char* copied = work;
  bool fits = true;
  char value[RUN_COMMAND_SIZE];
  char quoted[RUN_COMMAND_SIZE];
  for (const char* at = nextPosition(work); at && *at && fits;) {
    int32_t length = 0;
    bool quotedForm = false, textForm = false;
    int32_t row = matchPlaceholder(at, &length, &quotedForm, &textForm);
    bool replace = row >= 0 && (file || row == PLACEHOLDER_PATH || row == PLACEHOLDER_TEXT);
    if (!replace) {
      // A known placeholder that is not valid here, such as "#file" in a directory run, is stepped
      // over whole and stays as literal text; for a stray '#' or '$' the search goes on one
      // character later.
      at = nextPosition(at + (row >= 0 ? length : 1));
      continue;
    }
    if (textForm) *outTextSeen = true;
    if (!file) {
      // rowValue is bypassed because its path row would yield the parent of the directory instead
      // of the directory itself.
      copyString(value, name, RUN_COMMAND_SIZE);   // a directory: its whole name
    } else if (!rowValue(row, name, file, value, RUN_COMMAND_SIZE)) {
      reportError("missing reference name, cannot replace \"since\" token.\n");
      reportNote("-sincedir/add/diff may not have been specified before.\n");
      reportNote("a previous command may not support passing -since names.\n");
      return -1;
    }
    fits = appendBytes(out, &used, copied, (size_t)(at - copied));
    // Must come before the quoting, which needs the state right at the placeholder. For the
    // template grep x "#file" the piece before the name ends in SHELL_IN_DOUBLE_QUOTES. The
    // inserted value itself is not scanned, since a quoted argument leaves the state as it found
    // it.
    state = advanceShellState(state, copied, (int32_t)(at - copied));
    if (shell && fits) {
      // Has to precede the quoting: inside double quotes the POSIX quoting would put a second
      // backslash before each separator, and the conversion would then turn both into slashes.
      toShellPath(value);
      char refused = 0;
      // The two kinds of failure part here: a refused character is reported at once with the name,
      // while a lack of room only clears fits, which ends the loop and is reported behind it.
      if (!quoteShellArgument(value, state, quoted, RUN_COMMAND_SIZE, &refused)) {
        if (refused) {
          reportError("cannot pass the name to the shell, it contains '%c': %s\n", refused, name);
          return -1;
        }
        fits = false;
      } else {
        fits = appendBytes(out, &used, quoted, strlen(quoted));
      }
    } else if (fits) {
      // Outside the shell context the value goes in unchanged, and only the quoted forms add
      // quotes: "#qbase.txt" for the name "a b.c" gives "a b" in double quotes, followed by .txt.
      // In the run context quotedForm has no effect.
      fits = (!quotedForm || appendBytes(out, &used, "\"", 1)) && appendBytes(out, &used, value, strlen(value)) &&
             (!quotedForm || appendBytes(out, &used, "\"", 1));
    }
    replaced++;
    copied = at + length;
    at = nextPosition(copied);
  }
  // The rest behind the last placeholder. If nothing was replaced, this is the whole template,
  // which is what -force runs.
  if (fits) fits = appendBytes(out, &used, copied, strlen(copied));
  if (!fits) {
    // The subtraction relies on reportError returning 0, so that the result is -1; the sums with
    // RESULT_REPORTED further down rely on the same.
    if (shell) return reportError("command buffer overflow\n") - 1;
    return reportError("name too long after placeholder expansion: %s\n", commandTemplate) - 1;
  }
  return replaced;
}

// The name the placeholders of a file stand for.
static const char* placeholderName(Coi* file) {
  return skipDotBackslash(globalOptions.relativeNames ? file->rootrelname() : file->getName());
}

int32_t expandPlaceholders(char* out, Coi* file, const char* commandTemplate, const char* context) {
  const char* name = placeholderName(file);
  bool textSeen = false;
  int32_t replaced = expandTemplate(out, file, name, commandTemplate, context, &textSeen);
  if (replaced < 0) return RESULT_REPORTED;
  // These are only statistics and hints: they never change the result or the filled template.
  if (!textSeen && !globalOptions.quiet && !globalOptions.noInfo) {
    if (strchr(name, ' ')) {
      runState.counters.namesWithBlanks++;
      bool anyQuote = false;
      // A quote anywhere in the filled template counts, wherever it stands. In the run context the
      // POSIX quoting guarantees one as soon as a placeholder is replaced, so there the warning
      // can only come from a template without any.
      for (const char* p = out; *p && !anyQuote; p++) anyQuote = isQuoteChar(*p);
      if (!anyQuote) runState.counters.warnings |= RUN_WARN_UNQUOTED_BLANK;
    }
    if (strchr(name, '/')) {
      runState.counters.namesWithSlashes++;
      runState.counters.warnings |= RUN_WARN_SLASH;
    }
  }
  return replaced > 0 ? RESULT_DONE : RESULT_NOTHING_DONE;
}

static bool hasPlaceholderOfRows(const char* commandTemplate, int32_t firstRow, int32_t lastRow) {
  int32_t savedDebug = globalOptions.debug;   // a question, not an expansion: no traces
  globalOptions.debug = 0;
  bool found = false;
  for (const char* p = commandTemplate; *p && !found; p++) {
    int32_t length = 0;
    bool quoted = false, text = false;
    int32_t row = matchPlaceholder(p, &length, &quoted, &text);
    found = row >= firstRow && row <= lastRow;
  }
  // The loop ends through found and not through a return, so that this line is reached in every
  // case and the debug switch is not left off.
  globalOptions.debug = savedDebug;
  return found;
}

bool hasFilePlaceholder(const char* commandTemplate) {
  return hasPlaceholderOfRows(commandTemplate, PLACEHOLDER_FILE, PLACEHOLDER_TEXT);
}

bool hasTextPlaceholder(const char* commandTemplate) {
  return hasPlaceholderOfRows(commandTemplate, PLACEHOLDER_TEXT, PLACEHOLDER_TEXT);
}

const char* skipLeadingBackslash(const char* text) { return text[0] == '\\' ? text + 1 : text; }

void toForwardSlashes(char* text) {
  for (char* p = text; *p; p++)
    if (*p == '\\') *p = '/';
}

// ---- running ---------------------------------------------------------------------------

// Adds the lines of the command's output file to the chain's text. The line
// count, or -1 after a report.
static int32_t captureOutput(const char* target) {
  FILE* file = openFile(target, "rb");
  if (!file) return reportError("cannot read command output file: %s\n", target) - 1;
  // The reset takes no file, so the reader's state is not tied to this one. It is cleared before
  // and after, so that buffered bytes of one file cannot turn up in another.
  resetLineReader();
  char line[RUN_OUTPUT_LINE_LIMIT + LINE_BUFFER_RESERVE];
  int32_t lines = 0;
  for (;;) {
    int length = readBufferedLine(line, (int)sizeof(line), file, nullptr);
    if (length <= 0) break;
    removeCRLF(line);
    (void)commandChain.addText(line, "", CHAIN_TEXT_ONE_LINE);   // the chain reports what it cannot keep; output goes on
    lines++;
  }
  fclose(file);
  resetLineReader();
  return lines;
}

// Appends the redirection of the output (and errors) to the target.
// RESULT_DONE, or RESULT_REPORTED when the command would not fit its buffer
// then or the shell cannot take the target's name.
static int32_t appendRedirect(char* command, const char* target) {
  char path[RUN_COMMAND_SIZE];
  // A copy, because toShellPath works in place and the caller still needs the target in its
  // library form to open it.
  copyString(path, target, RUN_COMMAND_SIZE);
  toShellPath(path);
  char quoted[RUN_COMMAND_SIZE];
  char refused = 0;
  if (!quoteShellArgument(path, SHELL_UNQUOTED, quoted, RUN_COMMAND_SIZE, &refused)) {
    if (refused)
      return reportError("cannot pass the name to the shell, it contains '%c': %s\n", refused, target) +
             RESULT_REPORTED;
    return reportError("command buffer overflow\n") + RESULT_REPORTED;
  }
  // A template that already redirects its errors keeps its own choice. Otherwise " 2>&1" must
  // follow the output redirection, as the shell works from left to right: placed before it, errors
  // would still go to the old output.
  const char* errors = strstr(command, " 2>") ? "" : " 2>&1";
  // The 2 stands for " >". A command of 4070 characters with a quoted target of 19 and the 5 of "
  // 2>&1" needs 4096 and is refused, since no byte would be left for the terminator.
  size_t need = strlen(command) + 2 + strlen(quoted) + strlen(errors);
  if (need >= (size_t)RUN_COMMAND_SIZE) return reportError("command buffer overflow\n") + RESULT_REPORTED;
  strcat(command, " >");
  strcat(command, quoted);
  strcat(command, errors);
  return RESULT_DONE;
}

static int32_t runOnFile(Coi* file, const char* outputName, TempFile& capture, char* command) {
  const char* commandTemplate = runState.settings.commandTemplate ? runState.settings.commandTemplate : "";
  int32_t result = expandPlaceholders(command, file, commandTemplate, "run");
  if (result == RESULT_REPORTED) return result;
  // Guards against running the same fixed command once for each file; under -force the template
  // runs as it stands.
  if (result == RESULT_NOTHING_DONE && !globalOptions.force)
    return reportError("%s", NO_TOKEN_MESSAGE) + RESULT_REPORTED;
  const char* name = placeholderName(file);
  // Leaves before a target is chosen or a directory made, so a simulation touches nothing; the
  // command is shown without its redirection.
  if (globalOptions.simulate) {
    toolPrint("%s\n", command);
    return RESULT_DONE;
  }

  bool collectText = commandChain.collectText != 0;
  const char* target = nullptr;
  if (outputName || collectText) {
    // A named output file takes precedence over the temporary one. If the chain also collects
    // text, the lines are read back from that named file.
    target = outputName ? outputName : capture.getPath();
    if (!target) return RESULT_REPORTED;
    if (strlen(command) > (size_t)RUN_COMMAND_LIMIT) return reportError("command buffer overflow\n") + RESULT_REPORTED;
    if (appendRedirect(command, target) != RESULT_DONE) return RESULT_REPORTED;
    // Directories are made only once the command is known to fit, so a refused command leaves none
    // behind.
    if (outputName && createParentDirs(outputName) != RESULT_DONE) return RESULT_REPORTED;
  }
  bool printed = false;
  if (!globalOptions.quiet) {
    if (runState.settings.showCommand) {
      toolPrint("%s\n", command);
      printed = true;
    } else {
      progressLine.setStatus("run", name, nullptr, 0);
      // Without a target the command writes straight to the console, so the progress line is
      // closed first to keep the two apart.
      if (!target) progressLine.finish(0);
    }
  }
  // The header goes in before the command runs, so that it stands ahead of the captured lines. It
  // carries one attribute 'f' per character: ":file a.c" gets nine.
  if (collectText && !globalOptions.noFileNames) {
    char header[RUN_COMMAND_SIZE];
    snprintf(header, sizeof(header), ":file %s", name);
    char attributes[RUN_COMMAND_SIZE];
    size_t length = strlen(header);
    memset(attributes, 'f', length);
    attributes[length] = '\0';
    (void)commandChain.addText(header, attributes, CHAIN_TEXT_ONE_LINE);   // the chain reports what it cannot keep; output goes on
  }

  int32_t code = runState.settings.noRun ? RESULT_REPORTED : runSystemCommand(command);
  runState.counters.commands++;
  int32_t lines = 0;
  if (collectText && target) {
    lines = captureOutput(target);
    if (lines < 0) return RESULT_REPORTED;
  }

  bool progressShown = false;
  // Both info texts already hold the return code, so progressShown keeps the line at the end from
  // showing it a second time.
  if (!globalOptions.quiet && !printed) {
    if (outputName) {
      char info[80];
      if (collectText)
        snprintf(info, sizeof(info), "cached %d lines, rc %d", (int)lines, (int)code);
      else
        snprintf(info, sizeof(info), "rc %d", (int)code);
      progressLine.setStatus("wrote", outputName, info, 0);
      progressLine.finish(0);
      progressShown = true;
    } else if (collectText) {
      char info[80];
      snprintf(info, sizeof(info), "%d lines, rc %d", (int)lines, (int)code);
      progressLine.setStatus("run", name, info, 0);
      progressShown = true;
    }
  }
  // An output file is handed on in any case; the processed file itself only while the chain has no
  // input files, as it would otherwise be added on top of them.
  if (commandChain.collectFiles && (commandChain.getInFileCount() == 0 || outputName)) {
    if (outputName) {
      Coi output(outputName, nullptr);
      (void)commandChain.addFile(&output);   // the chain reports what it cannot keep; output goes on
    } else {
      (void)commandChain.addFile(file);
    }
  }
  // Tested last, so that the output of the stopping command has already reached the chain. With a
  // limit of 2, a code of 1 goes on, and 2 or 3 stops.
  if (runState.settings.stopReturnCode != 0 && code >= runState.settings.stopReturnCode)
    return reportError("... rc %d - stopping due to return code.\n", (int)code) + RESULT_REPORTED;
  if (!globalOptions.quiet && !progressShown && code != 0) toolPrint("... rc %d\n", (int)code);
  return RESULT_DONE;
}

int32_t runCommandOnFile(Coi* file, const char* outputName) {
  TempFile capture(".txt", generalSwitches.keepTemp != 0, 0);
  char command[RUN_COMMAND_SIZE];
  return runOnFile(file, outputName, capture, command);
  // The capture file is released here on every path.
}

int32_t runCommandOnDir(Coi* dir) {
  // The directory "." itself is passed over and counts as done.
  if (strcmp(dir->getName(), ".") == 0) return RESULT_DONE;
  const char* name = skipDotBackslash(dir->getName());
  const char* commandTemplate = runState.settings.commandTemplate ? runState.settings.commandTemplate : "";
  char command[RUN_COMMAND_SIZE];
  bool textSeen = false;
  // The null file selects the directory rules of expandTemplate.
  int32_t replaced = expandTemplate(command, nullptr, name, commandTemplate, "run", &textSeen);
  if (replaced < 0) return RESULT_REPORTED;
  if (replaced == 0 && !globalOptions.force) return reportError("%s", NO_TOKEN_MESSAGE) + RESULT_REPORTED;
  bool talk = !globalOptions.quiet && !globalOptions.simulate;
  // -quiet silences only real runs; a simulation prints the command regardless, as that is its
  // whole result.
  if (talk || globalOptions.simulate) toolPrint("%s\n", command);
  int32_t code = 0;
  if (!globalOptions.simulate) {
    code = runState.settings.noRun ? RESULT_REPORTED : runSystemCommand(command);
    runState.counters.commands++;
  }
  // A nonzero code is only shown here; the step still returns RESULT_DONE, and stopReturnCode
  // applies to files alone.
  if (talk && code != 0) toolPrint("... error, rc %d\n", (int)code);
  if (commandChain.collectFiles && commandChain.getInFileCount() == 0) (void)commandChain.addFile(dir);   // the chain reports what it cannot keep; output goes on
  return RESULT_DONE;
}

// ---- the shell, POSIX bodies ------------------------------------------------------------
#ifndef _WIN32

bool quoteShellArgument(const char* text, int32_t state, char* out, int32_t size, char* outRefused) {
  *outRefused = 0;
  int32_t used = 0;
  // Writes a piece whole or not at all and keeps room for the terminator, so an escape sequence is
  // never cut in half.
  auto put = [&](const char* piece) {
    size_t length = strlen(piece);
    if (used + (int32_t)length >= size) return false;
    memcpy(out + used, piece, length);
    used += (int32_t)length;
    return true;
  };
  // Only an unquoted position gets quotes of its own; inside the template's quotes, a further pair
  // would end them.
  bool fits = state != SHELL_UNQUOTED || put("'");
  for (const char* p = text; *p && fits; p++) {
    char one[2] = {*p, '\0'};
    if (state == SHELL_IN_DOUBLE_QUOTES) {
      // These four keep a special meaning for sh inside double quotes: a$b becomes a\$b and is not
      // expanded as a variable.
      if (*p == '\\' || *p == '"' || *p == '$' || *p == '`') fits = put("\\");
      if (fits) fits = put(one);
    } else {
      // Nothing can be escaped within single quotes, so a quote in the name closes them, adds an
      // escaped quote and opens them again: it's becomes 'it'\''s'. This works equally when the
      // quotes belong to the template.
      fits = put(*p == '\'' ? "'\\''" : one);
    }
  }
  if (fits && state == SHELL_UNQUOTED) fits = put("'");
  if (used < size) out[used] = '\0';
  return fits;
}

int32_t advanceShellState(int32_t state, const char* text, int32_t length) {
  for (int32_t i = 0; i < length; i++) {
    char c = text[i];
    // Comes before the backslash test because sh takes a backslash literally within single quotes;
    // there only the closing quote matters.
    if (state == SHELL_IN_SINGLE_QUOTES) {
      if (c == '\'') state = SHELL_UNQUOTED;
    } else if (c == '\\') {
      i++;   // the next character is taken literally
    } else if (state == SHELL_IN_DOUBLE_QUOTES) {
      // A single quote is plain text here: after "it's the state is still SHELL_IN_DOUBLE_QUOTES.
      if (c == '"') state = SHELL_UNQUOTED;
    } else if (c == '"') {
      state = SHELL_IN_DOUBLE_QUOTES;
    } else if (c == '\'') {
      state = SHELL_IN_SINGLE_QUOTES;
    }
  }
  return state;
}

void toShellPath(char* text) { toForwardSlashes(text); }

int32_t runSystemCommand(const char* command) {
  // Buffered output has to leave before the child starts, or it would appear behind the command's
  // own output; fflush(nullptr) covers every open output stream, including files the command may
  // read.
  toolFlush();
  fflush(nullptr);
  int status = system(command);
  if (status == -1) return -1;
  // An unknown command also ends up here, because sh itself starts and then exits with 127; -1 is
  // left for a failed system call or a status of neither kind.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Follows the shells' convention, so that a signal stays distinct from success: signal 9 gives
  // 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

#endif
