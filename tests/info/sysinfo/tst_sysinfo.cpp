/*
 * Checks how the system information tool is found through two registry keys and started, using a
 * fake platform in place of Windows. The data functions describe stored registry values, and the
 * tests load them into a FakePlatform, make one call to StartSysInfo or GetKeyValue, and compare
 * what the fake recorded. GetKeyValue's three outcomes (found, missing, and SysInfoError for a
 * value without data) decide which way StartSysInfo goes, so the rows of the two tests must agree.
 * Both tests end by checking that no registry handle is left open.
 */
#include "info/sysinfo/sysinfo.h"
#include "support/fakeplatform.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

using namespace novantara::info;
using namespace novantara::testing;

namespace {

// Converts to UTF-8 strings for the fake's lookup sets, where order and repeats do not matter.
std::set<std::string> toSet(const QStringList &list)
{
    std::set<std::string> set;
    for (const QString &item : list) {
        set.insert(item.toStdString());
    }
    return set;
}

// Keeps order and repeats, unlike toSet, so a comparison with it also catches a file tested twice
// or in the wrong order.
std::vector<std::string> toVector(const QStringList &list)
{
    std::vector<std::string> vector;
    for (const QString &item : list) {
        vector.push_back(item.toStdString());
    }
    return vector;
}

QString quoted(const QString &path)
{
    return QStringLiteral("\"%1\"").arg(path);
}

} // namespace

// QFETCH and addColumn pass values by metatype, so Stored has to be declared as one, outside any
// namespace.
Q_DECLARE_METATYPE(Stored)

class TestSysInfo : public QObject
{
    Q_OBJECT

private slots:
    void startSysInfo_data();
    // Qt Test calls the slot of the same name ending in _data first, then runs this one once per
    // row.
    void startSysInfo();
    void getKeyValue_data();
    void getKeyValue();
};

