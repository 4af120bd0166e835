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
// without a list entry is not taken. Nothing is chosen before the flow runs:
// every field it may set starts unset.
constexpr int kUnset = -1;

CartridgeSettings unchosen(std::optional<int> mapper, bool oldAdapter) {
    CartridgeSettings settings;
    // --mapper N: the mapper an unknown cartridge is probed as.
    settings.mmcType = mapper.value_or(kUnset);
    settings.mirType = kUnset;
    settings.prgSize = kUnset;
    settings.chrSize = kUnset;
    settings.ramSize = kUnset;
    settings.oldAdapter = oldAdapter;
    return settings;
}

struct Choice {
    const char* option;
    const char* unit;
    int value;  // kUnset when the flow did not set it
    const OptionEntry* entry;
};

template <typename Table>
Choice choice(const char* option, const char* unit, const Table& table, int value) {
    return {option, unit, value, value == kUnset ? nullptr : findOptionByValue(table, value)};
}

std::vector<Choice> choices(const CartridgeSettings& s) {
    return {choice("--mirroring", " (mirroring code)", mirTypeOptions, s.mirType),
            choice("--prg", " bytes", prgSizeOptions, s.prgSize),
            choice("--chr", " bytes", chrSizeOptions, s.chrSize),
            choice("--ram", " bytes", ramSizeOptions, s.ramSize)};
}

// Whether the flow chose any setting the lists offer (or another mapper).
bool chose(const CartridgeSettings& before, const CartridgeSettings& after) {
    if (after.mmcType != before.mmcType) {
        return true;
    }
    for (const Choice& c : choices(after)) {
        if (c.entry) {
            return true;
        }
    }
    return false;
}

// "--mapper 0 --mirroring HORIZONTAL --prg 16K --chr 8K --ram NONE". A value
// the lists do not have is left out and explained in *unlisted.
std::string options(const CartridgeSettings& s, std::vector<std::string>* unlisted) {
    std::string out;
    if (s.mmcType >= 0 && s.mmcType <= 255) {
        out = "--mapper " + std::to_string(s.mmcType);
    }
    for (const Choice& c : choices(s)) {
        if (c.entry) {
            // The list labels have blanks ("16 K"); an option value must not.
            std::string label = c.entry->label;
            label.erase(std::remove(label.begin(), label.end(), ' '), label.end());
            out += (out.empty() ? "" : " ") + std::string(c.option) + " " + label;
        } else if (c.value != kUnset) {
            unlisted->push_back(std::string(c.option) + ": the list has no entry for " +
                                std::to_string(c.value) + c.unit + "; choose one by hand.");
        }
    }
    return out;
}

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
    const CartridgeSettings before = unchosen(mapper, oldAdapter);
    CartridgeSettings settings = before;
    const bool identified = runInfoFlow(output, settings);
    // As in the panel, a mapper outside the list is not taken.
    if (settings.mmcType < 0 || settings.mmcType > 255) {
        settings.mmcType = before.mmcType;
    }
    if (identified || chose(before, settings)) {
        std::vector<std::string> unlisted;
        std::printf("%s\n", options(settings, &unlisted).c_str());
        for (const std::string& line : unlisted) {
            std::printf("%s\n", line.c_str());
        }
    }
    std::fflush(stdout);
    return identified ? kExitSuccess : kExitFailure;
}
