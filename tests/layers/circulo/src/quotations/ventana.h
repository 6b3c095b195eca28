// A window whose members are spread over several files.
class Ventana {
    void Guardar();
};
