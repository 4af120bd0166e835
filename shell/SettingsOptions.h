// The fixed choices of the settings panel: each list entry shows a label and
// stands for a value (bytes, or a mirroring code). The labels are data and are
// never translated.
#pragma once

#include <array>

struct OptionEntry {
    int index;          // position in its list
    int value;          // bytes, or the mirroring code for mirTypeOptions
    const char* label;  // at most 15 characters
};

inline constexpr std::array<OptionEntry, 8> prgSizeOptions{{
    {0, 16384, "16 K"},
    {1, 32768, "32 K"},
    {2, 65536, "64 K"},
    {3, 131072, "128 K"},
    {4, 262144, "256 K"},
    {5, 524288, "512 K"},
    {6, 1048576, "1024 K"},
    {7, 2097152, "2048 K"},
}};

// 0 means the cartridge has no CHR ROM.
inline constexpr std::array<OptionEntry, 9> chrSizeOptions{{
    {0, 0, "NONE"},
    {1, 8192, "8 K"},
    {2, 16384, "16 K"},
    {3, 32768, "32 K"},
    {4, 65536, "64 K"},
    {5, 131072, "128 K"},
    {6, 262144, "256 K"},
    {7, 524288, "512 K"},
    {8, 1048576, "1024 K"},
}};

inline constexpr std::array<OptionEntry, 4> ramSizeOptions{{
    {0, 0, "NONE"},
    {1, 8192, "8K"},
    {2, 16384, "16K"},
    {3, 32768, "32K"},
}};

// Mirroring codes as the game database and the iNES header writer use them:
// 0 vertical, 1 horizontal, 3 auto, 4 four-screen; 2 is not used.
inline constexpr std::array<OptionEntry, 4> mirTypeOptions{{
    {0, 3, "AUTO"},
    {1, 1, "HORIZONTAL"},
    {2, 0, "VERTICAL"},
    {3, 4, "4-SCREEN"},
}};

// The first entry whose value equals `value`, or nullptr.
template <typename Table>
const OptionEntry* findOptionByValue(const Table& table, int value) {
    for (const OptionEntry& entry : table) {
        if (entry.value == value) {
            return &entry;
        }
    }
    return nullptr;
}

// The entry at list position `index`, or nullptr when there is none.
template <typename Table>
const OptionEntry* optionAt(const Table& table, int index) {
    if (index < 0 || index >= static_cast<int>(table.size())) {
        return nullptr;
    }
    return &table[static_cast<size_t>(index)];
}
