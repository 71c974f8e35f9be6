#include "screens/draw/digitpictures.h"
#include "support/hostilejpeg.h"
#include "support/windowtest.h"

#include "screens/draw/picturefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <future>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using novantara::DigitPictures;
using namespace novantara::testing;

namespace {

const QString kPictures = QStringLiteral(NOVANTARA_PICTURES);
const QSize kBox(165, 251);

QByteArray shipped(const char *name)
{
    QFile file(kPictures + '/' + QString::fromUtf8(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray goodJpeg()
{
    return shipped("sette.jpg");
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

// A clock an hour ahead: every file counts as changed long ago, so whatever is shown again
// unchanged is not read again, and only its identity tells a replacement.
qint64 anHourAhead()
{
    return novantara::picturefile::now() + 3600LL * 1'000'000'000;
}

// The bytes the process has read so far, whatever read them.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = io.readAll();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("rchar: (\\d+)")).match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// `jpeg` with the first value of its first quantisation table changed: another picture of the
// same size in bytes.
QByteArray otherOfTheSameSize(QByteArray jpeg)
{
    const qsizetype table = jpeg.indexOf("\xFF\xDB");
    jpeg[table + 5] = char(jpeg[table + 5] + 1);
    return jpeg;
}

// Two blocks of flat CMYK, which JPEG keeps exactly, and what they show as Adobe's inverted
// CMYK: each colour channel times black, over 255.
QByteArray cmykBlocks()
{
    return compress(
        16, 8, 4, JCS_CMYK, [](jpeg_compress_struct &) {},
        [](std::vector<JSAMPLE> &row, int) {
            for (int x = 0; x < 16; ++x) {
                const JSAMPLE left[] = {200, 100, 50, 255}, right[] = {0, 255, 128, 128};
                std::copy_n(x < 8 ? left : right, 4, row.begin() + 4 * x);
            }
        });
}

QImage cmykBlocksShown()
{
    QImage image(16, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, x < 8 ? qRgb(200, 100, 50) : qRgb(0, 128, 64));
    return image;
}

// A flat picture's one colour: 128 in every CMYK channel shows 128 * 128 / 255.
QImage flatCmykShown(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(64, 64, 64));
    return image;
}

// Why `path` is refused when read by nobody rather than root, in a child process that drops
// root first.
QString readAsNobody(const QString &path)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        QString why = QStringLiteral("still root");
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0)
            DigitPictures::read(path, &why);
        const QByteArray text = why.toUtf8();
        const bool written = ::write(ends[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    QByteArray text;
    char buffer[256];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(text);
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
    void refusedOnItsFirstBytes_data();
    void refusedOnItsFirstBytes();
    void aReplacedPictureIsShownAtTheNextDraw_data();
    void aReplacedPictureIsShownAtTheNextDraw();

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
    QTest::addColumn<QImage>("shown"); // what it shows, where Qt's own reader is no reference

    QVERIFY(fixtures_.isValid());
    // Open to every user, so that only a file's own permissions refuse it to one.
    QVERIFY(QFile::setPermissions(fixtures_.path(), QFile::Permissions(0x7755)));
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
    QTest::newRow("the shipped picture") << file(good) << QString() << good << QImage();
    QTest::newRow("progressive, few scans")
        << file(progressive(165, 251)) << QString() << progressive(165, 251) << QImage();
    QTest::newRow("cmyk") << file(cmykBlocks()) << QString() << QByteArray() << cmykBlocksShown();
    // A file that ends with its last scan is whole, as every viewer shows it.
    QTest::newRow("missing only its end marker")
        << file(good.left(good.size() - 2)) << QString() << good << QImage();
    QTest::newRow("progressive, missing only its end marker")
        << file(progressive(165, 251).chopped(2)) << QString() << progressive(165, 251) << QImage();
    // Small in bytes, dear in work, and within the bounds.
    QTest::newRow("4096 x 4096 CMYK, a restart every MCU, turned (EXIF 3)")
        << file(withOrientation(restartEveryMcu(4096), 3)) << QString() << QByteArray()
        << flatCmykShown(DigitPictures::kReadClip);
    QTest::newRow("1072 x 1072 progressive, 15 refinement scans")
        << file(refinements(1072)) << QString() << refinements(1072) << QImage();
    // What follows the end marker is never decoded: the picture before it is whole.
    QTest::newRow("trailing bytes after the end")
        << file(good + QByteArray(5000, 'x')) << QString() << good << QImage();
    {
        const QString path = file(good);
        QFile f(path);
        QVERIFY(f.resize(DigitPictures::kMaxBytes));
        QTest::newRow("exactly the size limit") << path << QString() << good << QImage();
    }
    // Photos larger than the box, shown from their top-left corner as far as the reader is asked.
    for (const auto &[name, picture] : {
             std::pair{"1100 x 1700", photo(1100, 1700, 0.3)},
             std::pair{"2000 x 3000 photo of some 3.5 MB", photo(2000, 3000, 0.6)},
             std::pair{"8192 wide, 200 high", photo(8192, 200, 0.1)},
             std::pair{"progressive 1100 x 1700", photo(1100, 1700, 0.02, true)},
         })
        QTest::newRow(name) << file(picture) << QString() << picture << QImage();
    // Damage below what is decoded is never read, so it does not stop what is shown.
    {
        const QByteArray whole = photo(1100, 3000, 0.2);
        const QByteArray cut = whole.left(whole.size() * 3 / 4) + "\xFF\xD9";
        QTest::newRow("photo cut off below the part shown")
            << file(cut) << QString() << cut << QImage();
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
            << file(small) << QString() << small << QImage();
        QTest::newRow(qPrintable(QStringLiteral("orientation %1, larger than asked").arg(turn)))
            << file(large) << QString() << large << QImage();
    }
    QTest::newRow("three stray bytes before a table")
        << file(withStrayBytes(good, 0xDB)) << QString() << withStrayBytes(good, 0xDB) << QImage();
    QTest::newRow("three stray bytes before the end")
        << file(withStrayBytes(good, 0xD9)) << QString() << withStrayBytes(good, 0xD9) << QImage();
    // What lies between the last row and the end is never read.
    {
        const QByteArray comments = padded(good, 0xD9, emptyComment, 4 * 1024 * 1024);
        QTest::newRow("megabytes of empty comments before the end")
            << file(comments) << QString() << good << QImage();
    }

    // Not a regular file: refused without opening a wait or reading without end.
    const QString fifo = named("fifo.jpg");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QTest::newRow("fifo") << fifo << "non è un file regolare" << QByteArray() << QImage();
    const QString device = named("device.jpg");
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), device));
    QTest::newRow("character device")
        << device << "non è un file regolare" << QByteArray() << QImage();
    QVERIFY(QDir().mkpath(named("folder.jpg")));
    QTest::newRow("directory") << named("folder.jpg") << "è una cartella" << QByteArray()
                               << QImage();
    QVERIFY(QFile::link(named("loop-b.jpg"), named("loop-a.jpg")));
    QVERIFY(QFile::link(named("loop-a.jpg"), named("loop-b.jpg")));
    QTest::newRow("symlink loop") << named("loop-a.jpg") << "troppi collegamenti simbolici"
                                  << QByteArray() << QImage();
    QVERIFY(QFile::link(named("nowhere.jpg"), named("dangling.jpg")));
    QTest::newRow("dangling symlink")
        << named("dangling.jpg") << "collegamento simbolico interrotto" << QByteArray() << QImage();
    QTest::newRow("missing") << named("missing.jpg") << "non trovato" << QByteArray() << QImage();
    {
        const QString path = file(good);
        QVERIFY(QFile::setPermissions(path, {}));
        QTest::newRow("unreadable") << path << "permesso negato" << QByteArray() << QImage();
    }
    if (QFileInfo::exists(QStringLiteral("/proc/kallsyms"))) {
        // A file of size 0 that yields megabytes.
        QVERIFY(QFile::link(QStringLiteral("/proc/kallsyms"), named("kallsyms.jpg")));
        QTest::newRow("a pseudo-file")
            << named("kallsyms.jpg") << "non è un JPEG" << QByteArray() << QImage();
    }

    // Not a whole, sane JPEG.
    QTest::newRow("empty") << file({}) << "file vuoto" << QByteArray() << QImage();
    {
        const QString path = file(good);
        QFile f(path);
        QVERIFY(f.resize(DigitPictures::kMaxBytes + 1));
        QTest::newRow("too large") << path << "file troppo grande" << QByteArray() << QImage();
    }
    QTest::newRow("text") << file("this is not a picture\n") << "non è un JPEG" << QByteArray()
                          << QImage();
    QTest::newRow("png renamed") << file(pngNamedJpeg()) << "non è un JPEG" << QByteArray()
                                 << QImage();
    QTest::newRow("truncated") << file(good.left(good.size() / 2)) << "JPEG incompleto"
                               << QByteArray() << QImage();
    QTest::newRow("header only") << file(good.left(20)) << "JPEG incompleto" << QByteArray()
                                 << QImage();
    QTest::newRow("truncated, end marker appended")
        << file(good.left(good.size() / 2) + "\xFF\xD9") << "JPEG danneggiato" << QByteArray()
        << QImage();
    QTest::newRow("garbage after a jpeg start")
        << file(QByteArray("\xFF\xD8\xFF") + QByteArray(5000, 'x')) << "JPEG danneggiato"
        << QByteArray() << QImage();
    QTest::newRow("header claims 60000 x 60000")
        << file(claimingSize(good, 60000, 60000)) << "immagine troppo grande" << QByteArray()
        << QImage();
    QTest::newRow("header claims 8193 x 8193")
        << file(claimingSize(good, 8193, 8193)) << "immagine troppo grande" << QByteArray()
        << QImage();
    // Within the sides photos may have: the data ends long before the rows decoded.
    QTest::newRow("header claims 4096 x 4096")
        << file(claimingSize(good, 4096, 4096)) << "JPEG danneggiato" << QByteArray() << QImage();
    QTest::newRow("header claims a larger size within bounds")
        << file(claimingSize(good, 330, 502)) << "JPEG danneggiato" << QByteArray() << QImage();
    // libjpeg reads every marker of a header, and of a progressive picture, before it calls
    // back: their number is bounded first.
    QTest::newRow("megabytes of empty comments in the header")
        << file(padded(good, 0xDB, emptyComment, 4 * 1024 * 1024)) << "troppi segmenti"
        << QByteArray() << QImage();
    QTest::newRow("megabytes of parameterless markers in the header")
        << file(padded(good, 0xDB, bytes({char(0xFF), char(0x01)}), 4 * 1024 * 1024))
        << "troppi segmenti" << QByteArray() << QImage();
    QTest::newRow("progressive, comments between its scans")
        << file(padded(progressive(165, 251), 0xDA, emptyComment, 64 * 1024, true))
        << "troppi segmenti" << QByteArray() << QImage();
    QTest::newRow("progressive, thousands of scans")
        << file(manyScans(165, 251, 3000)) << "troppe scansioni" << QByteArray() << QImage();
    QTest::newRow("4096 x 4096 progressive, 40 scans")
        << file(manyScans(4096, 4096, 40)) << "troppi dati da decodificare" << QByteArray()
        << QImage();
    QTest::newRow("6000 x 6000 progressive: every coefficient kept")
        << file(progressive(6000, 6000, true)) << "memoria insufficiente" << QByteArray()
        << QImage();
    QTest::newRow("8192 x 8192 CMYK, a restart every MCU, turned (EXIF 3)")
        << file(withOrientation(restartEveryMcu(8192), 3)) << "troppi dati da decodificare"
        << QByteArray() << QImage();
    QTest::newRow("2432 x 2432 progressive, 15 refinement scans")
        << file(refinements(2432)) << "troppi dati da decodificare" << QByteArray() << QImage();
    QTest::newRow("16 MiB of stray bytes in the header")
        << file(padded(good, 0xDB, "*", 16 * 1024 * 1024)) << "troppi dati da decodificare"
        << QByteArray() << QImage();

    // Kinds of JPEG this reader does not decode, and sizes over its bound.
    QTest::newRow("lossless (SOF3)")
        << file(withFrameMarker(good, 0xC3)) << "JPEG non supportato" << QByteArray() << QImage();
    QTest::newRow("hierarchical (SOF5)")
        << file(withFrameMarker(good, 0xC5)) << "JPEG non supportato" << QByteArray() << QImage();
    QTest::newRow("arithmetic lossless (SOF11)")
        << file(withFrameMarker(good, 0xCB)) << "JPEG non supportato" << QByteArray() << QImage();
    QTest::newRow("two components") << file(encode(16, 16, {}, JCS_UNKNOWN, 2))
                                    << "JPEG non supportato" << QByteArray() << QImage();
    QTest::newRow("header claims 65535 x 65535")
        << file(claimingSize(good, 65535, 65535)) << "immagine troppo grande" << QByteArray()
        << QImage();
    QTest::newRow("progressive photo, dense")
        << file(photo(1000, 1000, 1.0, true)) << "troppi dati da decodificare" << QByteArray()
        << QImage();
    QTest::newRow("photo whose rows shown hold more than can be decoded in time")
        << file(photo(8192, 600, 1.0)) << "troppi dati da decodificare" << QByteArray() << QImage();
}

void TestDigitPictures::eachFileIsShownOrRefusedTruly()
{
    // A file is either shown whole or refused with its true reason; nothing waits on it.
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QFETCH(QByteArray, picture);
    QFETCH(QImage, shown);
    if (reason == QLatin1String("permesso negato") && ::geteuid() == 0) {
        // Root reads whatever the permissions say: the read is made by another user.
        QCOMPARE(readAsNobody(path), reason);
        return;
    }

    QString why;
    QImage image;
    {
        const UnblockLater unblock(path);
        image = DigitPictures::read(path, &why);
    }
    QCOMPARE(why, reason);
    if (reason.isEmpty()) {
        const QImage expected =
            shown.isNull() ? viewerShows(picture, DigitPictures::kReadClip) : shown;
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
    // Settled at once: the second draw finds the files unchanged, and still tells their faults.
    const DigitPictures pictures(kBox, besideProgram, anHourAhead);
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

void TestDigitPictures::refusedOnItsFirstBytes_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a JPEG") << QByteArray("GIF89a") << "non è un JPEG";
    QTest::newRow("lossless") << withFrameMarker(goodJpeg(), 0xC3).left(1000)
                              << "JPEG non supportato";
    QTest::newRow("header claims 60000 x 60000")
        << claimingSize(goodJpeg(), 60000, 60000).left(1000) << "immagine troppo grande";
}

void TestDigitPictures::refusedOnItsFirstBytes()
{
    // A file whose signature or header refuses it is not read on: 16 MiB of it cost no more
    // than its first part.
    QFETCH(QByteArray, head);
    QFETCH(QString, reason);
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("uno.jpg"));
    write(path, head + QByteArray(DigitPictures::kMaxBytes - head.size(), '\0'));
    const qint64 before = bytesRead();
    QString why;
    QVERIFY(DigitPictures::read(path, &why).isNull());
    const qint64 read = bytesRead() - before;
    QCOMPARE(why, reason);
    if (before < 0)
        QSKIP("no count of the bytes read here");
    QVERIFY2(read <= 2 * novantara::picturefile::kFirstPart, qPrintable(QString::number(read)));
}

void TestDigitPictures::aReplacedPictureIsShownAtTheNextDraw_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("settled"); // the first version changed long before it was shown
    for (const bool settled : {true, false}) {
        const char *when = settled ? "" : ", just after it was written";
        for (const char *how :
             {"removed and written anew", "renamed over",
              "copied over with its old date kept (cp -p)", "rewritten in place, the same size"})
            QTest::newRow(qPrintable(QString::fromUtf8(how) + QString::fromUtf8(when)))
                << QString::fromUtf8(how) << settled;
    }
}

