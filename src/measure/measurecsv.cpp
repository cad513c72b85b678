#include "measure/measurecsv.h"

#include "measure/measurerecord.h"

#include <charconv>
#include <cmath>

namespace {

// std::to_chars never consults the locale, and its shortest form round-trips exactly.
void AppendNumber(std::string& text, double v) {
    if (!std::isfinite(v)) {
        text += std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    text.append(buffer, result.ptr);
}

// A time or a position along the screen, as the user would write it: frame times are
// n x step, so 3 x 0.1 s is 0.30000000000000004 in binary; twelve significant digits drop
// that residue and keep every value the run can produce.
void AppendCoordinate(std::string& text, double v) {
    if (!std::isfinite(v)) {
        AppendNumber(text, v);
        return;
    }
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 12);
    text.append(buffer, result.ptr);
}

} // namespace

std::string MeasureCsv(const MeasureRecord& record) {
    const bool screen = record.Kind() == kMeasureScreen;
    const std::vector<double>& theory = record.TheoryCurve();
    const bool withTheory = screen && record.TheoryShown() && !theory.empty();
    std::string text = screen ? "s (m),P,x (m),y (m),intensity (P^2)" : "t (s),P,x (m),y (m)";
    if (withTheory)
        text += record.Theory().theory.law == TheoryLaw::NearField ? ",near-field theory (P^2)"
                                                                   : ",far-field theory (P^2)";
    text += '\n';
    if (!record.HasSamples())
        return text;
    const int count = record.SampleCount();
    for (int i = 0; i < count; ++i) {
        AppendCoordinate(text, screen ? record.ScreenLength() * i / count : record.Time(i));
        for (int c = 0; c < MeasureRecord::kChannels; ++c) {
            text += ',';
            AppendNumber(text, record.Value(c, i));
        }
        if (screen) {
            text += ',';
            AppendNumber(text, record.Intensity(i));
        }
        if (withTheory) {
            text += ',';
            AppendNumber(text, static_cast<std::size_t>(i) < theory.size()
                                   ? theory[static_cast<std::size_t>(i)]
                                   : std::nan(""));
        }
        text += '\n';
    }
    return text;
}
