/*
 * Turns the selected Workbench objects into bytes and back, and moves those bytes through the
 * system clipboard. EncodeSelectedObjects clones the list, drops the unselected objects and
 * serialises the rest with the file's list encoding; DecodeObjects reads such bytes back and
 * reports damage as a failed result instead of throwing. The clipboard functions write the same
 * bytes under both MIME types and read the newer type first.
 */
#include "view/clipboard.h"

#include "model/wavedocfile.h"
#include "model/waveoblist.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include <string>
#include <utility>

std::vector<std::uint8_t> EncodeSelectedObjects(const CWaveObList& list,
                                                const ObjectFactory& factory) {
    // A copy of the list less its unselected objects is written exactly as the file writes
    // its object list, so the clipboard and the file share one encoding.
    std::unique_ptr<CWaveObList> selected = list.Clone(nullptr, factory);
    // Unselected objects are collected first and removed afterwards, so the list is not changed
    // while Objects() is being walked.
    std::vector<CWaveObj*> unselected;
    for (const auto& obj : selected->Objects())
        if (!obj->m_bSelected)
            unselected.push_back(obj.get());
    for (CWaveObj* obj : unselected)
        selected->Remove(obj);

    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes);
    // An ArchiveError from writing is not caught here and reaches the caller.
    selected->Serialize(ar);
    return bytes;
}

kw::Result<std::unique_ptr<CWaveObList>> DecodeObjects(std::span<const std::uint8_t> bytes,
                                                       const ObjectFactory& factory) {
    // The same bound as for experiment files: nothing larger is read at all.
    if (bytes.size() > kMaxWaveFileBytes)
        return kw::Fail(QCoreApplication::translate("Clipboard", "the data is larger than %1 MiB")
                            .arg(kMaxWaveFileBytes >> 20)
                            .toStdString());
    auto list = std::make_unique<CWaveObList>();
    try {
        CArchive ar(bytes, factory);
        list->Serialize(ar);
        // Bytes left over after a complete list count as damage, so only input consumed exactly is
        // accepted.
        if (ar.Remaining() != 0) {
            return kw::Fail(QCoreApplication::translate(
                                "Clipboard", "%1 unexpected bytes follow the last object")
                                .arg(ar.Remaining())
                                .toStdString());
        }
    } catch (const ArchiveError& e) {
        // Read errors from the archive become the failure's message.
        return kw::Fail(e.what());
    }
    return list;
}

void PutObjectsOnClipboard(const std::vector<std::uint8_t>& bytes) {
    auto* data = new QMimeData; // handed over to the clipboard
    const QByteArray objects(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
    data->setData(QString::fromLatin1(kWaveMimeType), objects);
    data->setData(QString::fromLatin1(kOldWaveMimeType), objects);
    QGuiApplication::clipboard()->setMimeData(data);
}

bool ClipboardHoldsObjects() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasFormat(QString::fromLatin1(kWaveMimeType)) ||
                    data->hasFormat(QString::fromLatin1(kOldWaveMimeType)));
}

QByteArray ClipboardObjectBytes() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return {};
    // The newer type wins when both are present.
    for (const char* type : {kWaveMimeType, kOldWaveMimeType})
        if (data->hasFormat(QString::fromLatin1(type)))
            return data->data(QString::fromLatin1(type));
    return {};
}
