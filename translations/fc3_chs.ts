<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name>FamicomThread</name>
    <message>
        <source>Can not open FC Dumper.</source>
        <translation>无法打开 FC 读卡器。</translation>
    </message>
    <message>
        <source>Initialize device error.</source>
        <translation>设备初始化错误。</translation>
    </message>
    <message>
        <source>Load file failed.</source>
        <translation>文件读取失败。</translation>
    </message>
    <message>
        <source>Unknow operate.</source>
        <translation>未知的操作。</translation>
    </message>
    <message>
        <source>Alloc memory failed.</source>
        <translation>内存分配失败。</translation>
    </message>
    <message>
        <source>The ROM file is shorter than its header says: %1 bytes of PRG and %2 bytes of CHR declared, %3 bytes held.</source>
        <translation>ROM 文件比文件头声明的短：声明 PRG %1 字节、CHR %2 字节，实际只有 %3 字节。</translation>
    </message>
    <message>
        <source>Can not read the link key from the dumper.</source>
        <translation>无法从读卡器读取链接密钥。</translation>
    </message>
    <message>
        <source>PRG data incomplete: the script read %1 of %2 bytes.</source>
        <translation>PRG 数据不完整：脚本只读取了 %2 字节中的 %1 字节。</translation>
    </message>
    <message>
        <source>CHR data incomplete: the script read %1 of %2 bytes.</source>
        <translation>CHR 数据不完整：脚本只读取了 %2 字节中的 %1 字节。</translation>
    </message>
    <message>
        <source>PRG CRC: 0x</source>
        <translation>PRG CRC：0x</translation>
    </message>
    <message>
        <source>CHR CRC: 0x</source>
        <translation>CHR CRC：0x</translation>
    </message>
    <message>
        <source>Save file error.</source>
        <translation>文件保存错误。</translation>
    </message>
    <message>
        <source>Save data incomplete: the script read %1 of %2 bytes.</source>
        <translation>存档数据不完整：脚本只读取了 %2 字节中的 %1 字节。</translation>
    </message>
    <message>
        <source>Reading the whole cartridge a second time to compare.</source>
        <translation>为进行比较，再次读取整个卡带。</translation>
    </message>
    <message>
        <source>Read twice: identical.</source>
        <translation>两次读取结果一致。</translation>
    </message>
    <message>
        <source>Read once: not compared with a second read.</source>
        <translation>只读取了一次，未与第二次读取比较。</translation>
    </message>
    <message>
        <source>Read twice: the reads differ in %1 bytes. The cartridge does not read reliably: clean its contacts, plug it in firmly and dump it again.</source>
        <translation>两次读取有 %1 字节不同。卡带读取不稳定：请清洁触点，插紧后重新转储。</translation>
    </message>
    <message>
        <source>%1 0x%2-0x%3 (file offsets 0x%4-0x%5)</source>
        <translation>%1 0x%2-0x%3（文件偏移 0x%4-0x%5）</translation>
    </message>
    <message>
        <source>... and %1 more ranges.</source>
        <translation>……另有 %1 处。</translation>
    </message>
    <message>
        <source>No file was written.</source>
        <translation>未写入文件。</translation>
    </message>
    <message>
        <source>Not in the catalogue: a bad dump or an unlisted version.</source>
        <translation>不在目录中：可能是错误的转储，或未收录的版本。</translation>
    </message>
    <message>
        <source>Verified: </source>
        <translation>已验证：</translation>
    </message>
    <message>
        <source>The catalogue lists other settings: mapper %1, PRG %2 KiB, CHR %3 KiB, mirroring %4, %5.</source>
        <translation>目录中的设置不同：Mapper %1，PRG %2 KiB，CHR %3 KiB，镜像 %4，%5。</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>有电池</translation>
    </message>
    <message>
        <source>no battery</source>
        <translation>无电池</translation>
    </message>
    <message>
        <source>No NES 2.0 header: only a verified dump gets the catalogue&apos;s header; the header was made from the settings.</source>
        <translation>未写入 NES 2.0 文件头：只有已验证的转储才使用目录中的文件头；文件头已按设置生成。</translation>
    </message>
    <message>
        <source>No NES 2.0 header: the catalogue&apos;s header does not describe these %1 bytes; the header was made from the settings.</source>
        <translation>未写入 NES 2.0 文件头：目录中的文件头与这 %1 字节不符；文件头已按设置生成。</translation>
    </message>
    <message>
        <source>NES 2.0 header from the catalogue.</source>
        <translation>已使用目录中的 NES 2.0 文件头。</translation>
    </message>
    <message>
        <source>Not in the catalogue.</source>
        <translation>不在目录中。</translation>
    </message>
    <message>
        <source>The flash cipher could not be set up (libgcrypt refused it); nothing was written to the cartridge.</source>
        <translation>无法建立闪存加密（libgcrypt 拒绝）；没有向卡带写入任何内容。</translation>
    </message>
    <message>
        <source>not available (libgcrypt refused it)</source>
        <translation>不可用（libgcrypt 拒绝了）</translation>
    </message>
    <message>
        <source>ROM CRC-32 (PRG+CHR, no header): </source>
        <translation>ROM CRC-32（PRG+CHR，不含文件头）：</translation>
    </message>
    <message>
        <source>ROM SHA-1: </source>
        <translation>ROM SHA-1：</translation>
    </message>
    <message>
        <source>ROM SHA-256: </source>
        <translation>ROM SHA-256：</translation>
    </message>
    <message>
        <source> (from %1)</source>
        <translation>（来自 %1）</translation>
    </message>
    <message>
        <source>CRC-32 and size match %1 (from %2), but the SHA-1 differs: not verified.</source>
        <translation>CRC-32 和大小与 %1（来自 %2）一致，但 SHA-1 不同：未验证。</translation>
    </message>
    <message>
        <source>No NES 2.0 header: no catalogue that knows this dump lists its header; the header was made from the settings.</source>
        <translation>未写入 NES 2.0 文件头：识别此转储的目录中没有它的文件头；文件头已按设置生成。</translation>
    </message>
    <message>
        <source>NES 2.0 header from %1.</source>
        <translation>已使用 %1 中的 NES 2.0 文件头。</translation>
    </message>
    <message>
        <source>This board&apos;s save memory holds %1 bytes: the save file holds them, whatever the RAM size setting says.</source>
        <translation>此电路板的存档存储器为 %1 字节：无论 RAM 大小设置如何，存档文件都保存这些字节。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save was not kept before writing (no backup asked for).</source>
        <translation>写入前未保留卡带的存档（未要求备份）。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save cannot be kept: there is no user data folder (HOME or XDG_DATA_HOME, APPDATA on Windows). Nothing was written to the cartridge.</source>
        <translation>无法保留卡带的存档：没有用户数据文件夹（HOME 或 XDG_DATA_HOME，Windows 上为 APPDATA）。未向卡带写入任何内容。</translation>
    </message>
    <message>
        <source>Reading the cartridge&apos;s save first, to keep a copy of it.</source>
        <translation>先读取卡带的存档，以保留一份副本。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save could not be read. Nothing was written to the cartridge.</source>
        <translation>无法读取卡带的存档。未向卡带写入任何内容。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save could not be kept in %1: %2. Nothing was written to the cartridge.</source>
        <translation>无法将卡带的存档保留到 %1：%2。未向卡带写入任何内容。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save before this write is kept in:</source>
        <translation>本次写入前的卡带存档已保留在：</translation>
    </message>
    <message>
        <source>Save data incomplete: the script wrote %1 of %2 bytes.</source>
        <translation>存档数据不完整：脚本只写入了 %2 字节中的 %1 字节。</translation>
    </message>
    <message>
        <source>The save was not read back (no read-back asked for).</source>
        <translation>未回读存档（未要求回读）。</translation>
    </message>
    <message>
        <source>Reading the save back to compare it with the file.</source>
        <translation>正在回读存档，以与文件比较。</translation>
    </message>
    <message>
        <source>The save could not be read back: whether the cartridge holds it is not known.</source>
        <translation>无法回读存档：不知道卡带是否已保存该存档。</translation>
    </message>
    <message>
        <source>Save RAM verified.</source>
        <translation>存档 RAM 已校验。</translation>
    </message>
    <message>
        <source>The save RAM does not hold what was written: %1 bytes differ.</source>
        <translation>存档 RAM 与写入的内容不符：%1 字节不同。</translation>
    </message>
    <message>
        <source>The cartridge was not read back (no read-back asked for).</source>
        <translation>未回读卡带（未要求回读）。</translation>
    </message>
    <message>
        <source>Reading the cartridge back to compare it with the image.</source>
        <translation>正在回读卡带，以与映像比较。</translation>
    </message>
    <message>
        <source>The cartridge could not be read back: whether it holds the image is not known.</source>
        <translation>无法回读卡带：不知道卡带是否已保存该映像。</translation>
    </message>
    <message>
        <source>Flash verified.</source>
        <translation>闪存已校验。</translation>
    </message>
    <message>
        <source>The cartridge does not hold the image: %1 bytes differ.</source>
        <translation>卡带内容与映像不符：%1 字节不同。</translation>
    </message>
    <message>
        <source>no new file can be made in the folder</source>
        <translation>无法在该文件夹中创建新文件</translation>
    </message>
    <message>
        <source>the data could not be flushed to the disk</source>
        <translation>无法将数据写入磁盘</translation>
    </message>
    <message>
        <source>the disk did not take the whole file</source>
        <translation>磁盘未能写入整个文件</translation>
    </message>
    <message>
        <source>there is no user data folder</source>
        <translation>没有用户数据文件夹</translation>
    </message>
    <message>
        <source>the folder cannot be made</source>
        <translation>无法创建该文件夹</translation>
    </message>
    <message>
        <source>every name for this second is taken</source>
        <translation>此秒的所有文件名都已被占用</translation>
    </message>
    <message>
        <source>Stopped on request: the save was written whole, but not read back.</source>
        <translation>已按要求停止：存档已完整写入，但未回读。</translation>
        <source>There is not enough free space for the file; the old file was left as it was.</source>
        <translation>磁盘空间不足，无法保存文件；原有文件保持不变。</translation>
    </message>
    <message>
        <source>Nothing reads from the FIFO any more; nothing was written to it.</source>
        <translation>已经没有程序在读取该 FIFO；没有写入任何内容。</translation>
    </message>
    <message>
        <source>The file could only be written over in place, and the write failed part way: it now holds only part of the new contents.</source>
        <translation>该文件只能原地覆盖写入，而写入中途失败：文件现在只包含部分新内容。</translation>
        <source>dump_limits must answer with the integers prg and chr.</source>
        <translation>dump_limits 必须返回整数 prg 和 chr。</translation>
    </message>
    <message>
        <source>dump_limits answered PRG %1 bytes and CHR %2 bytes, which are no sizes of the settings.</source>
        <translation>dump_limits 返回 PRG %1 字节、CHR %2 字节，不是设置中的容量。</translation>
    </message>
    <message>
        <source>The mapper script defines no dump_limits, so the sizes cannot be found from the cartridge: choose them by hand.</source>
        <translation>映射器脚本没有定义 dump_limits，无法从卡带获得容量：请手动选择。</translation>
    </message>
    <message>
        <source>The mapper script&apos;s dump_limits cannot tell the board&apos;s sizes: choose them by hand.</source>
        <translation>映射器脚本的 dump_limits 无法确定电路板的容量：请手动选择。</translation>
    </message>
    <message>
        <source>The cartridge read differently the second time (%1): clean its contacts, plug it in firmly and try again.</source>
        <translation>卡带第二次读取的结果不同（%1）：请清洁触点、插紧后重试。</translation>
    </message>
    <message>
        <source>PRG: the board holds up to %1, the settings %2: reading %2.</source>
        <translation>PRG：电路板最多 %1，设置最多 %2：读取 %2。</translation>
    </message>
    <message>
        <source>PRG: reading %1, the most the board holds.</source>
        <translation>PRG：读取 %1，即电路板的最大容量。</translation>
    </message>
    <message>
        <source>CHR: the board has CHR RAM, so there is no CHR to dump.</source>
        <translation>CHR：电路板使用 CHR RAM，没有可读取的 CHR。</translation>
    </message>
    <message>
        <source>CHR: the board holds up to %1, the settings %2: reading %2.</source>
        <translation>CHR：电路板最多 %1，设置最多 %2：读取 %2。</translation>
    </message>
    <message>
        <source>CHR: reading %1, the most the board holds.</source>
        <translation>CHR：读取 %1，即电路板的最大容量。</translation>
    </message>
    <message>
        <source>%1: read %2, it repeats every %3: kept %3.</source>
        <translation>%1：读取 %2，每 %3 重复一次：保留 %3。</translation>
    </message>
    <message>
        <source>%1: read %2, no half repeats the other: kept %2.</source>
        <translation>%1：读取 %2，前后两半不重复：保留 %2。</translation>
    </message>
    <message>
        <source>%1 repeats every %2: the cartridge likely holds %2</source>
        <translation>%1 每 %2 重复一次：卡带可能只有 %2</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateTab</name>
    <message>
        <source>Update Firmware</source>
        <translation>更新固件</translation>
    </message>
    <message>
        <source>Press &quot;Update Firmware&quot; to update firmware.</source>
        <translation>按“更新固件”更新固件。</translation>
    </message>
    <message>
        <source>Starting update firmware , pelase wait...</source>
        <translation>开始更新固件，请稍候...</translation>
    </message>
    <message>
        <source>&gt;Operation failure.</source>
        <translation>&gt;操作失败。</translation>
    </message>
    <message>
        <source>&gt;Success!</source>
        <translation>&gt;成功！</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
