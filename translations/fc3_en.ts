<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>FamicomThread</name>
    <message>
        <source>Can not open FC Dumper.</source>
        <translation>Can not open FC Dumper.</translation>
    </message>
    <message>
        <source>Initialize device error.</source>
        <translation>Initialize device error.</translation>
    </message>
    <message>
        <source>Load file failed.</source>
        <translation>Load file failed.</translation>
    </message>
    <message>
        <source>Unknow operate.</source>
        <translation>Unknow operate.</translation>
    </message>
    <message>
        <source>Alloc memory failed.</source>
        <translation>Alloc memory failed.</translation>
    </message>
    <message>
        <source>The ROM file is shorter than its header says: %1 bytes of PRG and %2 bytes of CHR declared, %3 bytes held.</source>
        <translation>The ROM file is shorter than its header says: %1 bytes of PRG and %2 bytes of CHR declared, %3 bytes held.</translation>
    </message>
    <message>
        <source>Can not read the link key from the dumper.</source>
        <translation>Can not read the link key from the dumper.</translation>
    </message>
    <message>
        <source>PRG data incomplete: the script read %1 of %2 bytes.</source>
        <translation>PRG data incomplete: the script read %1 of %2 bytes.</translation>
    </message>
    <message>
        <source>CHR data incomplete: the script read %1 of %2 bytes.</source>
        <translation>CHR data incomplete: the script read %1 of %2 bytes.</translation>
    </message>
    <message>
        <source>PRG CRC: 0x</source>
        <translation>PRG CRC: 0x</translation>
    </message>
    <message>
        <source>CHR CRC: 0x</source>
        <translation>CHR CRC: 0x</translation>
    </message>
    <message>
        <source>Save file error.</source>
        <translation>Save file error.</translation>
    </message>
    <message>
        <source>Save data incomplete: the script read %1 of %2 bytes.</source>
        <translation>Save data incomplete: the script read %1 of %2 bytes.</translation>
    </message>
    <message>
        <source>Reading the whole cartridge a second time to compare.</source>
        <translation>Reading the whole cartridge a second time to compare.</translation>
    </message>
    <message>
        <source>Read twice: identical.</source>
        <translation>Read twice: identical.</translation>
    </message>
    <message>
        <source>Read once: not compared with a second read.</source>
        <translation>Read once: not compared with a second read.</translation>
    </message>
    <message>
        <source>Read twice: the reads differ in %1 bytes. The cartridge does not read reliably: clean its contacts, plug it in firmly and dump it again.</source>
        <translation>Read twice: the reads differ in %1 bytes. The cartridge does not read reliably: clean its contacts, plug it in firmly and dump it again.</translation>
    </message>
    <message>
        <source>%1 0x%2-0x%3 (file offsets 0x%4-0x%5)</source>
        <translation>%1 0x%2-0x%3 (file offsets 0x%4-0x%5)</translation>
    </message>
    <message>
        <source>... and %1 more ranges.</source>
        <translation>... and %1 more ranges.</translation>
    </message>
    <message>
        <source>No file was written.</source>
        <translation>No file was written.</translation>
    </message>
    <message>
        <source>Not in the catalogue: a bad dump or an unlisted version.</source>
        <translation>Not in the catalogue: a bad dump or an unlisted version.</translation>
    </message>
    <message>
        <source>Verified: </source>
        <translation>Verified: </translation>
    </message>
    <message>
        <source>The catalogue lists other settings: mapper %1, PRG %2 KiB, CHR %3 KiB, mirroring %4, %5.</source>
        <translation>The catalogue lists other settings: mapper %1, PRG %2 KiB, CHR %3 KiB, mirroring %4, %5.</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>battery</translation>
    </message>
    <message>
        <source>no battery</source>
        <translation>no battery</translation>
    </message>
    <message>
        <source>No NES 2.0 header: only a verified dump gets the catalogue&apos;s header; the header was made from the settings.</source>
        <translation>No NES 2.0 header: only a verified dump gets the catalogue&apos;s header; the header was made from the settings.</translation>
    </message>
    <message>
        <source>No NES 2.0 header: the catalogue&apos;s header does not describe these %1 bytes; the header was made from the settings.</source>
        <translation>No NES 2.0 header: the catalogue&apos;s header does not describe these %1 bytes; the header was made from the settings.</translation>
    </message>
    <message>
        <source>NES 2.0 header from the catalogue.</source>
        <translation>NES 2.0 header from the catalogue.</translation>
    </message>
    <message>
        <source>Not in the catalogue.</source>
        <translation>Not in the catalogue.</translation>
    </message>
    <message>
        <source>The flash cipher could not be set up (libgcrypt refused it); nothing was written to the cartridge.</source>
        <translation>The flash cipher could not be set up (libgcrypt refused it); nothing was written to the cartridge.</translation>
    </message>
    <message>
        <source>not available (libgcrypt refused it)</source>
        <translation>not available (libgcrypt refused it)</translation>
    </message>
    <message>
        <source>ROM CRC-32 (PRG+CHR, no header): </source>
        <translation>ROM CRC-32 (PRG+CHR, no header): </translation>
    </message>
    <message>
        <source>ROM SHA-1: </source>
        <translation>ROM SHA-1: </translation>
    </message>
    <message>
        <source>ROM SHA-256: </source>
        <translation>ROM SHA-256: </translation>
    </message>
    <message>
        <source> (from %1)</source>
        <translation> (from %1)</translation>
    </message>
    <message>
        <source>CRC-32 and size match %1 (from %2), but the SHA-1 differs: not verified.</source>
        <translation>CRC-32 and size match %1 (from %2), but the SHA-1 differs: not verified.</translation>
    </message>
    <message>
        <source>No NES 2.0 header: no catalogue that knows this dump lists its header; the header was made from the settings.</source>
        <translation>No NES 2.0 header: no catalogue that knows this dump lists its header; the header was made from the settings.</translation>
    </message>
    <message>
        <source>NES 2.0 header from %1.</source>
        <translation>NES 2.0 header from %1.</translation>
    </message>
    <message>
        <source>This board&apos;s save memory holds %1 bytes: the save file holds them, whatever the RAM size setting says.</source>
        <translation>This board&apos;s save memory holds %1 bytes: the save file holds them, whatever the RAM size setting says.</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save was not kept before writing (no backup asked for).</source>
        <translation>The cartridge&apos;s save was not kept before writing (no backup asked for).</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save cannot be kept: there is no user data folder (HOME or XDG_DATA_HOME, APPDATA on Windows). Nothing was written to the cartridge.</source>
        <translation>The cartridge&apos;s save cannot be kept: there is no user data folder (HOME or XDG_DATA_HOME, APPDATA on Windows). Nothing was written to the cartridge.</translation>
    </message>
    <message>
        <source>Reading the cartridge&apos;s save first, to keep a copy of it.</source>
        <translation>Reading the cartridge&apos;s save first, to keep a copy of it.</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save could not be read. Nothing was written to the cartridge.</source>
        <translation>The cartridge&apos;s save could not be read. Nothing was written to the cartridge.</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save could not be kept in %1: %2. Nothing was written to the cartridge.</source>
        <translation>The cartridge&apos;s save could not be kept in %1: %2. Nothing was written to the cartridge.</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save before this write is kept in:</source>
        <translation>The cartridge&apos;s save before this write is kept in:</translation>
    </message>
    <message>
        <source>Save data incomplete: the script wrote %1 of %2 bytes.</source>
        <translation>Save data incomplete: the script wrote %1 of %2 bytes.</translation>
    </message>
    <message>
        <source>The save was not read back (no read-back asked for).</source>
        <translation>The save was not read back (no read-back asked for).</translation>
    </message>
    <message>
        <source>Reading the save back to compare it with the file.</source>
        <translation>Reading the save back to compare it with the file.</translation>
    </message>
    <message>
        <source>The save could not be read back: whether the cartridge holds it is not known.</source>
        <translation>The save could not be read back: whether the cartridge holds it is not known.</translation>
    </message>
    <message>
        <source>Save RAM verified.</source>
        <translation>Save RAM verified.</translation>
    </message>
    <message>
        <source>The save RAM does not hold what was written: %1 bytes differ.</source>
        <translation>The save RAM does not hold what was written: %1 bytes differ.</translation>
    </message>
    <message>
        <source>The cartridge was not read back (no read-back asked for).</source>
        <translation>The cartridge was not read back (no read-back asked for).</translation>
    </message>
    <message>
        <source>Reading the cartridge back to compare it with the image.</source>
        <translation>Reading the cartridge back to compare it with the image.</translation>
    </message>
    <message>
        <source>The cartridge could not be read back: whether it holds the image is not known.</source>
        <translation>The cartridge could not be read back: whether it holds the image is not known.</translation>
    </message>
    <message>
        <source>Flash verified.</source>
        <translation>Flash verified.</translation>
    </message>
    <message>
        <source>The cartridge does not hold the image: %1 bytes differ.</source>
        <translation>The cartridge does not hold the image: %1 bytes differ.</translation>
    </message>
    <message>
        <source>no new file can be made in the folder</source>
        <translation>no new file can be made in the folder</translation>
    </message>
    <message>
        <source>the data could not be flushed to the disk</source>
        <translation>the data could not be flushed to the disk</translation>
    </message>
    <message>
        <source>the disk did not take the whole file</source>
        <translation>the disk did not take the whole file</translation>
    </message>
    <message>
        <source>there is no user data folder</source>
        <translation>there is no user data folder</translation>
    </message>
    <message>
        <source>the folder cannot be made</source>
        <translation>the folder cannot be made</translation>
    </message>
    <message>
        <source>every name for this second is taken</source>
        <translation>every name for this second is taken</translation>
    </message>
    <message>
        <source>Stopped on request: the save was written whole, but not read back.</source>
        <translation>Stopped on request: the save was written whole, but not read back.</translation>
        <source>There is not enough free space for the file; the old file was left as it was.</source>
        <translation>There is not enough free space for the file; the old file was left as it was.</translation>
    </message>
    <message>
        <source>Nothing reads from the FIFO any more; nothing was written to it.</source>
        <translation>Nothing reads from the FIFO any more; nothing was written to it.</translation>
    </message>
    <message>
        <source>The file could only be written over in place, and the write failed part way: it now holds only part of the new contents.</source>
        <translation>The file could only be written over in place, and the write failed part way: it now holds only part of the new contents.</translation>
        <source>dump_limits must answer with the integers prg and chr.</source>
        <translation>dump_limits must answer with the integers prg and chr.</translation>
    </message>
    <message>
        <source>dump_limits answered PRG %1 bytes and CHR %2 bytes, which are no sizes of the settings.</source>
        <translation>dump_limits answered PRG %1 bytes and CHR %2 bytes, which are no sizes of the settings.</translation>
    </message>
    <message>
        <source>The mapper script defines no dump_limits, so the sizes cannot be found from the cartridge: choose them by hand.</source>
        <translation>The mapper script defines no dump_limits, so the sizes cannot be found from the cartridge: choose them by hand.</translation>
    </message>
    <message>
        <source>The mapper script&apos;s dump_limits cannot tell the board&apos;s sizes: choose them by hand.</source>
        <translation>The mapper script&apos;s dump_limits cannot tell the board&apos;s sizes: choose them by hand.</translation>
    </message>
    <message>
        <source>The cartridge read differently the second time (%1): clean its contacts, plug it in firmly and try again.</source>
        <translation>The cartridge read differently the second time (%1): clean its contacts, plug it in firmly and try again.</translation>
    </message>
    <message>
        <source>PRG: the board holds up to %1, the settings %2: reading %2.</source>
        <translation>PRG: the board holds up to %1, the settings %2: reading %2.</translation>
    </message>
    <message>
        <source>PRG: reading %1, the most the board holds.</source>
        <translation>PRG: reading %1, the most the board holds.</translation>
    </message>
    <message>
        <source>CHR: the board has CHR RAM, so there is no CHR to dump.</source>
        <translation>CHR: the board has CHR RAM, so there is no CHR to dump.</translation>
    </message>
    <message>
        <source>CHR: the board holds up to %1, the settings %2: reading %2.</source>
        <translation>CHR: the board holds up to %1, the settings %2: reading %2.</translation>
    </message>
    <message>
        <source>CHR: reading %1, the most the board holds.</source>
        <translation>CHR: reading %1, the most the board holds.</translation>
    </message>
    <message>
        <source>%1: read %2, it repeats every %3: kept %3.</source>
        <translation>%1: read %2, it repeats every %3: kept %3.</translation>
    </message>
    <message>
        <source>%1: read %2, no half repeats the other: kept %2.</source>
        <translation>%1: read %2, no half repeats the other: kept %2.</translation>
    </message>
    <message>
        <source>%1 repeats every %2: the cartridge likely holds %2</source>
        <translation>%1 repeats every %2: the cartridge likely holds %2</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateTab</name>
    <message>
        <source>Update Firmware</source>
        <translation>Update Firmware</translation>
    </message>
    <message>
        <source>Press &quot;Update Firmware&quot; to update firmware.</source>
        <translation>Press &quot;Update Firmware&quot; to update firmware.</translation>
    </message>
    <message>
        <source>Starting update firmware , pelase wait...</source>
        <translation>Starting update firmware , pelase wait...</translation>
    </message>
    <message>
        <source>&gt;Operation failure.</source>
        <translation>&gt;Operation failure.</translation>
    </message>
    <message>
        <source>&gt;Success!</source>
        <translation>&gt;Success!</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
