/*
 * Compares the icons built into the resources with the files in the assets folder, byte for byte,
 * then decodes them to check the number of images and the size of the first. Each data row runs
 * once through the same test. A further test compares the picture the program draws at 1x with the
 * decoded logo.ico. It all runs without a GUI application.
 */
#include "info/logopicture.h"

#include <QFile>
#include <QImageReader>
#include <QTest>

class TestIconResources : public QObject
{
    Q_OBJECT

private slots:
    void compiledIcon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("images");
        QTest::newRow("program icon") << QStringLiteral("novantara.ico") << 3;
        QTest::newRow("information picture") << QStringLiteral("logo.ico") << 1;
    }

    void compiledIcon()
    {
        // Linking the icon library is enough to reach the icons under :/icons.
        QFETCH(QString, name);
        QFETCH(int, images);
        QFile compiled(QStringLiteral(":/icons/") + name);
        QVERIFY2(compiled.open(QIODevice::ReadOnly), qPrintable(compiled.errorString()));
        QFile committed(QStringLiteral(NOVANTARA_ASSETS_DIR "/icons/") + name);
        QVERIFY(committed.open(QIODevice::ReadOnly));
        QCOMPARE(compiled.readAll(), committed.readAll());

        QImageReader reader(QStringLiteral(":/icons/") + name, "ico");
        QCOMPARE(reader.imageCount(), images);
        QCOMPARE(reader.read().size(), QSize(32, 32));
    }

    void informationPictureIsTheIcoPixels()
    {
        // The windows' 1x picture is exactly what the .ico holds.
        const QImage ico(QStringLiteral(":/icons/logo.ico"));
        QVERIFY(!ico.isNull());
        const QImage shown = novantara::logoPicture(1);
        QCOMPARE(shown.size(), ico.size());
        // QImage equality also takes the pixel format into account, so both sides are brought to
        // one format first.
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                 ico.convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_GUILESS_MAIN(TestIconResources)
#include "tst_iconresources.moc"
