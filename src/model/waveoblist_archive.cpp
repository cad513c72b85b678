// The object list in the archive: a count, then one object reference per object, head first.
#include "model/waveoblist.h"

#include <cstring>
#include <string>

namespace {

// The type codes each saved class may carry. Code elsewhere relies on the type code telling
// the class, so an object whose code belongs to another class is refused. Classes not named
// here are not checked.
bool TypeFitsClass(const char* className, int type) {
    struct ClassTypes {
        const char* name;
        int type;
        int otherType;
    };
    static constexpr ClassTypes kTable[] = {
        {"CWavePlane", kTypePlane, kTypePlane},    {"CWaveSphere", kTypeSphere, kTypeSphere},
        {"CWaveSlit", kTypeSlit, kTypeSlit},       {"CWavePolygon", kTypeRect, kTypePolygon},
        {"CWaveCircle", kTypeCircle, kTypeCircle}, {"CWaveObserver", kTypeObserver, kTypeObserver},
        {"CWaveScreen", kTypeScreen, kTypeScreen}, {"CWaveText", kTypeText, kTypeText},
    };
    for (const auto& entry : kTable) {
        if (std::strcmp(entry.name, className) == 0)
            return type == entry.type || type == entry.otherType;
    }
    return true;
}

void StoreItems(CArchive& ar, const CWaveObList::Items& items) {
    // A class's schema is written with its first object: it is the highest of all its objects.
    for (const auto& obj : items)
        ar.RaiseClassSchema(obj->GetClassName(), obj->GetSchema());
    ar.WriteCount(static_cast<std::uint32_t>(items.size()));
    for (const auto& obj : items)
        ar.WriteObject(obj.get());
}

} // namespace

void CWaveObList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        StoreItems(ar, m_items);
        return;
    }
    const std::uint32_t count = ar.ReadCount();
    // Every reference takes at least its two-byte tag: a count the rest of the data cannot
    // hold is refused before anything is reserved.
    ar.RequireRemaining(count, 2);
    Items loaded;
    loaded.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CWaveObj> obj = ar.ReadObject();
        if (!obj)
            throw ArchiveError("the object list holds an empty reference");
        if (!TypeFitsClass(obj->GetClassName(), obj->m_nType)) {
            throw ArchiveError("an object of class " + std::string(obj->GetClassName()) +
                               " has the type code " + std::to_string(obj->m_nType));
        }
        loaded.push_back(std::move(obj));
    }
    // Loading appends; the list changes only once every object has been read.
    for (auto& obj : loaded)
        m_items.push_back(std::move(obj));
}

std::unique_ptr<CWaveObList> CWaveObList::Clone(CViewCore* pView,
                                                const ObjectFactory& factory) const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(1024);
    {
        CArchive out(bytes);
        StoreItems(out, m_items);
    }
    auto copy = std::make_unique<CWaveObList>();
    CArchive in(bytes, factory);
    copy->Serialize(in);
    copy->SetView(pView);
    return copy;
}
