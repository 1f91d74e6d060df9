// The table of view services that loading and searching call; view/ fills it.
#include "text/viewhooks.h"

ViewHooks viewHooks = {};
