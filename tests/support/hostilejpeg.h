#pragma once

// JPEG files made to hurt a reader: a header that lies about the size, and progressive pictures
// with as many scans as one likes, small in bytes and large in work.

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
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

// Encodes a ramp (or a flat grey) with the given scan script (progressive) or none (baseline),
// in the given colour space; the encoder's own checks keep the script legal.
inline QByteArray encode(int width, int height, const std::vector<jpeg_scan_info> &scans,
                         J_COLOR_SPACE space = JCS_GRAYSCALE, int components = 1, bool flat = false)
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
    if (!scans.empty()) {
        cinfo.scan_info = scans.data();
        cinfo.num_scans = int(scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width * components));
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width * components; ++x)
            row[std::size_t(x)] =
                flat ? JSAMPLE(128) : JSAMPLE((x * 7 + int(cinfo.next_scanline) * 3) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray data(reinterpret_cast<const char *>(out), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return data;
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

} // namespace novantara::testing
