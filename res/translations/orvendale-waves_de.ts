<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CCalcProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Now calculating, Please wait...</source>
        <translation>Das Feld wird berechnet, bitte warten ...</translation>
    </message>
</context>
<context>
    <name>CChildFrame</name>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>Wave Files (*.wve)</source>
        <translation>Wellendateien (*.wve)</translation>
    </message>
</context>
<context>
    <name>CColorComboBox</name>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
</context>
<context>
    <name>CExampleGallery</name>
    <message>
        <source>Point source</source>
        <translation>Punktquelle</translation>
    </message>
    <message>
        <source>A point source sending circular waves, with an observer.</source>
        <translation>Eine Punktquelle sendet Kreiswellen aus, mit einem Beobachter.</translation>
    </message>
    <message>
        <source>Wavelength, frequency and speed: the rings move out at the wave speed.</source>
        <translation>Wellenlänge, Frequenz und Geschwindigkeit: Die Ringe laufen mit der Wellengeschwindigkeit nach außen.</translation>
    </message>
    <message>
        <source>Two sources</source>
        <translation>Zwei Quellen</translation>
    </message>
    <message>
        <source>Two point sources in phase and a screen across the waves.</source>
        <translation>Zwei gleichphasige Punktquellen und ein Schirm quer zu den Wellen.</translation>
    </message>
    <message>
        <source>Interference: where the waves add and where they cancel.</source>
        <translation>Interferenz: Wo sich die Wellen verstärken und wo sie sich auslöschen.</translation>
    </message>
    <message>
        <source>Double slit</source>
        <translation>Doppelspalt</translation>
    </message>
    <message>
        <source>Single slit</source>
        <translation>Einzelspalt</translation>
    </message>
    <message>
        <source>Sector source</source>
        <translation>Sektorquelle</translation>
    </message>
    <message>
        <source>A source radiating into a quarter circle, and a screen.</source>
        <translation>Eine Quelle, die in einen Viertelkreis abstrahlt, und ein Schirm.</translation>
    </message>
    <message>
        <source>A directed source: the beam and its edges.</source>
        <translation>Eine gerichtete Quelle: das Bündel und seine Ränder.</translation>
    </message>
    <message>
        <source>Glass block</source>
        <translation>Glasblock</translation>
    </message>
    <message>
        <source>A plane wave meeting a tilted block of glass.</source>
        <translation>Eine ebene Welle trifft auf einen schräg gestellten Glasblock.</translation>
    </message>
    <message>
        <source>Refraction: the wave slows down and bends in glass.</source>
        <translation>Brechung: Im Glas wird die Welle langsamer und ändert ihre Richtung.</translation>
    </message>
    <message>
        <source>Glass disc</source>
        <translation>Glasscheibe</translation>
    </message>
    <message>
        <source>A plane wave through a glass disc, with an observer.</source>
        <translation>Eine ebene Welle durch eine runde Glasscheibe, mit einem Beobachter.</translation>
    </message>
    <message>
        <source>A lens: the disc focuses the wave behind it.</source>
        <translation>Eine Linse: Die Scheibe bündelt die Welle hinter sich.</translation>
    </message>
    <message>
        <source>Half and quarter discs</source>
        <translation>Halb- und Viertelscheiben</translation>
    </message>
    <message>
        <source>A half disc of glass and a quarter disc of water in a plane wave.</source>
        <translation>Eine Halbscheibe aus Glas und eine Viertelscheibe aus Wasser in einer ebenen Welle.</translation>
    </message>
    <message>
        <source>Refraction in different substances and shapes.</source>
        <translation>Brechung in verschiedenen Stoffen und Formen.</translation>
    </message>
    <message>
        <source>Reflecting and absorbing walls</source>
        <translation>Reflektierende und absorbierende Wände</translation>
    </message>
    <message>
        <source>Two slits, one with a reflecting wall and one with an absorbing wall.</source>
        <translation>Zwei Spalte, einer mit reflektierender und einer mit absorbierender Wand.</translation>
    </message>
    <message>
        <source>Doppler effect</source>
        <translation>Doppler-Effekt</translation>
    </message>
    <message>
        <source>An observer moving towards a point source.</source>
        <translation>Ein Beobachter bewegt sich auf eine Punktquelle zu.</translation>
    </message>
    <message>
        <source>The Doppler shift: a moving observer meets the crests more often.</source>
        <translation>Die Doppler-Verschiebung: Ein bewegter Beobachter trifft öfter auf Wellenberge.</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Beispiele</translation>
    </message>
    <message>
        <source>Open an example to see how the program works. It opens as a new document: save it under a name of your own.</source>
        <translation>Öffnen Sie ein Beispiel, um zu sehen, wie das Programm arbeitet. Es öffnet sich als neues Dokument: Speichern Sie es unter einem eigenen Namen.</translation>
    </message>
    <message>
        <source>Shows: %1</source>
        <translation>Zeigt: %1</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>A plane wave from far away through two slits onto a screen.</source>
        <translation>Eine ebene Welle aus großer Entfernung fällt durch zwei Spalte auf einen Schirm.</translation>
    </message>
    <message>
        <source>Young&apos;s experiment: the fringes and their spacing. The source is transparent: what the wall reflects passes back through it, so the fringes keep their brightness wherever the wall stands.</source>
        <translation>Der Versuch von Young: die Streifen und ihr Abstand. Die Quelle ist durchlässig: Was die Wand zurückwirft, läuft durch sie hindurch, so bleiben die Streifen gleich hell, wo die Wand auch steht.</translation>
    </message>
    <message>
        <source>A plane wave from far away through one wide slit onto a screen.</source>
        <translation>Eine ebene Welle aus großer Entfernung fällt durch einen breiten Spalt auf einen Schirm.</translation>
    </message>
    <message>
        <source>Diffraction: the wave spreads behind an opening. The source is transparent, so the waves the wall reflects pass back through it instead of bouncing to and fro.</source>
        <translation>Beugung: Die Welle breitet sich hinter einer Öffnung aus. Die Quelle ist durchlässig, so laufen die Wellen, die die Wand zurückwirft, durch sie hindurch, statt hin und her zu springen.</translation>
    </message>
    <message>
        <source>How the kind of wall changes what passes the opening. The plane wave is transparent: what the reflecting wall sends back runs through it and leaves the Workbench.</source>
        <translation>Wie die Art der Wand verändert, was durch die Öffnung gelangt. Die ebene Welle ist durchlässig: Was die reflektierende Wand zurückwirft, läuft durch sie hindurch und verlässt die Arbeitsfläche.</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>For Help, press F1</source>
        <translation>Hilfe erhalten Sie mit F1</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>Create a new document
New</source>
        <translation>Ein neues Dokument anlegen
Neu</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen ...</translation>
    </message>
    <message>
        <source>Open an existing document
Open</source>
        <translation>Ein vorhandenes Dokument öffnen
Öffnen</translation>
    </message>
    <message>
        <source>E&amp;xamples...</source>
        <translation>Beis&amp;piele ...</translation>
    </message>
    <message>
        <source>Open one of the example experiments as a new document
