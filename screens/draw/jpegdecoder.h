#pragma once

// Decodes what a box shows of a JPEG: its top-left part, the picture turned as its EXIF
// orientation says, strictly and at a bounded cost whatever the file. Damage in anything
// decoded refuses the picture whole rather than showing it in part; only the rows and columns
// the box needs are turned into pixels, and the entropy-coded data that must be read for them
// is capped, so the bound is on the work rather than on the file.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>

namespace novantara::jpegdecoder {

inline constexpr int kMaxSide = 8192;
// Progressive encoders write about ten scans.
inline constexpr int kMaxScans = 32;
// Entropy-coded bytes read for one decoding. A single-scan picture is read only down to the
// last row the box shows; a progressive one whole, each scan a pass over its blocks, which
// costs several times as much per byte.
inline constexpr qint64 kMaxSequentialBytes = 4 * 1024 * 1024;
inline constexpr qint64 kMaxProgressiveBytes = 512 * 1024;
// Blocks of 8 x 8 samples visited over all the scans of a progressive picture.
inline constexpr qint64 kMaxProgressiveBlocks = 1536 * 1024;
// The decoder's own memory: a progressive picture keeps every coefficient of the frame.
inline constexpr long kMaxMemory = 64L * 1024 * 1024;
// Marker segments read up front: the header's, and a progressive picture's between its scans.
// Files carry tens at most; libjpeg reads them all before it calls back.
inline constexpr int kMaxSegments = 1024;

struct Decoded
{
    QImage image;              // RGB32; null when refused
    QSize whole;               // the whole picture as shown, once its header has been read
    const char *why = nullptr; // why refused, in Italian
};

// The top-left `clip` of the picture as shown (or the whole of it, when smaller).
Decoded decode(const QByteArray &data, QSize clip);

// Whether a comment block before the first scan holds `text`.
bool hasComment(const QByteArray &data, QByteArrayView text);

} // namespace novantara::jpegdecoder
