#pragma once
// The General page of an object's property sheet, without a toolkit: the page holds every
// numeric value as a text in the document's display units, checks the texts after each edit
// and collects the messages, draws a preview of the object onto a canvas and finally writes
// the values into the object. A dialog binding shows the page's controls and forwards edits.

#include "model/canvas.h"
#include "model/geometry.h"
#include "model/units.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CViewCore;
class CWaveObj;
class MessageSink;

/// What a page does when one of its controls changes.
enum class PageReaction {
    None,           ///< nothing until OK
    Check,          ///< read the controls and check, then show messages and the OK state
    Preview,        ///< redraw the preview (which reads and checks first)
    PreviewAndShow, ///< redraw the preview, then show messages and the OK state
    Coupling,       ///< rewrite the coupled wave texts from the edited one (sources)
    Substance,      ///< fill in the refractive index of the chosen substance (bodies)
};

/// Control ids shared by the pages.
enum PageControl {
    kCtlName = 1000,
    kCtlShowName = 1001,
    kCtlValid = 1002,
    kCtlColor = 1003,
    kCtlPosX = 1009,
    kCtlPosY = 1013,
    kCtlOrientation = 1021,
};

/// One edit control: its label, the value text (display units) and the unit label beside it.
struct PageEdit {
    int id = 0;
    std::string label;
    std::string text;
    std::string unit;     ///< empty when the edit has no unit label
    int quantity = -1;    ///< a UnitQuantity, or -1 for a plain number or a count
    int maxLength = 11;   ///< the control accepts no more characters than this
    bool integer = false; ///< a whole number (a count) rather than a decimal number
    PageReaction reaction = PageReaction::Check;
    /// The values the page's checks allow, in display units ("0.001 – 100 m"), for the
    /// sheet to show beside the edit; empty while no check names a range.
    std::string range;
};

/// A read-only line of a page: a value that follows from the edits, shown under one of them.
struct PageInfo {
    int afterId = 0;   ///< the edit it is shown under
    std::string label; ///< "Centre to centre:"
    std::string text;  ///< the value with its unit, or empty when it does not apply
};

/// One drop-down list: a colour combo (the eight table colours) or a plain list of items.
struct PageCombo {
    int id = 0;
    std::string label;
    bool colour = false;            ///< items are the colours of g_crColorTable
    std::vector<std::string> items; ///< the items of a plain combo
    int* index = nullptr;           // not owned: the page member that holds the selection
    PageReaction reaction = PageReaction::Preview;
};

/// How a preview request ended.
enum class PreviewResult {
    Unchanged, ///< a check failed or the object refused the values: the old picture stays
    Empty,     ///< the object has no size to fit (zero length, radius, velocity): grey only
    Drawn,     ///< the object was drawn centred on the grey background
};

/// The grey behind the preview.
inline constexpr Colour kPreviewBackground = Rgb(192, 192, 192);

/// Base of the General pages of the seven graphic objects.
class GeneralPage {
public:
    /// Builds the common texts from object (not owned; it must outlive the page).
    explicit GeneralPage(CWaveObj& object);
    virtual ~GeneralPage();
    GeneralPage(const GeneralPage&) = delete;
    GeneralPage& operator=(const GeneralPage&) = delete;

    /// The title of the sheet that holds the page.
    virtual std::string GetTitle() const = 0;
    /// The object being edited.
    CWaveObj& GetObject() const { return *m_pObject; }

    /// The page's edits and combos in the order they appear.
    std::vector<PageEdit>& Edits() { return m_edits; }
    /// The page's edits, read only.
    const std::vector<PageEdit>& Edits() const { return m_edits; }
    /// The page's colour and plain combos in the order they appear.
    const std::vector<PageCombo>& Combos() const { return m_combos; }
    /// The page's read-only lines, brought up to date by RunChecks.
    const std::vector<PageInfo>& Infos() const { return m_infos; }
    /// The edit with id, or null.
    PageEdit* FindEdit(int id);
    /// The edit with id, or null (read only).
    const PageEdit* FindEdit(int id) const;
    /// The text of edit id ("" for an unknown id).
    const std::string& GetText(int id) const;
    /// Replaces the text of edit id (the read direction of one control).
    void SetText(int id, const std::string& text);
    /// The selected index of combo id (-1 for an unknown id).
    int GetComboIndex(int id) const;
    /// Selects index in combo id (the read direction of one combo).
    void SetComboIndex(int id, int index);
    /// The reaction to a change of control id (name, check boxes, combos and edits).
    PageReaction GetReaction(int id) const;
    /// Whether edit id takes input now (the slit's distance needs more than one slit).
    virtual bool IsEditEnabled(int id) const { return true; }

