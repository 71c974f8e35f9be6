#pragma once

// JPEG files made to hurt a reader: a header that lies about the size, progressive pictures
// with as many scans as one likes, small in bytes and large in work, and dense photos; and the
// odd but valid ones: EXIF orientation, stray bytes before a marker.

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <jpeglib.h>
#include <vector>

namespace novantara::testing {

// `jpeg` with its frame header claiming another size; empty if it has no frame header.
inline QByteArray claimingSize(QByteArray data, int width, int height)
{
    for (qsizetype i = 2; i + 9 < data.size(); ++i) {
        const auto marker = static_cast<unsigned char>(data[i + 1]);
        if (static_cast<unsigned char>(data[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            data[i + 5] = char(height >> 8);
            data[i + 6] = char(height & 0xFF);
            data[i + 7] = char(width >> 8);
            data[i + 8] = char(width & 0xFF);
            return data;
        }
    }
    return {};
}

// Compresses a picture whose rows `fill` writes, after `setup` has had its say on the
// encoder's settings; the encoder's own checks keep the settings legal.
template <class Setup, class Fill>
QByteArray compress(int width, int height, int components, J_COLOR_SPACE space, Setup setup,
                    Fill fill)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    setup(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * std::size_t(components));
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(row, int(cinfo.next_scanline));
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray data(reinterpret_cast<const char *>(out), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return data;
}

// Encodes a ramp (or a flat grey) with the given scan script (progressive) or none (baseline),
// in the given colour space.
inline QByteArray encode(int width, int height, const std::vector<jpeg_scan_info> &scans,
                         J_COLOR_SPACE space = JCS_GRAYSCALE, int components = 1, bool flat = false)
{
    return compress(
        width, height, components, space,
        [&scans](jpeg_compress_struct &cinfo) {
            if (!scans.empty()) {
                cinfo.scan_info = scans.data();
                cinfo.num_scans = int(scans.size());
            }
        },
        [flat](std::vector<JSAMPLE> &row, int y) {
            for (std::size_t x = 0; x < row.size(); ++x)
                row[x] = flat ? JSAMPLE(128) : JSAMPLE((int(x) * 7 + y * 3) & 0xFF);
        });
}

// A progressive grey picture whose scans are all first scans at full precision: DC, then AC.
inline QByteArray progressive(int width, int height, bool flat = false)
{
    return encode(width, height, {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}}, JCS_GRAYSCALE, 1,
                  flat);
}

// A flat one with its AC scan, a few bytes, repeated until it has `scans` scans: every repeat
// is legal on its own, so only a bound on the number of scans stops the work.
inline QByteArray manyScans(int width, int height, int scans)
{
    const QByteArray data = progressive(width, height, true);
    const qsizetype last = data.lastIndexOf("\xFF\xDA");
    const QByteArray scan = data.mid(last, data.size() - 2 - last);
    return data.left(data.size() - 2) + scan.repeated(scans - 2) + QByteArray("\xFF\xD9");
}

// A colour picture of grain on a ramp, as dense as a photo of gravel: about two bytes a pixel
// at quality 95 with `grain` 1, a tenth of that at 0.1.
inline QByteArray photo(int width, int height, double grain = 1.0, bool progressive = false)
{
    unsigned seed = 12345;
    return compress(
        width, height, 3, JCS_RGB,
        [=](jpeg_compress_struct &cinfo) {
            jpeg_set_quality(&cinfo, 95, TRUE);
            if (progressive)
                jpeg_simple_progression(&cinfo);
        },
        [&seed, grain](std::vector<JSAMPLE> &row, int y) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                const int x = int(i);
                seed = seed * 1103515245u + 12345u;
                const int ramp = (x / 3 + y) / 8 + (x % 3) * 60;
                row[i] = JSAMPLE((ramp + int(grain * ((seed >> 16) & 0xFF))) & 0xFF);
            }
        });
}

inline QByteArray bytes(std::initializer_list<char> list)
{
    return QByteArray(list.begin(), qsizetype(list.size()));
}

// `jpeg` with an EXIF block after its JFIF header whose IFD0 holds only the orientation tag.
inline QByteArray withOrientation(const QByteArray &jpeg, int orientation, bool bigEndian = false)
{
    const auto u16 = [bigEndian](int v) {
        return bigEndian ? bytes({char(v >> 8), char(v & 0xFF)})
                         : bytes({char(v & 0xFF), char(v >> 8)});
    };
    const auto u32 = [&](int v) {
        return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
    };
    const QByteArray tiff = QByteArray(bigEndian ? "MM" : "II") + u16(42) + u32(8) + u16(1) +
                            u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0) + u32(0);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(exif.size()) + 2;
    qsizetype at = 2;
    if (jpeg.mid(2, 2) == "\xFF\xE0")
        at = 4 + (static_cast<unsigned char>(jpeg[4]) << 8 | static_cast<unsigned char>(jpeg[5]));
    return jpeg.left(at) + "\xFF\xE1" + char(length >> 8) + char(length & 0xFF) + exif +
           jpeg.mid(at);
}