Examples</source>
        <translation>Eines der Beispielexperimente als neues Dokument öffnen
Beispiele</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>Close the active document
Close</source>
        <translation>Das aktive Dokument schließen
Schließen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save the active document
Save</source>
        <translation>Das aktive Dokument speichern
Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter ...</translation>
    </message>
    <message>
        <source>Save the active document with a new name
Save As</source>
        <translation>Das aktive Dokument unter einem neuen Namen speichern
Speichern unter</translation>
    </message>
    <message>
        <source>Re&amp;vert</source>
        <translation>&amp;Zurück zur gespeicherten Fassung</translation>
    </message>
    <message>
        <source>Revert to previously saved version.
Revert</source>
        <translation>Zur zuletzt gespeicherten Fassung zurückkehren.
Zurück zur gespeicherten Fassung</translation>
    </message>
    <message>
        <source>&amp;Run/Pause</source>
        <translation>Sta&amp;rt/Pause</translation>
    </message>
    <message>
        <source>Run or pause the experiment.
Run/Pause</source>
        <translation>Das Experiment starten oder anhalten.
Start/Pause</translation>
    </message>
    <message>
        <source>St&amp;ep</source>
        <translation>&amp;Einzelschritt</translation>
    </message>
    <message>
        <source>Step forward.
Step</source>
        <translation>Einen Schritt weiter.
Einzelschritt</translation>
    </message>
    <message>
        <source>Cons&amp;truct</source>
        <translation>Kons&amp;truieren</translation>
    </message>
    <message>
        <source>Stop the experiment.
Stop</source>
        <translation>Das Experiment beenden.
Stopp</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken ...</translation>
    </message>
    <message>
        <source>Print the active document
Print</source>
        <translation>Das aktive Dokument drucken
Drucken</translation>
    </message>
    <message>
        <source>Print Previe&amp;w</source>
        <translation>Druck&amp;vorschau</translation>
    </message>
    <message>
        <source>Display full pages
Print Preview</source>
        <translation>Ganze Seiten anzeigen
Druckvorschau</translation>
    </message>
    <message>
        <source>Print Set&amp;up...</source>
        <translation>Druckeinrichtun&amp;g ...</translation>
    </message>
    <message>
        <source>Change the printer and printing options
Print Setup</source>
        <translation>Drucker und Druckoptionen ändern
Druckeinrichtung</translation>
    </message>
    <message>
        <source>Print Si&amp;ze...</source>
        <translation>Druckgr&amp;öße ...</translation>
    </message>
    <message>
        <source>Set the printed range and scale.
Print Size</source>
        <translation>Den gedruckten Bereich und den Maßstab festlegen.
Druckgröße</translation>
    </message>
    <message>
        <source>Workbench Size...</source>
        <translation>Größe der Arbeitsfläche ...</translation>
    </message>
    <message>
        <source>Set the size of the Workbench.
Workbench Size</source>
        <translation>Die Größe der Arbeitsfläche festlegen.
Größe der Arbeitsfläche</translation>
    </message>
    <message>
        <source>Units...</source>
        <translation>Einheiten ...</translation>
    </message>
    <message>
        <source>Set the units of lengths, times and frequencies.
Units</source>
        <translation>Die Einheiten für Längen, Zeiten und Frequenzen festlegen.
Einheiten</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents
Quit</source>
        <translation>Das Programm beenden; fragt, ob Dokumente gespeichert werden sollen
Beenden</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Undo the last action
Undo</source>
        <translation>Die letzte Aktion rückgängig machen
Rückgängig</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Ausschnei&amp;den</translation>
    </message>
    <message>
        <source>Cut the selection and put it on the Clipboard
Cut</source>
        <translation>Die Auswahl ausschneiden und in die Zwischenablage legen
Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy the selection and put it on the Clipboard
Copy</source>
        <translation>Die Auswahl kopieren und in die Zwischenablage legen
Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>Insert Clipboard contents
Paste</source>
        <translation>Den Inhalt der Zwischenablage einfügen
Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Delete selected object from the Workbench.</source>
        <translation>Das ausgewählte Objekt von der Arbeitsfläche löschen.</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <source>Select all objects on the Workbench.</source>
        <translation>Alle Objekte auf der Arbeitsfläche auswählen.</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message>
        <source>Zoom in. (To zoom out, use Ctrl + zoom tool)
Zoom</source>
        <translation>Vergrößern. (Zum Verkleinern Strg + Zoomwerkzeug)
Zoom</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>Zoom out
Zoom Out</source>
        <translation>Verkleinern
Verkleinern</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>R&amp;eset</source>
        <translation>&amp;Zurücksetzen</translation>
    </message>
    <message>
        <source>Zoom 100% and scroll home.
Reset</source>
        <translation>Zoom 100 % und zurück an den Anfang.
Zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Fit Workbench</source>
        <translation>&amp;Arbeitsfläche einpassen</translation>
    </message>
    <message>
        <source>Zoom so that the whole Workbench fills the window.
Fit Workbench</source>
        <translation>So zoomen, dass die ganze Arbeitsfläche das Fenster füllt.
Arbeitsfläche einpassen</translation>
    </message>
    <message>
        <source>&amp;Rulers</source>
        <translation>Li&amp;neale</translation>
    </message>
    <message>
        <source>Show or hide the rulers
Rulers</source>
        <translation>Die Lineale zeigen oder verbergen
Lineale</translation>
    </message>
    <message>
        <source>&amp;Grid</source>
        <translation>&amp;Raster</translation>
    </message>
    <message>
        <source>Show or hide the grid
Grid</source>
        <translation>Das Raster zeigen oder verbergen
Raster</translation>
    </message>
    <message>
        <source>Sna&amp;p to Grid</source>
        <translation>Am Raster &amp;einrasten</translation>
    </message>
    <message>
        <source>Snap points to the grid
Snap to Grid</source>
        <translation>Punkte am Raster einrasten lassen
Am Raster einrasten</translation>
    </message>
    <message>
        <source>Running &amp;Display...</source>
        <translation>&amp;Darstellung beim Lauf ...</translation>
    </message>
    <message>
        <source>Set display options in Running Display.
Set running display options</source>
        <translation>Die Darstellung des laufenden Experiments einstellen.
Darstellung beim Lauf einstellen</translation>
    </message>
    <message>
        <source>&amp;Tool Bar</source>
        <translation>&amp;Werkzeugleiste</translation>
    </message>
    <message>
        <source>Show or hide the toolbar
Toggle ToolBar</source>
        <translation>Die Werkzeugleiste zeigen oder verbergen
Werkzeugleiste ein/aus</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>&amp;Statusleiste</translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle StatusBar</source>
        <translation>Die Statusleiste zeigen oder verbergen
Statusleiste ein/aus</translation>
    </message>
    <message>
        <source>So&amp;und</source>
        <translation>&amp;Ton</translation>
    </message>
    <message>
        <source>Play the program&apos;s sounds while the field is constructed
Sound</source>
        <translation>Die Klänge des Programms spielen, während das Feld berechnet wird
