/*
 * Shares the substance combo and the Refraction edit between the body pages, and copies an object
 * by writing it into a byte buffer with CArchive and reading those bytes into a fresh object of
 * the same class. ApplySubstance rewrites the Refraction text from the combo's current index.
 * CheckRefraction ends each body page's checks.
 */
#include "dialogs/bodypage.h"

#include "dialogs/substance.h"
#include "model/archive.h"
#include "model/waveobj.h"
#include "objects/registry.h"

#include <cstdint>
#include <vector>

BodyPage::BodyPage(CWaveObj& object, int substance)
    : GeneralPage(object), m_nSubstance(substance) {}

void BodyPage::AddSubstanceControls(double refraction) {
    AddCombo(kCtlSubstance, "Substance:", &m_nSubstance, PageReaction::Substance, SubstanceNames());
    AddPlainEdit(kCtlRefraction, "Refraction:", CUnitSystem::FormatNumber(refraction), 11,
                 PageReaction::Check);
}

void BodyPage::ApplySubstance() {
    // m_nSubstance is already the new selection, since the combo writes its index straight into
    // this member.
    SetText(kCtlRefraction, CUnitSystem::FormatNumber(SubstanceRefraction(m_nSubstance)));
}

void BodyPage::CheckRefraction() {
    // CheckRange appends the message for a value outside [0, 10000] or one that is not a number,
    // and in both cases records the range to show beside the edit.
    CheckRange(kCtlRefraction, 0, 10000, "Refraction angle is out of range!\n");
}

std::unique_ptr<CWaveObj> CopyThroughArchive(const CWaveObj& body, CViewCore& view) {
    std::vector<std::uint8_t> bytes;
    {
        CArchive out(bytes);
        // Serialize only reads the object while storing.
        const_cast<CWaveObj&>(body).Serialize(out);
    }
    // A class that CreateWaveObject cannot make, or bytes that throw ArchiveError while reading,
    // give null.
    std::unique_ptr<CWaveObj> copy = CreateWaveObject(body.GetClassName());
    if (!copy)
        return nullptr;
    try {
        CArchive in(bytes, WaveObjectFactory());
        copy->Serialize(in);
    } catch (const ArchiveError&) {
        return nullptr;
    }
    // The copy draws through the caller's view rather than through the original's view.
    copy->m_pView = &view;
    return copy;
}