void TestSysInfo::startSysInfo_data()
{
    QTest::addColumn<Stored>("first");
    QTest::addColumn<Stored>("second");
    // `files` are those that exist when the code looks, `programs` those that can be started. They
    // are separate so that a row can have a file that will not start, or a startable one that is
    // not found.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("programs");
    // An empty `started` means that nothing may start and the message must show instead.
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("arguments");
    // The files whose existence is checked, in order. It stays empty when the first key decides,
    // because a PATH is started without such a check.
    QTest::addColumn<QStringList>("tested");
    QTest::addColumn<bool>("secondRead");

    const QString tool = R"(C:\Tools\Sys Info.exe)";
    const QString spaced = R"(C:\Program Files\Sys Info\msinfo.exe)";
    // Windows, given the unquoted command line C:\Program Files\Sys Info\msinfo.exe, would try
    // C:\Program.exe first. Rows that list this as startable therefore fail if the path is cut at
    // its first blank.
    const QString planted = R"(C:\Program.exe)";
    const QString cyrillic = QStringLiteral(u"C:\\Тест\\msinfo.exe");
    const QString other = R"(C:\Other\MSINFO32.EXE)";
    const QString folderTool = R"(C:\Program Files\MSInfo\MSINFO32.EXE)";
    const QString emptyTool = R"(C:\Empty\MSINFO32.EXE)";

    // The first key's PATH wins, even when the second would work, and names exactly one file.
    QTest::newRow("quoted PATH with arguments, second key unread")
        << sz(quoted(tool) + R"( /report  "two words")") << sz(R"(C:\Other)") << QStringList{other}
        << QStringList{tool, other} << tool << R"( /report  "two words")" << QStringList{} << false;
    QTest::newRow("unquoted PATH with blanks is one file, never C:\\Program.exe")
        << sz(spaced) << absent() << QStringList{} << QStringList{planted, spaced} << spaced
        << QString() << QStringList{} << false;
    QTest::newRow("quoted PATH with blanks is that file")
        << sz(quoted(spaced)) << absent() << QStringList{} << QStringList{planted, spaced} << spaced
        << QString() << QStringList{} << false;
    QTest::newRow("PATH in a Cyrillic folder")
        << sz(cyrillic) << absent() << QStringList{} << QStringList{cyrillic} << cyrillic
        << QString() << QStringList{} << false;
    // The text after the opening quote is the file name up to the end, and no arguments remain.
    QTest::newRow("quote never closed names the rest")
        << sz(QStringLiteral("\"") + tool) << absent() << QStringList{} << QStringList{tool} << tool
        << QString() << QStringList{} << false;
    // Only the part before the blank can be started here. Without quotes the whole value is the
    // name, " /report" included, so nothing starts.
    QTest::newRow("unquoted PATH with what looks like arguments is one missing file")
        << sz(R"(C:\Tools\msinfo32.exe /report)") << absent() << QStringList{}
        << QStringList{R"(C:\Tools\msinfo32.exe)"} << QString() << QString() << QStringList{}
        << false;
    // A PATH that was read settles the matter: the failed start leads to the message, although the
    // second key's tool would have worked.
    QTest::newRow("PATH that cannot start, second key untried")
        << sz(R"(C:\Gone\msinfo32.exe)") << sz(R"(C:\Other)") << QStringList{other}
        << QStringList{other} << QString() << QString() << QStringList{} << false;
    // GetKeyValue throws for a value of zero bytes, as its "no data" row shows. StartSysInfo must
    // end in the message here and not treat the value as missing, which would lead on to the
    // second key.
    QTest::newRow("PATH without data, second key untried")
        << raw(kRegSz, "") << sz(R"(C:\Other)") << QStringList{other} << QStringList{other}
        << QString() << QString() << QStringList{} << false;
    // GetKeyValue reports this type as found with empty text, so the first key still counts as
    // read and the second stays unopened. The explicit \0 puts the terminator into the data.
    QTest::newRow("PATH of REG_EXPAND_SZ is not a program")
        << raw(kRegExpandSz, utf16(QStringLiteral(u"C:\\Tools\\msinfo32.exe\0")))
        << sz(R"(C:\Other)") << QStringList{other} << QStringList{R"(C:\Tools\msinfo32.exe)", other}
        << QString() << QString() << QStringList{} << false;
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    QTest::newRow("PATH of REG_DWORD is not a program")
        << raw(kRegDword, QByteArray("\x10\0\0\0", 4)) << sz(R"(C:\Other)") << QStringList{other}
        << QStringList{other} << QString() << QString() << QStringList{} << false;

    // Without a usable first key, the folder of the second key must hold the tool.
    QTest::newRow("no first key, folder holds the tool")
        << absent() << sz(R"(C:\Program Files\MSInfo)") << QStringList{folderTool}
        << QStringList{folderTool} << folderTool << QString() << QStringList{folderTool} << true;
    QTest::newRow("folder in Cyrillic letters")
        << absent() << sz(QStringLiteral(u"C:\\Тест"))
        << QStringList{QStringLiteral(u"C:\\Тест\\MSINFO32.EXE")}
        << QStringList{QStringLiteral(u"C:\\Тест\\MSINFO32.EXE")}
        << QStringLiteral(u"C:\\Тест\\MSINFO32.EXE") << QString()
        << QStringList{QStringLiteral(u"C:\\Тест\\MSINFO32.EXE")} << true;
    // A key that exists but lacks the value gives false from GetKeyValue, and only that result
    // leads on to the second key.
    QTest::newRow("first key without PATH")
        << withoutValue() << sz(R"(C:\Program Files\MSInfo)") << QStringList{folderTool}
        << QStringList{folderTool} << folderTool << QString() << QStringList{folderTool} << true;
    QTest::newRow("first key refused")
        << refused() << sz(R"(C:\Program Files\MSInfo)") << QStringList{folderTool}
        << QStringList{folderTool} << folderTool << QString() << QStringList{folderTool} << true;
    // 1024 characters and the terminator make 1025, one more than the buffer holds. Unlike a PATH
    // without data, this falls through to the second key.
    QTest::newRow("PATH too long counts as missing")
        << sz(QString(1024, u'p')) << sz(R"(C:\Program Files\MSInfo)") << QStringList{folderTool}
        << QStringList{folderTool} << folderTool << QString() << QStringList{folderTool} << true;
    // The tool could start but is not among the files, so this row fails if the existence check is
    // skipped.
    QTest::newRow("folder without the tool")
        << absent() << sz(R"(C:\Empty)") << QStringList{} << QStringList{emptyTool} << QString()
        << QString() << QStringList{emptyTool} << true;
    // The reverse case: the file passes the check, the start fails, and the message shows.
    QTest::newRow("tool that cannot start")
        << absent() << sz(R"(C:\Program Files\MSInfo)") << QStringList{folderTool} << QStringList{}
        << QString() << QString() << QStringList{folderTool} << true;

    // Nothing to start.
    QTest::newRow("no keys") << absent() << absent() << QStringList{} << QStringList{} << QString()
                             << QString() << QStringList{} << true;
    QTest::newRow("second key refused") << absent() << refused() << QStringList{} << QStringList{}
                                        << QString() << QString() << QStringList{} << true;
    // The exception for missing data must be handled for the second key too. No folder is known,
    // so no file is tested.
    QTest::newRow("MSINFO without data")
        << absent() << raw(kRegSz, "") << QStringList{} << QStringList{} << QString() << QString()
        << QStringList{} << true;
    QTest::newRow("MSINFO too long")
        << absent() << raw(kRegSz, utf16(QString(1025, u'm'))) << QStringList{} << QStringList{}
        << QString() << QString() << QStringList{} << true;
}

