#include "field/amplitudecache.h"

#include "field/rowbands.h"

#include <algorithm>

void AmplitudeCache::Clear() {
    m_bValid = false;
    m_layers.clear();
    m_spare.clear();
    m_generation = -1;
}

void AmplitudeCache::Evaluate(const std::vector<AmplitudeFiller>& groups, const PixelArea& sub) {
    if (sub.width <= 0 || sub.height <= 0)
        return;
    const int width = m_lattice.area.width;
    const PictureLattice part{
        {m_lattice.area.left + sub.left, m_lattice.area.bottom + sub.bottom, sub.width, sub.height},
        m_lattice.step};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::complex<float>* first =
            m_layers[g].data() + static_cast<std::size_t>(sub.bottom) * width + sub.left;
        ForRowBands(sub.height, static_cast<long long>(sub.width) * 4,
                    [&](int rowBegin, int rowEnd) {
                        groups[g](part, rowBegin, rowEnd,
                                  first + static_cast<std::size_t>(rowBegin) * width,
                                  static_cast<std::size_t>(width));
                    });
    }
    m_lastEvaluated += static_cast<long long>(sub.width) * sub.height;
}

void AmplitudeCache::Fill(const std::vector<AmplitudeFiller>& groups, const PictureLattice& lattice,
                          int generation) {
    m_lastEvaluated = 0;
    const PixelArea& to = lattice.area;
    const PixelArea from = m_lattice.area;
    const bool same = m_bValid && generation == m_generation && groups.size() == m_layers.size() &&
                      lattice.step == m_lattice.step;
    if (same && from == to)
        return;
    const std::size_t count = static_cast<std::size_t>(std::max(0, to.width)) *
                              static_cast<std::size_t>(std::max(0, to.height));
    // The overlap of the old and the new area, in field pixels of the lattice.
    const int left = std::max(from.left, to.left);
    const int right = std::min(from.left + from.width, to.left + to.width);
    const int bottom = std::max(from.bottom, to.bottom);
    const int top = std::min(from.bottom + from.height, to.bottom + to.height);
    const bool overlap = same && left < right && bottom < top;

    std::vector<std::vector<std::complex<float>>> layers(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Every pixel is written below (copied or evaluated): a buffer of the right size is
        // reused as it is, the old layer itself when nothing of it is kept.
        if (!overlap && g < m_layers.size() && m_layers[g].size() == count)
            layers[g] = std::move(m_layers[g]);
        else if (g < m_spare.size() && m_spare[g].size() == count)
            layers[g] = std::move(m_spare[g]);
        else
            layers[g].resize(count);
        if (overlap) {
            for (int y = bottom; y < top; ++y) {
                const auto* src = m_layers[g].data() +
                                  static_cast<std::size_t>(y - from.bottom) * from.width +
                                  (left - from.left);
                auto* dst = layers[g].data() + static_cast<std::size_t>(y - to.bottom) * to.width +
                            (left - to.left);
                std::copy(src, src + (right - left), dst);
            }
        }
    }
    m_spare = std::move(m_layers);
    m_layers = std::move(layers);
    m_lattice = lattice;
    m_generation = generation;
    // Valid only once every pixel is evaluated: a filler that throws leaves nothing to reuse.
    m_bValid = false;
    try {
        if (!overlap) {
            Evaluate(groups, {0, 0, to.width, to.height});
        } else {
            // What the old area did not cover: the rows below and above the overlap, then the
            // columns left and right of it in the overlap's rows.
            const int overlapBottom = bottom - to.bottom;
            const int overlapTop = top - to.bottom;
            Evaluate(groups, {0, 0, to.width, overlapBottom});
            Evaluate(groups, {0, overlapTop, to.width, to.height - overlapTop});
            Evaluate(groups, {0, overlapBottom, left - to.left, overlapTop - overlapBottom});
            Evaluate(groups, {right - to.left, overlapBottom, to.left + to.width - right,
                              overlapTop - overlapBottom});
        }
    } catch (...) {
        Clear();
        throw;
    }
    m_bValid = true;
}