</context>
<context>
    <name>MainTab</name>
    <message>
        <source>The ROM file holds no PRG (header byte 4 is 0): nothing to flash.</source>
        <translation>ROM文件不含PRG（文件头第4字节为0），没有可烧录的内容。</translation>
    </message>
    <message>
        <source>The ROM file declares %1 bytes of PRG and %2 bytes of CHR, more than any cartridge of the settings (%3 and %4).</source>
        <translation>ROM文件声明了 %1 字节的PRG和 %2 字节的CHR，超过了设置中任何卡带的容量（%3 和 %4）。</translation>
    </message>
    <message>
        <source>The ROM file's NES 2.0 header names mapper %1; mapper scripts go up to mapper 255, so it cannot be flashed.</source>
        <translation>ROM文件的NES 2.0文件头指定了Mapper %1；Mapper脚本最多只到255，因此无法烧录。</translation>
    </message>
    <message>
        <source>The ROM file holds a 512-byte trainer before its PRG (bit 2 of header byte 6), which no cartridge board holds: remove it and clear that bit to flash the image.</source>
        <translation>ROM文件在PRG之前带有512字节的Trainer（文件头第6字节的第2位），没有任何卡带电路板能容纳它：请删除Trainer并清除该位后再烧录。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Dump</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Read RAM</source>
        <translation>读取存档</translation>
    </message>
    <message>
        <source>FLASH</source>
        <translation>烧录</translation>
    </message>
    <message>
        <source>Write RAM</source>
        <translation>写入存档</translation>
    </message>
    <message>
        <source>Show cartridge information!</source>
        <translation>显示卡带信息！</translation>
    </message>
    <message>
        <source>Dump ROM from cartridge!</source>
        <translation>从卡带读取 ROM！</translation>
    </message>
    <message>
        <source>Read SRAM from cartridge!</source>
        <translation>从卡带读取 SRAM！</translation>
    </message>
    <message>
        <source>Flash ROM to a writeable cartridge!</source>
        <translation>将 ROM 烧录到可写卡带！</translation>
    </message>
    <message>
        <source>Write SRAM to cartridge!</source>
        <translation>将 SRAM 写入卡带！</translation>
    </message>
    <message>
        <source>Orvek Driver Series for FC/NES 3.0 started.</source>
        <translation>Orvek Driver Series for FC/NES 3.0 已启动。</translation>
    </message>
    <message>
        <source>Read ROM to...</source>
        <translation>ROM 保存到...</translation>
    </message>
    <message>
        <source>FC/NES Rom (*.nes)</source>
        <translation>FC/NES ROM (*.nes)</translation>
    </message>
    <message>
        <source>Read SRAM to...</source>
        <translation>SRAM 保存到...</translation>
    </message>
    <message>
        <source>FC/NES Save (*.sav)</source>
        <translation>FC/NES 存档 (*.sav)</translation>
    </message>
    <message>
        <source>Get ROM File.</source>
        <translation>选择 ROM 文件</translation>
    </message>
    <message>
        <source>FC/NES ROM Files (*.nes)</source>
        <translation>FC/NES ROM 文件 (*.nes)</translation>
    </message>
    <message>
        <source>Get Save File.</source>
        <translation>选择存档文件</translation>
    </message>
    <message>
        <source>FC/NES Save Files (*.sav)</source>
        <translation>FC/NES 存档文件 (*.sav)</translation>
    </message>
    <message>
        <source>&gt;Operation failure.</source>
        <translation>&gt;操作失败。</translation>
    </message>
    <message>
        <source>&gt;Success!</source>
        <translation>&gt;成功！</translation>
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
        <translation>脚本文件不存在：</translation>
    </message>
    <message>
        <source>Using your own mapper script instead of the shipped one:</source>
        <translation>使用您自己的 mapper 脚本，而非随附的脚本：</translation>
    </message>
    <message>
        <source>Can not open FC Dumper.</source>
        <translation>无法打开 FC 读卡器。</translation>
    </message>
    <message>
        <source>Initialize device error.</source>
        <translation>设备初始化错误。</translation>
    </message>
    <message>
        <source>Please set ram size.</source>
        <translation>请设置 RAM 大小。</translation>
    </message>
    <message>
        <source>ROM file length error.</source>
        <translation>ROM 文件长度错误。</translation>
    </message>
    <message>
        <source>ROM File format not suppor.</source>
        <translation>不支持此 ROM 文件格式。</translation>
    </message>
    <message>
        <source>Reading data from ROM to file:</source>
        <translation>正在从 ROM 读取数据到文件：</translation>
    </message>
    <message>
        <source>Writing rom to cartridge from file:</source>
        <translation>正在将文件中的 ROM 写入卡带：</translation>
    </message>
    <message>
        <source>Reading save to file:</source>
        <translation>正在读取存档到文件：</translation>
    </message>
    <message>
        <source>Writing save to cartridge from file:</source>
        <translation>正在将文件中的存档写入卡带：</translation>
    </message>
    <message>
        <source>The dumper is busy, try again when the running operation has ended.</source>
        <translation>读卡器正忙，请在当前操作结束后重试。</translation>
    </message>
    <message>
        <source>--Device information--</source>
        <translation>--设备信息--</translation>
    </message>
    <message>
        <source>Driver label: </source>
        <translation>驱动器卷标：</translation>
    </message>
    <message>
        <source>Device firmware: </source>
        <translation>设备固件：</translation>
    </message>
    <message>
        <source><byte value="xd"/>
