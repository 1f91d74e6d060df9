// The program's answers to what the line indexer asks (text/lineclassifier.h):
// a line's class signature from the search's code page, a record's kind from
// the syntax colouring (detectSyntaxLanguage). Start-up gives it to the
// program's store (textStore); a test gives it to the stores it makes.
#pragma once

struct LineClassifier;

const LineClassifier& programLineClassifier();
