// Tests that run this build's fcdumper-cli on files they write: a fresh folder
// per test (dir_), a writer for its files, and a run of one command that
// collects the exit status, standard output and standard error apart. The
// command's data home is dir_/data, so no catalogue or script of the user's
// reaches it.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

class CliFileTest : public ::testing::Test {
protected:
    // command: the CLI command the test runs, "verify" or "db-entry".
    explicit CliFileTest(std::string command) : command_(std::move(command)) {}

    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "fc-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Each argument reaches the program as one word.
    CliResult run(const std::vector<std::string>& args) {
        std::string command = "ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME='" +
                              (dir_ / "data").string() + "' '" FC_BIN_DIR "/fcdumper-cli' " +
                              command_;
        for (const std::string& a : args) {
            command += " '" + a + "'";
        }
        const std::filesystem::path out = dir_ / "stdout";
        const std::filesystem::path err = dir_ / "stderr";
        command += " >'" + out.string() + "' 2>'" + err.string() + "'";
        CliResult result;
        const int status = std::system(command.c_str());
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readFile(out);
        result.err = readFile(err);
        return result;
    }

    std::filesystem::path dir_;

private:
    std::string command_;
};