void TestSysInfo::startSysInfo()
{
    // One program starts, as exactly the file named, or the one message shows; the second key
    // is read only if the first fails.
    QFETCH(Stored, first);
    QFETCH(Stored, second);
    QFETCH(QStringList, files);
    QFETCH(QStringList, programs);
    QFETCH(QString, started);
    QFETCH(QString, arguments);
    QFETCH(QStringList, tested);
    QFETCH(bool, secondRead);

    FakePlatform platform;
    platform.setUp(first, second);
    platform.files = toSet(files);
    platform.programs = toSet(programs);

    StartSysInfo(platform);

    if (started.isEmpty()) {
        QVERIFY(platform.started.empty());
        const std::vector<std::pair<std::string, std::string>> message{
            {"Novantara", "System Information Is Unavailable At This Time"}};
        // Comparing the whole list also fails on a second message, not just on a wrong text.
        QCOMPARE(*platform.messages, message);
    } else {
        // Arguments are expected exactly as stored after the closing quote: the leading blank, the
        // double blank and the inner quotes of ` /report  "two words"` all remain.
        const std::vector<FakePlatform::Start> start{
            {started.toStdString(), arguments.toStdString()}};
        QVERIFY2(platform.started == start, platform.started.empty()
                                                ? "nothing started"
                                                : platform.started.front().program.c_str());
        QVERIFY(platform.messages->empty());
    }
    QCOMPARE(platform.tested, toVector(tested));
    // The fake lists attempts to open, failed ones included: the row "no keys" expects one for
    // both keys. Exact counts also rule out a second try.
    QCOMPARE(std::ranges::count(platform.opened, std::string(kLocationKey)), secondRead ? 1 : 0);
    QCOMPARE(std::ranges::count(platform.opened, std::string(kSysInfoKey)), 1);
    QVERIFY(platform.openHandles.empty());
    QCOMPARE(platform.badCloses, 0);
}

