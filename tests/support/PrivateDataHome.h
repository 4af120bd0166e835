// The user's data folder of a test process: a fresh temporary folder as
// XDG_DATA_HOME for the whole run (and for the programs it starts), removed
// at the end. Nothing of the real user's scripts, catalogues or save backups
// is seen, and nothing lands there.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class PrivateDataHome {
public:
    PrivateDataHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fc-data-home-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            path_ = made;
            setenv("XDG_DATA_HOME", made, 1);
        }
    }
    ~PrivateDataHome() {
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
    PrivateDataHome(const PrivateDataHome&) = delete;
    PrivateDataHome& operator=(const PrivateDataHome&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
