#include "screens/draw/digitpictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using novantara::DigitPictures;

namespace {

const QString kPictures = QStringLiteral(NOVANTARA_PICTURES);
const QSize kBox(165, 251);

QByteArray goodJpeg()
{
    QFile file(kPictures + QStringLiteral("/sette.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real picture whose frame header claims a huge size.
QByteArray hugeJpeg()
{
    QByteArray data = goodJpeg();
    for (qsizetype i = 2; i + 9 < data.size(); ++i) {
        const auto marker = static_cast<unsigned char>(data[i + 1]);
        if (static_cast<unsigned char>(data[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            data[i + 5] = char(0xEA);
            data[i + 6] = char(0x60); // height 60000
            data[i + 7] = char(0xEA);
            data[i + 8] = char(0x60); // width 60000
            return data;
        }
    }
    return {};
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

} // namespace

class TestDigitPictures : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryDigit();
    void brokenFilesAreRefused_data();
    void brokenFilesAreRefused();
    void fallsBackBesideTheProgram();
    void drawsTheDigitWhenNothingReads();
    void readsFromDiskEveryTime();
};

void TestDigitPictures::readsEveryDigit()
{
    // All ten shipped pictures decode, each different from the others.
    QList<QImage> images;
    for (int digit = 0; digit <= 9; ++digit) {
        QString reason;
        const QImage image = DigitPictures::read(
            kPictures + '/' + DigitPictures::relativePath(digit).section('/', 1), &reason);
        QVERIFY2(!image.isNull(), qPrintable(reason));
        QVERIFY(!images.contains(image));
        images << image;
    }
}

void TestDigitPictures::brokenFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = goodJpeg();
    QVERIFY(!good.isEmpty());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << good.left(good.size() / 2);
    QTest::newRow("header only") << good.left(20);
    QTest::newRow("not a jpeg") << QByteArray("this is not a picture\n");
    QTest::newRow("png under a jpeg name") << pngNamedJpeg();
    QTest::newRow("absurdly large") << hugeJpeg();
    QTest::newRow("garbage after a jpeg start")
        << QByteArray("\xFF\xD8\xFF") + QByteArray(5000, 'x');
}

void TestDigitPictures::brokenFilesAreRefused()
{
    // A file that is not a whole, sane JPEG is refused with a reason, never half-shown.
    QFETCH(QByteArray, data);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.jpg"));
    write(path, data);
    QString reason;
    QVERIFY(DigitPictures::read(path, &reason).isNull());
    QVERIFY(!reason.isEmpty());
    QVERIFY(DigitPictures::read(dir.filePath(QStringLiteral("missing.jpg")), &reason).isNull());
}

void TestDigitPictures::fallsBackBesideTheProgram()
{
    // Started from a folder with a broken picture, the one beside the program is shown.
    QTemporaryDir work;
    write(work.filePath(QStringLiteral("immagini/tre.jpg")), QByteArray("rotto"));
    const QString saved = QDir::currentPath();
    QDir::setCurrent(work.path());
    const DigitPictures pictures(kBox, QFileInfo(kPictures).path());
    const QImage image = pictures.load(3);
    QDir::setCurrent(saved);
    QCOMPARE(image, DigitPictures::read(kPictures + QStringLiteral("/tre.jpg")));
}

void TestDigitPictures::drawsTheDigitWhenNothingReads()
{
    // With no readable picture anywhere the digit is drawn in the box, with one warning line.
    QTemporaryDir work, beside;
    const QString saved = QDir::currentPath();
    QDir::setCurrent(work.path());
    const DigitPictures pictures(kBox, beside.path());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("immagini/otto.jpg"));
    const QImage image = pictures.load(8);
    QDir::setCurrent(saved);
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
    const QString saved = QDir::currentPath();
    QDir::setCurrent(work.path());
    const DigitPictures pictures(kBox, work.path());
    const QImage first = pictures.load(1);
    QFile::remove(QStringLiteral("immagini/uno.jpg"));
    QFile::copy(kPictures + QStringLiteral("/nove.jpg"), QStringLiteral("immagini/uno.jpg"));
    const QImage second = pictures.load(1);
    QDir::setCurrent(saved);
    QCOMPARE(first, DigitPictures::read(kPictures + QStringLiteral("/sette.jpg")));
    QCOMPARE(second, DigitPictures::read(kPictures + QStringLiteral("/nove.jpg")));
}

QTEST_MAIN(TestDigitPictures)
#include "tst_digitpictures.moc"
