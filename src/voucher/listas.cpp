// The packed-list members of the voucher object: the rules live in the packed
// lists' own library, which the lot dialogs link too.
#include "voucher/cls_cmn_cptes.h"

#include "listapipe/lista_pipe.h"

namespace voucher {

// Every member here only hands its arguments to the listapipe function of the same name and
// returns its result unchanged, so the list rules are changed in that library and not in these
// wrappers.
void ClsCmnCptes::DescomponeSerieLote(const QString &Serie_Lote, QStringList &arreglo)
{
    listapipe::DescomponeSerieLote(Serie_Lote, arreglo);
}

// The three output lists are filled by the library call alone; nothing here checks that they come
// back with the same length.
void ClsCmnCptes::DescomponePosicionCantidadLote(const QString &Posicion_Lote, const QString &PIPELotes,
                                                 QStringList &ArrPosiciones, QStringList &ArrCantidades,
                                                 QStringList &ArrLote)
{
    listapipe::DescomponePosicionCantidadLote(Posicion_Lote, PIPELotes, ArrPosiciones, ArrCantidades, ArrLote);
}

long ClsCmnCptes::Cuenta_Series_Lotes(const QString &PipeSeries, const QString &PIPELotes, bool SinConsolidar)
{
    return listapipe::Cuenta_Series_Lotes(PipeSeries, PIPELotes, SinConsolidar);
}

long ClsCmnCptes::Cantidad_Series_Lotes(const QString &Pipes) { return listapipe::Cantidad_Series_Lotes(Pipes); }

QString ClsCmnCptes::ExtraeSerieLote(const QString &Serie_Lote, std::int16_t QuePosicion)
{
    return listapipe::ExtraeSerieLote(Serie_Lote, QuePosicion);
}

// Serie and Lote are non-const references passed straight through, so the library call can change
// the caller's strings.
QString ClsCmnCptes::ExtraeSerieLoteConValor(QString &Serie, QString &Lote)
{
    return listapipe::ExtraeSerieLoteConValor(Serie, Lote);
}

long ClsCmnCptes::Busca_Lotes_Series(const QString &PipeSeriesLotes, const QString &QueSerieLote)
{
    return listapipe::Busca_Lotes_Series(PipeSeriesLotes, QueSerieLote);
}

QString ClsCmnCptes::StrSerieLote(const QString &Serie_Lote) { return listapipe::StrSerieLote(Serie_Lote); }

QString ClsCmnCptes::InsertaCHR255(const QString &iPipe) { return listapipe::InsertaCHR255(iPipe); }

} // namespace voucher
