// Saving a file whole in the Windows build, as under Wine: the target's name
// is never missing while it is replaced, its protection (under Wine its
// Linux mode) stays, a path past the classic limit saves, and a full disk is
// called so.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "lib/wholesave.h"
#include "support/savefailure.h"
#include "support/savetext.h"
#include "support/fixtures.h"

namespace {

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// ---- Linux underneath Wine --------------------------------------------------------------------

// The Linux name of a path under Wine ("" off Wine).
std::string linuxName(const std::string& path) {
  typedef char*(CDECL * UnixNameCall)(LPCWSTR);
  UnixNameCall unixName = (UnixNameCall)(void*)GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name");
  if (!unixName) return "";
  char* name = unixName(widen(path).c_str());
  if (!name) return "";
  std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// A Linux system call of up to five arguments (these programs are Linux
// processes under Wine): its result, -errno on failure.
long linuxCall(long number, const void* a = nullptr, const void* b = nullptr, const void* c = nullptr, long d = 0,
               const void* e = nullptr) {
  long result = -ENOSYS;
#if defined(__x86_64__)
  register long r10 __asm__("r10") = d;
  register const void* r8 __asm__("r8") = e;
  __asm__ volatile("syscall"
                   : "=a"(result)
                   : "0"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8)
                   : "rcx", "r11", "memory");
#elif defined(__i386__)
  // ebx is the frame register of the 32-bit code: swapped by hand.
  __asm__ volatile("xchg %%ebx, %2\n\tint $0x80\n\txchg %%ebx, %2"
                   : "=a"(result)
                   : "0"(number), "r"(a), "c"(b), "d"(c), "S"(d), "D"(e)
                   : "memory");
#else
  (void)number, (void)a, (void)b, (void)c, (void)d, (void)e;
#endif
  return result;
}

#if defined(__x86_64__)
const long LINUX_STAT = 4, LINUX_CHMOD = 90, LINUX_MOUNT = 165, LINUX_UMOUNT2 = 166;
const int LINUX_STAT_MODE_AT = 24;   // st_mode of the x86-64 record
#else
const long LINUX_STAT = 195, LINUX_CHMOD = 15, LINUX_MOUNT = 21, LINUX_UMOUNT2 = 52;   // stat64 ...
const int LINUX_STAT_MODE_AT = 16;   // st_mode of the stat64 record
#endif

// The Linux mode of the file (permission bits), -1 when it has none.
long linuxMode(const std::string& linux) {
  alignas(8) unsigned char status[256] = {};
  if (linuxCall(LINUX_STAT, linux.c_str(), status) != 0) return -1;
  unsigned int mode = 0;
  memcpy(&mode, status + LINUX_STAT_MODE_AT, sizeof(mode));
  return (long)(mode & 07777);
}

// Under Wine, where the Linux calls above reach the system.
bool underWine() {
#if defined(__x86_64__) || defined(__i386__)
  return GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name") != nullptr;
#else
  return false;
#endif
}

}  // namespace

TEST(WholeSaveWindows, AReaderNeverFindsTheNameMissingWhileItIsReplaced) {
  TempDir dir;
  std::string path = dir.write("bookmarks.bmk", std::string(20000, 'o'));
  std::wstring wide = widen(path);
  std::atomic<bool> saving(true);
  std::atomic<long> looks(0), missing(0);
  std::thread reader([&] {
    while (saving) {
      looks++;
      if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) missing++;
    }
  });
  for (int i = 0; i < 200; i++) EXPECT_EQ(saveText(path, std::string(20000 + i, 'n')), "");
  saving = false;
  reader.join();
  EXPECT_GT(looks.load(), 200);
  EXPECT_EQ(missing.load(), 0) << "of " << looks.load() << " looks";
  EXPECT_EQ(readAll(path), std::string(20199, 'n'));
}

TEST(WholeSaveWindows, TheLinuxModeOfAPrivateFileStaysUnderWine) {
  if (!underWine()) GTEST_SKIP() << "the Linux mode is read under Wine";
  for (long mode : {0600L, 0640L, 0604L}) {
    TempDir dir;
    std::string path = dir.write("private.txt", "secret");
    std::string linux = linuxName(path);
    ASSERT_FALSE(linux.empty());
    ASSERT_EQ(linuxCall(LINUX_CHMOD, linux.c_str(), (const void*)(intptr_t)mode), 0);
    for (int save = 0; save < 2; save++) {
      EXPECT_EQ(saveText(path, "still secret " + std::to_string(save)), "");
      EXPECT_EQ(linuxMode(linux), mode) << std::oct << mode << " after save " << save;
    }
    EXPECT_EQ(readAll(path), "still secret 1");
  }
}

