#pragma once
// A canvas for the field's tests: it records every call as the recording canvas does and lands
// what the field draws (pixel blocks and stretched pictures) in an image, by the classic rules:
// device pixel (x, y) is image pixel (x, y) minus the window origin, a block goes up from its
// bottom row and skips kNoPixel, a stretch shows destination offset d from source row (or
// column) d * source size / |size| and turns the picture over for a negative size, And combines
// the colour bits, and everything outside the image is clipped.

#include "model/recordingcanvas.h"

#include <cstdlib>

class FieldPixelCanvas : public RecordingCanvas {
public:
    FieldPixelCanvas(int width, int height, Colour background)
        : m_image(width, height, background) {}

    const Image& GetImage() const { return m_image; }

    void DrawPixels(CPoint bottomLeft, int width, int height,
                    std::span<const Colour> rowsBottomUp) override {
        calls.push_back("DrawPixels(" + PointText(bottomLeft) + "," + std::to_string(width) + "x" +
                        std::to_string(height) + ")");
        if (width <= 0 || height <= 0 ||
            rowsBottomUp.size() < static_cast<std::size_t>(width) * height)
            return;
        for (int r = 0; r < height; ++r)
            for (int k = 0; k < width; ++k) {
                const Colour c = rowsBottomUp[static_cast<std::size_t>(r) * width + k];
                if (c != kNoPixel)
                    Put(bottomLeft.x + k, bottomLeft.y - r, c, RasterOp::Copy);
            }
    }

    void StretchImage(CPoint topLeft, CSize size, const Image& image, RasterOp op) override {
        RecordingCanvas::StretchImage(topLeft, size, image, op);
        if (image.width <= 0 || image.height <= 0 || size.cx == 0 || size.cy == 0)
            return;
        const long long width = std::llabs(size.cx);
        const long long height = std::llabs(size.cy);
        const int xStep = size.cx > 0 ? 1 : -1;
        const int yStep = size.cy > 0 ? 1 : -1;
        for (long long d = 0; d < height; ++d)
            for (long long e = 0; e < width; ++e) {
                const Colour c = image.At(static_cast<int>(e * image.width / width),
                                          static_cast<int>(d * image.height / height));
                Put(topLeft.x + xStep * e, topLeft.y + yStep * d, c, op);
            }
    }

private:
    void Put(long long x, long long y, Colour c, RasterOp op) {
        const CPoint origin = GetWindowOrigin();
        const long long ix = x - origin.x;
        const long long iy = y - origin.y;
        if (ix < 0 || iy < 0 || ix >= m_image.width || iy >= m_image.height)
            return;
        const int px = static_cast<int>(ix);
        const int py = static_cast<int>(iy);
        m_image.Set(px, py, op == RasterOp::Copy ? c : (m_image.At(px, py) & c));
    }

    Image m_image;
};
