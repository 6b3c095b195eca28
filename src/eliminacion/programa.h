#pragma once
// The physical-deletion program's start: the family's start-up with the session
// string, then the deletion window.
namespace voucherpicker {

class Form1;

// Runs the start on `ventana`; a start-up that cannot go on ends the process.
void MainEliminacion(Form1 &ventana);

} // namespace voucherpicker
