// Stand-in for drag and drop, which start-up and shutdown need and which is
// not built yet: the view's window takes no dropped files, and the drop
// timer finds nothing to load. The drop target's code replaces this file.
#pragma once

struct View;

// Registers the view's window for dropped files; the drop target or null.
void* standInInitDragDrop(View* view);
void standInRevokeDropTarget(View* view, void* dropTarget);
