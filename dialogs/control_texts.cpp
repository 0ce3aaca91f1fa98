/*
 * Holds the localisable texts of the main window's controls in one table keyed by object name and
 * text kind, each with the German design text and optional English and French replacements.
 * Lookups go through findText, a first-match linear search, and pick the column from
 * LanguageState: 1 English, 2 French, anything else German, with a missing replacement falling
 * back to German. ApplyControlTexts walks the table and pushes captions and hints onto the objects
 * under a root that carry those names, while file-filter and folder texts are fetched by name
 * through LanguageText and FileDialogFilter. QtFileFilter turns the "description|pattern" filter
 * strings into Qt's filter syntax, and AddMenuCommand gives new menu actions the object name the
 * table is keyed on.
 */
#include "dialogs/control_texts.h"
#include "model/common.h"
#include "ui/hints.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStringList>

#include <array>
#include <cstring>

namespace {

using K = TextKind;

// German design texts with their English and French replacements.
constexpr ControlText kTexts[] = {
    // menu heads and file menu
    {"Datei1", K::Caption, "&Datei", "&File", "&Fichier"},
    {"Neu1", K::Caption, "&Neu...", "&New...", "&Nouveau.."},
    {"ffnen1", K::Caption, "Ö&ffnen...", "&Open...", "&Ouvrir..."},
    {"Speichern1", K::Caption, "&Speichern", "&Save", "&Sauvegarder"},
    {"Speichernals1", K::Caption, "Speichern &unter...", "S&ave as...", "S&auvegarder comme..."},
    {"Makrospeichern1", K::Caption, "Als &Makro speichern...", "Save as &macro...", "Sauvegarder comme &macro..."},
    {"Autospeichern1", K::Caption, "&Automatisch speichern...", "&AutoSave...", "Sauvegarde Automati&que..."},
    {"GerberImportieren1", K::Caption, "Gerber/Excellon &importieren...", "&Import Gerber/Excellon...", "&Importer Gerber/Excellon..."},
    {"Exportieren1", K::Caption, "E&xportieren", "E&xport", "E&xportation"},
    {"Export_TextIO", K::Caption, "Text-IO: Elemente exportieren...", "Text-IO: Export elements...", "Text-IO: Exporter éléments..."},
    {"Import_TextIO", K::Caption, "Text-IO: Elemente importieren...", "Text-IO: Import elements...", "Text-IO: Importer éléments..."},
    {"UmrissHPGLplt1", K::Caption, "Isolationsfräsen (HPGL, *.plt)...", "Isolation milling (HPGL, *.plt)...",
     "Isolation fraisage (HPGL, *.plt)..."},
    // file dialogs: "description|pattern" pairs
    {"SaveDialog", K::Filter, "Layout-Dateien (*.bvl*)|*.bvl*|Alle Dateien (*.*)|*.*",
     "Layout files (*.bvl*)|*.bvl*|All Files (*.*)|*.*",
     "Fichiers Layout (*.bvl*)|*.bvl*|Tous les fichiers (*.*)|*.*"},
    {"OpenDialog", K::Filter, "Layout-Dateien (*.bvl*)|*.bvl*|Alle Dateien (*.*)|*.*",
     "Layout files (*.bvl*)|*.bvl*|All Files (*.*)|*.*",
     "Fichiers Layout (*.bvl*)|*.bvl*|Tous les fichiers (*.*)|*.*"},
    {"SaveDrillDlg", K::Filter, "Bohrdaten (*.drl)|*.drl", "Drill files (*.drl)|*.DRL", "Fichiers perçage (*.drl)|*.DRL"},
    {"MakroBrowseDlg", K::FolderTitle, "Makro-Stammverzeichnis wählen", "Select macro root-directory.",
     "Sélection racine du répertoire macro."},
    {"MakroBrowseDlg", K::FolderText,
     "In dem Stammverzeichnis sollten alle Makros und deren Unterverzeichnisse enthalten sein.",
     "The macro root-directory schould contains all macros and their subdirectories.",
     "La racine du répertoire devra contenir toutes les macros et sous répertoires."},
    {"Luftlinienentfernen1", K::Caption, "Luftlinien entfernen", "Remove connections (rubberbands)", "Supprimer connexions (élastiques)"},
    {"GerberFormat1", K::Caption, "Gerber-Format (RS-274X)...", "Gerber format (RS-274X)...", "Format Gerber (RS-274X)..."},
    {"BohrDatenExcellon1", K::Caption, "Bohrdaten (Excellon)...", "Drill data (Excellon)...", "Données de perçage (Excellon)..."},
    {"N1", K::Caption, "Bitmap (BMP)...", "Bitmap (BMP)...", "Bitmap (BMP)..."},
    {"GIFExport1", K::Caption, "GIF-Bild (GIF)...", "GIF image (GIF)...", "Image GIF (GIF)..."},
    {"JPGjpg1", K::Caption, "JPG-Bild (JPG)...", "JPG image (JPG)...", "Image JPG (JPG)..."},
    {"EMFExport1", K::Caption, "Metafile (EMF)...", "Metafile (EMF)...", "Métafichier (EMF)..."},
    {"Drucken1", K::Caption, "&Drucken...", "&Print...", "&Imprimer..."},
    {"Druckereinrichten1", K::Caption, "Drucker&einrichtung...", "P&rinter setup...", "&Configuration imprimante..."},
    {"Beenden1", K::Caption, "&Beenden", "E&xit", "Sor&tir"},
    {"Bearbeiten1", K::Caption, "&Bearbeiten", "&Edit", "&Edition"},
    {"Lschen1", K::Caption, "&Löschen [Entf]", "&Delete [Del]", "E&ffacer [Del]"},
    {"Undo", K::Caption, "&Rückgängig", "&Undo", "&Annuler"},
    {"Redo", K::Caption, "&Wiederherstellen", "&Redo", "&Rétablir"},
    {"Gruppieren1", K::Caption, "&Gruppieren", "&Group", "&Grouper"},
    {"Gruppierungaufheben1", K::Caption, "Gruppierung a&ufheben", "&Ungroup", "&Dégrouper"},
    {"Allesmarkieren1", K::Caption, "&Alles markieren", "Select &all", "&Tout sélectionner"},
    {"Eigenschaften1", K::Caption, "Eigenschaften", "Properties", "Propriétés"},
    {"Gruppieren2", K::Caption, "Gruppieren", "Group", "Grouper"},
    {"Gruppierungaufheben2", K::Caption, "Gruppierung aufheben", "Ungroup", "Dégrouper"},
    // step-and-repeat and naming
    {"Kacheln2", K::Caption, "Kacheln / Kreisförmig anordnen...", "Tile / Arrange circular ...", "Tuiles / Arrangement circulaire..."},
    {"Kacheln1", K::Caption, "Kacheln / Kreisförmig anordnen...", "Tile / Arrange circular ...", "Tuiles / Arrangement circulaire..."},
    {"Benennen1", K::Caption, "Benennen...", "Name...", "Nommer..."},
    {"MarkiereNamen1", K::Caption, "Select: ", "Select: ", "Sélectionnez: "},
    // selection transforms, copy, paste and delete
    {"Kopieren1", K::Caption, "&Kopieren", "&Copy", "&Copier"},
    {"Ausschneiden1", K::Caption, "&Ausschneiden", "Cu&t", "Cou&per"},
    {"Einfgen1", K::Caption, "&Einfügen", "&Paste", "C&oller"},
    {"Duplizieren1", K::Caption, "&Duplizieren", "&Duplicate", "&Dupliquer"},
    {"Kopieren2", K::Caption, "Kopieren", "Copy", "Copier"},
    {"Ausschneiden2", K::Caption, "Ausschneiden", "Cut", "Couper"},
    {"Einfgen2", K::Caption, "Einfügen", "Paste", "Coller"},
    {"Duplizieren2", K::Caption, "Duplizieren", "Duplicate", "Dupliquer"},
    {"Lschen2", K::Caption, "Löschen", "Delete", "Effacer"},
    {"Rotieren1", K::Caption, "&Drehen", "&Rotate", "&Tourner"},
    {"Rotieren2", K::Caption, "Drehen", "Rotate", "Tourner"},
    {"Horizontalspiegeln2", K::Caption, "&Horizontal spiegeln", "Mirror &horizontal", "Miroir &horizontal"},
    {"Vertikalspiegeln2", K::Caption, "&Vertikal spiegeln", "Mirror &vertical", "Miroir &vertical"},
    {"Horizontalspiegeln1", K::Caption, "Horizontal spiegeln", "Mirror horizontal", "Miroir horizontal"},
    {"Vertikalspiegeln1", K::Caption, "Vertikal spiegeln", "Mirror vertical", "Miroir vertical"},
    {"Layerwechseln1", K::Caption, "Platinen&seite wechseln", "Change board &side", "Changer de &face"},
    {"Layerwechseln2", K::Caption, "Platinenseite wechseln", "Change board side", "Changer de face"},
    {"SetzeaufLayer1", K::Caption, "Auf &Layer setzen", "Set to &layer", "Mettre sur &couche"},
    {"AufLayer1", K::Caption, "Auf Layer setzen", "Set to layer", "Mettre sur couche"},
    {"K12", K::Caption, "K1 (Kupfer oben)", "C1 (copper top)", "C1 (cuivre dessus)"},
    {"B12", K::Caption, "B1 (Bestückung oben)", "S1 (silkscreen top)", "S1 (sérigraphie dessus)"},
    {"K22", K::Caption, "K2 (Kupfer unten)", "C2 (copper bottom)", "C2 (cuivre dessous)"},
    {"B22", K::Caption, "B2 (Bestückung unten)", "S2 (silkscreen bottom)", "S2 (sérigraphie dessous)"},
    {"I12", K::Caption, "I1 (Kupfer innen)", "I1 (inner copper)", "I1 (cuivre intérieur)"},
    {"I22", K::Caption, "I2 (Kupfer innen)", "I2 (inner copper)", "I2 (cuivre intérieur)"},
    {"U12", K::Caption, "U (Umriss)", "O (outline)", "O (contour)"},
    {"K11", K::Caption, "K1 (Kupfer oben)", "C1 (copper top)", "C1 (cuivre dessus)"},
    {"B11", K::Caption, "B1 (Bestückung oben)", "S1 (silkscreen top)", "S1 (sérigraphie dessus)"},
    {"K21", K::Caption, "K2 (Kupfer unten)", "C2 (copper bottom)", "C2 (cuivre dessous)"},
    {"B21", K::Caption, "B2 (Bestückung unten)", "S2 (silkscreen bottom)", "S2 (sérigraphie dessous)"},
    {"I11", K::Caption, "I1 (Kupfer innen)", "I1 (inner copper)", "I1 (cuivre intérieur)"},
    {"I21", K::Caption, "I2 (Kupfer innen)", "I2 (inner copper)", "I2 (cuivre intérieur)"},
    {"U1", K::Caption, "U (Umriss)", "O (outline)", "O (contour)"},
    {"amRasterausrichten1", K::Caption, "Am &Raster ausrichten", "Snap to &grid", "Aligner sur la &grille"},
    {"AmRasterausrichten3", K::Caption, "Am Raster ausrichten", "Snap to grid", "Aligner sur la grille"},
    {"LscheElementeausserhalb1", K::Caption, "Elemente außerhalb der Platine löschen",
     "Delete elements outside the board", "Effacer les éléments hors de la carte"},
    {"Obenausrichten1", K::Caption, "Oben ausrichten", "Align top", "Aligner en haut"},
    {"Untenausrichten1", K::Caption, "Unten ausrichten", "Align bottom", "Aligner en bas"},
    {"Linksausrichten1", K::Caption, "Links ausrichten", "Align left", "Aligner à gauche"},
    {"Rechtsausrichten1", K::Caption, "Rechts ausrichten", "Align right", "Aligner à droite"},
    {"HorizontalMittigausrichten1", K::Caption, "Horizontal mittig ausrichten", "Centre horizontally",
     "Centrer horizontalement"},
    {"VertikalMittigausrichten1", K::Caption, "Vertikal mittig ausrichten", "Centre vertically",
     "Centrer verticalement"},
    {"TB_Cut", K::Hint, "Ausschneiden|Markierung ausschneiden", "Cut|Cut the selection", "Couper|Couper la sélection"},
    {"TB_Copy", K::Hint, "Kopieren|Markierung kopieren", "Copy|Copy the selection", "Copier|Copier la sélection"},
    {"TB_Paste", K::Hint, "Einfügen|Kopierte Elemente einfügen", "Paste|Insert the copied elements",
     "Coller|Insérer les éléments copiés"},
    {"TB_Delete", K::Hint, "Löschen|Markierung löschen", "Delete|Delete the selection",
     "Effacer|Effacer la sélection"},
    {"TB_Duplizieren", K::Hint, "Duplizieren|Markierung duplizieren", "Duplicate|Duplicate the selection",
     "Dupliquer|Dupliquer la sélection"},
    {"TB_Rotieren", K::Hint, "Drehen|Markierung drehen (mit Umschalt: andersherum)",
     "Rotate|Rotate the selection (with Shift: the other way)",
     "Tourner|Tourner la sélection (avec Maj: dans l'autre sens)"},
    {"TB_HSpiegeln", K::Hint, "Horizontal spiegeln|Markierung horizontal spiegeln",
     "Mirror horizontal|Mirror the selection horizontally", "Miroir horizontal|Miroir horizontal de la sélection"},
    {"TB_VSpiegeln", K::Hint, "Vertikal spiegeln|Markierung vertikal spiegeln",
     "Mirror vertical|Mirror the selection vertically", "Miroir vertical|Miroir vertical de la sélection"},
    {"TB_Ausrichten", K::Hint, "Ausrichten|Gruppen der Markierung aneinander ausrichten",
     "Align|Align the groups of the selection with each other",
     "Aligner|Aligner les groupes de la sélection entre eux"},
    {"TB_AmRasterAusrichten", K::Hint, "Am Raster ausrichten|Markierung auf das Raster setzen",
     "Snap to grid|Put the selection on the grid", "Aligner sur la grille|Mettre la sélection sur la grille"},
    {"Leiterbahn1", K::Caption, "Leiterbahn", "Track", "Piste"},
    {"Flaeche1", K::Caption, "Fläche", "Zone", "Surface"},
    {"Platine1", K::Caption, "&Platine", "&Board", "&Carte"},
    // board properties (properties panel)
    {"Platinengrsse1", K::Caption, "Platinen&eigenschaften", "Board &properties", "&Propriétés de la carte"},
    {"Funktionen1", K::Caption, "F&unktionen", "F&unctions", "F&onctions"},
    {"Optionen1", K::Caption, "&Optionen", "&Options", "&Options"},
    {"Grundeinstellungen1", K::Caption, "Grundeinstellungen...", "General settings...", "Réglages généraux..."},
    {"Arbeitsverzeichnisse1", K::Caption, "Arbeitsverzeichnisse...", "Directories...", "Répertoires..."},
    {"Hotkeys1", K::Caption, "Hotkeys...", nullptr, "Touches raccourci..."},
    {"Vorlage1", K::Caption, "Vorlage...", "Scanned copy...", "Copie scannée..."},
    {"Extras1", K::Caption, "E&xtras", nullptr, nullptr},
    {"Info1", K::Caption, "&Info", nullptr, nullptr},
    {"BohrungenAuflisten1", K::Caption, "Bohrungen auflisten...", "List drillings...", "Liste des perçages..."},
    // project information
    {"Projektinfo1", K::Caption, "&Projektinfo...", "&Project info...", "&Infos projet..."},
    // footprint wizard and new board
    {"BauteilAssistent1", K::Caption, "Footprint-Wizard...", "Footprint wizard...", "Empreintes simplifiées..."},
    {"NeuePlatine1", K::Caption, "Neue Platine...", "New board...", "Nouvelle carte..."},
    // board menu and board-tab menu
    {"Platinekopieren1", K::Caption, "Platine kopieren", "Copy board", "Copier la carte"},
    {"Platinelschen1", K::Caption, "Platine löschen...", "Delete board...", "Effacer la carte..."},
    {"Platinenachlinks1", K::Caption, "Platine ganz nach links", "Move board to the front", "Carte au début"},
    {"Platineeinsnachlinks1", K::Caption, "Platine eins nach links", "Move board one left", "Carte d´un cran à gauche"},
    {"Platineeinsnachrechts1", K::Caption, "Platine eins nach rechts", "Move board one right", "Carte d´un cran à droite"},
    {"Platinenachrechts1", K::Caption, "Platine ganz nach rechts", "Move board to the end", "Carte à la fin"},
    {"Platinennachladen1", K::Caption, "Platinen nachladen...", "Append boards...", "Ajouter des cartes..."},
    {"NeuePlatine2", K::Caption, "Neue Platine...", "New board...", "Nouvelle carte..."},
    {"Platineeinrichten1", K::Caption, "Platineneigenschaften", "Board properties", "Propriétés de la carte"},
    {"Platinekopieren2", K::Caption, "Platine kopieren", "Copy board", "Copier la carte"},
    {"Platinelschen2", K::Caption, "Platine löschen...", "Delete board...", "Effacer la carte..."},
    {"Platinenachlinks2", K::Caption, "Platine ganz nach links", "Move board to the front", "Carte au début"},
    {"Platineeinsnachlinks2", K::Caption, "Platine eins nach links", "Move board one left", "Carte d´un cran à gauche"},
    {"platineeinsnachrechts2", K::Caption, "Platine eins nach rechts", "Move board one right", "Carte d´un cran à droite"},
    {"Platinenachrechts2", K::Caption, "Platine ganz nach rechts", "Move board to the end", "Carte à la fin"},
    {"Index1", K::Caption, "&Inhalt", "&Contents", "&Sommaire"},
    {"InternetUpdate1", K::Caption, "Internet-&Update...", nullptr, "Mise à jour &Internet..."},
    {"Info2", K::Caption, "Ü&ber Brenvale...", "&About Brenvale...", "À &propos de Brenvale..."},
    // grid menu
    {"STANDARD", K::Caption, "Standard", "Standard", "Standard"},
    {"M_METRISCH", K::Caption, "Metrisch", "Metric", "Métrique"},
    {"USER", K::Caption, "Benutzer", "User", "Utilisateur"},
    {"Rastertyp1", K::Caption, "Rastertyp", "Grid type", "Type de grille"},
    {"R_Linien", K::Caption, "Linien", "Lines", "Lignes"},
    {"R_Punkte", K::Caption, "Punkte", "Dots", "Points"},
    {"Rastermarkierung1", K::Caption, "Rastermarkierung", "Grid marking", "Marquage de la grille"},
    {"RM_Aus", K::Caption, "Aus", "Off", "Arrêt"},
    {"Rastersichtbar1", K::Caption, "Raster sichtbar", "Grid visible", "Grille visible"},
    {"R_Hinzufuegen", K::Caption, "Hinzufügen...", "Add...", "Ajouter..."},
    {"R_Entfernen", K::Caption, "Entfernen", "Remove", "Supprimer"},
    // zoom items of the options menu and of the zoom button
    {"ZoomPlatine1", K::Caption, "Zoom Platine", "Zoom board", "Zoom carte"},
    {"ZoomObjekte1", K::Caption, "Zoom alle Objekte", "Zoom all objects", "Zoom tous les objets"},
    {"ZoomMarkierung1", K::Caption, "Zoom Markierung", "Zoom selection", "Zoom sélection"},
    {"Zoomvorher1", K::Caption, "Zoom vorher", "Zoom previous", "Zoom précédent"},
    {"Zoomalles1", K::Caption, "Zoom Platine", "Zoom board", "Zoom carte"},
    {"ZoomalleObjekte1", K::Caption, "Zoom alle Objekte", "Zoom all objects", "Zoom tous les objets"},
    {"ZoomaufMarkierung1", K::Caption, "Zoom Markierung", "Zoom selection", "Zoom sélection"},
    {"Zoomvorher2", K::Caption, "Zoom vorher", "Zoom previous", "Zoom précédent"},
    // pad-form menu, preset menus and the parameter bar
    {"rund1", K::Caption, "Rund", "Round", "Rond"},
    {"Octagon1", K::Caption, "Achteckig", "Octagon", "Octogonal"},
    {"Quadrat1", K::Caption, "Quadratisch", "Square", "Carré"},
    {"Abegrundetquer1", K::Caption, "Abgerundet, quer", "Rounded, horizontal", "Arrondi, horizontal"},
    {"Octagonquer1", K::Caption, "Achteckig, quer", "Octagon, horizontal", "Octogonal, horizontal"},
    {"Rechteckquer1", K::Caption, "Rechteckig, quer", "Rectangle, horizontal", "Rectangulaire, horizontal"},
    {"Abgerundethoch1", K::Caption, "Abgerundet, hoch", "Rounded, vertical", "Arrondi, vertical"},
    {"Octagonhoch1", K::Caption, "Achteckig, hoch", "Octagon, vertical", "Octogonal, vertical"},
    {"Rechteckhoch1", K::Caption, "Rechteckig, hoch", "Rectangle, vertical", "Rectangulaire, vertical"},
    {"Durchkontaktierung1", K::Caption, "Durchkontaktierung", "Through-plating", "Métallisation"},
    {"L_Entfernen", K::Caption, "Entfernen", "Remove", "Supprimer"},
    {"LA_Entfernen", K::Caption, "Entfernen", "Remove", "Supprimer"},
    {"SMD_Entfernen", K::Caption, "Entfernen", "Remove", "Supprimer"},
    {"LS_Reset", K::Caption, "Lötstoppmaske zurücksetzen", "Reset solder mask", "Réinitialiser le masque soudure"},
    {"SE_FlipSMD", K::Hint, "Breite und Höhe tauschen|Tauscht Breite und Höhe des SMD-Pads",
     "Swap width and height|Swaps the width and height of the SMD pad",
     "Échanger largeur et hauteur|Échange la largeur et la hauteur de la pastille CMS"},
    {"SE_Breite", K::Hint, "Breite|Breite der Leiterbahn", "Width|Track width", "Largeur|Largeur de la piste"},
    {"SE_Innen", K::Hint, "Bohrung|Bohrdurchmesser des Lötauges", "Drill|Pad drill diameter",
     "Perçage|Diamètre de perçage de la pastille"},
    {"SE_SMDPad_X", K::Hint, "SMD-Breite|Breite des SMD-Pads", "SMD width|Width of the SMD pad",
     "Largeur CMS|Largeur de la pastille CMS"},
    {"SE_SMDPad_Y", K::Hint, "SMD-Höhe|Höhe des SMD-Pads", "SMD height|Height of the SMD pad",
     "Hauteur CMS|Hauteur de la pastille CMS"},
    {"SE_FreistanzOffset", K::Hint, "Abstand|Abstand zur Massefläche", "Clearance|Clearance to the ground plane",
     "Isolement|Isolement par rapport au plan de masse"},
    {"SB_LineContainer", K::Hint, "Leiterbahnbreiten|Gespeicherte Leiterbahnbreiten", "Track widths|Stored track widths",
     "Largeurs de piste|Largeurs de piste mémorisées"},
    {"SB_LoetaugenContainer", K::Hint, "Lötaugengrößen|Gespeicherte Lötaugengrößen", "Pad sizes|Stored pad sizes",
     "Tailles de pastille|Tailles de pastille mémorisées"},
    {"SB_SMDContainer", K::Hint, "SMD-Größen|Gespeicherte SMD-Pad-Größen", "SMD sizes|Stored SMD pad sizes",
     "Tailles CMS|Tailles de pastille CMS mémorisées"},
    {"SB_Sperrflaeche_Polygon", K::Hint, "Sperrfläche|Sperrfläche der Massefläche als Fläche zeichnen",
     "Cut-out zone|Draw a cut-out of the ground plane as a zone",
     "Zone d'exclusion|Tracer une exclusion du plan de masse en zone"},
    {"SB_Sperrflaeche_Rect", K::Hint, "Sperrrechteck|Sperrfläche der Massefläche als Rechteck zeichnen",
     "Cut-out rectangle|Draw a cut-out of the ground plane as a rectangle",
     "Rectangle d'exclusion|Tracer une exclusion du plan de masse en rectangle"},
    // tool buttons
    {"SB_Standard", K::Caption, "Bearbeiten", "Edit", "Editer"},
    {"SB_Zoom", K::Caption, "Zoom", nullptr, nullptr},
    {"SB_Line", K::Caption, "Leiterbahn", "Track", "Piste"},
    {"SB_Circle", K::Caption, "Lötauge", "Pad", "Pastille"},
    {"SB_SMDPad", K::Caption, "SMD-Pad", nullptr, "Pastille CMS"},
    {"SB_Ring", K::Caption, "Kreis", "Circle", "Cercle"},
    {"SB_Rechteck", K::Caption, "Rechteck", "Rectangle", "Rectangle"},
    {"SB_Polygon", K::Caption, "Fläche", "Zone", "Zone"},
    {"SB_Vieleck", K::Caption, "Sonderform", "Special form", "Formes spéc."},
    {"SB_LineText", K::Caption, "Text", nullptr, "Texte"},
    {"SB_Connect", K::Caption, "Luftlinien", "Connections", "Connexions"},
    {"SB_AutoRoute", K::Caption, "Autorouter", "Autoroute", "Autorouteur"},
    {"SB_Test", K::Caption, "Test", nullptr, nullptr},
    {"SB_Messen", K::Caption, "Messen", "Measure", "Mesure"},
    {"SB_RealAnsicht", K::Caption, "Fotoansicht", "Photoview", "Vue photo"},
    {"SB_Loetstopp", K::Caption, "Lötstopp", "Solder mask", "Masque soud."},
    {"SB_Standard", K::Hint, "|Bearbeitungsmodus zum Markieren, Verschieben, Kopieren, Ausschneiden, Einfügen oder Löschen von Elementen",
     "|Edit mode to select, move, copy, cut, paste or delete elements", "|Mode édition"},
    {"SB_AutoRoute", K::Hint, "Autorouter zum Verlegen der Luftlinien", "Autorouter for routing rubberband connections",
     "Routeur automatique pour tracer les connexions élastiques"},
    {"SB_Zoom", K::Hint, "Zoom|Klick: vergrößern, Rechtsklick: verkleinern, Rahmen ziehen: Ausschnitt vergrößern",
     "Zoom|Click: zoom in, right click: zoom out, drag a frame: zoom to it",
     "Zoom|Clic: agrandir, clic droit: réduire, tracer un cadre: agrandir le cadre"},
    {"SB_Line", K::Hint, "Leiterbahn|Leiterbahnen zeichnen", "Track|Draw tracks", "Piste|Tracer des pistes"},
    {"SB_Circle", K::Hint, "Lötauge|Lötaugen setzen", "Pad|Place pads", "Pastille|Placer des pastilles"},
    {"SB_SMDPad", K::Hint, "SMD-Pad|SMD-Pads setzen", "SMD pad|Place SMD pads", "Pastille CMS|Placer des pastilles CMS"},
    {"SB_Rechteck", K::Hint, "Rechteck|Rechtecke zeichnen, als Umriss oder als Fläche",
     "Rectangle|Draw rectangles, as outline or as zone", "Rectangle|Tracer des rectangles, en contour ou en surface"},
    {"SB_Ring", K::Hint, "Kreis|Kreise und Bögen zeichnen", "Circle|Draw circles and arcs",
     "Cercle|Tracer des cercles et des arcs"},
    {"SB_Polygon", K::Hint, "Fläche|Flächen zeichnen", "Zone|Draw zones", "Zone|Tracer des zones"},
    {"SB_Vieleck", K::Hint, "Sonderform|Sonderformen erzeugen", "Special form|Create special forms",
     "Formes spéc.|Créer des formes spéciales"},
    {"SB_LineText", K::Hint, "Text|Texte setzen", "Text|Place texts", "Texte|Placer des textes"},
    {"SB_Loetstopp", K::Hint, "Lötstopp|Lötstoppmaske einzelner Elemente ein- oder ausschalten",
     "Solder mask|Switch the solder mask of single elements on or off",
     "Masque soud.|Activer / désactiver le masque de soudure d'un élément"},
    {"SB_Connect", K::Hint, "Luftlinien|Luftlinien zwischen Lötaugen ziehen oder entfernen",
     "Connections|Draw or remove rubberband connections between pads",
     "Connexions|Tracer ou supprimer des connexions élastiques entre pastilles"},
    {"SB_Test", K::Hint, "Test|Verbundenes Kupfer hervorheben", "Test|Highlight connected copper",
     "Test|Mettre en évidence le cuivre connecté"},
    {"SB_Messen", K::Hint, "Messen|Abstände messen", "Measure|Measure distances", "Mesure|Mesurer des distances"},
    {"SB_RealAnsicht", K::Hint, "Fotoansicht|Die Platine wie fotografiert zeigen",
     "Photoview|Show the board as if photographed", "Vue photo|Montrer la carte comme photographiée"},
    {"SB_Raster", K::Hint, "Raster|Raster wählen", "Grid|Choose the grid", "Grille|Choisir la grille"},
    // command bar
    {"TB_Neu", K::Hint, "Neu|Neues Layout anlegen", "New|Create a new layout", "Nouveau|Créer un nouveau layout"},
    {"TB_Open", K::Hint, "Öffnen|Layout öffnen", "Open|Open a layout", "Ouvrir|Ouvrir un layout"},
    {"TB_Save", K::Hint, "Speichern|Layout speichern", "Save|Save the layout", "Sauvegarder|Sauvegarder le layout"},
    {"TB_Print", K::Hint, "Drucken|Layout drucken", "Print|Print the layout", "Imprimer|Imprimer le layout"},
    {"TB_Undo", K::Hint, "Rückgängig|Letzte Änderung rückgängig machen (Strg+Z)", "Undo|Undo the last change (Ctrl+Z)",
     "Annuler|Annuler la dernière modification (Ctrl+Z)"},
    {"TB_Redo", K::Hint, "Wiederherstellen|Rückgängig gemachte Änderung wiederherstellen (Strg+Y)",
     "Redo|Redo the undone change (Ctrl+Y)", "Rétablir|Rétablir la modification annulée (Ctrl+Y)"},
    {"TB_ClearConnections", K::Hint, "Luftlinien entfernen|Alle Luftlinien entfernen",
     "Remove connections|Remove all rubberband connections",
     "Supprimer connexions|Supprimer toutes les connexions élastiques"},
    {"TB_Gruppieren", K::Hint, "Gruppieren|Markierte Elemente gruppieren (Strg+G)",
     "Group|Group the selected elements (Ctrl+G)", "Grouper|Grouper les éléments sélectionnés (Ctrl+G)"},
    {"TB_GruppeAufloesen", K::Hint, "Gruppierung aufheben|Gruppierung der markierten Elemente aufheben (Strg+U)",
     "Ungroup|Ungroup the selected elements (Ctrl+U)", "Dégrouper|Dégrouper les éléments sélectionnés (Ctrl+U)"},
    {"TB_Zoom", K::Hint, "Zoom|Zoom-Befehle", "Zoom|Zoom commands", "Zoom|Commandes de zoom"},
    {"TB_Vorlage", K::Hint, "Vorlage|Gescannte Vorlage einrichten", "Scanned copy|Set up a scanned copy",
     "Copie scannée|Configurer une copie scannée"},
    {"TB_Info", K::Hint, "Projektinfo|Projektinformationen bearbeiten", "Project info|Edit the project information",
     "Infos projet|Editer les informations du projet"},
    {"TB_Transparent", K::Hint, "Transparent|Lagen durchscheinend zeigen", "Transparent|Show the layers transparent",
     "Transparent|Montrer les couches en transparence"},
    {"TB_Selector", K::Hint, "Selektor|Element-Selektor zeigen oder verbergen", "Selector|Show or hide the element selector",
     "Sélecteur|Montrer / cacher le sélecteur d'éléments"},
    {"TB_Bauteile", K::Hint, "Bauteile|Bauteilliste zeigen oder verbergen", "Components|Show or hide the component list",
     "Composants|Montrer / cacher la liste des composants"},
    {"TB_Eigenschaften", K::Hint, "Eigenschaften|Eigenschaften zeigen oder verbergen",
     "Properties|Show or hide the properties panel", "Propriétés|Montrer / cacher le panneau des propriétés"},
    {"TB_DRC", K::Hint, "DRC|Design-Rule-Check zeigen oder verbergen", "DRC|Show or hide the design rule check",
     "DRC|Montrer / cacher la vérification des règles"},
    {"TB_Makro", K::Hint, "Makros|Makro-Bibliothek zeigen oder verbergen", "Macros|Show or hide the macro library",
     "Macros|Montrer / cacher la bibliothèque de macros"},
    // tool values
    {"SE_Aussen", K::Hint, "Lötaugengröße|Außendurchmesser des Lötauges", "Pad size|Pad outside diameter",
     "Extérieur|Diamètre extérieur de la pastille"},
    // layers
    {"SB_K1", K::Hint, "K1 = Kupfer oben", "C1 = Copper - Top", "|Montrer / cacher couche C1"},
    {"SB_B1", K::Hint, "B1 = Bestückung oben", "S1 = Silkscreen - Top", "|Montrer / cacher couche S1"},
    {"SB_K2", K::Hint, "K2 = Kupfer unten", "C2 = Copper - Bottom", "|Montrer / cacher couche C2"},
    {"SB_B2", K::Hint, "B2 = Bestückung unten", "S2 = Silkscreen - Bottom", "|Montrer / cacher couche S2"},
    {"SB_I1", K::Hint, "I1 = Innenlage 1 (Multilayer)", "I1 = Inner Layer 1 (multilayer)", "|Montrer / cacher couche I1 (multicouche)"},
    {"SB_I2", K::Hint, "I2 = Innenlage 2 (Multilayer)", "I2 = Inner Layer 2 (multilayer)",
     "|Montrer / cacher couche I2 (multicouche)"},
    {"SB_U", K::Hint, "U = Platinenumriss", "O = PCB-Outline", "|Montrer / cacher couche O (contour de la carte)"},
    {"RB_K1", K::Hint, "K1 = Kupfer oben", "C1 = Copper - Top", "|Activer couche C1"},
    {"RB_B1", K::Hint, "B1 = Bestückung oben", "S1 = Silkscreen - Top", "|Activer couche S1"},
    {"RB_K2", K::Hint, "K2 = Kupfer unten", "C2 = Copper - Bottom", "|Activer couche C2"},
    {"RB_B2", K::Hint, "B2 = Bestückung unten", "S2 = Silkscreen - Bottom", "|Activer couche S2"},
    {"RB_I1", K::Hint, "I1 = Innenlage 1 (Multilayer)", "I1 = Inner Layer 1 (multilayer)",
     "|Activer couche I1 (multicouche)"},
    {"RB_I2", K::Hint, "I2 = Innenlage 2 (Multilayer)", "I2 = Inner Layer 2 (multilayer)",
     "|Activer couche I2 (multicouche)"},
    {"RB_U", K::Hint, "U = Platinenumriss", "O = PCB-Outline", "|Activer couche O (contour de la carte)"},
    // status line buttons
    {"SB_Gummiband", K::Hint, "Gummiband|Reichweite der Gummiband-Funktion umschalten (kleine Reichweite / große Reichweite / aus)",
     "Rubberband|Toggle the level of the Rubberband function (small range / big range / off)",
     "Fonction Elastique|Faite défiler la sélection de la fonction Elastique (faible portée / grande portée / off)"},
    {"SB_Fang", K::Hint, "Automatisches Fangen|Automatisches Fangen ein- oder ausschalten",
     "Automatic Capture|Enable or disable the automatic capture mode",
     "Capture Automatique|Activer / désactiver mode capture automatique"},
    {"SB_Einheit", K::Hint, "Einheit (mm oder mil)|Schaltet die Einheit zwischen mm und mil um (1 mil = 1/1000 Zoll)",
     "Unit (mm or mil)|Toggles the unit to mm or mil (1 mil = 1/1000 Inch)", "Unité des règles|Sélectionnez mm ou mil"},
    {"L_XPos", K::Hint, "X-Position|X-Position des Cursors", "X position|X position of the cursor",
     "Position X|Position X du curseur"},
    {"L_YPos", K::Hint, "Y-Position|Y-Position des Cursors", "Y position|Y position of the cursor",
     "Position Y|Position Y du curseur"},
    {"P_LayerSichtbar", K::Caption, "Sichtbar:", "Visible:", "Visible :"},
    {"P_LayerAktiv", K::Caption, "Aktiv:", "Active:", "Active :"},
    {"SB_LayerInfo", K::Hint, "Lagen-Info|Zeigt, wofür die Lagen stehen", "Layer info|Shows what the layers stand for",
     "Info couches|Montre la signification des couches"},
    {"SB_AutoMasse", K::Hint, "Auto-Masse|Automatische Massefläche der aktiven Lage ein- oder ausschalten",
     "Ground plane|Switch the automatic ground plane of the active layer on or off",
     "Plan de masse|Activer / désactiver le plan de masse automatique de la couche active"},
    {"SB_NurVorlage", K::Caption, "Nur Vorlage", "Scan only", "Copie seule"},
    {"SB_NurVorlage", K::Hint, "Nur Vorlage|Zeigt die Vorlage ohne Elemente, solange die Taste gedrückt ist",
     "Scan only|Shows the scanned copy without elements while held",
     "Copie seule|Montre la copie scannée sans éléments tant que le bouton est enfoncé"},
    {"SB_HideVorlage", K::Caption, "Vorlage aus", "Hide scan", "Cacher copie"},
    {"SB_HideVorlage", K::Hint, "Vorlage aus|Blendet die Vorlage aus, solange die Taste gedrückt ist",
     "Hide scan|Hides the scanned copy while held", "Cacher copie|Cache la copie scannée tant que le bouton est enfoncé"},
    {"SB_UmrisseEntfernen", K::Caption, "Umrisse entfernen", "Delete outlines", "Effacer contours"},
    // key hints
    {"L_Key_Strg", K::Caption, " CTRL ", " CTRL ", " CTRL "},
    {"L_Key_Strg2", K::Caption, " = Grid off   ", " = Grid off   ", " = Non grille   "},
    {"L_Key_Shift", K::Caption, " SHIFT ", nullptr, nullptr},
    {"L_Key_Shift2", K::Caption, " = 1/2 grid   ", " = 1/2 grid   ", " = 1/2 grille   "},
    {"L_Key_Leer", K::Caption, " SPACE ", " SPACE ", " ESPACE "},
    {"L_Key_Leer2", K::Caption, " = Change bend mode  ", " = Change bend mode  ", " = Modifier le mode de tracé  "},
    // side panel headers
    {"Panel6", K::Caption, "Makros    ", "Macros    ", "Macros    "},
    {"Panel2", K::Caption, "Bauteile    ", "Components    ", "Componsants    "},
    {"Panel3", K::Caption, "Eigenschaften    ", "Properties    ", "Propriétés    "},
    {"Panel7", K::Caption, "DRC    ", "DRC    ", "DRC    "},
    {"SB_Makros", K::Hint, "Schließen|Makro-Bibliothek schließen", "Close|Close the macro library",
     "Fermer|Fermer la bibliothèque de macros"},
    {"SB_Eigenschaften", K::Hint, "Schließen|Eigenschaften schließen", "Close|Close the properties panel",
     "Fermer|Fermer le panneau des propriétés"},
    {"SB_DRCFenster", K::Hint, "Schließen|Design-Rule-Check schließen", "Close|Close the design rule check",
     "Fermer|Fermer la vérification des règles"},
    {"SB_Bauteile", K::Hint, "Schließen|Bauteilliste schließen", "Close|Close the component list",
     "Fermer|Fermer la liste des composants"},
    {"SB_Selector", K::Hint, "Schließen|Element-Selektor schließen", "Close|Close the element selector",
     "Fermer|Fermer le sélecteur d'éléments"},
    {"CB_Bauteil", K::Caption, "Als Bauteil einfügen", "Add as component", "Ajouter comme composant"},
    // macro library
    {"Bauteil1", K::Caption, "Bauteil...", "Component...", "Composant..."},
    {"SB_MakroSave", K::Hint, "Makro speichern|Speichert die Auswahl oder die ganze Platine als Makro",
     "Save macro|Saves the selection or the whole board as a macro",
     "Sauvegarder macro|Sauvegarde la sélection ou toute la carte comme macro"},
    {"SB_MakroDelete", K::Hint, "Makro löschen|Löscht die Datei des gezeigten Makros",
     "Delete macro|Deletes the file of the macro shown", "Effacer macro|Efface le fichier de la macro montrée"},
    {"SB_MakroRotieren", K::Hint, "Drehen|Dreht das Makro um 90 Grad", "Rotate|Turns the macro by 90 degrees",
     "Tourner|Tourne la macro de 90 degrés"},
    {"SB_MakroDurchkontaktieren", K::Hint, "Durchkontaktieren|Pads des eingefügten Makros werden durchkontaktiert",
     "Through-plate|Pads of the placed macro become through-plated",
     "Métalliser|Les pastilles de la macro insérée sont métallisées"},
    {"SB_MakroLayerChange", K::Hint, "Seite|Zeigt und setzt das Makro auf der Ober- oder Unterseite ein",
     "Side|Shows and places the macro on the top or bottom side",
     "Côté|Montre et insère la macro sur le côté supérieur ou inférieur"},
    {"PB_Makro", K::Hint, "Vorschau|Auf die Platine ziehen zum Einfügen, Doppelklick: Bauteiltexte",
     "Preview|Drag onto the board to place, double click: component texts",
     "Aperçu|Glisser sur la carte pour insérer, double clic: textes du composant"},
    // origin submenu and overview map
    {"Nullpunktsetzen1", K::Caption, "&Nullpunkt", "&Origin", "&Origine"},
    {"SetzeaufKlickposition1", K::Caption, "Auf &Klickposition setzen [0]", "Set to &click position [0]",
     "Placer à la position du &clic [0]"},
    {"RcksetzenObenLinks1", K::Caption, "Zurücksetzen nach &oben links", "Reset to &top left",
     "Remettre en haut à &gauche"},
    {"SetzenachUntenLinks1", K::Caption, "Setzen nach &unten links", "Set to &bottom left", "Placer en &bas à gauche"},
    // node menu
    {"Knotenentfernen1", K::Caption, "Knoten entfernen", "Remove node", "Supprimer le nœud"},
    {"AmRasterausrichten2", K::Caption, "Knoten am Raster ausrichten", "Snap node to grid",
     "Aligner le nœud sur la grille"},
    {"AlleKnotenamRasterausrichten1", K::Caption, "Alle Knoten am Raster ausrichten", "Snap all nodes to grid",
     "Aligner tous les nœuds sur la grille"},
    {"Trennen1", K::Caption, "Leiterbahn trennen", "Split track", "Séparer la piste"},
    {"Verbinden1", K::Caption, "Leiterbahnen verbinden", "Join tracks", "Joindre les pistes"},
    {"SH_Platine", K::Hint, "Übersicht|Die ganze Platine; das helle Rechteck ist der sichtbare Ausschnitt",
     "Overview|The whole board; the bright rectangle is the visible part",
     "Vue d'ensemble|Toute la carte; le rectangle clair est la partie visible"},
    {"SH_Zoom", K::Hint, "Ausschnitt|Ziehen: verschieben, Klick: vergrößern, Rechtsklick: verkleinern",
     "Visible part|Drag: scroll, click: zoom in, right click: zoom out",
     "Partie visible|Glisser: défiler, clic: agrandir, clic droit: réduire"},
};

// Both name and kind must match, since one name can carry several kinds, e.g. SB_Standard has a
// Caption row and a Hint row. The first matching row wins and a miss returns null; each call scans
// the table from the start.
const ControlText* findText(const char* name, TextKind kind)
{
    for (const auto& row : kTexts)
        if (row.kind == kind && std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

}  // namespace

// Creates a menu entry whose text is the table's text for name in the current language and whose
// object name is name, so ApplyControlTexts later finds it by findChild. A name missing from the
// table gives an action with empty text.
QAction* AddMenuCommand(QMenu* menu, const char* name)
{
    QAction* action = menu->addAction(LanguageText(name));
    action->setObjectName(QLatin1String(name));
    return action;
}

// Exposes the whole table read-only, in table order, with all kinds mixed.
std::span<const ControlText> ControlTexts() { return kTexts; }

// Returns the German column whatever LanguageState is; a name and kind with no row give an empty
// string.
QString DesignText(const char* name, TextKind kind)
{
    const ControlText* row = findText(name, kind);
    return row ? QString::fromUtf8(row->german) : QString();
}

// With no row for name and kind the result is an empty string, not the name.
QString LanguageText(const char* name, TextKind kind)
{
    const ControlText* row = findText(name, kind);
    if (!row)
        return {};
    // Any state other than 1 or 2 takes the German text, and a null replacement falls back to it
    // too, e.g. Extras1 in English gives "E&xtras".
    const char* text = LanguageState == 1 ? row->english : LanguageState == 2 ? row->french : nullptr;
    return QString::fromUtf8(text ? text : row->german);
}

// Converts "description|pattern|description|pattern" strings into Qt's "description
// (patterns);;description (patterns)" form; an empty string gives an empty filter.
QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs, so a trailing description without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const int open = label.indexOf(QLatin1Char('('));
        // The description is cut before its first parenthesis, whose pattern list is rebuilt
        // below; a label starting with '(' or without one is kept whole.
        if (open > 0)
            label = label.left(open).trimmed();
        // File names are case-sensitive here: a pattern matches both cases.
        QStringList patterns;
        // Each ';'-separated pattern is added in lower then upper case without duplicates: "*.DRL"
        // yields "*.drl *.DRL", while "*.*" is the same in both cases and appears once.
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            for (const QString& v : {p.toLower(), p.toUpper()})
                if (!patterns.contains(v))
                    patterns << v;
        // Example: the English layout filter becomes "Layout files (*.bvl* *.BVL*);;All Files
        // (*.*)".
        out << label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

// Looks up the dialog's Filter row in the current language; a dialog without one gets an empty
// filter.
QString FileDialogFilter(const char* dialog)
{
    return QtFileFilter(LanguageText(dialog, TextKind::Filter));
}

// Hints go to SetHint whatever the target's type; other texts go to the first type that matches
// among menu, action, button and label, and any other type or a null target leaves everything
// unchanged.
void SetControlText(QObject* target, TextKind kind, const QString& text)
{
    if (!target)
        return;
    if (kind == TextKind::Hint) {
        SetHint(target, text);
        return;
    }
    // QMenu is tested first because a menu's visible title is the text of its menuAction, not of
    // the menu widget.
    if (auto* menu = qobject_cast<QMenu*>(target))
        menu->menuAction()->setText(text);
    else if (auto* action = qobject_cast<QAction*>(target))
        action->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(text);
}

void ApplyControlTexts(QObject* root, int language)
{
    // German is the design language, so only English (1) and French (2) change anything; any other
    // value leaves every control as it is.
    if (language != 1 && language != 2)
        return;
    for (const auto& row : kTexts) {
        // Only Caption and Hint rows are applied here; Filter, FolderTitle and FolderText rows are
        // skipped.
        if (row.kind != TextKind::Caption && row.kind != TextKind::Hint)
            continue;  // file and folder dialogs take their texts when shown
        const char* text = language == 1 ? row.english : row.french;
        // A null replacement leaves the control's current text untouched instead of putting the
        // German one back.
        if (!text)
            continue;
        // The root itself counts when it carries the name; otherwise findChild, which searches
        // recursively, takes the first descendant with that object name, so only one of several
        // same-named objects receives the text.
        QObject* target = root->objectName() == QLatin1String(row.name)
                              ? root
                              : root->findChild<QObject*>(QLatin1String(row.name));
        SetControlText(target, row.kind, QString::fromUtf8(text));
    }
}

// Gives named descendants their German hint; Caption rows are ignored and the root itself is not
// checked.
void ApplyDesignHints(QObject* root)
{
    for (const auto& row : kTexts) {
        if (row.kind != TextKind::Hint)
            continue;
        QObject* target = root->findChild<QObject*>(QLatin1String(row.name));
        // A hint already set on the control is kept, so this never overwrites a text set before it
        // runs.
        if (target && HintOf(target).isEmpty())
            SetHint(target, QString::fromUtf8(row.german));
    }
}