// `jpeg` with `count` stray bytes before its first marker `marker` (0xDB: the first
// quantisation table, 0xD9: the end).
inline QByteArray withStrayBytes(const QByteArray &jpeg, unsigned char marker, int count = 3)
{
    const qsizetype at = marker == 0xD9 ? jpeg.lastIndexOf("\xFF\xD9")
                                        : jpeg.indexOf(bytes({char(0xFF), char(marker)}));
    return at < 0 ? QByteArray() : jpeg.left(at) + QByteArray(count, 0x2A) + jpeg.mid(at);
}

// `jpeg` with `filler` put before its first `marker` (0xDB: in the header, 0xD9: at the end,
// 0xDA: before the first scan; for the last scan, `last`), repeated to make `size` in all.
inline QByteArray padded(const QByteArray &jpeg, unsigned char marker, const QByteArray &filler,
                         qsizetype size, bool last = false)
{
    const QByteArray at = bytes({char(0xFF), char(marker)});
    const qsizetype where = last ? jpeg.lastIndexOf(at) : jpeg.indexOf(at);
    if (where < 0)
        return {};
    return jpeg.left(where) + filler.repeated((size - jpeg.size()) / filler.size()) +
           jpeg.mid(where);
}

// A flat CMYK picture of `side` x `side` whose every MCU of four blocks is one byte (one-bit DC
// and end-of-block codes) followed by a restart marker: some 3 MB at 8192, small for its work,
// since every restart takes the decoder off its fast path. Made from a small one, whose MCUs
// are all alike, the DC predictor starting afresh after each restart.
inline QByteArray restartEveryMcu(int side)
{
    const QByteArray small = compress(
        16, 8, 4, JCS_CMYK,
        [](jpeg_compress_struct &cinfo) {
            cinfo.optimize_coding = TRUE;
            cinfo.restart_interval = 1;
        },
        [](std::vector<JSAMPLE> &row, int) { std::fill(row.begin(), row.end(), JSAMPLE(128)); });
    const qsizetype sos = small.indexOf("\xFF\xDA");
    const qsizetype data = sos + 2 +
                           (static_cast<unsigned char>(small[sos + 2]) << 8 |
                            static_cast<unsigned char>(small[sos + 3]));
    const QByteArray mcu = small.mid(data, small.indexOf("\xFF\xD0", data) - data);
    const qsizetype mcus = qsizetype(side / 8) * (side / 8);
    QByteArray out = claimingSize(small.left(data), side, side);
    out.reserve(out.size() + mcus * (mcu.size() + 2) + 2);
    for (qsizetype i = 0; i < mcus; ++i) {
        out += mcu;
        if (i + 1 < mcus)
            out += bytes({char(0xFF), char(0xD0 + i % 8)});
    }
    return out + "\xFF\xD9";
}

// A flat progressive grey picture of two first scans at the lowest precision and fifteen
// refinement scans, each a pass over every coefficient of every block: a few kilobytes.
inline QByteArray refinements(int side)
{
    std::vector<jpeg_scan_info> scans = {{1, {0}, 0, 0, 0, 5}, {1, {0}, 1, 63, 0, 10}};
    for (int al = 4; al >= 0; --al)
        scans.push_back({1, {0}, 0, 0, al + 1, al});
    for (int al = 9; al >= 0; --al)
        scans.push_back({1, {0}, 1, 63, al + 1, al});
    return encode(side, side, scans, JCS_GRAYSCALE, 1, true);
}

// `jpeg` with its frame marker (SOF0 or SOF2) made `marker`: SOF3 lossless, SOF5 hierarchical.
inline QByteArray withFrameMarker(QByteArray jpeg, unsigned char marker)
{
    for (qsizetype i = 2; i + 1 < jpeg.size(); ++i) {
        const auto m = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            jpeg[i + 1] = char(marker);
            return jpeg;
        }
    }
    return {};
}

// `variant` with a comment naming `picture` by its SHA-256, as the artwork tool writes it.
inline QByteArray stamped(const QByteArray &variant, const QByteArray &picture)
{
    const QByteArray text =
        "sha256 " + QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex();
    const int length = int(text.size()) + 2;
    return variant.left(2) +
           bytes({char(0xFF), char(0xFE), char(length >> 8), char(length & 0xFF)}) + text +
           variant.mid(2);
}

} // namespace novantara::testing
