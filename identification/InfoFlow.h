// The Info sequence: find the dumper, show its label and firmware, read the
// cartridge's top 8 KiB twice, identify it in the game database, print what
// is known and set the cartridge settings. QtCore only: the main tab's
// push_info, `fcdumper-cli info` and the tests share it.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "identification/CartridgeSettings.h"

struct GameDatabase;

// The sizes a board's probe found: PRG and CHR ROM in bytes, CHR 0 for CHR RAM.
struct ProbedSizes {
    int prgSize = 0;
    int chrSize = 0;
};

struct InfoFlowOutput {
    std::function<void(const QString&)> say;  // one console entry (MainTab::info)
    std::function<void()> separator;          // Console::appendSeparator
    // The name of the identified cartridge (a game database title, or what the
    // catalogue's candidates are called) and the tail CRC it was found by,
    // when a run identified one.
    std::function<void(const QString& name, uint32_t tailCrc)> identified;
    // Probes a cartridge that neither the database nor the catalogue settles
    // with the script of `mapper` (operations/BoardProbe.h), saying what it
    // found; the sizes it proposes, or none. Called with -1 when the settings
    // hold no mapper (the caller may say how to give one). Unset: nothing is
    // probed.
    std::function<std::optional<ProbedSizes>(int mapper)> probe;
};

// Runs the whole sequence once, initializing the dumper with the settings'
// oldAdapter; lines are translated in the context "MainTab". True when the
// cartridge was found in the database, or its catalogue candidates agreed,
// and the settings were set. A cartridge neither settles is probed for the
// mapper its catalogue candidates share, else for the settings' mmcType
// (none when it is negative), and the sizes the probe proposes are set (with
// that mapper); on every other path the settings are left as they were.
// Values are set as they were found: whoever shows the settings keeps only
// those its lists offer (Settings::select).
bool runInfoFlow(const InfoFlowOutput& output, CartridgeSettings& settings);
// The same against another pair of tables (tests).
bool runInfoFlow(const InfoFlowOutput& output, CartridgeSettings& settings,
                 const GameDatabase& database);
