<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en_US">
<context>
    <name>FamicomThread</name>
    <message>
        <source>Can not open FC Dumper.</source>
        <translation>FCダンパーを開けません。</translation>
    </message>
    <message>
        <source>Initialize device error.</source>
        <translation>デバイスの初期化に失敗しました。</translation>
    </message>
    <message>
        <source>Load file failed.</source>
        <translation>ファイルを読み込めませんでした。</translation>
    </message>
    <message>
        <source>Unknow operate.</source>
        <translation>不明な操作です。</translation>
    </message>
    <message>
        <source>Alloc memory failed.</source>
        <translation>メモリを確保できませんでした。</translation>
    </message>
    <message>
        <source>The ROM file is shorter than its header says: %1 bytes of PRG and %2 bytes of CHR declared, %3 bytes held.</source>
        <translation>ROMファイルがヘッダーの記載より短いです。PRG %1 バイトと CHR %2 バイトと記載されていますが、実際は %3 バイトしかありません。</translation>
    </message>
    <message>
        <source>Can not read the link key from the dumper.</source>
        <translation>ダンパーからリンクキーを読み取れません。</translation>
    </message>
    <message>
        <source>PRG data incomplete: the script read %1 of %2 bytes.</source>
        <translation>PRGデータが不完全です。スクリプトは %2 バイト中 %1 バイトしか読み取っていません。</translation>
    </message>
    <message>
        <source>CHR data incomplete: the script read %1 of %2 bytes.</source>
        <translation>CHRデータが不完全です。スクリプトは %2 バイト中 %1 バイトしか読み取っていません。</translation>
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
        <translation>ファイルを保存できませんでした。</translation>
    </message>
    <message>
        <source>Save data incomplete: the script read %1 of %2 bytes.</source>
        <translation>セーブデータが不完全です。スクリプトは %2 バイト中 %1 バイトしか読み取っていません。</translation>
    </message>
    <message>
        <source>Reading the whole cartridge a second time to compare.</source>
        <translation>比較のため、カートリッジ全体をもう一度読み込みます。</translation>
    </message>
    <message>
        <source>Read twice: identical.</source>
        <translation>2回の読み込みは一致しました。</translation>
    </message>
    <message>
        <source>Read once: not compared with a second read.</source>
        <translation>読み込みは1回のみで、2回目との比較は行っていません。</translation>
    </message>
    <message>
        <source>Read twice: the reads differ in %1 bytes. The cartridge does not read reliably: clean its contacts, plug it in firmly and dump it again.</source>
        <translation>2回の読み込みで %1 バイトが異なります。カートリッジを安定して読み込めません。端子を清掃し、しっかり差し込んでからもう一度ダンプしてください。</translation>
    </message>
    <message>
        <source>%1 0x%2-0x%3 (file offsets 0x%4-0x%5)</source>
        <translation>%1 0x%2-0x%3（ファイル上のオフセット 0x%4-0x%5）</translation>
    </message>
    <message>
        <source>... and %1 more ranges.</source>
        <translation>……ほか %1 か所。</translation>
    </message>
    <message>
        <source>No file was written.</source>
        <translation>ファイルは書き込まれていません。</translation>
    </message>
    <message>
        <source>Not in the catalogue: a bad dump or an unlisted version.</source>
        <translation>カタログにありません。不良ダンプか、未登録の版です。</translation>
    </message>
    <message>
        <source>Verified: </source>
        <translation>検証済み: </translation>
    </message>
    <message>
        <source>The catalogue lists other settings: mapper %1, PRG %2 KiB, CHR %3 KiB, mirroring %4, %5.</source>
        <translation>カタログの設定は異なります: マッパー %1、PRG %2 KiB、CHR %3 KiB、ミラーリング %4、%5。</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>バッテリーあり</translation>
    </message>
    <message>
        <source>no battery</source>
        <translation>バッテリーなし</translation>
    </message>
    <message>
        <source>No NES 2.0 header: only a verified dump gets the catalogue&apos;s header; the header was made from the settings.</source>
        <translation>NES 2.0 ヘッダーは書き込みません。カタログのヘッダーは検証済みのダンプにのみ付きます。ヘッダーは設定から作成しました。</translation>
    </message>
    <message>
        <source>No NES 2.0 header: the catalogue&apos;s header does not describe these %1 bytes; the header was made from the settings.</source>
        <translation>NES 2.0 ヘッダーは書き込みません。カタログのヘッダーはこの %1 バイトと一致しません。ヘッダーは設定から作成しました。</translation>
    </message>
    <message>
        <source>NES 2.0 header from the catalogue.</source>
        <translation>カタログの NES 2.0 ヘッダーを書き込みました。</translation>
    </message>
    <message>
        <source>Not in the catalogue.</source>
        <translation>カタログにありません。</translation>
    </message>
    <message>
        <source>The flash cipher could not be set up (libgcrypt refused it); nothing was written to the cartridge.</source>
        <translation>フラッシュ暗号を準備できませんでした（libgcrypt が拒否しました）。カートリッジには何も書き込んでいません。</translation>
    </message>
    <message>
        <source>not available (libgcrypt refused it)</source>
        <translation>利用できません（libgcrypt が拒否しました）</translation>
    </message>
    <message>
        <source>ROM CRC-32 (PRG+CHR, no header): </source>
        <translation>ROM CRC-32（PRG+CHR、ヘッダーなし）: </translation>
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
        <translation>（%1 より）</translation>
    </message>
    <message>
        <source>CRC-32 and size match %1 (from %2), but the SHA-1 differs: not verified.</source>
        <translation>CRC-32 とサイズは %1（%2 より）と一致しますが、SHA-1 が異なります。検証されていません。</translation>
    </message>
    <message>
        <source>No NES 2.0 header: no catalogue that knows this dump lists its header; the header was made from the settings.</source>
        <translation>NES 2.0 ヘッダーは書き込みません。このダンプを知るカタログにはヘッダーがありません。ヘッダーは設定から作成しました。</translation>
    </message>
    <message>
        <source>NES 2.0 header from %1.</source>
        <translation>%1 の NES 2.0 ヘッダーを書き込みました。</translation>
    </message>
    <message>
        <source>This board&apos;s save memory holds %1 bytes: the save file holds them, whatever the RAM size setting says.</source>
        <translation>このボードのセーブメモリは %1 バイトです。RAMサイズの設定にかかわらず、セーブファイルはこのバイト数になります。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save was not kept before writing (no backup asked for).</source>
        <translation>書き込みの前にカートリッジのセーブを保存しませんでした（バックアップは指定されていません）。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save cannot be kept: there is no user data folder (HOME or XDG_DATA_HOME, APPDATA on Windows). Nothing was written to the cartridge.</source>
        <translation>カートリッジのセーブを保存できません。ユーザーデータフォルダーがありません（HOME または XDG_DATA_HOME、Windows では APPDATA）。カートリッジには何も書き込んでいません。</translation>
    </message>
    <message>
        <source>Reading the cartridge&apos;s save first, to keep a copy of it.</source>
        <translation>コピーを残すため、まずカートリッジのセーブを読み込みます。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save could not be read. Nothing was written to the cartridge.</source>
        <translation>カートリッジのセーブを読み込めませんでした。カートリッジには何も書き込んでいません。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save could not be kept in %1: %2. Nothing was written to the cartridge.</source>
        <translation>カートリッジのセーブを %1 に保存できませんでした: %2。カートリッジには何も書き込んでいません。</translation>
    </message>
    <message>
        <source>The cartridge&apos;s save before this write is kept in:</source>
        <translation>この書き込みの前のカートリッジのセーブの保存先:</translation>
    </message>
    <message>
        <source>Save data incomplete: the script wrote %1 of %2 bytes.</source>
        <translation>セーブデータが不完全です。スクリプトは %2 バイト中 %1 バイトしか書き込んでいません。</translation>
    </message>
    <message>
        <source>The save was not read back (no read-back asked for).</source>
        <translation>セーブは読み戻していません（読み戻しは指定されていません）。</translation>
    </message>
    <message>
        <source>Reading the save back to compare it with the file.</source>
        <translation>ファイルと比較するため、セーブを読み戻します。</translation>
    </message>
    <message>
        <source>The save could not be read back: whether the cartridge holds it is not known.</source>
        <translation>セーブを読み戻せませんでした。カートリッジに正しく書き込まれたかは分かりません。</translation>
    </message>
    <message>
        <source>Save RAM verified.</source>
        <translation>セーブRAMを検証しました。</translation>
    </message>
    <message>
        <source>The save RAM does not hold what was written: %1 bytes differ.</source>
        <translation>セーブRAMの内容が書き込んだものと一致しません: %1 バイトが異なります。</translation>
    </message>
    <message>
        <source>The cartridge was not read back (no read-back asked for).</source>
        <translation>カートリッジは読み戻していません（読み戻しは指定されていません）。</translation>
    </message>
    <message>
        <source>Reading the cartridge back to compare it with the image.</source>
        <translation>イメージと比較するため、カートリッジを読み戻します。</translation>
    </message>
    <message>
        <source>The cartridge could not be read back: whether it holds the image is not known.</source>
        <translation>カートリッジを読み戻せませんでした。イメージが正しく書き込まれたかは分かりません。</translation>
    </message>
    <message>
        <source>Flash verified.</source>
        <translation>フラッシュを検証しました。</translation>
    </message>
    <message>
        <source>The cartridge does not hold the image: %1 bytes differ.</source>
        <translation>カートリッジの内容がイメージと一致しません: %1 バイトが異なります。</translation>
    </message>
    <message>
        <source>no new file can be made in the folder</source>
        <translation>フォルダーに新しいファイルを作成できません</translation>
    </message>
    <message>
        <source>the data could not be flushed to the disk</source>
        <translation>データをディスクに書き出せませんでした</translation>
    </message>
    <message>
        <source>the disk did not take the whole file</source>
        <translation>ディスクにファイル全体を書き込めませんでした</translation>
    </message>
    <message>
        <source>there is no user data folder</source>
        <translation>ユーザーデータフォルダーがありません</translation>
    </message>
    <message>
        <source>the folder cannot be made</source>
        <translation>フォルダーを作成できません</translation>
    </message>
    <message>
        <source>every name for this second is taken</source>
        <translation>この秒に使える名前はすべて使用済みです</translation>
    </message>
    <message>
        <source>Stopped on request: the save was written whole, but not read back.</source>
        <translation>要求により中止しました。セーブは最後まで書き込みましたが、読み戻していません。</translation>
        <source>There is not enough free space for the file; the old file was left as it was.</source>
        <translation>ファイルを保存する空き容量が足りません。以前のファイルはそのまま残してあります。</translation>
    </message>
    <message>
        <source>Nothing reads from the FIFO any more; nothing was written to it.</source>
        <translation>FIFO を読み取っているものがなくなりました。何も書き込んでいません。</translation>
    </message>
    <message>
        <source>The file could only be written over in place, and the write failed part way: it now holds only part of the new contents.</source>
        <translation>ファイルはその場で上書きするしかなく、書き込みが途中で失敗しました。ファイルには新しい内容の一部しか入っていません。</translation>
        <source>dump_limits must answer with the integers prg and chr.</source>
        <translation>dump_limits は整数 prg と chr を返す必要があります。</translation>
    </message>
    <message>
        <source>dump_limits answered PRG %1 bytes and CHR %2 bytes, which are no sizes of the settings.</source>
        <translation>dump_limits の答えは PRG %1 バイト、CHR %2 バイトで、設定にないサイズです。</translation>
    </message>
    <message>
        <source>The mapper script defines no dump_limits, so the sizes cannot be found from the cartridge: choose them by hand.</source>
        <translation>マッパースクリプトに dump_limits がないため、カートリッジからサイズを求められません。サイズは手動で選んでください。</translation>
    </message>
    <message>
        <source>The mapper script&apos;s dump_limits cannot tell the board&apos;s sizes: choose them by hand.</source>
        <translation>マッパースクリプトの dump_limits ではボードのサイズが分かりません。サイズは手動で選んでください。</translation>
    </message>
    <message>
        <source>The cartridge read differently the second time (%1): clean its contacts, plug it in firmly and try again.</source>
        <translation>カートリッジの読み取りが2回目で変わりました（%1）。端子を掃除し、しっかり差し込んでから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>PRG: the board holds up to %1, the settings %2: reading %2.</source>
        <translation>PRG: ボードは最大 %1、設定は %2 まで。%2 を読み取ります。</translation>
    </message>
    <message>
        <source>PRG: reading %1, the most the board holds.</source>
        <translation>PRG: ボードの最大の %1 を読み取ります。</translation>
    </message>
    <message>
        <source>CHR: the board has CHR RAM, so there is no CHR to dump.</source>
        <translation>CHR: ボードは CHR RAM のため、ダンプする CHR はありません。</translation>
    </message>
    <message>
        <source>CHR: the board holds up to %1, the settings %2: reading %2.</source>
        <translation>CHR: ボードは最大 %1、設定は %2 まで。%2 を読み取ります。</translation>
    </message>
    <message>
        <source>CHR: reading %1, the most the board holds.</source>
        <translation>CHR: ボードの最大の %1 を読み取ります。</translation>
    </message>
    <message>
        <source>%1: read %2, it repeats every %3: kept %3.</source>
        <translation>%1: %2 を読み取りました。%3 ごとに繰り返しているため、%3 を残しました。</translation>
    </message>
    <message>
        <source>%1: read %2, no half repeats the other: kept %2.</source>
        <translation>%1: %2 を読み取りました。前半と後半は繰り返していないため、%2 を残しました。</translation>
    </message>
    <message>
        <source>%1 repeats every %2: the cartridge likely holds %2</source>
        <translation>%1 は %2 ごとに繰り返しています。カートリッジはおそらく %2 です</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateTab</name>
    <message>
        <source>Update Firmware</source>
        <translation>ファームウェア更新</translation>
    </message>
    <message>
        <source>Press &quot;Update Firmware&quot; to update firmware.</source>
        <translation>「ファームウェア更新」を押すとファームウェアを更新します。</translation>
    </message>
    <message>
        <source>Starting update firmware , pelase wait...</source>
        <translation>ファームウェアの更新を開始します。しばらくお待ちください...</translation>
    </message>
    <message>
        <source>&gt;Operation failure.</source>
        <translation>&gt;操作に失敗しました。</translation>
    </message>
    <message>
        <source>&gt;Success!</source>
        <translation>&gt;成功しました！</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進行状況</translation>
    </message>
