// Stand-in for drag and drop (see standin_text.h): nothing is registered,
// nothing is dropped.
#include "app/standin_text.h"

#include "view/view.h"

void* standInInitDragDrop(View*) { return nullptr; }
void standInRevokeDropTarget(View*, void*) {}
void View::loadDroppedFiles() {}