</context>
<context>
    <name>MainTab</name>
    <message>
        <source>The ROM file holds no PRG (header byte 4 is 0): nothing to flash.</source>
        <translation>The ROM file holds no PRG (header byte 4 is 0): nothing to flash.</translation>
    </message>
    <message>
        <source>The ROM file declares %1 bytes of PRG and %2 bytes of CHR, more than any cartridge of the settings (%3 and %4).</source>
        <translation>The ROM file declares %1 bytes of PRG and %2 bytes of CHR, more than any cartridge of the settings (%3 and %4).</translation>
    </message>
    <message>
        <source>The ROM file's NES 2.0 header names mapper %1; mapper scripts go up to mapper 255, so it cannot be flashed.</source>
        <translation>The ROM file's NES 2.0 header names mapper %1; mapper scripts go up to mapper 255, so it cannot be flashed.</translation>
    </message>
    <message>
        <source>The ROM file holds a 512-byte trainer before its PRG (bit 2 of header byte 6), which no cartridge board holds: remove it and clear that bit to flash the image.</source>
        <translation>The ROM file holds a 512-byte trainer before its PRG (bit 2 of header byte 6), which no cartridge board holds: remove it and clear that bit to flash the image.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Dump</source>
        <translation>Dump</translation>
    </message>
    <message>
        <source>Read RAM</source>
        <translation>Read RAM</translation>
    </message>
    <message>
        <source>FLASH</source>
        <translation>FLASH</translation>
    </message>
    <message>
        <source>Write RAM</source>
        <translation>Write RAM</translation>
    </message>
    <message>
        <source>Show cartridge information!</source>
        <translation>Show cartridge information!</translation>
    </message>
    <message>
        <source>Dump ROM from cartridge!</source>
        <translation>Dump ROM from cartridge!</translation>
    </message>
    <message>
        <source>Read SRAM from cartridge!</source>
        <translation>Read SRAM from cartridge!</translation>
    </message>
    <message>
        <source>Flash ROM to a writeable cartridge!</source>
        <translation>Flash ROM to a writeable cartridge!</translation>
    </message>
    <message>
        <source>Write SRAM to cartridge!</source>
        <translation>Write SRAM to cartridge!</translation>
    </message>
    <message>
        <source>Orvek Driver Series for FC/NES 3.0 started.</source>
        <translation>Orvek Driver Series for FC/NES 3.0 started.</translation>
    </message>
    <message>
        <source>Read ROM to...</source>
        <translation>Read ROM to...</translation>
    </message>
    <message>
        <source>FC/NES Rom (*.nes)</source>
        <translation>FC/NES Rom (*.nes)</translation>
    </message>
    <message>
        <source>Read SRAM to...</source>
        <translation>Read SRAM to...</translation>
    </message>
    <message>
        <source>FC/NES Save (*.sav)</source>
        <translation>FC/NES Save (*.sav)</translation>
    </message>
    <message>
        <source>Get ROM File.</source>
        <translation>Get ROM File.</translation>
    </message>
    <message>
        <source>FC/NES ROM Files (*.nes)</source>
        <translation>FC/NES ROM Files (*.nes)</translation>
    </message>
    <message>
        <source>Get Save File.</source>
        <translation>Get Save File.</translation>
    </message>
    <message>
        <source>FC/NES Save Files (*.sav)</source>
        <translation>FC/NES Save Files (*.sav)</translation>
    </message>
    <message>
        <source>&gt;Operation failure.</source>
        <translation>&gt;Operation failure.</translation>
    </message>
    <message>
        <source>&gt;Success!</source>
        <translation>&gt;Success!</translation>
    </message>
    <message>
        <source>/mapper/</source>
        <translation>/mapper/</translation>
    </message>
    <message>
        <source>.nut</source>
        <translation>.nut</translation>
    </message>
    <message>
        <source>Not exists script file :</source>
        <translation>Not exists script file :</translation>
    </message>
    <message>
        <source>Using your own mapper script instead of the shipped one:</source>
        <translation>Using your own mapper script instead of the shipped one:</translation>
    </message>
    <message>
        <source>Can not open FC Dumper.</source>
        <translation>Can not open FC Dumper.</translation>
    </message>
    <message>
        <source>Initialize device error.</source>
        <translation>Initialize device error.</translation>
    </message>
    <message>
        <source>Please set ram size.</source>
        <translation>Please set ram size.</translation>
    </message>
    <message>
        <source>ROM file length error.</source>
        <translation>ROM file length error.</translation>
    </message>
    <message>
        <source>ROM File format not suppor.</source>
        <translation>ROM File format not suppor.</translation>
    </message>
    <message>
        <source>Reading data from ROM to file:</source>
        <translation>Reading data from ROM to file:</translation>
    </message>
    <message>
        <source>Writing rom to cartridge from file:</source>
        <translation>Writing rom to cartridge from file:</translation>
    </message>
    <message>
        <source>Reading save to file:</source>
        <translation>Reading save to file:</translation>
    </message>
    <message>
        <source>Writing save to cartridge from file:</source>
        <translation>Writing save to cartridge from file:</translation>
    </message>
    <message>
        <source>The dumper is busy, try again when the running operation has ended.</source>
        <translation>The dumper is busy, try again when the running operation has ended.</translation>
    </message>
    <message>
        <source>--Device information--</source>
        <translation>--Device information--</translation>
    </message>
    <message>
        <source>Driver label: </source>
        <translation>Driver label: </translation>
    </message>
    <message>
        <source>Device firmware: </source>
        <translation>Device firmware: </translation>
    </message>
    <message>
        <source><byte value="xd"/>
