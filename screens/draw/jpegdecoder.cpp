#include "screens/draw/jpegdecoder.h"

#include <QRect>
#include <QTransform>
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>

namespace novantara::jpegdecoder {

namespace {

// Every libjpeg call of one decoding, with the way out of it and the work done so far. It lives
// in the caller of the frame that calls setjmp, so nothing that a longjmp skips over has a
// destructor to run and nothing it comes back to is left with an indeterminate value.
struct Decoder
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{}; // libjpeg hands this back; `owner` finds the rest
    jpeg_progress_mgr progress{};
    std::jmp_buf escape{};
    const char *why = nullptr;
    qsizetype size = 0;       // of the data
    qsizetype scansFrom = 0;  // where the first scan starts
    bool progressive = false; // or any picture of more than one scan
    int scan = 0;             // the last scan counted
    qint64 blocks = 0;        // visited over the scans so far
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
    switch (cinfo->err->msg_code) {
    case JERR_BAD_PRECISION:
        giveUp(cinfo, "precisione non supportata");
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
        giveUp(cinfo, "memoria insufficiente");
    default:
        giveUp(cinfo, "JPEG danneggiato");
    }
}

// libjpeg goes on past damage, filling in grey; any warning about the data refuses the picture
// instead. Stray bytes between the blocks of a file are not damage to the picture: encoders
// pad so, and every viewer shows such a file.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0 || cinfo->err->msg_code == JWRN_EXTRANEOUS_DATA)
        return;
    giveUp(cinfo, cinfo->err->msg_code == JWRN_JPEG_EOF ? "JPEG incompleto" : "JPEG danneggiato");
}

qsizetype consumed(const Decoder &decoder)
{
    return decoder.size - qsizetype(decoder.cinfo.src->bytes_in_buffer);
}

void checkWork(Decoder &decoder)
{
    const auto common = reinterpret_cast<j_common_ptr>(&decoder.cinfo);
    const qint64 bytes = consumed(decoder) - decoder.scansFrom;
    if (bytes > (decoder.progressive ? kMaxProgressiveBytes : kMaxSequentialBytes))
        giveUp(common, "troppi dati da decodificare");
}

// Each scan of a progressive picture is decoded over the blocks of its components, all of the
// frame: the bytes alone do not bound the work, the scans and their blocks do. Called for every
// row of blocks read.
void onProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    Decoder &decoder = owner(cinfo);
    if (decoder.progressive && dinfo->input_scan_number != decoder.scan) {
        decoder.scan = dinfo->input_scan_number;
        if (decoder.scan > kMaxScans)
            giveUp(cinfo, "troppe scansioni");
        for (int i = 0; i < dinfo->comps_in_scan; ++i)
            decoder.blocks += qint64(dinfo->cur_comp_info[i]->width_in_blocks) *
                              dinfo->cur_comp_info[i]->height_in_blocks;
        if (decoder.blocks > kMaxProgressiveBlocks)
            giveUp(cinfo, "troppe scansioni");
    }
    checkWork(decoder);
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

bool turnsSideways(int orientation)
{
    return orientation >= 5;
}

// The part of the stored frame (`width` x `height`) that becomes the top-left `shown` of the
// picture once turned; EXIF numbers the eight ways to turn and mirror it.
QRect storedPart(int orientation, int width, int height, QSize shown)
{
    const int w = shown.width(), h = shown.height();
    switch (orientation) {
    case 2:
        return {width - w, 0, w, h};
    case 3:
        return {width - w, height - h, w, h};
    case 4:
        return {0, height - h, w, h};
    case 5:
        return {0, 0, h, w};
    case 6:
        return {0, height - w, h, w};
    case 7:
        return {width - h, height - w, h, w};
    case 8:
        return {width - h, 0, h, w};
    default:
        return {0, 0, w, h};
    }
}

QImage turned(const QImage &part, int orientation)
{
    switch (orientation) {
    case 2:
        return part.mirrored(true, false);
    case 3:
        return part.mirrored(true, true);
    case 4:
        return part.mirrored(false, true);
    case 5:
        return part.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return part.transformed(QTransform().rotate(90));
    case 7:
        return part.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return part.transformed(QTransform().rotate(270));
    default:
        return part;
    }
}

// Rows skipped a row of blocks at a time, so the work is checked as it goes.
void skipRows(Decoder *decoder, JDIMENSION rows)
{
    j_decompress_ptr cinfo = &decoder->cinfo;
    const JDIMENSION step = JDIMENSION(cinfo->max_v_samp_factor * DCTSIZE);
    while (rows > 0) {
        const JDIMENSION skipped = jpeg_skip_scanlines(cinfo, std::min(rows, step));
        if (skipped == 0)
            giveUp(reinterpret_cast<j_common_ptr>(cinfo), "JPEG danneggiato");
        rows -= skipped;
        checkWork(*decoder);
    }
}

