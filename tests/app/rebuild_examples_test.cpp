// Every example experiment made again by hand in the main window: the settings as the
// settings dialogs store them, every object drawn with its tool by real mouse events (at
// zoom 1 and zoomed in) and finished as its property sheet would on OK; then the result is
// compared with the example file, saved, reopened, printed to a one-page PDF, and copied into
// a new document through the clipboard.
#include "app/childframe.h"
#include "app/mainframe.h"
#include "dialogs/printsizemodel.h"
#include "dialogs/runningdisplaymodel.h"
#include "dialogs/unitsmodel.h"
#include "dialogs/wavespeedmodel.h"
#include "dialogs/workbenchsizemodel.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "model/wavedocfile.h"
#include "objects/registry.h"
#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"
#include "objects/wavetext.h"
#include "view/printcheck.h"
#include "view/printing.h"
#include "view/waveview.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QMouseEvent>
#include <QPoint>
#include <QPrinter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const char* const kExamples[] = {
    "doppler.wve",
    "double-slit.wve",
    "glass-block.wve",
    "glass-disc.wve",
    "half-and-quarter-discs.wve",
    "point-source.wve",
    "sector-source.wve",
    "single-slit.wve",
    "smooth-and-coarse-slits.wve",
    "two-sources.wve",
};

// Angles made from mouse points are off by at most atan(1 / 100) for the shortest line the
// examples draw (100 pixels); a wrong quadrant, sign or a doubled angle is far outside.
constexpr double kAngleTolerance = 0.02;

/// The distance of two angles on the circle, radians (0 to pi).
double AngleDifference(double a, double b) {
    const double d = std::remainder(a - b, kw::kCompatibleTwoPi);
    return std::fabs(d);
}

/// Both coordinates within tolerance.
void ExpectNearVector(CVector2 got, CVector2 want, double tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what << ".x";
    EXPECT_NEAR(got.y, want.y, tolerance) << what << ".y";
}

/// Within tolerance on the circle.
void ExpectNearAngle(double got, double want, double tolerance, const char* what) {
    EXPECT_LE(AngleDifference(got, want), tolerance) << what << ": " << got << " vs " << want;
}

