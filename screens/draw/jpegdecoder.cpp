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
    bool ranOut = false;      // the decoder asked for bytes past the end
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
        giveUp(cinfo, owner(cinfo).ranOut ? "JPEG incompleto" : "JPEG danneggiato");
    }
}

// libjpeg goes on past damage, filling in grey; any warning about the data refuses the picture
// instead. Stray bytes between the blocks of a file are not damage to the picture: encoders
// pad so, and every viewer shows such a file.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0 || cinfo->err->msg_code == JWRN_EXTRANEOUS_DATA)
        return;
    giveUp(cinfo, owner(cinfo).ranOut ? "JPEG incompleto" : "JPEG danneggiato");
}

// Past the end of the data the decoder finds an end marker, as libjpeg's own source gives it,
// but no warning: a file missing only its end marker after the last scan is whole. Data that
// ends before what is decoded still warns, as the decoder reaches the marker early.
boolean onEndOfData(j_decompress_ptr cinfo)
{
    static const JOCTET kEnd[] = {0xFF, JPEG_EOI};
    owner(reinterpret_cast<j_common_ptr>(cinfo)).ranOut = true;
    cinfo->src->next_input_byte = kEnd;
    cinfo->src->bytes_in_buffer = sizeof kEnd;
    return TRUE;
}

qsizetype consumed(const Decoder &decoder)
{
    if (decoder.ranOut)
        return decoder.size;
    return decoder.size - qsizetype(decoder.cinfo.src->bytes_in_buffer);
}

void checkWork(Decoder &decoder)
{
    const auto common = reinterpret_cast<j_common_ptr>(&decoder.cinfo);
    const qint64 bytes = consumed(decoder) - decoder.scansFrom;
    if (bytes > kMaxSequentialBytes)
        giveUp(common, "troppi dati da decodificare");
}

// The bytes of a picture of one scan are checked as its rows are read, since where a row's data
// ends is known only once it is decoded; a progressive picture's were checked on its markers.
// Called for every row of blocks read.
void onProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && !owner(cinfo).progressive)
        checkWork(owner(cinfo));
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
    cinfo->src->fill_input_buffer = onEndOfData;
    jpeg_read_header(cinfo, TRUE);
    const auto common = reinterpret_cast<j_common_ptr>(cinfo);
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

quint32 u16(const uchar *at)
{
    return quint32(at[0]) << 8 | at[1];
}

int ceilDiv(qint64 a, qint64 b)
{
    return int((a + b - 1) / b);
}

bool isFrame(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Baseline, extended and progressive, Huffman or arithmetic coded: what libjpeg decodes. Not
// lossless (SOF3, SOF11) nor the differential frames of a hierarchical file.
bool isDecodedFrame(uchar marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

// The blocks of the components a scan names, the frame's sampling given: a scan of one
// component visits its own blocks, an interleaved one whole MCUs.
qint64 scanBlocks(const Header &frame, const QList<int> &inScan, int rows)
{
    int maxH = 1, maxV = 1;
    for (const Component &c : frame.components) {
        maxH = std::max(maxH, c.h);
        maxV = std::max(maxV, c.v);
    }
    if (inScan.size() == 1) {
        const Component &c = frame.components.at(inScan.front());
        return qint64(ceilDiv(qint64(frame.width) * c.h, 8LL * maxH)) *
               ceilDiv(qint64(rows) * c.v, 8LL * maxV);
    }
    qint64 perMcu = 0;
    for (int i : inScan)
        perMcu += qint64(frame.components.at(i).h) * frame.components.at(i).v;
    return qint64(ceilDiv(frame.width, 8LL * maxH)) * ceilDiv(rows, 8LL * maxV) * perMcu;
}

qint64 mcus(const Header &frame, const QList<int> &inScan, int rows)
{
    if (inScan.size() == 1)
        return scanBlocks(frame, inScan, rows);
    qint64 perMcu = 0;
    for (int i : inScan)
        perMcu += qint64(frame.components.at(i).h) * frame.components.at(i).v;
    return scanBlocks(frame, inScan, rows) / std::max<qint64>(perMcu, 1);
}

// The components a scan header at `at` names, as indices into the frame's; empty when it
// names one the frame lacks (the decoder then refuses the file).
QList<int> scanComponents(const Header &frame, const uchar *at, qsizetype room)
{
    QList<int> found;
    if (room < 5)
        return found;
    const int count = at[4];
    if (room < 5 + 2 * qsizetype(count))
        return {};
    for (int i = 0; i < count; ++i) {
        const int id = at[5 + 2 * i];
        const auto is = std::find_if(frame.components.cbegin(), frame.components.cend(),
                                     [id](const Component &c) { return c.id == id; });
        if (is == frame.components.cend())
            return {};
        found.append(int(is - frame.components.cbegin()));
    }
    return found;
}

// The work of a scan over `rows` stored rows, the restart markers it crosses included.
qint64 scanWork(const Header &frame, const QList<int> &inScan, int rows, int spectralStart,
                int spectralEnd, bool refining, int restartInterval)
{
    qint64 perBlock = 1;
    if (refining && spectralStart > 0)
        perBlock += (std::max(0, spectralEnd - spectralStart) + 1) / kRefinedPerBlock;
    qint64 work = scanBlocks(frame, inScan, rows) * perBlock;
    if (restartInterval > 0)
        work += mcus(frame, inScan, rows) / restartInterval * kRestartCost;
    return work;
}

// From `at` to the next marker that starts a segment or ends the picture, as libjpeg steps:
// over bytes that are no marker (a scan's data, or stray ones, up to the next 0xFF), fill
// bytes, stuffed zeros and restart markers, which carry no length. `stepped` counts the bytes
// that were no marker. Stops early once past `limit`; at the end of the data, `size`.
qsizetype nextMarker(const uchar *bytes, qsizetype size, qsizetype at, qsizetype limit,
                     qsizetype &stepped)
{
    while (at + 1 < size && at <= limit) {
        if (bytes[at] != 0xFF) {
            const auto *next = static_cast<const uchar *>(std::memchr(bytes + at, 0xFF, size - at));
            const qsizetype to = next ? next - bytes : size;
            stepped += to - at;
            at = to;
            continue;
        }
        const uchar marker = bytes[at + 1];
        if (marker == 0xFF) // fill
            ++at;
        else if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7))
            at += 2;
        else
            return at;
    }
    return at + 1 < size ? at : size;
}

