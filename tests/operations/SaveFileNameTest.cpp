// How saved files are named: the name proposed for the identified cartridge
// and the suffix a typed name gets from the dialog's filter.
#include <gtest/gtest.h>

#include "operations/SaveFileName.h"

namespace {

// The Dump dialog proposes the identified name; what a file system would
// refuse in it is replaced.
TEST(SafeFileName, KeepsWhatEveryFileSystemTakes) {
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"Chubby Cherub (USA)", "Chubby Cherub (USA)"},
        {"Dr. Mario (Japan, USA)", "Dr. Mario (Japan, USA)"},
        {"A/B\\C:D*E?F\"G<H>I|J", "A_B_C_D_E_F_G_H_I_J"},
        {"Tab\there", "Tab_here"},
        {"Ends in dots... ", "Ends in dots"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"Console", "Console"},
        {"...", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(safeFileName(QString::fromUtf8(c.name)).toStdString(), c.safe) << c.name;
    }
    EXPECT_EQ(safeFileName(QString::fromUtf8("ドラゴンクエスト")),
              QString::fromUtf8("ドラゴンクエスト"));
}

TEST(SaveFileName, ATypedNameWithoutSuffixGetsTheFilters) {
    const char* const nes = "FC/NES Rom (*.nes)";
    const char* const sav = "FC/NES Save (*.sav)";
    const struct {
        const char* path;
        const char* filter;
        const char* saved;
    } cases[] = {
        {"/home/user/mario", nes, "/home/user/mario.nes"},
        {"/home/user/mario", sav, "/home/user/mario.sav"},
        {"/home/user/mario.nes", nes, "/home/user/mario.nes"},
        {"/home/user/MARIO.NES", nes, "/home/user/MARIO.NES"},
        // A suffix of the operator's own choice stays.
        {"/home/user/mario.bin", nes, "/home/user/mario.bin"},
        {"/home/user/mario.srm", sav, "/home/user/mario.srm"},
        // Dots inside a title end in no suffix.
        {"/home/user/Dr. Mario", nes, "/home/user/Dr. Mario.nes"},
        {"/home/user/Super Mario Bros. 3", nes, "/home/user/Super Mario Bros. 3.nes"},
        {"/home/user/Kirby v1.1", nes, "/home/user/Kirby v1.1.nes"},
        {"/home/user/dump.backup", nes, "/home/user/dump.backup.nes"},
        {"/home/user/mario.", nes, "/home/user/mario.nes"},
        {"/home/user/.nes", nes, "/home/user/.nes.nes"},
        {"/home/my.dumps/mario", nes, "/home/my.dumps/mario.nes"},
        {"C:/Games/mario", nes, "C:/Games/mario.nes"},
        // A filter without a pattern adds nothing.
        {"/home/user/mario", "All files", "/home/user/mario"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withFilterSuffix(c.path, c.filter).toStdString(), c.saved) << c.path;
    }
    // The translated filters keep their patterns.
    EXPECT_EQ(filterSuffix(QString::fromUtf8("FC/NES ROM ファイル (*.nes)")), "nes");
}

TEST(SaveFileName, OnlyTheIdentifiedCartridgeGetsItsName) {
    const IdentifiedCartridge cherub{QStringLiteral("Chubby Cherub (USA)"), 0x2DCEAD83};
    EXPECT_EQ(proposedFileName(cherub, 0x2DCEAD83u, "nes"), "Chubby Cherub (USA).nes");
    EXPECT_EQ(proposedFileName(cherub, 0x2DCEAD83u, "sav"), "Chubby Cherub (USA).sav");
    // Swapped since Info, or the tail could not be read.
    EXPECT_EQ(proposedFileName(cherub, 0xA121D339u, "nes"), "");
    EXPECT_EQ(proposedFileName(cherub, std::nullopt, "nes"), "");
    // Nothing identified: nothing proposed, whatever the tail.
    EXPECT_EQ(proposedFileName(IdentifiedCartridge(), 0u, "nes"), "");
    EXPECT_EQ(proposedFileName({QStringLiteral("A/B?"), 1}, 1u, "nes"), "A_B_.nes");
}

}  // namespace