/// Compares two objects of the same class field by field: lengths and positions within
/// `length` metres, angles within `angle` radians, everything else exactly.
void ExpectSameObject(CWaveObj& got, CWaveObj& want, double length, double angle) {
    ASSERT_STREQ(got.GetClassName(), want.GetClassName());
    SCOPED_TRACE(want.m_strName);
    EXPECT_EQ(got.m_strName, want.m_strName);
    EXPECT_EQ(got.m_nType, want.m_nType);
    EXPECT_EQ(got.m_bSelected, want.m_bSelected);
    EXPECT_EQ(got.m_bShowName, want.m_bShowName);
    EXPECT_EQ(got.m_bValid, want.m_bValid);
    EXPECT_EQ(got.m_nColor, want.m_nColor);
    ExpectNearVector(got.m_vPos, want.m_vPos, length, "m_vPos");
    ExpectNearAngle(got.m_dAngle, want.m_dAngle, angle, "m_dAngle");

    if (auto* g = dynamic_cast<CWaveSphere*>(&got)) {
        auto& w = dynamic_cast<CWaveSphere&>(want);
        ExpectNearAngle(g->m_dAperture, w.m_dAperture, angle, "m_dAperture");
        EXPECT_EQ(g->m_dFrequency, w.m_dFrequency);
        EXPECT_EQ(g->m_dAmplitude, w.m_dAmplitude);
        EXPECT_EQ(g->m_dPhase, w.m_dPhase);
        EXPECT_EQ(g->m_nWaveColor, w.m_nWaveColor);
    } else if (auto* g = dynamic_cast<CWavePlane*>(&got)) {
        auto& w = dynamic_cast<CWavePlane&>(want);
        ExpectNearVector(g->m_vEnd1, w.m_vEnd1, length, "m_vEnd1");
        ExpectNearVector(g->m_vEnd2, w.m_vEnd2, length, "m_vEnd2");
        EXPECT_EQ(g->m_dFrequency, w.m_dFrequency);
        EXPECT_EQ(g->m_dAmplitude, w.m_dAmplitude);
        EXPECT_EQ(g->m_dPhase, w.m_dPhase);
        EXPECT_EQ(g->m_nWaveColor, w.m_nWaveColor);
    } else if (auto* g = dynamic_cast<CWaveSlit*>(&got)) {
        auto& w = dynamic_cast<CWaveSlit&>(want);
        EXPECT_EQ(g->m_nSlits, w.m_nSlits);
        // Width and distance are typed in the sheet; they only pass through a unit conversion.
        EXPECT_NEAR(g->m_dSlitWidth, w.m_dSlitWidth, 1e-12);
        EXPECT_NEAR(g->m_dSlitDistance, w.m_dSlitDistance, 1e-12);
        ExpectNearVector(g->m_vEnd1, w.m_vEnd1, length, "m_vEnd1");
        ExpectNearVector(g->m_vEnd2, w.m_vEnd2, length, "m_vEnd2");
        EXPECT_EQ(g->m_nTexture, w.m_nTexture);
    } else if (auto* g = dynamic_cast<CWavePolygon*>(&got)) {
        auto& w = dynamic_cast<CWavePolygon&>(want);
        ASSERT_EQ(g->m_nVertices, w.m_nVertices);
        ASSERT_EQ(g->m_pVertices.size(), w.m_pVertices.size());
        for (std::size_t i = 0; i < w.m_pVertices.size(); ++i) {
            SCOPED_TRACE("vertex " + std::to_string(i));
            ExpectNearVector(g->m_pVertices[i], w.m_pVertices[i], length, "vertex");
        }
        EXPECT_EQ(g->m_pTriangles, w.m_pTriangles);
        EXPECT_EQ(g->m_nReserved, w.m_nReserved);
        EXPECT_EQ(g->m_nSubstance, w.m_nSubstance);
        EXPECT_EQ(g->m_dRefraction, w.m_dRefraction);
    } else if (auto* g = dynamic_cast<CWaveCircle*>(&got)) {
        auto& w = dynamic_cast<CWaveCircle&>(want);
        EXPECT_NEAR(g->m_dRadius, w.m_dRadius, length);
        EXPECT_EQ(g->m_dRefraction, w.m_dRefraction);
        EXPECT_EQ(g->m_nReserved, w.m_nReserved);
        EXPECT_EQ(g->m_nSubstance, w.m_nSubstance);
        EXPECT_EQ(g->m_nShape, w.m_nShape);
    } else if (auto* g = dynamic_cast<CWaveObserver*>(&got)) {
        auto& w = dynamic_cast<CWaveObserver&>(want);
        EXPECT_EQ(g->m_dVelocity, w.m_dVelocity);
    } else if (auto* g = dynamic_cast<CWaveScreen*>(&got)) {
        auto& w = dynamic_cast<CWaveScreen&>(want);
        ExpectNearVector(g->m_vEnd1, w.m_vEnd1, length, "m_vEnd1");
        ExpectNearVector(g->m_vEnd2, w.m_vEnd2, length, "m_vEnd2");
    } else if (auto* g = dynamic_cast<CWaveText*>(&got)) {
        auto& w = dynamic_cast<CWaveText&>(want);
        ExpectNearVector(g->m_vTopLeft, w.m_vTopLeft, length, "m_vTopLeft");
        EXPECT_EQ(g->m_vReserved.x, w.m_vReserved.x);
        EXPECT_EQ(g->m_vReserved.y, w.m_vReserved.y);
        EXPECT_EQ(g->m_nAlign, w.m_nAlign);
        EXPECT_TRUE(g->m_lfFont == w.m_lfFont);
    } else {
        ADD_FAILURE() << "no comparison for class " << got.GetClassName();
    }
}