</source>
        <translation><byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Read cartridge error.</source>
        <translation>Read cartridge error.</translation>
    </message>
    <message>
        <source>The cassette is unstable, try to re-plug.</source>
        <translation>The cassette is unstable, try to re-plug.</translation>
    </message>
    <message>
        <source>Find black Cartridge.</source>
        <translation>Find black Cartridge.</translation>
    </message>
    <message>
        <source>Also maybe it&apos;s broken or not insert a cartrigde.</source>
        <translation>Also maybe it&apos;s broken or not insert a cartrigde.</translation>
    </message>
    <message>
        <source>Cartridge information is not in built-in database.</source>
        <translation>Cartridge information is not in built-in database.</translation>
    </message>
    <message>
        <source>Try manual-setting and dump.</source>
        <translation>Try manual-setting and dump.</translation>
    </message>
    <message>
        <source>Debug information: </source>
        <translation>Debug information: </translation>
    </message>
    <message>
        <source>mapper</source>
        <translation>mapper</translation>
    </message>
    <message>
        <source>CHR size</source>
        <translation>CHR size</translation>
    </message>
    <message>
        <source>mirroring</source>
        <translation>mirroring</translation>
    </message>
    <message>
        <source>Not in the database, check before dumping: %1</source>
        <translation>Not in the database, check before dumping: %1</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source><byte value="xd"/>
