/*
 * Draws a mesh snapshot as SVG text. The vertices' bounding box fixes one scale that maps world
 * coordinates to pixels, with y flipped and a 10-pixel margin on every side. All triangles go into
 * a single grey path. Boundary edges are then grouped into one path per distinct label, each
 * coloured by LabelColour. Triangles and edges that name a vertex index outside the vertex list
 * are skipped. The whole picture is built in one string through Append.
 */
#include "cli/mesh_svg.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <limits>
#include <vector>

namespace {

// Appends printf-formatted text.
template <class... A> void Append(std::string& out, const char* format, A... args) {
    // Text longer than 255 characters is cut short. snprintf returns the full length n but writes
    // at most sizeof buffer - 1 characters, and the min keeps append within what was written. A
    // negative n, an encoding error, appends nothing.
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n > 0)
        out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

} // namespace

const char* LabelColour(int label) {
    static const char* const kPalette[] = {"#2ca02c", "#9467bd", "#ff7f0e",
                                           "#17becf", "#8c564b", "#e377c2"};
    // Labels 0 to 2 have fixed colours. From 3 on, the palette repeats every six labels: label 3
    // takes its first entry, and so does label 9, since (9 - 3) % 6 = 0.
    if (label == 0)
        return "#7f7f7f";
    if (label == 1)
        return "#1f5fbf";
    if (label == 2)
        return "#d62728";
    return kPalette[static_cast<std::size_t>(label - 3) % std::size(kPalette)];
}

std::string MeshToSvg(const fem::MeshSnapshot& mesh, int widthPixels) {
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = maxX;
    for (const fem::Point& p : mesh.vertices) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Without vertices the loop leaves the bounds at max and lowest, so a unit square is used
    // instead to keep width and scale finite.
    if (mesh.vertices.empty()) {
        minX = minY = 0;
        maxX = maxY = 1;
    }
    // The 1e-9 floor avoids dividing by zero when every vertex shares one x. For example, x
    // spanning 0 to 2 with widthPixels 1000 gives scale 500, so x = 2 lands at 1010 and the
    // picture is 1020 pixels wide.
    const double width = std::max(maxX - minX, 1e-9);
    const double height = std::max(maxY - minY, 1e-9);
    const double scale = widthPixels / width;
    const double margin = 10;
    auto px = [&](const fem::Point& p) { return margin + (p.x - minX) * scale; };
    // maxY maps to the top margin, so y points up in the picture while SVG's y points down.
    auto py = [&](const fem::Point& p) { return margin + (maxY - p.y) * scale; };
    // Gives null for an index outside the vertex list, so a bad triangle or edge is dropped rather
    // than read out of bounds.
    auto vertex = [&](int i) -> const fem::Point* {
        if (i < 0 || static_cast<std::size_t>(i) >= mesh.vertices.size())
            return nullptr;
        return &mesh.vertices[static_cast<std::size_t>(i)];
    };

    std::string out;
    // %% in the format yields a literal %, for the rectangle's 100% size.
    Append(out,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\">\n"
           "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
           width * scale + 2 * margin, height * scale + 2 * margin);
    out += "<path fill=\"none\" stroke=\"#c8c8c8\" stroke-width=\"0.4\" d=\"";
    for (const auto& t : mesh.triangles) {
        const fem::Point* a = vertex(t[0]);
        const fem::Point* b = vertex(t[1]);
        const fem::Point* c = vertex(t[2]);
        if (!a || !b || !c)
            continue;
        Append(out, "M%.2f %.2fL%.2f %.2fL%.2f %.2fZ", px(*a), py(*a), px(*b), py(*b), px(*c),
               py(*c));
    }
    out += "\"/>\n";

    // one path per label, so each border keeps its colour
    std::vector<int> labels;
    for (const auto& e : mesh.boundaryEdges)
        labels.push_back(e.label);
    // Sorting and then unique leaves each label once, in ascending order. Each label's path then
    // scans every edge, so the work grows as labels times edges.
    std::sort(labels.begin(), labels.end());
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    for (int label : labels) {
        Append(out, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"1.5\" data-label=\"%d\" d=\"",
               LabelColour(label), label);
        for (const auto& e : mesh.boundaryEdges) {
            const fem::Point* a = vertex(e.a);
            const fem::Point* b = vertex(e.b);
            if (e.label != label || !a || !b)
                continue;
            Append(out, "M%.2f %.2fL%.2f %.2f", px(*a), py(*a), px(*b), py(*b));
        }
        out += "\"/>\n";
    }
    out += "</svg>\n";
    return out;
}
