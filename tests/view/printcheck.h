#pragma once
// Checks of printed output shared by the printing tests: white pixels, the ink of a picture,
// and the pages and pictures of a PDF file written by the printer.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

/// Is the pixel white (alpha ignored)?
inline bool IsWhite(QRgb pixel) {
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

/// The bounding box of the non-white pixels of image (empty when there are none).
inline QRect InkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (!IsWhite(row[x]))
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

/// The bounding box of the pixels darker than grey level `below` (0 to 255).
inline QRect DarkBounds(const QImage& image, int below) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < below)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

/// The number of page objects in a PDF file.
inline int PdfPageCount(const QByteArray& pdf) {
    return QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page(?![a-zA-Z])"));
}

/// Does the PDF file hold an image?
inline bool PdfHasImage(const QByteArray& pdf) {
    return QString::fromLatin1(pdf).contains(QRegularExpression("/Subtype\\s*/Image"));
}

/// The RGB images of a PDF file (8 bits per component, device RGB or grey, stored plain, with
/// FlateDecode or with DCTDecode). Images in other forms (masks, palettes) are left out.
inline QList<QImage> PdfImages(const QByteArray& pdf) {
    QList<QImage> images;
    const QRegularExpression dictionary("<<([^<>]*/Subtype\\s*/Image[^<>]*)>>\\s*stream\\r?\\n");
    const QRegularExpression number("/(Width|Height|Length|BitsPerComponent)\\s+(\\d+)");
    const QString text = QString::fromLatin1(pdf);
    for (auto it = dictionary.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString dict = match.captured(1);
        int width = 0, height = 0, length = -1, bits = 0;
        for (auto n = number.globalMatch(dict); n.hasNext();) {
            const auto field = n.next();
            const int value = field.captured(2).toInt();
            if (field.captured(1) == "Width")
                width = value;
            else if (field.captured(1) == "Height")
                height = value;
            else if (field.captured(1) == "Length")
                length = value;
            else
                bits = value;
        }
        // The length is written directly or as a reference to an object holding it.
        const auto reference = QRegularExpression("/Length\\s+(\\d+)\\s+(\\d+)\\s+R").match(dict);
        if (reference.hasMatch()) {
            const auto held = QRegularExpression("(?<![0-9])" + reference.captured(1) + "\\s+" +
                                                 reference.captured(2) + "\\s+obj\\s+(\\d+)")
                                  .match(text);
            length = held.hasMatch() ? held.captured(1).toInt() : -1;
        }
        if (length < 0 || match.capturedEnd() + length > pdf.size())
            continue;
        QByteArray data = pdf.mid(match.capturedEnd(), length);
        if (dict.contains("/DCTDecode")) {
            QImage image = QImage::fromData(data, "JPEG");
            if (!image.isNull())
                images << image.convertToFormat(QImage::Format_RGB32);
            continue;
        }
        if (bits != 8 || width <= 0 || height <= 0)
            continue;
        const int channels = dict.contains("/DeviceGray") ? 1 : dict.contains("/DeviceRGB") ? 3 : 0;
        if (channels == 0)
            continue;
        if (dict.contains("/FlateDecode")) {
            // qUncompress wants the expected size in front, big-endian.
            const qsizetype expected = qsizetype(width) * height * channels;
            QByteArray framed(4, '\0');
            qToBigEndian<quint32>(quint32(expected), framed.data());
            data = qUncompress(framed + data);
        } else if (dict.contains("/Filter")) {
            continue;
        }
        if (data.size() < qsizetype(width) * height * channels)
            continue;
        QImage image(width, height, QImage::Format_RGB32);
        const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uchar* p = bytes + (qsizetype(y) * width + x) * channels;
                image.setPixel(x, y,
                               channels == 1 ? qRgb(p[0], p[0], p[0]) : qRgb(p[0], p[1], p[2]));
            }
        images << image;
    }
    return images;
}
