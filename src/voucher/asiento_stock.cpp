// The accounting entry of a voucher's stock movement, and the cost-of-goods-sold
// entry of a sale: one total line on the motive's account and one line per
// article stock account on the other side, as MV_ASIENTOS statements.
#include "voucher/cls_cmn_cptes.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "numbering/asientos.h"
#include "numbering/avance.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/ui_services.h"
#include "session/configuracion.h"
#include "session/sentencias.h"
#include "state/session_state.h"
#include "voucher/voucher_internal.h"

#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <vector>

namespace voucher {

namespace {

using detail::esTipo;

const dorvzel2::ClsUtil &util() { return dorvzel2::gUtil(); }
QString lit(const QString &t) { return data::LiteralSQL(t); }
QString importeSQL(vb::Currency c) { return data::gDB().SQLValue(vb::Variant(c), QStringLiteral("@")).toString(); }
QString codigo(const QString &t, int ancho) { return util().FormatoCodigo(vb::Trim(t), ancho); }

const QString kTituloAviso = QStringLiteral("Aviso al Operador");

// The movement kinds whose motive comes from a setting on the article grid and
// is the one passed on the differences grid.
struct ClaseMovimiento {
    // The TipoMov value the caller passes. 99 (cost of goods sold) is not in this table and is
    // handled by costoMercaderia instead.
    std::int16_t tipoMov;
    const char *clave;    // the setting of the motive on the article grid
    bool debito;          // the total line's side on the article grid (the other on the differences grid)
    // The grid column that holds each row's unit value: 41, or 20 for a purchase-order reception,
    // which an RMC voucher also uses.
    int columnaValor;
};
// Example: TipoMov 4 on the article grid puts the total line on the credit side and reads
// MotivoStockTransferencias. On the differences grid the total goes on the debit side and the
// caller's motive is kept.
constexpr ClaseMovimiento kClases[] = {
    {1, "MotivoStockRemito", true, 41},
    {2, "MotivoStockComodato", true, 41},
    {3, "MotivoStockTransferencias", true, 41},
    {4, "MotivoStockTransferencias", false, 41},
    {5, "MotivoStockRecepcionOC", false, 20},
};

// A line of the entry.
struct Linea {
    QString cuenta;
    vb::Currency importe;
    bool debe = false;
    // Set by sentencias when it builds the lines; the account lines gathered by importesCuentas
    // hold 0 until then.
    std::int16_t secuencia = 0;
};

// One article and its amount, in the order of its first grid row.
struct ImporteArticulo {
    // The article code formatted to 25 characters; rows whose codes match by igualEnBase are
    // merged into one entry.
    QString clave;
    vb::Currency importe;
};

class Asiento {
public:
    // Most arguments are references. The steps rewrite the caller's motive, voucher type and side,
    // and also the owner's last entry number and its voucher key, which persist from one call to
    // the next.
    Asiento(ClsCmnCptes &c, double &ultimo, QString &deComprobante, ui::GridControl *grid, QString &motivo,
            QString &tc, QString &suc, QString &nro, QString &letra, const QString &fecha, bool &esDebito,
            std::int16_t tipoMov, long soloRegistro, std::int16_t secuencia, const QHash<int, double> *movidas)
        : c_(c), ultimo_(ultimo), deComprobante_(deComprobante), grid_(grid), motivo_(motivo), tc_(tc), suc_(suc),
          nro_(nro), letra_(letra), fecha_(fecha), esDebito_(esDebito), tipoMov_(tipoMov), solo_(soloRegistro),
          secuencia_(secuencia), movidas_(movidas)
    {
    }

    // The statements; nullopt when nothing is to be written and the sequence
    // stays as passed.
    std::optional<QString> generar(std::int16_t &secuenciaFinal)
    {
        // Stays nullopt when any step returns false, so the caller gets no statements and its
        // sequence is not touched.
        std::optional<QString> resultado;
        // Wraps each step. Once any step returns false, fin_ stays set and every later step is
        // skipped, which is how a voucher without an entry ends early.
        const auto paso = [&](bool (Asiento::*f)()) {
            return [this, f] {
                if (!fin_ && !(this->*f)())
                    fin_ = true;
            };
        };
        // A non-zero result from the runner, which runs under the GenerarAsientoStock handler,
        // makes the whole call return nullopt.
        const int salida = vb::StepRunner(detail::manejador(QStringLiteral("GenerarAsientoStock")))
                               .step(paso(&Asiento::tiposSinAsiento))
                               .step(paso(&Asiento::claseDeMovimiento))
                               .step(paso(&Asiento::cuentaDelMotivo))
                               .step(paso(&Asiento::numeroCostoMercaderia))
                               .step(paso(&Asiento::yaCargado))
                               .step(paso(&Asiento::tipoRegistro))
                               .step(paso(&Asiento::numeroAsiento))
                               .step(paso(&Asiento::importesArticulos))
                               .step(paso(&Asiento::importesCuentas))
                               .step([&] {
                                   // Statements are built and the next sequence is reported only
                                   // when every step returned true.
                                   if (fin_)
                                       return;
                                   resultado = sentencias();
                                   secuenciaFinal = siguiente_;
                               })
                               .run();
        if (salida != 0)
            return std::nullopt;
        return resultado;
    }

private:
    bool unaFila() const { return solo_ != 0; }

