#include "info/sysinfo/sysinfo.h"
#include "info/sysinfo/systemplatform.h"

#include <QtTest>

#include <string>
#include <utility>
#include <vector>

using namespace novantara::info;

namespace {

// This build's operating system, with the messages kept instead of shown.
class Platform final : public SystemPlatform
{
public:
    void showMessage(const std::string &title, const std::string &text) override
    {
        messages.emplace_back(title, text);
    }

    std::vector<std::pair<std::string, std::string>> messages;
};

} // namespace

class TestSysInfoNoRegistry : public QObject
{
    Q_OBJECT

private slots:
    void alwaysTheMessage();
    void fileExists_data();
    void fileExists();
    void startsWithArguments();
    void startFails_data();
    void startFails();
};

void TestSysInfoNoRegistry::alwaysTheMessage()
{
    // With no registry both lookups fail and the button only ever shows the message.
    Platform platform;

    // Preset so that the empty check below proves a failed lookup clears the caller's string.
    std::string value = "stale";
    QVERIFY(!GetKeyValue(platform, kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO",
                         "PATH", value));
    QVERIFY(value.empty());
    QVERIFY(platform.messages.empty());

    StartSysInfo(platform);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Novantara", "System Information Is Unavailable At This Time"}};
    // Comparing the whole list also proves that the message came exactly once.
    QCOMPARE(platform.messages, expected);
}

void TestSysInfoNoRegistry::fileExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");

    QTest::newRow("file") << "dir/MSINFO32.EXE" << true;
    QTest::newRow("folder") << "dir" << false;
    QTest::newRow("missing") << "dir/none.exe" << false;
    // Here a file stands where the path needs a folder, which must count as missing.
    QTest::newRow("below a file") << "dir/MSINFO32.EXE/x" << false;
}

void TestSysInfoNoRegistry::fileExists()
{
    // Only a file counts: a folder under the tool's name is not the tool.
    QFETCH(QString, name);
    QFETCH(bool, exists);

    const QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkdir("dir"));
    QFile file(root.filePath("dir/MSINFO32.EXE"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    Platform platform;
    QCOMPARE(platform.fileExists(root.filePath(name).toStdString()), exists);
}

void TestSysInfoNoRegistry::startsWithArguments()
{
    // A program with blanks in its path starts, unwaited, with its arguments.
    const QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkdir("sys info"));
    const QString script = root.filePath("sys info/tool");
    const QString mark = root.filePath("sys info/mark");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"${0%tool}mark\"\n");
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    Platform platform;
    QVERIFY(platform.startProgram(script.toStdString(), R"( /report "two words")"));

    QTRY_VERIFY(QFile::exists(mark));
    QFile written(mark);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("/report\ntwo words\n"));
}

void TestSysInfoNoRegistry::startFails_data()
{
    QTest::addColumn<QString>("commandLine");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("missing program") << "%1/none";
    QTest::newRow("folder") << "%1";
}

void TestSysInfoNoRegistry::startFails()
{
    // A path naming nothing that can run reports failure, which becomes the message.
    QFETCH(QString, commandLine);

    const QTemporaryDir root;
    QVERIFY(root.isValid());
    Platform platform;
    const QString line = commandLine.contains("%1") ? commandLine.arg(root.path()) : commandLine;
    QVERIFY(!platform.startProgram(line.toStdString(), {}));
}

QTEST_GUILESS_MAIN(TestSysInfoNoRegistry)
#include "tst_sysinfo_noregistry.moc"
