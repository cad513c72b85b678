// The desktop integration files: the desktop entry opens .wve files of the type the
// shared-mime-info file declares, with the program's icon; the type's magic rule, evaluated
// here as the desktop's MIME database would, knows every experiment file by its first bytes.
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QString Resource(const char* path) {
    return QString(KW_SOURCE_DIR) + "/res/" + path;
}

// One <match> of a magic rule: it holds when its own test passes and, if it has nested
// matches, at least one of them holds too.
struct MagicMatch {
    QString type;
    qint64 offset = 0;
    QByteArray value;
    std::vector<MagicMatch> nested;

    bool Holds(const QByteArray& file) const {
        QByteArray expected = value;
        if (type == QLatin1String("byte"))
            expected = QByteArray(1, static_cast<char>(value.toInt(nullptr, 0)));
        else if (type != QLatin1String("string"))
            return false; // this file uses no other kind
        if (file.mid(offset, expected.size()) != expected)
            return false;
        if (nested.empty())
            return true;
        for (const MagicMatch& m : nested)
            if (m.Holds(file))
                return true;
        return false;
    }
    // The bytes from the file's start that the match and those nested in it look at.
    qint64 Extent() const {
        qint64 extent = offset + (type == QLatin1String("byte") ? 1 : value.size());
        for (const MagicMatch& m : nested)
            extent = std::max(extent, m.Extent());
        return extent;
    }
};

struct MimeType {
    QString type, comment, glob, icon;
    QStringList aliases;
    std::vector<MagicMatch> magic; // any of them
};

MagicMatch ReadMatch(QXmlStreamReader& xml) {
    MagicMatch match;
    match.type = xml.attributes().value("type").toString();
    match.offset = xml.attributes().value("offset").toLongLong();
    match.value = xml.attributes().value("value").toLatin1();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("match"))
            match.nested.push_back(ReadMatch(xml));
        else
            xml.skipCurrentElement();
    }
    return match;
}

MimeType ReadMimeFile() {
    QFile file(Resource("desktop/orvendale-waves.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    MimeType mime;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            mime.type = xml.attributes().value("type").toString();
        else if (xml.name() == QLatin1String("comment"))
            mime.comment = xml.readElementText();
        else if (xml.name() == QLatin1String("glob"))
            mime.glob = xml.attributes().value("pattern").toString();
        else if (xml.name() == QLatin1String("generic-icon"))
            mime.icon = xml.attributes().value("name").toString();
        else if (xml.name() == QLatin1String("alias"))
            mime.aliases << xml.attributes().value("type").toString();
        else if (xml.name() == QLatin1String("match"))
            mime.magic.push_back(ReadMatch(xml));
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return mime;
}

bool MagicHolds(const MimeType& mime, const QByteArray& file) {
    for (const MagicMatch& m : mime.magic)
        if (m.Holds(file))
            return true;
    return false;
}

TEST(DesktopFiles, MimeTypeDeclaresWaveDocuments) {
    const MimeType mime = ReadMimeFile();
    EXPECT_EQ(mime.type, kWaveMimeType);
    EXPECT_EQ(mime.type, "application/x-kestro-orvendale-wave");
    EXPECT_EQ(mime.comment, "Wave Document");
    EXPECT_EQ(mime.glob, "*.wve");
    EXPECT_EQ(mime.icon, "orvendale-waves");
    // Associations made with the name the file type had before still hold.
    EXPECT_EQ(mime.aliases, QStringList{"application/x-wave-document"});
}

TEST(DesktopFiles, TheMagicRuleKnowsEveryExperimentFileByItsFirst22Bytes) {
    const MimeType mime = ReadMimeFile();
    ASSERT_EQ(mime.magic.size(), 1u);
    EXPECT_EQ(mime.magic.front().Extent(), 22);

    const QStringList examples = QDir(KW_EXAMPLES_DIR).entryList({"*.wve"}, QDir::Files);
    ASSERT_FALSE(examples.isEmpty());
    for (const QString& name : examples) {
        QFile file(QDir(KW_EXAMPLES_DIR).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(MagicHolds(mime, file.read(64))) << name.toStdString();
    }
    CWaveDoc doc(WaveObjectFactory());
    const std::vector<std::uint8_t> saved = doc.SaveToBytes();
    const QByteArray newDocument(reinterpret_cast<const char*>(saved.data()),
                                 static_cast<qsizetype>(saved.size()));
    EXPECT_TRUE(MagicHolds(mime, newDocument));
    // The header alone decides: another version is still an experiment file (which the
    // program then refuses with its version message).
    QByteArray otherVersion = newDocument;
    otherVersion[23] = 2;
    EXPECT_TRUE(MagicHolds(mime, otherVersion));

    QByteArray otherLength = newDocument;
    otherLength[0] = 22;
    QByteArray otherLetter = newDocument;
    otherLetter[21] = 'X';
    for (const QByteArray& other :
         {QByteArray("Kestro Wave Workbench"), QByteArray("\x15Kestro Wave"), otherLength,
          otherLetter, QByteArray("\x89PNG\r\n\x1a\n"), QByteArray()})
        EXPECT_FALSE(MagicHolds(mime, other)) << other.toStdString();
}

TEST(DesktopFiles, DesktopEntryOpensThatType) {
    QSettings entry(Resource("desktop/orvendale-waves.desktop"), QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    EXPECT_EQ(entry.value("Type").toString(), "Application");
    EXPECT_EQ(entry.value("Name").toString(), "Kestro Orvendale Waves");
    EXPECT_EQ(entry.value("Exec").toString(), "orvendale-waves %f");
    EXPECT_EQ(entry.value("Icon").toString(), "orvendale-waves");
    EXPECT_TRUE(entry.value("MimeType").toString().split(';').contains(ReadMimeFile().type));
    EXPECT_TRUE(QFile::exists(Resource("app/orvendale-waves.png")));
}

} // namespace
