// Stand-in for what keeping texts current asks of the edit sessions, which
// are not built yet: committing the editors. It does the least that keeps
// the store and the views consistent while they do not exist; it is
// replaced when the edit sessions are built.
#pragma once

struct TextBlock;
struct LoadTarget;

// edit sessions
// True when every editor gave up or kept its edits (nothing to commit yet).
bool standInCommitAllEditors(LoadTarget* view);
