/*
 * Implements the toolkit-free General page. Edits keep their values as text in display units and
 * are parsed back on demand, while combos write their selection through a pointer into a page
 * member. RunChecks rebuilds m_strError each time: number format first, then the position against
 * the Workbench extent, then the subclass's PageChecks, then the info lines. DrawPreview reruns
 * the checks and draws a copy of the object through a private view and document. ApplyToObject
 * refuses any text that is not a number before the subclass's StoreValues writes.
 */
#include "dialogs/generalpage.h"

#include "dialogs/numberfield.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/waveobj.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// GetText returns a reference, so an unknown id needs a string that outlives every call.
const std::string kNoText;

// The text of edit without the edit's own unit label after the number ("2.5 m" in metres).
std::string WithoutUnit(const PageEdit& edit) {
    std::string text = edit.text;
    // Trailing blanks go first, so "2.5 m  " still ends in the unit.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    // The unit is cut only from a longer text, so with unit "m" the text "2.5 m" becomes "2.5 ",
    // while a bare "m" stays as it is and fails to parse.
    if (!edit.unit.empty() && text.size() > edit.unit.size() &&
        text.compare(text.size() - edit.unit.size(), edit.unit.size(), edit.unit) == 0)
        text.resize(text.size() - edit.unit.size());
    return text;
}

} // namespace

GeneralPage::GeneralPage(CWaveObj& object)
    : m_strName(object.m_strName), m_bShowName(object.m_bShowName), m_bValid(object.m_bValid),
      m_nColor(object.m_nColor), m_pObject(&object) {
    // A detached object, or one whose view has no document, keeps the default CUnitSystem.
    if (object.m_pView && object.m_pView->GetDocument())
        m_units = object.m_pView->GetDocument()->m_units;
}

GeneralPage::~GeneralPage() = default;

PageEdit* GeneralPage::FindEdit(int id) {
    for (PageEdit& edit : m_edits)
        if (edit.id == id)
            return &edit;
    return nullptr;
}

const PageEdit* GeneralPage::FindEdit(int id) const {
    for (const PageEdit& edit : m_edits)
        if (edit.id == id)
            return &edit;
    return nullptr;
}

const std::string& GeneralPage::GetText(int id) const {
    const PageEdit* edit = FindEdit(id);
    return edit ? edit->text : kNoText;
}

void GeneralPage::SetText(int id, const std::string& text) {
    if (PageEdit* edit = FindEdit(id))
        edit->text = text;
}

int GeneralPage::GetComboIndex(int id) const {
    for (const PageCombo& combo : m_combos)
        if (combo.id == id)
            return *combo.index;
    return -1;
}

void GeneralPage::SetComboIndex(int id, int index) {
    // Every combo with this id is set, through its pointer into the page member.
    for (PageCombo& combo : m_combos)
        if (combo.id == id)
            *combo.index = index;
}

PageReaction GeneralPage::GetReaction(int id) const {
    // Name and Show name are page members rather than edits or combos, yet their changes still
    // redraw the preview.
    if (id == kCtlName || id == kCtlShowName)
        return PageReaction::Preview;
    if (const PageEdit* edit = FindEdit(id))
        return edit->reaction;
    for (const PageCombo& combo : m_combos)
        if (combo.id == id)
            return combo.reaction;
    return PageReaction::None;
}

void GeneralPage::RunChecks() {
    // Messages never carry over between runs.
    m_strError.clear();
    bool number = true;
    bool integer = true;
    // Each message appears at most once, however many fields fail: a count that fails clears
    // integer, any other failing edit clears number.
    for (const int id : NonNumberEdits()) {
        if (FindEdit(id)->integer)
            integer = false;
        else
            number = false;
    }
    if (!number)
        Fail(kMsgPageNumber);
    if (!integer)
        Fail(kMsgPageInteger);
    CVector2 vMin(0, 0);
    CVector2 vMax(0, 0);
    // A detached object is checked against the extent of a default view.
    if (m_pObject->m_pView) {
        m_pObject->m_pView->GetWorldExtent(vMin, vMax);
    } else {
        const CViewCore defaultView;
        defaultView.GetWorldExtent(vMin, vMax);
    }
    const CVector2 pos = Position();
    // The negated test also fails for NaN, which is what an unparsable X reads as.
    if (!(pos.x >= vMin.x && pos.x <= vMax.x))
        Fail("X is outside the Workbench!\n");
    if (!(pos.y >= vMin.y && pos.y <= vMax.y))
        Fail("Y is outside the Workbench!\n");
    // UpdateInfos comes after every check, so the read-only lines follow the current texts.
    PageChecks();
    UpdateInfos();
}

