#pragma once
// The common start-up of the family as the sheet runs it: no INI file for the
// session string, the process command line, the connection string built by the
// data-access object, client-side cursors.
namespace sheet {

void IniciarSesion();

} // namespace sheet