--Cartridge information--</source>
        <translation><byte value="xd"/>
--Cartridge information--</translation>
    </message>
    <message>
        <source>Title: </source>
        <translation>Title: </translation>
    </message>
    <message>
        <source>Description: </source>
        <translation>Description: </translation>
    </message>
    <message>
        <source>Publisher: </source>
        <translation>Publisher: </translation>
    </message>
    <message>
        <source>Year: </source>
        <translation>Year: </translation>
    </message>
    <message>
        <source>PRG Size: </source>
        <translation>PRG Size: </translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>CHR Size: </source>
        <translation>CHR Size: </translation>
    </message>
    <message>
        <source>Catalogue: </source>
        <translation>Catalogue: </translation>
    </message>
    <message>
        <source>... and %1 more in the catalogue.</source>
        <translation>... and %1 more in the catalogue.</translation>
    </message>
    <message>
        <source>The catalogue&apos;s candidates differ in their settings; choose them by hand.</source>
        <translation>The catalogue&apos;s candidates differ in their settings; choose them by hand.</translation>
    </message>
    <message>
        <source>The catalogue lists mapper %1, which the settings do not offer.</source>
        <translation>The catalogue lists mapper %1, which the settings do not offer.</translation>
    </message>
    <message>
        <source>Settings taken from the catalogue.</source>
        <translation>Settings taken from the catalogue.</translation>
    </message>
    <message>
        <source>the attribute %1 of &lt;%2&gt; does not parse</source>
        <translation>the attribute %1 of &lt;%2&gt; does not parse</translation>
    </message>
    <message>
        <source>&lt;%1&gt; is neither a Logiqx DAT nor the NES 2.0 database</source>
        <translation>&lt;%1&gt; is neither a Logiqx DAT nor the NES 2.0 database</translation>
    </message>
    <message>
        <source>it lists images with their 16-byte iNES header, whose checksums match no dump: use No-Intro&apos;s headerless DAT</source>
        <translation>it lists images with their 16-byte iNES header, whose checksums match no dump: use No-Intro&apos;s headerless DAT</translation>
    </message>
    <message>
        <source>not a Logiqx XML DAT or NES 2.0 XML database (%1)</source>
        <translation>not a Logiqx XML DAT or NES 2.0 XML database (%1)</translation>
    </message>
    <message>
        <source>game at line %1</source>
        <translation>game at line %1</translation>
    </message>
    <message>
        <source>Catalogue file skipped: %1: %2</source>
        <translation>Catalogue file skipped: %1: %2</translation>
    </message>
    <message>
        <source>Catalogue file skipped: %1, line %2: %3</source>
        <translation>Catalogue file skipped: %1, line %2: %3</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>Catalogue files read: %1, with %2 entries.</source>
        <translation>Catalogue files read: %1, with %2 entries.</translation>
    </message>
    <message>
        <source> (header from %1)</source>
        <translation> (header from %1)</translation>
    </message>
    <message>
        <source>The report can be saved once the running operation has ended.</source>
        <translation>The report can be saved once the running operation has ended.</translation>
    </message>
    <message>
        <source>Save report to...</source>
        <translation>Save report to...</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Report saved to:</source>
        <translation>Report saved to:</translation>
    </message>
    <message>
        <source>The report could not be saved to:</source>
        <translation>The report could not be saved to:</translation>
    </message>
    <message>
        <source>Save report...</source>
        <translation>Save report...</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>%1 is on the dumper&apos;s own volume: choose a file on the computer. Nothing was sent to the dumper.</source>
        <translation>%1 is on the dumper&apos;s own volume: choose a file on the computer. Nothing was sent to the dumper.</translation>
    </message>
    <message>
        <source>%1 is not a regular file, so it cannot be loaded as a save file. Nothing was sent to the dumper.</source>
        <translation>%1 is not a regular file, so it cannot be loaded as a save file. Nothing was sent to the dumper.</translation>
    </message>
    <message>
        <source>The folder of %1 does not exist. Nothing was sent to the dumper.</source>
        <translation>The folder of %1 does not exist. Nothing was sent to the dumper.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file. Nothing was sent to the dumper.</source>
        <translation>%1 is a folder, not a file. Nothing was sent to the dumper.</translation>
    </message>
    <message>
        <source>Nothing reads from the FIFO %1: start the program that reads it first. Nothing was sent to the dumper.</source>
        <translation>Nothing reads from the FIFO %1: start the program that reads it first. Nothing was sent to the dumper.</translation>
        <source>Probing the sizes as mapper %1, the mapper of the catalogue&apos;s candidates.</source>
        <translation>Probing the sizes as mapper %1, the mapper of the catalogue&apos;s candidates.</translation>
    </message>
    <message>
        <source>Probing the sizes as mapper %1, the mapper in the settings.</source>
        <translation>Probing the sizes as mapper %1, the mapper in the settings.</translation>
    </message>
    <message>
        <source>There is no mapper script for mapper %1, so nothing was probed.</source>
        <translation>There is no mapper script for mapper %1, so nothing was probed.</translation>
    </message>
    <message>
        <source>The mapper script of mapper %1 has no probe: choose the PRG and CHR sizes by hand.</source>
        <translation>The mapper script of mapper %1 has no probe: choose the PRG and CHR sizes by hand.</translation>
    </message>
    <message>
        <source>The probe could not tell the sizes: nothing is proposed.</source>
        <translation>The probe could not tell the sizes: nothing is proposed.</translation>
    </message>
    <message>
        <source>The cartridge read differently the second time (%1): nothing is proposed. Clean its contacts, plug it in firmly and press Info again.</source>
        <translation>The cartridge read differently the second time (%1): nothing is proposed. Clean its contacts, plug it in firmly and press Info again.</translation>
    </message>
    <message>
        <source>The probe failed: nothing is proposed.</source>
        <translation>The probe failed: nothing is proposed.</translation>
    </message>
    <message>
        <source>The probe answered no PRG and CHR sizes the settings offer: nothing is proposed.</source>
        <translation>The probe answered no PRG and CHR sizes the settings offer: nothing is proposed.</translation>
    </message>
    <message>
        <source>Probed: PRG %1, %2</source>
        <translation>Probed: PRG %1, %2</translation>
    </message>
    <message>
        <source>CHR RAM</source>
        <translation>CHR RAM</translation>
    </message>
    <message>
        <source>CHR %1</source>
        <translation>CHR %1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The dumper stopped answering (%1).</source>
        <translation>The dumper stopped answering (%1).</translation>
    </message>
    <message>
        <source>Interrupted: the transfer in flight was finished and nothing more was sent.</source>
        <translation>Interrupted: the transfer in flight was finished and nothing more was sent.</translation>
    </message>
    <message>
        <source>Canceled: the transfer in flight was finished and nothing more was sent.</source>
        <translation>Canceled: the transfer in flight was finished and nothing more was sent.</translation>
    </message>
    <message>
        <source>The mapper script was stopped at line %1 of %2: it uses more than %3 MiB of memory.</source>
        <translation>The mapper script was stopped at line %1 of %2: it uses more than %3 MiB of memory.</translation>
    </message>
    <message>
        <source>The mapper script was stopped: it uses more than %1 MiB of memory.</source>
        <translation>The mapper script was stopped: it uses more than %1 MiB of memory.</translation>
    </message>
    <message>
        <source>The mapper script was stopped: it ran longer than it may here.</source>
        <translation>The mapper script was stopped: it ran longer than it may here.</translation>
    </message>
    <message>
        <source>The script printed more than %1 lines; the rest is not shown.</source>
        <translation>The script printed more than %1 lines; the rest is not shown.</translation>
    </message>
    <message>
        <source>(The rest of the script&apos;s error output is not shown.)</source>
        <translation>(The rest of the script&apos;s error output is not shown.)</translation>
    </message>
    <message>
        <source>dump core script error