/// The saved settings of two documents, and their objects in order.
void ExpectSameDocument(const CWaveDoc& got, const CWaveDoc& want, double length, double angle) {
    EXPECT_EQ(got.m_sizeWorkbench, want.m_sizeWorkbench);
    EXPECT_EQ(got.m_dZoom, want.m_dZoom);
    EXPECT_EQ(got.m_dWorldScale, want.m_dWorldScale);
    EXPECT_TRUE(got.m_units == want.m_units);
    EXPECT_EQ(got.m_dTimeStep, want.m_dTimeStep);
    EXPECT_EQ(got.m_nAccuracy, want.m_nAccuracy);
    EXPECT_EQ(got.m_nReserved, want.m_nReserved);
    EXPECT_EQ(got.m_nFramesPerStep, want.m_nFramesPerStep);
    EXPECT_EQ(got.m_dWaveSpeed, want.m_dWaveSpeed);
    EXPECT_EQ(got.m_nDisplayMode, want.m_nDisplayMode);
    EXPECT_EQ(got.m_dPhaseLevel, want.m_dPhaseLevel);
    EXPECT_EQ(got.m_nContourNumber, want.m_nContourNumber);
    // The counters: every object was named from them, so they match when the same objects
    // were made with the same tools.
    EXPECT_EQ(got.m_nNextCircle, want.m_nNextCircle);
    EXPECT_EQ(got.m_nNextPolygon, want.m_nNextPolygon);
    EXPECT_EQ(got.m_nNextRect, want.m_nNextRect);
    EXPECT_EQ(got.m_nNextPlane, want.m_nNextPlane);
    EXPECT_EQ(got.m_nNextSphere, want.m_nNextSphere);
    EXPECT_EQ(got.m_nNextSlit, want.m_nNextSlit);
    EXPECT_EQ(got.m_nNextScreen, want.m_nNextScreen);
    EXPECT_EQ(got.m_nNextObserver, want.m_nNextObserver);

    const CWaveObList& g = *got.GetObjects();
    const CWaveObList& w = *want.GetObjects();
    std::vector<std::string> gotClasses, wantClasses;
    for (std::size_t i = 0; i < g.GetCount(); ++i)
        gotClasses.emplace_back(g.GetAt(i)->GetClassName());
    for (std::size_t i = 0; i < w.GetCount(); ++i)
        wantClasses.emplace_back(w.GetAt(i)->GetClassName());
    ASSERT_EQ(gotClasses, wantClasses);
    for (std::size_t i = 0; i < w.GetCount(); ++i)
        ExpectSameObject(*g.GetAt(i), *w.GetAt(i), length, angle);
}

/// A world point on the drawing of object: its dot, picture or body, the first end of a line,
/// the first vertex of a polygon, the top-left corner of a text's box.
CVector2 PrintAnchor(CWaveObj& object) {
    if (auto* line = dynamic_cast<CWavePlane*>(&object))
        return line->m_vEnd1;
    if (auto* line = dynamic_cast<CWaveSlit*>(&object))
        return line->m_vEnd1;
    if (auto* line = dynamic_cast<CWaveScreen*>(&object))
        return line->m_vEnd1;
    if (auto* text = dynamic_cast<CWaveText*>(&object))
        return text->m_vTopLeft;
    if (auto* polygon = dynamic_cast<CWavePolygon*>(&object); polygon && polygon->m_nVertices)
        return polygon->LocalToWorld(polygon->m_pVertices[0]);
    return object.m_vPos;
}

/// Does the printed picture (zoom 1, 100 pixels per metre, world origin at its lower-left
/// corner) hold a pixel clearly darker than white within 8 pixels of the world point v?
bool HasInkNear(const QImage& picture, CVector2 v) {
    const int cx = int(std::lround(v.x * 100));
    const int cy = picture.height() - int(std::lround(v.y * 100));
    for (int y = cy - 8; y <= cy + 8; ++y)
        for (int x = cx - 8; x <= cx + 8; ++x)
            if (picture.valid(x, y) && qGray(picture.pixel(x, y)) < 200)
                return true;
    return false;
}

/// One rebuild: the example file (null: the polygon experiment below), and the zoom at which
/// its objects are drawn (the zoom tool is clicked until it is reached; Reset brings zoom 1
/// back before the comparison).
struct RebuildCase {
    const char* file;
    int zoom;
};

void PrintTo(const RebuildCase& c, std::ostream* os) {
    *os << (c.file ? c.file : "polygon") << " at zoom " << c.zoom;
}

