// The help builder's two passes over the built-in help text (text/helptext.h):
// a first pass collects the table of contents from the chapter and section
// lines, a second passes the shown lines on, with "{index}" replaced by the
// contents and every "@(name)" registered as a jump anchor and blanked.
// View::openHelp feeds the lines into the "// help" block; tests feed them
// into a list.
#pragma once

#include <cstdint>

const int32_t HELP_LINE_CHARS = 4086;   // characters of one help line

// Takes one line; false when it could not be appended (the pass ends).
typedef bool (*HelpLineSink)(void* context, const char* line);

// Runs both passes over help. firstLine is the block-relative number the
// first passed line gets (the header and title lines before it). Anchors
// are registered in builtInHelp.anchors. Returns the lines passed on.
int32_t buildHelpLines(const char* help, int32_t firstLine, HelpLineSink sink, void* context);
