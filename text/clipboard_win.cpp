// Win32 body of the clipboard port: the system clipboard, global memory and
// the dropped-file lists of the shell.
#include <windows.h>
#include <shellapi.h>

#include "text/clipboard.h"

// Binds the clipboard port to the system: the lambdas forward to Win32 calls and turn their
// results into what the port expects, such as a bool for a handle.
ClipboardPort systemClipboardPort() {
  ClipboardPort port;
  port.open = [](void* window) { return OpenClipboard((HWND)window) != 0; };
  port.close = [] { CloseClipboard(); };
  port.empty = [] { return EmptyClipboard() != 0; };
  port.isFormatAvailable = [](uint32_t format) { return IsClipboardFormatAvailable((UINT)format) != 0; };
  port.getData = [](uint32_t format) -> ClipMemory { return GetClipboardData((UINT)format); };
  // After a true result the system owns the memory, so the caller may release the block only when
  // this returns false.
  port.setData = [](uint32_t format, ClipMemory memory) {
    return SetClipboardData((UINT)format, (HANDLE)memory) != nullptr;
  };
  // SetClipboardData requires movable memory, so the result is a handle that must be locked before
  // its bytes can be reached.
  port.allocate = [](num bytes) -> ClipMemory { return GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)bytes); };
  port.release = [](ClipMemory memory) { GlobalFree((HGLOBAL)memory); };
  port.lock = [](ClipMemory memory) { return GlobalLock((HGLOBAL)memory); };
  port.unlock = [](ClipMemory memory) { GlobalUnlock((HGLOBAL)memory); };
  port.sizeOf = [](ClipMemory memory) { return (num)GlobalSize((HGLOBAL)memory); };
  port.dropCount = [](ClipMemory drop) { return (uint32_t)DragQueryFileA((HDROP)drop, 0xFFFFFFFF, nullptr, 0); };
  port.dropName = [](ClipMemory drop, uint32_t index, char* out, uint32_t size) {
    // A failed query leaves an empty name.
    if (DragQueryFileA((HDROP)drop, index, out, size) == 0 && size > 0) out[0] = '\0';
  };
  return port;
}
