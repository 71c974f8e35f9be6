#include "screens/draw/digitpictures.h"

#include "assets/digitnames.h"
#include "forms/variantscale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QtDebug>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <jerror.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace novantara {

namespace {

// Why a path could not be opened, told from errno after stat() or open().
const char *openFailure(int error, const QByteArray &path)
{
    switch (error) {
    case ENOENT: {
        struct stat link;
        if (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return "collegamento simbolico interrotto";
        return "non trovato";
    }
    case ENOTDIR:
        return "non trovato";
    case EACCES:
    case EPERM:
        return "permesso negato";
    case ELOOP:
        return "troppi collegamenti simbolici";
    case ENAMETOOLONG:
        return "percorso troppo lungo";
    case ENXIO:
    case EOPNOTSUPP:
        return "non è un file regolare";
    case EMFILE:
    case ENFILE:
        return "troppi file aperti";
    default:
        return "non leggibile";
    }
}

// Null for a regular file, else why it is not read.
const char *notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return nullptr;
    return S_ISDIR(mode) ? "è una cartella" : "non è un file regolare";
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Every libjpeg call of one decoding, with the way out of it. It lives in the caller of the
// frame that calls setjmp, so nothing that a longjmp skips over has a destructor to run and
// nothing it comes back to is left with an indeterminate value.
struct Decoder
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{}; // libjpeg hands this back; `owner` finds the rest
    jpeg_progress_mgr progress{};
    std::jmp_buf escape{};
    const char *why = nullptr;
};

Decoder &owner(j_common_ptr cinfo)
{
    return *reinterpret_cast<Decoder *>(reinterpret_cast<char *>(cinfo->err) -
                                        offsetof(Decoder, errors));
}

[[noreturn]] void giveUp(j_common_ptr cinfo, const char *why)
{
    Decoder &decoder = owner(cinfo);
    decoder.why = why;
    std::longjmp(decoder.escape, 1);
}

void onError(j_common_ptr cinfo)
{
    giveUp(cinfo, cinfo->err->msg_code == JERR_BAD_PRECISION ? "precisione non supportata"
                                                             : "JPEG danneggiato");
}

// libjpeg goes on past damage, filling in grey; any warning refuses the picture instead.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        giveUp(cinfo,
               cinfo->err->msg_code == JWRN_JPEG_EOF ? "JPEG incompleto" : "JPEG danneggiato");
}

// Each scan of a progressive picture is decoded over the whole frame: the bytes do not bound
// the work, the number of scans does.
void onProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > DigitPictures::kMaxScans)
        giveUp(cinfo, "troppe scansioni");
}

// Adobe writes CMYK inverted, as Qt reads it too.
void cmykToRgb(uchar *row, int width)
{
    auto *out = reinterpret_cast<QRgb *>(row);
    for (int x = 0; x < width; ++x) {
        const uchar *p = row + 4 * x;
        const int k = p[3];
        out[x] = qRgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
    }
}

// Null on success, else why not. Only `decoder` and `image`, both the caller's, change between
// the setjmp and a longjmp out of libjpeg.
const char *decode(Decoder *decoder, const QByteArray *data, QImage *image)
{
    j_decompress_ptr cinfo = &decoder->cinfo;
    cinfo->err = jpeg_std_error(&decoder->errors);
    decoder->errors.error_exit = onError;
    decoder->errors.emit_message = onMessage;
    decoder->progress.progress_monitor = onProgress;
    // Before the create, which can fail too; destroying a half-made decoder is safe.
    if (setjmp(decoder->escape)) {
        jpeg_destroy_decompress(cinfo);
        *image = QImage();
        return decoder->why;
    }
    jpeg_create_decompress(cinfo);
    cinfo->progress = &decoder->progress;
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char *>(data->constData()),
                 static_cast<unsigned long>(data->size()));
    jpeg_read_header(cinfo, TRUE);
    if (cinfo->image_width > JDIMENSION(DigitPictures::kMaxSide) ||
        cinfo->image_height > JDIMENSION(DigitPictures::kMaxSide))
        giveUp(reinterpret_cast<j_common_ptr>(cinfo), "dimensioni fuori misura");
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // Straight into QImage's RGB32 words, whatever the byte order.
    cinfo->out_color_space = cmyk                              ? JCS_CMYK
                             : Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA
                                                               : JCS_EXT_ARGB;
    jpeg_start_decompress(cinfo);
    *image = QImage(int(cinfo->output_width), int(cinfo->output_height), QImage::Format_RGB32);
    if (image->isNull())
        giveUp(reinterpret_cast<j_common_ptr>(cinfo), "memoria insufficiente");
    while (cinfo->output_scanline < cinfo->output_height) {
        uchar *line = image->scanLine(int(cinfo->output_scanline));
        JSAMPROW rows[] = {line};
        jpeg_read_scanlines(cinfo, rows, 1);
        if (cmyk)
            cmykToRgb(line, image->width());
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return nullptr;
}

