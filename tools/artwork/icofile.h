#pragma once

#include <QByteArray>
#include <QRgb>

#include <cstdint>
#include <span>
#include <vector>

namespace artwork {

// A palette picture as an icon holds it: one palette index and one opaque flag per pixel.
struct IndexedImage
{
    int width = 0;
    int height = 0;
    int bitCount = 4; // 1 or 4
    std::vector<QRgb> palette;
    std::vector<std::uint8_t> index;  // row-major, top row first
    std::vector<std::uint8_t> opaque; // 0 lets the background through (AND mask bit set)

    IndexedImage(int w, int h, int bits, std::vector<QRgb> colours);
    void set(int x, int y, std::uint8_t colour);
    // Inclusive corners, as the pixel art is laid out.
    void fill(int x0, int y0, int x1, int y1, std::uint8_t colour);
    void frame(int x0, int y0, int x1, int y1, std::uint8_t colour);
};

// The sixteen colours of the classic icon palette, in the usual order.
std::vector<QRgb> sixteenColours();
std::vector<QRgb> twoColours();

// Builds a .ico file with one directory entry per image, in the given order.
QByteArray encodeIco(std::span<const IndexedImage> images);

} // namespace artwork
