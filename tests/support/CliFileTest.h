// Tests that run this build's fcdumper-cli on files they write: a fresh folder
// per test (dir_), a writer for its files, and a run of one command that
// collects the exit status, standard output and standard error apart. The
// command's data home is dir_/data, so no catalogue or script of the user's
// reaches it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"

using CliResult = testsupport::ProgramResult;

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
        testsupport::writeBytes(path, bytes);
        return path.string();
    }

    static std::string readFile(const std::filesystem::path& path) {
        return testsupport::readText(path);
    }

    // Each argument reaches the program as one word.
    CliResult run(const std::vector<std::string>& args) {
        std::string arguments = command_;
        for (const std::string& a : args) {
            arguments += " " + testsupport::shellQuoted(a);
        }
        return testsupport::cli(
            arguments, "XDG_DATA_HOME=" + testsupport::shellQuoted((dir_ / "data").string()) + " ");
    }

    std::filesystem::path dir_;

private:
    std::string command_;
};