// What a decoding makes, the caller's like the decoder, for the same reason.
struct Output
{
    QImage part; // the stored frame's part that is shown, not yet turned
    QImage row;  // one row as the decoder gives it, the crop's iMCU-aligned columns
    QSize whole;
};

// Null on success, else why not. Only `decoder` and `out`, both the caller's, change between
// the setjmp and a longjmp out of libjpeg or out of the checks of the work.
const char *decodePart(Decoder *decoder, const QByteArray *data, QSize clip, int orientation,
                       Output *out)
{
    j_decompress_ptr cinfo = &decoder->cinfo;
    cinfo->err = jpeg_std_error(&decoder->errors);
    decoder->errors.error_exit = onError;
    decoder->errors.emit_message = onMessage;
    decoder->progress.progress_monitor = onProgress;
    decoder->size = data->size();
    // Before the create, which can fail too; destroying a half-made decoder is safe.
    if (setjmp(decoder->escape)) {
        jpeg_destroy_decompress(cinfo);
        out->part = QImage();
        return decoder->why;
    }
    jpeg_create_decompress(cinfo);
    cinfo->progress = &decoder->progress;
    cinfo->mem->max_memory_to_use = kMaxMemory;
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char *>(data->constData()),
                 static_cast<unsigned long>(data->size()));
    jpeg_read_header(cinfo, TRUE);
    const auto common = reinterpret_cast<j_common_ptr>(cinfo);
    if (cinfo->image_width > JDIMENSION(kMaxSide) || cinfo->image_height > JDIMENSION(kMaxSide))
        giveUp(common, "dimensioni fuori misura");
    decoder->scansFrom = consumed(*decoder);
    decoder->progressive = jpeg_has_multiple_scans(cinfo);
    const int width = int(cinfo->image_width), height = int(cinfo->image_height);
    out->whole = turnsSideways(orientation) ? QSize(height, width) : QSize(width, height);
    const QRect want = storedPart(orientation, width, height, out->whole.boundedTo(clip));

    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // Straight into QImage's RGB32 words, whatever the byte order.
    cinfo->out_color_space = cmyk                              ? JCS_CMYK
                             : Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA
                                                               : JCS_EXT_ARGB;
    jpeg_start_decompress(cinfo);
    // A column of margin each side keeps the crop's own edges, which the upsampler treats as
    // the picture's, out of what is shown.
    JDIMENSION left = 0, columns = cinfo->output_width;
    if (want.width() < width) {
        left = JDIMENSION(std::max(0, want.left() - 1));
        columns = JDIMENSION(std::min(width, want.right() + 2)) - left;
        jpeg_crop_scanline(cinfo, &left, &columns);
    }
    out->part = QImage(want.size(), QImage::Format_RGB32);
    out->row = QImage(int(columns), 1, QImage::Format_RGB32);
    if (out->part.isNull() || out->row.isNull())
        giveUp(common, "memoria insufficiente");
    skipRows(decoder, JDIMENSION(want.top()));
    const int from = want.left() - int(left);
    for (int y = 0; y < want.height(); ++y) {
        JSAMPROW rows[] = {out->row.scanLine(0)};
        jpeg_read_scanlines(cinfo, rows, 1);
        if (cmyk)
            cmykToRgb(out->row.scanLine(0), out->row.width());
        std::copy_n(reinterpret_cast<const QRgb *>(out->row.constScanLine(0)) + from, want.width(),
                    reinterpret_cast<QRgb *>(out->part.scanLine(y)));
    }
    // Nothing past the rows shown is read: not even, for a picture shown whole, what stands
    // between its last row and its end marker.
    jpeg_destroy_decompress(cinfo);
    return nullptr;
}

// Each marker segment before the first scan, as (marker, contents), until `visit` says stop;
// no more than a file may have.
template <class Visit> void forEachSegment(const QByteArray &data, Visit visit)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return;
    qsizetype at = 2;
    for (int segments = 0; at + 4 <= size && segments < kMaxSegments;) {
        if (bytes[at] != 0xFF)
            return;
        const uchar marker = bytes[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        const qsizetype length = (qsizetype(bytes[at + 2]) << 8) | bytes[at + 3];
        if (length < 2 || at + 2 + length > size)
            return;
        if (!visit(marker, QByteArrayView(bytes + at + 4, length - 2)))
            return;
        ++segments;
        at += 2 + length;
    }
}

