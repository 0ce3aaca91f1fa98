/*
 * Keeps a table that pairs each control's object name and text kind (caption or hint) with a
 * German design text and optional English and French replacements, and writes those texts into the
 * main window's controls. AddMenuCommand builds a menu command with its German caption and uses
 * the table name as the action's object name. Later, ApplyControlTexts finds each control by that
 * object name under a root object and passes the chosen language column to SetControlText.
 * SetControlText sends hints to SetHint and captions to a menu, action, button or label. A control
 * must carry its object name before ApplyControlTexts runs, or its row has nothing to reach.
 */
#include "app/main_window.h"
#include "app/main_window_texts.h"
#include "model/common.h"
#include "ui/hints.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>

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
    {"Extras1", K::Caption, "E&xtras", nullptr, nullptr},
    {"Info1", K::Caption, "&Info", nullptr, nullptr},
    {"BohrungenAuflisten1", K::Caption, "Bohrungen auflisten...", "List drillings...", "Liste des perçages..."},
    // footprint wizard and new board
    {"BauteilAssistent1", K::Caption, "Footprint-Wizard...", "Footprint wizard...", "Empreintes simplifiées..."},
    {"NeuePlatine1", K::Caption, "Neue Platine...", "New board...", "Nouvelle carte..."},
    {"Index1", K::Caption, "&Inhalt", "&Contents", "&Sommaire"},
    {"InternetUpdate1", K::Caption, "Internet-&Update...", "Internet &update...", "Mise à jour &Internet..."},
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
    // tool values
    {"SE_Aussen", K::Hint, "Lötaugengröße|Außendurchmesser des Lötauges", "Pad size|Pad outside diameter",
     "Extérieur|Diamètre extérieur de la pastille"},
    // layers
    {"SB_K1", K::Hint, "K1 = Kupfer oben", "C1 = Copper - Top", "|Montrer / cacher couche C1"},
    {"SB_B1", K::Hint, "B1 = Bestückung oben", "S1 = Silkscreen - Top", "|Montrer / cacher couche S1"},
    {"SB_K2", K::Hint, "K2 = Kupfer unten", "C2 = Copper - Bottom", "|Montrer / cacher couche C2"},
    {"SB_B2", K::Hint, "B2 = Bestückung unten", "S2 = Silkscreen - Bottom", "|Montrer / cacher couche S2"},
    {"SB_I1", K::Hint, "I1 = Innenlage 1 (Multilayer)", "I1 = Inner Layer 1 (multilayer)", "|Montrer / cacher couche I1 (multicouche)"},
    {"SB_U", K::Hint, "U = Platinenumriss", "O = PCB-Outline", "|Montrer / cacher couche O (contour de la carte)"},
    {"RB_K1", K::Hint, "K1 = Kupfer oben", "C1 = Copper - Top", "|Activer couche C1"},
    // status line buttons
    {"SB_Gummiband", K::Hint, "Gummiband|Reichweite der Gummiband-Funktion umschalten (kleine Reichweite / große Reichweite / aus)",
     "Rubberband|Toggle the level of the Rubberband function (small range / big range / off)",
     "Fonction Elastique|Faite défiler la sélection de la fonction Elastique (faible portée / grande portée / off)"},
    {"SB_Fang", K::Hint, "Automatisches Fangen|Automatisches Fangen ein- oder ausschalten",
     "Automatic Capture|Enable or disable the automatic capture mode",
     "Capture Automatique|Activer / désactiver mode capture automatique"},
    {"SB_Einheit", K::Hint, "Einheit (mm oder mil)|Schaltet die Einheit zwischen mm und mil um (1 mil = 1/1000 Zoll)",
     "Unit (mm or mil)|Toggles the unit to mm or mil (1 mil = 1/1000 Inch)", "Unité des règles|Sélectionnez mm ou mil"},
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
    // key hints
    {"L_Key_Strg", K::Caption, " STRG ", " CTRL ", " CTRL "},
    {"L_Key_Strg2", K::Caption, " = Raster aus   ", " = Grid off   ", " = Non grille   "},
    {"L_Key_Shift", K::Caption, " SHIFT ", nullptr, nullptr},
    {"L_Key_Shift2", K::Caption, " = 1/2 Raster   ", " = 1/2 grid   ", " = 1/2 grille   "},
    {"L_Key_Leer", K::Caption, " LEER ", " SPACE ", " ESPACE "},
    {"L_Key_Leer2", K::Caption, " = Knickmodus wechseln  ", " = Change bend mode  ", " = Modifier le mode de tracé  "},
    // side panel headers
    {"Panel6", K::Caption, "Makros    ", "Macros    ", "Macros    "},
    {"Panel2", K::Caption, "Bauteile    ", "Components    ", "Componsants    "},
    {"CB_Bauteil", K::Caption, "Als Bauteil einfügen", "Add as component", "Ajouter comme composant"},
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

