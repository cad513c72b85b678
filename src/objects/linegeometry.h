#pragma once
// Geometry shared by the line-shaped objects (plane source, slit, screen): the orientation of
// a line, the snapped direction of a constrained handle drag, the body hit test and rubber-band
// rectangle of a device segment, and the Workbench test of a segment's bounding box.

#include "model/geometry.h"

/// The counter-clockwise angle in [0, two pi) that turns axis onto the direction of v, with
/// the shortened two pi; 0 when v or axis is the zero vector.
double AngleFromAxis(CVector2 v, CVector2 axis);

/// v with its direction rounded down to a whole multiple of quarter pi (measured
/// counter-clockwise from +x in [0, two pi)) and its length kept; the zero vector stays zero.
CVector2 SnapDirectionDown(CVector2 v);

/// Is point on the device segment end1-end2? True when d1 + d2 < d12 + 1 for the pixel
/// distances to the two ends and between them, each truncated to an integer.
bool HitsDeviceSegment(CPoint point, CPoint end1, CPoint end2);

/// The normalised device rectangle spanned by the two ends; where they share an x or a y
/// value, end2's coordinate is taken one pixel larger so that the rectangle is not empty.
CRect DeviceSegmentRect(CPoint end1, CPoint end2);

/// Does the bounding box of the world points a and b lie strictly inside vMin..vMax?
bool SegmentStrictlyInside(CVector2 a, CVector2 b, CVector2 vMin, CVector2 vMax);