    // Sales types get an entry only as cost of goods sold (TipoMov 99). The purchase types in the
    // second list never get one here.
    bool tiposSinAsiento()
    {
        // Quotes are stripped from the caller's motive before any lookup or statement uses it, and
        // the stripped text goes back through the reference.
        motivo_ = util().Reemplazar(motivo_, QStringLiteral("'"), QString());
        if (tipoMov_ != 99 && esTipo(tc_, {"FC", "TK", "TKFC", "FP", "NC", "NCP", "ND"}))
            return false;
        return !esTipo(tc_, {"FCC", "FPC", "NCC", "LNCC", "NCCP", "NDC", "LNDC"});
    }

    bool claseDeMovimiento()
    {
        if (tipoMov_ == 99)
            return costoMercaderia();
        // The grid's name decides the side: the differences grid reverses the table's side and
        // keeps the caller's motive.
        const bool diferencias =
            vb::sameText(detail::objeto(grid_).Name(), QStringLiteral("MSFlexGridDif"));
        for (const ClaseMovimiento &k : kClases) {
            if (k.tipoMov != tipoMov_)
                continue;
            deClase(k, diferencias);
            return true;
        }
        // RMC, when its TipoMov is not in the table, is treated as a purchase-order reception:
        // credit side on the article grid and value column 20.
        if (esTipo(tc_, {"RMC"}))
            deClase(kClases[4], diferencias);
        else if (esTipo(tc_, {"IR", "AJP", "SI"}))
            esDebito_ = false;
        else if (esTipo(tc_, {"VS", "AJN"}))
            esDebito_ = true;
        else {
            // A sign that could not be read (or a type not in the table) puts
            // the entry on no side at all, never on the wrong one.
            const std::int16_t signo = c_.ObtieneSignoComprobante(tc_, false);
            if (signo == 0)
                return false;
            // -1 puts the total line on the debit side; any other non-zero sign puts it on the
            // credit side.
            esDebito_ = signo == -1;
        }
        return true;
    }

    void deClase(const ClaseMovimiento &k, bool diferencias)
    {
        columnaValor_ = k.columnaValor;
        esDebito_ = diferencias ? !k.debito : k.debito;
        // On the article grid the motive comes from the setting named in the table. It replaces
        // the caller's motive, and the reference carries the new one back.
        if (!diferencias)
            motivo_ = data::LecturaValida(data::gDB(), [&] { return session::Cfg(QString::fromLatin1(k.clave)); });
    }

    // Cost of goods sold: the sale's side and its identity; the entry is of type
    // "CMV", under a number of its own taken for this workstation alone.
    bool costoMercaderia()
    {
        // Sales and debit notes put the cost total on the debit side, and credit notes on the
        // credit side. Any other type gets no cost entry.
        if (esTipo(tc_, {"FC", "TK", "TKFC", "FP", "ND"}))
            esDebito_ = true;
        else if (esTipo(tc_, {"NC", "NCFP"}))
            esDebito_ = false;
        else
            return false;
        // The sale's type and full number are saved before tc_ is overwritten, so they can be
        // written as TC_ORIGEN and CPTE_ORIGEN. After this the caller's TC reads "CMV".
        tcOrigen_ = codigo(tc_, 4);
        cpteOrigen_ = suc_ + nro_ + letra_;
        tc_ = QStringLiteral("CMV");
        return true;
    }

    // The "CMV" number is taken once the sale motive is known to have its
    // account, so that an entry that cannot be written uses up no number.
    bool numeroCostoMercaderia()
    {
        if (tipoMov_ != 99)
            return true;
        bool modifica = false;
        // Any result other than Toma::Tomada ends the run with no entry.
        return numbering::TomarNroComprobante(tc_, suc_, nro_, letra_, modifica, true, QString(), false)
               == numbering::Toma::Tomada;
    }

