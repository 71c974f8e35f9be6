/*
 * Runs the artwork tool as a child process and checks what it leaves on disk, from raw header
 * bytes to decoded pixels. The first step draws everything once into a temporary folder laid out
 * like the assets folder, and the drawing tests then only read from there, so they depend on that
 * step but not on each other. Icon headers are read byte by byte, because a decoder may accept a
 * file that is not well formed. The committed pictures are compared with the new drawings by a
 * mean pixel difference, and one test feeds that comparison known changes to show that its limit
 * separates noise from a wrong picture. The misuse tests run the tool again in a scratch folder of
 * their own.
 */
#include "assets/digitnames.h"
#include "info/logopicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

using novantara::kDigitNames;

// Feeds both the check of the drawn PNGs and the comparison with the committed ones, so a size
// added here needs a file from the tool and one in assets.
constexpr int kHicolorSizes[] = {16, 32, 48, 128, 256};

// Largest mean difference, in levels of 255, between a committed picture and a new drawing of
// it. A digit encoded again scores about 1 and moved by a pixel about 3; the same figure 4 %
// larger scores about 10, another digit about 25.
constexpr double kTolerance = 6.0;

// The default exit code of -1 matches none of the codes the tests expect (0, 1 and 2), so a run
// that never ended properly fails whichever check follows.
struct Run
{
    int exitCode = -1;
    QByteArray stderrText;
};

Run runTool(const QStringList &args)
{
    QProcess tool;
    tool.start(QStringLiteral(NOVANTARA_ARTWORK_TOOL), args);
    // waitForFinished() is false both for a tool that did not start and for one still running
    // after 60 seconds, and a crash shows up in exitStatus(). A process still running is killed
    // when `tool` goes out of scope.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), tool.readAllStandardError()};
}

// Judges brightness alone and ignores alpha. The limit lies well below mid-grey, so the pale
// fringe that smoothing and JPEG leave around a figure does not count as ink.
bool isDark(QRgb c)
{
    return qGray(c) < 100;
}

// First and last rows holding dark pixels, or nothing for a blank picture.
std::optional<std::pair<int, int>> inkRows(const QImage &img)
{
    // Rows count from 0, so -1 can stand for no dark row yet.
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (isDark(img.pixel(x, y))) {
                // `first` is set once, while `last` moves down with each row that has ink and ends
                // on the lowest one.
                if (first < 0)
                    first = y;
                last = y;
                // One dark pixel settles the row; this leaves the column loop only.
                break;
            }
    if (first < 0)
        return std::nullopt;
    // Both rows are inclusive: ink on rows 10 to 200 gives a difference of 190 but covers 191
    // rows.
    return std::pair{first, last};
}

// Reads little-endian order on any host, so the bytes 20 00 give 32. There is no range check: the
// caller must know that `at` and the byte after it lie inside the data.
quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// Same terms as u16, over four bytes; `at` need not be aligned, which matters for image data that
// starts at any offset in an icon.
quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Every image in a file (an icon holds several), decoded.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing file and an empty one both come back empty, and the callers treat either as a
    // failure.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives an empty list as soon as one image fails, so a file that is only partly readable counts as
// unreadable instead of being compared on the images that worked.
QList<QImage> frames(const QString &path)
{
    if (path.endsWith(QStringLiteral(".rgba"))) {
        // Plain RGBA bytes, read as the windows read them.
        const QImage image = novantara::rgbaPicture(readAll(path));
        if (image.isNull())
            return {};
        return {image.convertToFormat(QImage::Format_ARGB32_Premultiplied)};
    }
    QImageReader reader(path);
    QList<QImage> images;
    // At least one read is tried even if the reader reports no count, so a format that cannot
    // count its images still gets its single picture decoded.
    for (int i = 0; i < std::max(reader.imageCount(), 1); ++i) {
        // Handlers without random access refuse the jump even to image 0, where a fresh reader
        // already stands, so only a later refusal is an error.
        if (!reader.jumpToImage(i) && i > 0)
            return {};
        const QImage image = reader.read();
        if (image.isNull())
            return {};
        images.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return images;
}

// Mean difference over every channel of every pixel, in levels of 255. Premultiplied, so two
// fully transparent pixels are equal whatever colour they hide.
double meanDifference(const QImage &a, const QImage &b)
{
    // The loops follow the size of the first picture and read the second at the same places, so
    // callers compare the sizes before they call.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    // Alpha counts as a channel, so opaque pictures are divided by four with only three channels
    // able to differ. Two greys 8 levels apart score 24 / 4 = 6 and just pass kTolerance; 10 apart
    // score 7.5 and fail.
    return sum / (4.0 * x.width() * x.height());
}

} // namespace