void TestDigitPictures::aReplacedPictureIsShownAtTheNextDraw()
{
    // A picture shown, then replaced between two draws in any way, even keeping its size and
    // its date, is shown as it is now at the next draw; one unchanged is shown as before.
    QFETCH(QString, how);
    QFETCH(bool, settled);
    QTemporaryDir work;
    const CurrentDir inWork(work.path());
    const QString uno = QStringLiteral("immagini/uno.jpg");
    const QByteArray first = goodJpeg();
    const QByteArray second =
        how.contains(QLatin1String("same size")) ? otherOfTheSameSize(first) : shipped("nove.jpg");
    QVERIFY(!second.isEmpty() && second != first);
    // The replacement is written first, so that cp -p gives uno.jpg an older date than its own.
    write(QStringLiteral("new.jpg"), second);
    write(uno, first);
    const DigitPictures pictures(
        kBox, work.path(), settled ? DigitPictures::Clock(anHourAhead) : DigitPictures::Clock());
    const QImage shownFirst = pictures.load(1);
    QCOMPARE(shownFirst, viewerShows(first, kBox));
    QCOMPARE(pictures.load(1), shownFirst);
    if (settled) {
        // A clock ahead trusts a change time of the tick the file was written in: the
        // replacement comes a tick later, as it would on a real evening.
        struct stat was;
        QCOMPARE(::stat(QFile::encodeName(uno).constData(), &was), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                write(QStringLiteral("probe"), "x");
                struct stat probe;
                return ::stat("probe", &probe) == 0 &&
                       (probe.st_ctim.tv_sec != was.st_ctim.tv_sec ||
                        probe.st_ctim.tv_nsec != was.st_ctim.tv_nsec);
            }(),
            5000);
    }
    if (how.startsWith(QLatin1String("removed"))) {
        QVERIFY(QFile::remove(uno));
        write(uno, second);
    } else if (how.startsWith(QLatin1String("renamed"))) {
        QCOMPARE(::rename("new.jpg", QFile::encodeName(uno).constData()), 0);
    } else if (how.startsWith(QLatin1String("copied"))) {
        QCOMPARE(QProcess::execute(QStringLiteral("cp"),
                                   {QStringLiteral("-p"), QStringLiteral("new.jpg"), uno}),
                 0);
    } else {
        QFile file(uno);
        QVERIFY(file.open(QIODevice::ReadWrite)); // in place: same inode, same size
        QCOMPARE(file.write(second), second.size());
    }
    QCOMPARE(pictures.load(1), viewerShows(second, kBox));
    QCOMPARE(pictures.load(1), viewerShows(second, kBox));
}

QTEST_MAIN(TestDigitPictures)
#include "tst_digitpictures.moc"