Ton</translation>
    </message>
    <message>
        <source>&amp;Live Field</source>
        <translation>&amp;Live-Feld</translation>
    </message>
    <message>
        <source>Edit while the experiment runs: the field follows every change
Live Field</source>
        <translation>Bearbeiten, während das Experiment läuft: Das Feld folgt jeder Änderung
Live-Feld</translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation>&amp;Auswählen</translation>
    </message>
    <message>
        <source>Tool for selecting objects.
Select</source>
        <translation>Werkzeug zum Auswählen von Objekten.
Auswählen</translation>
    </message>
    <message>
        <source>Spherical &amp;Wave</source>
        <translation>&amp;Kreiswelle</translation>
    </message>
    <message>
        <source>Tool for drawing a spherical wave.
Spherical Wave</source>
        <translation>Werkzeug zum Zeichnen einer Kreiswelle.
Kreiswelle</translation>
    </message>
    <message>
        <source>&amp;Plane Wave</source>
        <translation>&amp;Ebene Welle</translation>
    </message>
    <message>
        <source>Tool for drawing a plane wave.
Plane Wave</source>
        <translation>Werkzeug zum Zeichnen einer ebenen Welle.
Ebene Welle</translation>
    </message>
    <message>
        <source>S&amp;lit</source>
        <translation>&amp;Spalt</translation>
    </message>
    <message>
        <source>Tool for drawing a slit.
Slit</source>
        <translation>Werkzeug zum Zeichnen eines Spalts.
Spalt</translation>
    </message>
    <message>
        <source>&amp;Rectangle</source>
        <translation>&amp;Rechteck</translation>
    </message>
    <message>
        <source>Tool for drawing a rectangle.
Rectangle</source>
        <translation>Werkzeug zum Zeichnen eines Rechtecks.
Rechteck</translation>
    </message>
    <message>
        <source>&amp;Circle</source>
        <translation>Kre&amp;is</translation>
    </message>
    <message>
        <source>Tool for drawing a circle.
Circle</source>
        <translation>Werkzeug zum Zeichnen eines Kreises.
Kreis</translation>
    </message>
    <message>
        <source>Poly&amp;gon</source>
        <translation>&amp;Polygon</translation>
    </message>
    <message>
        <source>Tool for drawing a polygon.
Polygon</source>
        <translation>Werkzeug zum Zeichnen eines Polygons.
Polygon</translation>
    </message>
    <message>
        <source>&amp;Observer</source>
        <translation>&amp;Beobachter</translation>
    </message>
    <message>
        <source>Tool for drawing an observer.
Observer</source>
        <translation>Werkzeug zum Zeichnen eines Beobachters.
Beobachter</translation>
    </message>
    <message>
        <source>Scree&amp;n</source>
        <translation>Sc&amp;hirm</translation>
    </message>
    <message>
        <source>Tool for drawing a screen.
Screen</source>
        <translation>Werkzeug zum Zeichnen eines Schirms.
Schirm</translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation>&amp;Text</translation>
    </message>
    <message>
        <source>Tool for drawing a text object.
Text</source>
        <translation>Werkzeug zum Zeichnen eines Textobjekts.
Text</translation>
    </message>
    <message>
        <source>Prop&amp;erties</source>
        <translation>Ei&amp;genschaften</translation>
    </message>
    <message>
        <source>Set an object&apos;s properties.
Property</source>
        <translation>Die Eigenschaften eines Objekts festlegen.
Eigenschaften</translation>
    </message>
    <message>
        <source>&amp;Wave Speed...</source>
        <translation>&amp;Wellengeschwindigkeit ...</translation>
    </message>
    <message>
        <source>Set the wave speed
Wave speed</source>
        <translation>Die Wellengeschwindigkeit festlegen
Wellengeschwindigkeit</translation>
    </message>
    <message>
        <source>Accuracy &amp;1 (Fastest)</source>
        <translation>Genauigkeit &amp;1 (am schnellsten)</translation>
    </message>
    <message>
        <source>Fastest construction, coarsest mesh
Accuracy 1</source>
        <translation>Schnellste Berechnung, gröbstes Netz
Genauigkeit 1</translation>
    </message>
    <message>
        <source>Accuracy &amp;2 (Moderate)</source>
        <translation>Genauigkeit &amp;2 (mittel)</translation>
    </message>
    <message>
        <source>Moderate construction time and mesh
Accuracy 2</source>
        <translation>Mittlere Rechenzeit und mittleres Netz
Genauigkeit 2</translation>
    </message>
    <message>
        <source>Accuracy &amp;3 (Slowest)</source>
        <translation>Genauigkeit &amp;3 (am langsamsten)</translation>
    </message>
    <message>
        <source>Slowest construction, finest mesh
Accuracy 3</source>
        <translation>Langsamste Berechnung, feinstes Netz
Genauigkeit 3</translation>
    </message>
    <message>
        <source>&amp;Plot...</source>
        <translation>&amp;Diagramm ...</translation>
    </message>
    <message>
        <source>Display Plot panel of selected observer or screen.
Measure</source>
        <translation>Das Diagramm des ausgewählten Beobachters oder Schirms anzeigen.
Messen</translation>
    </message>
    <message>
        <source>Frequency &amp;Sweep...</source>
        <translation>&amp;Frequenzdurchlauf ...</translation>
    </message>
    <message>
        <source>Plot the amplitude at the selected observer against frequency
Frequency Sweep</source>
        <translation>Die Amplitude am ausgewählten Beobachter über der Frequenz auftragen
Frequenzdurchlauf</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>Über&amp;lappend</translation>
    </message>
    <message>
        <source>Arrange windows so they overlap
Cascade Windows</source>
        <translation>Die Fenster überlappend anordnen
Überlappend</translation>
    </message>
    <message>
        <source>&amp;Tile</source>
        <translation>&amp;Nebeneinander</translation>
    </message>
    <message>
        <source>Arrange windows as non-overlapping tiles
Tile Windows</source>
        <translation>Die Fenster nebeneinander anordnen, ohne Überlappung
Nebeneinander</translation>
    </message>
    <message>
        <source>&amp;Arrange Icons</source>
        <translation>&amp;Symbole anordnen</translation>
    </message>
    <message>
        <source>Arrange icons at the bottom of the window
Arrange Icons</source>
        <translation>Die Symbole am unteren Fensterrand anordnen
Symbole anordnen</translation>
    </message>
    <message>
        <source>&amp;Help Topics</source>
        <translation>&amp;Hilfethemen</translation>
    </message>
    <message>
        <source>List Help topics
Help Topics</source>
        <translation>Die Themen der Hilfe auflisten
Hilfethemen</translation>
    </message>
    <message>
        <source>&amp;About Kestro Orvendale Waves...</source>
        <translation>Ü&amp;ber Kestro Orvendale Waves ...</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>Programminformationen, Versionsnummer und Urheberrecht anzeigen