    // The motive's row: its account and description; false when there is none.
    bool leerMotivo(const QString &sql, const char *campoCuenta)
    {
        data::DB_Dll &db = data::gDB();
        ado::RecordsetPtr rs = ado::Recordset::create();
        const auto texto = [&](const char *campo) {
            return util().ValorSinNulo(rs->fields().Item(QString::fromLatin1(campo)).Value()).toString();
        };
        data::LecturaValida(db, [&] { db.AbrirRecordset(sql, rs); });
        // No row means the motive is unknown, and the run ends with no entry.
        if (rs->EOF())
            return false;
        cuentaMotivo_ = vb::Trim(texto(campoCuenta));
        detalle_ = texto("Descripcion");
        db.CierraRecordset(rs);
        return true;
    }

    bool cuentaDelMotivo()
    {
        // A stock motive with no row or an empty account ends the run without a message. Only the
        // cost-of-goods-sold case warns.
        if (tipoMov_ != 99)
            return leerMotivo(QStringLiteral("SELECT * FROM V_TA_MOTIVOSTOCK  with(nolock)  WHERE IDMOTIVOSTOCK = ")
                                  + lit(codigo(motivo_, 4)),
                              "CUENTACONTABLE")
                   && !cuentaMotivo_.isEmpty();
        if (!leerMotivo(QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, "
                                       "V_TA_Input_Ventas.COSTO_MERCADERIA FROM V_TA_MotivoVta  with(nolock)  "
                                       "INNER JOIN V_TA_Input_Ventas  with(nolock)  ON "
                                       "V_TA_MotivoVta.IdMotivoVta = V_TA_Input_Ventas.IdMotivoVta WHERE "
                                       "V_TA_MotivoVta.IdMotivoVta = ")
                            + lit(codigo(motivo_, 4)),
                        "COSTO_MERCADERIA"))
            return false;
        if (!cuentaMotivo_.isEmpty())
            return true;
        data::gDB().AvisoDeFalla(QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. no esta "
                                                "configurada la cuenta"),
                                 ui::vbInformation, kTituloAviso);
        return false;
    }

    bool yaCargado()
    {
        // The period is stored even in single-row mode, because numeroAsiento and every statement
        // need it.
        periodo_ = QString::number(session::session().gPeriodo);
        // Single-row mode skips the check, because its later rows add to lines that its earlier
        // rows wrote.
        if (unaFila())
            return true;
        QString etiqueta;
        if (!data::LecturaValida(data::gDB(), [&] {
                return numbering::ExisteAsientoComprobante(tc_, suc_, nro_, letra_, etiqueta, QString(), true);
            }))
            return true;
        // An entry already exists for this voucher: its label is shown and nothing is written.
        ui::services().MsgBox(QStringLiteral("El comprobante ya ha Sido Cargado. Asiento ") + etiqueta,
                              ui::vbInformation, kTituloAviso);
        return false;
    }

