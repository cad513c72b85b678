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

} // namespace

std::string MeasureCsv(const MeasureRecord& record) {
    const bool screen = record.Kind() == kMeasureScreen;
    std::string text = screen ? "s (m),P,x (m),y (m)\n" : "t (s),P,x (m),y (m)\n";
    if (!record.HasSamples())
        return text;
    const int count = record.SampleCount();
    for (int i = 0; i < count; ++i) {
        AppendNumber(text, screen ? record.ScreenLength() * i / count : record.Time(i));
        for (int c = 0; c < MeasureRecord::kChannels; ++c) {
            text += ',';
            AppendNumber(text, record.Value(c, i));
        }
        text += '\n';
    }
    return text;
}