</source>
        <translation>dump core script error
</translation>
    </message>
    <message>
        <source>Start dump PRG...</source>
        <translation>Start dump PRG...</translation>
    </message>
    <message>
        <source>Dump PRG finish.</source>
        <translation>Dump PRG finish.</translation>
    </message>
    <message>
        <source>Start dump CHR...</source>
        <translation>Start dump CHR...</translation>
    </message>
    <message>
        <source>Dump CHR finish.</source>
        <translation>Dump CHR finish.</translation>
    </message>
    <message>
        <source>Start erase PRG...</source>
        <translation>Start erase PRG...</translation>
    </message>
    <message>
        <source>Erase PRG finish.</source>
        <translation>Erase PRG finish.</translation>
    </message>
    <message>
        <source>Start erase CHR...</source>
        <translation>Start erase CHR...</translation>
    </message>
    <message>
        <source>Erase CHR finish.</source>
        <translation>Erase CHR finish.</translation>
    </message>
    <message>
        <source>Start flash PRG...</source>
        <translation>Start flash PRG...</translation>
    </message>
    <message>
        <source>Flash PRG finish.</source>
        <translation>Flash PRG finish.</translation>
    </message>
    <message>
        <source>Start flash CHR...</source>
        <translation>Start flash CHR...</translation>
    </message>
    <message>
        <source>Flash CHR finish.</source>
        <translation>Flash CHR finish.</translation>
    </message>
    <message>
        <source>Start read SRAM...</source>
        <translation>Start read SRAM...</translation>
    </message>
    <message>
        <source>SRAM read finish.</source>
        <translation>SRAM read finish.</translation>
    </message>
    <message>
        <source>Start write SRAM...</source>
        <translation>Start write SRAM...</translation>
    </message>
    <message>
        <source>SRAM write finish.</source>
        <translation>SRAM write finish.</translation>
    </message>
    <message>
        <source>Script function %1 failed.</source>
        <translation>Script function %1 failed.</translation>
    </message>
    <message>
        <source>This board cannot be flashed: its mapper script defines no %1. Nothing was sent to the cartridge.</source>
        <translation>This board cannot be flashed: its mapper script defines no %1. Nothing was sent to the cartridge.</translation>
    </message>
    <message>
        <source>Script function %1 is not defined.</source>
        <translation>Script function %1 is not defined.</translation>
    </message>
    <message>
        <source>Script function %1 failed: it gives the size of the board&apos;s save memory in bytes, from 1 to %2.</source>
        <translation>Script function %1 failed: it gives the size of the board&apos;s save memory in bytes, from 1 to %2.</translation>
        <source>%1 must answer with a table or null.</source>
        <translation>%1 must answer with a table or null.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>MMC TYPE:</source>
        <translation>MMC TYPE:</translation>
    </message>
    <message>
        <source>MIR TYPE:</source>
        <translation>MIR TYPE:</translation>
    </message>
    <message>
        <source>PRG SIZE:</source>
        <translation>PRG SIZE:</translation>
    </message>
    <message>
        <source>CHR SIZE:</source>
        <translation>CHR SIZE:</translation>
    </message>
    <message>
        <source>RAM SIZE:</source>
        <translation>RAM SIZE:</translation>
    </message>
    <message>
        <source>Enable old NES adapter support</source>
        <translation>Enable old NES adapter support</translation>
    </message>
    <message>
        <source>NES 2.0 header</source>
        <translation>NES 2.0 header</translation>
    </message>
    <message>
        <source>A dump the catalogue verifies gets the catalogue&apos;s NES 2.0 header.</source>
        <translation>A dump the catalogue verifies gets the catalogue&apos;s NES 2.0 header.</translation>
    </message>
    <message>
        <source>Sizes from the cartridge</source>
        <translation>Sizes from the cartridge</translation>
    </message>
    <message>
        <source>Dump reads the most the board holds and keeps what does not repeat; the PRG and CHR sizes are then set to what it kept.</source>
        <translation>Dump reads the most the board holds and keeps what does not repeat; the PRG and CHR sizes are then set to what it kept.</translation>
    </message>
