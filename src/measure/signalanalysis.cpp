#include "measure/signalanalysis.h"

#include "base/numbers.h"
#include "model/waveobj.h"
#include "model/waveoblist.h"
#include "objects/radiatingsource.h"
#include "objects/waveplane.h"

#include <algorithm>
#include <cmath>

namespace {

// The least-squares fit of offset + a cos(w s) + b sin(w s) to the samples, s = t - t0.
struct SineFit {
    double a = 0;
    double b = 0;
    double c = 0;
    double residual = 0; // sum of squared residuals
    bool ok = false;
};

SineFit FitSine(std::span<const double> t, std::span<const double> v, double t0, double omega) {
    // Normal equations of the three basis functions cos, sin and 1.
    double m[3][3] = {};
    double r[3] = {};
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double phase = omega * (t[i] - t0);
        const double basis[3] = {std::cos(phase), std::sin(phase), 1.0};
        for (int j = 0; j < 3; ++j) {
            r[j] += basis[j] * v[i];
            for (int k = 0; k < 3; ++k)
                m[j][k] += basis[j] * basis[k];
        }
    }
    // Cramer's rule: the matrix is small and, over a period or more, well conditioned.
    const auto det3 = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double det = det3(m);
    SineFit fit;
    if (!(std::abs(det) > 1e-12 * std::pow(static_cast<double>(n), 3)))
        return fit;
    double x[3];
    for (int col = 0; col < 3; ++col) {
        double mc[3][3];
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                mc[j][k] = k == col ? r[j] : m[j][k];
        x[col] = det3(mc) / det;
    }
    fit.a = x[0];
    fit.b = x[1];
    fit.c = x[2];
    for (std::size_t i = 0; i < n; ++i) {
        const double phase = omega * (t[i] - t0);
        const double e = v[i] - (fit.a * std::cos(phase) + fit.b * std::sin(phase) + fit.c);
        fit.residual += e * e;
    }
    fit.ok = true;
    return fit;
}

// The times at which v crosses its mean, linearly interpolated between samples.
std::vector<double> ZeroCrossings(std::span<const double> t, std::span<const double> v) {
    double mean = 0;
    for (double x : v)
        mean += x;
    mean /= static_cast<double>(v.size());
    std::vector<double> crossings;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        const double a = v[i] - mean;
        const double b = v[i + 1] - mean;
        if ((a < 0) != (b < 0) && a != b)
            crossings.push_back(t[i] + (t[i + 1] - t[i]) * a / (a - b));
    }
    return crossings;
}

} // namespace

bool FramesEnoughFor(double frequency, double timeStep) {
    return !(std::abs(frequency) * timeStep * kMinFramesPerPeriod > 1);
}

double WrapPhase(double radians) {
    if (!std::isfinite(radians))
        return 0;
    double wrapped = std::remainder(radians, kw::kFullTwoPi);
    if (wrapped <= -kw::kFullPi)
        wrapped += kw::kFullTwoPi;
    return wrapped;
}

SignalEstimate AnalyseSignal(std::span<const double> t, std::span<const double> v, double periods) {
    SignalEstimate estimate;
    const std::size_t n = std::min(t.size(), v.size());
    if (n < 6)
        return estimate;
    t = t.first(n);
    v = v.first(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(t[i]) || !std::isfinite(v[i]))
            return estimate;

    // A first estimate from the last zero crossings: two per period of the window, and one.
    std::vector<double> crossings = ZeroCrossings(t, v);
    const auto wanted = static_cast<std::size_t>(2 * std::ceil(periods) + 1);
    if (crossings.size() > wanted)
        crossings.erase(crossings.begin(),
                        crossings.begin() + static_cast<std::ptrdiff_t>(crossings.size() - wanted));
    if (crossings.size() < 3 || !(crossings.back() > crossings.front()))
        return estimate;
    const double coarse =
        (static_cast<double>(crossings.size()) - 1) / 2 / (crossings.back() - crossings.front());

    // The window: the last few periods at that frequency, with three samples per period.
    const double tEnd = t[n - 1];
    const double tBegin = tEnd - periods / coarse;
    std::size_t first = 0;
    while (first + 1 < n && t[first] < tBegin)
        ++first;
    const std::span<const double> tw = t.subspan(first);
    const std::span<const double> vw = v.subspan(first);
    const double span = tw.back() - tw.front();
    if (tw.size() < 6 || !(span > 0) || static_cast<double>(tw.size() - 1) < 3 * coarse * span)
        return estimate;
    const double t0 = tw.front();

    // The fit is best at the signal's frequency: scan about the first estimate, then narrow
    // the best bracket down by golden sections.
    const auto residual = [&](double f) {
        const SineFit fit = FitSine(tw, vw, t0, kw::kFullTwoPi * f);
        return fit.ok ? fit.residual : HUGE_VAL;
    };
    constexpr int kScan = 80;
    const double low = 0.6 * coarse;
    const double high = 1.4 * coarse;
    const double step = (high - low) / kScan;
    int best = 0;
    double bestValue = HUGE_VAL;
    for (int i = 0; i <= kScan; ++i) {
        const double value = residual(low + step * i);
        if (value < bestValue) {
            bestValue = value;
            best = i;
        }
    }
    double a = low + step * std::max(0, best - 1);
    double b = low + step * std::min(kScan, best + 1);
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double x1 = b - ratio * (b - a);
    double x2 = a + ratio * (b - a);
    double f1 = residual(x1);
    double f2 = residual(x2);
    for (int i = 0; i < 60 && b - a > 1e-12 * coarse; ++i) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - ratio * (b - a);
            f1 = residual(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + ratio * (b - a);
            f2 = residual(x2);
        }
    }
    const double frequency = (a + b) / 2;
    const SineFit fit = FitSine(tw, vw, t0, kw::kFullTwoPi * frequency);
    if (!fit.ok)
        return estimate;

    // a cos(w s) + b sin(w s) = A cos(w s + p) with a = A cos p, b = -A sin p; s = t - t0.
    estimate.valid = true;
    estimate.frequency = frequency;
    estimate.amplitude = std::hypot(fit.a, fit.b);
    estimate.phase = WrapPhase(std::atan2(-fit.b, fit.a) - kw::kFullTwoPi * frequency * t0);
    estimate.offset = fit.c;
    estimate.first = static_cast<int>(first);
    estimate.last = static_cast<int>(n - 1);
    estimate.rms = std::sqrt(fit.residual / static_cast<double>(tw.size()));
    return estimate;
}

