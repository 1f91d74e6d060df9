// Clipboard automation: following the clipboard while other programs change
// it. The first view joins the clipboard-viewer chain; every change that is
// not the program's own write, not a repeat of the last text (by MD5) and
// not read from a busy clipboard reloads or appends the "// clip" text,
// puts the text into the find and path masks of views 1 to 3, or offers the
// file names found in it.
//
// Text from another program is data, never a command: it reaches only the
// search masks (through the view's host) and the clip text. "$clipline" in the
// configured mask texts is replaced here by the clipboard's first line, and
// the result is set as a mask, not run.
//
// Joining the viewer chain (SetClipboardViewer) is Win32 (clipauto_win.cpp);
// the view window procedure keeps the chain and hands every change to
// noteClipboardChange.
#pragma once

#include <cstdint>

#include "lib/md5.h"

struct LoadTarget;

const int32_t CLIP_SEARCH_TEXT_CHARS = 189;   // a mask text built from a configured text
const int32_t CLIP_CHANGE_NOW = 0;            // read delay 0: handled at once

// The switches of the automation the configuration object does not hold,
// one record for the whole program, owned by text/clipauto.cpp;
// the read delays, minimum lines, duplicates, jumps, offer mode and the
// find and path texts are the live configuration's clip fields.
struct ClipAutomation {
  uint8_t autoReload;        // reload the clip text on every change
  uint8_t autoAppend;        // append to it on every change
  uint8_t search[3];         // search in views 1, 2, 3
  uint8_t searchOnTop;       // the searches bring their view to the top

  // The viewer chain and the clipboard dialog, kept by the automation as the
  // windows join and leave; clear() leaves them.
  void* viewerOwn;           // the window that joined the viewer chain, or null
  void* viewerNext;          // the next window of the chain
  bool viewerJoined;         // the chain was joined (until forgetClipViewer)
  LoadTarget* dialogView;    // the view whose clipboard dialog is open, or null
  // The duplicate filter: the digest of the last clip text and its scratch.
  uint8_t lastDigest[MD5_DIGEST_SIZE];
  uint8_t scratchDigest[MD5_DIGEST_SIZE];

  bool isActive();           // any switch, or the name offer, is on
  void clear();              // every switch and the name offer off
  bool raiseReadDelay();     // to the next read-delay step; false at the last
};
extern ClipAutomation clipAutomation;


// Clears the last clip digest and its scratch (every own write does).
void clearClipDigests();
void computeClipDigest(const char* text, num length, uint8_t* out16);
bool isPathSeparator(char c);
bool isClipDialogOpen();

// Joins the clipboard viewer chain once with view 0's window: 0 or 9.
[[nodiscard]] int setClipViewer();
// The platform part of joining: the next window of the chain (Win32).
void* joinClipViewerChain(void* window);

// Forgets that the chain was joined (its window is gone), so that
// setClipViewer joins it again.
void forgetClipViewer();

// A change of the clipboard arrived at view's window: decides whether and
// when View::handleClipboardChange runs (timer 12 after the read delay).
void noteClipboardChange(LoadTarget* view);

// Builds a mask text from a configured text: "$clipline" becomes the first
// line of the clipboard text (without CR and control bytes). The result is
// at most CLIP_SEARCH_TEXT_CHARS characters.
void buildClipMaskText(const char* configured, const char* clipText, char* out, int32_t outSize);

// Runs dialog 950 modally on the view's window: 1 after "Apply Changes",
// else 0 (Win32; elsewhere always 0).
int32_t runClipboardDialog(LoadTarget* view);