// Scans the table from the top and returns the first row whose kind and object name both match, or
// null when none does. Matching on the kind as well lets one name carry both a caption row and a
// hint row. For "SB_NurVorlage" with TextKind::Hint it skips the caption row "Nur Vorlage" and
// returns the row whose German text begins "Nur Vorlage|Zeigt". Names are compared with strcmp, so
// the match is exact and case-sensitive, and name must not be null.
const ControlText* findText(const char* name, TextKind kind)
{
    // The kind test comes first, so the string comparison runs only on rows of the requested kind.
    for (const auto& row : kTexts)
        if (row.kind == kind && std::strcmp(row.name, name) == 0)
            return &row;
    // Null tells the caller that this name and kind have no row; DesignText turns that into an
    // empty string.
    return nullptr;
}

}  // namespace

// Adds a command to menu whose visible text is the German design text for name and whose object
// name is name itself. It returns the new action so the caller can connect it. Because
// ApplyControlTexts looks controls up by that object name, an action added here picks up its
// English or French caption with no further wiring.
QAction* AddMenuCommand(QMenu* menu, const char* name)
{
    // DesignText runs with its default kind here; a name without a matching row leaves the action
    // with an empty caption rather than failing.
    QAction* action = menu->addAction(DesignText(name));
    // Without this object name, neither the findChild lookup in ApplyControlTexts nor
    // SetControlEnabled, which also searches for actions by name, could reach the action.
    action->setObjectName(QLatin1String(name));
    // The caller owns the wiring of the returned action; the menu already holds it.
    return action;
}

// Returns the German column of the row for name and kind, the text AddMenuCommand gives a new
// action; a missing row gives an empty QString. For example, "Lschen1" with TextKind::Caption
// gives "&Löschen [Entf]".
QString DesignText(const char* name, TextKind kind)
{
    // The same lookup serves captions and hints; the kind alone decides which of two rows sharing
    // a name is used.
    const ControlText* row = findText(name, kind);
    // fromUtf8 reads the non-ASCII letters in literals such as "Ö&ffnen..." as UTF-8.
    return row ? QString::fromUtf8(row->german) : QString();
}

// Writes text into target according to kind. Every hint goes to SetHint, whatever the object's
// type. A caption goes to the first of menu, action, button or label that the object turns out to
// be. A null target returns at once, which ApplyControlTexts relies on for rows whose object does
// not exist under its root. An object of any other type is left unchanged without notice.
void SetControlText(QObject* target, TextKind kind, const QString& text)
{
    if (!target)
        return;
    // Hints are handled before the type casts, so a hint row never changes a control's caption,
    // even when the same name also has a caption row.
    if (kind == TextKind::Hint) {
        SetHint(target, text);
        // Returning here keeps a hint text from also being written as a caption by the casts
        // below.
        return;
    }
    // A menu's title, as shown in its parent menu or menu bar, is the text of its menuAction, so
    // that is what a caption row for a menu changes. QMenu, QAction, QAbstractButton and QLabel do
    // not derive from one another, so at most one branch applies.
    if (auto* menu = qobject_cast<QMenu*>(target))
        menu->menuAction()->setText(text);
    else if (auto* action = qobject_cast<QAction*>(target))
        action->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(text);
}

// Replaces the texts under root with the English (language 1) or French (language 2) column of
// every row; any other language value returns without touching a control. Rows are applied in
// table order with one lookup each, and a null column is skipped so the current text stays. For
// example, "Extras1" keeps "E&xtras" in both languages, while "SB_SMDPad" stays "SMD-Pad" in
// English but becomes "Pastille CMS" in French.
void ApplyControlTexts(QObject* root, int language)
{
    if (language != 1 && language != 2)
        return;
    // A name listed with two kinds, such as "SB_Standard", is visited twice and sets both the
    // caption and the hint of the same object.
    for (const auto& row : kTexts) {
        // Only 1 or 2 get this far, so any value other than 1 here means French.
        const char* text = language == 1 ? row.english : row.french;
        // A null entry means the table has no replacement for this language, so the control keeps
        // whatever text it has.
        if (!text)
            continue;
        // findChild searches only root's descendants, never root itself, so the root's own object
        // name is checked first; that lets a row address the form itself. findChild searches
        // recursively and returns a single object, so when several descendants share a name, only
        // one of them gets the text.
        QObject* target = root->objectName() == QLatin1String(row.name)
                              ? root
                              : root->findChild<QObject*>(QLatin1String(row.name));
        // target is null when neither root nor any descendant has the name, and SetControlText
        // then does nothing. The text is read as UTF-8 for the same reason as in DesignText.
        SetControlText(target, row.kind, QString::fromUtf8(text));
    }
}

// Applies the table to the whole main window. The form itself is the root, so it and every child
// object carrying a table name are reached. LanguageState picks the column, and values other than
// 1 and 2 change nothing.
void TForm1::ApplyLanguageCaptions()
{
    ApplyControlTexts(this, LanguageState);
}