std::vector<SourceSight> CollectSources(const CWaveObList& objects) {
    std::vector<SourceSight> sources;
    for (const auto& object : objects.Objects()) {
        const auto* source = dynamic_cast<const RadiatingSource*>(object.get());
        if (!source || source->m_dAmplitude == 0)
            continue;
        SourceSight sight;
        sight.name = object->m_strName;
        sight.frequency = source->m_dFrequency;
        sight.phase = source->m_dPhase;
        sight.position = object->m_vPos;
        if (const auto* plane = dynamic_cast<const CWavePlane*>(object.get())) {
            // The wave leaves to the right of the walk from end 2 to end 1.
            const CVector2 along = plane->m_vEnd1 - plane->m_vEnd2;
            sight.plane = true;
            sight.direction = CVector2(along.y, -along.x).Normalized();
        }
        sources.push_back(sight);
    }
    return sources;
}

CVector2 WaveDirectionAt(const SourceSight& source, CVector2 p) {
    return source.plane ? source.direction : (p - source.position).Normalized();
}

double DopplerFrequency(const SourceSight& source, CVector2 p, CVector2 velocity,
                        double waveSpeed) {
    if (!(waveSpeed > 0))
        return source.frequency;
    return source.frequency * (1 - CVector2::Dot(velocity, WaveDirectionAt(source, p)) / waveSpeed);
}

double MetFrequency(double f, std::span<const double> t, std::span<const CVector2> a) {
    const std::size_t n = std::min(t.size(), a.size());
    if (n < 2)
        return f;
    // Unwrapped phases: each step is taken as the shortest turn.
    std::vector<double> phase(n);
    phase[0] = std::atan2(a[0].y, a[0].x);
    for (std::size_t i = 1; i < n; ++i)
        phase[i] = phase[i - 1] +
                   WrapPhase(std::atan2(a[i].y, a[i].x) - std::atan2(a[i - 1].y, a[i - 1].x));
    double meanT = 0, meanP = 0;
    for (std::size_t i = 0; i < n; ++i) {
        meanT += t[i];
        meanP += phase[i];
    }
    meanT /= static_cast<double>(n);
    meanP /= static_cast<double>(n);
    double covariance = 0, variance = 0;
    for (std::size_t i = 0; i < n; ++i) {
        covariance += (t[i] - meanT) * (phase[i] - meanP);
        variance += (t[i] - meanT) * (t[i] - meanT);
    }
    if (!(variance > 0))
        return f;
    return f - covariance / variance / kw::kFullTwoPi;
}

double DopplerFrequencyAlong(const SourceSight& source, std::span<const double> t,
                             std::span<const CVector2> path, double waveSpeed) {
    if (!(waveSpeed > 0))
        return source.frequency;
    const double k = kw::kFullTwoPi * source.frequency / waveSpeed;
    // The wave Re(a e^(-i w t)) with a = e^(i k rho): rho the distance the wave has come.
    std::vector<CVector2> phases;
    phases.reserve(path.size());
    for (const CVector2& p : path) {
        const double rho =
            source.plane ? CVector2::Dot(p, source.direction) : (p - source.position).Length();
        phases.emplace_back(std::cos(k * rho), std::sin(k * rho));
    }
    return MetFrequency(source.frequency, t, phases);
}
