#pragma once
// The clerk before the box of a lock another workstation holds: the other lets go
// of it while the box is up, and the clerk answers as a person would once it is gone.
#include "data/db_dll.h"
#include "platform/ui/scripted_ui.h"
#include "support/bloqueo.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <deque>
#include <optional>

namespace testsupport {

class OperadorDelBloqueo : public ui::ScriptedUi {
public:
    // The lock the other workstation lets go of at the lock's box, unless the clerk
    // answers there with anything but "Reintentar" (and `sueltaSiempre` is not set).
    BloqueoEnSentencia *bloqueo = nullptr;
    // The other workstation lets go at the lock's box whatever the answer: what follows
    // an "Anular" or "Ignorar" could write, had the answer not stopped it.
    bool sueltaSiempre = false;
    // A box of the lock is one whose text holds `caja`; empty: every box.
    QString caja;
    // The answers to the lock's boxes in turn, the last one given again to any later
    // box of the lock; none: each of them takes its queued answer.
    std::deque<int> respuestas;
    // The answer to every other box; none: its queued answer.
    std::optional<int> otras;

    int MsgBox(const QString &prompt, int buttons, const QString &title) override
    {
        if (caja.isEmpty() || prompt.contains(caja)) {
            std::optional<int> respuesta;
            if (!respuestas.empty()) {
                respuesta = respuestas.front();
                if (respuestas.size() > 1)
                    respuestas.pop_front();
            }
            if (bloqueo && (sueltaSiempre || !respuesta || *respuesta == ui::vbRetry))
                bloqueo->soltar();
            if (respuesta)
                pushMsgBoxAnswer(*respuesta);
        } else if (otras) {
            pushMsgBoxAnswer(*otras);
        }
        return ScriptedUi::MsgBox(prompt, buttons, title);
    }
};

// Opens the program's shared connection again, so that it runs over the back end of a
// lock made before, its statements waiting one second for the lock; `odbc`: through the
// SQLite ODBC driver, whose own time-out is half a second (it waits up to twice that).
inline void reabrirSobreElBloqueo(data::DB_Dll &db, bool odbc = false)
{
    db.gCnn->Close();
    db.OpenServerADODB(false, 3,
                       odbc ? QStringLiteral("Driver=SQLite3;Database=") + db.gDBName + QStringLiteral(";Timeout=500;")
                            : QString(),
                       false, false);
    ASSERT_TRUE(db.gOpenFlag);
    db.cnn()->setCommandTimeout(1);
}

} // namespace testsupport
