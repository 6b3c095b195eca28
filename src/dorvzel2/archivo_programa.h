#pragma once
// The one way to read and write a file in the program folder, where every clerk can
// write: a file is never written, replaced, copied or created through a symbolic
// link planted in its place (the link could name any file the user may write,
// another user's data included), a save keeps the group, mode and rights of the file
// it replaces, a reader meets the old file or the new one, replaced whole in one step
// whoever saves, a file made new serves every clerk who may write its folder, and
// nothing but a regular file is read or written: a pipe (FIFO), a device, a socket
// or a folder planted in a file's place is refused without ever being opened for a
// wait, so that no program hangs on it. A database file that a connection of the
// program has open, or one of its side files, is refused too, by any name
// (ado::rechazoArchivoDeBase): its descriptor's closing would drop the connections'
// locks, and a file put in its place would replace the database.
#include "platform/runtime/archivo_comun.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <memory>
#include <optional>

namespace dorvzel2 {

// Why `ruta` must not be written, as a message naming the file: a symbolic link
// stands in its place (pointing anywhere, or nowhere), or something that is not a
// regular file (a folder, a pipe, a device, a socket). Empty when it may be written.
QString rechazoDeEscritura(const QString &ruta);

// Why `ruta` must not be read, as the same message: something that is not a regular
// file stands there (a link is followed to what it names). Empty when it may be read.
QString rechazoDeLectura(const QString &ruta);

// The ceiling of a file read whole, by what it holds (platform/runtime/archivo_comun.h).
using vb::ClaseArchivo;
using vb::limiteDeLectura;

// The whole content of `ruta`, read without waiting on it: nothing when there is no
// such file. Anything else is refused before a byte is kept, with VbError (75; 70
// without the right to read) and a message naming the file: anything but a regular
// file in its place, a file that is there and cannot be read (a writer that took it
// for an absent one would replace what it holds), a file beyond its class's ceiling.
std::optional<QByteArray> leerArchivoPrograma(const QString &ruta, ClaseArchivo clase);

// The same for a reader that goes on without the file (a settings file, a registry):
// the refusal is shown once in the run, naming the file, and the file reads as absent.
std::optional<QByteArray> leerArchivoProgramaAvisando(const QString &ruta, ClaseArchivo clase);
// Shows `mensaje`, the refusal of `ruta`, unless a refusal of that file was shown
// already in the run: for a writer that refuses to rewrite a file it could not read.
void avisarRechazo(const QString &ruta, const QString &mensaje);
// Whether a regular file stands at `ruta`, for a reader that looks before it reads
// (the action bar's icons): anything else there is refused as leerArchivoProgramaAvisando
// refuses it, once in the run, naming the file.
bool esArchivoComunAvisando(const QString &ruta);
// A new run: every refusal is shown again.
void olvidarAvisosDeArchivos();

// How a file is written: `permisos` when given (a file that is run, such as a desktop
// shortcut), else the rights of the file it replaces, else those of a new file of its
// folder: read and write for every class of users that may write the folder, and the
// folder's group where that group may write it, whatever the clerk's umask and own
// group (in a folder that hands a list of rights down, what the list gives, with a
// group of the clerk's that the list names).
struct OpcionesEscritura {
    std::optional<QFileDevice::Permissions> permisos;
};

// Writes `bytes` as the whole content of `ruta`. A save by anyone who may write the
// file leaves every person's right to read, write and run it as it was: the former
// owner's, the group's, each user's and group's its list of rights (ACL) names,
// everyone else's. Only the owner changes, to the clerk who saved (the superuser
// gives the file its owner back); where the new file cannot have the old group (a
// group the clerk is not in), a group of the clerk's takes the file and the old
// group's rights go to an entry of its own in the list, as the former owner's do
// (derechos_archivo.h). Refused (VbError 70, naming the file, which stays as it was):
// a file this user may not write (read-only, or another user's); one whose rights no
// new file of this clerk's can keep (a folder with the sticky bit, where only a file's
// owner may replace it; a file system without lists of rights where one is needed),
// saying what the folder needs; a folder where this user may not make a file, naming
// the folder. One with other names (a hard link: the other names would keep the old
// bytes) is refused with 75.
//
// The bytes go to a work file of its own made in the folder without a name (never
// through a link, never one another writer uses, locked while its writer lives),
// given those rights while it is still the writer's alone, written and synced whole,
// then named (`.`, the file's name, `.orbeliaoc-guardado-`, its inode number, `-` and
// six letters or digits: a name no other program makes, proven by the number it
// bears), which takes the file's name in one step: a reader, whoever saves, sees the
// whole old file or the whole new one, and a save stopped at any point (killed, a
// machine lost) leaves one of them. Room is taken for the work file first; a write
// that fails fails on the work file. A save first removes the work files of this file
// that writers killed mid-save left (their lock free, their number their own), and no
// other file. A refusal or a failed write throws VbError (75 unless said) with a
// message naming the file, and leaves the old file as it was.
void escribirArchivoPrograma(const QString &ruta, const QByteArray &bytes, const OpcionesEscritura &opciones = {});

// A save's steps ("hecho": its work file made; "derechos": given the file's rights;
// "escrito": the bytes on the disk; "nombrado": the work file named; "renombrado": the
// file replaced), told to a program that defines this function, one that watches a
// save (a test that stops a writer at each). The program itself defines none, and
// nothing is called.
[[gnu::weak]] void alPasoDelGuardado(const char *paso);

// The lock every process of the family takes to rewrite `ruta` from what it read
// there (read, change, write: a setting, a widths line, a registry line, a query
// definition): while one holds it no other rewrites the file, so that no writer
// replaces the file with a copy made before another writer's change. The lock is
// the lock file "." + the file's name + ".lock" beside it, created when missing and
// left there for the next writer (removing it would let two writers lock two files);
// a link, a file with other names (a hard link) or anything but a regular file in its
// place is refused. It is made for every writer of the folder, whatever the umask of
// the clerk who made it (read and write for each class of users that may write the
// folder, the folder's group), and its owner gives it the file's rights to read and
// write at each use, each person and group the file's list lets write it included.
// Readers take no lock: a file is replaced whole in one step. The lock held by this
// process already (a save under its caller's lock) is held on, never waited for. Another process's is
// waited for a bounded time (seconds); then a box naming the file lets the clerk wait
// again or give up. Throws VbError 75 naming the file when the lock cannot be taken
// or the clerk gave up. Where no lock file stands and none can be made (no such
// folder, or one this user cannot write), nothing is held: the write that follows
// fails on its own, saying why.
class CerrojoDeArchivo {
public:
    explicit CerrojoDeArchivo(const QString &ruta);
    ~CerrojoDeArchivo();
    CerrojoDeArchivo(const CerrojoDeArchivo &) = delete;
    CerrojoDeArchivo &operator=(const CerrojoDeArchivo &) = delete;

private:
    int fd_ = -1;
};

// The lock file of `ruta` (see CerrojoDeArchivo).
QString archivoDeCerrojo(const QString &ruta);

// What a rewriter read of its file: the whole content (nothing when there is no file),
// read under the file's lock, which stays held while this lives.
struct LecturaParaReescribir {
    std::optional<QByteArray> bytes;
    std::unique_ptr<CerrojoDeArchivo> cerrojo;
};

// The content of `ruta` for a rewrite, read as leerArchivoPrograma reads it, under the
// file's lock: the caller changes it and writes it with escribirArchivoPrograma while
// the lock is held. A file refused as it stands (a link or anything but a regular file
// in its place, one that cannot be read, one beyond its class's ceiling) throws as
// leerArchivoPrograma and rechazoDeEscritura refuse it, before any lock file is made.
LecturaParaReescribir leerParaReescribir(const QString &ruta, ClaseArchivo clase);

// Appends `bytes` to `ruta`, a log every clerk of the office writes: created when
// absent for every writer of the folder, whatever the creator's umask (read and write
// for each class of users that may write the folder, the folder's group); never
// through a link nor into anything but a regular file of one name (a hard link to
// another place is refused); throws as escribirArchivoPrograma does.
void agregarArchivoPrograma(const QString &ruta, const QByteArray &bytes);

// The same for a log, whose line may be lost but must not cost a box per line: a
// refusal (a link, or anything but a regular file in its place) is shown once in the
// run, naming the file, as a reader's is; any other failure loses the line quietly.
void agregarArchivoProgramaAvisando(const QString &ruta, const QByteArray &bytes);
// The same with the refusal handed back (once in the run; empty otherwise) for the
// caller to show when it may: the data layer's log is written while a transaction
// is open, where no box may hold the database's locks.
QString agregarArchivoProgramaSinCaja(const QString &ruta, const QByteArray &bytes);

} // namespace dorvzel2
