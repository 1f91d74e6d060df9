// Compiling a search session's masks into SearchExpr records: the find mask
// with the find fold table, the path mask with the path fold table (never
// case-sensitive). The fold tables are built from the session's switches
// first. A syntax error is reported once, in the log and on the status line,
// and the rest of the mask is ignored.
#pragma once

#include "search/searchsession.h"

// Builds both fold tables and compiles both masks; with verbose (and the
// trace on) the find terms are logged.
void compileSessionMasks(SearchSession& session, bool verbose);
// Compiles text into expr with foldTable; text may be expr's own mask text.
void compileSessionMask(SearchSession& session, const char* text, bool pathMode, SearchExpr* expr,
                        const CharMap& foldTable);
// Logs the message and the ignored rest and shows the message on the status line.
void reportSessionSyntaxError(SearchSession& session, const char* message, const char* rest);
