// Sharp pictures on high-density screens: run with QT_SCALE_FACTOR=2.
#include "forms/look.h"
#include "forms/picturebox.h"
#include "info/frmabout.h"
#include "info/logopicture.h"
#include "screens/draw/digitpictures.h"
#include "screens/draw/form1.h"
#include "support/scripted.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using novantara::DigitPictures;
using novantara::Form1;
using novantara::forms::PictureBox;
using novantara::testing::ScriptedGeneratore;

namespace {

QString source(const QString &file)
{
    return QStringLiteral(NOVANTARA_PICTURES "/") + file;
}

} // namespace

class TestDigitScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        novantara::forms::applyLook(*qApp);
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    void boxesHoldTheSharpVariantAtTheLogicalSize();
    void variantForEachRatio_data();
    void variantForEachRatio();
    void missingOrBrokenVariantFallsBackTo1x_data();
    void missingOrBrokenVariantFallsBackTo1x();
    void variantStandsOnlyForItsPicture_data();
    void variantStandsOnlyForItsPicture();
    void aboutIconIsSharpAtItsSize();
};

void TestDigitScale::boxesHoldTheSharpVariantAtTheLogicalSize()
{
    // At a device pixel ratio of 2 the boxes show the @2x pictures, pixel for pixel, at the
    // logical size of the 1x ones, so nothing on the window moves.
    Form1 form(
        std::make_unique<novantara::engine::Partita>(ScriptedGeneratore::fromCandidates({42})));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.devicePixelRatioF(), 2.0);
    const QRect box = form.control<PictureBox>("Picture1")->geometry();
    form.Command1_Click();
    const QImage oneX = DigitPictures::read(source(QStringLiteral("quattro.jpg")));
    QImage twoX = DigitPictures::read(source(QStringLiteral("quattro@2x.jpg")));
    QVERIFY(!oneX.isNull() && !twoX.isNull());
    twoX.setDevicePixelRatio(2);
    const QImage shown = form.control<PictureBox>("Picture1")->picture();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.size(), oneX.size() * 2);
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(oneX.size()));
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
             twoX.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(form.control<PictureBox>("Picture2")->picture().devicePixelRatio(), 2.0);
    // The box keeps its place and size, and the picture fits inside it.
    const auto *picture1 = form.control<PictureBox>("Picture1");
    QCOMPARE(picture1->geometry(), box);
    const QSizeF inside = picture1->contentsRect().size();
    QVERIFY(shown.deviceIndependentSize().width() <= inside.width() &&
            shown.deviceIndependentSize().height() <= inside.height());
}

void TestDigitScale::variantForEachRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("scale");
    QTest::newRow("1") << 1.0 << 1;
    QTest::newRow("1.25") << 1.25 << 2;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2") << 2.0 << 2;
    QTest::newRow("2.5") << 2.5 << 3;
    QTest::newRow("3") << 3.0 << 3;
    QTest::newRow("4: the finest there is") << 4.0 << 3;
}

void TestDigitScale::variantForEachRatio()
{
    // The smallest variant at least as fine as the screen, read from its file.
    QFETCH(qreal, ratio);
    QFETCH(int, scale);
    QCOMPARE(DigitPictures::scaleFor(ratio), scale);
    QCOMPARE(DigitPictures::relativePath(7, scale),
             scale == 1 ? QStringLiteral("immagini/sette.jpg")
                        : QStringLiteral("immagini/sette@%1x.jpg").arg(scale));
    // Falling back to another file or to the drawn digit warns: that fails the row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    const DigitPictures pictures(QSize(165, 251), QStringLiteral(NOVANTARA_PICTURES "/.."));
    const QImage image = pictures.load(7, ratio);
    QCOMPARE(image.devicePixelRatio(), qreal(scale));
    QCOMPARE(image.deviceIndependentSize(), QSizeF(165, 251));
    const QString file = DigitPictures::relativePath(7, scale).section(QLatin1Char('/'), 1);
    QImage variant = DigitPictures::read(source(file));
    QVERIFY(!variant.isNull());
    variant.setDevicePixelRatio(scale);
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
             variant.convertToFormat(QImage::Format_RGB32));
}

void TestDigitScale::missingOrBrokenVariantFallsBackTo1x_data()
{
    QTest::addColumn<QByteArray>("variant"); // empty: no file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("broken") << QByteArray("\xFF\xD8\xFF not really a picture");
}

