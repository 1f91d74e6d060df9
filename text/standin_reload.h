// Stand-ins for what keeping texts current asks of the editor, which is not
// built yet: committing the editors, whether a text holds unsaved edits,
// closing the editors of a text. Each does the least that keeps the store
// and the views consistent while the editor does not exist; they are
// replaced when the editor is built.
#pragma once

struct TextBlock;
struct LoadTarget;

// editor
// True when every editor gave up or kept its edits (nothing to commit yet).
bool standInCommitAllEditors(LoadTarget* view);