</context>
<context>
    <name>TabAbout</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Orvek Cartridge Driver/Dumper</source>
        <translation>Orvek Cartridge Driver/Dumper</translation>
    </message>
    <message>
        <source>* Squirrel 3.1 stable
    Copyright (c) 2003-2016 Alberto Demichelis

</source>
        <translation>* Squirrel 3.1 stable
    Copyright (c) 2003-2016 Alberto Demichelis

</translation>
    </message>
    <message>
        <source>* Qt </source>
        <translation>* Qt </translation>
    </message>
    <message>
        <source>
    Copyright (C) The Qt Company Ltd. and other contributors</source>
        <translation>
    Copyright (C) The Qt Company Ltd. and other contributors</translation>
    </message>
    <message>
        <source>FC Cartridge Dumper</source>
        <translation>FC Cartridge Dumper</translation>
    </message>
    <message>
        <source>Orvek Driver Series for FC/NES %1
Free software, provided as is, without any warranty.</source>
        <translation>Orvek Driver Series for FC/NES %1
Free software, provided as is, without any warranty.</translation>
    </message>
    <message>
        <source>Web site: </source>
        <translation>Web site: </translation>
    </message>
    <message>
        <source>Email: </source>
        <translation>Email: </translation>
    </message>
    <message>
        <source>This program and device, called set, enables to:
