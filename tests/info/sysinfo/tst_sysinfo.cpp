/*
 * Tests how a system information tool is located through two registry keys and started, and how a
 * single registry value is read. Qt Test runs each slot once per row of its _data function, and
 * each row sets up its own FakePlatform, so no state passes between rows. GetKeyValue has three
 * outcomes here: found, missing, or SysInfoError for a value with no data. They match the
 * StartSysInfo rows: a missing PATH leads to the second key, while a PATH found without usable
 * text, or one with no data, ends in the message.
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

// Used for what exists on the fake platform, where only membership counts and not order or
// repeats.
std::set<std::string> toSet(const QStringList &list)
{
    std::set<std::string> set;
    for (const QString &item : list) {
        set.insert(item.toStdString());
    }
    return set;
}

// Keeps order and repeats, so a comparison with a recorded list also fails on an extra or repeated
// call.
std::vector<std::string> toVector(const QStringList &list)
{
    std::vector<std::string> vector;
    for (const QString &item : list) {
        vector.push_back(item.toStdString());
    }
    return vector;
}

// The command line expected for a tool found through a folder. The quotes keep a path with spaces,
// such as C:\Program Files\MSInfo\MSINFO32.EXE, together as one program name.
QString quoted(const QString &path)
{
    return QStringLiteral("\"%1\"").arg(path);
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside any namespace, and before
// addColumn and QFETCH use Stored.
Q_DECLARE_METATYPE(Stored)

class TestSysInfo : public QObject
{
    Q_OBJECT

private slots:
    void startSysInfo_data();
    void startSysInfo();
    void getKeyValue_data();
    void getKeyValue();
};

// The values of each row must follow the order and types of the columns. An empty started means
// that nothing may start and the message is expected.
void TestSysInfo::startSysInfo_data()
{
    QTest::addColumn<Stored>("first");
    QTest::addColumn<Stored>("second");
    // Files are bare paths that exist, while programs are whole command lines that can start.
    // Keeping them apart lets a row have a file that exists but won't start, or the reverse.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QString>("started");
    QTest::addColumn<QStringList>("tested");
    QTest::addColumn<bool>("secondRead");

    // The quotes, the double space and the quoted argument would show any trimming, splitting or
    // requoting on the way to the start.
    const QString pathLine = R"("C:\Tools\Sys Info.exe" /report  "two words")";
    const QString other = R"(C:\Other\MSINFO32.EXE)";
    const QString otherLine = quoted(other);
    const QString folderTool = R"(C:\Program Files\MSInfo\MSINFO32.EXE)";
    const QString folderLine = quoted(folderTool);
    const QString emptyTool = R"(C:\Empty\MSINFO32.EXE)";

    // The first key's PATH wins and is used as it stands, even when the second would work.
    QTest::newRow("PATH started unchanged, second key unread")
        << sz(pathLine.toLatin1()) << sz(R"(C:\Other)") << QStringList{other}
        << QStringList{pathLine, otherLine} << pathLine << QStringList{} << false;
    // The PATH is found but is not among the programs, so the start fails. The tool of the second
    // folder could start, which shows that a failed start does not lead to the second key.
    QTest::newRow("PATH that cannot start, second key untried")
        << sz(R"(C:\Gone\msinfo32.exe)") << sz(R"(C:\Other)") << QStringList{other}
        << QStringList{otherLine} << QString() << QStringList{} << false;
    QTest::newRow("PATH without data, second key untried")
        << raw(kRegSz, "") << sz(R"(C:\Other)") << QStringList{other} << QStringList{otherLine}
        << QString() << QStringList{} << false;
    // The stored path is among the programs, so it would start if its text were used; the empty
    // result comes from the type alone.
    QTest::newRow("PATH of REG_EXPAND_SZ is not a command line")
        << raw(kRegExpandSz, QByteArray(R"(C:\Tools\msinfo32.exe)") + '\0') << sz(R"(C:\Other)")
        << QStringList{other} << QStringList{R"(C:\Tools\msinfo32.exe)", otherLine} << QString()
        << QStringList{} << false;
    QTest::newRow("PATH of REG_DWORD is not a command line")
        << raw(kRegDword, QByteArray("\x10\0\0\0", 4)) << sz(R"(C:\Other)") << QStringList{other}
        << QStringList{otherLine} << QString() << QStringList{} << false;

    // Without a usable first key, the folder of the second key must hold the tool.
    QTest::newRow("no first key, folder holds the tool")
        << absent() << sz(R"(C:\Program Files\MSInfo)") << QStringList{folderTool}
        << QStringList{folderLine} << folderLine << QStringList{folderTool} << true;
    QTest::newRow("first key without PATH")
        << withoutValue() << sz(R"(C:\Program Files\MSInfo)") << QStringList{folderTool}
        << QStringList{folderLine} << folderLine << QStringList{folderTool} << true;
    QTest::newRow("first key refused")
        << refused() << sz(R"(C:\Program Files\MSInfo)") << QStringList{folderTool}
        << QStringList{folderLine} << folderLine << QStringList{folderTool} << true;
    // With its terminator the value takes 1025 bytes, one more than the 1024-byte buffer holds, so
    // the search goes on to the second key.
    QTest::newRow("PATH too long counts as missing")
        << sz(QByteArray(1024, 'p')) << sz(R"(C:\Program Files\MSInfo)") << QStringList{folderTool}
        << QStringList{folderLine} << folderLine << QStringList{folderTool} << true;
    // The command line could start here, but the file does not exist, so the file test alone must
    // stop it.
    QTest::newRow("folder without the tool")
        << absent() << sz(R"(C:\Empty)") << QStringList{} << QStringList{quoted(emptyTool)}
        << QString() << QStringList{emptyTool} << true;
    QTest::newRow("tool that cannot start")
        << absent() << sz(R"(C:\Program Files\MSInfo)") << QStringList{folderTool} << QStringList{}
        << QString() << QStringList{folderTool} << true;

    // Nothing to start.
    QTest::newRow("no keys") << absent() << absent() << QStringList{} << QStringList{} << QString()
                             << QStringList{} << true;
    QTest::newRow("second key refused") << absent() << refused() << QStringList{} << QStringList{}
                                        << QString() << QStringList{} << true;
    QTest::newRow("MSINFO without data") << absent() << raw(kRegSz, "") << QStringList{}
                                         << QStringList{} << QString() << QStringList{} << true;
    QTest::newRow("MSINFO too long")
        << absent() << raw(kRegSz, QByteArray(1025, 'm')) << QStringList{} << QStringList{}
        << QString() << QStringList{} << true;
}

void TestSysInfo::startSysInfo()
{
    // One program starts or the one message shows, the second key read only if the first fails.
    QFETCH(Stored, first);
    QFETCH(Stored, second);
    QFETCH(QStringList, files);
    QFETCH(QStringList, programs);
    QFETCH(QString, started);
    QFETCH(QStringList, tested);
    QFETCH(bool, secondRead);

    FakePlatform platform;
    platform.setUp(first, second);
    platform.files = toSet(files);
    platform.programs = toSet(programs);

    StartSysInfo(platform);

    if (started.isEmpty()) {
        QVERIFY(platform.started.empty());
        // Held in a variable because the commas in its type and braces would split the arguments
        // of the QCOMPARE macro.
        const std::vector<std::pair<std::string, std::string>> message{
            {"Novantara", "System Information Is Unavailable At This Time"}};
        QCOMPARE(*platform.messages, message);
    } else {
        QCOMPARE(platform.started, toVector({started}));
        QVERIFY(platform.messages->empty());
    }
    // File tests use the path without quotes, and none is made when the first key's PATH is used.
    QCOMPARE(platform.tested, toVector(tested));
    // Attempts to open count too: rows whose second key is absent or refused still expect 1.
    QCOMPARE(std::ranges::count(platform.opened, std::string(kLocationKey)), secondRead ? 1 : 0);
    QCOMPARE(std::ranges::count(platform.opened, std::string(kSysInfoKey)), 1);
    QVERIFY(platform.openHandles.empty());
    QCOMPARE(platform.badCloses, 0);
}

void TestSysInfo::getKeyValue_data()
{
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("noData");

    // Length against the 1024-byte buffer.
    QTest::newRow("1023 chars + NUL read whole")
        << sz(QByteArray(1023, 'a')) << true << QByteArray(1023, 'a') << false;
    // The data fills the buffer to its last byte, so the end of the text must come from the size
    // and not from a search for a NUL.
    QTest::newRow("1024 chars without NUL read whole")
        << raw(kRegSz, QByteArray(1024, 'b')) << true << QByteArray(1024, 'b') << false;
    QTest::newRow("1024 chars + NUL is missing")
        << sz(QByteArray(1024, 'c')) << false << QByteArray() << false;
    QTest::newRow("1025 chars without NUL is missing")
        << raw(kRegSz, QByteArray(1025, 'd')) << false << QByteArray() << false;

    // Where the text ends.
    QTest::newRow("terminator dropped")
        << sz(R"(C:\Tools)") << true << QByteArray(R"(C:\Tools)") << false;
    QTest::newRow("no terminator keeps all")
        << raw(kRegSz, R"(C:\Tools)") << true << QByteArray(R"(C:\Tools)") << false;
    // The length is given because the constructor would otherwise stop at the first NUL. Of the 10
    // bytes, the 8 of C:\Tools remain.
    QTest::newRow("inner NUL ends the text") << raw(kRegSz, QByteArray("C:\\Tools\0\0", 10)) << true
                                             << QByteArray(R"(C:\Tools)") << false;
    // One NUL is data of length 1 and gives a found, empty text; the zero bytes of the next row
    // raise SysInfoError instead.
    QTest::newRow("only a terminator")
        << raw(kRegSz, QByteArray(1, '\0')) << true << QByteArray() << false;
    QTest::newRow("no data") << raw(kRegSz, "") << false << QByteArray() << true;

    // Values that are not plain strings are found but give no text.
    QTest::newRow("REG_EXPAND_SZ")
        << raw(kRegExpandSz, QByteArray(R"(%WINDIR%\x)") + '\0') << true << QByteArray() << false;
    // None of these bytes is NUL, so the empty text can't come from a terminator.
    QTest::newRow("REG_DWORD") << raw(kRegDword, QByteArray("\x01\x02\x03\x04", 4)) << true
                               << QByteArray() << false;

    // Nothing to read.
    QTest::newRow("no such key") << absent() << false << QByteArray() << false;
    QTest::newRow("key refused") << refused() << false << QByteArray() << false;
    QTest::newRow("no such value") << withoutValue() << false << QByteArray() << false;

    // A platform that reports more than the buffer holds.
    Stored lying = raw(kRegSz, QByteArray(1024, 'e'));
    // The 1024 bytes themselves would fit, so only the claimed size makes the value missing. Each
    // row copies lying when it is added, so the later change leaves this row at 5000.
    lying.claimedSize = 5000;
    QTest::newRow("size beyond the buffer") << lying << false << QByteArray() << false;
    lying.claimedSize = 0xFFFFFFFF;
    QTest::newRow("largest size") << lying << false << QByteArray() << false;
}

void TestSysInfo::getKeyValue()
{
    // The text is exactly the value's characters within the buffer, and the key is always closed.
    QFETCH(Stored, stored);
    QFETCH(bool, found);
    QFETCH(QByteArray, text);
    QFETCH(bool, noData);

    FakePlatform platform;
    platform.keys = {{"SOFTWARE\\Novantara\\Test", "Value", stored}};

    // Starts non-empty so that the comparison below shows the output being cleared when the value
    // is missing, and even when the call throws.
    std::string keyVal = "stale";
    bool result = false;
    bool threw = false;
    try {
        // A throw skips the assignment, so result stays false, as the row without data expects.
        result =
            GetKeyValue(platform, kHkeyLocalMachine, "SOFTWARE\\Novantara\\Test", "Value", keyVal);
    } catch (const SysInfoError &) {
        threw = true;
    }

    QCOMPARE(threw, noData);
    QCOMPARE(result, found);
    QCOMPARE(QByteArray::fromStdString(keyVal), text);
    // Holds for the row that throws as well, so the key must be closed on that way out too.
    QVERIFY(platform.openHandles.empty());
    QCOMPARE(platform.badCloses, 0);
}

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestSysInfo)
#include "tst_sysinfo.moc"
