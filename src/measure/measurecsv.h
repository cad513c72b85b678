#pragma once
// Export of a Measure panel's samples as comma-separated text for spreadsheets and scripts.

#include <string>

class MeasureRecord;

/// The recorded samples of record as CSV in metres and seconds, one line per sample after a
/// header that names each column and its unit: "t (s),P,x (m),y (m)" for an observer,
/// "s (m),P,x (m),y (m),intensity (P^2)" for a screen (s the distance from the screen's first
/// end, the intensity the time average of P squared), and with the theory shown a last column
/// "far-field theory (P^2)" or "near-field theory (P^2)": every curve the panel plots. P is the
/// wave's value, without a unit. Numbers are written in the shortest form that reads back to
/// the same double, with a '.' decimal point whatever the process locale. A record without
/// samples gives the header alone.
std::string MeasureCsv(const MeasureRecord& record);
