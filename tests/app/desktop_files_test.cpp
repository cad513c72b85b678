// The desktop integration files: the desktop entry opens .wve files of the type the
// shared-mime-info file declares, with the program's icon.
#include <QFile>
#include <QSettings>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QString Resource(const char* path) {
    return QString(KW_SOURCE_DIR) + "/res/" + path;
}

struct MimeType {
    QString type, comment, glob, icon;
};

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
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return mime;
}

TEST(DesktopFiles, MimeTypeDeclaresWaveDocuments) {
    const MimeType mime = ReadMimeFile();
    EXPECT_EQ(mime.type, "application/x-wave-document");
    EXPECT_EQ(mime.comment, "Wave Document");
    EXPECT_EQ(mime.glob, "*.wve");
    EXPECT_EQ(mime.icon, "orvendale-waves");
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