</context>
<context>
    <name>MainTab</name>
    <message>
        <source>The ROM file holds no PRG (header byte 4 is 0): nothing to flash.</source>
        <translation>ROMファイルにPRGがありません（ヘッダーのバイト4が0）。書き込むものがありません。</translation>
    </message>
    <message>
        <source>The ROM file declares %1 bytes of PRG and %2 bytes of CHR, more than any cartridge of the settings (%3 and %4).</source>
        <translation>ROMファイルは PRG %1 バイト、CHR %2 バイトと記載していますが、設定で選べるどのカートリッジよりも大きいです（%3 と %4）。</translation>
    </message>
    <message>
        <source>The ROM file's NES 2.0 header names mapper %1; mapper scripts go up to mapper 255, so it cannot be flashed.</source>
        <translation>ROMファイルのNES 2.0ヘッダーはマッパー %1 を指定しています。マッパースクリプトは255までしかないため、書き込めません。</translation>
    </message>
    <message>
        <source>The ROM file holds a 512-byte trainer before its PRG (bit 2 of header byte 6), which no cartridge board holds: remove it and clear that bit to flash the image.</source>
        <translation>ROMファイルのPRGの前に512バイトのトレーナーがあります（ヘッダーのバイト6のビット2）。トレーナーを持つカートリッジ基板はありません。書き込むには、トレーナーを取り除いてそのビットをクリアしてください。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Dump</source>
        <translation>ダンプ</translation>
    </message>
    <message>
        <source>Read RAM</source>
        <translation>RAM読込</translation>
    </message>
    <message>
        <source>FLASH</source>
        <translation>書き込み</translation>
    </message>
    <message>
        <source>Write RAM</source>
        <translation>RAM書込</translation>
    </message>
    <message>
        <source>Show cartridge information!</source>
        <translation>カートリッジの情報を表示します！</translation>
    </message>
    <message>
        <source>Dump ROM from cartridge!</source>
        <translation>カートリッジからROMをダンプします！</translation>
    </message>
    <message>
        <source>Read SRAM from cartridge!</source>
        <translation>カートリッジからSRAMを読み込みます！</translation>
    </message>
    <message>
        <source>Flash ROM to a writeable cartridge!</source>
        <translation>書き換え可能なカートリッジにROMを書き込みます！</translation>
    </message>
    <message>
        <source>Write SRAM to cartridge!</source>
        <translation>カートリッジにSRAMを書き込みます！</translation>
    </message>
    <message>
        <source>Orvek Driver Series for FC/NES 3.0 started.</source>
        <translation>Orvek Driver Series for FC/NES 3.0 を起動しました。</translation>
    </message>
    <message>
        <source>Read ROM to...</source>
        <translation>ROMの保存先...</translation>
    </message>
    <message>
        <source>FC/NES Rom (*.nes)</source>
        <translation>FC/NES ROM (*.nes)</translation>
    </message>
    <message>
        <source>Read SRAM to...</source>
        <translation>SRAMの保存先...</translation>
    </message>
    <message>
        <source>FC/NES Save (*.sav)</source>
        <translation>FC/NES セーブ (*.sav)</translation>
    </message>
    <message>
        <source>Get ROM File.</source>
        <translation>ROMファイルを選択</translation>
    </message>
    <message>
        <source>FC/NES ROM Files (*.nes)</source>
        <translation>FC/NES ROMファイル (*.nes)</translation>
    </message>
    <message>
        <source>Get Save File.</source>
        <translation>セーブファイルを選択</translation>
    </message>
    <message>
        <source>FC/NES Save Files (*.sav)</source>
        <translation>FC/NES セーブファイル (*.sav)</translation>
    </message>
    <message>
        <source>&gt;Operation failure.</source>
        <translation>&gt;操作に失敗しました。</translation>
    </message>
    <message>
        <source>&gt;Success!</source>
        <translation>&gt;成功しました！</translation>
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
        <translation>スクリプトファイルがありません:</translation>
    </message>
    <message>
        <source>Using your own mapper script instead of the shipped one:</source>
        <translation>同梱のものの代わりに、ユーザー自身のマッパースクリプトを使用します:</translation>
    </message>
    <message>
        <source>Can not open FC Dumper.</source>
        <translation>FCダンパーを開けません。</translation>
    </message>
    <message>
        <source>Initialize device error.</source>
        <translation>デバイスの初期化に失敗しました。</translation>
    </message>
    <message>
        <source>Please set ram size.</source>
        <translation>RAMサイズを設定してください。</translation>
    </message>
    <message>
        <source>ROM file length error.</source>
        <translation>ROMファイルの長さが正しくありません。</translation>
    </message>
    <message>
        <source>ROM File format not suppor.</source>
        <translation>このROMファイル形式には対応していません。</translation>
    </message>
    <message>
        <source>Reading data from ROM to file:</source>
        <translation>ROMからファイルへ読み込み中:</translation>
    </message>
    <message>
        <source>Writing rom to cartridge from file:</source>
        <translation>ファイルからカートリッジへROMを書き込み中:</translation>
    </message>
    <message>
        <source>Reading save to file:</source>
        <translation>セーブをファイルへ読み込み中:</translation>
    </message>
    <message>
        <source>Writing save to cartridge from file:</source>
        <translation>ファイルからカートリッジへセーブを書き込み中:</translation>
    </message>
    <message>
        <source>The dumper is busy, try again when the running operation has ended.</source>
        <translation>ダンパーは使用中です。実行中の操作が終わってからもう一度お試しください。</translation>
    </message>
    <message>
        <source>--Device information--</source>
        <translation>--デバイス情報--</translation>
    </message>
    <message>
        <source>Driver label: </source>
        <translation>ドライブラベル: </translation>
    </message>
    <message>
        <source>Device firmware: </source>
        <translation>デバイスファームウェア: </translation>
    </message>
    <message>
        <source><byte value="xd"/>
