// The OLE drop target of the program: collects the names of files (or one
// dropped text) into dropList and leaves the load to the drop timer.
//
// Every lock of the dropped memory is matched by one unlock, every storage
// medium the data object hands out is released, and the effect answered is
// copy: the program only reads what is dropped.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstring>

#include "lib/basic.h"
#include "lib/tables.h"
#include "settings/messagelog.h"
#include "text/dragdrop.h"

// Receives what the shell drops on the window and turns it into entries of dropList. OLE calls
// DragEnter and DragOver while the mouse moves, and both answer whether a copy is possible. Drop
// then empties the list, asks for file names first and for plain text if none came, and calls
// finishDrop, which leaves the load to a timer. initDragDrop and revokeDropTarget frame the life
// of the target, which is reference counted as COM demands.
static const int FORMAT_NAME_CHARS = 90;

// The count starts at 1 for the creator, and revokeDropTarget gives that reference back. The
// object deletes itself at 0, so it must live on the heap and never be deleted directly.
struct DropTarget : public IDropTarget {
  LONG references;   // changed with interlocked operations
  HWND window;       // the window the target is registered for
  int32_t value;     // given at creation
  char* owned;       // freed by the destructor

  DropTarget(HWND forWindow, int32_t givenValue) : references(1), window(forWindow), value(givenValue), owned(nullptr) {}
  virtual ~DropTarget() { delete[] owned; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (traceMode) logMessage("[blue] dd::query");
    if (memcmp(&id, &IID_IDropTarget, sizeof(IID)) == 0 || memcmp(&id, &IID_IUnknown, sizeof(IID)) == 0) {
      // COM requires the reference to be counted before the pointer is handed out; the receiver
      // releases it.
      AddRef();
      *out = static_cast<IDropTarget*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&references); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because the object, and references with it, may be gone
    // after the delete.
    LONG left = InterlockedDecrement(&references);
    if (left == 0) delete this;
    return (ULONG)left;
  }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL, DWORD* effect) override {
    if (traceMode) {
      logMessage("[blue] dd::denter keys=%lxh", (unsigned long)keys);
      listFormats(data);
      // Computed for the trace alone; the answer to OLE comes from answerCopy.
      DWORD preferred = (*effect & DROPEFFECT_LINK)   ? DROPEFFECT_LINK
                        : (*effect & DROPEFFECT_COPY) ? DROPEFFECT_COPY
                        : (*effect & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE
                                                      : DROPEFFECT_COPY;
      logMessage("[note] allowed=%lxh effect=%lxh", (unsigned long)*effect, (unsigned long)preferred);
    }
    *effect = answerCopy(*effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = answerCopy(*effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    if (traceMode) logMessage("[blue] dd::dleave");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL, DWORD* effect) override;

  // Copy and move allowed gives copy, move alone gives none. Move is never answered, so a source
  // is not led to delete its original.
  static DWORD answerCopy(DWORD allowed) { return (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE; }
  static void listFormats(IDataObject* data);
};

void DropTarget::listFormats(IDataObject* data) {
  IEnumFORMATETC* formats = nullptr;
  if (data->EnumFormatEtc(DATADIR_GET, &formats) != S_OK || !formats) return;
  FORMATETC format;
  while (formats->Next(1, &format, nullptr) == S_OK) {
    // Starts empty because GetClipboardFormatNameA knows only registered formats; a predefined one
    // such as CF_TEXT is logged by number with no name.
    char name[FORMAT_NAME_CHARS + 1] = "";
    GetClipboardFormatNameA(format.cfFormat, name, sizeof(name));
    logMessage("[note] cform %ld %.30s", (long)format.cfFormat, name);
    // The enumerator allocates the device description and the caller has to free it.
    if (format.ptd) CoTaskMemFree(format.ptd);
  }
  formats->Release();
}

namespace {
// Asks the data object for a format in global memory; true with medium filled.
bool getGlobalData(IDataObject* data, CLIPFORMAT format, STGMEDIUM* medium, const char* traceTag) {
  // Index -1 asks for the whole content, and global memory is the one medium accepted.
  FORMATETC wanted = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  memset(medium, 0, sizeof(*medium));
  HRESULT rc = data->GetData(&wanted, medium);
  // After a true result the caller owns the medium and must release it with ReleaseStgMedium, even
  // if nothing in it was usable.
  bool ok = rc == S_OK;
  if (traceMode) {
    logMessage("[note] %s rc %ld %lxh ok=%d", traceTag, (long)rc, (unsigned long)rc, ok ? 1 : 0);
    if (ok) logMessage("[blue] medium tymed %ld", (long)medium->tymed);
  }
  return ok;
}

void addDroppedNames(STGMEDIUM* medium) {
  if (medium->tymed != TYMED_HGLOBAL || !medium->hGlobal) {
    logError("no global mem from drag/drop received");
    return;
  }
  // The pointer serves only as a test that the memory can be locked; DragQueryFileA below works on
  // the handle.
  void* locked = GlobalLock(medium->hGlobal);
  if (!locked) {
    logError("cannot lock hdrop");
    return;
  }
  HDROP drop = (HDROP)medium->hGlobal;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  if (traceMode) {
    logMessage("[info] got handle %lxh", (unsigned long)(uintptr_t)drop);
    logMessage("[info] nfiles = %ld", (long)count);
  }
  for (UINT i = 0; i < count; i++) {
    char name[DROP_NAME_BUFFER] = "";
    // The size includes the NUL: 491 allows 490 characters, which fit the buffer of 500.
    DragQueryFileA(drop, i, name, DROP_NAME_CHARS + 1);
    // A query that fails leaves the name empty, and the file is passed over.
    if (!name[0]) continue;
    (void)dropList.addEntry(name);   // reported by the table; the other names still come
    if (traceMode) logMessage("[note] got \"%s\"", name);
  }
  GlobalUnlock(medium->hGlobal);
}

// The text becomes a single entry, line breaks included, unlike a file drop with its one entry per
// file.
void addDroppedText(STGMEDIUM* medium) {
  if (medium->tymed != TYMED_HGLOBAL || !medium->hGlobal) {
    logError("no global mem from drag/drop received");
    return;
  }
  const char* text = (const char*)GlobalLock(medium->hGlobal);
  if (!text) {
    logError("cannot lock mem");
    return;
  }
  // The block's size bounds the scan, since dropped text need not end with a NUL.
  SIZE_T room = GlobalSize(medium->hGlobal);
  char name[DROP_NAME_BUFFER];
  SIZE_T n = 0;
  // Stops at the end of the block, at 490 characters or at a NUL, so the terminator lands at index
  // 490 at the latest.
  while (n < room && n < (SIZE_T)DROP_NAME_CHARS && text[n]) {
    name[n] = text[n];
    n++;
  }
  name[n] = '\0';
  GlobalUnlock(medium->hGlobal);
  if (name[0]) {
    (void)dropList.addEntry(name);   // reported by the table
    if (traceMode) logMessage("[info] got \"%s\"", name);
  }
}
}  // namespace

HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD keys, POINTL, DWORD* effect) {
  if (traceMode) logMessage("[blue] dd::drop keys=%lxh", (unsigned long)keys);
  // Emptied first, so names of an earlier drop that are still waiting for the timer do not mix
  // with these.
  dropList.reset();
  // Kept in a global because the keys may be up again when loadDrop reads it from the timer.
  appendDrop = (keys & (MK_SHIFT | MK_CONTROL)) ? 1 : 0;
  logMessage("[blue] dragdrop-%s", appendDrop ? "append" : "open");
  if (!appendDrop) logMessage("Press SHIFT or CTRL to append.");
  if (traceMode) listFormats(data);

  STGMEDIUM medium;
  if (getGlobalData(data, CF_HDROP, &medium, "gethdrop")) {
    addDroppedNames(&medium);
    ReleaseStgMedium(&medium);
  }
  // Text is a fallback for drops that gave no file name. The medium can be used again because a
  // successful first request has released it by now.
  if (dropList.getCount() == 0 && getGlobalData(data, CF_TEXT, &medium, "gettext")) {
    addDroppedText(&medium);
    ReleaseStgMedium(&medium);
  }
  finishDrop();
  *effect = answerCopy(*effect);
  return S_OK;
}

// The calling thread must have initialised OLE, or the registration fails. The caller holds the
// first reference either way and returns it through revokeDropTarget.
void initDragDrop(void* window, int32_t value, DropTarget** outTarget) {
  DropTarget* target = new DropTarget((HWND)window, value);
  HRESULT rc = RegisterDragDrop((HWND)window, target);
  if (traceMode) logMessage("dragdrop.init rc=%ld", (long)rc);
  if (outTarget) *outTarget = target;
}

void revokeDropTarget(void* window, DropTarget* target) {
  // Comes before the null test, so the window is unregistered even without a target, and before
  // Release, so OLE lets go of its reference first.
  RevokeDragDrop((HWND)window);
  if (!target) return;
  CoLockObjectExternal(target, FALSE, TRUE);
  target->Release();
}

void* getDropTargetInterface(DropTarget* target) { return static_cast<IDropTarget*>(target); }
