#pragma once
// The statements the purchase-requisition program runs, in one list: the start
// check runs each of them as a read that returns no row, so that a database without
// a table or a column any of them names ends the start-up before the window opens.
#include <QStringList>

namespace quotations {

// Every statement of the window, its reads by key, its reports and the number
// book's, built by the functions that build them for the window, with sample values.
QStringList SentenciasDelPrograma();

} // namespace quotations