void TestSysInfo::getKeyValue_data()
{
    QTest::addColumn<Stored>("stored");
    // `found` is the return value, `text` what the output string holds afterwards, and `noData`
    // whether SysInfoError is thrown.
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("noData");

    // Length against the buffer of 1024 characters.
    QTest::newRow("1023 chars + NUL read whole")
        << sz(QString(1023, u'a')) << true << QString(1023, u'a') << false;
    // 1024 characters take 2048 bytes and fill the buffer exactly, so the end must come from the
    // size and not from a search for a NUL.
    QTest::newRow("1024 chars without NUL read whole")
        << raw(kRegSz, utf16(QString(1024, u'b'))) << true << QString(1024, u'b') << false;
    // The text alone would fit, but the stored terminator counts towards the length: 1024 + 1 =
    // 1025.
    QTest::newRow("1024 chars + NUL is missing")
        << sz(QString(1024, u'c')) << false << QString() << false;
    QTest::newRow("1025 chars without NUL is missing")
        << raw(kRegSz, utf16(QString(1025, u'd'))) << false << QString() << false;

    // Where the text ends.
    QTest::newRow("terminator dropped") << sz(R"(C:\Tools)") << true << R"(C:\Tools)" << false;
    QTest::newRow("no terminator keeps all")
        << raw(kRegSz, utf16(R"(C:\Tools)")) << true << R"(C:\Tools)" << false;
    // The text stops at the first NUL, so the x behind the second one is dropped.
    QTest::newRow("inner NUL ends the text")
        << raw(kRegSz, utf16(QStringLiteral(u"C:\\Tools\0\0x"))) << true << R"(C:\Tools)" << false;
    // Eight characters and one byte make 17 bytes; 17 / 2 gives 8 whole characters, and the odd
    // byte is ignored.
    QTest::newRow("odd last byte is half a character")
        << raw(kRegSz, utf16(R"(C:\Tools)") + 'x') << true << R"(C:\Tools)" << false;
    // Two zero bytes are one terminator: an empty string that was found, unlike the zero bytes of
    // data in the next row, which throw.
    QTest::newRow("only a terminator")
        << raw(kRegSz, QByteArray(2, '\0')) << true << QString() << false;
    QTest::newRow("no data") << raw(kRegSz, "") << false << QString() << true;

    // Any letters, as the file system takes them.
    QTest::newRow("Cyrillic, accents and beyond the BMP")
        << sz(QStringLiteral(u"C:\\Тест\\Città\\😀.exe")) << true
        << QStringLiteral(u"C:\\Тест\\Città\\😀.exe") << false;
    // The bytes 00 D8 are U+D800 in little-endian order, half of a pair, which has no valid UTF-8
    // form. The whole text becomes empty, because a shortened "C:\" would name something else.
    QTest::newRow("lone surrogate names no file")
        << raw(kRegSz, utf16(QStringLiteral(u"C:\\")) + QByteArray("\x00\xD8", 2)) << true
        << QString() << false;

    // Values that are not plain strings are found but give no text.
    QTest::newRow("REG_EXPAND_SZ")
        << raw(kRegExpandSz, utf16(QStringLiteral(u"%WINDIR%\\x\0"))) << true << QString() << false;
    // Found with empty text differs from missing: it keeps StartSysInfo from going on to the
    // second key.
    QTest::newRow("REG_DWORD") << raw(kRegDword, QByteArray("\x01\x02\x03\x04", 4)) << true
                               << QString() << false;

    // Nothing to read.
    QTest::newRow("no such key") << absent() << false << QString() << false;
    QTest::newRow("key refused") << refused() << false << QString() << false;
    QTest::newRow("no such value") << withoutValue() << false << QString() << false;

    // A platform that reports more than the buffer holds.
    Stored lying = raw(kRegSz, utf16(QString(1024, u'e')));
    // The data itself would fit, as the row with 1024 characters shows, so the claimed size alone
    // must cause the refusal.
    lying.claimedSize = 5000;
    QTest::newRow("size beyond the buffer") << lying << false << QString() << false;
    // Adding one to this size in 32 bits wraps to 0, so a bounds check that rounds up first would
    // let it pass. The row above keeps its own copy of `lying`.
    lying.claimedSize = 0xFFFFFFFF;
    QTest::newRow("largest size") << lying << false << QString() << false;
}

void TestSysInfo::getKeyValue()
{
    // The text is exactly the value's characters within the buffer, and the key is always closed.
    QFETCH(Stored, stored);
    QFETCH(bool, found);
    QFETCH(QString, text);
    QFETCH(bool, noData);

    FakePlatform platform;
    platform.keys = {{"SOFTWARE\\Novantara\\Test", "Value", stored}};

    // A failed read must clear the output; the old content shows up if it does not.
    std::string keyVal = "stale";
    // Stays false when the call throws, which is what the "no data" row expects.
    bool result = false;
    bool threw = false;
    try {
        result =
            GetKeyValue(platform, kHkeyLocalMachine, "SOFTWARE\\Novantara\\Test", "Value", keyVal);
    } catch (const SysInfoError &) {
        threw = true;
    }

    QCOMPARE(threw, noData);
    QCOMPARE(result, found);
    QCOMPARE(QString::fromStdString(keyVal), text);
    // Holds after an exception as well, so the key must be closed on that path too.
    QVERIFY(platform.openHandles.empty());
    QCOMPARE(platform.badCloses, 0);
}

// A core application without a GUI is enough, since messages go to the fake and no window opens.
QTEST_GUILESS_MAIN(TestSysInfo)
#include "tst_sysinfo.moc"
