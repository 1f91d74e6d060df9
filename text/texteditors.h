// What text/ asks of the editor (editor/, which stands above it) about the
// edit buffers linked into the texts: whether a buffer holds changes not
// yet saved, the end of every editor of a text (its buffer let go), and,
// before the texts of a view change, every editor's buffer written back
// into its text and the user asked to save or give up the edits.
//
// The one idea: the editor hands its answers over with the buffer it links
// into a block (attachEditBuffer): the block holds them for its buffer
// (TextBlock::editors), the block's store for the views that show it
// (TextStore::editors). Where no buffer was ever linked there are no
// answers and nothing to ask about.
#pragma once

struct EditBuffer;
struct LoadTarget;
struct TextBlock;

struct TextEditors {
  virtual bool isModified(const EditBuffer* buffer) = 0;
  // Ends every editor of the text and lets its buffer go.
  virtual void closeEditorsOf(TextBlock* block) = 0;
  // Every editor's buffer written back into its text before the store
  // changes; false when that failed (the change is refused).
  virtual bool commitAll(LoadTarget* target) = 0;
  // Before an Open or Append: the user saves or gives up the edits; true to go on.
  virtual bool askSaveBeforeLoad(LoadTarget* target) = 0;

 protected:
  ~TextEditors() = default;
};
