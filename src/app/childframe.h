#pragma once
// One document window of the main frame: an MDI sub-window that owns an experiment document
// and the Workbench view showing it.

#include "model/wavedoc.h"

#include <QMdiSubWindow>
#include <QRect>
#include <QString>

#include <memory>

/// The file dialogs' filter of experiment files.
inline constexpr const char* kFileFilter = QT_TRANSLATE_NOOP("CChildFrame", "Wave Files (*.wve)");

class CWaveView;
class QCloseEvent;
class QMoveEvent;
class QResizeEvent;

/// An MDI child window holding one document and its one CWaveView.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    /// Takes ownership of doc and makes the view on it.
    explicit CChildFrame(std::unique_ptr<CWaveDoc> doc, QWidget* parent = nullptr);
    ~CChildFrame() override;

    /// The document shown (owned).
    CWaveDoc* GetDocument() const { return m_pDoc.get(); }
    /// The view (owned by the widget tree).
    CWaveView* GetView() const { return m_pView; }

    /// The file of the document, empty for a new one.
    QString FilePath() const { return m_strPath; }
    void SetFilePath(const QString& path) { m_strPath = path; }

    /// Makes the window title from the document title (with the zoom) and [*] for the
    /// modified flag.
    void UpdateTitle();

    /// Saves to the document's file, asking for one when it has none; true when saved.
    bool Save();
    /// Asks for a file and saves there; true when saved.
    bool SaveAs();
    /// Saves to path; shows a failure in a message box; true when saved.
    bool SaveTo(const QString& path);
    /// For a modified document asks whether to save; false when the user cancels.
    bool MaybeSave();
    /// Closes the window and its document without asking to save (Revert).
    void CloseWithoutAsking();

    /// Takes the window placement saved in the document, if it holds one: the normal
    /// position and size, and whether the window is maximised or minimised.
    void ApplyPlacement();
    /// The window's current placement, as the document saves it.
    WindowPlacement CurrentPlacement() const;

    /// Maximises the window because it is the only one (New, Open). Until the user changes
    /// the window's state, saving keeps the placement the document had: the program's choice
    /// is not written into the file.
    void MaximiseForFit();
    /// Is the window maximised by MaximiseForFit, untouched since?
    bool IsMaximisedForFit() const { return m_bMaximisedForFit; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<CWaveDoc> m_pDoc;
    CWaveView* m_pView = nullptr; // owned by the widget tree
    QString m_strPath;
    bool m_bCloseWithoutAsking = false;
    bool m_bMaximisedForFit = false;
    /// The position and size of the window when last neither maximised nor minimised.
    QRect m_rcNormal;
};
