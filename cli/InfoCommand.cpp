#include "cli/InfoCommand.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "cli/CatalogueOptions.h"
#include "cli/CliCommand.h"
#include "identification/InfoFlow.h"
#include "operations/BoardProbe.h"
#include "shell/SettingsOptions.h"

namespace {

const CliCommand& command() {
    for (const CliCommand& c : cliCommands()) {
        if (std::string(c.name) == "info") {
            return c;
        }
    }
    return cliCommands().front();
}

// The settings the Info flow chooses, with the panel's rule that a value
// without a list entry is not taken. Nothing is chosen before the flow runs.
class ChosenSettings : public CartridgeSettingsSink {
public:
    // --mapper N: the mapper an unknown cartridge is probed as.
    explicit ChosenSettings(std::optional<int> mapper) : given_(mapper) {}

    int currentMmcType() const override { return mapper_ ? *mapper_ : given_.value_or(-1); }
    // Whether the flow chose any setting.
    bool chose() const {
        return mapper_ || mir_.chosen || prg_.chosen || chr_.chosen || ram_.chosen;
    }

    void selectMmcType(int mapper) override {
        if (mapper >= 0 && mapper <= 255) {
            mapper_ = mapper;
        }
    }
    void selectPrgSize(int bytes) override { select(prgSizeOptions, bytes, &prg_); }
    void selectChrSize(int bytes) override { select(chrSizeOptions, bytes, &chr_); }
    void selectMirType(int code) override { select(mirTypeOptions, code, &mir_); }
    void setPrgCRC(int) override {}
    void selectRamSize(int bytes) override { select(ramSizeOptions, bytes, &ram_); }

    // "--mapper 0 --mirroring HORIZONTAL --prg 16K --chr 8K --ram NONE". A value
    // the lists do not have is left out and explained in *unlisted.
    std::string options(std::vector<std::string>* unlisted) const {
        std::string out;
        if (mapper_ || given_) {
            out = "--mapper " + std::to_string(mapper_ ? *mapper_ : *given_);
        }
        for (const Choice* c : {&mir_, &prg_, &chr_, &ram_}) {
            if (c->chosen) {
                // The list labels have blanks ("16 K"); an option value must not.
                std::string label = c->chosen->label;
                label.erase(std::remove(label.begin(), label.end(), ' '), label.end());
                out += (out.empty() ? "" : " ") + std::string(c->option) + " " + label;
            } else if (c->asked) {
                unlisted->push_back(std::string(c->option) + ": the list has no entry for " +
                                    std::to_string(*c->asked) + c->unit + "; choose one by hand.");
            }
        }
        return out;
    }

private:
    struct Choice {
        const char* option;
        const char* unit;
        const OptionEntry* chosen = nullptr;
        std::optional<int> asked;
    };

    template <typename Table>
    static void select(const Table& table, int value, Choice* choice) {
        choice->asked = value;
        if (const OptionEntry* entry = findOptionByValue(table, value)) {
            choice->chosen = entry;
        }
    }

    std::optional<int> given_;
    std::optional<int> mapper_;
    Choice mir_{"--mirroring", " (mirroring code)", nullptr, std::nullopt};
    Choice prg_{"--prg", " bytes", nullptr, std::nullopt};
    Choice chr_{"--chr", " bytes", nullptr, std::nullopt};
    Choice ram_{"--ram", " bytes", nullptr, std::nullopt};
};

}  // namespace

int runInfoCommand(const std::vector<std::string>& args) {
    bool oldAdapter = false;
    QStringList catalogues;
    std::optional<int> mapper;
    for (size_t i = 0; i < args.size(); ++i) {
        bool missing = false;
        std::string value;
        if (args[i] == "--old-adapter") {
            oldAdapter = true;
        } else if (args[i] == "--mapper" || args[i].rfind("--mapper=", 0) == 0) {
            if (args[i] == "--mapper") {
                if (i + 1 >= args.size()) {
                    return usageError(command(), "--mapper needs a value");
                }
                value = args[++i];
            } else {
                value = args[i].substr(std::string("--mapper=").size());
            }
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || number < 0 || number > 255) {
                return usageError(command(),
                                  "--mapper takes a number from 0 to 255, not '" + value + "'");
            }
            mapper = static_cast<int>(number);
        } else if (takeCatalogueOption(args, &i, &catalogues, &missing)) {
            if (missing) {
                return usageError(command(), "--catalogue needs a FILE");
            }
        } else {
            return usageError(command(), "unexpected argument '" + args[i] + "'");
        }
    }
    // The probe finds the mapper scripts beside the program.
    int argc = 1;
    char name[] = "fcdumper-cli";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    for (const QString& line : loadCatalogues(catalogues)) {
        std::printf("%s\n", line.toUtf8().constData());
    }
    InfoFlowOutput output;
    output.say = [](const QString& text) {
        // One console entry, one line; the console's "\r\n" become line breaks,
        // and an entry of a line break alone an empty line.
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (line == QStringLiteral("\n")) {
            line.clear();
        }
        std::printf("%s\n", line.toUtf8().constData());
    };
    output.separator = [] {
        std::printf("----------------------------------------------------------------\n");
    };
    output.probe = [&output](int board) -> std::optional<ProbedSizes> {
        if (board < 0) {
            output.say(
                QStringLiteral("Give --mapper N to probe the PRG and CHR sizes as that "
                               "board."));
            return std::nullopt;
        }
        return probeCartridge(board, output.say);
    };
    ChosenSettings settings(mapper);
    const bool identified = runInfoFlow(oldAdapter, output, settings);
    if (identified || settings.chose()) {
        std::vector<std::string> unlisted;
        std::printf("%s\n", settings.options(&unlisted).c_str());
        for (const std::string& line : unlisted) {
            std::printf("%s\n", line.c_str());
        }
    }
    std::fflush(stdout);
    return identified ? kExitSuccess : kExitFailure;
}
