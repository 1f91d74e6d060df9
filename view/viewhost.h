// The view's answer to what loading and searching ask of the window they work
// for (text/loadwindow.h): a small record beside each View that holds it and
// passes every question on to the View's own methods and fields.
//
// The one idea: the host is made with the view and bound once, by
// bindViewHost in the View's constructor, which also gives the load target
// the program's bookmarks (viewSet.bookmarksForViews).
#pragma once

#include <cstdint>

#include "text/loadwindow.h"

struct LoadTarget;
struct View;

struct ViewHost : LoadWindow {
  explicit ViewHost(View& view) : view(view) {}
  ViewHost(const ViewHost&) = delete;
  ViewHost& operator=(const ViewHost&) = delete;

  void redraw() override;
  void composeScreen() override;
  void composeMaskRows() override;
  void setNormalCursor() override;
  int64_t setStatus(const char* text, bool redrawAfter, bool noLog) override;
  void holdStatus(int32_t ms) override;
  int32_t lineCount(int flags) const override;
  int32_t focusOffset() const override;
  void scheduleSearch(bool typing) override;
  void setFindMask(const char* text) override;
  void setPathMask(const char* text) override;
  void setTitle(const char* text) override;
  int32_t rows() const override;
  int32_t middleRow() const override;
  int32_t topLine() const override;
  void setTopLine(int32_t line) override;
  int32_t tabSize() const override;
  void resetPosition() override;
  void setSubfileFlags(bool hasRecords, bool isShortPrefix) override;
  void updateMenuStates() override;
  void invalidatePathSelection() override;
  void dropSearch() override;
  int32_t filterMode() const override;
  void leaveFilterMode() override;
  void leaveAllFilterModes(bool remember) override;
  void restoreAllFilterModes(int32_t callerTag) override;
  void endColourTextMode() override;
  void setScreenText(int32_t row, const char* text) override;
  void setScreenAttrs(int32_t row, const char* letters) override;
  int32_t frameWidth() const override;
  int32_t charWidth() const override;
  int32_t lineHeight() const override;
  int32_t clientHeight() const override;
  TextBlock* findJumpTarget(const char* reference) override;
  void showClipNameOffer() override;

  View& view;
};

// Makes the view's host answer for it and hands its load target the
// program's bookmarks and text/ the table of views.
void bindViewHost(View& view);

// The View whose load target target is: every view's load target has that
// view's host as its host.
View& viewOfLoadTarget(LoadTarget& target);