/// No example uses the Polygon tool or settings other than a new document's: an experiment
/// with a plane wave and a concave water polygon of five vertices on a larger Workbench, in
/// centimetres and radians, with its own wave speed, accuracy and running display, written
/// to path as the examples are. Every setting is one the settings dialogs show exactly.
void WritePolygonExperiment(const std::string& path) {
    CWaveDoc doc(WaveObjectFactory());
    doc.m_sizeWorkbench = {500, 350};
    doc.m_units.m_nSystem = 2;
    for (int q = 0; q < 4; ++q)
        doc.m_units.m_nUnit[q] = UnitsModel::kPresets[2][q];
    doc.m_units.m_dScale = UnitsModel::ScaleForDistanceUnit(doc.m_units.m_nUnit[0]);
    doc.m_dWaveSpeed = 0.8;
    doc.m_nAccuracy = 3;
    doc.m_nDisplayMode = RunningDisplayModel::kCophaseline;
    doc.m_dPhaseLevel = 0.5;
    doc.m_dTimeStep = 0.05;
    doc.m_nContourNumber = 9;
    CViewCore core(&doc);
    core.m_rcWorkbench = CRect(0, 0, 500, 350);
    doc.SetView(&core);
    auto plane = std::make_unique<CWavePlane>();
    ASSERT_TRUE(plane->CreateFromPoints(&core, core.WorldToDevice(CVector2(0.4, 2.8)),
                                        core.WorldToDevice(CVector2(0.4, 0.2))));
    plane->m_strName = "Plane Wave" + std::to_string(doc.m_nNextPlane++);
    plane->m_dFrequency = 2.0;
    doc.AddObject(std::move(plane));
    const CVector2 outline[] = {{1.5, 0.8}, {4.6, 0.6}, {2.2, 1.5}, {4.2, 3.2}, {1.4, 2.1}};
    CPoint points[std::size(outline)];
    for (std::size_t i = 0; i < std::size(outline); ++i)
        points[i] = core.WorldToDevice(outline[i]);
    auto polygon = std::make_unique<CWavePolygon>();
    ASSERT_TRUE(polygon->CreateFromPoints(&core, int(std::size(points)), points));
    polygon->m_strName = "Polygon" + std::to_string(doc.m_nNextPolygon++);
    polygon->m_nColor = 3;
    polygon->m_nSubstance = CWavePolygon::kSubstanceWater;
    polygon->m_dRefraction = 1.33;
    doc.AddObject(std::move(polygon));
    doc.GetObjects()->SetSelectedAll(false);
    const kw::Result<void> saved = SaveWaveDocFile(doc, path);
    ASSERT_TRUE(saved.ok()) << saved.error();
}