    // No registration type is an entry that cannot be written: for a posting,
    // a failure (inside its transaction the message waits for the roll-back).
    bool tipoRegistro()
    {
        data::DB_Dll &db = data::gDB();
        tipoReg_ = data::LecturaValida(db, [&] { return numbering::ObtieneTipoRegCont(tc_); });
        if (!tipoReg_.isEmpty())
            return true;
        db.AvisoDeFalla(QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija "
                                       "esto desde configuración y vuelva a intentarlo"),
                        ui::vbInformation, kTituloAviso);
        return false;
    }

    // The number another workstation may have taken meanwhile is never reused:
    // the whole grid takes the database's next free number, and never one below
    // what this object gave. A row of a voucher reuses the number its row 1
    // took; a voucher whose number this object does not hold takes its own.
    bool numeroAsiento()
    {
        // The month of the voucher's date. It is used both to find the free number and as
        // Mes_Operativo.
        mes_ = vb::splitDate(vb::CDate(vb::Variant(fecha_))).month;
        // This key tells a later single-row call whether it is still on the same voucher; the type
        // is formatted to 4 characters.
        const QString comprobante = codigo(tc_, 4) + QLatin1Char('|') + suc_ + nro_ + letra_;
        // An entry number is never taken without the database (0 after a failed read).
        const auto libre = [&] {
            return double(data::LecturaValida(data::gDB(), [&] {
                return numbering::ValidaTCRegistraciones(mes_, periodo_, tipoReg_);
            }));
        };
        // Example: with ultimo_ at 120 and 118 free, the grid takes 121; with 125 free, it takes
        // 125.
        if (!unaFila())
            ultimo_ = ultimo_ == 0 ? libre() : std::max(libre(), ultimo_ + 1);
        else if (solo_ == 1 || ultimo_ == 0 || !vb::igualEnBase(deComprobante_, comprobante))
            ultimo_ = libre();
        deComprobante_ = comprobante;
        numero_ = ultimo_;
        return true;
    }

    bool importesArticulos()
    {
        ui::GridControl &g = detail::objeto(grid_);
        // Single-row mode reads only row solo_. Otherwise the loop covers row 1 to the last row,
        // skipping row 0.
        const int desde = unaFila() ? int(solo_) : 1;
        const int hasta = unaFila() ? int(solo_) : g.Rows() - 1;
        for (int r = desde; r <= hasta; ++r) {
            const QString codigoArticulo = vb::Trim(g.TextMatrix(r, 0));
            // When a posting's map is given, only the rows it moved are counted.
            if (codigoArticulo.isEmpty() || (movidas_ && !movidas_->contains(r)))
                continue;
            const QString clave = util().FormatoCodigo(codigoArticulo, 25);
            // The units as the rows stored them (every digit), times the value:
            // the amount is rounded once, never the quantity first.
            const double cantidad = movidas_ ? movidas_->value(r) : util().ValorDoble(g.TextMatrix(r, 8));
            const vb::Currency importe =
                vb::Currency::fromDouble(cantidad * util().ValorMoneda(g.TextMatrix(r, columnaValor_)).toDouble());
            // Example: rows 1 and 3 of one article, with 2 and 1 units at 10.50, give a single
            // entry of 31.50, kept at row 1's position.
            auto it = std::find_if(articulos_.begin(), articulos_.end(),
                                   [&](const ImporteArticulo &a) { return vb::igualEnBase(a.clave, clave); });
            if (it == articulos_.end())
                articulos_.push_back({clave, importe});
            else
                it->importe = it->importe + importe;
        }
        // If no amount was collected, for example because every row was blank, the run ends with
        // no entry.
        return !articulos_.empty();
    }

    bool importesCuentas()
    {
        QStringList claves;
        for (const ImporteArticulo &a : articulos_)
            claves << a.clave;
        // One condition lists every article code, joined by OR, and both queries use it.
        const QString condicion = session::CondicionNula(QStringLiteral(" idarticulo "), QStringLiteral("="), claves,
                                                         QStringLiteral(" OR "), QStringLiteral("'"), false, false);
        data::DB_Dll &db = data::gDB();
        ado::RecordsetPtr rs = ado::Recordset::create();
        const auto texto = [&](const char *campo) {
            return util().ValorSinNulo(rs->fields().Item(QString::fromLatin1(campo)).Value()).toString();
        };
        data::LecturaValida(db, [&] {
            db.AbrirRecordset(QStringLiteral("SELECT cuentacontableC FROM V_MA_ARTICULOS  with(nolock)  WHERE (")
                                  + condicion
                                  + QStringLiteral(") AND NOT cuentacontableC IS NULL GROUP BY cuentacontableC"),
                              rs);
        });
        // The first query returns each distinct non-null stock account once; each becomes a line
        // that starts at zero.
        for (; !rs->EOF(); rs->MoveNext())
            cuentas_.push_back({texto("cuentacontableC"), vb::Currency(), false, 0});
        data::LecturaValida(db, [&] {
            db.AbrirRecordset(QStringLiteral("SELECT idarticulo, cuentacontableC FROM V_MA_ARTICULOS  with(nolock)  WHERE (")
                                  + condicion + QStringLiteral(") AND NOT cuentacontableC IS NULL"),
                              rs);
        });
        // The second query maps each article to its account, and the article's amount is added to
        // that account's line. An article with no account adds to no line and so to no total.
        // Codes are compared trimmed, because the keys are padded to 25 characters.
        for (; !rs->EOF(); rs->MoveNext()) {
            const QString articulo = vb::Trim(texto("idarticulo"));
            const QString cuenta = texto("cuentacontableC");
            for (const ImporteArticulo &a : articulos_) {
                if (!vb::igualEnBase(vb::Trim(a.clave), articulo))
                    continue;
                for (Linea &l : cuentas_)
                    if (vb::igualEnBase(l.cuenta, cuenta))
                        l.importe = l.importe + a.importe;
            }
        }
        db.CierraRecordset(rs);
        // Always returns true. With no accounts the total is 0 and the text comes back empty, yet
        // the sequence still advances by one for the total line.
        return true;
    }

    // The total line, then one line per account; an amount below 0 goes, as its
    // absolute value, on the other line's side, so the entry always balances.
    // Lines of 0 are not written but use their sequence number.
    QString sentencias()
    {
        vb::Currency total;
        for (const Linea &l : cuentas_)
            total = total + l.importe;
        std::vector<Linea> lineas;
        std::int16_t s = secuencia_;
        // Example: on the debit side, accounts A at 100 and B at -30 give a total of 70 debited to
        // the motive's account, A 100 credited and B 30 debited, so each side sums to 100.
        // Starting at sequence 5, the lines take 5, 6 and 7, and the next is 8.
        lineas.push_back({vb::Trim(cuentaMotivo_), absoluto(total), total < vb::Currency() ? !esDebito_ : esDebito_,
                          s++});
        for (const Linea &l : cuentas_)
            lineas.push_back({l.cuenta, absoluto(l.importe), l.importe < vb::Currency() ? esDebito_ : !esDebito_, s++});
        siguiente_ = s;
        QString texto;
        for (const Linea &l : lineas)
            if (l.importe != vb::Currency())
                texto += QStringLiteral("\r\n") + sentencia(l, total);
        return texto;
    }

    static vb::Currency absoluto(vb::Currency c) { return c < vb::Currency() ? vb::Currency() - c : c; }

    QString sentencia(const Linea &l, vb::Currency total)
    {
        const session::SessionState &ses = session::session();
        const QString lado = l.debe ? QStringLiteral("D") : QStringLiteral("H");
        session::ListaCampos &lista = session::gListaCampos();
        // The shared field list is replaced for each line, so after the call it holds only the
        // last line's fields.
        lista = {
            {QStringLiteral("Cuenta"), lit(l.cuenta)},
            {QStringLiteral("Secuencia"), lit(QString::number(l.secuencia))},
            {QStringLiteral("Mes_Operativo"), lit(QString::number(mes_))},
            {QStringLiteral("[Numero Asiento]"), lit(QString::number(numero_, 'f', 0))},
            {QStringLiteral("Fecha"), lit(fecha_)},
            {QStringLiteral("FechaSubDiario"), lit(fecha_)},
            {QStringLiteral("Detalle"), lit(detalle_)},
            {QStringLiteral("TC"), lit(tc_)},
            {QStringLiteral("SUCURSAL"), lit(suc_)},
            {QStringLiteral("NUMERO"), lit(nro_)},
            {QStringLiteral("LETRA"), lit(letra_)},
            {QStringLiteral("PERIODO"), lit(periodo_)},
            {QStringLiteral("Tipo_Reg"), lit(tipoReg_)},
            {QStringLiteral("[DEBE-HABER]"), lit(lado)},
            // The date literal every engine reads alike, whatever the session's date order.
            {QStringLiteral("FechaHora_Grabacion"), dorvzel2::ClsUtil().FechaHoraSQL(vb::Now())},
            {QStringLiteral("USUARIO_LOGEADO"), lit(ses.gUsuarioLogeado)},
            {QStringLiteral("Importe"), importeSQL(l.importe)},
            {QStringLiteral("Moneda"), lit(QStringLiteral("   1"))},
            {QStringLiteral("Cotizacion"), QStringLiteral("1")},
            {QStringLiteral("CABImporte"), importeSQL(total)},
            {QStringLiteral("CABCuenta"), lit(vb::Trim(cuentaMotivo_))},
            {QStringLiteral("CABNombre"), lit(motivo_)},
            {QStringLiteral("Unegocio"), vb::sameText(ses.gUNegocio, QStringLiteral("Null")) ? QStringLiteral("Null")
                                                                                               : lit(ses.gUNegocio)},
            {QStringLiteral("IdCajas"),
             vb::Trim(ses.gCaja).isEmpty() ? QStringLiteral("NULL") : lit(codigo(ses.gCaja, 4))},
        };
        // Cost-of-goods-sold lines also record the sale they come from.
        if (tipoMov_ == 99) {
            lista.append({QStringLiteral("TC_ORIGEN"), lit(tcOrigen_)});
            lista.append({QStringLiteral("CPTE_ORIGEN"), lit(cpteOrigen_)});
        }
        // A stored line is found by voucher, account and side, not by sequence.
        const QString donde = QStringLiteral(" WHERE TC = ") + lit(codigo(tc_, 4)) + QStringLiteral(" AND SUCURSAL = ")
                              + lit(suc_) + QStringLiteral(" AND NUMERO = ") + lit(nro_)
                              + QStringLiteral(" AND LETRA = ") + lit(letra_) + QStringLiteral(" AND CUENTA = ")
                              + lit(l.cuenta) + QStringLiteral(" AND [DEBE-HABER] = ") + lit(lado);
        // In single-row mode, a line already stored for the same account and side grows by this
        // row's amount, so a voucher posted row by row keeps one line per account and side. The
        // whole-grid case always inserts.
        if (unaFila() && lineaGuardada(donde))
            return QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ") + importeSQL(l.importe) + donde;
        QString sql = QStringLiteral("INSERT INTO MV_ASIENTOS ");
        session::ArmarValores(sql, lista, true);
        return sql;
    }

    static bool lineaGuardada(const QString &donde)
    {
        data::DB_Dll &db = data::gDB();
        ado::RecordsetPtr rs = ado::Recordset::create();
        data::LecturaValida(db, [&] { db.AbrirRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock) ") + donde, rs); });
        // Any matching row counts as stored; its amount is not read.
        const bool hay = !rs->EOF();
        db.CierraRecordset(rs);
        return hay;
    }

    ClsCmnCptes &c_;
    // The owner's last entry number; 0 means none has been taken yet.
    double &ultimo_;
    // The owner's key for that number, as type|branch, number and letter.
    QString &deComprobante_;
    ui::GridControl *grid_;
    QString &motivo_;
    QString &tc_;
    QString &suc_;
    QString &nro_;
    QString &letra_;
    const QString &fecha_;
    bool &esDebito_;
    const std::int16_t tipoMov_;
    // 0 means the whole grid; any other value is the only grid row read.
    const long solo_;
    // The total line's sequence; the account lines follow on from it.
    const std::int16_t secuencia_;
    const QHash<int, double> *movidas_;   // a posting's units moved per row; null: column 8

    // Set by the first step that returns false.
    bool fin_ = false;
    // The value column: 41 unless a table class gives 20.
    int columnaValor_ = 41;
    QString tcOrigen_, cpteOrigen_;
    QString cuentaMotivo_, detalle_, periodo_, tipoReg_;
    int mes_ = 0;
    // The entry number written on every line.
    double numero_ = 0;
    std::vector<ImporteArticulo> articulos_;
    std::vector<Linea> cuentas_;
    // The sequence after the last line, handed back through generar.
    std::int16_t siguiente_ = 0;
};

} // namespace

