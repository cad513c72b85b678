// The manual's pages are well-formed: every element closed in order, every entity known and
// whole, and no sentence said twice on a page (the marks an edit that went astray leaves).
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString HelpFolder() {
    return QString(KW_SOURCE_DIR) + "/res/help";
}

QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The problems of one page's markup: unclosed, stray or crossed elements and broken entities.
QStringList MarkupProblems(const QString& html) {
    static const QSet<QString> kVoid = {"link", "br", "img", "hr", "meta", "input"};
    static const QSet<QString> kEntities = {
        "amp", "lt",   "gt",    "quot",  "nbsp",  "minus",  "deg",    "pi",     "lambda", "theta",
        "phi", "sup2", "sup3",  "ndash", "mdash", "times",  "middot", "rarr",   "larr",   "asymp",
        "le",  "ge",   "Delta", "omega", "radic", "hellip", "micro",  "plusmn", "alpha",  "beta"};
    QStringList problems;
    QStringList open;
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)([^>]*)>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2).toLower();
        if (kVoid.contains(name))
            continue;
        if (m.captured(1).isEmpty()) {
            open.push_back(name);
        } else if (open.isEmpty() || open.back() != name) {
            problems << QStringLiteral("</%1> closes %2")
                            .arg(name, open.isEmpty() ? "nothing" : open.back());
            return problems;
        } else {
            open.pop_back();
        }
    }
    if (!open.isEmpty())
        problems << QStringLiteral("unclosed <%1>").arg(open.join("> <"));
    static const QRegularExpression entity(QStringLiteral("&([A-Za-z0-9#]*);?"));
    for (auto it = entity.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        const bool numeric = name.startsWith('#') && name.size() > 1;
        if (!m.captured(0).endsWith(';') || (!numeric && !kEntities.contains(name)))
            problems << QStringLiteral("entity %1").arg(m.captured(0));
    }
    // An entity that lost its ampersand runs into the word before it ("angletheta;").
    static const QRegularExpression lost(
        QStringLiteral("[A-Za-z](theta|lambda|phi|minus|deg|sup2|ndash|mdash);"));
    for (auto it = lost.globalMatch(html); it.hasNext();)
        problems
            << QStringLiteral("an entity without its ampersand: %1").arg(it.next().captured(0));
    return problems;
}

// The page's text without markup, its entities as single characters.
QString PlainText(const QString& html) {
    QString text = html;
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QRegularExpression(QStringLiteral("&[A-Za-z0-9#]+;")), QStringLiteral("_"));
    return text.simplified();
}

} // namespace

TEST(HelpPages, AreWellFormedAndSayNoSentenceTwice) {
    const QStringList pages = QDir(HelpFolder()).entryList({"*.html"}, QDir::Files, QDir::Name);
    ASSERT_GE(pages.size(), 8);
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString html = Read(HelpFolder() + "/" + page);
        ASSERT_FALSE(html.isEmpty());
        const QStringList problems = MarkupProblems(html);
        EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();

        // Sentences of six words or more, each once.
        QSet<QString> seen;
        const QStringList sentences =
            PlainText(html).split(QRegularExpression(QStringLiteral("(?<=[.!?:;])\\s+")));
        for (const QString& sentence : sentences) {
            if (sentence.split(' ', Qt::SkipEmptyParts).size() < 6)
                continue;
            EXPECT_FALSE(seen.contains(sentence)) << "said twice: " << sentence.toStdString();
            seen.insert(sentence);
        }
        // Nor a long run of words twice within one sentence, as a pasted duplicate leaves.
        const QStringList words = PlainText(html).split(' ', Qt::SkipEmptyParts);
        QSet<QString> runs;
        constexpr int kRun = 9;
        for (int i = 0; i + kRun <= words.size(); ++i) {
            const QString run = words.mid(i, kRun).join(' ');
            EXPECT_FALSE(runs.contains(run)) << "repeated: " << run.toStdString();
            runs.insert(run);
        }
    }
}

// The fault this test was written for is caught: the garbled sentence of an earlier manual.
TEST(HelpPages, TheCheckFindsADuplicatedSentenceAndALostAmpersand) {
    const QString garbled = QStringLiteral(
        "<html><body><p>Below the plot each predicted order is listed with its position s along "
        "the screen and its angle Below the plot each predicted order is listed with its "
        "position along the screen and its angletheta;, beside the maximum.</p></body></html>");
    EXPECT_FALSE(MarkupProblems(garbled).isEmpty());
    const QStringList words = PlainText(garbled).split(' ', Qt::SkipEmptyParts);
    bool repeated = false;
    QSet<QString> runs;
    for (int i = 0; i + 9 <= words.size(); ++i) {
        const QString run = words.mid(i, 9).join(' ');
        repeated = repeated || runs.contains(run);
        runs.insert(run);
    }
    EXPECT_TRUE(repeated);
    EXPECT_FALSE(MarkupProblems(QStringLiteral("<p>a <b>b</p></b>")).isEmpty());
    EXPECT_TRUE(MarkupProblems(QStringLiteral("<p>&lambda; = 0.25 m<br></p>")).isEmpty());
}