bool GeneralPage::IsNumberText(int id) const {
    const PageEdit* edit = FindEdit(id);
    if (!edit)
        return false;
    // Counts are read without stripping a unit label.
    if (edit->integer)
        return ReadIntField(edit->text).has_value();
    return ReadPageNumber(WithoutUnit(*edit)).has_value();
}

std::vector<int> GeneralPage::NonNumberEdits() const {
    std::vector<int> ids;
    for (const PageEdit& edit : m_edits)
        if (!IsNumberText(edit.id))
            ids.push_back(edit.id);
    return ids;
}

bool GeneralPage::ApplyToObject(MessageSink& messages) {
    // A text that is not a number must never reach the object as some number.
    if (!NonNumberEdits().empty())
        return false;
    // Reached only when every text parses, so Value never returns NaN inside StoreValues.
    return StoreValues(messages);
}

PreviewResult GeneralPage::DrawPreview(Canvas& dc, CSize size) {
    RunChecks();
    // Any failed check keeps the previous picture.
    if (!m_strError.empty())
        return PreviewResult::Unchanged;

    // The preview draws through a view of its own over a document that carries only the
    // mapping settings, so that scaling it never touches the Workbench's document.
    CWaveDoc previewDoc{ObjectFactory{}};
    CViewCore previewView;
    if (const CViewCore* view = m_pObject->m_pView) {
        // The copied view keeps the real view's mapping. SetDocument then points it at previewDoc,
        // which carries only the zoom, the world scale and the Workbench size.
        previewView = *view;
        if (const CWaveDoc* doc = view->GetDocument()) {
            previewDoc.m_dZoom = doc->m_dZoom;
            previewDoc.m_dWorldScale = doc->m_dWorldScale;
            previewDoc.m_sizeWorkbench = doc->m_sizeWorkbench;
        }
    }
    previewView.SetDocument(&previewDoc);
    // The copy has no message sink and is set to editing and not printing, whatever the real
    // view's state is.
    previewView.m_pMessages = nullptr;
    previewView.m_runState = kEditing;
    previewView.m_bPrinting = false;

    std::unique_ptr<CWaveObj> object = MakePreviewObject(previewView);
    if (!object)
        return PreviewResult::Unchanged;
    object->m_pView = &previewView;
    // The page's unstored name, flag and colour go onto the copy, so the preview shows the edits
    // the user has not yet applied.
    object->m_bShowName = m_bShowName;
    object->m_nColor = m_nColor;
    object->m_strName = m_strName;
    object->m_bSelected = false;

    dc.SetWindowOrigin(CPoint(0, 0));
    // The grey fill comes before the fit test, so an Empty result still leaves a grey canvas.
    dc.FillRect(CRect(0, 0, size.cx, size.cy), kPreviewBackground);

    const double factor = PreviewFitFactor(previewView, size);
    if (!std::isfinite(factor) || factor <= 0)
        return PreviewResult::Empty;
    // Only previewDoc is rescaled. UpdateDevicePoints then recomputes the copy's pixel position at
    // the new scale.
    previewDoc.m_dWorldScale *= factor;
    object->UpdateDevicePoints();
    // Moving the origin to m_ptPos minus half the size centres the object. With m_ptPos at (400,
    // 250) and a size of 200×100, the origin becomes (300, 200) and the object draws at (100, 50).
    dc.SetWindowOrigin(CPoint(object->m_ptPos.x - size.cx / 2, object->m_ptPos.y - size.cy / 2));
    object->Draw(dc);
    // Resetting the origin means later drawing on dc starts from zero again.
    dc.SetWindowOrigin(CPoint(0, 0));
    return PreviewResult::Drawn;
}

void GeneralPage::AddValueEdit(int id, const std::string& label, UnitQuantity quantity,
                               double value, PageReaction reaction) {
    PageEdit edit;
    edit.id = id;
    edit.label = label;
    edit.quantity = quantity;
    // FormatValue fills edit.unit with the display unit label, which WithoutUnit later strips back
    // off.
    edit.text = m_units.FormatValue(quantity, value, edit.unit);
    edit.reaction = reaction;
    m_edits.push_back(std::move(edit));
}

void GeneralPage::AddPlainEdit(int id, const std::string& label, const std::string& text,
                               int maxLength, PageReaction reaction) {
    PageEdit edit;
    edit.id = id;
    edit.label = label;
    edit.text = text;
    edit.maxLength = maxLength;
    edit.reaction = reaction;
    m_edits.push_back(std::move(edit));
}

