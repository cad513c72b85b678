/*
 * Adds the right-hand sides of transparent lines and transparent points to an assembled system,
 * and later gives the sampler its own copies of the nodes whose picture value differs from the
 * solved one. AddSourceTerms finds the SourceLine lines whose condition is a Jump and hands each
 * to AddLineSource. It then finds the point sources whose condition is a PointSource and hands
 * each to AddPointSource, returning the first failure it meets. AddLineSource uses LineSide to
 * sort the six P2 nodes of each triangle near the line onto two sides, adds A_ij (s_j - s_i) w_j
 * to the free rows, and records a SampleShift for each node whose side differs from its triangle's
 * centroid. ApplySampleShifts consumes those shifts after the solve, growing the space and its
 * value vector together.
 */
#include "fem/sourceterms.h"

#include "fem/p2basis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace fem {

namespace {

/// Which side of a transparent line a point lies on, by the nearest of the line's segments
/// (taken in the curve's direction): 1 on its left or on it, 0 on its right.
class LineSide {
public:
    // Keeps every pslg segment of this line with its stored a-to-b direction, which is what
    // defines left and right in Of.
    LineSide(const Pslg& pslg, int line, double tolerance) : m_tolerance(tolerance) {
        for (const Pslg::Segment& segment : pslg.segments) {
            if (segment.line == line) {
                m_segments.push_back({pslg.points[segment.a], pslg.points[segment.b]});
            }
        }
    }

    // Finds the nearest segment, then reads the side from the sign of that segment's cross
    // product. For segment (0,0)-(1,0) and p = (0.5, 1), cross = 1*1 - 0*0.5 = 1, so p is on the
    // left (1); p = (0.5, -1) gives -1, so it is on the right (0) unless it lies within tolerance.
    int Of(Point p) const {
        const double tie = 1e-3 * m_tolerance;
        double nearest = std::numeric_limits<double>::infinity();
        bool nearestAcross = false;
        double cross = 0;
        for (const auto& [a, b] : m_segments) {
            const double dx = b.x - a.x;
            const double dy = b.y - a.y;
            const double length2 = dx * dx + dy * dy;
            // t is p's projection onto the segment, clamped to [0, 1]; a zero-length segment is
            // measured from a alone.
            const double t =
                length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0)
                            : 0.0;
            const double distance = std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
            // Off a bend two segments are equally near: one that p faces across its middle
            // rather than past its end decides.
            const bool across = t > 0 && t < 1;
            // A segment replaces the current best only if it is nearer by more than tie, or if it
            // is within tie and p projects inside it while the best so far does not.
            if (distance < nearest - tie ||
                (distance <= nearest + tie && across && !nearestAcross)) {
                nearest = distance;
                nearestAcross = across;
                cross = dx * (p.y - a.y) - dy * (p.x - a.x);
            }
        }
        // Points within tolerance of the line count as left, so the line's own nodes join the wave
        // side. With no segments, nearest stays infinite and cross stays 0, so every point reads
        // 0.
        return nearest <= m_tolerance || cross > 0 ? 1 : 0;
    }

private:
    double m_tolerance;
    std::vector<std::pair<Point, Point>> m_segments;
};

std::string At(Point p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g)", p.x, p.y);
    return text;
}