// libjpeg reads a picture of several scans whole before it gives control back, marker after
// marker: so their number, the bytes they span and the work they make are checked first, by a
// walk on from the first scan that skips what the segments say they hold and the entropy-coded
// data (up to the next 0xFF) between them. Null when the decoder may go on.
const char *scansFault(QByteArrayView data, const Header &frame)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.data());
    const qsizetype size = data.size();
    int segments = frame.segments, scans = 0, restartInterval = frame.restartInterval;
    qint64 work = 0;
    qsizetype at = frame.scansFrom;
    const qsizetype limit = frame.scansFrom + kMaxProgressiveBytes;
    while (at + 1 < size) {
        qsizetype stepped = 0;
        at = nextMarker(bytes, size, at, limit, stepped);
        if (at > limit && at + 1 < size)
            return "troppi dati da decodificare";
        if (at + 1 >= size)
            return nullptr;
        const uchar marker = bytes[at + 1];
        if (marker == 0xD9)
            return nullptr;
        if (++segments > kMaxSegments)
            return "troppi segmenti";
        if (marker == 0x01) {
            at += 2;
            continue;
        }
        if (at + 4 > size)
            return nullptr;
        const qsizetype length = qsizetype(u16(bytes + at + 2));
        const qsizetype room = std::min(size - at - 2, length);
        if (marker == 0xDD && room >= 4)
            restartInterval = int(u16(bytes + at + 4));
        if (marker == 0xDA) {
            if (++scans > kMaxScans)
                return "troppe scansioni";
            const QList<int> inScan = scanComponents(frame, bytes + at, room + 2);
            if (inScan.isEmpty())
                return nullptr; // the decoder says what is wrong
            const uchar *tail = bytes + at + 5 + 2 * inScan.size();
            if (tail + 3 > bytes + at + 2 + room)
                return nullptr;
            work += scanWork(frame, inScan, frame.height, tail[0], tail[1], (tail[2] >> 4) > 0,
                             restartInterval);
            if (work > kMaxBlocks)
                return "troppi dati da decodificare";
        }
        at += 2 + std::max<qsizetype>(length, 2);
    }
    return nullptr;
}

} // namespace

bool Header::hasComment(QByteArrayView data, QByteArrayView text) const
{
    return std::any_of(comments.cbegin(), comments.cend(), [&](const auto &comment) {
        return comment.first + comment.second <= data.size() &&
               data.sliced(comment.first, comment.second).contains(text);
    });
}