Über</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Pre&amp;ferences</source>
        <translation>Einste&amp;llungen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Objects</source>
        <translation>&amp;Objekte</translation>
    </message>
    <message>
        <source>Wo&amp;rld</source>
        <translation>&amp;Welt</translation>
    </message>
    <message>
        <source>&amp;Measure</source>
        <translation>&amp;Messen</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Tool Bar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>&amp;%1 %2</source>
        <translation>&amp;%1 %2</translation>
    </message>
    <message>
        <source>Untitled-%1</source>
        <translation>Unbenannt-%1</translation>
    </message>
    <message>
        <source>There is no example %1.</source>
        <translation>Es gibt kein Beispiel %1.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Revert to the previously saved version?</source>
        <translation>Zur zuletzt gespeicherten Fassung zurückkehren?</translation>
    </message>
</context>
<context>
    <name>CMeasureDlg</name>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>The wave along the screen now</source>
        <translation>Die Welle jetzt entlang des Schirms</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensität</translation>
    </message>
    <message>
        <source>The time average of P²</source>
        <translation>Der zeitliche Mittelwert von P²</translation>
    </message>
    <message>
        <source>Fit P</source>
        <translation>P anpassen</translation>
    </message>
    <message>
        <source>The P axis spans the recorded values instead of the largest value of the whole field</source>
        <translation>Die P-Achse umfasst die aufgezeichneten Werte statt des größten Werts des ganzen Felds</translation>
    </message>
    <message>
        <source>Theory</source>
        <translation>Theorie</translation>
    </message>
    <message>
        <source>Overlays the intensity the slit in front of the screen predicts (the far-field law, or the Huygens-Fresnel sum when the screen is too close for it) and lists its orders</source>
        <translation>Zeigt die Intensität, die der Spalt vor dem Schirm vorhersagt (das Fernfeldgesetz oder, wenn der Schirm dafür zu nah ist, die Huygens-Fresnel-Summe), und listet ihre Ordnungen auf</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>Als CSV exportieren ...</translation>
    </message>
</context>
<context>
    <name>CPrintSizeDialog</name>
    <message>
        <source>Print Size</source>
        <translation>Druckgröße</translation>
    </message>
    <message>
        <source>&amp;Scale:</source>
        <translation>&amp;Maßstab:</translation>
    </message>
    <message>
        <source>&amp;Range</source>
        <translation>&amp;Bereich</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
</context>
<context>
    <name>CRunningDisplayDialog</name>
    <message>
        <source>Running Display...</source>
        <translation>Darstellung beim Lauf</translation>
    </message>
    <message>
        <source>&amp;Display Mode</source>
        <translation>&amp;Darstellungsart</translation>
    </message>
    <message>
        <source>Greyness</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <source>Cophaseline</source>
        <translation>Linien gleicher Phase</translation>
    </message>
    <message>
        <source>Contour</source>
        <translation>Höhenlinien</translation>
    </message>
    <message>
        <source>Colour: the wave on a colour scale</source>
        <translation>Farbe: die Welle auf einer Farbskala</translation>
    </message>
    <message>
        <source>Intensity: the time average, standing still</source>
        <translation>Intensität: der zeitliche Mittelwert, stehend</translation>
    </message>
    <message>
        <source>Phase: hue for the phase, brightness for the amplitude</source>
        <translation>Phase: Farbton für die Phase, Helligkeit für die Amplitude</translation>
    </message>
    <message>
        <source>&amp;Phase Level:</source>
        <translation>&amp;Phasenlage:</translation>
    </message>
    <message>
        <source>&amp;Time Step:</source>
        <translation>&amp;Zeitschritt:</translation>
    </message>
    <message>
        <source>&amp;Contour Number:</source>
        <translation>&amp;Anzahl der Höhenlinien:</translation>
    </message>
    <message>
        <source>The number of contour levels, 1 to 50</source>
        <translation>Die Anzahl der Höhenlinien, 1 bis 50</translation>
    </message>
    <message>
        <source>Colour &amp;Scale:</source>
        <translation>&amp;Farbskala:</translation>
    </message>
    <message>
        <source>Blue, white, red</source>
        <translation>Blau, Weiß, Rot</translation>
    </message>
    <message>
        <source>Purple, white, orange (for colour-blind eyes)</source>
        <translation>Violett, Weiß, Orange (für farbenblinde Augen)</translation>
    </message>
    <message>
        <source>Picture Scale (Colour, Intensity, Phase)</source>
        <translation>Bildskala (Farbe, Intensität, Phase)</translation>
    </message>
    <message>
        <source>Automatic, over the whole field</source>
        <translation>Automatisch, über das ganze Feld</translation>
    </message>
    <message>
        <source>Fixed value</source>
        <translation>Fester Wert</translation>
    </message>
    <message>
        <source>Automatic, over a region</source>
        <translation>Automatisch, über einen Bereich</translation>
    </message>
    <message>
        <source>Over a region, for example behind a slit, the fringes there use the whole scale</source>
        <translation>Über einen Bereich, zum Beispiel hinter einem Spalt: Die Streifen dort nutzen die ganze Skala</translation>
    </message>
    <message>
        <source>S&amp;cale:</source>
        <translation>S&amp;kala:</translation>
    </message>
    <message>
        <source>The top of the scale: an amplitude in Colour and Phase, an intensity in Intensity</source>
        <translation>Das obere Ende der Skala: eine Amplitude bei Farbe und Phase, eine Intensität bei Intensität</translation>
    </message>
    <message>
        <source>&amp;Value:</source>
        <translation>&amp;Wert:</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Links:</translation>
    </message>
    <message>
        <source>Bottom:</source>
        <translation>Unten:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Rechts:</translation>
    </message>
    <message>
        <source>Top:</source>
        <translation>Oben:</translation>
    </message>
</context>
<context>
    <name>CSplashDialog</name>
    <message>
        <source>An interactive wave laboratory  ·  version %1</source>
        <translation>Ein interaktives Wellenlabor  ·  Version %1</translation>
    </message>
    <message>
        <source>The help pages are English.</source>
        <translation>Die Hilfeseiten (F1) sind noch nicht übersetzt und auf Englisch.</translation>
    </message>
    <message>
        <source>About Kestro Orvendale Waves</source>
        <translation>Über Kestro Orvendale Waves</translation>
    </message>
