#include "screens/draw/digitpictures.h"
#include "support/hostilejpeg.h"
#include "support/windowtest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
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

// What every viewer shows of `picture`: Qt's own reader, the EXIF orientation applied, cut to
// what the reader is asked for.
QImage viewerShows(const QByteArray &picture, QSize clip)
{
    QBuffer buffer;
    buffer.setData(picture);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return image.copy(QRect(QPoint(), clip) & image.rect()).convertToFormat(QImage::Format_RGB32);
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
    void onlyTheWorkingFolderIsRead_data();
    void onlyTheWorkingFolderIsRead();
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
    const QByteArray emptyComment = bytes({char(0xFF), char(0xFE), 0, 2});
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
    // Photos larger than the box, shown from their top-left corner as far as the reader is asked.
    for (const auto &[name, picture] : {
             std::pair{"1100 x 1700", photo(1100, 1700, 0.3)},
             std::pair{"2000 x 3000 photo of some 3.5 MB", photo(2000, 3000, 0.6)},
             std::pair{"8192 wide, 200 high", photo(8192, 200, 0.1)},
             std::pair{"progressive 1100 x 1700", photo(1100, 1700, 0.02, true)},
         })
        QTest::newRow(name) << file(picture) << QString() << picture;
    // Damage below what is decoded is never read, so it does not stop what is shown.
    {
        const QByteArray whole = photo(1100, 3000, 0.2);
        const QByteArray cut = whole.left(whole.size() * 3 / 4) + "\xFF\xD9";
        QTest::newRow("photo cut off below the part shown") << file(cut) << QString() << cut;
    }
    // Turned as the camera was held, the part shown cut from the turned picture.
    const QSize asked = DigitPictures::kReadClip;
    const QByteArray upright = photo(1500, 1100, 0.1);
    for (int turn = 1; turn <= 8; ++turn) {
        const QByteArray large = withOrientation(upright, turn);
        // The fixture is turned for Qt too, or the rows would prove nothing.
        QVERIFY((viewerShows(large, asked) == viewerShows(upright, asked)) == (turn == 1));
        const QByteArray small = withOrientation(photo(40, 24, 0.1), turn, turn % 2 == 0);
        QTest::newRow(qPrintable(QStringLiteral("orientation %1").arg(turn)))
            << file(small) << QString() << small;
        QTest::newRow(qPrintable(QStringLiteral("orientation %1, larger than asked").arg(turn)))
            << file(large) << QString() << large;
    }
    QTest::newRow("three stray bytes before a table")
        << file(withStrayBytes(good, 0xDB)) << QString() << withStrayBytes(good, 0xDB);
    QTest::newRow("three stray bytes before the end")
        << file(withStrayBytes(good, 0xD9)) << QString() << withStrayBytes(good, 0xD9);
    // What lies between the last row and the end is never read.
    {
        const QByteArray comments = padded(good, 0xD9, emptyComment, 4 * 1024 * 1024);
        QTest::newRow("megabytes of empty comments before the end")
            << file(comments) << QString() << good;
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
    QTest::newRow("header claims 8193 x 8193")
        << file(claimingSize(good, 8193, 8193)) << "dimensioni fuori misura" << QByteArray();
    // Within the sides photos may have: the data ends long before the rows decoded.
    QTest::newRow("header claims 4096 x 4096")
        << file(claimingSize(good, 4096, 4096)) << "JPEG danneggiato" << QByteArray();
    QTest::newRow("header claims a larger size within bounds")
        << file(claimingSize(good, 330, 502)) << "JPEG danneggiato" << QByteArray();
    // libjpeg reads every marker of a header, and of a progressive picture, before it calls
    // back: their number is bounded first.
    QTest::newRow("megabytes of empty comments in the header")
        << file(padded(good, 0xDB, emptyComment, 4 * 1024 * 1024)) << "troppi segmenti"
        << QByteArray();
    QTest::newRow("megabytes of parameterless markers in the header")
        << file(padded(good, 0xDB, bytes({char(0xFF), char(0x01)}), 4 * 1024 * 1024))
        << "troppi segmenti" << QByteArray();
    QTest::newRow("progressive, comments between its scans")
        << file(padded(progressive(165, 251), 0xDA, emptyComment, 64 * 1024, true))
        << "troppi segmenti" << QByteArray();
    QTest::newRow("progressive, thousands of scans")
        << file(manyScans(165, 251, 3000)) << "troppe scansioni" << QByteArray();
    QTest::newRow("4096 x 4096 progressive, 40 scans")
        << file(manyScans(4096, 4096, 40)) << "troppe scansioni" << QByteArray();
    QTest::newRow("8192 x 8192 progressive: every coefficient kept")
        << file(progressive(8192, 8192, true)) << "memoria insufficiente" << QByteArray();
    QTest::newRow("progressive photo, dense")
        << file(photo(1000, 1000, 1.0, true)) << "troppi dati da decodificare" << QByteArray();
    QTest::newRow("photo whose rows shown hold more than can be decoded in time")
        << file(photo(8192, 600, 1.0)) << "troppi dati da decodificare" << QByteArray();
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
        const QImage expected = viewerShows(picture, DigitPictures::kReadClip);
        QVERIFY(!expected.isNull());
        QCOMPARE(image, expected);
    } else {
        QVERIFY(image.isNull());
    }
}

