#pragma once
// The common look of the family's windows, set when a window loads.
//
// AplicarEstilo reads the workstation user's choices for the open database
// from vq318kt.ini (sections USER_DB followed by the key name, both names in
// upper case: OPER1_DEMOFont, OPER1_DEMOFontSize, OPER1_DEMOStyles):
//   "Font"      font name          default: the application font's face
//   "FontSize"  font size          default: the application font's size
//   "Styles"    skin number        default "4"
// The skin is a Qt style sheet below the program folder:
//   1 "Styles/Vista.qss"   2 "Styles/WinXP.Luna.qss"   3 "Styles/WinXP.Royale.qss"
//   4 "Styles/iTunes/Normalitunes.qss"   any other "Styles/Office2007.qss"
// (letter case of the folders and files ignored). The window keeps its own
// style sheet after the skin's, so its own rules win; a missing skin leaves
// the window's sheet as it is.
//
// Controls are known by their type name: the control's own TypeName() when it
// has one (the action bar: "UtilZel"), else the dynamic property "TypeName",
// else from its Qt class:
//   QPushButton CommandButton, QLabel Label, QLineEdit/QTextEdit/QPlainTextEdit
//   TextBox, QCheckBox CheckBox, QRadioButton OptionButton, QComboBox ComboBox,
//   QTabWidget SSTab, QTreeView ListView, QTableView and ui::FlexGrid
//   MSFlexGrid, any other item view ListBox, QGroupBox Frame.
// The walk visits the window's controls in creation order and does not enter
// a control (the parts of a combo box or a grid are not controls of the
// window), except the pages of a tab control and plain containers.
//
// Every step that fails is skipped without a message.
#include "platform/ui/fuentes.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace session {

struct AparienciaSettings {
    // The skins' folder below the program folder.
    QString carpetaEstilos = QStringLiteral("Styles");
    // The family's configuration program (file name without extension): its
    // windows keep their controls' fonts and looks.
    QString programaConfiguracion = QStringLiteral("vqconfig");
    // The program's icon (a Qt resource), and the icon file taken from the
    // current folder when the window ends up without an icon.
    QString iconoRecurso = QStringLiteral(":/ICONVALMORA");
    QString archivoIcono = QStringLiteral("valmora.ico");

    // The application font: the face and size of every window's controls when
    // the INI names none. The layouts (twips) were drawn for an 8-point
    // sans-serif face of Arial's metrics; the faces the windows and the INI name
    // stand for installed families of known metrics (platform/ui/fuentes.h).
    QString fuenteAplicacion = ui::kCaraVentanas;
    double tamanoAplicacion = ui::kPuntosVentanas;
};

AparienciaSettings &aparienciaSettings();

// The skin number of the last AplicarEstilo: the leading number of "Styles",
// rounded (0 when it has none).
int &gEstilo();

// Colour style of the action bars for a skin number: 0->1, 1->2, 2->3, 3->4,
// 4->5, any other 2.
int EstiloColor(int Estilo);

// The skin's style sheet for a skin number, relative to the program folder.
QString ArchivoEstilo(int Estilo);

// The control's type name as the appearance code compares it (above).
QString TipoControl(const QWidget *control);

// Makes the application font the default of every widget and lets the
// installed families stand for the Windows faces (ui::instalarFuentes). Runs at
// start-up and again (at no cost) from every AplicarEstilo.
void AplicarFuenteAplicacion();

// Dresses `Formulario`: skin, then (unless the window is named "FRMMdi" or the
// program is the configuration program) the INI font and size for the font
// types whose font is not Marlett and not above 12 points, and with `Plano`
// the flat look: text boxes a flat single border (BorderStyle 1, Appearance 0),
// combo boxes Appearance 0, command buttons flat (Style 1, Appearance 0);
// finally every action bar ("UtilZel", "UtilZelBar") gets Theme and
// ApplyColorStyle with EstiloColor(gEstilo). The look values are kept as the
// controls' dynamic properties of those names, for the skins' selectors.
void AplicarEstilo(QWidget *Formulario, bool Plano);

// Gives `Formulario` the program's icon (the resource, else the icon file),
// writes gFlatToolbars to the StyleBar property of its controls UtilZel1,
// TBarRep1 and Util0011 (those that have one; none for a window whose type is
// FRMMDI), and lets pending events run once.
void AplicarIcono(QWidget *Formulario);

// A skin's style sheet with each picture it names (url(...), from the program folder)
// read through the one opener of the program folder and named by a copy of this run:
// the toolkit never opens a picture of the program folder itself. A picture that is
// missing or refused (once in the run, naming the file) shows none.
QString HojaConImagenesLeidas(const QString &hoja);

} // namespace session
