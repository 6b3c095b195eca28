#pragma once
// The start-up module of the purchase-order control sheet: the column model of
// the sheet (gPlanilla), the SELECT text built from it, and the program's entry.
#include <QString>

#include <array>
#include <cstdint>

namespace sheet {

// The sheet's column model. Index i is the grid column and the field's position
// in the query result.
struct DefPlanilla {
    static constexpr int kUltimaColumna = 8;   // upper bound of the column arrays
    static constexpr int kUltimaClave = 4;     // upper bound of gClaves

    std::array<QString, kUltimaColumna + 1> gCampos;      // column expression, as in the SELECT list
    std::array<std::int32_t, kUltimaColumna + 1> gAnchos{}; // width in twips
    std::array<bool, kUltimaColumna + 1> gEditable{};     // edited in place in the grid
    std::array<bool, kUltimaColumna + 1> gRellenar{};     // written back in its stored code form
    std::array<std::int16_t, kUltimaClave + 1> gClaves{}; // grid column of each key of a row
    QString gTabla;      // the table shown and updated
    QString gSQL;        // the SELECT text (ArmarSelect)
    QString gSQLExtra;   // text placed after the SELECT text, before the WHERE clause
    QString gOrderBy;    // ORDER BY text of the query

    // The grid column is one of the model's and is edited in place.
    bool columnaEditable(int col) const { return col >= 0 && col <= kUltimaColumna && gEditable[size_t(col)]; }
};

// The one column model of the run.
DefPlanilla &gPlanilla();

// Declares the sheet's columns, widths and keys and builds the SELECT text
// (the part of Main after the common start-up).
void DefinirPlanilla();

// Rebuilds gSQL and the editable / padded flags from gCampos.
void ArmarSelect();

// The process entry: common start-up, column model, SELECT text, and the main
// window shown modeless. Returns once the window is shown; the window's unload
// ends the process.
void Main();

} // namespace sheet
