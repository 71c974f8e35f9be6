#include "screens/draw/digitpictures.h"
#include "support/hostilejpeg.h"
#include "support/windowtest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using novantara::DigitPictures;
using namespace novantara::testing;

namespace {

const QString kPictures = QStringLiteral(NOVANTARA_PICTURES);
const QSize kBox(165, 251);

QByteArray goodJpeg()
{
    QFile file(kPictures + QStringLiteral("/sette.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray pngNamedJpeg()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

void write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Should a read ever block on a FIFO, a writer opened after a while frees it, so the check
// fails on its outcome instead of hanging the suite.
class UnblockLater
{
public:
    explicit UnblockLater(const QString &path)
        : thread_([file = QFile::encodeName(path), finished = done_.get_future()] {
              if (finished.wait_for(std::chrono::seconds(3)) == std::future_status::ready)
                  return;
              const int fd = ::open(file.constData(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0)
                  ::close(fd);
          })
    {}
    ~UnblockLater()
    {
        done_.set_value();
        thread_.join();
    }
    UnblockLater(const UnblockLater &) = delete;
    UnblockLater &operator=(const UnblockLater &) = delete;

private:
    std::promise<void> done_;
    std::thread thread_;
};

} // namespace

class TestDigitPictures : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryDigit();
    void eachFileIsShownOrRefusedTruly_data();
    void eachFileIsShownOrRefusedTruly();
    void fallsBackBesideTheProgram();
    void drawsTheDigitWhenNothingReads_data();
    void drawsTheDigitWhenNothingReads();
    void readsFromDiskEveryTime();

private:
    QTemporaryDir fixtures_;
};

void TestDigitPictures::readsEveryDigit()
{
    // All shipped pictures, high-density variants included, are within the reader's bounds and
    // decode as Qt's own reader sees them, each different from the others of its size.
    for (int scale = 1; scale <= DigitPictures::kMaxScale; ++scale) {
        QList<QImage> images;
        for (int digit = 0; digit <= 9; ++digit) {
            const QString path =
                kPictures + '/' + DigitPictures::relativePath(digit, scale).section('/', 1);
            QString reason;
            const QImage image = DigitPictures::read(path, &reason);
            QVERIFY2(!image.isNull(), qPrintable(path + ": " + reason));
            QCOMPARE(image.size(), kBox * scale);
            QImage qt = QImage(path).convertToFormat(image.format());
            qt.setDevicePixelRatio(1); // Qt takes it from the @2x in the name; load() sets it
            QCOMPARE(image, qt);
            QVERIFY(!images.contains(image));
            images << image;
        }
    }
}

void TestDigitPictures::eachFileIsShownOrRefusedTruly_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason"); // empty: shown, exactly as the complete picture
    QTest::addColumn<QByteArray>("picture");

    QVERIFY(fixtures_.isValid());
    const QByteArray good = goodJpeg();
    QVERIFY(!good.isEmpty());
    int serial = 0;
    auto file = [&](const QByteArray &data) {
        const QString path = fixtures_.filePath(QStringLiteral("f%1.jpg").arg(++serial));
        write(path, data);
        return path;
    };
    auto named = [&](const char *name) { return fixtures_.filePath(QString::fromUtf8(name)); };

    // Shown.
    QTest::newRow("the shipped picture") << file(good) << QString() << good;
    QTest::newRow("progressive, few scans")
        << file(progressive(165, 251)) << QString() << progressive(165, 251);
    QTest::newRow("cmyk") << file(encode(16, 16, {}, JCS_CMYK, 4)) << QString()
                          << encode(16, 16, {}, JCS_CMYK, 4);
    // What follows the end marker is never decoded: the picture before it is whole.
    QTest::newRow("trailing bytes after the end")
        << file(good + QByteArray(5000, 'x')) << QString() << good;
    {
        const QString path = file(good);
        QFile f(path);
        QVERIFY(f.resize(DigitPictures::kMaxBytes));
        QTest::newRow("exactly the size limit") << path << QString() << good;
    }

    // Not a regular file: refused without opening a wait or reading without end.
    const QString fifo = named("fifo.jpg");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QTest::newRow("fifo") << fifo << "non è un file regolare" << QByteArray();
    const QString device = named("device.jpg");
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), device));
    QTest::newRow("character device") << device << "non è un file regolare" << QByteArray();
    QVERIFY(QDir().mkpath(named("folder.jpg")));
    QTest::newRow("directory") << named("folder.jpg") << "è una cartella" << QByteArray();
    QVERIFY(QFile::link(named("loop-b.jpg"), named("loop-a.jpg")));
    QVERIFY(QFile::link(named("loop-a.jpg"), named("loop-b.jpg")));
    QTest::newRow("symlink loop") << named("loop-a.jpg") << "troppi collegamenti simbolici"
                                  << QByteArray();
    QVERIFY(QFile::link(named("nowhere.jpg"), named("dangling.jpg")));
    QTest::newRow("dangling symlink")
        << named("dangling.jpg") << "collegamento simbolico interrotto" << QByteArray();
    QTest::newRow("missing") << named("missing.jpg") << "non trovato" << QByteArray();
    {
        const QString path = file(good);
        QVERIFY(QFile::setPermissions(path, {}));
        QTest::newRow("unreadable") << path << "permesso negato" << QByteArray();
    }

    // Not a whole, sane JPEG.
    QTest::newRow("empty") << file({}) << "file vuoto" << QByteArray();
    {
        const QString path = file(good);
        QFile f(path);
        QVERIFY(f.resize(DigitPictures::kMaxBytes + 1));
        QTest::newRow("too large") << path << "file troppo grande" << QByteArray();
    }
    QTest::newRow("text") << file("this is not a picture\n") << "non è un JPEG" << QByteArray();
    QTest::newRow("png renamed") << file(pngNamedJpeg()) << "non è un JPEG" << QByteArray();
    QTest::newRow("truncated") << file(good.left(good.size() / 2)) << "JPEG incompleto"
                               << QByteArray();
    QTest::newRow("header only") << file(good.left(20)) << "JPEG incompleto" << QByteArray();
    QTest::newRow("truncated, end marker appended")
        << file(good.left(good.size() / 2) + "\xFF\xD9") << "JPEG danneggiato" << QByteArray();
    QTest::newRow("garbage after a jpeg start")
        << file(QByteArray("\xFF\xD8\xFF") + QByteArray(5000, 'x')) << "JPEG danneggiato"
        << QByteArray();
    QTest::newRow("header claims 60000 x 60000")
        << file(claimingSize(good, 60000, 60000)) << "dimensioni fuori misura" << QByteArray();
    QTest::newRow("header claims 4096 x 4096")
        << file(claimingSize(good, 4096, 4096)) << "dimensioni fuori misura" << QByteArray();
    QTest::newRow("header claims a larger size within bounds")
        << file(claimingSize(good, 330, 502)) << "JPEG danneggiato" << QByteArray();
    QTest::newRow("progressive, thousands of scans")
        << file(manyScans(165, 251, 3000)) << "troppe scansioni" << QByteArray();
}