/// A main window with one new document, big enough to show the whole Workbench at zoom 2, and
/// the example's document loaded from its file.
class RebuildExampleTest : public ::testing::TestWithParam<RebuildCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        std::string file = std::string(KW_EXAMPLES_DIR) + "/" + FileName();
        if (!GetParam().file) {
            file = dir.filePath("polygon-source.wve").toStdString();
            ASSERT_NO_FATAL_FAILURE(WritePolygonExperiment(file));
        }
        example = std::make_unique<CWaveDoc>(WaveObjectFactory());
        const kw::Result<void> loaded = LoadWaveDocFile(*example, file);
        ASSERT_TRUE(loaded.ok()) << loaded.error();

        frame.resize(1280, 1024);
        frame.show();
        // The rebuild works at the zooms 1 and 2 of the zoom tool: no fit to the window.
        frame.SetFitNewWindows(false);
        child = frame.NewDocument();
        ASSERT_NE(child, nullptr);
        child->showMaximized();
        QApplication::processEvents();
        view = child->GetView();
        doc = child->GetDocument();
        // Messages (a refused polygon, a failed check) are collected instead of shown.
        view->SetMessageSink(&messages);
        // Questions (accuracy 3 takes long) are answered with OK and remembered.
        view->SetQuestion([this](const QString&, const QString& text) {
            questions << text;
            return true;
        });
    }

    void TearDown() override {
        for (CChildFrame* c : frame.Children())
            c->CloseWithoutAsking();
        frame.close();
    }

    // --- the mouse ------------------------------------------------------------------------

    /// The widget point of a world point (metres).
    QPoint At(CVector2 v) const {
        const CPoint logical = view->Core().WorldToDevice(v);
        const CPoint scroll = view->ScrollPosition();
        return {logical.x - scroll.x, logical.y - scroll.y};
    }
    /// One mouse event at the widget point p.
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(p), QPointF(view->mapToGlobal(p)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    /// Press and release at the world point v.
    void Click(CVector2 v) {
        Send(QEvent::MouseButtonPress, At(v), Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, At(v), Qt::LeftButton, Qt::NoButton);
    }
    /// Press at a, two moves with the button held, release at b.
    void Drag(CVector2 a, CVector2 b) {
        Send(QEvent::MouseButtonPress, At(a), Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, (At(a) + At(b)) / 2, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseMove, At(b), Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, At(b), Qt::LeftButton, Qt::NoButton);
    }
    /// What the window system sends for a double click: press, release, double click, release.
    void DoubleClick(CVector2 v) {
        Click(v);
        Send(QEvent::MouseButtonDblClick, At(v), Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, At(v), Qt::LeftButton, Qt::NoButton);
    }

    /// Chooses a tool (or another command) through the main window's action.
    void Command(ViewCommand command) {
        QAction* action = frame.CommandAction(command);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }

    // --- the rebuild ----------------------------------------------------------------------

    /// The settings of the example, stored as the settings dialogs store them on OK when they
    /// were filled with the example's values.
    void ApplySettings() {
        WorkbenchSizeModel(*example).Store(*doc);
        UnitsModel units;
        units.LoadFrom(example->m_units);
        units.Store(*doc);
        WaveSpeedModel(*example).Store(*doc);
        RunningDisplayModel(*example).Store(*doc);
        // The printed range of a loaded file is its whole Workbench; a new document keeps
        // 400 x 300 pixels until the Print Size dialog sets it.
        PrintSizeModel(*example).Store(*doc);
        constexpr ViewCommand kAccuracy[] = {ViewCommand::Accuracy1, ViewCommand::Accuracy2,
                                             ViewCommand::Accuracy3};
        ASSERT_GE(example->m_nAccuracy, 1);
        ASSERT_LE(example->m_nAccuracy, 3);
        Command(kAccuracy[example->m_nAccuracy - 1]);
        EXPECT_EQ(questions.size(), example->m_nAccuracy == 3 ? 1 : 0)
            << "only accuracy 3 asks before it is chosen";
        view->UpdateScrollBars(0, 0);
        QApplication::processEvents();
    }

    /// Draws one object like want with its tool, finishes it as its property sheet would and
    /// returns it.
    CWaveObj* Rebuild(CWaveObj& want) {
        CWaveObList& objects = *doc->GetObjects();
        const std::size_t before = objects.GetCount();
        if (auto* w = dynamic_cast<CWaveSphere*>(&want)) {
            Command(ViewCommand::ToolSphere);
            Click(w->m_vPos);
        } else if (auto* w = dynamic_cast<CWaveObserver*>(&want)) {
            Command(ViewCommand::ToolObserver);
            Click(w->m_vPos);
        } else if (auto* w = dynamic_cast<CWaveText*>(&want)) {
            Command(ViewCommand::ToolText);
            Click(w->m_vTopLeft);
        } else if (auto* w = dynamic_cast<CWavePlane*>(&want)) {
            Command(ViewCommand::ToolPlane);
            Drag(w->m_vEnd1, w->m_vEnd2);
        } else if (auto* w = dynamic_cast<CWaveSlit*>(&want)) {
            Command(ViewCommand::ToolSlit);
            Drag(w->m_vEnd1, w->m_vEnd2);
        } else if (auto* w = dynamic_cast<CWaveScreen*>(&want)) {
            Command(ViewCommand::ToolScreen);
            Drag(w->m_vEnd1, w->m_vEnd2);
        } else if (auto* w = dynamic_cast<CWaveCircle*>(&want)) {
            // The radius is the larger pixel offset of the release from the centre.
            Command(ViewCommand::ToolCircle);
            Drag(w->m_vPos, w->m_vPos + CVector2(w->m_dRadius, 0));
        } else if (auto* w = dynamic_cast<CWavePolygon*>(&want); w && w->m_nType == kTypeRect) {
            // The rectangle is drawn unturned between the corners of its body frame; the sheet
            // turns it afterwards.
            CVector2 lo = w->m_pVertices.at(0), hi = lo;
            for (const CVector2& v : w->m_pVertices) {
                lo = CVector2(std::min(lo.x, v.x), std::min(lo.y, v.y));
                hi = CVector2(std::max(hi.x, v.x), std::max(hi.y, v.y));
            }
            Command(ViewCommand::ToolRect);
            Drag(w->m_vPos + lo, w->m_vPos + hi);
        } else if (auto* w = dynamic_cast<CWavePolygon*>(&want)) {
            // Clicks on the vertices; the double click on the last one closes the outline.
            Command(ViewCommand::ToolPolygon);
            for (int i = 0; i + 1 < w->m_nVertices; ++i)
                Click(w->LocalToWorld(w->m_pVertices[i]));
            DoubleClick(w->LocalToWorld(w->m_pVertices.back()));
        } else {
            ADD_FAILURE() << "no tool for class " << want.GetClassName();
            return nullptr;
        }
        EXPECT_EQ(view->Tool(), kToolSelect) << "back to Select after " << want.m_strName;
        if (objects.GetCount() != before + 1) {
            ADD_FAILURE() << "the tool made no object for " << want.m_strName;
            return nullptr;
        }
        CWaveObj* made = objects.GetAt(before);
        EXPECT_TRUE(made->m_bSelected);
        ApplySheet(*made, want);
        return made;
    }

    /// What the object's property sheet stores on OK: the General page and the kind's own
    /// page, with the geometry the mouse made kept where the sheet would show it unchanged.
    static void ApplySheet(CWaveObj& made, CWaveObj& want) {
        if (auto* text = dynamic_cast<CWaveText*>(&made)) {
            auto& w = dynamic_cast<CWaveText&>(want);
            text->m_strName = w.m_strName;
            text->m_nAlign = w.m_nAlign;
            text->m_lfFont = w.m_lfFont;
            text->m_nColor = w.m_nColor;
            text->UpdateDevicePoints();
            return;
        }
        // The tool named the object from the document's counter; the sheet keeps that name
        // (the examples were named so), so it is compared, not set.
        made.m_bShowName = want.m_bShowName;
        made.m_bValid = want.m_bValid;
        made.m_nColor = want.m_nColor;
        if (auto* sphere = dynamic_cast<CWaveSphere*>(&made)) {
            auto& w = dynamic_cast<CWaveSphere&>(want);
            ASSERT_TRUE(
                sphere->SetSector(w.m_dAngle - w.m_dAperture / 2, w.m_dAngle + w.m_dAperture / 2));
            sphere->m_dFrequency = w.m_dFrequency;
            sphere->m_dAmplitude = w.m_dAmplitude;
            sphere->m_dPhase = w.m_dPhase;
            sphere->m_nWaveColor = w.m_nWaveColor;
        } else if (auto* plane = dynamic_cast<CWavePlane*>(&made)) {
            auto& w = dynamic_cast<CWavePlane&>(want);
            plane->m_dFrequency = w.m_dFrequency;
            plane->m_dAmplitude = w.m_dAmplitude;
            plane->m_dPhase = w.m_dPhase;
            plane->m_nWaveColor = w.m_nWaveColor;
        } else if (auto* slit = dynamic_cast<CWaveSlit*>(&made)) {
            auto& w = dynamic_cast<CWaveSlit&>(want);
            const double length = (slit->m_vEnd1 - slit->m_vEnd2).Length();
            ASSERT_TRUE(slit->SetGeometry(slit->m_vPos, length, w.m_nSlits, w.m_dSlitWidth,
                                          w.m_dSlitDistance, slit->m_dAngle));
            slit->m_nTexture = w.m_nTexture;
        } else if (auto* circle = dynamic_cast<CWaveCircle*>(&made)) {
            auto& w = dynamic_cast<CWaveCircle&>(want);
            ASSERT_TRUE(
                circle->SetGeometry(circle->m_vPos, circle->m_dRadius, w.m_nShape, w.m_dAngle));
            circle->m_dRefraction = w.m_dRefraction;
            circle->m_nSubstance = w.m_nSubstance;
        } else if (auto* polygon = dynamic_cast<CWavePolygon*>(&made)) {
            auto& w = dynamic_cast<CWavePolygon&>(want);
            if (polygon->m_nType == kTypeRect) {
                CVector2 lo, hi;
                for (const CVector2& v : polygon->m_pVertices) {
                    lo = CVector2(std::min(lo.x, v.x), std::min(lo.y, v.y));
                    hi = CVector2(std::max(hi.x, v.x), std::max(hi.y, v.y));
                }
                ASSERT_TRUE(
                    polygon->SetGeometry(polygon->m_vPos, hi.x - lo.x, hi.y - lo.y, w.m_dAngle));
            }
            polygon->m_dRefraction = w.m_dRefraction;
            polygon->m_nSubstance = w.m_nSubstance;
        } else if (auto* observer = dynamic_cast<CWaveObserver*>(&made)) {
            auto& w = dynamic_cast<CWaveObserver&>(want);
            ASSERT_TRUE(observer->SetPosAngle(observer->m_vPos, w.m_dAngle));
            observer->m_dVelocity = w.m_dVelocity;
        }
        made.UpdateDevicePoints();
    }

    /// Zooms in with the zoom tool, clicking at the Workbench's centre, until the zoom is
    /// `zoom`; the whole zoomed Workbench stays in the window.
    void ZoomTo(int zoom) {
        CVector2 vMin, vMax;
        view->Core().GetWorldExtent(vMin, vMax);
        const CVector2 centre = (vMin + vMax) / 2;
        while (doc->m_dZoom < zoom) {
            Command(ViewCommand::ZoomIn);
            Click(centre);
        }
        ASSERT_EQ(doc->m_dZoom, zoom);
        const CRect workbench = view->GetWorkbenchRect();
        const QPoint low = At(vMin), high = At(vMax);
        ASSERT_TRUE(low.x() >= workbench.left && high.x() < workbench.right &&
                    high.y() >= workbench.top && low.y() <= workbench.bottom)
            << "the zoomed Workbench fits the window: corners (" << low.x() << ", " << low.y()
            << ") and (" << high.x() << ", " << high.y() << ") in " << workbench.left << " "
            << workbench.top << " " << workbench.right << " " << workbench.bottom << ", view "
            << view->width() << " x " << view->height();
    }

    /// A click with the Select tool on empty Workbench space just inside its lower-left
    /// corner: nothing stays selected, as in the example files.
    void DeselectAll() {
        Command(ViewCommand::ToolSelect);
        const double pixel = view->Core().PixelsToMetres(1);
        Click(CVector2(2 * pixel, 2 * pixel));
        EXPECT_EQ(doc->GetObjects()->CountSelected(), 0);
    }

    /// One pixel in metres at the current zoom: how far a mouse-made position may lie from
    /// the example's.
    double Pixel() const { return view->Core().PixelsToMetres(1); }

    /// The file name of the example.
    static std::string FileName() {
        return GetParam().file ? GetParam().file : "polygon-source.wve";
    }

    QTemporaryDir dir;
    CollectingMessageSink messages;
    QStringList questions;
    std::unique_ptr<CWaveDoc> example;
    CMainFrame frame;
    CChildFrame* child = nullptr;
    CWaveView* view = nullptr; // not owned
    CWaveDoc* doc = nullptr;   // not owned
};