void TestDigitScale::missingOrBrokenVariantFallsBackTo1x()
{
    // Without a usable @2x file the 1x file is read and shown at its own size; without that
    // either, the digit is drawn, sharp at the screen's ratio.
    QFETCH(QByteArray, variant);
    QTemporaryDir here;
    QTemporaryDir beside;
    QVERIFY(QDir(here.path()).mkdir(QStringLiteral("immagini")));
    QVERIFY(QFile::copy(source(QStringLiteral("sei.jpg")),
                        here.filePath(QStringLiteral("immagini/sei.jpg"))));
    if (!variant.isEmpty()) {
        QFile file(here.filePath(QStringLiteral("immagini/sei@2x.jpg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(variant);
    }
    const novantara::testing::CurrentDir inHere(here.path());
    const DigitPictures pictures(QSize(165, 251), beside.path());
    const QImage image = pictures.load(6, 2.0);
    QCOMPARE(image.devicePixelRatio(), 1.0);
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
             DigitPictures::read(source(QStringLiteral("sei.jpg")))
                 .convertToFormat(QImage::Format_RGB32));

    QVERIFY(QFile::remove(here.filePath(QStringLiteral("immagini/sei.jpg"))));
    const QImage drawn = pictures.load(6, 2.0);
    QCOMPARE(drawn.devicePixelRatio(), 2.0);
    QCOMPARE(drawn.deviceIndependentSize(), QSizeF(165, 251));
}

void TestDigitScale::variantStandsOnlyForItsPicture_data()
{
    QTest::addColumn<QString>("variant"); // the file put as uno@2x.jpg beside the own uno.jpg
    QTest::addColumn<bool>("older");      // the own picture dated before the variant
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("shown");
    // The operator's uno.jpg is the shipped nove.jpg: the same size as the shipped uno.jpg.
    QTest::newRow("shipped variant of the shipped picture")
        << "uno@2x.jpg" << false << 2.0 << false;
    QTest::newRow("the same, the own picture copied with an older date")
        << "uno@2x.jpg" << true << 2.0 << false;
    QTest::newRow("the same on a 125 % screen") << "uno@2x.jpg" << false << 1.25 << false;
    QTest::newRow("a variant made from this picture") << "nove@2x.jpg" << true << 2.0 << true;
    QTest::newRow("that variant on a 125 % screen") << "nove@2x.jpg" << false << 1.25 << true;
    QTest::newRow("made from this picture, but three times its size")
        << "nove@3x.jpg" << false << 2.0 << false;
}

void TestDigitScale::variantStandsOnlyForItsPicture()
{
    // A club's own picture is shown at every scale: a variant stands in only for the picture
    // it was made from, whatever the files' dates, and only at the scale's multiple of its size.
    QFETCH(QString, variant);
    QFETCH(bool, older);
    QFETCH(qreal, ratio);
    QFETCH(bool, shown);
    QTemporaryDir here;
    QVERIFY(QDir(here.path()).mkdir(QStringLiteral("immagini")));
    const QString own = here.filePath(QStringLiteral("immagini/uno.jpg"));
    QVERIFY(QFile::copy(source(QStringLiteral("nove.jpg")), own));
    QVERIFY(QFile::copy(source(variant), here.filePath(QStringLiteral("immagini/uno@2x.jpg"))));
    if (older) {
        QFile file(own);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addYears(-5),
                                 QFileDevice::FileModificationTime));
    }
    const novantara::testing::CurrentDir inHere(here.path());
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    const DigitPictures pictures(QSize(165, 251), QStringLiteral(NOVANTARA_PICTURES "/.."));
    const QImage image = pictures.load(1, ratio);
    const QImage expected =
        DigitPictures::read(source(shown ? variant : QStringLiteral("nove.jpg")));
    QVERIFY(!expected.isNull());
    QCOMPARE(image.devicePixelRatio(), shown ? 2.0 : 1.0);
    QCOMPARE(image.deviceIndependentSize(), QSizeF(165, 251));
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), [&] {
        QImage e = expected.convertToFormat(QImage::Format_RGB32);
        e.setDevicePixelRatio(image.devicePixelRatio());
        return e;
    }());
}

void TestDigitScale::aboutIconIsSharpAtItsSize()
{
    // The About window's picture is the 2x variant, and its box measures what the 1x did.
    const QImage oneX = novantara::logoPicture(1);
    const QImage twoX = novantara::logoPicture(2);
    QCOMPARE(oneX.size(), QSize(32, 32));
    QCOMPARE(twoX.size(), QSize(64, 64));
    QCOMPARE(twoX.deviceIndependentSize(), QSizeF(32, 32));
    novantara::FrmAbout about;
    auto *picIcon = novantara::forms::control<PictureBox>(&about, "picIcon");
    QCOMPARE(picIcon->picture().devicePixelRatio(), 2.0);
    QCOMPARE(picIcon->size(), QSize(32, 32) + QSize(2, 2) * picIcon->frameWidth());
}

QTEST_MAIN(TestDigitScale)
#include "tst_digitscale.moc"