</source>
        <translation><byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Read cartridge error.</source>
        <translation>读取卡带错误。</translation>
    </message>
    <message>
        <source>The cassette is unstable, try to re-plug.</source>
        <translation>卡带接触不稳定，请重新插拔。</translation>
    </message>
    <message>
        <source>Find black Cartridge.</source>
        <translation>检测到空白卡带。</translation>
    </message>
    <message>
        <source>Also maybe it&apos;s broken or not insert a cartrigde.</source>
        <translation>也可能是卡带损坏或未插入卡带。</translation>
    </message>
    <message>
        <source>Cartridge information is not in built-in database.</source>
        <translation>内置数据库中没有此卡带的信息。</translation>
    </message>
    <message>
        <source>Try manual-setting and dump.</source>
        <translation>请手动设置后再读取。</translation>
    </message>
    <message>
        <source>Debug information: </source>
        <translation>调试信息：</translation>
    </message>
    <message>
        <source>mapper</source>
        <translation>映射器</translation>
    </message>
    <message>
        <source>CHR size</source>
        <translation>CHR大小</translation>
    </message>
    <message>
        <source>mirroring</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>Not in the database, check before dumping: %1</source>
        <translation>数据库中没有这些设置，转储前请检查：%1</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source><byte value="xd"/>
