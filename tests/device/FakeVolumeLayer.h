// An in-memory volume layer for the link's own tests: volumes by letter with
// files in memory, and a record of every uncached read and command write.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "device/platform/VolumeLayer.h"

// Answers the volume layer's calls from a map of letters to in-memory files, which a test fills in
// directly. Reads and writes both resolve their path through find, which relies on the
// three-character "X:/" prefix that filePath builds. Reads are logged on entry, so failed ones
// appear too, while writes are logged only once the data is stored. A write replaces the file's
// bytes, so a later read sees them.
class FakeVolumeLayer : public platform::VolumeLayer {
public:
    struct Volume {
        bool removable = true;
        std::string label;
        std::map<std::string, std::vector<uint8_t>> files;  // by file name
    };
    struct Read {
        std::string path;
        uint32_t offset;
        uint32_t length;
    };

    std::map<char, Volume> volumes;
    std::vector<Read> reads;
    std::vector<std::vector<uint8_t>> writes;
    std::vector<char> examined;  // letters whose type was asked for

    uint32_t driveMask() override {
        uint32_t mask = 0;
        // Keys must be capital letters: 'D' sets bit 3, while 'a' would shift by 32, which is
        // undefined for a 32-bit value.
        for (const auto& v : volumes)
            mask |= 1u << (v.first - 'A');
        return mask;
    }
    bool isRemovable(char letter) override {
        // Logged before the lookup, so letters without a volume are recorded too.
        examined.push_back(letter);
        auto it = volumes.find(letter);
        return it != volumes.end() && it->second.removable;
    }
    bool volumeLabel(char letter, std::string* label) override {
        auto it = volumes.find(letter);
        if (it == volumes.end())
            return false;
        *label = it->second.label;
        return true;
    }
    std::string rootPath(char letter) override { return std::string(1, letter) + ":"; }
    std::string filePath(char letter, const char* name) override {
        return std::string(1, letter) + ":/" + name;
    }
    platform::IoStatus readUncached(const std::string& path, uint32_t offset, uint8_t* buffer,
                                    uint32_t length, uint32_t* delivered) override {
        reads.push_back({path, offset, length});
        *delivered = 0;
        std::vector<uint8_t>* file = find(path);
        if (!file)
            return platform::IoStatus::NotFound;
        // Like an unbuffered read, this takes whole 512-byte sectors only; a missing file is
        // reported first, whatever the alignment.
        if (offset % 512 || length % 512)
            return platform::IoStatus::InvalidArgument;
        // Reading at or past the end is Ok with 0 bytes delivered. A 1000-byte file read at 512
        // for 1024 bytes delivers 488.
        if (offset < file->size()) {
            *delivered = std::min<uint32_t>(length, static_cast<uint32_t>(file->size() - offset));
            std::memcpy(buffer, file->data() + offset, *delivered);
        }
        return platform::IoStatus::Ok;
    }
    platform::IoStatus writeReplacing(const std::string& path, const uint8_t* data, uint32_t length,
                                      uint32_t* written) override {
        // With create set, only an unknown letter or a path under three characters fails.
        std::vector<uint8_t>* file = find(path, true);
        if (!file)
            return platform::IoStatus::NotFound;
        file->assign(data, data + length);
        writes.push_back(*file);
        *written = length;
        return platform::IoStatus::Ok;
    }

private:
    std::vector<uint8_t>* find(const std::string& path, bool create = false) {
        if (path.size() < 3)
            return nullptr;
        auto v = volumes.find(path[0]);
        if (v == volumes.end())
            return nullptr;
        const std::string name = path.substr(3);
        auto f = v->second.files.find(name);
        if (f == v->second.files.end()) {
            if (!create)
                return nullptr;
            // Inserts an empty file; map elements stay in place, so the pointer survives later
            // insertions.
            return &v->second.files[name];
        }
        return &f->second;
    }
};

// Installs a fake layer for one test and puts the system's back afterwards.
class ScopedFakeLayer {
public:
    ScopedFakeLayer() { platform::setVolumeLayer(&layer); }
    // Runs before the member layer is destroyed, so the installed pointer never dangles.
    ~ScopedFakeLayer() { platform::setVolumeLayer(nullptr); }
    FakeVolumeLayer layer;
};
