// Drag and drop driven by the test: a data object of the test offers files
// (CF_HDROP) or a text (CF_TEXT) to the program's OLE drop target; the drop
// answers copy, locks and unlocks the data once, releases every medium, and
// the drop timer's load opens the files, or appends them with CONTROL held.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/tables.h"
#include "load_fixture.h"
#include "settings/messagelog.h"
#include "support/fixtures.h"
#include "text/dragdrop.h"
#include "text/reloadsupport.h"
#include "text/textstore.h"
#include "view/view.h"
#include "view/viewset.h"

namespace {

// A data object with one format in global memory; counts the media it hands
// out and those released again (through pUnkForRelease).
struct TestData : IDataObject {
  CLIPFORMAT format;
  HGLOBAL memory;
  int handedOut = 0;
  int released = 0;

  // IUnknown of the media: every Release is one medium given back.
  struct MediumOwner : IUnknown {
    TestData* data;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override {
      data->released++;
      return 1;
    }
  } owner;

  TestData(CLIPFORMAT f, HGLOBAL m) : format(f), memory(m) { owner.data = this; }
  ~TestData() { GlobalFree(memory); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = static_cast<IDataObject*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* wanted, STGMEDIUM* medium) override {
    if (wanted->cfFormat != format || !(wanted->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = &owner;
    handedOut++;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* wanted) override {
    return wanted->cfFormat == format ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

// A DROPFILES block naming the files.
HGLOBAL makeFileDrop(const std::vector<std::string>& names) {
  size_t bytes = sizeof(DROPFILES) + 1;
  for (const std::string& n : names) bytes += n.size() + 1;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  char* at = (char*)GlobalLock(memory);
  DROPFILES* header = (DROPFILES*)at;
  header->pFiles = sizeof(DROPFILES);
  header->fWide = FALSE;
  at += sizeof(DROPFILES);
  for (const std::string& n : names) {
    memcpy(at, n.c_str(), n.size() + 1);
    at += n.size() + 1;
  }
  GlobalUnlock(memory);
  return memory;
}

HGLOBAL makeText(const std::string& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  return memory;
}

struct DragDrop : LoadTest {
  View* savedView = nullptr;
  int32_t savedCount = 0;
  HWND window = nullptr;
  DropTarget* target = nullptr;
  IDropTarget* drop = nullptr;

  void SetUp() override {
    LoadTest::SetUp();
    OleInitialize(nullptr);
    savedCount = viewCount;
    savedView = views[0];
    views[0] = view.get();
    viewCount = 1;
    window = CreateWindowA("STATIC", "drop", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    initDragDrop(window, 0, &target);
    ASSERT_NE(target, nullptr);
    drop = (IDropTarget*)getDropTargetInterface(target);
  }
  void TearDown() override {
    revokeDropTarget(window, target);
    DestroyWindow(window);
    killViewWindowTimer(&view.get()->load, VIEW_TIMER_DROPPED_FILES);
    dropList.reset();
    views[0] = savedView;
    viewCount = savedCount;
    OleUninitialize();
    LoadTest::TearDown();
  }
  DWORD dropWith(TestData& data, DWORD keys) {
    POINTL point = {10, 10};
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    EXPECT_EQ(drop->DragEnter(&data, keys, point, &effect), S_OK);
    EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(drop->Drop(&data, keys, point, &effect), S_OK);
    EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);
    return effect;
  }
  bool storeHolds(const std::string& stem) {
    for (uint32_t i = 0; i < store.getTextCount(); i++) {
      const char* name = store.getBlock((int32_t)i)->name;
      if (name && std::string(name).find(stem) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(DragDrop, DroppedFilesOpenAndWithControlAppend) {
  dir.write("one.txt", "first file\n");
  dir.write("two.txt", "second file\n");
  dir.write("three.txt", "third file\n");
  TestData first(CF_HDROP, makeFileDrop({path("one.txt"), path("two.txt")}));
  dropWith(first, 0);
  EXPECT_EQ(dropList.getCount(), 2);
  EXPECT_EQ(appendDrop, 0);
  EXPECT_EQ(getArmedViewTimer(&view.get()->load, VIEW_TIMER_DROPPED_FILES), DROP_TIMER_MS);
  EXPECT_EQ(first.released, first.handedOut);
  EXPECT_EQ(GlobalFlags(first.memory) & GMEM_LOCKCOUNT, 0u);
  view->loadDroppedFiles();
  EXPECT_EQ(dropList.getCount(), 0);
  EXPECT_TRUE(storeHolds("one.txt"));
  EXPECT_TRUE(storeHolds("two.txt"));

  TestData second(CF_HDROP, makeFileDrop({path("three.txt")}));
  clearMessageLog();
  dropWith(second, MK_CONTROL);
  EXPECT_TRUE(logHas("[blue] dragdrop-append"));
  EXPECT_EQ(appendDrop, 1);
  view->loadDroppedFiles();
  EXPECT_TRUE(storeHolds("one.txt")) << "appended, not replaced";
  EXPECT_TRUE(storeHolds("three.txt"));
  EXPECT_EQ(second.released, second.handedOut);
}

TEST_F(DragDrop, ADroppedTextBecomesTheOneName) {
  dir.write("named.txt", "named file\n");
  TestData text(CF_TEXT, makeText(path("named.txt")));
  clearMessageLog();
  dropWith(text, 0);
  EXPECT_TRUE(logHas("Press SHIFT or CTRL to append."));
  ASSERT_EQ(dropList.getCount(), 1);
  EXPECT_EQ(std::string(dropList.getEntry(0, __LINE__)), path("named.txt"));
  EXPECT_EQ(text.released, text.handedOut);
  view->loadDroppedFiles();
  EXPECT_TRUE(storeHolds("named.txt"));
}

TEST_F(DragDrop, ADropWithoutViewsIsDiscarded) {
  viewCount = 0;
  TestData data(CF_HDROP, makeFileDrop({"C:\\nowhere.txt"}));
  dropWith(data, 0);
  EXPECT_EQ(dropList.getCount(), 0);
  viewCount = 1;
}

}  // namespace
