/*
 * Chooses the General page class for a Workbench object by its dynamic type and builds that page
 * around the object.
 */
#include "dialogs/pagefactory.h"

#include "dialogs/circlepage.h"
#include "dialogs/observerpage.h"
#include "dialogs/planepage.h"
#include "dialogs/polygonpage.h"
#include "dialogs/screenpage.h"
#include "dialogs/slitpage.h"
#include "dialogs/spherepage.h"
#include "objects/wavecircle.h"
#include "objects/waveobserver.h"
#include "objects/waveplane.h"
#include "objects/wavepolygon.h"
#include "objects/wavescreen.h"
#include "objects/waveslit.h"
#include "objects/wavesphere.h"

// The casts are tried in this order and the first that succeeds decides, so an object whose class
// derives from an earlier-tested class gets that earlier page. A rectangle comes through the
// CWavePolygon cast; the polygon page tells it apart by its type for the title.
std::unique_ptr<GeneralPage> MakeGeneralPage(CWaveObj& object) {
    if (auto* plane = dynamic_cast<CWavePlane*>(&object))
        return std::make_unique<CPlanePropertyPage>(*plane);
    if (auto* sphere = dynamic_cast<CWaveSphere*>(&object))
        return std::make_unique<CSpherePropertyPage>(*sphere);
    if (auto* slit = dynamic_cast<CWaveSlit*>(&object))
        return std::make_unique<CSlitPropertyPage>(*slit);
    if (auto* polygon = dynamic_cast<CWavePolygon*>(&object))
        return std::make_unique<CPolygonPropertyPage>(*polygon);
    if (auto* circle = dynamic_cast<CWaveCircle*>(&object))
        return std::make_unique<CCirclePropertyPage>(*circle);
    if (auto* observer = dynamic_cast<CWaveObserver*>(&object))
        return std::make_unique<CObserverPropertyPage>(*observer);
    if (auto* screen = dynamic_cast<CWaveScreen*>(&object))
        return std::make_unique<CScreenPropertyPage>(*screen);
    // An object matching none of the seven classes, a text label among them, gets no page here.
    return nullptr;
}
