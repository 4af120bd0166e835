// Info's probe of a cartridge that neither the game database nor the
// catalogue knows: the optional `probe` entry of the board's mapper script
// finds CHR RAM or ROM and the PRG and CHR sizes by mirrors, with few
// transactions (mapper/README.md). Messages in the context "MainTab".
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "identification/InfoFlow.h"

// How long a probe may run: Info waits for it, and no Cancel reaches it.
constexpr int kProbeTimeLimitMs = 10000;

// Runs the probe of `mapper`'s script (the user's own when there is one, as
// a launch chooses it) against the cartridge in the slot, through a dumper
// that is found and initialized, and says what it found ("Probed: PRG 128K,
// CHR RAM") or why it proposes nothing: no script, no probe, reads that
// differ the second time, a script error, or sizes the settings do not offer.
std::optional<ProbedSizes> probeCartridge(int mapper,
                                          const std::function<void(const QString&)>& say);