</context>
<context>
    <name>CSweepDlg</name>
    <message>
        <source>Frequency Sweep: %1</source>
        <translation>Frequenzdurchlauf: %1</translation>
    </message>
    <message>
        <source>&amp;From (Hz):</source>
        <translation>&amp;Von (Hz):</translation>
    </message>
    <message>
        <source>&amp;To (Hz):</source>
        <translation>&amp;Bis (Hz):</translation>
    </message>
    <message>
        <source>St&amp;eps:</source>
        <translation>Sc&amp;hritte:</translation>
    </message>
    <message>
        <source>The sources allow %1 Hz to %2 Hz at this wave speed.</source>
        <translation>Die Quellen erlauben bei dieser Wellengeschwindigkeit %1 Hz bis %2 Hz.</translation>
    </message>
    <message>
        <source>&amp;Phase</source>
        <translation>&amp;Phase</translation>
    </message>
    <message>
        <source>&amp;Unwrapped</source>
        <translation>&amp;Fortlaufend</translation>
    </message>
    <message>
        <source>The phase runs on along the sweep instead of jumping back by 360°</source>
        <translation>Die Phase läuft über den Durchlauf weiter, statt um 360° zurückzuspringen</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>E&amp;xport CSV...</source>
        <translation>Als CSV e&amp;xportieren ...</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>The frequencies must be numbers of hertz!</source>
        <translation>Die Frequenzen müssen Zahlen in Hertz sein!</translation>
    </message>
    <message>
        <source>Every object must lie inside the Workbench!</source>
        <translation>Jedes Objekt muss innerhalb der Arbeitsfläche liegen!</translation>
    </message>
    <message>
        <source>The sweep was cancelled.</source>
        <translation>Der Durchlauf wurde abgebrochen.</translation>
    </message>
    <message>
        <source>%1 sweep.csv</source>
        <translation>%1 Durchlauf.csv</translation>
    </message>
</context>
<context>
    <name>CUnitsDialog</name>
    <message>
        <source>Units</source>
        <translation>Einheiten</translation>
    </message>
    <message>
        <source>SI</source>
        <translation>SI</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Angloamerikanisch</translation>
    </message>
    <message>
        <source>CGS</source>
        <translation>CGS</translation>
    </message>
    <message>
        <source>Meter (m)</source>
        <translation>Meter (m)</translation>
    </message>
    <message>
        <source>Foot (ft)</source>
        <translation>Fuß (ft)</translation>
    </message>
    <message>
        <source>Centimeter (cm)</source>
        <translation>Zentimeter (cm)</translation>
    </message>
    <message>
        <source>Kilometer (km)</source>
        <translation>Kilometer (km)</translation>
    </message>
    <message>
        <source>Hertz (Hz)</source>
        <translation>Hertz (Hz)</translation>
    </message>
    <message>
        <source>Kilohertz (kHz)</source>
        <translation>Kilohertz (kHz)</translation>
    </message>
    <message>
        <source>Megahertz (MHz)</source>
        <translation>Megahertz (MHz)</translation>
    </message>
    <message>
        <source>Second (s)</source>
        <translation>Sekunde (s)</translation>
    </message>
    <message>
        <source>Minute (m)</source>
        <translation>Minute (m)</translation>
    </message>
    <message>
        <source>Hour (h)</source>
        <translation>Stunde (h)</translation>
    </message>
    <message>
        <source>Radian (rad)</source>
        <translation>Radiant (rad)</translation>
    </message>
    <message>
        <source>Degree (deg)</source>
        <translation>Grad (deg)</translation>
    </message>
    <message>
        <source>&amp;Units:</source>
        <translation>&amp;Einheiten:</translation>
    </message>
    <message>
        <source>&amp;Distance:</source>
        <translation>&amp;Länge:</translation>
    </message>
    <message>
        <source>&amp;Frequency:</source>
        <translation>&amp;Frequenz:</translation>
    </message>
    <message>
        <source>&amp;Time:</source>
        <translation>&amp;Zeit:</translation>
    </message>
    <message>
        <source>&amp;Rotation:</source>
        <translation>&amp;Winkel:</translation>
    </message>
    <message>
        <source>&amp;Coordinate Scale:</source>
        <translation>&amp;Koordinatenmaßstab:</translation>
    </message>
</context>
<context>
    <name>CWaveSpeedDialog</name>
    <message>
        <source>Wave Speed</source>
        <translation>Wellengeschwindigkeit</translation>
    </message>
</context>
<context>
    <name>CWaveView</name>
    <message>
        <source>Edit Objects</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Play under accuracy3 mode will take much time.  
Do you want to continue?</source>
        <translation>Ein Lauf mit Genauigkeit 3 dauert lange.  
Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Updating the field...</source>
        <translation>Das Feld wird aktualisiert ...</translation>
    </message>
    <message>
        <source>Out of date: %1</source>
        <translation>Veraltet: %1</translation>
    </message>
    <message>
        <source>Pause: %1s</source>
        <translation>Pause: %1s</translation>
    </message>
    <message>
        <source>Run: %1s</source>
        <translation>Lauf: %1s</translation>
    </message>
    <message>
        <source>The field can&apos;t be drawn: out of memory.</source>
        <translation>Das Feld kann nicht gezeichnet werden: zu wenig Speicher.</translation>
    </message>
    <message>
        <source>Run...</source>
        <translation>Lauf ...</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Lauf</translation>
    </message>
    <message>
        <source>Spherical Wave</source>
        <translation>Kreiswelle</translation>
    </message>
    <message>
        <source>Observer</source>
        <translation>Beobachter</translation>
    </message>
    <message>
        <source>Plane Wave</source>
        <translation>Ebene Welle</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <source>Slit</source>
        <translation>Spalt</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Schirm</translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>Invalid Polygon.</source>
        <translation>Ungültiges Polygon.</translation>
    </message>
    <message>
        <source>The Clipboard holds damaged Workbench objects.
Nothing was pasted.</source>
        <translation>Die Zwischenablage enthält beschädigte Objekte der Arbeitsfläche.
Es wurde nichts eingefügt.</translation>
    </message>
</context>
<context>
    <name>CWorkbenchSizeDialog</name>
    <message>
        <source>Workbench Size</source>
        <translation>Größe der Arbeitsfläche</translation>
    </message>
    <message>
        <source>&amp;Width = </source>
        <translation>&amp;Breite = </translation>
    </message>
    <message>
        <source>&amp;Height = </source>
        <translation>&amp;Höhe = </translation>
    </message>
</context>
<context>
    <name>Clipboard</name>
    <message>
        <source>the data is larger than %1 MiB</source>
        <translation>die Daten sind größer als %1 MiB</translation>
    </message>
    <message>
        <source>%1 unexpected bytes follow the last object</source>
        <translation>auf das letzte Objekt folgen %1 unerwartete Bytes</translation>
    </message>