// Qt Test runs a slot once for each row its _data twin adds, and QFETCH finds a column by name and
// type, so a column and the variable that fetches it must change together. The temporary folder
// lasts as long as this object and is removed with it.
class TestArtwork : public QObject
{
    Q_OBJECT

    QTemporaryDir out;

    // Takes the same relative paths as the assets folder, which lets one string name both a
    // drawing and its committed twin.
    QString outPath(const QString &relative) const { return out.filePath(relative); }

    // Decodes the file anew on each call; `d` indexes kDigitNames unchecked. A file that cannot be
    // read gives a null picture, for which inkRows() finds no rows.
    QImage digit(int d) const
    {
        return QImage(outPath(QStringLiteral("immagini/%1.jpg").arg(kDigitNames[d])));
    }

private slots:
    // Qt Test calls this before the other tests and skips them all if it fails, so they may assume
    // that the tool has run three times with success.
    void initTestCase()
    {
        QVERIFY(out.isValid());
        // Laid out as in assets/, so each output file has a committed twin.
        const QList<QStringList> commands = {
            {QStringLiteral("digits"), outPath(QStringLiteral("immagini"))},
            {QStringLiteral("icons"), outPath(QStringLiteral("icons"))},
            {QStringLiteral("hicolor"), outPath(QStringLiteral("icons/hicolor"))},
        };
        // The temporary folder starts empty, so the tool has to make these folders itself.
        for (const QStringList &args : commands) {
            const Run run = runTool(args);
            QVERIFY2(run.exitCode == 0, run.stderrText.constData());
        }
    }

