#pragma once
// Draws a solver mesh as an SVG picture: the triangles in thin grey, the edges on borders and
// inner lines coloured by their label.

#include "fem/solver.h"

#include <string>

/// The SVG text of mesh, about widthPixels wide, y pointing up as in the Workbench.
std::string MeshToSvg(const fem::MeshSnapshot& mesh, int widthPixels = 1000);

/// The colour of a border label in the picture ("#rrggbb"): 0 grey (inner lines), 1 blue
/// (outer border), 2 red (source), further labels from a fixed palette.
const char* LabelColour(int label);
