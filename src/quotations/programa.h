#pragma once
// The purchase-requisition program's start: the family's start-up with the session
// string, the check of every statement the program runs, the printer and table
// viewer, and the requests-for-quotation window, filling the screen.
namespace quotations {

class FrmSolicitudAdmin;

// Runs the start on `ventana`; a start-up that cannot go on ends the process.
void Main(FrmSolicitudAdmin &ventana);

} // namespace quotations
