// Plain reads and careful writes of files on the computer (.nes and .sav
// files, reports), declared in DumperLink.h: the Windows side, on the same
// rules as the Linux one.
//
// A save never costs the user the old file. A file is replaced through a
// temporary file beside it and ReplaceFileW, which keeps the old file's access
// control list, attributes and alternate streams. Where a replacement would
// still harm the file (other hard links, an owner the new file would not have,
// a folder that takes no new file) it is written in place, and then only once
// the new contents are sure to fit: the room beyond the old end is reserved
// and written first, and nothing is cut before every new byte is in.
#include <aclapi.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "device/DumperLink.h"

namespace {

// Paths arrive in the process code page (QFile::encodeName): UTF-8 where the
// programs' manifest is honoured (Windows 10 1903 and later), the ANSI code
// page before. The wide calls then open every name that reached the program.
std::wstring widePath(const std::string& path) {
    if (path.empty()) {
        return std::wstring();
    }
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data(),
                                      static_cast<int>(path.size()), nullptr, 0);
    if (n <= 0) {
        return std::wstring();
    }
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                        &wide[0], n);
    return wide;
}

std::string narrowPath(const std::wstring& wide) {
    if (wide.empty()) {
        return std::string();
    }
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return std::string();
    }
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &narrow[0], n,
                        nullptr, nullptr);
    return narrow;
}

// ERROR_DISK_QUOTA_EXCEEDED, which not every SDK's headers name.
constexpr DWORD kDiskQuotaExceeded = 1295;

HostWriteProblem problemOf(DWORD err) {
    return err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL || err == kDiskQuotaExceeded
               ? HostWriteProblem::NoSpace
               : HostWriteProblem::Failed;
}

// The path of an open file with every link and junction resolved
// ("\\?\C:\folder\file"); empty when the system cannot tell.
std::wstring finalPathOf(HANDLE file) {
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD n = GetFinalPathNameByHandleW(file, nullptr, 0, flags);
    if (n == 0) {
        return std::wstring();
    }
    std::wstring path(n, L'\0');
    const DWORD got = GetFinalPathNameByHandleW(file, &path[0], n, flags);
    if (got == 0 || got >= n) {
        return std::wstring();
    }
    path.resize(got);
    return path;
}

HANDLE openForQuery(const std::wstring& path, DWORD access) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The owner of an open file (its handle needs READ_CONTROL).
bool ownerOf(HANDLE file, std::vector<BYTE>* sid) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const bool ok = owner != nullptr && IsValidSid(owner);
    if (ok) {
        const BYTE* bytes = static_cast<const BYTE*>(owner);
        sid->assign(bytes, bytes + GetLengthSid(owner));
    }
    LocalFree(descriptor);
    return ok;
}

bool writeAllAt(HANDLE file, const uint8_t* data, uint64_t length, uint64_t offset, DWORD* err) {
    uint64_t done = 0;
    while (done < length) {
        const uint64_t position = offset + done;
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD want = static_cast<DWORD>(std::min<uint64_t>(length - done, 1u << 30));
        DWORD chunk = 0;
        if (!WriteFile(file, data + done, want, &chunk, &at) || chunk == 0) {
            *err = chunk == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError();
            return false;
        }
        done += chunk;
    }
    return true;
}

// A pipe or a device: written as a stream.
bool writeStream(HANDLE file, const uint8_t* data, uint32_t length) {
    uint32_t done = 0;
    while (done < length) {
        DWORD chunk = 0;
        if (!WriteFile(file, data + done, length - done, &chunk, nullptr) || chunk == 0) {
            return false;
        }
        done += chunk;
    }
    return true;
}

bool setEndOfFile(HANDLE file, uint64_t length) {
    FILE_END_OF_FILE_INFO end = {};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
}

// The in-place write of a disk file. Nothing of the old contents changes until
// what goes beyond the old end has found room: reserved (the allocation
// size), then written; if that fails the file is cut back to its old length,
// which gives back only what was added. Only then are the old bytes
// overwritten, and the file cut to the new length last of all.
bool overwriteDiskFile(HANDLE file, const uint8_t* buffer, uint32_t length,
                       HostWriteProblem* problem) {
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        *problem = HostWriteProblem::Failed;
        return false;
    }
    const uint64_t oldSize = static_cast<uint64_t>(size.QuadPart);
    DWORD err = ERROR_SUCCESS;
    if (length > oldSize) {
        FILE_ALLOCATION_INFO room = {};
        room.AllocationSize.QuadPart = static_cast<LONGLONG>(length);
        if (!SetFileInformationByHandle(file, FileAllocationInfo, &room, sizeof room)) {
            err = GetLastError();
            // A filesystem that cannot reserve: the writing below finds out.
            if (err != ERROR_INVALID_PARAMETER && err != ERROR_NOT_SUPPORTED &&
                err != ERROR_INVALID_FUNCTION) {
                *problem = problemOf(err);
                return false;
            }
        }
        if (!writeAllAt(file, buffer + oldSize, length - oldSize, oldSize, &err)) {
            setEndOfFile(file, oldSize);
            *problem = problemOf(err);
            return false;
        }
    }
    if (!writeAllAt(file, buffer, std::min<uint64_t>(length, oldSize), 0, &err) ||
        (length < oldSize && !setEndOfFile(file, length)) || !FlushFileBuffers(file)) {
        *problem = HostWriteProblem::PartlyWritten;
        return false;
    }
    return true;
}

