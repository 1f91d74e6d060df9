// Command lines for other programs. A Windows program reads its arguments
// back from one command line with the C runtime's parser; the command
// interpreter (cmd.exe, the C runtime's system) reads the same line first
// and acts on '&', '|', '<', '>', '^', '%' and '"'. Outside text (a file
// name, a clipboard line, a find mask) put on such a line must come out of
// both readers as the one argument it was.
//
// The one idea: quote for the argument parser (double quotes when needed,
// a quote as \", backslashes before a quote doubled), and for the command
// interpreter escape every special character of the result with '^', the
// quotes too, so that the interpreter never enters a quoted part and
// passes everything on literally.
//
// Left out: splitting a command line again (the program's own runtime does
// that) and any interpreter other than cmd.exe.
#pragma once

#include <cstdint>

// appendCommandArgument flags.
const int32_t ARGUMENT_SEPARATE = 1;       // a blank goes before it when the line is not empty
const int32_t ARGUMENT_INSIDE_QUOTES = 2;  // the line already stands inside a quote: no quotes of its own
const int32_t ARGUMENT_FOR_INTERPRETER = 4;   // escaped for the command interpreter as well

// Appends one argument to line (*used characters so far, size bytes in all,
// always terminated): in double quotes when it is empty or holds a blank, a
// TAB or a quote (or always with ARGUMENT_INSIDE_QUOTES' caller quotes).
// False, with the line as it was, when it does not fit.
bool appendCommandArgument(char* line, int32_t* used, int32_t size, const char* argument, int32_t flags);

// Appends text with each of & | < > ^ % " preceded by '^'. False, with the
// line as it was, when it does not fit.
bool appendInterpreterEscaped(char* line, int32_t* used, int32_t size, const char* text);

// Whether the character is one the command interpreter acts on.
bool isInterpreterSpecial(char c);