// The orientation tag of IFD0 in a TIFF block, as EXIF carries it; 1 when it has none.
int tiffOrientation(QByteArrayView tiff)
{
    const auto *t = reinterpret_cast<const uchar *>(tiff.data());
    const qsizetype size = tiff.size();
    if (size < 8)
        return 1;
    const bool little = t[0] == 'I' && t[1] == 'I';
    if (!little && !(t[0] == 'M' && t[1] == 'M'))
        return 1;
    const auto u16 = [&](qsizetype at) {
        return little ? quint32(t[at] | t[at + 1] << 8) : quint32(t[at] << 8 | t[at + 1]);
    };
    const auto u32 = [&](qsizetype at) {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    };
    if (u16(2) != 42)
        return 1;
    const quint32 ifd = u32(4);
    if (ifd > quint32(size) - 2)
        return 1;
    const quint32 entries = u16(ifd);
    for (quint32 i = 0; i < entries; ++i) {
        const qsizetype entry = qsizetype(ifd) + 2 + 12 * qsizetype(i);
        if (entry + 12 > size)
            return 1;
        // Tag 0x0112, one SHORT.
        if (u16(entry) == 0x0112 && u16(entry + 2) == 3 && u32(entry + 4) == 1) {
            const quint32 value = u16(entry + 8);
            return value >= 1 && value <= 8 ? int(value) : 1;
        }
    }
    return 1;
}

// libjpeg reads the header, and a picture of several scans whole, before it gives control
// back, marker after marker: so their number, the scans and the bytes they span are checked
// first, by a walk that skips what the segments say they hold and the entropy-coded data
// (up to the next 0xFF) between them. No reason when the decoder may go on, which judges the
// rest; the walk also finds the orientation of the first EXIF block before the first scan.
struct Structure
{
    const char *fault = nullptr;
    int orientation = 1;
};

Structure structure(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    Structure found;
    bool exifSeen = false;
    int segments = 0, scans = 0, components = 0;
    bool progressive = false;
    qsizetype scansFrom = -1;
    qsizetype at = 2;
    while (at + 1 < size) {
        if (scansFrom >= 0 && at - scansFrom > kMaxProgressiveBytes)
            return {"troppi dati da decodificare", found.orientation};
        if (bytes[at] != 0xFF) { // a stray byte, or a scan's data
            const auto *next = static_cast<const uchar *>(std::memchr(bytes + at, 0xFF, size - at));
            if (!next)
                return found;
            at = next - bytes;
            continue;
        }
        const uchar marker = bytes[at + 1];
        if (marker == 0xFF) { // fill
            ++at;
            continue;
        }
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7)) { // inside a scan's data
            at += 2;
            continue;
        }
        if (marker == 0xD9)
            return found;
        if (++segments > kMaxSegments)
            return {"troppi segmenti", found.orientation};
        if (marker == 0x01) {
            at += 2;
            continue;
        }
        if (at + 4 > size)
            return found;
        const qsizetype length = (qsizetype(bytes[at + 2]) << 8) | bytes[at + 3];
        if (marker == 0xE1 && !exifSeen && scans == 0 && length >= 2 && at + 2 + length <= size) {
            const QByteArrayView contents(bytes + at + 4, length - 2);
            if (contents.startsWith(QByteArrayView("Exif\0\0", 6))) {
                exifSeen = true;
                found.orientation = tiffOrientation(contents.sliced(6));
            }
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && at + 9 < size) {
            progressive = (marker & 0x03) == 0x02;
            components = bytes[at + 9];
        }
        if (marker == 0xDA) {
            if (++scans > kMaxScans)
                return {"troppe scansioni", found.orientation};
            // A picture of one scan is read only down to the rows shown, checked as it goes.
            if (scans == 1 && !progressive && at + 4 < size && bytes[at + 4] >= components)
                return found;
            if (scans == 1)
                scansFrom = at;
        }
        at += 2 + std::max<qsizetype>(length, 2);
    }
    return found;
}

} // namespace

bool hasComment(const QByteArray &data, QByteArrayView text)
{
    bool found = false;
    forEachSegment(data, [&](uchar marker, QByteArrayView contents) {
        found = marker == 0xFE && contents.contains(text);
        return !found;
    });
    return found;
}

Decoded decode(const QByteArray &data, QSize clip)
{
    Decoded result;
    const Structure walked = structure(data);
    result.why = walked.fault;
    if (result.why)
        return result;
    const int turn = walked.orientation;
    Decoder decoder;
    Output out;
    result.why = decodePart(&decoder, &data, clip, turn, &out);
    result.whole = out.whole;
    if (!result.why)
        result.image = turned(out.part, turn);
    return result;
}

} // namespace novantara::jpegdecoder