--Cartridge information--</source>
        <translation><byte value="xd"/>
--卡带信息--</translation>
    </message>
    <message>
        <source>Title: </source>
        <translation>标题：</translation>
    </message>
    <message>
        <source>Description: </source>
        <translation>描述：</translation>
    </message>
    <message>
        <source>Publisher: </source>
        <translation>发行商：</translation>
    </message>
    <message>
        <source>Year: </source>
        <translation>发行日期：</translation>
    </message>
    <message>
        <source>PRG Size: </source>
        <translation>PRG 大小：</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>CHR Size: </source>
        <translation>CHR 大小：</translation>
    </message>
    <message>
        <source>Catalogue: </source>
        <translation>目录：</translation>
    </message>
    <message>
        <source>... and %1 more in the catalogue.</source>
        <translation>……目录中另有 %1 项。</translation>
    </message>
    <message>
        <source>The catalogue&apos;s candidates differ in their settings; choose them by hand.</source>
        <translation>目录中的候选项设置不一致，请手动设置。</translation>
    </message>
    <message>
        <source>The catalogue lists mapper %1, which the settings do not offer.</source>
        <translation>目录中的 Mapper 为 %1，设置中无法选择。</translation>
    </message>
    <message>
        <source>Settings taken from the catalogue.</source>
        <translation>已按目录设置。</translation>
    </message>
    <message>
        <source>the attribute %1 of &lt;%2&gt; does not parse</source>
        <translation>无法解析 &lt;%2&gt; 的属性 %1</translation>
    </message>
    <message>
        <source>&lt;%1&gt; is neither a Logiqx DAT nor the NES 2.0 database</source>
        <translation>&lt;%1&gt; 既不是 Logiqx DAT，也不是 NES 2.0 数据库</translation>
    </message>
    <message>
        <source>it lists images with their 16-byte iNES header, whose checksums match no dump: use No-Intro&apos;s headerless DAT</source>
        <translation>其中列出的是带 16 字节 iNES 文件头的映像，其校验值与任何转储都不相符：请使用 No-Intro 的无文件头 DAT</translation>
    </message>
    <message>
        <source>not a Logiqx XML DAT or NES 2.0 XML database (%1)</source>
        <translation>不是 Logiqx XML DAT 或 NES 2.0 XML 数据库（%1）</translation>
    </message>
    <message>
        <source>game at line %1</source>
        <translation>第 %1 行的游戏</translation>
    </message>
    <message>
        <source>Catalogue file skipped: %1: %2</source>
        <translation>已跳过目录文件：%1：%2</translation>
    </message>
    <message>
        <source>Catalogue file skipped: %1, line %2: %3</source>
        <translation>已跳过目录文件：%1，第 %2 行：%3</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>Catalogue files read: %1, with %2 entries.</source>
        <translation>已读取目录文件 %1 个，共 %2 个条目。</translation>
    </message>
    <message>
        <source> (header from %1)</source>
        <translation>（文件头来自 %1）</translation>
    </message>
    <message>
        <source>The report can be saved once the running operation has ended.</source>
        <translation>正在运行的操作结束后才能保存报告。</translation>
    </message>
    <message>
        <source>Save report to...</source>
        <translation>报告保存到...</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>文本文件 (*.txt)</translation>
    </message>
    <message>
        <source>Report saved to:</source>
        <translation>报告已保存到：</translation>
    </message>
    <message>
        <source>The report could not be saved to:</source>
        <translation>无法将报告保存到：</translation>
    </message>
    <message>
        <source>Save report...</source>
        <translation>保存报告...</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>%1 is on the dumper&apos;s own volume: choose a file on the computer. Nothing was sent to the dumper.</source>
        <translation>%1 位于读卡器自身的卷上：请选择电脑上的文件。没有向读卡器发送任何内容。</translation>
    </message>
    <message>
        <source>%1 is not a regular file, so it cannot be loaded as a save file. Nothing was sent to the dumper.</source>
        <translation>%1 不是普通文件，无法作为存档文件载入。没有向读卡器发送任何内容。</translation>
    </message>
    <message>
        <source>The folder of %1 does not exist. Nothing was sent to the dumper.</source>
        <translation>%1 所在的文件夹不存在。没有向读卡器发送任何内容。</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file. Nothing was sent to the dumper.</source>
        <translation>%1 是文件夹，不是文件。没有向读卡器发送任何内容。</translation>
    </message>
    <message>
        <source>Nothing reads from the FIFO %1: start the program that reads it first. Nothing was sent to the dumper.</source>
        <translation>没有程序在读取 FIFO %1：请先启动读取它的程序。没有向读卡器发送任何内容。</translation>
        <source>Probing the sizes as mapper %1, the mapper of the catalogue&apos;s candidates.</source>
        <translation>按映射器 %1（目录候选项的映射器）探测容量。</translation>
    </message>
    <message>
        <source>Probing the sizes as mapper %1, the mapper in the settings.</source>
        <translation>按映射器 %1（设置中的映射器）探测容量。</translation>
    </message>
    <message>
        <source>There is no mapper script for mapper %1, so nothing was probed.</source>
        <translation>没有映射器 %1 的脚本，未进行探测。</translation>
    </message>
    <message>
        <source>The mapper script of mapper %1 has no probe: choose the PRG and CHR sizes by hand.</source>
        <translation>映射器 %1 的脚本没有探测功能：请手动选择 PRG 和 CHR 容量。</translation>
    </message>
    <message>
        <source>The probe could not tell the sizes: nothing is proposed.</source>
        <translation>探测无法确定容量：不提供建议。</translation>
    </message>
    <message>
        <source>The cartridge read differently the second time (%1): nothing is proposed. Clean its contacts, plug it in firmly and press Info again.</source>
        <translation>卡带第二次读取的结果不同（%1）：不提供建议。请清洁触点、插紧后再按 Info。</translation>
    </message>
    <message>
        <source>The probe failed: nothing is proposed.</source>
        <translation>探测失败：不提供建议。</translation>
    </message>
    <message>
        <source>The probe answered no PRG and CHR sizes the settings offer: nothing is proposed.</source>
        <translation>探测给出的 PRG 和 CHR 容量不在设置中：不提供建议。</translation>
    </message>
    <message>
        <source>Probed: PRG %1, %2</source>
        <translation>探测结果：PRG %1，%2</translation>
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
        <translation>转储器停止了响应（%1）。</translation>
    </message>
    <message>
        <source>Interrupted: the transfer in flight was finished and nothing more was sent.</source>
        <translation>已中断：正在进行的传输已完成，之后未再发送任何内容。</translation>
    </message>
    <message>
        <source>Canceled: the transfer in flight was finished and nothing more was sent.</source>
        <translation>已取消：正在进行的传输已完成，之后未再发送任何内容。</translation>
    </message>
    <message>
        <source>The mapper script was stopped at line %1 of %2: it uses more than %3 MiB of memory.</source>
        <translation>映射器脚本已在 %2 的第 %1 行停止：它使用的内存超过 %3 MiB。</translation>
    </message>
    <message>
        <source>The mapper script was stopped: it uses more than %1 MiB of memory.</source>
        <translation>映射器脚本已停止：它使用的内存超过 %1 MiB。</translation>
    </message>
    <message>
        <source>The mapper script was stopped: it ran longer than it may here.</source>
        <translation>映射器脚本已停止：运行时间超过了此处允许的时长。</translation>
    </message>
    <message>
        <source>The script printed more than %1 lines; the rest is not shown.</source>
        <translation>脚本输出超过 %1 行；其余内容不再显示。</translation>
    </message>
    <message>
        <source>(The rest of the script&apos;s error output is not shown.)</source>
        <translation>（脚本错误输出的其余部分不再显示。）</translation>
    </message>
    <message>
        <source>dump core script error
