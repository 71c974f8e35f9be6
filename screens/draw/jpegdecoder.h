#pragma once

// Decodes what a box shows of a JPEG: its top-left part, the picture turned as its EXIF
// orientation says, strictly and at a bounded cost whatever the file. Damage in anything
// decoded refuses the picture whole rather than showing it in part; only the rows and columns
// the box needs are turned into pixels, and the entropy-coded data that must be read for them
// is capped, so the bound is on the work rather than on the file.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QSize>
#include <utility>

namespace novantara::jpegdecoder {

inline constexpr int kMaxSide = 8192;
// Progressive encoders write about ten scans.
inline constexpr int kMaxScans = 32;
// Entropy-coded bytes read for one decoding. A single-scan picture is read only down to the
// last row the box shows; a progressive one whole, each scan a pass over its blocks, which
// costs several times as much per byte.
inline constexpr qint64 kMaxSequentialBytes = 4 * 1024 * 1024;
inline constexpr qint64 kMaxProgressiveBytes = 512 * 1024;
// The decoder's work beyond the bytes, in blocks of 8 x 8 samples entropy-decoded: a picture
// of one scan decodes every block of each row down to the last one shown, a progressive one
// every block of each scan's components. A block costs one, a refinement pass over it one more
// for each kRefinedPerBlock coefficients of its band (it revisits every coefficient, even in a
// run of empty blocks), a restart marker kRestartCost (each takes libjpeg off its fast path).
inline constexpr qint64 kMaxBlocks = 1536 * 1024;
inline constexpr int kRefinedPerBlock = 8;
inline constexpr int kRestartCost = 2;
// The decoder's own memory: a progressive picture keeps every coefficient of the frame.
inline constexpr long kMaxMemory = 64L * 1024 * 1024;
// Marker segments read up front: the header's, and a progressive picture's between its scans.
// Files carry tens at most; libjpeg reads them all before it calls back.
inline constexpr int kMaxSegments = 1024;

struct Component
{
    int id = 0;
    int h = 1, v = 1; // sampling factors
};

// What a JPEG's markers say up to its first scan, walked on the file's first part as it is
// read: enough to refuse it, or to know its size, before the rest is read or anything decoded.
struct Header
{
    const char *why = nullptr; // refused on its markers alone, in Italian
    bool complete = false;     // the first scan reached (or the end): no more is needed
    QSize whole;               // as shown, EXIF orientation applied; empty before the frame
    int orientation = 1;
    QList<std::pair<qsizetype, qsizetype>> comments; // where in the data, and how long
    // The frame, for the decoder's count of its work.
    int width = 0, height = 0;
    bool progressive = false;
    QList<Component> components;
    int restartInterval = 0;  // in MCUs, 0 for none
    qsizetype scansFrom = -1; // where the first scan's header starts
    int segments = 0;

    // Whether a comment of `data`, the data walked or more of it, holds `text`.
    bool hasComment(QByteArrayView data, QByteArrayView text) const;
};

// The markers of `data` (a whole file, or its first part) up to its first scan.
Header header(QByteArrayView data);

struct Decoded
{
    QImage image;              // RGB32; null when refused
    QSize whole;               // the whole picture as shown, once its header has been read
    const char *why = nullptr; // why refused, in Italian
};

// The top-left `clip` of the picture as shown (or the whole of it, when smaller), `walked`
// being header(data).
Decoded decode(const QByteArray &data, const Header &walked, QSize clip);
inline Decoded decode(const QByteArray &data, QSize clip)
{
    return decode(data, header(data), clip);
}

} // namespace novantara::jpegdecoder