TEST_P(RebuildExampleTest, HandMadeCopyMatchesTheFileSavesReopensAndPrintsOnOnePage) {
    // 1. The settings.
    ASSERT_NO_FATAL_FAILURE(ApplySettings());
    EXPECT_EQ(view->Core().GetZoom(), example->m_dZoom);

    // 2. Every object with its tool, then its sheet; when zoomed in, the zoom tool is
    // clicked at the Workbench's centre first and Reset ends the zoom afterwards.
    const double pixel = Pixel();
    ASSERT_NO_FATAL_FAILURE(ZoomTo(GetParam().zoom));
    CWaveObList& wanted = *example->GetObjects();
    ASSERT_FALSE(wanted.IsEmpty());
    for (std::size_t i = 0; i < wanted.GetCount(); ++i) {
        SCOPED_TRACE(wanted.GetAt(i)->m_strName);
        ASSERT_NE(Rebuild(*wanted.GetAt(i)), nullptr);
    }
    if (GetParam().zoom != 1)
        Command(ViewCommand::Reset);
    ASSERT_EQ(doc->m_dZoom, 1.0);
    DeselectAll();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front();

    // 3. The copy against the file, within a pixel.
    {
        SCOPED_TRACE("rebuilt against the example file");
        ASSERT_NO_FATAL_FAILURE(ExpectSameDocument(*doc, *example, pixel, kAngleTolerance));
    }

    // 4. Save and reopen in a second window: the same document, and the same bytes.
    const QString path = dir.filePath("saved-" + QString::fromStdString(FileName()));
    ASSERT_TRUE(child->SaveTo(path));
    EXPECT_FALSE(doc->IsModified());
    CMainFrame again;
    again.SetFitNewWindows(false);
    const kw::Result<CChildFrame*> opened = again.TryOpenFile(path);
    ASSERT_TRUE(opened.ok()) << opened.error();
    CChildFrame* reopened = opened.value();
    {
        SCOPED_TRACE("reopened against the saved document");
        ExpectSameDocument(*reopened->GetDocument(), *doc, 0.0, 0.0);
        EXPECT_EQ(reopened->GetDocument()->m_wp, doc->m_wp);
    }
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const std::vector<std::uint8_t> resaved = reopened->GetDocument()->SaveToBytes();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(resaved.data()), qsizetype(resaved.size())),
              bytes)
        << "saving the reopened document writes the same file";
    // The reopened document prints the same picture.
    EXPECT_TRUE(RenderPrintPicture(*reopened->GetView()).image == RenderPrintPicture(*view).image)
        << "the reopened document prints differently";
    reopened->CloseWithoutAsking();
    again.close();

    // 5. One page in a PDF file with the Workbench picture on it.
    const QString pdfPath = dir.filePath("workbench.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    ASSERT_TRUE(PrintWorkbench(*view, printer));
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const QList<QImage> images = PdfImages(pdf);
    ASSERT_EQ(images.size(), 1) << "the Workbench picture is on the page";
    const QImage& picture = images.front();
    ASSERT_EQ(picture.size(), QSize(doc->m_sizeWorkbench.cx, doc->m_sizeWorkbench.cy))
        << "the whole Workbench at zoom 1";
    // The objects are drawn in black and dark colours on white: the page is not blank.
    const QRect dark = DarkBounds(picture, 128);
    ASSERT_FALSE(dark.isEmpty()) << "the page is blank";
    // It is the printed picture of this Workbench (the file may keep it with a lossy
    // compression, so the pixels agree only on average and the dark parts within 2 pixels).
    // Its lines as wide as the page needs them.
    const double lineWidth = PrintedLineWidth(
        *view, printer.pageRect(QPrinter::DevicePixel).toRect().size(), printer.resolution());
    const QImage printed =
        RenderPrintPicture(*view, lineWidth).image.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(printed.size(), picture.size());
    const QRect expected = DarkBounds(printed, 128);
    EXPECT_NEAR(dark.left(), expected.left(), 2);
    EXPECT_NEAR(dark.right(), expected.right(), 2);
    EXPECT_NEAR(dark.top(), expected.top(), 2);
    EXPECT_NEAR(dark.bottom(), expected.bottom(), 2);
    double difference = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            difference += std::abs(qGray(picture.pixel(x, y)) - qGray(printed.pixel(x, y)));
    EXPECT_LT(difference / (picture.width() * picture.height()), 4.0)
        << "mean grey difference between the page's picture and the printed picture";
    // Every object is on the page where it lies.
    for (std::size_t i = 0; i < doc->GetObjects()->GetCount(); ++i) {
        CWaveObj& object = *doc->GetObjects()->GetAt(i);
        EXPECT_TRUE(HasInkNear(picture, PrintAnchor(object)))
            << object.m_strName << " is not printed near its place";
    }

    // 6. Select All, Copy, a new document, Paste: the same objects with the same names,
    // selected, 40 pixels right and down where they can move and in place where they cannot;
    // the new document's name counters do not change.
    Command(ViewCommand::SelectAll);
    Command(ViewCommand::Copy);
    CChildFrame* second = frame.NewDocument();
    ASSERT_NE(second, nullptr);
    second->showMaximized();
    QApplication::processEvents();
    ASSERT_EQ(frame.ActiveChild(), second);
    second->GetView()->SetMessageSink(&messages);
    Command(ViewCommand::Paste);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front();
    CWaveDoc& pasted = *second->GetDocument();
    CWaveObList& copies = *pasted.GetObjects();
    ASSERT_EQ(copies.GetCount(), doc->GetObjects()->GetCount());
    EXPECT_EQ(pasted.m_nNextSphere + pasted.m_nNextPlane + pasted.m_nNextSlit + pasted.m_nNextRect +
                  pasted.m_nNextCircle + pasted.m_nNextPolygon + pasted.m_nNextObserver +
                  pasted.m_nNextScreen,
              8);
    const double offset = 40 * pixel;
    for (std::size_t i = 0; i < copies.GetCount(); ++i) {
        CWaveObj& copy = *copies.GetAt(i);
        CWaveObj& original = *doc->GetObjects()->GetAt(i);
        SCOPED_TRACE(original.m_strName);
        EXPECT_TRUE(copy.m_bSelected);
        const CVector2 moved = PrintAnchor(copy) - PrintAnchor(original);
        const bool inPlace = moved.Length() < 1e-9;
        EXPECT_TRUE(inPlace || (moved - CVector2(offset, -offset)).Length() < 1e-9)
            << "moved by (" << moved.x << ", " << moved.y << ")";
        // Moved back, it is the original.
        if (!inPlace) {
            EXPECT_TRUE(copy.MoveBy(CSize(-40, -40)));
        }
        copy.m_bSelected = original.m_bSelected;
        ExpectSameObject(copy, original, 1e-9, 1e-12);
    }
}

std::vector<RebuildCase> RebuildCases() {
    std::vector<RebuildCase> cases;
    for (const char* file : kExamples)
        for (int zoom : {1, 2})
            cases.push_back({file, zoom});
    for (int zoom : {1, 2})
        cases.push_back({nullptr, zoom});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Examples, RebuildExampleTest, ::testing::ValuesIn(RebuildCases()),
                         [](const ::testing::TestParamInfo<RebuildCase>& info) {
                             std::string name = info.param.file ? info.param.file : "polygon.wve";
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name + "_zoom" + std::to_string(info.param.zoom);
                         });

} // namespace