</source>
        <translation><byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Read cartridge error.</source>
        <translation>カートリッジを読み取れませんでした。</translation>
    </message>
    <message>
        <source>The cassette is unstable, try to re-plug.</source>
        <translation>カートリッジの接触が不安定です。挿し直してください。</translation>
    </message>
    <message>
        <source>Find black Cartridge.</source>
        <translation>空のカートリッジを検出しました。</translation>
    </message>
    <message>
        <source>Also maybe it&apos;s broken or not insert a cartrigde.</source>
        <translation>故障しているか、カートリッジが挿入されていない可能性もあります。</translation>
    </message>
    <message>
        <source>Cartridge information is not in built-in database.</source>
        <translation>内蔵データベースにこのカートリッジの情報がありません。</translation>
    </message>
    <message>
        <source>Try manual-setting and dump.</source>
        <translation>手動で設定してダンプしてください。</translation>
    </message>
    <message>
        <source>Debug information: </source>
        <translation>デバッグ情報: </translation>
    </message>
    <message>
        <source>mapper</source>
        <translation>マッパー</translation>
    </message>
    <message>
        <source>CHR size</source>
        <translation>CHRサイズ</translation>
    </message>
    <message>
        <source>mirroring</source>
        <translation>ミラーリング</translation>
    </message>
    <message>
        <source>Not in the database, check before dumping: %1</source>
        <translation>データベースにない設定です。ダンプの前に確認してください: %1</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source><byte value="xd"/>
