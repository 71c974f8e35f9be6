/*
 * Serialises palette pictures into the bytes of a .ico file. Drawing goes through set(), which
 * records a colour index and marks the pixel opaque; the encoder later turns these two arrays into
 * a colour bitmap and a mask. Each picture becomes a self-contained body, and the bodies are built
 * before the directory because its entries need their sizes and offsets. All numbers are written
 * little-endian, whatever the host's byte order.
 */
#include "icofile.h"

#include <QtEndian>

#include <cassert>

namespace artwork {
namespace {

void put16(QByteArray &out, std::uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, std::uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Every DIB row, colour and mask alike, is padded to a whole 32-bit word.
int rowBytes(int width, int bitCount)
{
    // 32 pixels at 4 bits take 16 bytes; 16 pixels at 1 bit need only 2 bytes but are padded to 4.
    return (width * bitCount + 31) / 32 * 4;
}

// valueAt gets top-down coordinates and must return a value that fits in bitCount bits, otherwise
// it would spill into the neighbouring pixel.
QByteArray packRows(const IndexedImage &img, int bitCount, auto valueAt)
{
    const int stride = rowBytes(img.width, bitCount);
    QByteArray bits(stride * img.height, '\0');
    const int perByte = 8 / bitCount;
    for (int row = 0; row < img.height; ++row) {
        const int y = img.height - 1 - row; // bottom-up
        char *line = bits.data() + row * stride;
        for (int x = 0; x < img.width; ++x) {
            // The leftmost pixel takes the highest bits: at 4 bits the shifts are 4, 0; at 1 bit
            // they run from 7 down to 0.
            const int shift = 8 - bitCount * (x % perByte + 1);
            line[x / perByte] = static_cast<char>(static_cast<unsigned char>(line[x / perByte]) |
                                                  (valueAt(x, y) << shift));
        }
    }
    return bits;
}

// The body is laid out as header, palette, colour rows, mask rows. A 32 x 32 picture with 16
// colours takes 40 + 64 + 512 + 128 = 744 bytes.
QByteArray encodeImage(const IndexedImage &img)
{
    const auto at = [&img](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
               static_cast<std::size_t>(x);
    };
    // Transparent pixels are black in the colour bitmap, so the screen shows through untouched.
    const QByteArray xorBits = packRows(img, img.bitCount, [&](int x, int y) {
        return img.opaque[at(x, y)] ? img.index[at(x, y)] : 0;
    });
    const QByteArray andBits =
        packRows(img, 1, [&](int x, int y) { return img.opaque[at(x, y)] ? 0 : 1; });

    QByteArray out;
    put32(out, 40); // BITMAPINFOHEADER
    put32(out, static_cast<std::uint32_t>(img.width));
    put32(out, static_cast<std::uint32_t>(img.height * 2)); // colour bitmap and mask together
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(img.bitCount));
    put32(out, 0); // BI_RGB
    put32(out, static_cast<std::uint32_t>(xorBits.size() + andBits.size()));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // Palette entries are stored as blue, green, red and a zero byte.
    for (const QRgb c : img.palette) {
        out.append(static_cast<char>(qBlue(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qRed(c)));
        out.append('\0');
    }
    out.append(xorBits);
    out.append(andBits);
    return out;
}

} // namespace

// Every pixel starts transparent. The palette must fill the index range exactly: 2 colours for 1
// bit, 16 for 4 bits.
IndexedImage::IndexedImage(int w, int h, int bits, std::vector<QRgb> colours)
    : width(w), height(h), bitCount(bits), palette(std::move(colours)),
      index(static_cast<std::size_t>(w * h), 0), opaque(static_cast<std::size_t>(w * h), 0)
{
    assert((bits == 1 || bits == 4) && palette.size() == (1u << bits));
}

// Points outside the picture are ignored, so shapes may overlap the edge. Later calls overwrite
// earlier ones, and nothing here makes a pixel transparent again. The colour itself is not checked
// against the palette.
void IndexedImage::set(int x, int y, std::uint8_t colour)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const auto i = static_cast<std::size_t>(y * width + x);
    index[i] = colour;
    opaque[i] = 1;
}

// Reversed corners draw nothing, which callers use for empty text lines.
void IndexedImage::fill(int x0, int y0, int x1, int y1, std::uint8_t colour)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            set(x, y, colour);
}

void IndexedImage::frame(int x0, int y0, int x1, int y1, std::uint8_t colour)
{
    fill(x0, y0, x1, y0, colour);
    fill(x0, y1, x1, y1, colour);
    fill(x0, y0, x0, y1, colour);
    fill(x1, y0, x1, y1, colour);
}

std::vector<QRgb> sixteenColours()
{
    // The positions matter: the Colour constants of the icon designs index into this list.
    return {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
            0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
            0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
}

std::vector<QRgb> twoColours()
{
    return {0xff000000, 0xffffffff};
}

QByteArray encodeIco(std::span<const IndexedImage> images)
{
    std::vector<QByteArray> bodies;
    for (const IndexedImage &img : images)
        bodies.push_back(encodeImage(img));

    QByteArray out;
    put16(out, 0);
    put16(out, 1); // icon, not cursor
    put16(out, static_cast<std::uint16_t>(images.size()));
    // Bodies start after the 6-byte header and one 16-byte entry per image, so at 54 for three
    // images. They must be appended in the order of the entries.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IndexedImage &img = images[i];
        out.append(static_cast<char>(img.width & 0xff)); // 256 would be stored as 0
        out.append(static_cast<char>(img.height & 0xff));
        out.append(static_cast<char>(img.palette.size() & 0xff));
        out.append('\0');
        put16(out, 1);
        put16(out, static_cast<std::uint16_t>(img.bitCount));
        put32(out, static_cast<std::uint32_t>(bodies[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    for (const QByteArray &body : bodies)
        out.append(body);
    return out;
}

} // namespace artwork