- make game backups from owned cartridges and play them on PC,
- transfer game saves between cartridge and PC,
- test written by yourself games directly on console 
  (rewritable cartridge required).
</source>
        <translation>This program and device, called set, enables to:
- make game backups from owned cartridges and play them on PC,
- transfer game saves between cartridge and PC,
- test written by yourself games directly on console 
  (rewritable cartridge required).
</translation>
    </message>
</context>
<context>
    <name>TabDialog</name>
    <message>
        <source>RA Zavizo 3.0 build - </source>
        <translation>RA Zavizo 3.0 build - </translation>
    </message>
    <message>
        <source>FC</source>
        <translation>FC</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>The window stays open while %1 writes to the cartridge: closing now could leave it unusable. Please wait for the operation to end.</source>
        <translation>The window stays open while %1 writes to the cartridge: closing now could leave it unusable. Please wait for the operation to end.</translation>
    </message>
    <message>
        <source>The window stays open while the firmware is being updated: closing now could leave the dumper unusable. Please wait for the update to end.</source>
        <translation>The window stays open while the firmware is being updated: closing now could leave the dumper unusable. Please wait for the update to end.</translation>
    </message>
</context>
<context>
    <name>UpdateThread</name>
    <message>
        <source>The dumper stopped answering before the update could begin: reinsert the USB data cable and update again.</source>
        <translation>The dumper stopped answering before the update could begin: reinsert the USB data cable and update again.</translation>
    </message>
    <message>
        <source>The dumper did not take the command to restart: reinsert the USB data cable.</source>
        <translation>The dumper did not take the command to restart: reinsert the USB data cable.</translation>
    </message>
    <message>
        <source>This build carries no firmware package.</source>
        <translation>This build carries no firmware package.</translation>
    </message>
    <message>
        <source>Can not found RA Zavizo.</source>
        <translation>Can not found RA Zavizo.</translation>
    </message>
    <message>
        <source>--Device information--</source>
        <translation>--Device information--</translation>
    </message>
    <message>
        <source>Driver label: </source>
        <translation>Driver label: </translation>
    </message>
    <message>
        <source>Device firmware: </source>
        <translation>Device firmware: </translation>
    </message>
    <message>
        <source>Not support this device.</source>
        <translation>Not support this device.</translation>
    </message>
    <message>
        <source>Not need update firmware.</source>
        <translation>Not need update firmware.</translation>
    </message>
    <message>
        <source>Firmware is the last one.</source>
        <translation>Firmware is the last one.</translation>
    </message>
    <message>
        <source>Reinsert the USB data cable and enter the normal mode.</source>
        <translation>Reinsert the USB data cable and enter the normal mode.</translation>
    </message>
    <message>
        <source>Please hold bootloader button on the dumper.</source>
        <translation>Please hold bootloader button on the dumper.</translation>
    </message>
    <message>
        <source>Then reinsert the USB data cable.</source>
        <translation>Then reinsert the USB data cable.</translation>
    </message>
    <message>
        <source>When reboot device finished,please update again.</source>
        <translation>When reboot device finished,please update again.</translation>
    </message>
    <message>
        <source>Auto reboot device , please wait...</source>
        <translation>Auto reboot device , please wait...</translation>
    </message>
    <message>
        <source>Reboot success. please update again.</source>
        <translation>Reboot success. please update again.</translation>
    </message>
    <message>
        <source>Start update firmware.</source>
        <translation>Start update firmware.</translation>
    </message>
    <message>
        <source>Upgrade firmware failed!</source>
        <translation>Upgrade firmware failed!</translation>
    </message>
    <message>
        <source>Write Firmware success...bank:</source>
        <translation>Write Firmware success...bank:</translation>
    </message>
    <message>
        <source>Write Firmware Error...bank:</source>
        <translation>Write Firmware Error...bank:</translation>
    </message>
    <message>
        <source>Update firmware successful.</source>
        <translation>Update firmware successful.</translation>
    </message>
    <message>
        <source>This build carries the emulated dumper&apos;s firmware package; it is never written to a real dumper. Nothing was sent.</source>
        <translation>This build carries the emulated dumper&apos;s firmware package; it is never written to a real dumper. Nothing was sent.</translation>
    </message>
</context>
<context>
    <name>DumperLink</name>
    <message>
        <source>The dumper at %1 is busy with another program; nothing was sent. Try again when that program has finished.</source>
        <translation>The dumper at %1 is busy with another program; nothing was sent. Try again when that program has finished.</translation>
    </message>
    <message>
        <source>Refused the volume at %1: its dumper files must be plain files of the volume itself, not links or files of another place.</source>
        <translation>Refused the volume at %1: its dumper files must be plain files of the volume itself, not links or files of another place.</translation>
    </message>
    <message>
        <source>The volume at %1 cannot be read around the system&apos;s cache; a cached answer could be an old one, so nothing was read from the dumper.</source>
        <translation>The volume at %1 cannot be read around the system&apos;s cache; a cached answer could be an old one, so nothing was read from the dumper.</translation>
    </message>
</context>
</TS>