--Cartridge information--</source>
        <translation><byte value="xd"/>
--カートリッジ情報--</translation>
    </message>
    <message>
        <source>Title: </source>
        <translation>タイトル: </translation>
    </message>
    <message>
        <source>Description: </source>
        <translation>説明: </translation>
    </message>
    <message>
        <source>Publisher: </source>
        <translation>発売元: </translation>
    </message>
    <message>
        <source>Year: </source>
        <translation>発売日: </translation>
    </message>
    <message>
        <source>PRG Size: </source>
        <translation>PRGサイズ: </translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>CHR Size: </source>
        <translation>CHRサイズ: </translation>
    </message>
    <message>
        <source>Catalogue: </source>
        <translation>カタログ: </translation>
    </message>
    <message>
        <source>... and %1 more in the catalogue.</source>
        <translation>……カタログにはほか %1 件あります。</translation>
    </message>
    <message>
        <source>The catalogue&apos;s candidates differ in their settings; choose them by hand.</source>
        <translation>カタログの候補は設定が一致しません。手動で設定してください。</translation>
    </message>
    <message>
        <source>The catalogue lists mapper %1, which the settings do not offer.</source>
        <translation>カタログのマッパーは %1 で、設定では選べません。</translation>
    </message>
    <message>
        <source>Settings taken from the catalogue.</source>
        <translation>カタログから設定しました。</translation>
    </message>
    <message>
        <source>the attribute %1 of &lt;%2&gt; does not parse</source>
        <translation>&lt;%2&gt; の属性 %1 を解釈できません</translation>
    </message>
    <message>
        <source>&lt;%1&gt; is neither a Logiqx DAT nor the NES 2.0 database</source>
        <translation>&lt;%1&gt; は Logiqx DAT でも NES 2.0 データベースでもありません</translation>
    </message>
    <message>
        <source>it lists images with their 16-byte iNES header, whose checksums match no dump: use No-Intro&apos;s headerless DAT</source>
        <translation>16 バイトの iNES ヘッダー込みのイメージを載せており、そのチェックサムはどのダンプとも一致しません: No-Intro のヘッダーなしの DAT を使ってください</translation>
    </message>
    <message>
        <source>not a Logiqx XML DAT or NES 2.0 XML database (%1)</source>
        <translation>Logiqx XML DAT でも NES 2.0 XML データベースでもありません（%1）</translation>
    </message>
    <message>
        <source>game at line %1</source>
        <translation>%1 行目のゲーム</translation>
    </message>
    <message>
        <source>Catalogue file skipped: %1: %2</source>
        <translation>カタログファイルを読み飛ばしました: %1: %2</translation>
    </message>
    <message>
        <source>Catalogue file skipped: %1, line %2: %3</source>
        <translation>カタログファイルを読み飛ばしました: %1、%2 行目: %3</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>Catalogue files read: %1, with %2 entries.</source>
        <translation>カタログファイルを %1 個読み込みました（%2 件）。</translation>
    </message>
    <message>
        <source> (header from %1)</source>
        <translation>（ヘッダーは %1 より）</translation>
    </message>
    <message>
        <source>The report can be saved once the running operation has ended.</source>
        <translation>実行中の操作が終わるとレポートを保存できます。</translation>
    </message>
    <message>
        <source>Save report to...</source>
        <translation>レポートの保存先...</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>テキストファイル (*.txt)</translation>
    </message>
    <message>
        <source>Report saved to:</source>
        <translation>レポートを保存しました:</translation>
    </message>
    <message>
        <source>The report could not be saved to:</source>
        <translation>レポートを保存できませんでした:</translation>
    </message>
    <message>
        <source>Save report...</source>
        <translation>レポートを保存...</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進行状況</translation>
    </message>
    <message>
        <source>%1 is on the dumper&apos;s own volume: choose a file on the computer. Nothing was sent to the dumper.</source>
        <translation>%1 はダンパー自身のボリューム上にあります。コンピューター上のファイルを選んでください。ダンパーには何も送信していません。</translation>
    </message>
    <message>
        <source>%1 is not a regular file, so it cannot be loaded as a save file. Nothing was sent to the dumper.</source>
        <translation>%1 は通常のファイルではないため、セーブファイルとして読み込めません。ダンパーには何も送信していません。</translation>
    </message>
    <message>
        <source>The folder of %1 does not exist. Nothing was sent to the dumper.</source>
        <translation>%1 のフォルダーが存在しません。ダンパーには何も送信していません。</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file. Nothing was sent to the dumper.</source>
        <translation>%1 はファイルではなくフォルダーです。ダンパーには何も送信していません。</translation>
    </message>
    <message>
        <source>Nothing reads from the FIFO %1: start the program that reads it first. Nothing was sent to the dumper.</source>
        <translation>FIFO %1 を読み取っているものがありません。先に読み取るプログラムを起動してください。ダンパーには何も送信していません。</translation>
        <source>Probing the sizes as mapper %1, the mapper of the catalogue&apos;s candidates.</source>
        <translation>マッパー %1（カタログの候補のマッパー）としてサイズを調べます。</translation>
    </message>
    <message>
        <source>Probing the sizes as mapper %1, the mapper in the settings.</source>
        <translation>マッパー %1（設定のマッパー）としてサイズを調べます。</translation>
    </message>
    <message>
        <source>There is no mapper script for mapper %1, so nothing was probed.</source>
        <translation>マッパー %1 のマッパースクリプトがないため、何も調べませんでした。</translation>
    </message>
    <message>
        <source>The mapper script of mapper %1 has no probe: choose the PRG and CHR sizes by hand.</source>
        <translation>マッパー %1 のマッパースクリプトにはプローブがありません。PRG と CHR のサイズは手動で選んでください。</translation>
    </message>
    <message>
        <source>The probe could not tell the sizes: nothing is proposed.</source>
        <translation>プローブではサイズが分かりませんでした。何も提案しません。</translation>
    </message>
    <message>
        <source>The cartridge read differently the second time (%1): nothing is proposed. Clean its contacts, plug it in firmly and press Info again.</source>
        <translation>カートリッジの読み取りが2回目で変わりました（%1）。何も提案しません。端子を掃除し、しっかり差し込んでから、もう一度 Info を押してください。</translation>
    </message>
    <message>
        <source>The probe failed: nothing is proposed.</source>
        <translation>プローブに失敗しました。何も提案しません。</translation>
    </message>
    <message>
        <source>The probe answered no PRG and CHR sizes the settings offer: nothing is proposed.</source>
        <translation>プローブの答えは設定にない PRG と CHR のサイズでした。何も提案しません。</translation>
    </message>
    <message>
        <source>Probed: PRG %1, %2</source>
        <translation>調べた結果: PRG %1、%2</translation>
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
        <translation>ダンパーが応答しなくなりました（%1）。</translation>
    </message>
    <message>
        <source>Interrupted: the transfer in flight was finished and nothing more was sent.</source>
        <translation>中断しました。実行中の転送は完了させ、それ以上は何も送信していません。</translation>
    </message>
    <message>
        <source>Canceled: the transfer in flight was finished and nothing more was sent.</source>
        <translation>キャンセルしました。実行中の転送は完了させ、それ以上は何も送信していません。</translation>
    </message>
    <message>
        <source>The mapper script was stopped at line %1 of %2: it uses more than %3 MiB of memory.</source>
        <translation>マッパースクリプトを %2 の %1 行目で停止しました。%3 MiB を超えるメモリーを使用しています。</translation>
    </message>
    <message>
        <source>The mapper script was stopped: it uses more than %1 MiB of memory.</source>
        <translation>マッパースクリプトを停止しました。%1 MiB を超えるメモリーを使用しています。</translation>
    </message>
    <message>
        <source>The mapper script was stopped: it ran longer than it may here.</source>
        <translation>マッパースクリプトを停止しました。ここで許される時間を超えて動作しました。</translation>
    </message>
    <message>
        <source>The script printed more than %1 lines; the rest is not shown.</source>
        <translation>スクリプトの出力が %1 行を超えました。残りは表示しません。</translation>
    </message>
    <message>
        <source>(The rest of the script&apos;s error output is not shown.)</source>
        <translation>（スクリプトのエラー出力の残りは表示しません。）</translation>
    </message>
    <message>
        <source>dump core script error
