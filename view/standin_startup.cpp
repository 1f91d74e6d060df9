// Stand-in for the tooltips of the button bar: the tip a view is asked to
// show; replaced when the tooltips are built. Until then no tip shows.
#include "view/view.h"

void View::setTooltip(const char*) {}
