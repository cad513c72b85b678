// The Workbench Size and Print Size dialogs' values: the ranges that enable OK, refused texts
// (reported on OK, never while typing), the read-outs in the document's units, the scale
// box's texts and what OK stores.
#include "dialogs/printsizemodel.h"
#include "dialogs/workbenchsizemodel.h"
#include "model/wavedoc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WorkbenchSizeModelTest : public ::testing::Test {
protected:
    CWaveDoc doc{ObjectFactory{}};
};

TEST_F(WorkbenchSizeModelTest, OpensWithTheDocumentSizeAndItsReadouts) {
    WorkbenchSizeModel model(doc);
    model.OnInit();
    EXPECT_EQ(model.controls.width, "400");
    EXPECT_EQ(model.controls.height, "300");
    // The default 400 x 300 pixels read as 4 m by 3 m in the default metres.
    EXPECT_EQ(model.controls.widthReadout, "pixels = 4m");
    EXPECT_EQ(model.controls.heightReadout, "pixels = 3m");
    EXPECT_TRUE(model.controls.okEnabled);
}

TEST_F(WorkbenchSizeModelTest, ReadoutsFollowUnitsScaleAndWorldScale) {
    // The shown length grows with the unit scale and falls with the world scale: raising the scale
    // from 1 to 2, or halving the world scale from 0.02 to 0.01, both turn 4 m into 8 m, and scale
    // 0 gives 0 m. At scale 0.01 in centimetres the length is 0.04 m, shown as 4 cm. At 1000 in
    // kilometres it is 4000 m, shown as 4 km. 4 m in feet is 4 / 0.3048, shown as 13.12 ft.
    const struct {
        int distanceUnit;
        double scale;
        double worldScale;
        const char* widthReadout;
    } cases[] = {
        {0, 1.0, 0.02, "pixels = 4m"},   {1, 1.0, 0.02, "pixels = 13.12ft"},
        {2, 0.01, 0.02, "pixels = 4cm"}, {3, 1000.0, 0.02, "pixels = 4km"},
        {0, 1.0, 0.01, "pixels = 8m"},   {0, 2.0, 0.02, "pixels = 8m"},
        {0, 0.0, 0.02, "pixels = 0m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widthReadout);
        doc.m_units.m_nUnit[0] = c.distanceUnit;
        doc.m_units.m_dScale = c.scale;
        doc.m_dWorldScale = c.worldScale;
        WorkbenchSizeModel model(doc);
        model.OnInit();
        EXPECT_EQ(model.controls.widthReadout, c.widthReadout);
    }
}

TEST_F(WorkbenchSizeModelTest, OkFollowsTheRanges) {
    // The width must lie between 40 and 4000 and the height between 30 and 3000. Every text here
    // is read as an integer, 0 and 4294967295 included, so OnOk reports no error even where the
    // range keeps OK disabled.
    const struct {
        const char* width;
        const char* height;
        bool ok;
    } cases[] = {
        {"40", "300", true},          {"4000", "300", true},  {"39", "300", false},
        {"4001", "300", false},       {"400", "30", true},    {"400", "3000", true},
        {"400", "29", false},         {"400", "3001", false}, {"0", "300", false},
        {"4294967295", "300", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        WorkbenchSizeModel model(doc);
        model.OnInit();
        model.controls.width = c.width;
        model.controls.height = c.height;
        model.OnSizeChanged();
        EXPECT_EQ(model.controls.okEnabled, c.ok);
        EXPECT_FALSE(model.OnOk().has_value());
    }
}

TEST_F(WorkbenchSizeModelTest, RefusedTextWaitsForOkAndKeepsTheLastWidth) {
    // An empty, negative, fractional, lettered or too large width is refused. Each case first
    // accepts 500, so the test can see that a refused text leaves the width, its 5 m readout and
    // the enabled OK as they were, and that CheckField and OnOk report it.
    const char* texts[] = {"", "-5", "12a", "1.5", "99999999999"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        WorkbenchSizeModel model(doc);
        model.OnInit();
        model.controls.width = "500";
        model.OnSizeChanged();
        model.controls.width = text;
        model.OnSizeChanged(); // while typing: nothing to report, the text stays
        EXPECT_EQ(model.controls.width, text);
        EXPECT_EQ(model.m_nWidth, 500u);
        EXPECT_EQ(model.controls.widthReadout, "pixels = 5m");
        EXPECT_TRUE(model.controls.okEnabled);
        for (const auto& error :
             {model.CheckField(WorkbenchSizeModel::kFieldWidth), model.OnOk()}) {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->field, WorkbenchSizeModel::kFieldWidth);
            EXPECT_EQ(error->message, "Please enter a positive integer.");
        }
        // The height text is untouched, so its check has nothing to report.
        EXPECT_FALSE(model.CheckField(WorkbenchSizeModel::kFieldHeight).has_value());
    }
}

TEST_F(WorkbenchSizeModelTest, AWidthOutOfRangeKeepsOkOffWhileTheHeightIsEdited) {
    WorkbenchSizeModel model(doc);
    model.OnInit();
    // Width 39 is below the minimum of 40; a valid height edit does not clear that, but a
    // corrected width does.
    model.controls.width = "39";
    model.OnSizeChanged();
    EXPECT_FALSE(model.controls.okEnabled);
    model.controls.height = "300";
    model.OnSizeChanged();
    EXPECT_FALSE(model.controls.okEnabled);
    model.controls.width = "40";
    model.OnSizeChanged();
    EXPECT_TRUE(model.controls.okEnabled);
}

TEST_F(WorkbenchSizeModelTest, OkStoresTheSizeAndMarksTheDocument) {
    WorkbenchSizeModel model(doc);
    model.OnInit();
    // Spaces around the width are allowed, and 600 pixels read as 6 m.
    model.controls.width = " 800 ";
    model.controls.height = "600";
    model.OnSizeChanged();
    EXPECT_EQ(model.controls.width, " 800 "); // as typed
    EXPECT_EQ(model.controls.heightReadout, "pixels = 6m");
    ASSERT_FALSE(model.OnOk().has_value());
    model.Store(doc);
    EXPECT_EQ(doc.m_sizeWorkbench, CSize(800, 600));
    EXPECT_TRUE(doc.IsModified());
}

class PrintSizeModelTest : public ::testing::Test {
protected:
    CWaveDoc doc{ObjectFactory{}}; // Workbench 400 x 300
};

TEST_F(PrintSizeModelTest, RangeIsBoundByTenTimesTheWorkbench) {
    // With the default 400 x 300 Workbench, the accepted print widths run from 40 to 4000 and the
    // heights from 30 to 3000, a tenth to ten times each side. -400 is read as an integer, so it
    // disables OK but OnOk has no error to report.
    const struct {
        const char* width;
        const char* height;
        bool ok;
    } cases[] = {
        {"4000", "300", true}, {"4001", "300", false}, {"40", "300", true},
        {"39", "300", false},  {"400", "3000", true},  {"400", "3001", false},
        {"400", "30", true},   {"400", "29", false},   {"-400", "300", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        PrintSizeModel model(doc);
        model.OnInit();
        model.controls.width = c.width;
        model.controls.height = c.height;
        model.OnSizeChanged();
        EXPECT_EQ(model.controls.okEnabled, c.ok);
        EXPECT_FALSE(model.OnOk().has_value());
    }
}

TEST_F(PrintSizeModelTest, ScaleTextEnablesOkFromOneToTenThousandPerCent) {
    // Percentages from 1 to 10000 enable OK. A trailing percent sign and a leading space are still
    // read, while letters, 0, a negative value and 10001 are not accepted.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"0", false},   {"1", true},   {"10000", true}, {"10001", false},
        {"abc", false}, {"50%", true}, {" 75", true},   {"-50", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PrintSizeModel model(doc);
        model.OnInit();
        model.controls.scale = c.text;
        model.OnScaleEdited();
        EXPECT_EQ(model.controls.okEnabled, c.ok);
        EXPECT_EQ(model.controls.scale, c.text); // no write: the text stays as typed
    }
}

TEST_F(PrintSizeModelTest, SixthCharacterOfTheScaleIsRefused) {
    PrintSizeModel model(doc);
    model.OnInit();
    // Six characters go past the field's limit of five, so OnOk refuses the text and the model's
    // scale text stays at the opened 100.
    model.controls.scale = "100000";
    model.OnScaleEdited();
    const auto error = model.OnOk(); // OK keeps the dialog open while it is there
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->field, PrintSizeModel::kFieldScale);
    EXPECT_EQ(error->message, "Please enter no more than 5 characters.");
    EXPECT_EQ(model.m_strScale, "100");
}

TEST_F(PrintSizeModelTest, StoredScaleOpensAsItsWholePercentage) {
    // Each row holds the stored scale factor, the percentage text it opens as, and that text's
    // index in the scale box, which is -1 when no item matches. 0.29 times 100 falls just below 29
    // in doubles, so the expected 29 shows the percentage is rounded, not cut; 0.254 gives 25.
    const struct {
        double scale;
        const char* text;
        int item;
    } cases[] = {
        {1.0, "100", 3}, {0.3, "30", -1}, {0.29, "29", -1}, {3.0, "300", 8}, {0.254, "25", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        doc.m_dPrintScale = c.scale;
        PrintSizeModel model(doc);
        model.OnInit();
        EXPECT_EQ(model.controls.scale, c.text);
        EXPECT_EQ(PrintSizeModel::ScaleItemIndex(model.controls.scale), c.item);
    }
}

TEST_F(PrintSizeModelTest, RefusedRangeTextBringsTheIntegerMessageOnOk) {
    PrintSizeModel model(doc);
    model.OnInit();
    // The letter o makes the height unreadable. The readout and m_nHeight keep the opened 300
    // pixels, 3 m, while OnOk reports the field.
    model.controls.height = "3o0";
    model.OnSizeChanged();
    EXPECT_EQ(model.controls.height, "3o0");
    EXPECT_EQ(model.controls.heightReadout, "pixels = 3m");
    const auto error = model.OnOk();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->field, PrintSizeModel::kFieldHeight);
    EXPECT_EQ(error->message, "Please enter an integer.");
    EXPECT_EQ(model.m_nHeight, 300);
}

TEST_F(PrintSizeModelTest, OkStoresScaleAndRangeWithoutMarkingTheDocument) {
    PrintSizeModel model(doc);
    model.OnInit();
    model.controls.scale = "50";
    model.OnScaleEdited();
    model.controls.width = "200";
    model.controls.height = "150";
    model.OnSizeChanged();
    EXPECT_EQ(model.controls.widthReadout, "pixels = 2m");
    ASSERT_TRUE(model.controls.okEnabled);
    ASSERT_FALSE(model.OnOk().has_value());
    model.Store(doc);
    // 50 percent is stored as the factor 0.5. Unlike the Workbench size, storing the print
    // settings does not mark the document modified.
    EXPECT_EQ(doc.m_dPrintScale, 0.5);
    EXPECT_EQ(doc.m_sizePrint, CSize(200, 150));
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