</source>
        <translation>ダンプ用スクリプトのエラー
</translation>
    </message>
    <message>
        <source>Start dump PRG...</source>
        <translation>PRGのダンプを開始...</translation>
    </message>
    <message>
        <source>Dump PRG finish.</source>
        <translation>PRGのダンプが完了しました。</translation>
    </message>
    <message>
        <source>Start dump CHR...</source>
        <translation>CHRのダンプを開始...</translation>
    </message>
    <message>
        <source>Dump CHR finish.</source>
        <translation>CHRのダンプが完了しました。</translation>
    </message>
    <message>
        <source>Start erase PRG...</source>
        <translation>PRGの消去を開始...</translation>
    </message>
    <message>
        <source>Erase PRG finish.</source>
        <translation>PRGの消去が完了しました。</translation>
    </message>
    <message>
        <source>Start erase CHR...</source>
        <translation>CHRの消去を開始...</translation>
    </message>
    <message>
        <source>Erase CHR finish.</source>
        <translation>CHRの消去が完了しました。</translation>
    </message>
    <message>
        <source>Start flash PRG...</source>
        <translation>PRGの書き込みを開始...</translation>
    </message>
    <message>
        <source>Flash PRG finish.</source>
        <translation>PRGの書き込みが完了しました。</translation>
    </message>
    <message>
        <source>Start flash CHR...</source>
        <translation>CHRの書き込みを開始...</translation>
    </message>
    <message>
        <source>Flash CHR finish.</source>
        <translation>CHRの書き込みが完了しました。</translation>
    </message>
    <message>
        <source>Start read SRAM...</source>
        <translation>SRAMの読み込みを開始...</translation>
    </message>
    <message>
        <source>SRAM read finish.</source>
        <translation>SRAMの読み込みが完了しました。</translation>
    </message>
    <message>
        <source>Start write SRAM...</source>
        <translation>SRAMの書き込みを開始...</translation>
    </message>
    <message>
        <source>SRAM write finish.</source>
        <translation>SRAMの書き込みが完了しました。</translation>
    </message>
    <message>
        <source>Script function %1 failed.</source>
        <translation>スクリプト関数 %1 が失敗しました。</translation>
    </message>
    <message>
        <source>This board cannot be flashed: its mapper script defines no %1. Nothing was sent to the cartridge.</source>
        <translation>この基板には書き込めません：マッパースクリプトに %1 が定義されていません。カートリッジには何も送っていません。</translation>
    </message>
    <message>
        <source>Script function %1 is not defined.</source>
        <translation>スクリプト関数 %1 が定義されていません。</translation>
    </message>
    <message>
        <source>Script function %1 failed: it gives the size of the board&apos;s save memory in bytes, from 1 to %2.</source>
        <translation>スクリプト関数 %1 が失敗しました。この関数はボードのセーブメモリのサイズを 1 から %2 までのバイト数で返します。</translation>
        <source>%1 must answer with a table or null.</source>
        <translation>%1 はテーブルか null を返す必要があります。</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>MMC TYPE:</source>
        <translation>マッパー:</translation>
    </message>
    <message>
        <source>MIR TYPE:</source>
        <translation>ミラーリング:</translation>
    </message>
    <message>
        <source>PRG SIZE:</source>
        <translation>PRGサイズ:</translation>
    </message>
    <message>
        <source>CHR SIZE:</source>
        <translation>CHRサイズ:</translation>
    </message>
    <message>
        <source>RAM SIZE:</source>
        <translation>RAMサイズ:</translation>
    </message>
    <message>
        <source>Enable old NES adapter support</source>
        <translation>旧型NESアダプターを使用する</translation>
    </message>
    <message>
        <source>NES 2.0 header</source>
        <translation>NES 2.0 ヘッダー</translation>
    </message>
    <message>
        <source>A dump the catalogue verifies gets the catalogue&apos;s NES 2.0 header.</source>
        <translation>カタログで検証されたダンプに、カタログの NES 2.0 ヘッダーを付けます。</translation>
    </message>
    <message>
        <source>Sizes from the cartridge</source>
        <translation>カートリッジからサイズを取得</translation>
    </message>
    <message>
        <source>Dump reads the most the board holds and keeps what does not repeat; the PRG and CHR sizes are then set to what it kept.</source>
        <translation>ダンプはボードの最大サイズで読み取り、繰り返さない部分を残します。その後、PRG と CHR のサイズは残したサイズに設定されます。</translation>
    </message>
