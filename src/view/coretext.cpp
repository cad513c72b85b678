/*
 * Translates texts written by the toolkit-free layers into the user's language, line by line. Each
 * table entry is marked for translation under the "CoreText" context; a line equal to an entry is
 * translated directly. Entries holding %1 to %9 become anchored regular expressions, built once
 * and tried from the most fixed text down; the first match wins, its captured parts are put back
 * into the translated entry, and parts with a space are translated the same way in turn. A line
 * that matches nothing is returned unchanged.
 */
#include "view/coretext.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// Every text of the toolkit-free layers that the window shows, word for word as those layers
// write it; %1, %2, ... stand for the parts they fill in (names, numbers, other texts of this
// table). A new message there is added here, then `make translations` takes it into the
// catalogues. The context "CoreText" keeps them apart from the Qt layers' texts.
constexpr const char* kCoreTexts[] = {
    // The document, its file and the Workbench (model)
    QT_TRANSLATE_NOOP("CoreText", "There are no objects!"),
    QT_TRANSLATE_NOOP("CoreText", "'%1' is outside the Workbench!"),
    QT_TRANSLATE_NOOP("CoreText", "Wrong format file!"),
    QT_TRANSLATE_NOOP("CoreText", "Wrong version!"),
    QT_TRANSLATE_NOOP("CoreText", "Can't open file."),
    QT_TRANSLATE_NOOP("CoreText", "Damaged file: %1."),
    QT_TRANSLATE_NOOP("CoreText", "A newer version of the program wrote this file: %1."),
    QT_TRANSLATE_NOOP("CoreText", "Can't open file \"%1\": %2."),
    QT_TRANSLATE_NOOP("CoreText", "Can't save file \"%1\": %2."),
    QT_TRANSLATE_NOOP("CoreText", "not a regular file"),
    QT_TRANSLATE_NOOP("CoreText", "the file is larger than 64 MiB"),
    QT_TRANSLATE_NOOP("CoreText", "the file could not be read"),
    QT_TRANSLATE_NOOP("CoreText", "the file would be larger than 64 MiB"),
    QT_TRANSLATE_NOOP("CoreText", "it could not be opened again (%1)"),
    QT_TRANSLATE_NOOP("CoreText", "it is a folder"),
    QT_TRANSLATE_NOOP("CoreText", "it is not a regular file"),
    QT_TRANSLATE_NOOP("CoreText", "the file name is empty"),
    QT_TRANSLATE_NOOP("CoreText", "it is a link that another user made in a shared folder"),
    QT_TRANSLATE_NOOP("CoreText", "it is a link to a file that does not exist"),
    QT_TRANSLATE_NOOP("CoreText", "no free name for a temporary file"),
    QT_TRANSLATE_NOOP("CoreText", "the file is not open"),
    QT_TRANSLATE_NOOP("CoreText", "The working folder for the solver can't be made in %1: %2"),
    // The objects' checks (objects)
    QT_TRANSLATE_NOOP("CoreText", "%1's wave length is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "%1 has no length: a transparent plane wave needs a line!"),
    QT_TRANSLATE_NOOP("CoreText", "%1: the point file '%2' can't be written!"),
    // Constructing the field (field)
    QT_TRANSLATE_NOOP("CoreText", "There is no valid wave source!"),
    QT_TRANSLATE_NOOP("CoreText", "The field can't be computed!"),
    QT_TRANSLATE_NOOP("CoreText", "The field of '%1' can't be computed!"),
    QT_TRANSLATE_NOOP("CoreText", "out of memory"),
    QT_TRANSLATE_NOOP("CoreText", "the solver failed"),
    QT_TRANSLATE_NOOP("CoreText", "The Workbench is too small at this zoom to compute a field!"),
    QT_TRANSLATE_NOOP("CoreText", "The field is too large to compute: %1 source(s) on %2 x %3 "
                                  "pixels need %4 MiB, more than %5 MiB."),
    QT_TRANSLATE_NOOP("CoreText", "Reduce the zoom or the Workbench size."),
    QT_TRANSLATE_NOOP("CoreText", "The experiment can't be copied for the live field."),
    QT_TRANSLATE_NOOP("CoreText", "'%1' (refraction index %2) makes the field need %3; lower its "
                                  "refraction index, the frequency or the accuracy"),
    QT_TRANSLATE_NOOP("CoreText", "'%1' makes the field need %2; lower its refraction index, the "
                                  "frequency or the accuracy"),
    QT_TRANSLATE_NOOP("CoreText", "'%1' makes the field need %2; lower its frequency, the "
                                  "Workbench size or the accuracy"),
    QT_TRANSLATE_NOOP("CoreText", "about %1 unknowns (about %2)"),
    QT_TRANSLATE_NOOP("CoreText", "%1 million"),
    QT_TRANSLATE_NOOP("CoreText", "%1 thousand"),
    QT_TRANSLATE_NOOP("CoreText", "more than a million million"),
    // The Measure panels and the frequency sweep (measure)
    QT_TRANSLATE_NOOP("CoreText", "off the Workbench"),
    QT_TRANSLATE_NOOP("CoreText", "The time step is too long to measure the frequency: at least "
                                  "three frames per period are needed."),
    QT_TRANSLATE_NOOP("CoreText", "f = %1 over the last %2"),
    QT_TRANSLATE_NOOP("CoreText", "φ = %1 to %2"),
    QT_TRANSLATE_NOOP("CoreText", "%1: %2 expected at t = %3, the middle of that time"),
    QT_TRANSLATE_NOOP("CoreText", "1 opening, a = %1, λ = %2, L = %3"),
    QT_TRANSLATE_NOOP("CoreText", "%1 openings, a = %2, d = %3 (centre to centre), λ = %4, L = %5"),
    QT_TRANSLATE_NOOP("CoreText", "Near field (Huygens–Fresnel sum over the openings at the "
                                  "screen's distance): the Fresnel number a²/(λL) is "
                                  "%1, above 1, too close for the far-field law."),
    QT_TRANSLATE_NOOP("CoreText", "Far field (Fraunhofer): the Fresnel number a²/(λL) "
                                  "is %1, at most 1."),
    QT_TRANSLATE_NOOP("CoreText", "m = %1: s = %2, θ = %3"),
    QT_TRANSLATE_NOOP("CoreText", "m = %1: s = %2, θ = %3; measured s = %4, θ = %5"),
    QT_TRANSLATE_NOOP("CoreText", "m = %1: s = %2, θ = %3; no measured maximum"),
    QT_TRANSLATE_NOOP("CoreText", "minimum m = %1: s = %2, θ = %3"),
    QT_TRANSLATE_NOOP("CoreText", "The theory needs one plane wave as the only source."),
    QT_TRANSLATE_NOOP("CoreText", "The theory needs one slit and no other obstacle."),
    QT_TRANSLATE_NOOP("CoreText", "The screen must lie wholly on one side of the slit."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The plane wave must come to the slit from the side away from the screen."),
    QT_TRANSLATE_NOOP("CoreText", "The theory needs a wave length."),
    QT_TRANSLATE_NOOP("CoreText", "Select one observer for the frequency sweep!"),
    QT_TRANSLATE_NOOP("CoreText", "'%1' is not valid and measures nothing!"),
    QT_TRANSLATE_NOOP("CoreText", "The number of steps must lie between 2 and %1!"),
    QT_TRANSLATE_NOOP("CoreText", "The sweep must stay between %1 Hz and %2 Hz: at the wave speed "
                                  "of %3 m/s the sources' wave length must lie between 0.2 and "
                                  "10 m!"),
    QT_TRANSLATE_NOOP("CoreText", "The sweep must end at a higher frequency than it starts!"),
    QT_TRANSLATE_NOOP("CoreText", "The field at %1 Hz can't be computed!"),
    // The colour bar's caption: how the top of its scale was chosen (field)
    QT_TRANSLATE_NOOP("CoreText", "auto"),
    QT_TRANSLATE_NOOP("CoreText", "fixed"),
    QT_TRANSLATE_NOOP("CoreText", "region"),
    // The property sheets' pages and the settings dialogs (dialogs): titles, labels, choices
    QT_TRANSLATE_NOOP("CoreText", "Spherical Wave Properties"),
    QT_TRANSLATE_NOOP("CoreText", "Plane Wave Properties"),
    QT_TRANSLATE_NOOP("CoreText", "Slit Properties"),
    QT_TRANSLATE_NOOP("CoreText", "Rectangle Properties"),
    QT_TRANSLATE_NOOP("CoreText", "Polygon Properties"),
    QT_TRANSLATE_NOOP("CoreText", "Circle Properties"),
    QT_TRANSLATE_NOOP("CoreText", "Observer Properties"),
    QT_TRANSLATE_NOOP("CoreText", "Screen Properties"),
    QT_TRANSLATE_NOOP("CoreText", "Text Properties"),
    QT_TRANSLATE_NOOP("CoreText", "Source Color:"),
    QT_TRANSLATE_NOOP("CoreText", "Wave Color:"),
    QT_TRANSLATE_NOOP("CoreText", "Returning Waves:"),
    QT_TRANSLATE_NOOP("CoreText", "Held: the source reflects them"),
    QT_TRANSLATE_NOOP("CoreText", "Transparent: they pass through"),
    QT_TRANSLATE_NOOP("CoreText", "Color:"),
    QT_TRANSLATE_NOOP("CoreText", "Frequency:"),
    QT_TRANSLATE_NOOP("CoreText", "Time Period:"),
    QT_TRANSLATE_NOOP("CoreText", "Wave Length:"),
    QT_TRANSLATE_NOOP("CoreText", "Amplitude:"),
    QT_TRANSLATE_NOOP("CoreText", "Phase:"),
    QT_TRANSLATE_NOOP("CoreText", "Start Angle:"),
    QT_TRANSLATE_NOOP("CoreText", "End Angle:"),
    QT_TRANSLATE_NOOP("CoreText", "Mid-point, X:"),
    QT_TRANSLATE_NOOP("CoreText", "Mid-point, Y:"),
    QT_TRANSLATE_NOOP("CoreText", "Center X:"),
    QT_TRANSLATE_NOOP("CoreText", "Center Y:"),
    QT_TRANSLATE_NOOP("CoreText", "Center, X:"),
    QT_TRANSLATE_NOOP("CoreText", "Center, Y:"),
    QT_TRANSLATE_NOOP("CoreText", "Position, X :"),
    QT_TRANSLATE_NOOP("CoreText", "Position, Y:"),
    QT_TRANSLATE_NOOP("CoreText", "Length:"),
    QT_TRANSLATE_NOOP("CoreText", "Width:"),
    QT_TRANSLATE_NOOP("CoreText", "Height:"),
    QT_TRANSLATE_NOOP("CoreText", "Radius:"),
    QT_TRANSLATE_NOOP("CoreText", "Orientation:"),
    QT_TRANSLATE_NOOP("CoreText", "Velocity:"),
    QT_TRANSLATE_NOOP("CoreText", "Type:"),
    QT_TRANSLATE_NOOP("CoreText", "Full"),
    QT_TRANSLATE_NOOP("CoreText", "Semi"),
    QT_TRANSLATE_NOOP("CoreText", "Quarter"),
    QT_TRANSLATE_NOOP("CoreText", "Texture:"),
    QT_TRANSLATE_NOOP("CoreText", "Smooth"),
    QT_TRANSLATE_NOOP("CoreText", "Coarse"),
    QT_TRANSLATE_NOOP("CoreText", "No. of Slits:"),
    QT_TRANSLATE_NOOP("CoreText", "Slit Width:"),
    QT_TRANSLATE_NOOP("CoreText", "Distance:"),
    QT_TRANSLATE_NOOP("CoreText", "Centre to centre:"),
    QT_TRANSLATE_NOOP("CoreText", "Substance:"),
    QT_TRANSLATE_NOOP("CoreText", "Glass"),
    QT_TRANSLATE_NOOP("CoreText", "Water"),
    QT_TRANSLATE_NOOP("CoreText", "Refraction:"),
    QT_TRANSLATE_NOOP("CoreText", "pixels = %1"),
    // The pages' checks (dialogs)
    QT_TRANSLATE_NOOP("CoreText", "X is outside the Workbench!"),
    QT_TRANSLATE_NOOP("CoreText", "Y is outside the Workbench!"),
    QT_TRANSLATE_NOOP("CoreText", "Frequency is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Wave length is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Wavelength is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Amplitude is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Phase is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Start angle is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "End angle is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "End angle is smaller than start angle!"),
    QT_TRANSLATE_NOOP("CoreText", "Length is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Width is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Height is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Radius is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Orientation is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Velocity is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Distance is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Slit width is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "N is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Refraction angle is out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Invalid slit!"),
    QT_TRANSLATE_NOOP("CoreText", "Invalid slit parameter!"),
    QT_TRANSLATE_NOOP("CoreText", "Invalid circle parameter!"),
    QT_TRANSLATE_NOOP("CoreText", "Invalid polygon parameter!"),
    QT_TRANSLATE_NOOP("CoreText", "Invalid screen parameter!"),
    QT_TRANSLATE_NOOP("CoreText", "Out of range!"),
    QT_TRANSLATE_NOOP("CoreText", "Please enter a number."),
    QT_TRANSLATE_NOOP("CoreText", "Please enter a number between %1 and %2."),
    QT_TRANSLATE_NOOP("CoreText", "Please enter a positive integer."),
    QT_TRANSLATE_NOOP("CoreText", "Please enter an integer."),
    QT_TRANSLATE_NOOP("CoreText", "Please enter no more than %1 characters."),
};

QString Translate(const char* english) {
    // The context must match the one used in the table; a text without a translation comes back as
    // the English.
    return QCoreApplication::translate("CoreText", english);
}

// A text of the table with parts to fill in, as a pattern that matches the English texts it
// makes.
struct Pattern {
    // The untranslated entry, kept to look up its translation once a line matches.
    const char* english;
    QRegularExpression match;
    // Counts only characters outside placeholders.
    int literalLength; // the longer the fixed text, the more particular the pattern
};

const std::vector<Pattern>& Patterns() {
    // The list is built on the first call and kept; the C++ static initialisation runs it once.
    static const std::vector<Pattern> patterns = [] {
        std::vector<Pattern> made;
        static const QRegularExpression placeholder("%[1-9]");
        for (const char* english : kCoreTexts) {
            const QString text = QString::fromUtf8(english);
            // Entries without placeholders need no pattern: TranslateLine finds them by exact
            // comparison.
            if (!text.contains(placeholder))
                continue;
            QString expression = "^";
            int literal = 0;
            qsizetype at = 0;
            for (auto it = placeholder.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch found = it.next();
                const QString fixed = text.mid(at, found.capturedStart() - at);
                // Each fixed stretch is escaped so characters such as '.' or '(' match themselves,
                // and each placeholder takes at least one character. The groups follow the
                // placeholders in the order they appear, which in this table is %1, %2, ..., so
                // group i fills %i.
                expression += QRegularExpression::escape(fixed) + "(.+?)";
                literal += static_cast<int>(fixed.size());
                at = found.capturedEnd();
            }
            // Anchoring both ends makes the whole line match, not a piece of it. Example: "Damaged
            // file: %1." becomes ^Damaged file: (.+?)\.$ with a literal length of 15.
            expression += QRegularExpression::escape(text.mid(at)) + "$";
            literal += static_cast<int>(text.size() - at);
            made.push_back({english, QRegularExpression(expression), literal});
        }
        // The most particular first: "m = %1: s = %2, θ = %3; no measured maximum" before
        // "m = %1: s = %2, θ = %3".
        std::stable_sort(made.begin(), made.end(), [](const Pattern& a, const Pattern& b) {
            return a.literalLength > b.literalLength;
        });
        return made;
    }();
    return patterns;
}

// Fills %1, %2, ... of a translated pattern in one pass (a part may itself hold "%1").
QString Fill(const QString& translated, const QStringList& parts) {
    // A single pass keeps "%1" inside a part from being replaced again. A % not followed by 1..9
    // is copied as it is, and a placeholder with no part becomes empty.
    QString result;
    for (qsizetype i = 0; i < translated.size(); ++i) {
        const QChar c = translated[i];
        if (c == '%' && i + 1 < translated.size() && translated[i + 1] >= '1' &&
            translated[i + 1] <= '9') {
            // Example: "'%1' is outside the Workbench!" with parts ["Box 2"] gives "'Box 2' is
            // outside the Workbench!"; index 0 is the first captured part.
            const qsizetype index = translated[i + 1].digitValue() - 1;
            result += index < parts.size() ? parts[index] : QString();
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

QString TranslateLine(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    // Comparing the UTF-8 bytes with each entry finds fixed texts, including those holding λ or θ,
    // before any pattern is tried.
    for (const char* english : kCoreTexts) {
        if (utf8 == english)
            return Translate(english);
    }
    for (const Pattern& pattern : Patterns()) {
        const QRegularExpressionMatch found = pattern.match.match(line);
        if (!found.hasMatch())
            continue;
        // A part of several words may be a text of the table ("out of memory"); a single word
        // is a name or a number and stays as it is.
        QStringList parts;
        // Example: "Can't open file \"a.wav\": the file could not be read." matches with parts
        // "a.wav" and "the file could not be read"; the second, holding spaces, is itself found in
        // the table and translated. Every pattern has fixed text, so a part is shorter than its
        // line and the recursion ends.
        for (int i = 1; i <= found.lastCapturedIndex(); ++i) {
            const QString part = found.captured(i);
            parts << (part.contains(' ') ? TranslateLine(part) : part);
        }
        return Fill(Translate(pattern.english), parts);
    }
    // Lines not in the table, such as names or numbers alone, pass through untouched.
    return line;
}

} // namespace

QString CoreText(const std::string& text) {
    // Splitting on '\n' lets a multi-line message be translated line by line; an empty line
    // matches nothing and stays empty.
    QStringList lines = QString::fromStdString(text).split('\n');
    for (QString& line : lines)
        line = TranslateLine(line);
    return lines.join('\n');
}
