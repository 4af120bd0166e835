// The natives that only a board's probe and size queries get (`probe`,
// `dump_limits`): a safe test for CHR RAM, CRC-32 digests of bus windows, and
// the mirror search that finds how much ROM a board holds from the windows a
// script selects. Beside them such a query gets cpu_write, cpu_peek, ppu_peek
// and show_log (registerQueryNatives, ScriptNatives.h).
#pragma once

#include <squirrel.h>

#include <QString>

// What the probe natives noted during one VM's run.
struct ProbeSession {
    // Which read gave another answer the second time; empty while none did.
    // A query that saw it proposes nothing.
    QString unstable;
};

// Binds ppu_ram_test, cpu_crc, ppu_crc and mirror_size into the root table.
// The session must outlive the VM.
void registerProbeNatives(HSQUIRRELVM v, ProbeSession* session);
