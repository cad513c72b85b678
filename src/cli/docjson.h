#pragma once
// The JSON form of an experiment for owave: every saved field under its member name, objects
// in list order with their class name. Doubles are written so that they read back to the same
// bits; infinities and NaNs, which JSON has no numbers for, are written as the strings "inf",
// "-inf", "nan" and, for a NaN with other bits, "nan:0x" followed by its 16 hexadecimal digits.

#include "model/wavedoc.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>

/// JSON with its keys in the order they were written or read.
using OrderedJson = nlohmann::ordered_json;

/// A JSON experiment that cannot be built; the message names the key ("objects[2].m_vPos").
class JsonFormError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// JSON as it is read: keys are looked up by name (in logarithmic time, however many keys an
/// object holds).
using ReadJson = nlohmann::json;

/// The document's saved fields and objects as JSON.
OrderedJson DocumentToJson(const CWaveDoc& doc);

/// The text FormatJson(DocumentToJson(doc)) in pieces, handed to write one after the other,
/// so that a document of many objects never stands as a whole in JSON form.
void WriteDocumentJson(const CWaveDoc& doc, const std::function<void(const std::string&)>& write);

/// JSON text with two-space indentation in which lists of plain values stay on one line
/// ("[1.5, 0.25]"), ending in a newline.
std::string FormatJson(const OrderedJson& json);

/// Sets doc (a new document) from JSON: keys that are missing keep the defaults of a new
/// document and of each class. Throws JsonFormError for an unknown key or class, a value of the
/// wrong type or range, or a polygon whose vertex and triangle lists do not agree.
void JsonToDocument(const ReadJson& json, CWaveDoc& doc);
