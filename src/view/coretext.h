#pragma once
// The texts of the toolkit-free layers (model, objects, field, measure, the dialogs' page
// models) in the user's language. Those layers write English, which owave prints as it is; the
// window translates them where they reach it, through the table of coretext.cpp.

#include <QString>

#include <string>

/// text (UTF-8, English as the toolkit-free layers wrote it) in the user's language: a text of
/// the table, or one that a pattern of the table (English with %1, %2, ... for the parts that
/// vary) matches, whose parts are translated in turn. A text of several lines is translated
/// line by line; a text the table does not know is returned as it is.
QString CoreText(const std::string& text);