</source>
        <translation>读取核心脚本错误
</translation>
    </message>
    <message>
        <source>Start dump PRG...</source>
        <translation>开始读取 PRG...</translation>
    </message>
    <message>
        <source>Dump PRG finish.</source>
        <translation>PRG 读取完成。</translation>
    </message>
    <message>
        <source>Start dump CHR...</source>
        <translation>开始读取 CHR...</translation>
    </message>
    <message>
        <source>Dump CHR finish.</source>
        <translation>CHR 读取完成。</translation>
    </message>
    <message>
        <source>Start erase PRG...</source>
        <translation>开始擦除 PRG...</translation>
    </message>
    <message>
        <source>Erase PRG finish.</source>
        <translation>PRG 擦除完成。</translation>
    </message>
    <message>
        <source>Start erase CHR...</source>
        <translation>开始擦除 CHR...</translation>
    </message>
    <message>
        <source>Erase CHR finish.</source>
        <translation>CHR 擦除完成。</translation>
    </message>
    <message>
        <source>Start flash PRG...</source>
        <translation>开始烧录 PRG...</translation>
    </message>
    <message>
        <source>Flash PRG finish.</source>
        <translation>PRG 烧录完成。</translation>
    </message>
    <message>
        <source>Start flash CHR...</source>
        <translation>开始烧录 CHR...</translation>
    </message>
    <message>
        <source>Flash CHR finish.</source>
        <translation>CHR 烧录完成。</translation>
    </message>
    <message>
        <source>Start read SRAM...</source>
        <translation>开始读取 SRAM...</translation>
    </message>
    <message>
        <source>SRAM read finish.</source>
        <translation>SRAM 读取完成。</translation>
    </message>
    <message>
        <source>Start write SRAM...</source>
        <translation>开始写入 SRAM...</translation>
    </message>
    <message>
        <source>SRAM write finish.</source>
        <translation>SRAM 写入完成。</translation>
    </message>
    <message>
        <source>Script function %1 failed.</source>
        <translation>脚本函数 %1 执行失败。</translation>
    </message>
    <message>
        <source>This board cannot be flashed: its mapper script defines no %1. Nothing was sent to the cartridge.</source>
        <translation>无法烧录此电路板：其Mapper脚本未定义 %1。没有向卡带发送任何内容。</translation>
    </message>
    <message>
        <source>Script function %1 is not defined.</source>
        <translation>脚本函数 %1 未定义。</translation>
    </message>
    <message>
        <source>Script function %1 failed: it gives the size of the board&apos;s save memory in bytes, from 1 to %2.</source>
        <translation>脚本函数 %1 执行失败：它应以字节为单位给出电路板存档存储器的大小，范围为 1 到 %2。</translation>
        <source>%1 must answer with a table or null.</source>
        <translation>%1 必须返回表或 null。</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>MMC TYPE:</source>
        <translation>Mapper 类型：</translation>
    </message>
    <message>
        <source>MIR TYPE:</source>
        <translation>镜像类型：</translation>
    </message>
    <message>
        <source>PRG SIZE:</source>
        <translation>PRG 大小：</translation>
    </message>
    <message>
        <source>CHR SIZE:</source>
        <translation>CHR 大小：</translation>
    </message>
    <message>
        <source>RAM SIZE:</source>
        <translation>RAM 大小：</translation>
    </message>
    <message>
        <source>Enable old NES adapter support</source>
        <translation>启用旧版 NES 转接器支持</translation>
    </message>
    <message>
        <source>NES 2.0 header</source>
        <translation>NES 2.0 文件头</translation>
    </message>
    <message>
        <source>A dump the catalogue verifies gets the catalogue&apos;s NES 2.0 header.</source>
        <translation>经目录验证的转储使用目录中的 NES 2.0 文件头。</translation>
    </message>
    <message>
        <source>Sizes from the cartridge</source>
        <translation>从卡带获取容量</translation>
    </message>
    <message>
        <source>Dump reads the most the board holds and keeps what does not repeat; the PRG and CHR sizes are then set to what it kept.</source>
        <translation>读取时按电路板的最大容量读取，并保留不重复的部分；之后 PRG 和 CHR 容量设为保留的值。</translation>
    </message>
