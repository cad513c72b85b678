#pragma once
// The geometry of a script's domain. Boundary curves are chained by coincident end points into
// contours; the domain lies to the left of them. A closed counter-clockwise contour that no
// clockwise contour encloses bounds the domain (the outer border, or a body outline written
// once, which then becomes an inner line with both sides meshed); a closed clockwise contour is
// a hole; a curve written once in each direction (a polygon body) is an inner line; an open line
// is a cut inside the domain whose condition holds on both faces; a curve whose points all
// coincide is a point source, meshed as a small circle. The result is a planar straight-line
// graph (points and segments) for the mesher.

#include "fem/script/script_host.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fem {

/// An axis-aligned rectangle in metres.
struct Rect {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    /// True when p lies in the rectangle or on its edge.
    bool Contains(Point p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    /// Extent along x, in metres.
    double Width() const { return x1 - x0; }
    /// Extent along y, in metres.
    double Height() const { return y1 - y0; }
};

/// What a line of the geometry is to the domain.
enum class LineKind {
    Contour,      ///< part of a closed contour: outer border, hole, or body outline
    TwoWay,       ///< written in both directions: an inner line without orientation
    Cut,          ///< open line: both faces carry its condition
    PointSource,  ///< the small circle that stands for a point source
    LayerBorder,  ///< the outer border under the absorbing layer: an inner line, no condition
    LayerOutside, ///< the outer edge of the absorbing layer: u = 0
};

/// One line of the geometry: a script curve (or its replacement) with its label.
struct GeometryLine {
    int label = 0;
    LineKind kind = LineKind::Contour;
    int curve = -1;        ///< index of the script curve, -1 for lines the engine adds
    std::string statement; ///< for messages
};

/// A point source found among the curves: its centre and label.
struct PointSourceSite {
    Point centre;
    int label = 0;
    int curve = -1;
};

/// The topology of the script's curves, before any size is known: which curves form closed
/// contours, holes, inner lines and cuts. Built by AnalyseCurves, which also checks that the
/// curves close into a domain.
struct Outline {
    struct Chain {
        std::vector<int> curves; ///< script curve indices in walking order
        /// Where the curves meet: curve k runs from joints[k] to joints[k + 1].
        std::vector<Point> joints;
        std::vector<Point> polygon; ///< the script's points along the chain, end points snapped
        bool closed = false;
        bool counterClockwise = false; ///< closed chains only
    };
    std::vector<Chain> chains;
    /// A curve written once in each direction (one of the pair is kept).
    struct TwoWayLine {
        int curve = -1;
        Point start;
        Point end;
    };
    std::vector<TwoWayLine> twoWay;
    std::vector<PointSourceSite> pointSources;
    Rect bounds;          ///< of every curve point
    double tolerance = 0; ///< end points closer than this coincide, in metres
    /// The outer border when it is one closed counter-clockwise contour of label 1 that is an
    /// axis-aligned rectangle: the absorbing layer can then be laid around it.
    std::optional<Rect> outerRectangle;
    /// Mean spacing of the script's points along the label-1 curves (0 without them).
    double outerBorderSpacing = 0;
};

/// Chains and classifies the curves. Fails when a curve has fewer than 2 points or non-finite
/// coordinates, when the outer border (label 1) does not close, or when no closed
/// counter-clockwise contour encloses a domain.
kw::Result<Outline> AnalyseCurves(const std::vector<BoundaryCurve>& curves);

/// The planar straight-line graph handed to the mesher.
struct Pslg {
    struct Segment {
        int a = 0;
        int b = 0;
        int line = 0; ///< index into lines
    };
    std::vector<Point> points;
    std::vector<Segment> segments;
    std::vector<GeometryLine> lines;
    /// Closed polygons that decide what belongs to the domain: a point is inside when a
    /// counter-clockwise polygon encloses it and no clockwise one does.
    struct Region {
        std::vector<Point> polygon;
        bool counterClockwise = false;
    };
    std::vector<Region> regions;
    /// Set when an absorbing layer surrounds the outer border: the border rectangle and the
    /// layer's outer rectangle.
    std::optional<Rect> layerInner;
    std::optional<Rect> layerOuter;

    /// True when p lies in the meshed domain (absorbing layer included).
    bool Contains(Point p) const;
};

/// What BuildPslg needs beyond the outline.
struct PslgOptions {
    /// The wanted element size at a point, in metres (resampled curves follow it).
    std::function<double(Point)> size;
    /// Radius of each point source's circle, in outline order.
    std::vector<double> sourceRadius;
    /// Segments on each point source's circle.
    int sourceSegments = 12;
    /// Thickness of the absorbing layer around outline.outerRectangle; 0 for none.
    double layerThickness = 0;
};

/// Resamples the curves (straight pieces follow the size field, curved ones also their
/// curvature), replaces point sources by circles and adds the absorbing layer's rectangle.
/// Fails where a curve has no finite value.
kw::Result<Pslg> BuildPslg(const Outline& outline, const std::vector<BoundaryCurve>& curves,
                           const PslgOptions& options);

/// Twice the signed area of a closed polygon (positive when counter-clockwise).
double SignedArea2(const std::vector<Point>& polygon);

/// True when p lies inside the closed polygon (even-odd rule).
bool PolygonContains(const std::vector<Point>& polygon, Point p);

} // namespace fem
