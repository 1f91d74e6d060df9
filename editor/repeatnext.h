// Repeat Edit and the editor's find going on in the next text: when the
// edited text holds no further match, the view searches the texts after it
// for the next hit and, for Repeat Edit, opens a session on the text of
// that hit and selects the match there.
//
// The one idea: the editor names where to go on (the view's repeat target,
// View::setRepeatTarget) and the view's own search finds the hit, so the
// walk passes over texts without a hit without opening them. A text that
// cannot be edited is passed over too; one whose session does not start
// (its file gone) ends the walk, and the status names it. The session the
// walk started from stays suspended (CONTROL+E resumes it), its changes
// unsaved and counted among the changed files.
#pragma once

struct View;

// The walk from the view's repeat target: with jumpOnly the view only shows
// the next hit (F3); otherwise a session opens on the hit's text with its
// first match selected, which the next Repeat Edit replaces. RESULT_DONE
// when a hit was found, RESULT_NOTHING_DONE when the store holds none
// further (the status line says so), RESULT_REPORTED for a failure
// reported here or in the commit.
[[nodiscard]] int repeatEditAtNextHit(View* view, bool jumpOnly);