void TestDigitPictures::onlyTheWorkingFolderIsRead_data()
{
    QTest::addColumn<QString>("here");    // immagini/tre.jpg in the working directory
    QTest::addColumn<QString>("beside");  // the same beside the program
    QTest::addColumn<QString>("warning"); // empty: the picture beside the program is shown
    QTest::newRow("broken here") << "broken"
                                 << "good"
                                 << "^novantara: immagine immagini/tre.jpg non leggibile "
                                    "\\(non è un JPEG\\); cifra disegnata$";
    QTest::newRow("missing here") << "missing"
                                  << "good"
                                  << "immagini/tre.jpg non leggibile \\(non trovato\\)";
    QTest::newRow("immagini here a broken link")
        << "folder is a broken link"
        << "good"
        << "immagini/tre.jpg non leggibile \\(non trovato\\)";
    QTest::newRow("no immagini here") << "no folder"
                                      << "good" << QString();
    QTest::newRow("no immagini here, broken beside the program")
        << "no folder"
        << "broken"
        << "beside/immagini/tre.jpg non leggibile \\(non è un JPEG\\)";
}

void TestDigitPictures::onlyTheWorkingFolderIsRead()
{
    // Where the working directory has immagini, a picture it cannot give is drawn, with one
    // line naming that file, on every draw, and the program's own picture never stands in;
    // without immagini there, the program's pictures are read, and their faults told the same.
    QFETCH(QString, here);
    QFETCH(QString, beside);
    QFETCH(QString, warning);
    QTemporaryDir work;
    const QString besideProgram = work.filePath(QStringLiteral("beside"));
    const QString tre = QStringLiteral("immagini/tre.jpg");
    write(QDir(besideProgram).filePath(tre),
          beside == QLatin1String("good") ? goodJpeg() : QByteArray("rotto"));
    const QString cwd = work.filePath(QStringLiteral("cwd"));
    QVERIFY(QDir().mkpath(cwd));
    if (here == QLatin1String("broken"))
        write(QDir(cwd).filePath(tre), "rotto");
    else if (here == QLatin1String("missing"))
        QVERIFY(QDir(cwd).mkdir(QStringLiteral("immagini")));
    else if (here == QLatin1String("folder is a broken link"))
        QVERIFY(QFile::link(work.filePath(QStringLiteral("nowhere")),
                            QDir(cwd).filePath(QStringLiteral("immagini"))));
    const CurrentDir inWork(cwd);
    const DigitPictures pictures(kBox, besideProgram);
    for (int draw = 0; draw < 2; ++draw) {
        if (warning.isEmpty()) {
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
            QCOMPARE(pictures.load(3),
                     DigitPictures::read(kPictures + QStringLiteral("/sette.jpg")));
        } else {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
            QCOMPARE(pictures.load(3), pictures.drawn(3));
        }
    }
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