    /// Parses the texts and runs the page's checks in order; m_strError collects the
    /// message of every failed check, one per line. A text that is not a number brings
    /// "Please enter a number." (a count: "Please enter an integer.") first, and fails the
    /// range check of its own value as well, which names the field. Every edit whose value a
    /// check bounds learns its range, and the read-only lines follow the edits.
    void RunChecks();
    /// Does edit id hold one number (blanks around it allowed, and the edit's unit label after
    /// it; a count: a whole number)?
    bool IsNumberText(int id) const;
    /// The edits whose texts are not numbers, in page order.
    std::vector<int> NonNumberEdits() const;
    /// OK may be pressed exactly when no check failed.
    bool IsOkEnabled() const { return m_strError.empty(); }

    /// The coupling reaction of the edited control id (only the source pages couple).
    virtual void Couple(int id) {}
    /// The substance reaction (only the bodies have a substance).
    virtual void ApplySubstance() {}

    /// Checks, then draws the object alone, centred and fitted, on a grey canvas of size
    /// pixels. The edited object and its document stay unchanged.
    PreviewResult DrawPreview(Canvas& dc, CSize size);
    /// Writes the page's values into the object. A geometry the object refuses is reported
    /// through messages and then nothing at all is stored; false in that case. A page with a
    /// text that is not a number stores nothing either.
    bool ApplyToObject(MessageSink& messages);
    /// The page's own part of ApplyToObject, with every text a number.
    virtual bool StoreValues(MessageSink& messages) = 0;

    std::string m_strName;
    bool m_bShowName = false;
    bool m_bValid = true;
    int m_nColor = 0;
    std::string m_strError;

protected:
    /// Adds an edit whose text is value (internal units) formatted in the display unit.
    void AddValueEdit(int id, const std::string& label, UnitQuantity quantity, double value,
                      PageReaction reaction);
    /// Adds an edit with a plain text (no unit label, no unit conversion).
    void AddPlainEdit(int id, const std::string& label, const std::string& text, int maxLength,
                      PageReaction reaction);
    /// Adds a colour combo or a plain combo bound to *index (a member of the page).
    void AddCombo(int id, const std::string& label, int* index, PageReaction reaction,
                  std::vector<std::string> items = {});
    /// Adds the position edits 1009 and 1013 with their labels.
    void AddPositionEdits(const std::string& labelX, const std::string& labelY);

    /// Edit id parsed in its quantity (internal units); a plain edit reads as a number. A text
    /// that is not a number reads as NaN, so that every range check refuses it.
    double Value(int id) const;
    /// The parsed position (1009, 1013), metres.
    CVector2 Position() const { return {Value(kCtlPosX), Value(kCtlPosY)}; }
    /// Appends message unless lo <= edit id <= hi; the edit's range becomes [lo, hi] (internal
    /// units).
    void CheckRange(int id, double lo, double hi, const char* message);
    /// Edit id's range becomes [lo, hi] (internal units), shown beside it.
    void ShowRange(int id, double lo, double hi);
    /// Adds a read-only line under edit afterId.
    void AddInfo(int afterId, const std::string& label);
    /// Sets the text of the read-only line under edit afterId.
    void SetInfo(int afterId, const std::string& text);
    /// Brings the read-only lines up to date from the edits (after the checks).
    virtual void UpdateInfos() {}
    /// A value of quantity (internal units) as the page shows it: number and unit label.
    std::string FormatWithUnit(UnitQuantity quantity, double value) const;
    /// Appends message to m_strError.
    void Fail(const char* message) { m_strError += message; }
    /// The checks after X and Y, in the page's order.
    virtual void PageChecks() = 0;

    /// A new object of the edited class attached to view, holding the page's geometry; null
    /// when the object refuses it.
    virtual std::unique_ptr<CWaveObj> MakePreviewObject(CViewCore& view) const = 0;
    /// The factor applied to the world scale so that the object fills its share of a preview
    /// of size pixels; view is at the unchanged scale. Not finite for a zero length.
    virtual double PreviewFitFactor(const CViewCore& view, CSize size) const = 0;
    /// The height of size over k times length in whole pixels of view.
    static double FitByLength(const CViewCore& view, CSize size, double k, double length);

    /// Stores the name, the two flags and the colour index into the object.
    void StoreCommon() const;

    CWaveObj* m_pObject; // not owned
    CUnitSystem m_units;

private:
    std::vector<PageEdit> m_edits;
    std::vector<PageCombo> m_combos;
    std::vector<PageInfo> m_infos;
};

/// The decimal integer at the start of text: blanks, an optional sign, digits; 0 without
/// digits. Values beyond the int range are clamped.
int ParseCount(const std::string& text);
/// The number a page's edit holds: one decimal number with blanks around it, or "inf" with
/// an optional sign (what the pages write for an infinite coupled value); nullopt otherwise.
std::optional<double> ReadPageNumber(const std::string& text);
/// The message line of a page text that is not a number.
inline constexpr char kMsgPageNumber[] = "Please enter a number.\n";
/// The message line of a page count that is not a whole number.
inline constexpr char kMsgPageInteger[] = "Please enter an integer.\n";
/// The widest angle the pages accept, a little below two pi (radians).
inline constexpr double kPageAngleLimit = kw::kCompatibleTwoPi;