</context>
<context>
    <name>TabAbout</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Orvek Cartridge Driver/Dumper</source>
        <translation>Orvek 卡带驱动/读卡器</translation>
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
        <translation>FC 卡带读卡器</translation>
    </message>
    <message>
        <source>Orvek Driver Series for FC/NES %1
Free software, provided as is, without any warranty.</source>
        <translation>Orvek Driver Series for FC/NES %1
自由软件，按原样提供，不附带任何担保。</translation>
    </message>
    <message>
        <source>Web site: </source>
        <translation>网站：</translation>
    </message>
    <message>
        <source>Email: </source>
        <translation>电子邮件：</translation>
    </message>
    <message>
        <source>This program and device, called set, enables to:
- make game backups from owned cartridges and play them on PC,
- transfer game saves between cartridge and PC,
- test written by yourself games directly on console 
  (rewritable cartridge required).
</source>
        <translation>本程序与设备（合称套件）可以：
- 备份自己拥有的卡带中的游戏，并在电脑上游玩，
- 在卡带与电脑之间传输游戏存档，
- 直接在主机上测试自己编写的游戏 
  （需要可擦写卡带）。
</translation>
    </message>
</context>
<context>
    <name>TabDialog</name>
    <message>
        <source>RA Zavizo 3.0 build - </source>
        <translation>RA Zavizo 3.0 构建 - </translation>
    </message>
    <message>
        <source>FC</source>
        <translation>FC</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>The window stays open while %1 writes to the cartridge: closing now could leave it unusable. Please wait for the operation to end.</source>
        <translation>%1 正在写入卡带，窗口不能关闭：现在关闭可能导致卡带无法使用。请等待操作结束。</translation>
    </message>
    <message>
        <source>The window stays open while the firmware is being updated: closing now could leave the dumper unusable. Please wait for the update to end.</source>
        <translation>正在更新固件，窗口不能关闭：现在关闭可能导致读卡器无法使用。请等待更新结束。</translation>
    </message>