    void digitPicture_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : kDigitNames)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void digitPicture()
    {
        // Each digit is a JPEG that fills the draw screen's box with a large, dark figure.
        QFETCH(QString, name);
        QImageReader reader(outPath(QStringLiteral("immagini/%1.jpg").arg(name)));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage img = reader.read();
        QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
        // The corner points further down, 164 and 250, are the last column and row of this size.
        QCOMPARE(img.size(), QSize(165, 251));

        qsizetype dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += isDark(img.pixel(x, y));
        // A tenth of 165 x 251 = 41415 pixels is 4141, and the figure needs more than that.
        QVERIFY2(dark > img.width() * img.height() / 10, qPrintable(QString::number(dark)));

        const auto rows = inkRows(img);
        QVERIFY(rows);
        // Multiplying first keeps the integer division from giving 0: 251 * 7 / 10 is 175, so the
        // last row must lie at least 176 below the first.
        QVERIFY2(
            rows->second - rows->first > img.height() * 7 / 10,
            qPrintable(
                QStringLiteral("figure spans rows %1..%2").arg(rows->first).arg(rows->second)));
        // The box around the picture is white, so the picture's edges must not show.
        for (const QPoint corner : {QPoint(0, 0), QPoint(164, 0), QPoint(0, 250), QPoint(164, 250)})
            QVERIFY2(qGray(img.pixel(corner)) >= 245,
                     qPrintable(QString::number(qGray(img.pixel(corner)))));
    }

    void digitsShareBaseline()
    {
        // Two digits side by side stand on one line and reach the same height.
        int lowestTop = 1000, highestTop = -1, lowestBottom = 1000, highestBottom = -1;
        // The starting values lie outside the rows 0 to 250 of a digit picture, so the first digit
        // replaces all four.
        for (int d = 0; d < 10; ++d) {
            const auto rows = inkRows(digit(d));
            QVERIFY2(rows, kDigitNames[d]);
            lowestTop = std::min(lowestTop, rows->first);
            highestTop = std::max(highestTop, rows->first);
            lowestBottom = std::min(lowestBottom, rows->second);
            highestBottom = std::max(highestBottom, rows->second);
        }
        // Round figures overshoot the flat ones by a few pixels, as in any typeface.
        QVERIFY2(highestTop - lowestTop <= 6,
                 qPrintable(QStringLiteral("tops %1..%2").arg(lowestTop).arg(highestTop)));
        // Bounds the spread and not the place of the line: bottoms at 230 and 236 pass, 230 and
        // 237 fail, wherever the digits stand.
        QVERIFY2(highestBottom - lowestBottom <= 6,
                 qPrintable(QStringLiteral("bottoms %1..%2").arg(lowestBottom).arg(highestBottom)));
    }

    void digitsDiffer()
    {
        // No two digit files show the same figure (a copy-paste slip in the names would).
        for (int a = 0; a < 10; ++a) {
            const QImage first = digit(a);
            // Starting after `a` compares each of the 45 pairs once and no digit with itself.
            for (int b = a + 1; b < 10; ++b) {
                const QImage second = digit(b);
                // The loops read both pictures at the same places. Two unreadable files would
                // agree here on an empty size, but then fail below, where 0 is not more than 0.
                QCOMPARE(second.size(), first.size());
                qsizetype differing = 0;
                for (int y = 0; y < first.height(); ++y)
                    for (int x = 0; x < first.width(); ++x)
                        differing += isDark(first.pixel(x, y)) != isDark(second.pixel(x, y));
                // Counts pixels that are dark in just one of the two; for 165 x 251 more than 828
                // are needed, about 2 % of the picture.
                QVERIFY2(differing > first.width() * first.height() / 50,
                         qPrintable(QStringLiteral("%1/%2").arg(kDigitNames[a], kDigitNames[b])));
            }
        }
    }

    void variantsNameTheirPicture()
    {
        // Each drawn variant carries, in a comment, the SHA-256 of the picture drawn with it,
        // the mark by which the program lets it stand in for that picture and no other.
        for (const char *name : kDigitNames) {
            const auto bytes = [this](const QString &file) {
                QFile f(outPath(QStringLiteral("immagini/") + file));
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            };
            const QByteArray plain = bytes(QStringLiteral("%1.jpg").arg(name));
            QVERIFY(!plain.isEmpty());
            // The hash covers the bytes of the file, not its pixels, so saving the plain picture
            // again, even with the same look, breaks the link until its variants are stamped anew.
            const QByteArray mark =
                "sha256 " + QCryptographicHash::hash(plain, QCryptographicHash::Sha256).toHex();
            for (const int scale : {2, 3}) {
                const QByteArray variant = bytes(QStringLiteral("%1@%2x.jpg").arg(name).arg(scale));
                // FF FE is the JPEG comment marker. A JPEG starts with FF D8, so a real comment
                // cannot be at 0, and -1 means there is none.
                const qsizetype comment = variant.indexOf("\xFF\xFE");
                QVERIFY2(comment > 0 && variant.indexOf(mark) > comment,
                         qPrintable(QStringLiteral("%1@%2x.jpg").arg(name).arg(scale)));
                // A comment with a wrong length would throw the reader off the segments after it,
                // so the variant must still decode.
                QVERIFY(!QImage::fromData(variant, "JPEG").isNull());
            }
        }
    }

    // `index` is the place of the image in the file, so the order in which the tool writes the
    // images is checked too.
    void icoImage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QList<QRgb>>("colours");
        QTest::addColumn<QRgb>("titleColour"); // only in the upper half; 0 when not checked
        // Colours that must turn up among the visible pixels; an image may hold others as well.
        const QList<QRgb> sheet = {0xff00ffff, 0xffffffff, 0xff808080, 0xff000000};
        // QRgb(0) is spelled out because Qt Test checks a value's type against its column, and a
        // plain 0 would be an int.
        QTest::newRow("program 32 two-colour") << "novantara.ico" << 3 << 0 << 32 << 1
                                               << QList<QRgb>{0xff000000, 0xffffffff} << QRgb(0);
        QTest::newRow("program 32 16-colour")
            << "novantara.ico" << 3 << 1 << 32 << 4 << sheet << QRgb(0xff00ffff);
        QTest::newRow("program 16 16-colour")
            << "novantara.ico" << 3 << 2 << 16 << 4 << sheet << QRgb(0xff00ffff);
        QTest::newRow("logo 32 16-colour")
            << "logo.ico" << 1 << 0 << 32 << 4
            << QList<QRgb>{0xffff0000, 0xffffff00, 0xff0000ff, 0xffffffff} << QRgb(0xff000080);
    }

    void icoImage()
    {
        // The icon files are well-formed palette icons with a transparency mask.
        QFETCH(QString, file);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, size);
        QFETCH(int, bits);
        QFETCH(QList<QRgb>, colours);
        QFETCH(QRgb, titleColour);
        const QString path = outPath(QStringLiteral("icons/") + file);
        const QByteArray ico = readAll(path);
        // The icon header is 6 bytes long, and the reads that follow do not check the size
        // themselves.
        QVERIFY(ico.size() >= 6);

        QCOMPARE(u16(ico, 0), 0);
        // Type 1 is an icon; 2 would be a cursor.
        QCOMPARE(u16(ico, 2), 1);
        QCOMPARE(int(u16(ico, 4)), count);
        // Directory entries of 16 bytes follow the 6-byte header, so image 2 has its entry at 38.
        const qsizetype entry = 6 + 16 * index;
        QVERIFY(ico.size() >= 6 + 16 * count);
        QCOMPARE(int(quint8(ico[entry])), size);
        QCOMPARE(int(quint8(ico[entry + 1])), size);
        // The entry holds the palette size, 2 for one bit and 16 for four, in a single byte.
        QCOMPARE(int(quint8(ico[entry + 2])), 1 << bits);
        QCOMPARE(u16(ico, entry + 4), 1);
        QCOMPARE(int(u16(ico, entry + 6)), bits);
        const quint32 length = u32(ico, entry + 8);
        const quint32 offset = u32(ico, entry + 12);
        QVERIFY(offset + length <= quint32(ico.size()));

        // Header, palette, colour rows and mask rows, each row padded to 4 bytes.
        const int colourRow = (size * bits + 31) / 32 * 4;
        const int maskRow = (size + 31) / 32 * 4;
        // For 32 pixels at 4 bits: 40 for the header, 64 for the palette, and 32 rows of 16 + 4
        // bytes, 744 in all. At 16 pixels a mask row needs 2 bytes but still takes 4.
        QCOMPARE(length, quint32(40 + 4 * (1 << bits) + (colourRow + maskRow) * size));
        QCOMPARE(u32(ico, offset), 40u);
        QCOMPARE(int(u32(ico, offset + 4)), size);
        // The height in an icon's bitmap header counts colour rows and mask rows together, hence
        // twice the visible size.
        QCOMPARE(int(u32(ico, offset + 8)), 2 * size);
        QCOMPARE(int(u16(ico, offset + 14)), bits);
        // 0 means uncompressed rows, which the length worked out above relies on.
        QCOMPARE(u32(ico, offset + 16), 0u);

        QImageReader reader(path, "ico");
        QCOMPARE(reader.imageCount(), count);
        QVERIFY(reader.jumpToImage(index));
        // Not premultiplied, so opaque pixels compare exactly with the 0xff... values in the
        // table.
        const QImage img = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(img.size(), QSize(size, size));
        qsizetype transparent = 0;
        QList<QRgb> seen;
        int lowestTitleRow = -1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb c = img.pixel(x, y);
                if (qAlpha(c) == 0)
                    ++transparent;
                else if (!seen.contains(c))
                    seen.append(c);
                // Rows are visited from the top, so the last match is the lowest one. With a title
                // colour of 0 fully transparent pixels may match, which is why the result is used
                // only for a non-zero colour.
                if (c == titleColour)
                    lowestTitleRow = y;
            }
        QVERIFY2(transparent > 0, "nothing lets the background through");
        // At 32 pixels fewer than 512 of the 1024 may be transparent, so a mask that hides most of
        // the picture fails.
        QVERIFY2(transparent < size * size / 2, qPrintable(QString::number(transparent)));
        for (const QRgb c : colours)
            QVERIFY2(seen.contains(c), qPrintable(QString::number(c, 16)));
        // Rows are stored bottom-up; a picture written the other way round has its title below.
        if (titleColour != 0)
            QVERIFY2(lowestTitleRow >= 0 && lowestTitleRow < size / 2,
                     qPrintable(QString::number(lowestTitleRow)));
    }

    void hicolorIcon_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : kHicolorSizes)
            QTest::newRow(qPrintable(QStringLiteral("%1x%1").arg(size))) << size;
    }

    void hicolorIcon()
    {
        // Each theme size is a PNG of its own size with a see-through background and the sheet.
        QFETCH(int, size);
        QImageReader reader(outPath(QStringLiteral("icons/hicolor/%1x%1/novantara.png").arg(size)));
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage img = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(img.size(), QSize(size, size));
        QCOMPARE(qAlpha(img.pixel(size - 1, 0)), 0);
        QCOMPARE(qAlpha(img.pixel(0, size - 1)), 0);
        // At size 16 this is pixel (8, 12), which must be pure, opaque white.
        QCOMPARE(img.pixel(size / 2, size * 3 / 4), qRgb(255, 255, 255));
        bool cyan = false;
        for (int y = 0; y < size / 3 && !cyan; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb c = img.pixel(x, y);
                // A range and not one exact colour, since smoothing may shift the stripe a little.
                // Full cyan passes; white fails on its red.
                cyan = cyan ||
                       (qAlpha(c) == 255 && qRed(c) < 140 && qGreen(c) > 180 && qBlue(c) > 200);
            }
        QVERIFY2(cyan, "no cyan title stripe in the top third");
    }

    // A file the tool learns to draw is compared with its committed twin only once it has a row
    // here.
    void committedAssetMatches_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *name : kDigitNames)
            QTest::newRow(name) << QStringLiteral("immagini/%1.jpg").arg(name);
        QTest::newRow("novantara.ico") << QStringLiteral("icons/novantara.ico");
        QTest::newRow("logo.ico") << QStringLiteral("icons/logo.ico");
        QTest::newRow("logo.rgba") << QStringLiteral("icons/logo.rgba");
        for (const int size : kHicolorSizes) {
            const QString file = QStringLiteral("icons/hicolor/%1x%1/novantara.png").arg(size);
            QTest::newRow(qPrintable(file)) << file;
        }
    }

    void committedAssetMatches()
    {
        // The pictures kept in git look like what the tool draws now, so they can be redrawn.
        // Decoded pixels are compared, not bytes: another encoder or font release moves a few
        // levels here and there while the picture stays right.
        QFETCH(QString, file);
        const QList<QImage> committed = frames(QStringLiteral(NOVANTARA_ASSETS_DIR "/") + file);
        const QList<QImage> drawn = frames(outPath(file));
        QVERIFY2(!committed.isEmpty(),
                 qPrintable(file + QStringLiteral(" is missing from assets or unreadable")));
        QVERIFY(!drawn.isEmpty());
        // Must hold before the loop, which uses one index for both lists.
        QCOMPARE(committed.size(), drawn.size());
        for (qsizetype i = 0; i < committed.size(); ++i) {
            QCOMPARE(committed[i].size(), drawn[i].size());
            const double difference = meanDifference(committed[i], drawn[i]);
            QVERIFY2(difference <= kTolerance,
                     qPrintable(QStringLiteral("%1 (image %2) is off by %3 levels on average; "
                                               "redraw it with novantara-artwork")
                                    .arg(file)
                                    .arg(i)
                                    .arg(difference)));
        }
    }

    // Each `change` is a key for a branch in pixelComparison(). A key without a branch leaves the
    // picture as it was, with a difference of 0.
    void pixelComparison_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("encoded again at lower quality") << QStringLiteral("quality") << true;
        QTest::newRow("moved by a pixel") << QStringLiteral("moved") << true;
        QTest::newRow("figure 4 % larger") << QStringLiteral("larger") << false;
        QTest::newRow("another digit") << QStringLiteral("digit") << false;
        QTest::newRow("picture upside down") << QStringLiteral("flipped") << false;
    }

    void pixelComparison()
    {
        // The tolerance lets encoder noise through and stops a picture that looks different.
        QFETCH(QString, change);
        QFETCH(bool, accepted);
        const QImage original = digit(3);
        QVERIFY(!original.isNull());
        QImage changed = original;
        if (change == u"quality") {
            QBuffer buffer;
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(original.save(&buffer, "JPEG", 75));
            changed = QImage::fromData(buffer.data(), "JPEG");
        } else if (change == u"moved") {
            // Filling gives `changed` pixels of its own and leaves `original` alone. White matches
            // the picture's border, so the column uncovered by the move adds next to nothing to
            // the difference.
            changed.fill(Qt::white);
            // The painter is a temporary that ends with this statement, so the drawing is finished
            // before the pixels are read.
            QPainter(&changed).drawImage(1, 0, original);
        } else if (change == u"larger") {
            const QSize size = original.size();
            const QImage scaled =
                original.scaled(size * 1.04, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // 165 x 251 grows to 172 x 261, and the cut starts at (3, 5). Cutting from the middle
            // keeps the figure centred, so the score comes from its size and not from a shift.
            changed = scaled.copy(QRect(
                QPoint((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2),
                size));
        } else if (change == u"digit") {
            changed = digit(8);
        } else if (change == u"flipped") {
            changed = original.mirrored(false, true);
        }
        QCOMPARE(changed.size(), original.size());
        const double difference = meanDifference(original, changed);
        // Guards kTolerance from both sides: set too low, a harmless change is refused; set too
        // high, the larger figure gets through.
        QVERIFY2((difference <= kTolerance) == accepted, qPrintable(QString::number(difference)));
    }

    // The scratch folder does not exist yet when the rows are made, so a leading @ stands for a
    // path inside it and is replaced in the test.
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Usage errors: nothing is written.
        QTest::newRow("no arguments") << QStringList{} << 2;
        QTest::newRow("no folder") << QStringList{"digits"} << 2;
        QTest::newRow("unknown command") << QStringList{"paint", "@new"} << 2;
        QTest::newRow("extra argument") << QStringList{"icons", "@new", "more"} << 2;
        // Write failures: the folder cannot be made, or a file's name is taken by a folder.
        QTest::newRow("digits into a file") << QStringList{"digits", "@file"} << 1;
        QTest::newRow("icons into a file") << QStringList{"icons", "@file"} << 1;
        QTest::newRow("hicolor size folder is a file") << QStringList{"hicolor", "@blocked"} << 1;
        QTest::newRow("digit name taken") << QStringList{"digits", "@occupied"} << 1;
        QTest::newRow("icon name taken") << QStringList{"icons", "@occupied"} << 1;
    }

    void badArguments()
    {
        // Misuse prints one usage line and exits 2; a failed write says why and exits 1.
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        // Made anew for each row, so what one run managed to write cannot affect the next.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QFile file(scratch.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("blocked")));
        // A plain file where the tool needs the folder for its 16-pixel icon.
        QFile blocker(scratch.filePath(QStringLiteral("blocked/16x16")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A folder under the name of an output file lets the target folder be used while that one
        // file cannot be written.
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("occupied/zero.jpg")));
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("occupied/novantara.ico")));
        for (QString &a : args)
            if (a.startsWith(u'@'))
                a = scratch.filePath(a.mid(1));

        const Run run = runTool(args);
        QCOMPARE(run.exitCode, exitCode);
        // Trimming drops the final newline, which would otherwise add an empty last line.
        // Splitting empty output still gives one item, so first() and last() have something to
        // return.
        const QList<QByteArray> lines = run.stderrText.trimmed().split('\n');
        if (exitCode == 2) {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().startsWith("usage: novantara-artwork"),
                     run.stderrText.constData());
            QVERIFY(!QFileInfo::exists(scratch.filePath(QStringLiteral("new"))));
        } else {
            // Only the last line is checked, so other messages may come before it.
            QVERIFY2(lines.last().startsWith("novantara-artwork: cannot"),
                     run.stderrText.constData());
        }
    }
};

// Starts a QCoreApplication without a GUI, so no display is needed; decoding pictures and painting
// one onto another work without it, and the tool draws in its own process.
QTEST_GUILESS_MAIN(TestArtwork)
#include "tst_artwork.moc"