/// Adds the split of one transparent line (pslg line `line`, whose wave is condition's value).
kw::Result<void> AddLineSource(const Mesh& mesh, const P2Space& space, const Pslg& pslg, int line,
                               double tolerance, const BoundaryCondition& condition,
                               const AssemblyInput& input, LinearSystem& system,
                               std::vector<SampleShift>& shifts) {
    // Only triangles with a corner on an edge of this line are examined below; the others cannot
    // straddle it.
    std::vector<char> onLine(mesh.vertices.size(), 0);
    for (const Mesh::LineEdge& edge : mesh.lineEdges) {
        if (edge.line == line) {
            onLine[static_cast<std::size_t>(edge.a)] = 1;
            onLine[static_cast<std::size_t>(edge.b)] = 1;
        }
    }
    const LineSide side(pslg, line, tolerance);

    // The triangles that touch the line and have nodes on both of its sides.
    struct Straddle {
        int triangle;
        int side; ///< of the triangle's centroid
        std::array<int, p2::kNodes> nodeSide;
    };
    std::vector<Straddle> straddles;
    // Maps a dof to its slot in wavePoints, so a node shared by several straddling triangles is
    // evaluated once.
    std::vector<int> waveIndex(static_cast<std::size_t>(space.dofCount), -1);
    std::vector<Point> wavePoints;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const auto& corners = mesh.triangles[t];
        if (!onLine[corners[0]] && !onLine[corners[1]] && !onLine[corners[2]]) {
            continue;
        }
        const auto& dofs = space.triangleDofs[t];
        Straddle straddle{static_cast<int>(t), 0, {}};
        bool mixed = false;
        for (int a = 0; a < p2::kNodes; ++a) {
            straddle.nodeSide[a] = side.Of(space.dofPositions[dofs[a]]);
            mixed = mixed || straddle.nodeSide[a] != straddle.nodeSide[0];
        }
        // When all six nodes lie on one side, every s_j - s_i below is 0, so the triangle adds
        // nothing and records no shift.
        if (!mixed) {
            continue;
        }
        const Point a = mesh.vertices[corners[0]];
        const Point b = mesh.vertices[corners[1]];
        const Point c = mesh.vertices[corners[2]];
        // The centroid's side is the side whose picture this triangle shows; it is used only for
        // the shifts.
        straddle.side = side.Of({(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3});
        for (const int dof : dofs) {
            if (waveIndex[dof] < 0) {
                waveIndex[dof] = static_cast<int>(wavePoints.size());
                wavePoints.push_back(space.dofPositions[dof]);
            }
        }
        straddles.push_back(straddle);
    }
    // With no straddling triangle the line contributes nothing, and condition.value is never
    // called.
    if (straddles.empty()) {
        return {};
    }
    std::vector<Complex> wave(wavePoints.size(), Complex(0, 0));
    // One batched call yields w at every collected node; a non-finite value anywhere fails with
    // the line's statement and the point.
    condition.value(wavePoints, wave);
    for (std::size_t p = 0; p < wave.size(); ++p) {
        if (!std::isfinite(wave[p].real()) || !std::isfinite(wave[p].imag())) {
            return kw::Fail(pslg.lines[static_cast<std::size_t>(line)].statement +
                            ": the wave of jump(u) has no finite value at " + At(wavePoints[p]));
        }
    }

    for (const Straddle& straddle : straddles) {
        const auto& dofs = space.triangleDofs[straddle.triangle];
        // Recomputes the element matrix for this triangle alone; rows whose dof is fixed
        // (freeIndex < 0) are skipped.
        const ElementMatrix element =
            IntegrateTriangle(mesh, static_cast<std::size_t>(straddle.triangle), input);
        std::array<Complex, p2::kNodes> w{};
        for (int a = 0; a < p2::kNodes; ++a) {
            w[a] = wave[waveIndex[dofs[a]]];
        }
        for (int i = 0; i < p2::kNodes; ++i) {
            const int row = system.freeIndex[dofs[i]];
            if (row < 0) {
                continue;
            }
            Complex sum(0, 0);
            for (int j = 0; j < p2::kNodes; ++j) {
                // difference is s_j - s_i, one of -1, 0 or 1. For i on the right (0) and j on the
                // line (1) it adds A_ij w_j. For i on the line and j on the right it subtracts
                // A_ij w_j.
                const int difference = straddle.nodeSide[j] - straddle.nodeSide[i];
                if (difference != 0) {
                    sum += element[i][j] * (static_cast<double>(difference) * w[j]);
                }
            }
            system.rhs[row] += sum;
        }
        for (int a = 0; a < p2::kNodes; ++a) {
            // shift is (centroid side - node side) * w. A right-side triangle (0) at a line node
            // (1) gets -w, so its picture reads the solved total less the wave there.
            const int difference = straddle.side - straddle.nodeSide[a];
            if (difference != 0) {
                shifts.push_back({straddle.triangle, a, static_cast<double>(difference) * w[a]});
            }
        }
    }
    return {};
}

/// The triangle of mesh under p and p's barycentric coordinates there; -1 when none holds it.
int LocateTriangle(const Mesh& mesh, Point p, std::array<double, 3>& l) {
    // Keeps the triangle whose smallest barycentric coordinate is largest, which is the one that
    // contains p or is nearest to containing it. Degenerate triangles, with zero area, are
    // skipped.
    int best = -1;
    double bestLowest = -std::numeric_limits<double>::infinity();
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Point a = mesh.vertices[mesh.triangles[t][0]];
        const Point b = mesh.vertices[mesh.triangles[t][1]];
        const Point c = mesh.vertices[mesh.triangles[t][2]];
        const double twice = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (twice == 0) {
            continue;
        }
        // l1 and l2 are ratios of signed areas, so they do not depend on the corners' orientation.
        const double l1 = ((p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y)) / twice;
        const double l2 = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / twice;
        const double l0 = 1 - l1 - l2;
        const double lowest = std::min({l0, l1, l2});
        if (lowest > bestLowest) {
            bestLowest = lowest;
            best = static_cast<int>(t);
            l = {l0, l1, l2};
        }
    }
    // A point on an edge or a vertex lies in every triangle round it, up to rounding.
    return bestLowest >= -1e-9 ? best : -1;
}