</context>
<context>
    <name>UpdateThread</name>
    <message>
        <source>The dumper stopped answering before the update could begin: reinsert the USB data cable and update again.</source>
        <translation>开始更新前转储器停止响应：请重新插拔USB数据线后再次更新。</translation>
    </message>
    <message>
        <source>The dumper did not take the command to restart: reinsert the USB data cable.</source>
        <translation>转储器未接收重启命令：请重新插拔USB数据线。</translation>
    </message>
    <message>
        <source>This build carries no firmware package.</source>
        <translation>此版本不含固件包。</translation>
    </message>
    <message>
        <source>Can not found RA Zavizo.</source>
        <translation>找不到 RA Zavizo。</translation>
    </message>
    <message>
        <source>--Device information--</source>
        <translation>--设备信息--</translation>
    </message>
    <message>
        <source>Driver label: </source>
        <translation>驱动器卷标：</translation>
    </message>
    <message>
        <source>Device firmware: </source>
        <translation>设备固件：</translation>
    </message>
    <message>
        <source>Not support this device.</source>
        <translation>不支持此设备。</translation>
    </message>
    <message>
        <source>Not need update firmware.</source>
        <translation>固件无需更新。</translation>
    </message>
    <message>
        <source>Firmware is the last one.</source>
        <translation>固件已是最新版本。</translation>
    </message>
    <message>
        <source>Reinsert the USB data cable and enter the normal mode.</source>
        <translation>请重新插入 USB 数据线，进入正常模式。</translation>
    </message>
    <message>
        <source>Please hold bootloader button on the dumper.</source>
        <translation>请按住读卡器上的引导程序按钮。</translation>
    </message>
    <message>
        <source>Then reinsert the USB data cable.</source>
        <translation>然后重新插入 USB 数据线。</translation>
    </message>
    <message>
        <source>When reboot device finished,please update again.</source>
        <translation>设备重启完成后，请再次更新。</translation>
    </message>
    <message>
        <source>Auto reboot device , please wait...</source>
        <translation>正在自动重启设备，请稍候...</translation>
    </message>
    <message>
        <source>Reboot success. please update again.</source>
        <translation>重启成功，请再次更新。</translation>
    </message>
    <message>
        <source>Start update firmware.</source>
        <translation>开始更新固件。</translation>
    </message>
    <message>
        <source>Upgrade firmware failed!</source>
        <translation>固件升级失败！</translation>
    </message>
    <message>
        <source>Write Firmware success...bank:</source>
        <translation>固件写入成功...存储块：</translation>
    </message>
    <message>
        <source>Write Firmware Error...bank:</source>
        <translation>固件写入错误...存储块：</translation>
    </message>
    <message>
        <source>Update firmware successful.</source>
        <translation>固件更新成功。</translation>
    </message>
    <message>
        <source>This build carries the emulated dumper&apos;s firmware package; it is never written to a real dumper. Nothing was sent.</source>
        <translation>此版本携带的是模拟读卡器的固件包，绝不会写入真实的读卡器。未发送任何内容。</translation>
    </message>
</context>
<context>
    <name>DumperLink</name>
    <message>
        <source>The dumper at %1 is busy with another program; nothing was sent. Try again when that program has finished.</source>
        <translation>%1 的转储器正被另一个程序使用，未发送任何内容。请在该程序结束后重试。</translation>
    </message>
    <message>
        <source>Refused the volume at %1: its dumper files must be plain files of the volume itself, not links or files of another place.</source>
        <translation>已拒绝 %1 的卷：其转储器文件必须是该卷自身的普通文件，不能是链接或其他位置的文件。</translation>
    </message>
    <message>
        <source>The volume at %1 cannot be read around the system&apos;s cache; a cached answer could be an old one, so nothing was read from the dumper.</source>
        <translation>无法绕过系统缓存读取 %1 的卷；缓存中的应答可能是旧的，因此未从转储器读取任何内容。</translation>
    </message>
</context>
</TS>