// Writes over the existing file itself: a device or a pipe, a file with other
// hard links, a file the folder or its owner does not let be replaced.
bool writeInPlace(const std::wstring& target, const uint8_t* buffer, uint32_t length,
                  HostWriteProblem* problem) {
    HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A pipe without a free instance refuses at once instead of waiting.
        *problem = GetLastError() == ERROR_PIPE_BUSY ? HostWriteProblem::NoReader
                                                     : HostWriteProblem::Failed;
        return false;
    }
    bool ok;
    if (GetFileType(file) == FILE_TYPE_DISK) {
        ok = overwriteDiskFile(file, buffer, length, problem);
    } else {
        ok = writeStream(file, buffer, length);
        if (!ok) {
            *problem = HostWriteProblem::Failed;
        }
    }
    if (!CloseHandle(file) && ok) {
        *problem = HostWriteProblem::PartlyWritten;
        ok = false;
    }
    return ok;
}

enum class Replaced { Done, Failed, NotHere };

// The existing file as a replacement must keep it.
struct OldFile {
    std::vector<BYTE> owner;
};

std::wstring randomSuffix(const wchar_t* ending) {
    std::random_device random;
    wchar_t suffix[32];
    swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%08x%ls", random(), ending);
    return suffix;
}

// The temporary-file write. NotHere when the folder takes no new file, the new
// file would have another owner, or the old file may not be replaced: the
// caller then writes in place.
Replaced replaceThroughTemporary(const std::wstring& target, const OldFile* old,
                                 const uint8_t* buffer, uint32_t length,
                                 HostWriteProblem* problem) {
    const std::wstring temporary = target + randomSuffix(L".part");
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE | READ_CONTROL, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (old && err == ERROR_ACCESS_DENIED) {
            return Replaced::NotHere;
        }
        *problem = problemOf(err);
        return Replaced::Failed;
    }
    std::vector<BYTE> owner;
    if (old && (!ownerOf(file, &owner) || owner != old->owner)) {
        CloseHandle(file);
        DeleteFileW(temporary.c_str());
        return Replaced::NotHere;
    }
    DWORD err = ERROR_SUCCESS;
    bool ok = writeAllAt(file, buffer, length, 0, &err);
    if (ok && !FlushFileBuffers(file)) {
        ok = false;
        err = GetLastError();
    }
    ok = CloseHandle(file) && ok;
    if (!ok) {
        DeleteFileW(temporary.c_str());
        *problem = problemOf(err);
        return Replaced::Failed;
    }
    if (!old) {
        if (!MoveFileExW(temporary.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            *problem = problemOf(GetLastError());
            DeleteFileW(temporary.c_str());
            return Replaced::Failed;
        }
        return Replaced::Done;
    }
    // With a backup name no failure leaves the old file under a name we do
    // not know; it is deleted once the new file is in place.
    const std::wstring backup = target + randomSuffix(L".old");
    if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(), REPLACEFILE_WRITE_THROUGH,
                     nullptr, nullptr)) {
        DeleteFileW(backup.c_str());
        return Replaced::Done;
    }
    err = GetLastError();
    if (err == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The old file went to the backup name and the new one did not follow: put it back.
        MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    }
    DeleteFileW(temporary.c_str());
    if (err == ERROR_ACCESS_DENIED || err == ERROR_UNABLE_TO_REMOVE_REPLACED) {
        return Replaced::NotHere;
    }
    *problem = problemOf(err);
    return Replaced::Failed;
}

// Without the "\\?\" that GetFinalPathNameByHandleW puts first.
std::wstring withoutLongPrefix(const std::wstring& path) {
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
        return L"\\\\" + path.substr(8);
    }
    if (path.compare(0, 4, L"\\\\?\\") == 0) {
        return path.substr(4);
    }
    return path;
}

}  // namespace

uint32_t readHostFile(const std::string& path, uint8_t* buffer, uint32_t length, uint32_t offset) {
    if (!buffer) {
        return 0;
    }
    const std::wstring wide = widePath(path);
    if (wide.empty()) {
        return 0;
    }
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    uint32_t got = 0;
    LARGE_INTEGER at = {};
    at.QuadPart = offset;
    // A pipe or a device (CON) is no file of the user's: it could wait or deliver without end.
    if (GetFileType(file) == FILE_TYPE_DISK && SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
        while (got < length) {
            DWORD chunk = 0;
            if (!ReadFile(file, buffer + got, length - got, &chunk, nullptr) || chunk == 0) {
                break;
            }
            got += chunk;
        }
    }
    CloseHandle(file);
    return got;
}

