#pragma once
// The pictures of the main tool bar's eleven tools: black and white drawings on grey, 16 x 16
// pixels, painted at start-up (sharp on high-density screens).

#include <QIcon>

/// The number of tool bar pictures.
constexpr int kToolBarIconCount = 11;

/// The picture of tool bar button index, in the tool bar's order: Select, Zoom, Plane Wave,
/// Spherical Wave, Slit, Rectangle, Circle, Polygon, Observer, Screen, Text.
QIcon ToolBarIcon(int index);

/// View, Live Field: a source's waves with a pointer's arrow (editing them), 16 x 16 pixels.
QIcon LiveFieldIcon();

/// The same picture as an image of size x size pixels (16 for the tool bar).
QImage ToolBarImage(int index, int size = 16);