// A save stopped between its writes and its rename (a crash, a kill) leaves
// its temporary file: that copy of a private file is private too.
TEST(WholeSaveWindows, ASaveStoppedBeforeItsRenameLeavesNothingOthersMayRead) {
  if (!underWine()) GTEST_SKIP() << "the Linux mode is read under Wine";
  for (long mode : {0600L, 0640L}) {
    TempDir dir;
    std::string path = dir.write("private.txt", "secret");
    std::string linux = linuxName(path);
    ASSERT_FALSE(linux.empty());
    ASSERT_EQ(linuxCall(LINUX_CHMOD, linux.c_str(), (const void*)(intptr_t)mode), 0);
    WholeFileSave save;
    ASSERT_TRUE(save.open(path.c_str(), false)) << save.reasonText();
    std::string text = "the new secret";
    ASSERT_TRUE(save.write(text.data(), (num)text.size()));
    ASSERT_NE(save.tempName[0], '\0');
    long leftover = linuxMode(linuxName(save.tempName));
    EXPECT_EQ(leftover, mode) << std::oct << leftover << " beside a file of " << mode;
    EXPECT_EQ(leftover & 07, 0) << "others may read the unfinished save";
    save.abandon();
    EXPECT_EQ(readAll(path), "secret");
    EXPECT_EQ(linuxMode(linux), mode);
  }
}

TEST(WholeSaveWindows, APathPastTheClassicLimitSavesAndReplaces) {
  TempDir dir;
  for (size_t length : {236u, 250u, 400u}) {
    std::string folder = dir.path + "\\" + std::string(length > 300 ? 200 : 100, 'f');
    CreateDirectoryW((L"\\\\?\\" + widen(folder)).c_str(), nullptr);
    std::string path = folder + "\\" + std::string(length - folder.size() - 5, 'n') + ".txt";
    ASSERT_EQ(path.size(), length);
    EXPECT_EQ(saveText(path, "first"), "") << length;
    EXPECT_EQ(saveText(path, "second"), "") << length;
    HANDLE file = CreateFileW((L"\\\\?\\" + widen(path)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << length;
    char bytes[16] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, bytes, sizeof(bytes), &got, nullptr));
    CloseHandle(file);
    EXPECT_EQ(std::string(bytes, got), "second") << length;
    EXPECT_TRUE(DeleteFileW((L"\\\\?\\" + widen(path)).c_str()));
    RemoveDirectoryW((L"\\\\?\\" + widen(folder)).c_str());
  }
}

TEST(WholeSaveWindows, TheSystemsErrorNamesTheReasonWhereTheRuntimeSaysInvalidArgument) {
  TempDir dir;
  std::string name = dir.file("a.txt.~0123456789abcdef.vmsave");
  SetLastError(ERROR_DISK_FULL);
  EXPECT_EQ(wholesave::reasonOfError(wholesave::streamError(EINVAL, name.c_str(), 10)), SAVE_REASON_NO_ROOM);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(wholesave::streamError(ENOSPC, name.c_str(), 10), ENOSPC);
  // Nothing said and room on the disk: the runtime's number stays.
  wholesave::clearStreamError();
  EXPECT_EQ(wholesave::streamError(EINVAL, name.c_str(), 10), EINVAL);
}

TEST(WholeSaveWindows, AFullDiskIsNoRoomOnTheDisk) {
  if (!underWine()) GTEST_SKIP() << "a small disk is made under Wine";
  TempDir dir;
  std::string small = dir.path + "\\small";
  ASSERT_TRUE(CreateDirectoryA(small.c_str(), nullptr));
  std::string linux = linuxName(small);
  if (linuxCall(LINUX_MOUNT, "tmpfs", linux.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no small disk can be mounted here (not root)";
  std::string path = small + "\\config.txt";
  std::string old(1000, 'o');
  EXPECT_EQ(saveText(path, old), "");
  EXPECT_EQ(saveText(path, std::string(200000, 'x')), "no room on the disk");
  EXPECT_EQ(readAll(path), old);
  EXPECT_EQ(linuxCall(LINUX_UMOUNT2, linux.c_str(), nullptr), 0);
}

// Wine refuses both with "access denied": the reason names the cause.
TEST(WholeSaveWindows, AFileOnAReadOnlyFileSystemIsReadOnly) {
  if (!underWine()) GTEST_SKIP() << "a read-only file system is mounted under Wine";
  TempDir dir;
  std::string folder = dir.path + "\\sealed";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  std::string linux = linuxName(folder);
  if (linuxCall(LINUX_MOUNT, "tmpfs", linux.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no file system can be mounted here (not root)";
  std::string existing = folder + "\\config.txt";
  EXPECT_EQ(saveText(existing, "old"), "");
  const long MOUNT_READ_ONLY = 1, MOUNT_REMOUNT = 32;
  ASSERT_EQ(linuxCall(LINUX_MOUNT, "tmpfs", linux.c_str(), "tmpfs", MOUNT_REMOUNT | MOUNT_READ_ONLY, nullptr), 0);
  for (const std::string& path : {existing, folder + "\\new.txt"})
    EXPECT_EQ(saveText(path, "new"), "read-only") << path;
  EXPECT_EQ(readAll(existing), "old");
  EXPECT_EQ(linuxCall(LINUX_UMOUNT2, linux.c_str(), nullptr), 0);
}

TEST(WholeSaveWindows, AFileAnotherProgramHoldsOpenIsInUse) {
  TempDir dir;
  std::string path = dir.write("held.txt", "old");
  // Opened as most programs open a file they read: others may read it, not replace it.
  HANDLE held = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(saveText(path, "new"), "in use by another program");
  CloseHandle(held);
  EXPECT_EQ(readAll(path), "old");
  EXPECT_EQ(countSaveLeftovers(path), 0);
  EXPECT_EQ(saveText(path, "new"), "");
  EXPECT_EQ(readAll(path), "new");
}