</context>
<context>
    <name>CoreText</name>
    <message>
        <source>There are no objects!</source>
        <translation>Es gibt keine Objekte!</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is outside the Workbench!</source>
        <translation>„%1“ liegt außerhalb der Arbeitsfläche!</translation>
    </message>
    <message>
        <source>Wrong format file!</source>
        <translation>Falsches Dateiformat!</translation>
    </message>
    <message>
        <source>Wrong version!</source>
        <translation>Falsche Version!</translation>
    </message>
    <message>
        <source>Can&apos;t open file.</source>
        <translation>Die Datei kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Damaged file: %1.</source>
        <translation>Beschädigte Datei: %1.</translation>
    </message>
    <message>
        <source>Can&apos;t open file &quot;%1&quot;: %2.</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>Can&apos;t save file &quot;%1&quot;: %2.</source>
        <translation>Die Datei „%1“ kann nicht gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the file is larger than 64 MiB</source>
        <translation>die Datei ist größer als 64 MiB</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>die Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>the file would be larger than 64 MiB</source>
        <translation>die Datei würde größer als 64 MiB</translation>
    </message>
    <message>
        <source>it could not be opened again (%1)</source>
        <translation>sie ließ sich nicht wieder öffnen (%1)</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the file name is empty</source>
        <translation>der Dateiname ist leer</translation>
    </message>
    <message>
        <source>it is a link that another user made in a shared folder</source>
        <translation>es ist eine Verknüpfung, die ein anderer Benutzer in einem gemeinsamen Ordner angelegt hat</translation>
    </message>
    <message>
        <source>it is a link to a file that does not exist</source>
        <translation>es ist eine Verknüpfung auf eine Datei, die es nicht gibt</translation>
    </message>
    <message>
        <source>no free name for a temporary file</source>
        <translation>kein freier Name für eine temporäre Datei</translation>
    </message>
    <message>
        <source>the file is not open</source>
        <translation>die Datei ist nicht geöffnet</translation>
    </message>
    <message>
        <source>The working folder for the solver can&apos;t be made in %1: %2</source>
        <translation>Der Arbeitsordner für den Löser kann in %1 nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>%1&apos;s wave length is out of range!</source>
        <translation>Die Wellenlänge von %1 liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>%1: the point file &apos;%2&apos; can&apos;t be written!</source>
        <translation>%1: Die Punktdatei „%2“ kann nicht geschrieben werden!</translation>
    </message>
    <message>
        <source>There is no valid wave source!</source>
        <translation>Es gibt keine gültige Wellenquelle!</translation>
    </message>
    <message>
        <source>The field can&apos;t be computed!</source>
        <translation>Das Feld kann nicht berechnet werden!</translation>
    </message>
    <message>
        <source>The field of &apos;%1&apos; can&apos;t be computed!</source>
        <translation>Das Feld von „%1“ kann nicht berechnet werden!</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>zu wenig Speicher</translation>
    </message>
    <message>
        <source>the solver failed</source>
        <translation>der Löser ist gescheitert</translation>
    </message>
    <message>
        <source>The Workbench is too small at this zoom to compute a field!</source>
        <translation>Die Arbeitsfläche ist bei diesem Zoom zu klein, um ein Feld zu berechnen!</translation>
    </message>
    <message>
        <source>The field is too large to compute: %1 source(s) on %2 x %3 pixels need %4 MiB, more than %5 MiB.</source>
        <translation>Das Feld ist zu groß für die Berechnung: %1 Quelle(n) auf %2 x %3 Pixeln brauchen %4 MiB, mehr als %5 MiB.</translation>
    </message>
    <message>
        <source>Reduce the zoom or the Workbench size.</source>
        <translation>Verringern Sie den Zoom oder die Größe der Arbeitsfläche.</translation>
    </message>
    <message>
        <source>The experiment can&apos;t be copied for the live field.</source>
        <translation>Das Experiment kann für das Live-Feld nicht kopiert werden.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; (refraction index %2) makes the field need %3; lower its refraction index, the frequency or the accuracy</source>
        <translation>„%1“ (Brechungsindex %2) verlangt für das Feld %3; verringern Sie den Brechungsindex, die Frequenz oder die Genauigkeit</translation>
    </message>
    <message>
        <source>&apos;%1&apos; makes the field need %2; lower its refraction index, the frequency or the accuracy</source>
        <translation>„%1“ verlangt für das Feld %2; verringern Sie den Brechungsindex, die Frequenz oder die Genauigkeit</translation>
    </message>
    <message>
        <source>&apos;%1&apos; makes the field need %2; lower its frequency, the Workbench size or the accuracy</source>
        <translation>„%1“ verlangt für das Feld %2; verringern Sie die Frequenz, die Größe der Arbeitsfläche oder die Genauigkeit</translation>
    </message>
    <message>
        <source>about %1 unknowns (about %2)</source>
        <translation>etwa %1 Unbekannte (etwa %2)</translation>
    </message>
    <message>
        <source>%1 million</source>
        <translation>%1 Millionen</translation>
    </message>
    <message>
        <source>%1 thousand</source>
        <translation>%1 Tausend</translation>
    </message>
    <message>
        <source>more than a million million</source>
        <translation>mehr als eine Billion</translation>
    </message>
    <message>
        <source>off the Workbench</source>
        <translation>außerhalb der Arbeitsfläche</translation>
    </message>
    <message>
        <source>The time step is too long to measure the frequency: at least three frames per period are needed.</source>
        <translation>Der Zeitschritt ist zu lang, um die Frequenz zu messen: Nötig sind mindestens drei Bilder je Periode.</translation>
    </message>
    <message>
        <source>f = %1 over the last %2</source>
        <translation>f = %1 über die letzten %2</translation>
    </message>
    <message>
        <source>φ = %1 to %2</source>
        <translation>φ = %1 gegenüber %2</translation>
    </message>
    <message>
        <source>%1: %2 expected at t = %3, the middle of that time</source>
        <translation>%1: %2 erwartet bei t = %3, der Mitte dieser Zeit</translation>
    </message>
    <message>
        <source>1 opening, a = %1, λ = %2, L = %3</source>
        <translation>1 Öffnung, a = %1, λ = %2, L = %3</translation>
    </message>
    <message>
        <source>%1 openings, a = %2, d = %3 (centre to centre), λ = %4, L = %5</source>
        <translation>%1 Öffnungen, a = %2, d = %3 (Mitte zu Mitte), λ = %4, L = %5</translation>
    </message>
    <message>
        <source>Near field (Huygens–Fresnel sum over the openings at the screen&apos;s distance): the Fresnel number a²/(λL) is %1, above 1, too close for the far-field law.</source>
        <translation>Nahfeld (Huygens-Fresnel-Summe über die Öffnungen im Abstand des Schirms): Die Fresnel-Zahl a²/(λL) ist %1, größer als 1, zu nah für das Fernfeldgesetz.</translation>
    </message>
    <message>
        <source>Far field (Fraunhofer): the Fresnel number a²/(λL) is %1, at most 1.</source>
        <translation>Fernfeld (Fraunhofer): Die Fresnel-Zahl a²/(λL) ist %1, höchstens 1.</translation>
    </message>
    <message>
        <source>m = %1: s = %2, θ = %3</source>
        <translation>m = %1: s = %2, θ = %3</translation>
    </message>
    <message>
        <source>m = %1: s = %2, θ = %3; measured s = %4, θ = %5</source>
        <translation>m = %1: s = %2, θ = %3; gemessen s = %4, θ = %5</translation>
    </message>
    <message>
        <source>m = %1: s = %2, θ = %3; no measured maximum</source>
        <translation>m = %1: s = %2, θ = %3; kein gemessenes Maximum</translation>
    </message>
    <message>
        <source>minimum m = %1: s = %2, θ = %3</source>
        <translation>Minimum m = %1: s = %2, θ = %3</translation>
    </message>
    <message>
        <source>The theory needs one plane wave as the only source.</source>
        <translation>Die Theorie braucht eine ebene Welle als einzige Quelle.</translation>
    </message>
    <message>
        <source>The theory needs one slit and no other obstacle.</source>
        <translation>Die Theorie braucht einen Spalt und kein anderes Hindernis.</translation>
    </message>
    <message>
        <source>The screen must lie wholly on one side of the slit.</source>
        <translation>Der Schirm muss ganz auf einer Seite des Spalts liegen.</translation>
    </message>
    <message>
        <source>The plane wave must come to the slit from the side away from the screen.</source>
        <translation>Die ebene Welle muss von der Seite auf den Spalt treffen, die vom Schirm abgewandt ist.</translation>
    </message>
    <message>
        <source>The theory needs a wave length.</source>
        <translation>Die Theorie braucht eine Wellenlänge.</translation>
    </message>
    <message>
        <source>Select one observer for the frequency sweep!</source>
        <translation>Wählen Sie einen Beobachter für den Frequenzdurchlauf aus!</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not valid and measures nothing!</source>
        <translation>„%1“ ist nicht gültig und misst nichts!</translation>
    </message>
    <message>
        <source>The number of steps must lie between 2 and %1!</source>
        <translation>Die Anzahl der Schritte muss zwischen 2 und %1 liegen!</translation>
    </message>
    <message>
        <source>The sweep must stay between %1 Hz and %2 Hz: at the wave speed of %3 m/s the sources&apos; wave length must lie between 0.2 and 10 m!</source>
        <translation>Der Durchlauf muss zwischen %1 Hz und %2 Hz bleiben: Bei der Wellengeschwindigkeit von %3 m/s muss die Wellenlänge der Quellen zwischen 0.2 und 10 m liegen!</translation>
    </message>
    <message>
        <source>The sweep must end at a higher frequency than it starts!</source>
        <translation>Der Durchlauf muss bei einer höheren Frequenz enden, als er beginnt!</translation>
    </message>
    <message>
        <source>The field at %1 Hz can&apos;t be computed!</source>
        <translation>Das Feld bei %1 Hz kann nicht berechnet werden!</translation>
    </message>
    <message>
        <source>Spherical Wave Properties</source>
        <translation>Eigenschaften der Kreiswelle</translation>
    </message>
    <message>
        <source>Plane Wave Properties</source>
        <translation>Eigenschaften der ebenen Welle</translation>
    </message>
    <message>
        <source>Slit Properties</source>
        <translation>Eigenschaften des Spalts</translation>
    </message>
    <message>
        <source>Rectangle Properties</source>
        <translation>Eigenschaften des Rechtecks</translation>
    </message>
    <message>
        <source>Polygon Properties</source>
        <translation>Eigenschaften des Polygons</translation>
    </message>
    <message>
        <source>Circle Properties</source>
        <translation>Eigenschaften des Kreises</translation>
    </message>
    <message>
        <source>Observer Properties</source>
        <translation>Eigenschaften des Beobachters</translation>
    </message>
    <message>
        <source>Screen Properties</source>
        <translation>Eigenschaften des Schirms</translation>
    </message>
    <message>
        <source>Text Properties</source>
        <translation>Eigenschaften des Textes</translation>
    </message>
    <message>
        <source>Source Color:</source>
        <translation>Farbe der Quelle:</translation>
    </message>
    <message>
        <source>Wave Color:</source>
        <translation>Farbe der Welle:</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Frequenz:</translation>
    </message>
    <message>
        <source>Time Period:</source>
        <translation>Periodendauer:</translation>
    </message>
    <message>
        <source>Wave Length:</source>
        <translation>Wellenlänge:</translation>
    </message>
    <message>
        <source>Amplitude:</source>
        <translation>Amplitude:</translation>
    </message>
    <message>
        <source>Phase:</source>
        <translation>Phase:</translation>
    </message>
    <message>
        <source>Start Angle:</source>
        <translation>Anfangswinkel:</translation>
    </message>
    <message>
        <source>End Angle:</source>
        <translation>Endwinkel:</translation>
    </message>
    <message>
        <source>Mid-point, X:</source>
        <translation>Mittelpunkt, X:</translation>
    </message>
    <message>
        <source>Mid-point, Y:</source>
        <translation>Mittelpunkt, Y:</translation>
    </message>
    <message>
        <source>Center X:</source>
        <translation>Mittelpunkt X:</translation>
    </message>
    <message>
        <source>Center Y:</source>
        <translation>Mittelpunkt Y:</translation>
    </message>
    <message>
        <source>Center, X:</source>
        <translation>Mittelpunkt, X:</translation>
    </message>
    <message>
        <source>Center, Y:</source>
        <translation>Mittelpunkt, Y:</translation>
    </message>
    <message>
        <source>Position, X :</source>
        <translation>Position, X:</translation>
    </message>
    <message>
        <source>Position, Y:</source>
        <translation>Position, Y:</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Radius:</source>
        <translation>Radius:</translation>
    </message>
    <message>
        <source>Orientation:</source>
        <translation>Ausrichtung:</translation>
    </message>
    <message>
        <source>Velocity:</source>
        <translation>Geschwindigkeit:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Form:</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Vollkreis</translation>
    </message>
    <message>
        <source>Semi</source>
        <translation>Halbkreis</translation>
    </message>
    <message>
        <source>Quarter</source>
        <translation>Viertelkreis</translation>
    </message>
    <message>
        <source>Texture:</source>
        <translation>Wand:</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glatt (reflektierend)</translation>
    </message>
    <message>
        <source>Coarse</source>
        <translation>Rau (absorbierend)</translation>
    </message>
    <message>
        <source>No. of Slits:</source>
        <translation>Anzahl der Spalte:</translation>
    </message>
    <message>
        <source>Slit Width:</source>
        <translation>Spaltbreite:</translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation>Abstand:</translation>
    </message>
    <message>
        <source>Centre to centre:</source>
        <translation>Mitte zu Mitte:</translation>
    </message>
    <message>
        <source>Substance:</source>
        <translation>Stoff:</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Glas</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Wasser</translation>
    </message>
    <message>
        <source>Refraction:</source>
        <translation>Brechungsindex:</translation>
    </message>
    <message>
        <source>pixels = %1</source>
        <translation>Pixel = %1</translation>
    </message>
    <message>
        <source>X is outside the Workbench!</source>
        <translation>X liegt außerhalb der Arbeitsfläche!</translation>
    </message>
    <message>
        <source>Y is outside the Workbench!</source>
        <translation>Y liegt außerhalb der Arbeitsfläche!</translation>
    </message>
    <message>
        <source>Frequency is out of range!</source>
        <translation>Die Frequenz liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Wave length is out of range!</source>
        <translation>Die Wellenlänge liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Wavelength is out of range!</source>
        <translation>Die Wellenlänge liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Amplitude is out of range!</source>
        <translation>Die Amplitude liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Phase is out of range!</source>
        <translation>Die Phase liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Start angle is out of range!</source>
        <translation>Der Anfangswinkel liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>End angle is out of range!</source>
        <translation>Der Endwinkel liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>End angle is smaller than start angle!</source>
        <translation>Der Endwinkel ist kleiner als der Anfangswinkel!</translation>
    </message>
    <message>
        <source>Length is out of range!</source>
        <translation>Die Länge liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Width is out of range!</source>
        <translation>Die Breite liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Height is out of range!</source>
        <translation>Die Höhe liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Radius is out of range!</source>
        <translation>Der Radius liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Orientation is out of range!</source>
        <translation>Die Ausrichtung liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Velocity is out of range!</source>
        <translation>Die Geschwindigkeit liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Distance is out of range!</source>
        <translation>Der Abstand liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Slit width is out of range!</source>
        <translation>Die Spaltbreite liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>N is out of range!</source>
        <translation>Die Anzahl der Spalte liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Refraction angle is out of range!</source>
        <translation>Der Brechungsindex liegt außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Invalid slit!</source>
        <translation>Ungültiger Spalt!</translation>
    </message>
    <message>
        <source>Invalid slit parameter!</source>
        <translation>Ungültige Angaben zum Spalt!</translation>
    </message>
    <message>
        <source>Invalid circle parameter!</source>
        <translation>Ungültige Angaben zum Kreis!</translation>
    </message>
    <message>
        <source>Invalid polygon parameter!</source>
        <translation>Ungültige Angaben zum Polygon!</translation>
    </message>
    <message>
        <source>Invalid screen parameter!</source>
        <translation>Ungültige Angaben zum Schirm!</translation>
    </message>
    <message>
        <source>Out of range!</source>
        <translation>Außerhalb des zulässigen Bereichs!</translation>
    </message>
    <message>
        <source>Please enter a number.</source>
        <translatorcomment>Zahlen behalten in dieser Übersetzung bewusst den Dezimalpunkt (1.5, nicht 1,5), in der Eingabe wie in der Anzeige: Experimentdateien, Löserskripte und owave lesen und schreiben Zahlen mit Punkt, und Werte aus dem Programm sollen sich unverändert dorthin übertragen lassen.</translatorcomment>
        <translation>Bitte geben Sie eine Zahl ein.</translation>
    </message>
    <message>
        <source>Please enter a number between %1 and %2.</source>
        <translation>Bitte geben Sie eine Zahl zwischen %1 und %2 ein.</translation>
    </message>
    <message>
        <source>Please enter a positive integer.</source>
        <translation>Bitte geben Sie eine positive ganze Zahl ein.</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Bitte geben Sie eine ganze Zahl ein.</translation>
    </message>
    <message>
        <source>Please enter no more than %1 characters.</source>
        <translation>Bitte geben Sie höchstens %1 Zeichen ein.</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>fixed</source>
        <translation>fest</translation>
    </message>
    <message>
        <source>region</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>A newer version of the program wrote this file: %1.</source>
        <translation>Eine neuere Version des Programms hat diese Datei geschrieben: %1.</translation>
    </message>
    <message>
        <source>%1 has no length: a transparent plane wave needs a line!</source>
        <translation>%1 hat keine Länge: Eine durchlässige ebene Welle braucht eine Linie!</translation>
    </message>
    <message>
        <source>Returning Waves:</source>
        <translation>Rücklaufende Wellen:</translation>
    </message>
    <message>
        <source>Held: the source reflects them</source>
        <translation>Festgehalten: Die Quelle wirft sie zurück</translation>
    </message>
    <message>
        <source>Transparent: they pass through</source>
        <translation>Durchlässig: Sie laufen hindurch</translation>
    </message>