bool isRegularHostFile(const std::string& path) {
    const std::wstring wide = widePath(path);
    if (wide.empty()) {
        return false;
    }
    HANDLE file = openForQuery(wide, FILE_READ_ATTRIBUTES);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool regular = GetFileType(file) == FILE_TYPE_DISK &&
                         GetFileInformationByHandle(file, &info) &&
                         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(file);
    return regular;
}

std::string resolvedHostPath(const std::string& path) {
    const std::wstring wide = widePath(path);
    if (wide.empty()) {
        return std::string();
    }
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) {
        return std::string();
    }
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
    if (got == 0 || got >= n) {
        return std::string();
    }
    full.resize(got);
    HANDLE file = openForQuery(full, 0);
    if (file != INVALID_HANDLE_VALUE) {
        const std::wstring final = finalPathOf(file);
        CloseHandle(file);
        return narrowPath(withoutLongPrefix(final));
    }
    // A file still to be made: its folder's final path and its name.
    const size_t slash = full.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash + 1 >= full.size()) {
        return std::string();
    }
    HANDLE folder = openForQuery(full.substr(0, slash + 1), 0);
    if (folder == INVALID_HANDLE_VALUE) {
        return std::string();
    }
    std::wstring final = withoutLongPrefix(finalPathOf(folder));
    CloseHandle(folder);
    if (final.empty()) {
        return std::string();
    }
    if (final.back() != L'\\') {
        final += L'\\';
    }
    return narrowPath(final + full.substr(slash + 1));
}

uint32_t writeHostFile(const std::string& path, const uint8_t* buffer, uint32_t length,
                       HostWriteProblem* problem) {
    HostWriteProblem ignored = HostWriteProblem::None;
    HostWriteProblem& why = problem ? *problem : ignored;
    why = HostWriteProblem::Failed;
    if ((!buffer && length != 0) || path.empty()) {
        return 0;
    }
    static const uint8_t kNothing = 0;
    if (!buffer) {
        buffer = &kNothing;
    }
    const std::wstring given = widePath(path);
    if (given.empty()) {
        return 0;
    }
    // What is there now, with its links followed.
    bool ownerKnown = true;
    HANDLE existing = openForQuery(given, READ_CONTROL | FILE_READ_ATTRIBUTES);
    if (existing == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        ownerKnown = false;
        existing = openForQuery(given, FILE_READ_ATTRIBUTES);
    }
    bool written = false;
    if (existing == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND) {
            return 0;
        }
        written = replaceThroughTemporary(given, nullptr, buffer, length, &why) == Replaced::Done;
    } else if (GetFileType(existing) != FILE_TYPE_DISK) {
        CloseHandle(existing);
        written = writeInPlace(given, buffer, length, &why);
    } else {
        BY_HANDLE_FILE_INFORMATION info = {};
        OldFile old;
        const bool known = GetFileInformationByHandle(existing, &info) != 0;
        ownerKnown = ownerKnown && ownerOf(existing, &old.owner);
        std::wstring target = finalPathOf(existing);
        CloseHandle(existing);
        if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return 0;
        }
        if (target.empty()) {
            target = given;
        }
        if (info.nNumberOfLinks > 1 || !ownerKnown) {
            written = writeInPlace(target, buffer, length, &why);
        } else {
            switch (replaceThroughTemporary(target, &old, buffer, length, &why)) {
                case Replaced::Done:
                    written = true;
                    break;
                case Replaced::NotHere:
                    written = writeInPlace(target, buffer, length, &why);
                    break;
                case Replaced::Failed:
                    break;
            }
        }
    }
    if (!written) {
        return 0;
    }
    why = HostWriteProblem::None;
    return length;
}

HostCreateStatus createHostFile(const std::string& path, const uint8_t* data, uint32_t length) {
    const std::wstring wide = widePath(path);
    HANDLE file = wide.empty() ? INVALID_HANDLE_VALUE
                               : CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS
                   ? HostCreateStatus::Exists
                   : HostCreateStatus::NoNewFile;
    }
    const bool wrote = length == 0 || writeStream(file, data, length);
    const bool flushed = wrote && FlushFileBuffers(file);
    CloseHandle(file);
    if (!flushed) {
        DeleteFileW(wide.c_str());
        return wrote ? HostCreateStatus::NotFlushed : HostCreateStatus::NotWhole;
    }
    return HostCreateStatus::Created;
}

bool hostFileNamesIgnoreCase() {
    return true;
}
