#include "console/win32/win32_file.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

#include "console/win32/win32_text.h"

namespace drels {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Only appending: every write goes to the file's end, wherever another program left it. Reading
// sees whether the last line was ended; DELETE removes a file that a failure leaves empty.
constexpr DWORD kAppending = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

HANDLE OpenOnce(const std::wstring& name, DWORD access) {
  return CreateFileW(name.c_str(), access, kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// The file with as much of reading and deleting as it allows; `created` when this opening made
// it.
HANDLE OpenForAppending(const std::wstring& name, bool& created, DWORD& reason) {
  const DWORD tries[] = {kAppending | FILE_READ_DATA | DELETE, kAppending | FILE_READ_DATA,
                         kAppending};
  for (const DWORD access : tries) {
    HANDLE file = OpenOnce(name, access);
    reason = GetLastError();
    if (file != INVALID_HANDLE_VALUE) {
      created = reason != ERROR_ALREADY_EXISTS;
      return file;
    }
    if (reason != ERROR_ACCESS_DENIED) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool IsDirectory(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether the file's last byte is a line end; a file that cannot be read counts as ending in one.
bool EndsInLineEnd(HANDLE file, std::int64_t size) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(size - 1) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(size - 1) >> 32);
  char last = '\n';
  DWORD got = 0;
  if (!ReadFile(file, &last, 1, &got, &at) || got != 1) return true;
  return last == '\n';
}

// The byte that the program's writers lock, the last one a file could have.
OVERLAPPED LockedByte() {
  OVERLAPPED at{};
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  return at;
}

}  // namespace

void WindowsAppendFile::LockEnd() {
  if (file_ == INVALID_HANDLE_VALUE || !disk_ || locked_) return;
  OVERLAPPED at = LockedByte();
  // Without a lock (a handle or file system that takes none) the file is written as by a
  // program that ignores it.
  locked_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != 0;
}

void WindowsAppendFile::UnlockEnd() {
  if (!locked_) return;
  locked_ = false;
  OVERLAPPED at = LockedByte();
  UnlockFileEx(file_, 0, 1, 0, &at);
}

std::unique_ptr<WindowsAppendFile> WindowsAppendFile::Open(const std::string& name,
                                                           std::string& error) {
  const std::wstring wide = WideOf(name);
  bool created = false;
  DWORD reason = 0;
  HANDLE file = OpenForAppending(wide, created, reason);
  if (file == INVALID_HANDLE_VALUE) {
    error = IsDirectory(wide) ? "a directory, not a regular file" : SystemMessage(reason);
    return nullptr;
  }
  const DWORD type = GetFileType(file);
  if (type != FILE_TYPE_DISK && type != FILE_TYPE_CHAR) {
    error = type == FILE_TYPE_PIPE ? "a pipe, not a regular file" : "not a regular file";
    CloseHandle(file);
    return nullptr;
  }
  return std::unique_ptr<WindowsAppendFile>(
      new WindowsAppendFile(file, created, type == FILE_TYPE_DISK));
}

bool WindowsAppendFile::FindEnd(std::size_t /*bytes*/, End& end, std::string& error) {
  end = End{};
  if (!disk_) return true;  // a device has no end to find
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file_, &size)) {
    error = SystemMessage(GetLastError());
    return false;
  }
  end.size = size.QuadPart;
  end.canTakeBack = true;
  end.lineOpen = end.size > 0 && !EndsInLineEnd(file_, end.size);
  return true;
}

// A write that finds no room on the medium fails whole before anything is written: the file
// system takes the room for all of it first. Nothing is reserved beforehand.
bool WindowsAppendFile::Reserve(const End& /*end*/, std::size_t /*bytes*/, std::string& /*error*/) {
  return true;
}

long long WindowsAppendFile::Write(std::string_view bytes, std::string& error) {
  DWORD written = 0;
  if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    error = SystemMessage(GetLastError());
    return -1;
  }
  return written;
}

std::string WindowsAppendFile::ShortWriteReason(std::int64_t /*size*/) {
  ULARGE_INTEGER free{};
  if (GetDiskFreeSpaceExW(nullptr, &free, nullptr, nullptr) && free.QuadPart == 0) {
    return " (" + SystemMessage(ERROR_DISK_FULL) + ")";
  }
  return "";
}

bool WindowsAppendFile::TakeBack(const End& end, long long written) {
  // The handle only appends; cutting needs one that may write anywhere, to the same file.
  HANDLE cutter = ReOpenFile(file_, GENERIC_WRITE, kShareAll, 0);
  if (cutter == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER now{};
  bool cut = false;
  if (GetFileSizeEx(cutter, &now) && now.QuadPart == end.size + written) {
    FILE_END_OF_FILE_INFO size{};
    size.EndOfFile.QuadPart = end.size;
    cut = SetFileInformationByHandle(cutter, FileEndOfFileInfo, &size, sizeof size) != 0;
  }
  CloseHandle(cutter);
  return cut;
}

bool WindowsAppendFile::Close(std::string& error) {
  if (file_ == INVALID_HANDLE_VALUE) return true;
  HANDLE file = file_;
  file_ = INVALID_HANDLE_VALUE;
  created_ = false;
  locked_ = false;  // the lock goes with the handle
  if (!CloseHandle(file)) {
    error = SystemMessage(GetLastError());
    return false;
  }
  return true;
}

void WindowsAppendFile::Abandon() {
  if (file_ == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  // Only the very file this opening made, still empty: marked for deletion through its handle,
  // and gone when it is closed.
  if (created_ && disk_ && GetFileSizeEx(file_, &size) && size.QuadPart == 0) {
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    SetFileInformationByHandle(file_, FileDispositionInfo, &remove, sizeof remove);
  }
  std::string ignored;
  Close(ignored);
}

std::string WindowsDirectoryStore::PathOf(const std::string& name) const {
  return folder_.empty() ? name : folder_ + "\\" + name;
}

std::unique_ptr<StoredFile> WindowsDirectoryStore::OpenForAppending(const std::string& name,
                                                                    std::string& error) {
  return WindowsAppendFile::Open(PathOf(name), error);
}

bool WindowsDirectoryStore::MoveToUsersFolder(std::string& error) {
  if (!folder_.empty()) return false;  // moved already
  // A file of its own in the current directory, gone when closed: whether the folder itself
  // may be written.
  const std::wstring probe = L"DRELs-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    error = "the folder can be written";
    return false;
  }
  PWSTR documents = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents);
  if (FAILED(result) || documents == nullptr) {
    error = "no Documents folder: " + SystemMessage(static_cast<DWORD>(result));
    if (documents != nullptr) CoTaskMemFree(documents);
    return false;
  }
  folder_ = Utf8Of(documents);
  CoTaskMemFree(documents);
  return true;
}

std::string WindowsDirectoryStore::WhereIs(const std::string& given) {
  const std::string name = PathOf(given);
  const std::wstring wide = WideOf(name);
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return name + " in the current directory";
  std::vector<wchar_t> path(length);
  const DWORD got = GetFullPathNameW(wide.c_str(), length, path.data(), nullptr);
  if (got == 0 || got >= length) return name + " in the current directory";
  return Utf8Of(std::wstring_view(path.data(), got));
}

}  // namespace drels
