/*
 * Turns a drawn shape into a soft black shadow. Only the alpha channel is taken from the image,
 * blurred in an integer array and written back under black, so the original colours are lost even
 * when the radius is zero. Sliding a running sum keeps the cost per pixel independent of the
 * radius.
 */
#include "softshadow.h"

#include <algorithm>
#include <vector>

namespace artwork {
namespace {

// One running-sum pass along `count` lines of `length` samples; edges are treated as transparent.
void boxPass(std::vector<int> &alpha, int length, int count, int stride, int step, int radius)
{
    // The line is copied because results overwrite `alpha` while the sum still needs the old
    // samples.
    std::vector<int> line(static_cast<std::size_t>(length));
    const int window = 2 * radius + 1;
    for (int n = 0; n < count; ++n) {
        const int base = n * stride;
        for (int i = 0; i < length; ++i)
            line[static_cast<std::size_t>(i)] = alpha[static_cast<std::size_t>(base + i * step)];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < length)
                sum += line[static_cast<std::size_t>(i)];
        for (int i = 0; i < length; ++i) {
            // Half the window is added to round to nearest: with radius 4, a sum of 5 gives (5 +
            // 4) / 9 = 1.
            alpha[static_cast<std::size_t>(base + i * step)] = (sum + window / 2) / window;
            const int out = i - radius;
            const int in = i + radius + 1;
            if (out >= 0)
                sum -= line[static_cast<std::size_t>(out)];
            if (in < length)
                sum += line[static_cast<std::size_t>(in)];
        }
    }
}

} // namespace

void blurAlpha(QImage &image, int radius)
{
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[static_cast<std::size_t>(y * w + x)] = qAlpha(image.pixel(x, y));
    if (radius > 0) {
        // Three box passes come close to a Gaussian and spread the edge by up to three times the
        // radius.
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(alpha, w, h, w, 1, radius);
            boxPass(alpha, h, w, 1, w, radius);
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(
                x, y,
                qRgba(0, 0, 0, std::clamp(alpha[static_cast<std::size_t>(y * w + x)], 0, 255)));
}

} // namespace artwork