</context>
<context>
    <name>TabAbout</name>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Orvek Cartridge Driver/Dumper</source>
        <translation>Orvek カートリッジ ドライバー/ダンパー</translation>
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
        <translation>FC カートリッジダンパー</translation>
    </message>
    <message>
        <source>Orvek Driver Series for FC/NES %1
Free software, provided as is, without any warranty.</source>
        <translation>Orvek Driver Series for FC/NES %1
フリーソフトウェアです。現状のまま提供され、いかなる保証もありません。</translation>
    </message>
    <message>
        <source>Web site: </source>
        <translation>Webサイト: </translation>
    </message>
    <message>
        <source>Email: </source>
        <translation>メール: </translation>
    </message>
    <message>
        <source>This program and device, called set, enables to:
- make game backups from owned cartridges and play them on PC,
- transfer game saves between cartridge and PC,
- test written by yourself games directly on console 
  (rewritable cartridge required).
</source>
        <translation>このプログラムとデバイス（セット）でできること:
- 所有しているカートリッジからゲームをバックアップし、PCで遊ぶ
- カートリッジとPCの間でセーブデータを移す
- 自作ゲームを実機で直接テストする 
  （書き換え可能なカートリッジが必要です）
</translation>
    </message>
</context>
<context>
    <name>TabDialog</name>
    <message>
        <source>RA Zavizo 3.0 build - </source>
        <translation>RA Zavizo 3.0 ビルド - </translation>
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
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>The window stays open while %1 writes to the cartridge: closing now could leave it unusable. Please wait for the operation to end.</source>
        <translation>%1 がカートリッジに書き込み中のため、ウィンドウを閉じられません。今閉じるとカートリッジが使えなくなるおそれがあります。操作が終わるまでお待ちください。</translation>
    </message>
    <message>
        <source>The window stays open while the firmware is being updated: closing now could leave the dumper unusable. Please wait for the update to end.</source>
        <translation>ファームウェアの更新中はウィンドウを閉じられません。今閉じるとダンパーが使えなくなるおそれがあります。更新が終わるまでお待ちください。</translation>
    </message>