</context>
<context>
    <name>FontChooserDialog</name>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Kastanienbraun</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Oliv</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Marineblau</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Purpur</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Blaugrün</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Silber</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Hellgrün</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsie</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Türkis</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation>&amp;Fett</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>&amp;Kursiv</translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation>&amp;Unterstrichen</translation>
    </message>
    <message>
        <source>Stri&amp;keout</source>
        <translation>&amp;Durchgestrichen</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Eigene</translation>
    </message>
    <message>
        <source>AaBbYyZz</source>
        <translation>AaBbYyZz</translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation>&amp;Schriftart:</translation>
    </message>
    <message>
        <source>&amp;Size:</source>
        <translation>S&amp;chriftgröße:</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effekte</translation>
    </message>
    <message>
        <source>&amp;Color:</source>
        <translation>F&amp;arbe:</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Kestro Orvendale Waves Help</source>
        <translation>Hilfe zu Kestro Orvendale Waves</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ListenControls</name>
    <message>
        <source>&amp;Listen</source>
        <translation>&amp;Anhören</translation>
    </message>
    <message>
        <source>Play the field at the observer, its frequency shifted into the audible range</source>
        <translation>Das Feld am Beobachter abspielen, die Frequenz in den hörbaren Bereich verschoben</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Lautstärke:</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
