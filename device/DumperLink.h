// Finding the dumper among the removable volumes, the process-wide record of
// where it is and what it reported, and the file channel to it: uncached reads
// of its identity and data files, framed writes of its command file, and two
// plain helpers for files on the computer. Failures are reported by result
// (0 or false); the caller chooses the message.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

// The three files on the dumper's volume.
constexpr const char* kIdentityFileName = "O-DRIVER.DMP";
constexpr const char* kCommandFileName = "CMD.CMD";
constexpr const char* kDataFileName = "DUMP.ROM";
constexpr uint32_t kIdentityOffset = 0x8000;
constexpr uint32_t kIdentityLength = 16;

struct DumperState {
    // Drive letter of the last volume examined, 0 before the first discovery
    // and after a discovery that found nothing.
    char driveLetter = 0;
    // Volume label of the last removable volume examined, NUL-terminated.
    char driverLabel[256] = {};
    // 16 identity bytes and a terminating zero, so it always reads as text.
    uint8_t deviceIdentity[kIdentityLength + 1] = {};
};

// The process-wide record. Read it under a DumperConversation when another
// thread may be talking to the dumper.
DumperState& dumperState();
// The whole process-wide state of the dumper link back to the start-up
// state: no dumper found, no volume held, no problem, no transactions, the
// device operations table empty (DeviceCommands.h), the flash cipher keyed
// with zeros and the default busy wait. For the tests and the in-process
// emulated dumper; the program itself never needs it.
void resetDumperProcess();

// The dumper carries one conversation at a time. Every function here holds a
// DumperConversation while it runs; a caller that needs several steps without
// another thread in between (a command and the read of its answer, a whole
// operation) holds one around them. It is recursive. The outermost one also
// holds the dumper's volume against other programs from the moment a dumper
// is found (or a transfer is made) until it ends, so that two programs never
// interleave their commands: a second program waits a short time and then
// fails with DumperProblem::Busy, having sent nothing.
std::recursive_mutex& dumperConversationMutex();
class DumperConversation {
public:
    explicit DumperConversation(std::recursive_mutex& mutex);
    ~DumperConversation();
    DumperConversation(const DumperConversation&) = delete;
    DumperConversation& operator=(const DumperConversation&) = delete;

private:
    std::recursive_mutex& mutex_;
};

// Why the last search for the dumper, or the last transfer, failed beyond a
// dumper that is simply not there.
enum class DumperProblem {
    None,
    Busy,     // another program holds the dumper's volume
    Refused,  // a dumper file of the volume is a link or not a regular file of it
    // The volume cannot be read around the system's cache: a cached answer
    // could be stale, so nothing was read.
    NoDirectIo,
};
DumperProblem dumperProblem();
// The root of the volume the problem concerns.
std::string dumperProblemVolume();
// The reads and command writes made on dumper files so far in this process
// (a dump report counts those of its run).
uint64_t dumperTransactionCount();
// How long a conversation waits for another program to finish (default 3 s).
void setDumperBusyWait(int milliseconds);

// The path of one of the dumper's files on the current volume.
std::string dumperFilePath(const char* fileName);

// Scans the removable volumes from D: to Z: (letter 0) or examines one volume.
// A failed search forgets the letter, so the next search scans again.
bool findDumper(char letter);
// Examines one volume: removable, label, and a readable identity.
bool checkDrive(char letter);

// Uncached read of `length` bytes at `offset` of a file on the dumper; returns
// the bytes delivered, 0 on failure. Below 1024 bytes a 2048-byte block is read
// from the 1024-aligned offset and the window copied out of it.
uint32_t readDeviceFile(const std::string& path, uint8_t* buffer, uint32_t length, uint32_t offset);
// Stamps marker and CRC into each 512-byte frame and writes them all in one
// create-or-replace write of the command file. Returns the bytes written.
uint32_t sendCommand(uint8_t* frames, uint32_t byteCount);

// Plain read of a file on the computer; 0 on failure or a null buffer. Only a
// regular file is read, and the open never waits: a folder, a FIFO or a
// device gives 0 at once.
uint32_t readHostFile(const std::string& path, uint8_t* buffer, uint32_t length, uint32_t offset);
// True when the path names a regular file (after its symlinks).
bool isRegularHostFile(const std::string& path);

// Whether two names of files on the computer that differ in case only name
// the same file: on Windows they do, on Linux they name two.
bool hostFileNamesIgnoreCase();

// Why writeHostFile wrote nothing.
enum class HostWriteProblem {
    None,
    // The new contents do not fit on the disk: nothing was written and the old
    // file, if any, is as it was.
    NoSpace,
    // A FIFO that nothing reads from: nothing was written.
    NoReader,
    // Written in place (a file with other hard links, say) and then failed
    // after the old contents had begun to change: the file holds part of the
    // new contents.
    PartlyWritten,
    // Anything else (a missing folder, no permission, an I/O error); the old
    // file, if any, is as it was.
    Failed,
};

// Creates a file on the computer or replaces its contents; returns the bytes
// written, 0 on any failure (and why, when `problem` is given). A symlink is
// followed: the file it points to gets the data. A regular file is replaced
// through a temporary file in its folder (flushed, given the old file's
// permission bits, owner and extended attributes, renamed over it, the folder
// flushed), so a failed or interrupted write leaves the old contents. What
// that would harm is written in place instead: a device or FIFO (opened
// without waiting: a FIFO without a reader fails at once), a file with other
// hard links, a file in a folder where no new file can be created, and a file
// whose owner or attributes the new file cannot be given. In place, the room
// for the new contents is reserved and the part beyond the old end written
// first; when it does not fit, nothing of the old file changes (NoSpace).
uint32_t writeHostFile(const std::string& path, const uint8_t* buffer, uint32_t length,
                       HostWriteProblem* problem = nullptr);

// How createHostFile ended.
enum class HostCreateStatus {
    Created,     // written whole and flushed to the disk, its name too
    Exists,      // a file of that name exists; nothing was touched
    NoNewFile,   // the folder takes no new file
    NotWhole,    // the disk did not take the whole file; none is left
    NotFlushed,  // the data could not be flushed to the disk; none is left
};

// Creates a new file on the computer, never one that exists (exclusively, so
// that no older file is replaced), with `length` bytes; the data and the
// new name are flushed to the disk before it returns. A failed write leaves
// no partial file.
HostCreateStatus createHostFile(const std::string& path, const uint8_t* data, uint32_t length);

// Where a write of writeHostFile(path) lands: the absolute path after the
// symlinks of its last component and of its folders; empty when its folder
// does not exist or the links loop.
std::string resolvedHostPath(const std::string& path);

// True when `path` (resolved as writeHostFile would) lies on a dumper's volume:
// on the filesystem or under the root of a removable volume that carries a
// dumper's identity file. A file there is the dumper's own, never the user's.
bool isOnDumperVolume(const std::string& path);
