#include "emulator/FuseFrontEnd.h"

#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <fuse_lowlevel.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "device/platform/VolumeLayer.h"

namespace emu {

namespace {

EmulatedDumper& dumperOf() {
    return *static_cast<EmulatedDumper*>(fuse_get_context()->private_data);
}

// "/CMD.CMD" -> "CMD.CMD"; empty for anything that is not one of our files.
std::string fileOf(const char* path) {
    if (path[0] != '/') {
        return {};
    }
    const std::string name = path + 1;
    return EmulatedDumper::isDumperFile(name) ? name : std::string();
}

int errnoOf(EmulatedDumper::Result result) {
    switch (result) {
        case EmulatedDumper::Result::Ok:
            return 0;
        case EmulatedDumper::Result::NoSuchFile:
            return -ENOENT;
        case EmulatedDumper::Result::Misaligned:
            return -EINVAL;
        case EmulatedDumper::Result::Unplugged:
        case EmulatedDumper::Result::DeviceError:
            break;
    }
    return -EIO;
}

const time_t kStartTime = std::time(nullptr);

// --freeze-while: the request waits, unanswered, while the file exists. A
// stopping emulator (SIGTERM, fusermount3 -u of an idle volume) answers it
// with an I/O error.
bool answeredAfterFreeze() {
    const std::string& file = dumperOf().options().freezeWhile;
    if (file.empty()) {
        return true;
    }
    struct fuse_session* session = fuse_get_session(fuse_get_context()->fuse);
    while (::access(file.c_str(), F_OK) == 0) {
        if (fuse_session_exited(session)) {
            return false;
        }
        ::usleep(20000);
    }
    return true;
}

// Wine takes the label and the serial number of a drive mapped to a folder
// from these files in its root; served, read-only, only when asked for. The
// serial is the one the Windows programs know the emulated dumper by.
struct WineDriveFile {
    const char* name;
    std::string (*text)();
};

std::string wineLabelText() {
    return dumperOf().options().label + "\n";
}

std::string wineSerialText() {
    char text[16];
    std::snprintf(text, sizeof text, "%08X\n", platform::kEmulatedDumperVolumeSerial);
    return text;
}

const WineDriveFile kWineDriveFiles[] = {{".windows-label", wineLabelText},
                                         {".windows-serial", wineSerialText}};

const WineDriveFile* wineDriveFileOf(const char* path) {
    if (!dumperOf().options().wineDriveFiles || path[0] != '/') {
        return nullptr;
    }
    for (const WineDriveFile& file : kWineDriveFiles) {
        if (std::strcmp(path + 1, file.name) == 0) {
            return &file;
        }
    }
    return nullptr;
}

int getattrOp(const char* path, struct stat* st, struct fuse_file_info*) {
    if (!answeredAfterFreeze()) {
        return -EIO;
    }
    std::memset(st, 0, sizeof *st);
    st->st_uid = getuid();
    st->st_gid = getgid();
    st->st_atime = st->st_mtime = st->st_ctime = kStartTime;
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (const WineDriveFile* wine = wineDriveFileOf(path)) {
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = static_cast<off_t>(wine->text().size());
        return 0;
    }
    const std::string file = fileOf(path);
    if (file.empty()) {
        return -ENOENT;
    }
    const std::string& link = dumperOf().options().commandFileLink;
    if (file == EmulatedDumper::kCommandFile && !link.empty()) {
        st->st_mode = S_IFLNK | 0777;
        st->st_nlink = 1;
        st->st_size = static_cast<off_t>(link.size());
        return 0;
    }
    st->st_mode = S_IFREG | (file == EmulatedDumper::kCommandFile ? 0644 : 0444);
    st->st_nlink = 1;
    st->st_size = dumperOf().fileSize(file);
    st->st_blksize = EmulatedDumper::kSectorSize;
    st->st_blocks = (st->st_size + 511) / 512;
    return 0;
}

int readlinkOp(const char* path, char* buffer, size_t size) {
    if (!answeredAfterFreeze()) {
        return -EIO;
    }
    const std::string& link = dumperOf().options().commandFileLink;
    if (fileOf(path) != EmulatedDumper::kCommandFile || link.empty() || size == 0) {
        return -EINVAL;
    }
    std::snprintf(buffer, size, "%s", link.c_str());
    return 0;
}

int readdirOp(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, struct fuse_file_info*,
              enum fuse_readdir_flags) {
    if (!answeredAfterFreeze()) {
        return -EIO;
    }
    if (std::strcmp(path, "/") != 0) {
        return -ENOENT;
    }
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    for (const char* name :
         {EmulatedDumper::kIdentityFile, EmulatedDumper::kCommandFile, EmulatedDumper::kDataFile}) {
        fill(buffer, name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    if (dumperOf().options().wineDriveFiles) {
        for (const WineDriveFile& file : kWineDriveFiles) {
            fill(buffer, file.name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
        }
    }
    return 0;
}

int openFile(const char* path, struct fuse_file_info* fi) {
    if (wineDriveFileOf(path)) {
        return (fi->flags & O_ACCMODE) == O_RDONLY ? 0 : -EACCES;
    }
    const std::string file = fileOf(path);
    if (file.empty()) {
        return -ENOENT;
    }
    EmulatedDumper& dumper = dumperOf();
    if (!dumper.pluggedIn()) {
        return -EIO;
    }
    const bool writing = (fi->flags & O_ACCMODE) != O_RDONLY;
    if (writing && file != EmulatedDumper::kCommandFile) {
        return -EACCES;
    }
    if (writing && (fi->flags & O_TRUNC)) {
        dumper.truncateCommandFile();
    }
    fi->direct_io = 1;
    fi->keep_cache = 0;
    return 0;
}

int openOp(const char* path, struct fuse_file_info* fi) {
    if (!answeredAfterFreeze()) {
        return -EIO;
    }
    return openFile(path, fi);
}

int createOp(const char* path, mode_t, struct fuse_file_info* fi) {
    if (!answeredAfterFreeze()) {
        return -EIO;
    }
    // Only the command file can be "created", and it always exists already.
    return fileOf(path) == EmulatedDumper::kCommandFile ? openFile(path, fi) : -EACCES;
}

int readOp(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info*) {
    if (!answeredAfterFreeze()) {
        return -EIO;
    }
    if (const WineDriveFile* wine = wineDriveFileOf(path)) {
        const std::string text = wine->text();
        if (offset < 0 || static_cast<uint64_t>(offset) >= text.size()) {
            return 0;
        }
        const size_t n = std::min(size, text.size() - static_cast<size_t>(offset));
        std::memcpy(buffer, text.data() + offset, n);
        return static_cast<int>(n);
    }
    const std::string file = fileOf(path);
    if (file.empty()) {
        return -ENOENT;
    }
    if (offset < 0 || offset > UINT32_MAX || size > UINT32_MAX) {
        return -EINVAL;
    }
    uint32_t delivered = 0;
    const EmulatedDumper::Result result =
        dumperOf().read(file, static_cast<uint32_t>(offset), reinterpret_cast<uint8_t*>(buffer),
                        static_cast<uint32_t>(size), &delivered);
    return result == EmulatedDumper::Result::Ok ? static_cast<int>(delivered) : errnoOf(result);
}

int writeOp(const char* path, const char* data, size_t size, off_t offset, struct fuse_file_info*) {
    if (!answeredAfterFreeze()) {
        return -EIO;
    }
    const std::string file = fileOf(path);
    if (file != EmulatedDumper::kCommandFile) {
        return file.empty() ? -ENOENT : -EACCES;
    }
    if (offset < 0 || offset > UINT32_MAX || size > UINT32_MAX) {
        return -EINVAL;
    }
    const EmulatedDumper::Result result = dumperOf().writeCommandData(
        static_cast<uint32_t>(offset), reinterpret_cast<const uint8_t*>(data),
        static_cast<uint32_t>(size));
    return result == EmulatedDumper::Result::Ok ? static_cast<int>(size) : errnoOf(result);
}

int truncateOp(const char* path, off_t size, struct fuse_file_info*) {
    if (!answeredAfterFreeze()) {
        return -EIO;
    }
    const std::string file = fileOf(path);
    if (file != EmulatedDumper::kCommandFile) {
        return file.empty() ? -ENOENT : -EACCES;
    }
    if (size != 0) {
        return -EINVAL;
    }
    dumperOf().truncateCommandFile();
    return 0;
}

int releaseOp(const char* path, struct fuse_file_info* fi) {
    // The write is over: a frame still incomplete will never be completed.
    if (fileOf(path) == EmulatedDumper::kCommandFile && (fi->flags & O_ACCMODE) != O_RDONLY) {
        dumperOf().endCommandWrite();
    }
    return 0;
}

int fsyncOp(const char* path, int, struct fuse_file_info*) {
    if (!answeredAfterFreeze()) {
        return -EIO;
    }
    // Frames run as they arrive, so nothing waits in a cache here; a dumper that
    // is gone fails the flush as a real one's volume would.
    if (fileOf(path).empty()) {
        return -ENOENT;
    }
    return dumperOf().pluggedIn() ? 0 : -EIO;
}

int statfsOp(const char*, struct statvfs* st) {
    if (!answeredAfterFreeze()) {
        return -EIO;
    }
    std::memset(st, 0, sizeof *st);
    st->f_bsize = st->f_frsize = EmulatedDumper::kSectorSize;
    st->f_blocks = (EmulatedDumper::kIdentityFileSize + EmulatedDumper::kDataFileSize) / 512 + 1;
    st->f_namemax = 255;
    return 0;
}

void* initOp(struct fuse_conn_info* conn, struct fuse_config* config) {
    config->direct_io = 1;
    config->kernel_cache = 0;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    // O_TRUNC reaches open() instead of a separate truncate.
    conn->want |= conn->capable & FUSE_CAP_ATOMIC_O_TRUNC;
    // The pieces of one large command-file write must arrive in order, one after
    // the other, as frames run when they complete.
    conn->want &= ~FUSE_CAP_ASYNC_DIO;
    return fuse_get_context()->private_data;
}

}  // namespace

std::string escapeFuseOption(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\' || c == ',') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

bool serveMount(EmulatedDumper& dumper, const std::string& mountPoint, bool foreground,
                std::string* error) {
    struct fuse_operations ops;
    std::memset(&ops, 0, sizeof ops);
    ops.getattr = getattrOp;
    ops.readlink = readlinkOp;
    ops.readdir = readdirOp;
    ops.open = openOp;
    ops.create = createOp;
    ops.read = readOp;
    ops.write = writeOp;
    ops.truncate = truncateOp;
    ops.release = releaseOp;
    ops.fsync = fsyncOp;
    ops.statfs = statfsOp;
    ops.init = initOp;

    const std::string mountOptions =
        "fsname=" + escapeFuseOption(dumper.options().label) + ",subtype=fcdumper-emu";
    std::vector<std::string> words = {"fcdumper-emu", "-o", mountOptions};
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    struct fuse_args args = FUSE_ARGS_INIT(static_cast<int>(argv.size()), argv.data());
    struct fuse* fuse = fuse_new(&args, &ops, sizeof ops, &dumper);
    if (!fuse) {
        *error = "cannot set up the filesystem (libfuse refused the options)";
        return false;
    }
    if (fuse_mount(fuse, mountPoint.c_str()) != 0) {
        fuse_destroy(fuse);
        *error = "cannot mount at " + mountPoint + " (is /dev/fuse usable and the folder empty?)";
        return false;
    }
    struct fuse_session* session = fuse_get_session(fuse);
    bool ok = fuse_set_signal_handlers(session) == 0;
    if (!ok) {
        *error = "cannot install the signal handlers";
    } else if (fuse_daemonize(foreground ? 1 : 0) != 0) {
        *error = "cannot detach from the terminal";
        ok = false;
    } else {
        // One request at a time: the dumper serves one conversation anyway.
        fuse_loop(fuse);
    }
    fuse_remove_signal_handlers(session);
    fuse_unmount(fuse);
    fuse_destroy(fuse);
    return ok;
}

}  // namespace emu