/// Adds the source term of the transparent point at site (reference radius r0).
kw::Result<void> AddPointSource(const Mesh& mesh, const P2Space& space, const PointSourceSite& site,
                                double r0, const SolveRequest& request,
                                const BoundaryCondition& condition, LinearSystem& system) {
    std::array<double, 3> l{};
    const int triangle = LocateTriangle(mesh, site.centre, l);
    if (triangle < 0) {
        return kw::Fail("the point source at " + At(site.centre) +
                        " lies outside the region enclosed by the borders");
    }
    Complex reaction(0, 0);
    Complex value(0, 0);
    const std::vector<Point> at{site.centre};
    // Without a reaction function the reaction stays 0, so k is 0 and the call fails below.
    if (request.reaction) {
        request.reaction(at, std::span<Complex>(&reaction, 1));
    }
    condition.value(at, std::span<Complex>(&value, 1));
    if (!std::isfinite(value.real()) || !std::isfinite(value.imag())) {
        return kw::Fail("the point source at " + At(site.centre) + " has no finite value");
    }
    // k = sqrt|c|; for example c = 4 gives k = 2.
    const double k = std::sqrt(std::abs(reaction));
    if (!(k > 0) || !std::isfinite(k)) {
        return kw::Fail("the point source at " + At(site.centre) +
                        " stands where the equation has no wave (laplace(u) + c u with c = 0)");
    }
    // h0 = J0(k r0) + i Y0(k r0), the Hankel function H0 of the first kind at the reference
    // radius.
    const Complex h0(std::cyl_bessel_j(0.0, k * r0), std::cyl_neumann(0.0, k * r0));
    const Complex strength = Complex(0, -4) * value / h0;
    // A delta's load on each node is that node's P2 shape value at the site, so the strength is
    // spread by the barycentric coordinates found above.
    const std::array<double, p2::kNodes> shape = p2::Values(l[0], l[1], l[2]);
    const auto& dofs = space.triangleDofs[static_cast<std::size_t>(triangle)];
    for (int a = 0; a < p2::kNodes; ++a) {
        const int row = system.freeIndex[dofs[a]];
        if (row >= 0 && shape[a] != 0) {
            system.rhs[row] += strength * shape[a];
        }
    }
    return {};
}

} // namespace

kw::Result<SourceTerms> AddSourceTerms(const Mesh& mesh, const P2Space& space, const Pslg& pslg,
                                       const Outline& outline, const ElementSizes& sizes,
                                       const SolveRequest& request,
                                       const ConditionsByLabel& conditions,
                                       const AssemblyInput& input, LinearSystem& system) {
    SourceTerms terms;
    for (std::size_t l = 0; l < pslg.lines.size(); ++l) {
        if (pslg.lines[l].kind != LineKind::SourceLine) {
            continue;
        }
        // Lines with no condition, or with a condition of another kind, are skipped without a
        // failure.
        const BoundaryCondition* condition = conditions.For(pslg.lines[l].label);
        if (condition != nullptr && condition->kind == BoundaryCondition::Kind::Jump) {
            if (kw::Result<void> added =
                    AddLineSource(mesh, space, pslg, static_cast<int>(l), outline.tolerance,
                                  *condition, input, system, terms.shifts);
                !added.ok()) {
                return added.failure();
            }
        }
    }
    for (std::size_t s = 0; s < outline.pointSources.size(); ++s) {
        const PointSourceSite& site = outline.pointSources[s];
        const BoundaryCondition* condition = conditions.For(site.label);
        if (condition != nullptr && condition->kind == BoundaryCondition::Kind::PointSource) {
            // Radii are matched to sources by position in outline.pointSources; any source beyond
            // the end of sizes.sourceRadius uses 0.05.
            const double r0 = s < sizes.sourceRadius.size() ? sizes.sourceRadius[s] : 0.05;
            if (kw::Result<void> added =
                    AddPointSource(mesh, space, site, r0, request, *condition, system);
                !added.ok()) {
                return added.failure();
            }
        }
    }
    return terms;
}

// Assumes values and space.dofPositions both hold exactly dofCount entries, so each appended entry
// lands at the new index dofCount.
void ApplySampleShifts(const std::vector<SampleShift>& shifts, P2Space& space,
                       std::vector<Complex>& values) {
    for (const SampleShift& shift : shifts) {
        // Taken by reference so that assigning it repoints this triangle's local node to the new
        // copy while other triangles keep the solved dof.
        int& dof = space.triangleDofs[static_cast<std::size_t>(shift.triangle)][shift.node];
        // Reads the value through the old dof before it is repointed; a second shift on the same
        // triangle and node would build on the first copy.
        values.push_back(values[static_cast<std::size_t>(dof)] + shift.shift);
        space.dofPositions.push_back(space.dofPositions[static_cast<std::size_t>(dof)]);
        dof = space.dofCount++;
    }
}

} // namespace fem
