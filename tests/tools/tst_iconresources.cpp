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
        // The windows read the plain pixels; they must be exactly what the .ico holds.
        const QImage ico(QStringLiteral(":/icons/logo.ico"));
        QVERIFY(!ico.isNull());
        QFile raw(QStringLiteral(":/icons/logo.rgba"));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray pixels = raw.readAll();
        QCOMPARE(pixels.size(), ico.width() * ico.height() * 4);
        const QImage read(reinterpret_cast<const uchar *>(pixels.constData()), ico.width(),
                          ico.height(), ico.width() * 4, QImage::Format_RGBA8888);
        QCOMPARE(read.convertToFormat(QImage::Format_ARGB32),
                 ico.convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_GUILESS_MAIN(TestIconResources)
#include "tst_iconresources.moc"
