#pragma once
// One document window of the main frame: an MDI sub-window that owns an experiment document
// and the Workbench view showing it.

#include <QMdiSubWindow>
#include <QString>

#include <memory>

class CWaveDoc;
class CWaveView;
class QCloseEvent;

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<CWaveDoc> m_pDoc;
    CWaveView* m_pView = nullptr; // owned by the widget tree
    QString m_strPath;
    bool m_bCloseWithoutAsking = false;
};
