// The save, meant to stand below the window.
void Grabar();