void GeneralPage::AddCombo(int id, const std::string& label, int* index, PageReaction reaction,
                           std::vector<std::string> items) {
    PageCombo combo;
    combo.id = id;
    combo.label = label;
    // An empty item list marks a colour combo.
    combo.colour = items.empty();
    combo.items = std::move(items);
    combo.index = index;
    combo.reaction = reaction;
    m_combos.push_back(std::move(combo));
}

void GeneralPage::AddPositionEdits(const std::string& labelX, const std::string& labelY) {
    AddValueEdit(kCtlPosX, labelX, kQuantityDistance, m_pObject->m_vPos.x, PageReaction::Check);
    AddValueEdit(kCtlPosY, labelY, kQuantityDistance, m_pObject->m_vPos.y, PageReaction::Check);
}

double GeneralPage::Value(int id) const {
    const PageEdit* edit = FindEdit(id);
    if (!edit)
        return 0;
    // Returning NaN for unparsable text makes every range test `v >= lo && v <= hi` fail.
    constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
    if (edit->integer) {
        const std::optional<int> count = ReadIntField(edit->text);
        return count ? *count : kNotANumber;
    }
    const std::optional<double> number = ReadPageNumber(WithoutUnit(*edit));
    if (!number)
        return kNotANumber;
    // A quantity below zero marks a plain number, which is returned without unit conversion.
    if (edit->quantity < 0)
        return *number;
    return m_units.FromDisplay(edit->quantity, *number);
}

void GeneralPage::CheckRange(int id, double lo, double hi, const char* message) {
    const double v = Value(id);
    if (!(v >= lo && v <= hi))
        Fail(message);
    // The range is recorded whether or not the check passed, so the edit always shows its allowed
    // bounds.
    ShowRange(id, lo, hi);
}

void GeneralPage::ShowRange(int id, double lo, double hi) {
    PageEdit* edit = FindEdit(id);
    if (!edit)
        return;
    // The bounds as the user types them: in the edit's display unit.
    const auto shown = [&](double bound) {
        if (edit->quantity < 0)
            return CUnitSystem::FormatNumber(bound);
        std::string label;
        return m_units.FormatValue(edit->quantity, bound, label);
    };
    // Both bounds are formatted like the edit's text, and the unit label is appended once after
    // the pair.
    edit->range = shown(lo) + " \u2013 " + shown(hi);
    if (!edit->unit.empty())
        edit->range += " " + edit->unit;
}

void GeneralPage::AddInfo(int afterId, const std::string& label) {
    // The line's text stays empty until SetInfo fills it.
    m_infos.push_back({afterId, label, {}});
}

void GeneralPage::SetInfo(int afterId, const std::string& text) {
    for (PageInfo& info : m_infos)
        if (info.afterId == afterId)
            info.text = text;
}

std::string GeneralPage::FormatWithUnit(UnitQuantity quantity, double value) const {
    std::string label;
    const std::string number = m_units.FormatValue(quantity, value, label);
    return number + " " + label;
}

double GeneralPage::FitByLength(const CViewCore& view, CSize size, double k, double length) {
    // A length that maps to 0 pixels makes the divisor zero. The resulting factor is infinite or
    // NaN, and DrawPreview treats that as Empty.
    const int pixels = view.MetresToPixels(length);
    return size.cy / (k * pixels);
}

void GeneralPage::StoreCommon() const {
    // Subclasses call this only after their geometry setter has accepted the values.
    m_pObject->m_strName = m_strName;
    m_pObject->m_bShowName = m_bShowName;
    m_pObject->m_bValid = m_bValid;
    m_pObject->m_nColor = m_nColor;
}

int ParseCount(const std::string& text) {
    // Parsing stops at the first character that is not a digit, so "12abc" gives 12, while "" and
    // "-" give 0.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The clamp comes before the long long can overflow: "3000000000" gives INT_MAX and
        // "-3000000000" gives INT_MIN.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

std::optional<double> ReadPageNumber(const std::string& text) {
    if (const std::optional<double> number = ReadDoubleField(text))
        return number;
    // The fallback recognizes exactly three trimmed spellings: "inf", "+inf" and "-inf".
    std::string_view rest(text);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
        rest.remove_suffix(1);
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (rest == "inf" || rest == "+inf")
        return kInfinity;
    if (rest == "-inf")
        return -kInfinity;
    return std::nullopt;
}