QString ClsCmnCptes::GeneraAsientoStock(ui::GridControl *Grid, QString &eMotivoStock, QString &TC, QString &Suc,
                                        QString &Nro, QString &letra, const QString &fecha, bool &EsDebito,
                                        std::int16_t TipoMov, long SoloRegistro, std::int16_t *Secuencia)
{
    // With entries per stock turned off, nothing is generated and the sequence is left untouched.
    if (!asientosXStock_)
        return QString();
    // Without a sequence pointer, the total line takes sequence 1.
    const std::int16_t inicial = Secuencia ? *Secuencia : std::int16_t(1);
    std::int16_t final = inicial;
    Asiento a(*this, ultimoNroAsiento_, asientoDeComprobante_, Grid, eMotivoStock, TC, Suc, Nro, letra, fecha,
              EsDebito, TipoMov, SoloRegistro, inicial, movidas_);
    const std::optional<QString> texto = a.generar(final);
    if (!texto)
        return QString();
    // The sequence is moved only when statements were built, even when that text is empty.
    if (Secuencia)
        *Secuencia = final;
    return *texto;
}

QString ClsCmnCptes::AsientoDeLoMovido(ui::GridControl *Grid, const QHash<int, double> &movidas, QString &eMotivoStock,
                                       QString &TC, QString &Suc, QString &Nro, QString &letra, const QString &fecha,
                                       bool &EsDebito, std::int16_t TipoMov, long SoloRegistro,
                                       std::int16_t *Secuencia)
{
    // The map is used only for this call. The guard clears it on every way out, so a later
    // GeneraAsientoStock reads column 8 again.
    movidas_ = &movidas;
    const auto fin = qScopeGuard([this] { movidas_ = nullptr; });
    return GeneraAsientoStock(Grid, eMotivoStock, TC, Suc, Nro, letra, fecha, EsDebito, TipoMov, SoloRegistro,
                              Secuencia);
}

} // namespace voucher