</context>
<context>
    <name>UpdateThread</name>
    <message>
        <source>The dumper stopped answering before the update could begin: reinsert the USB data cable and update again.</source>
        <translation>アップデートを始める前にダンパーが応答しなくなりました。USBケーブルを挿し直して、もう一度アップデートしてください。</translation>
    </message>
    <message>
        <source>The dumper did not take the command to restart: reinsert the USB data cable.</source>
        <translation>ダンパーが再起動コマンドを受け取りませんでした。USBケーブルを挿し直してください。</translation>
    </message>
    <message>
        <source>This build carries no firmware package.</source>
        <translation>このビルドにはファームウェアパッケージが含まれていません。</translation>
    </message>
    <message>
        <source>Can not found RA Zavizo.</source>
        <translation>RA Zavizo が見つかりません。</translation>
    </message>
    <message>
        <source>--Device information--</source>
        <translation>--デバイス情報--</translation>
    </message>
    <message>
        <source>Driver label: </source>
        <translation>ドライブラベル: </translation>
    </message>
    <message>
        <source>Device firmware: </source>
        <translation>デバイスファームウェア: </translation>
    </message>
    <message>
        <source>Not support this device.</source>
        <translation>このデバイスには対応していません。</translation>
    </message>
    <message>
        <source>Not need update firmware.</source>
        <translation>ファームウェアを更新する必要はありません。</translation>
    </message>
    <message>
        <source>Firmware is the last one.</source>
        <translation>ファームウェアは最新です。</translation>
    </message>
    <message>
        <source>Reinsert the USB data cable and enter the normal mode.</source>
        <translation>USBケーブルを挿し直して通常モードに戻してください。</translation>
    </message>
    <message>
        <source>Please hold bootloader button on the dumper.</source>
        <translation>ダンパーのブートローダーボタンを押したままにしてください。</translation>
    </message>
    <message>
        <source>Then reinsert the USB data cable.</source>
        <translation>そのままUSBケーブルを挿し直してください。</translation>
    </message>
    <message>
        <source>When reboot device finished,please update again.</source>
        <translation>デバイスの再起動が終わったら、もう一度更新してください。</translation>
    </message>
    <message>
        <source>Auto reboot device , please wait...</source>
        <translation>デバイスを自動で再起動します。しばらくお待ちください...</translation>
    </message>
    <message>
        <source>Reboot success. please update again.</source>
        <translation>再起動しました。もう一度更新してください。</translation>
    </message>
    <message>
        <source>Start update firmware.</source>
        <translation>ファームウェアの更新を開始します。</translation>
    </message>
    <message>
        <source>Upgrade firmware failed!</source>
        <translation>ファームウェアの更新に失敗しました！</translation>
    </message>
    <message>
        <source>Write Firmware success...bank:</source>
        <translation>ファームウェア書き込み成功...バンク:</translation>
    </message>
    <message>
        <source>Write Firmware Error...bank:</source>
        <translation>ファームウェア書き込みエラー...バンク:</translation>
    </message>
    <message>
        <source>Update firmware successful.</source>
        <translation>ファームウェアの更新に成功しました。</translation>
    </message>
    <message>
        <source>This build carries the emulated dumper&apos;s firmware package; it is never written to a real dumper. Nothing was sent.</source>
        <translation>このビルドはエミュレートされたダンパー用のファームウェアパッケージを含んでいます。実機のダンパーには決して書き込みません。何も送信していません。</translation>
    </message>
</context>
<context>
    <name>DumperLink</name>
    <message>
        <source>The dumper at %1 is busy with another program; nothing was sent. Try again when that program has finished.</source>
        <translation>%1 のダンパーは別のプログラムが使用中です。何も送信していません。そのプログラムが終わってから再試行してください。</translation>
    </message>
    <message>
        <source>Refused the volume at %1: its dumper files must be plain files of the volume itself, not links or files of another place.</source>
        <translation>%1 のボリュームを拒否しました。ダンパーのファイルはリンクや他の場所のファイルではなく、そのボリューム自身の通常ファイルでなければなりません。</translation>
    </message>
    <message>
        <source>The volume at %1 cannot be read around the system&apos;s cache; a cached answer could be an old one, so nothing was read from the dumper.</source>
        <translation>%1 のボリュームはシステムのキャッシュを通さずに読むことができません。キャッシュされた応答は古い可能性があるため、ダンパーからは何も読み込んでいません。</translation>
    </message>
</context>
</TS>