// Every segment before the first scan, skipping what each says it holds and any stray bytes
// between them (up to the next 0xFF), as libjpeg reads them: their number is checked here,
// since libjpeg reads them all before it calls back, and the frame is judged before a byte of
// the picture is decoded.
Header header(QByteArrayView data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.data());
    const qsizetype size = data.size();
    Header found;
    const auto refuse = [&found](const char *why) {
        found.why = why;
        found.complete = true;
        return found;
    };
    if (size >= 1 && bytes[0] != 0xFF)
        return refuse("non è un JPEG");
    if (size >= 2 && bytes[1] != 0xD8)
        return refuse("non è un JPEG");
    bool exifSeen = false, frameSeen = false;
    qsizetype at = 2, stray = 0;
    while (at + 1 < size) {
        // libjpeg steps over stray bytes one at a time: a few are padding, megabytes work.
        qsizetype stepped = 0;
        at = nextMarker(bytes, size, at, size, stepped);
        stray += stepped;
        if (stray > kMaxProgressiveBytes)
            return refuse("troppi dati da decodificare");
        if (at + 1 >= size)
            return found;
        const uchar marker = bytes[at + 1];
        if (marker == 0xD9) { // an end before any scan: the decoder says what is wrong
            found.complete = true;
            return found;
        }
        if (++found.segments > kMaxSegments)
            return refuse("troppi segmenti");
        if (marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xDA) {
            found.scansFrom = at;
            found.complete = true;
            return found;
        }
        if (at + 4 > size)
            return found;
        const qsizetype length = qsizetype(u16(bytes + at + 2));
        if (length >= 2 && at + 2 + length > size)
            return found; // read on
        const QByteArrayView contents(bytes + at + 4, std::max<qsizetype>(length - 2, 0));
        if (marker == 0xE1 && !exifSeen && contents.startsWith(QByteArrayView("Exif\0\0", 6))) {
            exifSeen = true;
            found.orientation = tiffOrientation(contents.sliced(6));
        }
        if (marker == 0xFE)
            found.comments.append({at + 4, contents.size()});
        if (marker == 0xDD && contents.size() >= 2)
            found.restartInterval = int(u16(reinterpret_cast<const uchar *>(contents.data())));
        // Hierarchical files (DHP, EXP) and lossless frames are another kind of JPEG.
        if (marker == 0xDE || marker == 0xDF || (isFrame(marker) && !isDecodedFrame(marker)))
            return refuse("JPEG non supportato");
        if (isFrame(marker) && !frameSeen && contents.size() >= 6) {
            frameSeen = true;
            const auto *f = reinterpret_cast<const uchar *>(contents.data());
            if (f[0] != 8)
                return refuse("precisione non supportata");
            found.height = int(u16(f + 1));
            found.width = int(u16(f + 3));
            found.progressive = marker == 0xC2 || marker == 0xCA;
            const int count = f[5];
            // Grey, colour or CMYK; two components are no picture libjpeg turns into colour.
            if (count != 1 && count != 3 && count != 4)
                return refuse("JPEG non supportato");
            if (found.width > kMaxSide || found.height > kMaxSide)
                return refuse("immagine troppo grande");
            for (int i = 0; i < count && 6 + 3 * i + 2 < contents.size(); ++i) {
                const uchar *c = f + 6 + 3 * i;
                // Factors the decoder refuses are its to name; here they only must not divide
                // by zero.
                found.components.append(
                    {c[0], std::clamp(c[1] >> 4, 1, 4), std::clamp(c[1] & 0x0F, 1, 4)});
            }
            found.whole = turnsSideways(found.orientation) ? QSize(found.height, found.width)
                                                           : QSize(found.width, found.height);
        }
        at += 2 + std::max<qsizetype>(length, 2);
    }
    return found;
}

Decoded decode(const QByteArray &data, const Header &walked, QSize clip)
{
    Decoded result;
    result.why = walked.why;
    if (result.why)
        return result;
    const int turn = walked.orientation;
    if (walked.scansFrom >= 0 && walked.components.size() > 0) {
        // Before libjpeg reads anything: the work the rows shown make, or the whole file's.
        const QList<int> first = scanComponents(
            walked, reinterpret_cast<const uchar *>(data.constData() + walked.scansFrom),
            data.size() - walked.scansFrom);
        const QRect want =
            storedPart(turn, walked.width, walked.height, walked.whole.boundedTo(clip));
        if (walked.progressive || first.size() != walked.components.size()) {
            result.why = scansFault(data, walked);
        } else if (scanWork(walked, first, want.bottom() + 1, 0, 63, false,
                            walked.restartInterval) > kMaxBlocks) {
            result.why = "troppi dati da decodificare";
        }
        if (result.why)
            return result;
    }
    Decoder decoder;
    Output out;
    result.why = decodePart(&decoder, &data, clip, turn, &out);
    result.whole = out.whole;
    if (!result.why)
        result.image = turned(out.part, turn);
    return result;
}

} // namespace novantara::jpegdecoder