// The executable's folder when immagini is beside it, as in the build tree; otherwise where an
// install puts the pictures, a path the build fixes relative to the program.
QString programPictures()
{
    const QDir program(QCoreApplication::applicationDirPath());
    if (program.exists(QStringLiteral("immagini")))
        return program.path();
    return QDir::cleanPath(program.filePath(QStringLiteral(NOVANTARA_DATA_FROM_PROGRAM)));
}

} // namespace

// The program's folder is looked up once: every draw reads from it.
DigitPictures::DigitPictures(QSize size, QString besideProgram)
    : size_(size),
      besideProgram_(besideProgram.isEmpty() ? programPictures() : std::move(besideProgram))
{}

QString DigitPictures::relativePath(int digit)
{
    return QStringLiteral("immagini/%1.jpg").arg(QLatin1String(kDigitNames.at(digit)));
}

QImage DigitPictures::read(const QString &path, QString *reason)
{
    auto refuse = [reason](const char *why) {
        if (reason)
            *reason = QString::fromUtf8(why);
        return QImage();
    };
    const QByteArray name = QFile::encodeName(path);
    // A device is not even opened (opening some has effects of its own); what is opened is
    // checked again, so a file swapped in between is still refused.
    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return refuse(openFailure(errno, name));
    if (const char *why = notRegular(info.st_mode))
        return refuse(why);
    // Non-blocking, so that a FIFO put here in the meantime cannot hold the draw.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(openFailure(errno, name));
    const Descriptor file(fd);
    if (::fstat(file.get(), &info) != 0)
        return refuse("non leggibile");
    if (const char *why = notRegular(info.st_mode))
        return refuse(why);
    if (info.st_size > kMaxBytes)
        return refuse("file troppo grande");

    // The size is only a hint: at most one byte past the limit is ever read.
    QByteArray data(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (data.size() > kMaxBytes)
                return refuse("file troppo grande");
            data.resize(std::min<qsizetype>(data.size() * 2, kMaxBytes + 1));
        }
        const ssize_t got = ::read(file.get(), data.data() + filled, size_t(data.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refuse("errore di lettura");
        if (got == 0)
            break;
        filled += got;
    }
    data.truncate(filled);
    if (data.isEmpty())
        return refuse("file vuoto");
    if (!data.startsWith("\xFF\xD8\xFF"))
        return refuse("non è un JPEG");

    Decoder decoder;
    QImage image;
    if (const char *why = decode(&decoder, &data, &image))
        return refuse(why);
    return image;
}

QImage DigitPictures::drawn(int digit, qreal devicePixelRatio) const
{
    const qreal ratio = std::max<qreal>(1, devicePixelRatio);
    QImage image((QSizeF(size_) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(size_.height() * 3 / 4);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(0, 0), size_), Qt::AlignCenter, QString::number(digit));
    return image;
}

QString DigitPictures::relativePath(int digit, int scale)
{
    if (scale <= 1)
        return relativePath(digit);
    return QStringLiteral("immagini/%1@%2x.jpg")
        .arg(QLatin1String(kDigitNames.at(digit)))
        .arg(scale);
}

int DigitPictures::scaleFor(qreal devicePixelRatio)
{
    return forms::variantScale(devicePixelRatio, kMaxScale);
}

QImage DigitPictures::load(int digit, qreal devicePixelRatio) const
{
    const int scale = scaleFor(devicePixelRatio);
    // Started from another folder: the pictures that came with the program come second.
    const QString &folder = besideProgram_;
    const QString relative = relativePath(digit);
    struct Candidate
    {
        QString path;
        int scale;
    };
    std::vector<Candidate> candidates = {{relativePath(digit, scale), scale}};
    if (scale > 1)
        candidates.push_back({relative, 1});
    const std::size_t here = candidates.size();
    for (std::size_t i = 0; i < here; ++i) {
        const QString beside = QDir(folder).filePath(candidates[i].path);
        if (QFileInfo(beside).absoluteFilePath() !=
            QFileInfo(candidates[i].path).absoluteFilePath())
            candidates.push_back({beside, candidates[i].scale});
    }
    QString reason;
    for (const Candidate &c : candidates) {
        QString why;
        QImage image = read(c.path, &why);
        if (image.isNull()) {
            if (c.path == relative)
                reason = why;
            continue;
        }
        // A variant stands for the 1x picture: the same logical size, finer pixels.
        image.setDevicePixelRatio(c.scale);
        return image;
    }
    qWarning().noquote() << "novantara: immagine" << relative
                         << "non leggibile (" + reason + "); cifra disegnata";
    return drawn(digit, devicePixelRatio);
}

} // namespace novantara
