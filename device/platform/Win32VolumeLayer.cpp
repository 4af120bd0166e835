#include "device/platform/Win32VolumeLayer.h"

#include <windows.h>

#include <cstring>

namespace platform {

namespace {

IoStatus statusFromLastError() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_NOT_READY:
            return IoStatus::NotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return IoStatus::AccessDenied;
        case ERROR_INVALID_PARAMETER:
            return IoStatus::InvalidArgument;
        default:
            return IoStatus::DeviceError;
    }
}

}  // namespace

uint32_t Win32VolumeLayer::driveMask() {
    return static_cast<uint32_t>(GetLogicalDrives());
}

bool Win32VolumeLayer::isRemovable(char letter) {
    return GetDriveTypeA(rootPath(letter).c_str()) == DRIVE_REMOVABLE;
}

bool Win32VolumeLayer::volumeLabel(char letter, std::string* label) {
    char name[256] = {};
    if (!GetVolumeInformationA(rootPath(letter).c_str(), name, sizeof name, nullptr, nullptr,
                               nullptr, nullptr, 0)) {
        return false;
    }
    *label = name;
    return true;
}

// Windows has no mount type to tell an emulated dumper by; the emulator, seen
// through Wine, gives its volume a serial number of its own.
bool Win32VolumeLayer::isEmulatedDumper(char letter) {
    DWORD serial = 0;
    return GetVolumeInformationA(rootPath(letter).c_str(), nullptr, 0, &serial, nullptr, nullptr,
                                 nullptr, 0) &&
           serial == kEmulatedDumperVolumeSerial;
}

std::string Win32VolumeLayer::rootPath(char letter) {
    return std::string(1, letter) + ":\\";
}

std::string Win32VolumeLayer::filePath(char letter, const char* fileName) {
    return rootPath(letter) + fileName;
}

bool Win32VolumeLayer::holdsPath(char letter, const std::string& path) {
    char mountPoint[MAX_PATH + 1] = {};
    if (path.empty() || !GetVolumePathNameA(path.c_str(), mountPoint, sizeof mountPoint)) {
        return false;
    }
    // Volumes are told apart by their names ("\\?\Volume{...}\"): a volume
    // mounted on a folder of another drive is still the dumper's.
    char pathVolume[64] = {};
    char driveVolume[64] = {};
    if (GetVolumeNameForVolumeMountPointA(mountPoint, pathVolume, sizeof pathVolume) &&
        GetVolumeNameForVolumeMountPointA(rootPath(letter).c_str(), driveVolume,
                                          sizeof driveVolume)) {
        return std::strcmp(pathVolume, driveVolume) == 0;
    }
    const char drive = mountPoint[0] >= 'a' && mountPoint[0] <= 'z'
                           ? static_cast<char>(mountPoint[0] - 'a' + 'A')
                           : mountPoint[0];
    return mountPoint[1] == ':' && drive == letter;
}

IoStatus Win32VolumeLayer::readUncached(const std::string& path, uint32_t offset, uint8_t* buffer,
                                        uint32_t length, uint32_t* delivered) {
    *delivered = 0;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return statusFromLastError();
    }
    // Uncached transfers need a sector-aligned buffer; VirtualAlloc gives page alignment.
    void* aligned =
        VirtualAlloc(nullptr, length ? length : 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!aligned) {
        CloseHandle(file);
        return IoStatus::DeviceError;
    }
    IoStatus status = IoStatus::Ok;
    DWORD got = 0;
    if (SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR) {
        status = statusFromLastError();
    } else if (!ReadFile(file, aligned, length, &got, nullptr)) {
        status = statusFromLastError();
    } else {
        std::memcpy(buffer, aligned, got);
        *delivered = got;
    }
    VirtualFree(aligned, 0, MEM_RELEASE);
    CloseHandle(file);
    return status;
}

IoStatus Win32VolumeLayer::writeReplacing(const std::string& path, const uint8_t* data,
                                          uint32_t length, uint32_t* written) {
    *written = 0;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return statusFromLastError();
    }
    uint32_t done = 0;
    IoStatus status = IoStatus::Ok;
    while (done < length) {
        DWORD chunk = 0;
        if (!WriteFile(file, data + done, length - done, &chunk, nullptr) || chunk == 0) {
            status = statusFromLastError();
            break;
        }
        done += chunk;
    }
    // The frames must reach the device before its answer is read: push them
    // out of the system's cache before the handle goes. A failed flush is a
    // failed write.
    if (status == IoStatus::Ok && !FlushFileBuffers(file)) {
        status = statusFromLastError();
        done = 0;
    }
    if (!CloseHandle(file) && status == IoStatus::Ok) {
        status = IoStatus::DeviceError;
    }
    *written = done;
    return status;
}

IoStatus Win32VolumeLayer::checkFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const IoStatus status = statusFromLastError();
        return status == IoStatus::NotFound ? IoStatus::NotFound : IoStatus::DeviceError;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        return IoStatus::Refused;
    }
    return IoStatus::Ok;
}

// Another program of this project talking to the same dumper would mix its
// commands with ours. The mutex belongs to the user's session; one left by a
// program that ended while holding it is taken over (WAIT_ABANDONED).
LockStatus Win32VolumeLayer::lockVolume(char letter, int waitMs) {
    unlockVolume();
    const std::string name = std::string("Local\\fcdumper-volume-") + letter;
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        // Nothing to hold, nothing to wait for, as on a filesystem without locks.
        return LockStatus::Locked;
    }
    switch (WaitForSingleObject(mutex, waitMs < 0 ? 0 : static_cast<DWORD>(waitMs))) {
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED:
            lock_ = mutex;
            return LockStatus::Locked;
        case WAIT_TIMEOUT:
            CloseHandle(mutex);
            return LockStatus::Busy;
        default:
            CloseHandle(mutex);
            return LockStatus::Failed;
    }
}

void Win32VolumeLayer::unlockVolume() {
    if (lock_ != nullptr) {
        ReleaseMutex(static_cast<HANDLE>(lock_));
        CloseHandle(static_cast<HANDLE>(lock_));
        lock_ = nullptr;
    }
}

Win32VolumeLayer::~Win32VolumeLayer() {
    unlockVolume();
}

VolumeLayer& systemVolumeLayer() {
    static Win32VolumeLayer layer;
    return layer;
}

}  // namespace platform