void TestDigitPictures::eachFileIsShownOrRefusedTruly()
{
    // A file is either shown whole or refused with its true reason; nothing waits on it.
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QFETCH(QByteArray, picture);
    if (reason == QLatin1String("permesso negato") && ::geteuid() == 0)
        QSKIP("running as root, whom file permissions do not stop from reading");

    QString why;
    QImage image;
    {
        const UnblockLater unblock(path);
        image = DigitPictures::read(path, &why);
    }
    QCOMPARE(why, reason);
    if (reason.isEmpty()) {
        QImage expected;
        QVERIFY(expected.loadFromData(picture, "JPEG"));
        QCOMPARE(image, expected.convertToFormat(image.format()));
    } else {
        QVERIFY(image.isNull());
    }
}

void TestDigitPictures::fallsBackBesideTheProgram()
{
    // Started from a folder with a broken picture, the one beside the program is shown.
    QTemporaryDir work;
    write(work.filePath(QStringLiteral("immagini/tre.jpg")), QByteArray("rotto"));
    const CurrentDir inWork(work.path());
    const DigitPictures pictures(kBox, QFileInfo(kPictures).path());
    QCOMPARE(pictures.load(3), DigitPictures::read(kPictures + QStringLiteral("/tre.jpg")));
}

void TestDigitPictures::drawsTheDigitWhenNothingReads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "non trovato";
    QTest::newRow("fifo") << "fifo"
                          << "non è un file regolare";
    QTest::newRow("device") << "device"
                            << "non è un file regolare";
}

void TestDigitPictures::drawsTheDigitWhenNothingReads()
{
    // With no readable picture anywhere the digit is drawn in the box, with one warning line
    // that names the file and why.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir work, beside;
    const CurrentDir inWork(work.path());
    QVERIFY(QDir().mkpath(QStringLiteral("immagini")));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo("immagini/otto.jpg", 0644), 0);
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("immagini/otto.jpg")));
    const DigitPictures pictures(kBox, beside.path());
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(
            QStringLiteral("immagini/otto.jpg.*\\(%1\\)").arg(QRegularExpression::escape(reason))));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); // and no second line
    QImage image;
    {
        const UnblockLater unblock(QStringLiteral("immagini/otto.jpg"));
        image = pictures.load(8);
    }
    QCOMPARE(image.size(), kBox);
    QCOMPARE(image, pictures.drawn(8));
    QVERIFY(image != pictures.drawn(3));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
}

void TestDigitPictures::readsFromDiskEveryTime()
{
    // A picture replaced between two draws shows the new file: nothing is cached.
    QTemporaryDir work;
    write(work.filePath(QStringLiteral("immagini/uno.jpg")), goodJpeg());
    const CurrentDir inWork(work.path());
    const DigitPictures pictures(kBox, work.path());
    const QImage first = pictures.load(1);
    QFile::remove(QStringLiteral("immagini/uno.jpg"));
    QFile::copy(kPictures + QStringLiteral("/nove.jpg"), QStringLiteral("immagini/uno.jpg"));
    const QImage second = pictures.load(1);
    QCOMPARE(first, DigitPictures::read(kPictures + QStringLiteral("/sette.jpg")));
    QCOMPARE(second, DigitPictures::read(kPictures + QStringLiteral("/nove.jpg")));
}

QTEST_MAIN(TestDigitPictures)
#include "tst_digitpictures.moc"