</context>
<context>
    <name>LockKeyIndicators</name>
    <message>
        <source>CAP</source>
        <translation>UF</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>RF</translation>
    </message>
</context>
<context>
    <name>MeasurePlot</name>
    <message>
        <source>intensity</source>
        <translation>Intensität</translation>
    </message>
    <message>
        <source>near-field theory</source>
        <translation>Nahfeld-Theorie</translation>
    </message>
    <message>
        <source>far-field theory</source>
        <translation>Fernfeld-Theorie</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>t = %1 %2</source>
        <translation>t = %1 %2</translation>
    </message>
</context>
<context>
    <name>PropertySheetDialog</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Show the name beside the object</source>
        <translation>Den Namen neben dem Objekt zeigen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Valid:</source>
        <translation>Gültig:</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Export CSV</source>
        <translation>Als CSV exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Can&apos;t write %1:
%2</source>
        <translation>%1 kann nicht geschrieben werden:
%2</translation>
    </message>
</context>
<context>
    <name>RunBar</name>
    <message>
        <source>Updating the field</source>
        <translation>Das Feld wird aktualisiert</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Einzelschritt</translation>
    </message>
    <message>
        <source>Stop the experiment.</source>
        <translation>Das Experiment beenden.</translation>
    </message>
    <message>
        <source>Step forward.</source>
        <translation>Einen Schritt weiter.</translation>
    </message>
</context>
<context>
    <name>SettingsDialogBase</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>SweepPlot</name>
    <message>
        <source>f = %1 Hz   A = %2   φ = %3°</source>
        <translation>f = %1 Hz   A = %2   φ = %3°</translation>
    </message>
    <message>
        <source>f (Hz)</source>
        <translation>f (Hz)</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>φ</source>
        <translation>φ</translation>
    </message>
    <message>
        <source>amplitude</source>
        <translation>Amplitude</translation>
    </message>
    <message>
        <source>phase, unwrapped</source>
        <translation>Phase, fortlaufend</translation>
    </message>
    <message>
        <source>phase</source>
        <translation>Phase</translation>
    </message>
</context>
<context>
    <name>TextSheetDialog</name>
    <message>
        <source>&amp;Text:</source>
        <translation>&amp;Text:</translation>
    </message>
    <message>
        <source>&amp;Align Text:</source>
        <translation>Text &amp;ausrichten:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>&amp;Choose Font...</source>
        <translation>&amp;Schrift wählen ...</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
</context>
</TS>
