-- Schema of the demo and test database (embedded SQLite engine).
--
-- Written in SQLite syntax with SQL Server's type names kept: the data layer reads
-- the declared types for the field metadata (varchar(n) -> adVarChar with DefinedSize
-- n, int -> adInteger, smallint, bit -> adBoolean, money -> adCurrency, float ->
-- adDouble, datetime -> adDBTimeStamp, text -> adLongVarChar).
--
-- Conventions:
-- * Every text column is COLLATE SQLSRV: SQL Server's comparison rules (letter case
--   and accents ignored, trailing blanks ignored by "="). The collation is registered
--   by ado::tsql::registerSqliteExtensions, which must run on every connection that
--   opens this file before any statement touches a text column.
-- * datetime columns hold the text 'yyyy-mm-dd hh:mm:ss'.
-- * money columns have SQLite's NUMERIC affinity: amounts are stored as REAL
--   (a whole amount comes back as an integer value, same number).
-- * Codes of fixed width (deposits, business units, salespeople, cash boxes) are
--   stored right-aligned with blanks in their column width: unit 1 is '   1'.
-- * Objects named V_..., VT_..., C_... are views on SQL Server. Here they are plain
--   tables, because the programs write into several of them (the sheet updates
--   C_MV_CPTE, the audit writes V_MV_CPTEACCIONES, the quick-add of the code search
--   inserts into the V_TA_ code tables) and SQLite views cannot be written.
-- * The SS_ objects are the confidentiality views that users without the
--   administrator flag read instead of the base tables. SS_MA_CUENTAS and
--   SS_V_TA_DEPOSITO leave out the rows flagged Confidencial = 1; the others show
--   every row.
--
-- Widths chosen here where the programs state none (SQL Server-like): names 60,
-- descriptions 50, user names 30, computer names 50, program names 50, menu
-- process 100, configuration key 50, value and auxiliary value 255, group 50,
-- passwords (stored encoded) 100, tax ids 13, contacts 50, article descriptions 100,
-- comments 255, observations 1000.
--
-- One CREATE per object, grouped by area; add new objects to their area.

-- ---------------------------------------------------------------- configuration

CREATE TABLE TA_CONFIGURACION (
    Grupo           varchar(50)  COLLATE SQLSRV,
    Clave           varchar(50)  COLLATE SQLSRV NOT NULL,
    Valor           varchar(255) COLLATE SQLSRV,
    ValorAux        varchar(255) COLLATE SQLSRV,
    PoliticaNegocio bit NOT NULL DEFAULT 0
);
CREATE INDEX IX_TA_CONFIGURACION_Clave ON TA_CONFIGURACION (Clave);

-- ---------------------------------------------------------------- users, menu and tasks

CREATE TABLE TA_USUARIOS (
    Nombre        varchar(30)  COLLATE SQLSRV NOT NULL,
    PassWord      varchar(100) COLLATE SQLSRV,
    SISTEMA       varchar(10)  COLLATE SQLSRV NOT NULL DEFAULT 'DORV',
    Administrador bit NOT NULL DEFAULT 0,
    UNegocio      varchar(4)   COLLATE SQLSRV,
    verproforma   bit,
    clasepusa     varchar(50)  COLLATE SQLSRV,
    sucot         varchar(4)   COLLATE SQLSRV,
    letot         varchar(1)   COLLATE SQLSRV,
    PRIMARY KEY (Nombre, SISTEMA)
);

CREATE TABLE TA_MENU (
    Clave   varchar(10)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Nombre  varchar(100) COLLATE SQLSRV,
    Proceso varchar(100) COLLATE SQLSRV
);

CREATE TABLE TA_TAREAS (
    USUARIO varchar(30) COLLATE SQLSRV NOT NULL,
    TAREA   varchar(10) COLLATE SQLSRV NOT NULL,
    PRIMARY KEY (USUARIO, TAREA)
);

-- ---------------------------------------------------------------- access, errors and audit records

CREATE TABLE Control_Acceso (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    Maquina       varchar(50)  COLLATE SQLSRV,
    Usuario       varchar(30)  COLLATE SQLSRV,
    Formulario    varchar(50)  COLLATE SQLSRV,
    Tarea         varchar(100) COLLATE SQLSRV,
    Ingreso       varchar(20)  COLLATE SQLSRV,
    NombreUsuario varchar(30)  COLLATE SQLSRV,
    EGRESO        varchar(20)  COLLATE SQLSRV
);

CREATE TABLE AUX_ERR (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    Proceso     varchar(50)  COLLATE SQLSRV,
    fecha       varchar(20)  COLLATE SQLSRV,
    Error       int,
    Descripcion varchar(250) COLLATE SQLSRV,
    sql         text         COLLATE SQLSRV,
    PC          varchar(50)  COLLATE SQLSRV,
    Usuario     varchar(30)  COLLATE SQLSRV
);

CREATE TABLE V_MV_CPTEACCIONES (
    Id            INTEGER PRIMARY KEY AUTOINCREMENT,
    TC            varchar(4)   COLLATE SQLSRV,
    IdComprobante varchar(13)  COLLATE SQLSRV,
    IdComplemento int NOT NULL DEFAULT 0,
    Tipo_accion   varchar(2)   COLLATE SQLSRV,
    FECHAHORA     datetime,
    Usuario       varchar(30)  COLLATE SQLSRV,
    PC            varchar(50)  COLLATE SQLSRV,
    SYSTEMUSER    varchar(255) COLLATE SQLSRV,
    Proceso       varchar(255) COLLATE SQLSRV,
    ProcesoLote   varchar(25)  COLLATE SQLSRV,
    Cuenta        varchar(15)  COLLATE SQLSRV,
    NUMEROASIENTO int
);

-- ---------------------------------------------------------------- company and code tables

CREATE TABLE V_TA_UNIDADNEGOCIO (
    Codigo       varchar(4)   COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Descripcion  varchar(50)  COLLATE SQLSRV,
    razon_social varchar(60)  COLLATE SQLSRV,
    Cuit         varchar(13)  COLLATE SQLSRV,
    PDV          varchar(4)   COLLATE SQLSRV
);

CREATE TABLE V_TA_DEPOSITO (
    IdDeposito   varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Descripcion  varchar(50) COLLATE SQLSRV,
    Unidad       varchar(4)  COLLATE SQLSRV,
    Confidencial bit NOT NULL DEFAULT 0
);

CREATE TABLE V_TA_VENDEDORES (
    IDVENDEDOR varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    NOMBRE     varchar(50) COLLATE SQLSRV
);

CREATE TABLE V_TA_FAMILIAS (
    IdFamilia   varchar(10) COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SQLSRV
);

CREATE TABLE V_TA_CAJAS (
    IDCajas     varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SQLSRV
);

-- ---------------------------------------------------------------- accounts and customers

CREATE TABLE MA_CUENTAS (
    Codigo         varchar(15) COLLATE SQLSRV NOT NULL PRIMARY KEY,
    CodigoOpcional varchar(15) COLLATE SQLSRV,
    Nombre         varchar(60) COLLATE SQLSRV,
    Descripcion    varchar(60) COLLATE SQLSRV,
    Titulo         bit NOT NULL DEFAULT 0,
    Cuit           varchar(13) COLLATE SQLSRV,
    Confidencial   bit NOT NULL DEFAULT 0,
    -- The account's kind ('PR' a provider's account).
    TIPOVISTA      varchar(2)  COLLATE SQLSRV
);
CREATE INDEX IX_MA_CUENTAS_CodigoOpcional ON MA_CUENTAS (CodigoOpcional);

CREATE TABLE VT_CLIENTES (
    CODIGO           varchar(15) COLLATE SQLSRV NOT NULL PRIMARY KEY,
    RAZON_SOCIAL     varchar(60) COLLATE SQLSRV,
    CONTACTO         varchar(50) COLLATE SQLSRV,
    NUMERO_DOCUMENTO varchar(13) COLLATE SQLSRV,
    Dada_De_Baja     bit NOT NULL DEFAULT 0
);

CREATE TABLE VT_PROVEEDORES (
    CODIGO           varchar(15) COLLATE SQLSRV NOT NULL PRIMARY KEY,
    RAZON_SOCIAL     varchar(60) COLLATE SQLSRV,
    CONTACTO         varchar(50) COLLATE SQLSRV,
    NUMERO_DOCUMENTO varchar(13) COLLATE SQLSRV,
    Dada_De_Baja     bit NOT NULL DEFAULT 0
);

CREATE TABLE MA_CONTACTOS (
    idContacto        varchar(10) COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Nombre_y_Apellido varchar(60) COLLATE SQLSRV,
    Domicilio         varchar(60) COLLATE SQLSRV,
    Localidad         varchar(50) COLLATE SQLSRV,
    Telefono          varchar(30) COLLATE SQLSRV
);

CREATE TABLE AC_CUENTASDIARIO (
    Cuenta      varchar(15) COLLATE SQLSRV NOT NULL,
    Diario      varchar(4)  COLLATE SQLSRV NOT NULL,
    Descripcion varchar(50) COLLATE SQLSRV,
    PRIMARY KEY (Cuenta, Diario)
);

CREATE TABLE AC_CUENTASDIARIO_CCOSTO (
    Cuenta      varchar(15) COLLATE SQLSRV NOT NULL,
    Diario      varchar(4)  COLLATE SQLSRV NOT NULL,
    CCosto      varchar(4)  COLLATE SQLSRV NOT NULL,
    Descripcion varchar(50) COLLATE SQLSRV,
    PRIMARY KEY (Cuenta, Diario, CCosto)
);

CREATE TABLE MV_ASIENTOS (
    Id                  INTEGER PRIMARY KEY AUTOINCREMENT,
    Cuenta              varchar(15)  COLLATE SQLSRV,
    Secuencia           int,
    Mes_Operativo       int,
    [Numero Asiento]    int,
    Fecha               datetime,
    FechaSubDiario      datetime,
    Detalle             varchar(100) COLLATE SQLSRV,
    TC                  varchar(4)   COLLATE SQLSRV,
    SUCURSAL            varchar(4)   COLLATE SQLSRV,
    NUMERO              varchar(8)   COLLATE SQLSRV,
    LETRA               varchar(1)   COLLATE SQLSRV,
    PERIODO             varchar(10)  COLLATE SQLSRV,
    Tipo_Reg            varchar(4)   COLLATE SQLSRV,
    [DEBE-HABER]        varchar(1)   COLLATE SQLSRV,
    FechaHora_Grabacion datetime,
    USUARIO_LOGEADO     varchar(30)  COLLATE SQLSRV,
    Importe             money,
    Moneda              varchar(4)   COLLATE SQLSRV,
    Cotizacion          float,
    CABImporte          money,
    CABCuenta           varchar(15)  COLLATE SQLSRV,
    CABNombre           varchar(60)  COLLATE SQLSRV,
    Unegocio            varchar(4)   COLLATE SQLSRV,
    IdCajas             varchar(4)   COLLATE SQLSRV,
    -- A cost-of-goods-sold entry (type CMV): the sale's type and 13-character id.
    TC_ORIGEN           varchar(4)   COLLATE SQLSRV,
    CPTE_ORIGEN         varchar(13)  COLLATE SQLSRV
);

-- Entry lines per cost centre, numbered as the entries of MV_ASIENTOS.
CREATE TABLE MV_ASIENTOSCCOSTO (
    Id               INTEGER PRIMARY KEY AUTOINCREMENT,
    Cuenta           varchar(15) COLLATE SQLSRV,
    CCosto           varchar(4)  COLLATE SQLSRV,
    MES_OPERATIVO    int,
    [NUMERO ASIENTO] int,
    PERIODO          varchar(10) COLLATE SQLSRV,
    TIPO_REG         varchar(4)  COLLATE SQLSRV,
    Importe          money
);

-- Registration types (subdiaries) and the one each voucher type is entered under.
CREATE TABLE MA_SUBDIARIOS (
    CODIGO      varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SQLSRV
);

CREATE TABLE MA_SUBDIARIOSCOMPROBANTES (
    TC        varchar(4) COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Subdiario varchar(4) COLLATE SQLSRV
);

-- ---------------------------------------------------------------- articles

CREATE TABLE V_MA_ARTICULOS (
    IDARTICULO     varchar(25)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION    varchar(100) COLLATE SQLSRV,
    IDUNIDAD       varchar(4)   COLLATE SQLSRV,
    codigobarra    varchar(25)  COLLATE SQLSRV,
    IdFamilia      varchar(10)  COLLATE SQLSRV,
    SUSPENDIDO     bit NOT NULL DEFAULT 0,
    PRECIO1        money,
    PRECIO2        money,
    PRECIO3        money,
    PRECIO4        money,
    PRECIO5        money,
    PRECIO6        money,
    PRECIO7        money,
    PRECIO8        money,
    PUNTOPEDIDO    money NOT NULL DEFAULT 0,
    Stock          money NOT NULL DEFAULT 0,
    -- The package (DUN) barcode and four alternative barcodes, each with the
    -- unit it stands for (empty: the base unit).
    CODIGOBARRADUN varchar(25)  COLLATE SQLSRV,
    UD_TTE         varchar(4)   COLLATE SQLSRV,
    CODIGOBARRA1   varchar(25)  COLLATE SQLSRV,
    UMCB1          varchar(4)   COLLATE SQLSRV,
    CODIGOBARRA2   varchar(25)  COLLATE SQLSRV,
    UMCB2          varchar(4)   COLLATE SQLSRV,
    CODIGOBARRA3   varchar(25)  COLLATE SQLSRV,
    UMCB3          varchar(4)   COLLATE SQLSRV,
    CODIGOBARRA4   varchar(25)  COLLATE SQLSRV,
    UMCB4          varchar(4)   COLLATE SQLSRV,
    -- The supplier's own code for the article and the supplier's account.
    CodigoArtProveedor varchar(25) COLLATE SQLSRV,
    CuentaProveedor    varchar(15) COLLATE SQLSRV,
    -- The article type; for the business-unit check, the business unit it belongs to.
    idTipo         varchar(4)   COLLATE SQLSRV,
    Presentacion   varchar(50)  COLLATE SQLSRV,
    -- What the voucher loader copies of the article into a loaded line.
    Impuestos      money,
    UsaSerie       bit,
    UsaLote        bit,
    Perecedero     bit,
    UsaTalle       bit,
    PIDEEQUIVALENCIA bit,
    pesable        bit,
    PIDEMEDIDAS    varchar(5)   COLLATE SQLSRV,
    CuentaContable varchar(15)  COLLATE SQLSRV,
    TasaIVA        money,
    Descripabrev   varchar(30)  COLLATE SQLSRV,
    procedencia    varchar(20)  COLLATE SQLSRV,
    Costo          money,
    -- The article's stock account, the other side of a stock entry.
    cuentacontableC varchar(15) COLLATE SQLSRV,
    -- The article's rubro (product group), which storage positions may be meant for.
    IdRubro        varchar(4)   COLLATE SQLSRV
);

-- Article types. The loader looks a type up by IdTipo, the totals grid by Tipo:
-- both hold the type code.
CREATE TABLE V_TA_TipoArticulo (
    IdTipo      varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Tipo        varchar(4)  COLLATE SQLSRV,
    Descripcion varchar(50) COLLATE SQLSRV
);

-- Prices of an article per list and list kind (TIPOLISTA 'V' sales, 'C' purchases);
-- CONIVA: the list's prices include VAT.
CREATE TABLE VT_MA_PRECIOS_ARTICULOS (
    IDARTICULO varchar(25) COLLATE SQLSRV NOT NULL,
    IDLISTA    varchar(4)  COLLATE SQLSRV NOT NULL,
    TIPOLISTA  varchar(1)  COLLATE SQLSRV NOT NULL DEFAULT 'V',
    PRECIO     money,
    CONIVA     bit NOT NULL DEFAULT 0,
    PRIMARY KEY (IDARTICULO, IDLISTA, TIPOLISTA)
);

-- Price lists: a row per article and list; purchase lists (TIPOLISTA 'C') carry
-- the supplier's code of the article.
CREATE TABLE V_MA_PRECIOS (
    IDLISTA             varchar(4)  COLLATE SQLSRV NOT NULL,
    IDARTICULO          varchar(25) COLLATE SQLSRV NOT NULL,
    IDARTICULOPROVEEDOR varchar(25) COLLATE SQLSRV,
    idunidad            varchar(4)  COLLATE SQLSRV,
    TIPOLISTA           varchar(1)  COLLATE SQLSRV,
    PRECIO              money,
    PRIMARY KEY (IDLISTA, IDARTICULO)
);

-- The customs dispatch of a lot: who controls it and the origin of the goods.
CREATE TABLE stk_despachos (
    NroLote       varchar(25) COLLATE SQLSRV NOT NULL PRIMARY KEY,
    ControladoPor varchar(30) COLLATE SQLSRV,
    Descripcion   varchar(50) COLLATE SQLSRV,
    IdOrigen      varchar(4)  COLLATE SQLSRV
);

-- Warehouse positions, coded by their place in the warehouse (aisle, rack, level).
CREATE TABLE MA_POSICIONES (
    IDPOSICION  varchar(15) COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SQLSRV,
    IdDeposito  varchar(4)  COLLATE SQLSRV,
    ordeningreso int            -- the order in which the position takes stock in
);

-- Cost centres, coded by their place in the hierarchy.
CREATE TABLE TA_CCOSTO (
    CODIGO      varchar(15) COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SQLSRV
);

-- Purchase requisitions: one header per requisition (FechaOrdenCpra set once a
-- purchase order was made of it) and its lines; a line is open while Estado is
-- 1, and SCOT names the request for quotation that took it.
CREATE TABLE SolicitudCpra (
    NroSolicitud      varchar(13)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    FechaCarga        datetime,
    FechaComprometido datetime,
    Usuario           varchar(30)  COLLATE SQLSRV,
    Comentario        varchar(255) COLLATE SQLSRV,
    FechaOrdenCpra    datetime,
    ProveedorSug      varchar(15)  COLLATE SQLSRV,
    UNegocio          varchar(4)   COLLATE SQLSRV
);
CREATE TABLE SolicitudCpraDet (
    NroSolicitud varchar(13)  COLLATE SQLSRV NOT NULL,
    Id           INTEGER PRIMARY KEY AUTOINCREMENT,
    IdArticulo   varchar(25)  COLLATE SQLSRV,
    Descripcion  varchar(255) COLLATE SQLSRV,
    Cantidad     float,
    UniMed       varchar(4)   COLLATE SQLSRV,
    Estado       smallint NOT NULL DEFAULT 1,
    SCOT         varchar(13)  COLLATE SQLSRV
);
CREATE INDEX IX_SolicitudCpraDet ON SolicitudCpraDet (NroSolicitud, Estado);

-- Storage positions and what each is meant for (an article, a rubro or an
-- article type), with its capacity; a position's code begins with its deposit's.
CREATE TABLE V_MA_POSIC (
    IdPosicion varchar(15) COLLATE SQLSRV NOT NULL,
    IdArticulo varchar(25) COLLATE SQLSRV,
    IdRubro    varchar(4)  COLLATE SQLSRV,
    IdTipo     varchar(4)  COLLATE SQLSRV,
    Capacidad  float NOT NULL DEFAULT 0
);

CREATE VIEW VT_MA_ARTICULOS AS
    SELECT * FROM V_MA_ARTICULOS;

-- Articles with their stock per deposit (the demo keeps one deposit's stock).
CREATE VIEW STK_MA_ARTICULOS AS
    SELECT *, '   1' AS Deposito FROM V_MA_ARTICULOS;

-- Articles reported as missing from stock by the list lookup (F12).
CREATE TABLE V_MV_FALTANTES (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    FechaHora   datetime,
    IdArticulo  varchar(25)  COLLATE SQLSRV,
    Descripcion varchar(100) COLLATE SQLSRV,
    Usuario     varchar(30)  COLLATE SQLSRV
);

-- ---------------------------------------------------------------- purchase vouchers

-- Purchase-side voucher headers: one row per voucher. IDCOMPROBANTE is the branch
-- (4 digits), the number (8 digits) and the letter joined; SUCURSAL, NUMERO and
-- LETRA keep the same three parts. Suppliers number their own vouchers, so one
-- number may come from two suppliers: the supplier account is part of the key.
CREATE TABLE C_MV_CPTE (
    TC                     varchar(4)    COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE          varchar(13)   COLLATE SQLSRV NOT NULL,
    IDCOMPLEMENTO          int NOT NULL DEFAULT 0,
    ID                     int,
    SUCURSAL               varchar(4)    COLLATE SQLSRV,
    NUMERO                 varchar(8)    COLLATE SQLSRV,
    LETRA                  varchar(1)    COLLATE SQLSRV,
    FECHA                  datetime,
    CUENTA                 varchar(15)   COLLATE SQLSRV,
    Nombre                 varchar(60)   COLLATE SQLSRV,
    Importe                money,
    IDDEPOSITODESTINO      varchar(4)    COLLATE SQLSRV,
    UNEGOCIO               varchar(4)    COLLATE SQLSRV,
    USUARIO                varchar(30)   COLLATE SQLSRV,
    CCOSTO                 varchar(4)    COLLATE SQLSRV,
    ANULADA                bit NOT NULL DEFAULT 0,
    APROBADO               bit NOT NULL DEFAULT 0,
    FINALIZADO             bit NOT NULL DEFAULT 0,
    BLOQUEADA              bit NOT NULL DEFAULT 0,
    COMPLEMENTARIO         bit NOT NULL DEFAULT 0,
    COMENTARIOS            varchar(255)  COLLATE SQLSRV,
    OBSERVACIONES          varchar(1000) COLLATE SQLSRV,
    FechaHora_Grabacion    datetime,
    fechahora_modificacion datetime,
    FechaPreparacion       datetime,
    IdPalm                 varchar(20)   COLLATE SQLSRV,
    Garantia               bit NOT NULL DEFAULT 0,
    IdReparto              int,
    Cotizacion             money,
    CondicionIva           varchar(4)    COLLATE SQLSRV,
    EnComodato             varchar(1)    COLLATE SQLSRV,
    FechaRecepcion         datetime,
    PRIMARY KEY (TC, IDCOMPROBANTE, CUENTA)
);
CREATE INDEX IX_C_MV_CPTE_Fecha ON C_MV_CPTE (TC, FECHA);
CREATE INDEX IX_C_MV_CPTE_Cuenta ON C_MV_CPTE (CUENTA);

-- ---------------------------------------------------------------- voucher lines of both sides

-- Task, article and observation lines: one table of each per side (V_ sales, C_
-- purchases) with the same columns: the key of their header (the sales side reads
-- by complement, the purchase side by supplier account), then ID, the line's order.
-- Dates of the task lines are kept as the text the task windows write.
CREATE TABLE V_MV_CPTETAREAS (
    TC                     varchar(4)    COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE          varchar(13)   COLLATE SQLSRV NOT NULL,
    IdComplemento          int NOT NULL DEFAULT 0,
    CUENTA                 varchar(15)   COLLATE SQLSRV,
    ID                     int NOT NULL,
    IDTAREA                varchar(4)    COLLATE SQLSRV,
    Descripcion            varchar(100)  COLLATE SQLSRV,
    Horas                  int,
    ValorHora              money,
    valorHora_S_Iva        money,
    Total                  money,
    descripcionadicional   varchar(255)  COLLATE SQLSRV,
    FechaEstInicio         varchar(20)   COLLATE SQLSRV,
    FechaEstFin            varchar(20)   COLLATE SQLSRV,
    IdTecnico              varchar(4)    COLLATE SQLSRV,
    FechaREALInicio        varchar(20)   COLLATE SQLSRV,
    FechaREALFin           varchar(20)   COLLATE SQLSRV,
    Prioridad              varchar(10)   COLLATE SQLSRV,
    Usuario                varchar(30)   COLLATE SQLSRV,
    FHPRESENTACION         varchar(20)   COLLATE SQLSRV,
    FhEmision              varchar(20)   COLLATE SQLSRV,
    NroExp                 varchar(20)   COLLATE SQLSRV,
    FhEntrega              varchar(20)   COLLATE SQLSRV
);
CREATE INDEX IX_V_MV_CPTETAREAS ON V_MV_CPTETAREAS (TC, IDCOMPROBANTE);
CREATE TABLE C_MV_CPTETAREAS (
    TC                     varchar(4)    COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE          varchar(13)   COLLATE SQLSRV NOT NULL,
    IdComplemento          int NOT NULL DEFAULT 0,
    CUENTA                 varchar(15)   COLLATE SQLSRV,
    ID                     int NOT NULL,
    IDTAREA                varchar(4)    COLLATE SQLSRV,
    Descripcion            varchar(100)  COLLATE SQLSRV,
    Horas                  int,
    ValorHora              money,
    valorHora_S_Iva        money,
    Total                  money,
    descripcionadicional   varchar(255)  COLLATE SQLSRV,
    FechaEstInicio         varchar(20)   COLLATE SQLSRV,
    FechaEstFin            varchar(20)   COLLATE SQLSRV,
    IdTecnico              varchar(4)    COLLATE SQLSRV,
    FechaREALInicio        varchar(20)   COLLATE SQLSRV,
    FechaREALFin           varchar(20)   COLLATE SQLSRV,
    Prioridad              varchar(10)   COLLATE SQLSRV,
    Usuario                varchar(30)   COLLATE SQLSRV,
    FHPRESENTACION         varchar(20)   COLLATE SQLSRV,
    FhEmision              varchar(20)   COLLATE SQLSRV,
    NroExp                 varchar(20)   COLLATE SQLSRV,
    FhEntrega              varchar(20)   COLLATE SQLSRV
);
CREATE INDEX IX_C_MV_CPTETAREAS ON C_MV_CPTETAREAS (TC, IDCOMPROBANTE);
CREATE TABLE V_MV_CPTEINSUMOS (
    TC                     varchar(4)    COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE          varchar(13)   COLLATE SQLSRV NOT NULL,
    IdComplemento          int NOT NULL DEFAULT 0,
    CUENTA                 varchar(15)   COLLATE SQLSRV,
    ID                     int NOT NULL,
    Secuencia              int,
    IDARTICULO             varchar(25)   COLLATE SQLSRV,
    Descripcion            varchar(100)  COLLATE SQLSRV,
    IdUnidad               varchar(4)    COLLATE SQLSRV,
    IdUnidadBase           varchar(4)    COLLATE SQLSRV,
    Cantidad               float,
    CantidadUD             float,
    Equiv_UDBase           float,
    CANTIDADAFACTURAR      float,
    Cantidadpreparada      float,
    CANT_KG                float,
    CANT_M3                float,
    Cant_BL                float,
    EntregadoMOstrador     float,
    Recepcion              int,
    Importe                money,
    Importe_S_IVA          money,
    Impuestos              money,
    iTc                    money,
    Total                  money,
    TotalFinal             money,
    Costo                  money,
    Precio_Lista           money,
    PorcDto                float,
    AlicIVA                float,
    Exento                 bit,
    idLista                varchar(4)    COLLATE SQLSRV,
    IdDeposito             varchar(4)    COLLATE SQLSRV,
    Presentacion           varchar(50)   COLLATE SQLSRV,
    CodigoArtProveedor     varchar(25)   COLLATE SQLSRV,
    Nro_Lote               varchar(4000) COLLATE SQLSRV,
    Nro_Serie              varchar(4000) COLLATE SQLSRV,
    ControladoPor          varchar(25)   COLLATE SQLSRV,
    IdOrigen               varchar(25)   COLLATE SQLSRV,
    Espesor                float,
    Ancho                  float,
    Ud_Pr                  varchar(4)    COLLATE SQLSRV,
    Importe_Ud             money
);
CREATE INDEX IX_V_MV_CPTEINSUMOS ON V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE);
CREATE TABLE C_MV_CPTEINSUMOS (
    TC                     varchar(4)    COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE          varchar(13)   COLLATE SQLSRV NOT NULL,
    IdComplemento          int NOT NULL DEFAULT 0,
    CUENTA                 varchar(15)   COLLATE SQLSRV,
    -- A request for quotation's lines give no ID.
    ID                     int NOT NULL DEFAULT 0,
    Secuencia              int,
    IDARTICULO             varchar(25)   COLLATE SQLSRV,
    Descripcion            varchar(100)  COLLATE SQLSRV,
    IdUnidad               varchar(4)    COLLATE SQLSRV,
    IdUnidadBase           varchar(4)    COLLATE SQLSRV,
    Cantidad               float,
    CantidadUD             float,
    Equiv_UDBase           float,
    CANTIDADAFACTURAR      float,
    Cantidadpreparada      float,
    CANT_KG                float,
    CANT_M3                float,
    Cant_BL                float,
    EntregadoMOstrador     float,
    Recepcion              int,
    Importe                money,
    Importe_S_IVA          money,
    Impuestos              money,
    iTc                    money,
    Total                  money,
    TotalFinal             money,
    Costo                  money,
    Precio_Lista           money,
    PorcDto                float,
    AlicIVA                float,
    Exento                 bit,
    idLista                varchar(4)    COLLATE SQLSRV,
    IdDeposito             varchar(4)    COLLATE SQLSRV,
    Presentacion           varchar(50)   COLLATE SQLSRV,
    CodigoArtProveedor     varchar(25)   COLLATE SQLSRV,
    Nro_Lote               varchar(4000) COLLATE SQLSRV,
    Nro_Serie              varchar(4000) COLLATE SQLSRV,
    ControladoPor          varchar(25)   COLLATE SQLSRV,
    IdOrigen               varchar(25)   COLLATE SQLSRV,
    Espesor                float,
    Ancho                  float,
    Ud_Pr                  varchar(4)    COLLATE SQLSRV,
    Importe_Ud             money
);
CREATE INDEX IX_C_MV_CPTEINSUMOS ON C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE);
CREATE TABLE V_MV_CPTE_Observ (
    TC                     varchar(4)    COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE          varchar(13)   COLLATE SQLSRV NOT NULL,
    IdComplemento          int NOT NULL DEFAULT 0,
    CUENTA                 varchar(15)   COLLATE SQLSRV,
    ID                     int NOT NULL,
    TIPO_OBS               varchar(4)    COLLATE SQLSRV,
    Observacion            varchar(1000) COLLATE SQLSRV,
    Importe                money,
    Importe_S_IVA          money,
    Titulo                 varchar(60)   COLLATE SQLSRV,
    NroViaje               varchar(20)   COLLATE SQLSRV
);
CREATE INDEX IX_V_MV_CPTE_Observ ON V_MV_CPTE_Observ (TC, IDCOMPROBANTE);
CREATE TABLE C_MV_CPTE_Observ (
    TC                     varchar(4)    COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE          varchar(13)   COLLATE SQLSRV NOT NULL,
    IdComplemento          int NOT NULL DEFAULT 0,
    CUENTA                 varchar(15)   COLLATE SQLSRV,
    ID                     int NOT NULL,
    TIPO_OBS               varchar(4)    COLLATE SQLSRV,
    Observacion            varchar(1000) COLLATE SQLSRV,
    Importe                money,
    Importe_S_IVA          money,
    Titulo                 varchar(60)   COLLATE SQLSRV,
    NroViaje               varchar(20)   COLLATE SQLSRV
);
CREATE INDEX IX_C_MV_CPTE_Observ ON C_MV_CPTE_Observ (TC, IDCOMPROBANTE);

-- Quantities per voucher and article that the loader reads: ordered, delivered by
-- stock movements, and applied by later vouchers. Views on the server; tables here
-- that the fixtures fill.
CREATE TABLE VT_V_MV_CPTEINSUMOS_CONS2 (
    TC            varchar(4)   COLLATE SQLSRV,
    IDCOMPROBANTE varchar(13)  COLLATE SQLSRV,
    IDARTICULO    varchar(25)  COLLATE SQLSRV,
    Cantidad      float
);
CREATE TABLE VT_V_MV_Stock_Cons (
    TC            varchar(4)   COLLATE SQLSRV,
    IDCOMPROBANTE varchar(13)  COLLATE SQLSRV,
    IDARTICULO    varchar(25)  COLLATE SQLSRV,
    CANTIDAD      float
);
CREATE TABLE VT_V_MV_INSUMOS_APLICACION (
    TCO_ORIGEN          varchar(4)   COLLATE SQLSRV,
    IDCOMPROBANTEORIGEN varchar(13)  COLLATE SQLSRV,
    IDARTICULO          varchar(25)  COLLATE SQLSRV,
    CantidadAplicada    float
);
-- What the warehouse prepared of each article of an order (mobile-app orders are
-- invoiced by it).
CREATE TABLE MV_PREPARACION (
    idpreparacion      int NOT NULL PRIMARY KEY,
    fecha_finalizacion datetime
);
CREATE TABLE MV_PREPARACION_DETALLES (
    idpreparacion      int,
    tc                 varchar(4)   COLLATE SQLSRV,
    idcomprobante      varchar(13)  COLLATE SQLSRV,
    idarticulo         varchar(25)  COLLATE SQLSRV,
    Cantidadpreparada  float
);

-- ---------------------------------------------------------------- number books and control rows

-- Number books: one row per book of a voucher type. Per letter L of A, B, C, E, R,
-- X, M: the default branch L_SUC_DEFAULT, the NEXT number to issue L_ULTIMO_NRO,
-- the range L_NRO_DESDE..L_NRO_HASTA (both 0: no range) and the expiry VenceL.
-- Externo and Modificanumeracion are flag texts ("SI"/"NO"); fechahora_modificacion
-- is the text "dd/mm/yy hh:mm" of the last advance.
CREATE TABLE V_TA_CPTE (
    CODIGO                 varchar(4)  COLLATE SQLSRV NOT NULL,
    Talonario              smallint NOT NULL DEFAULT 1,
    DESCRIPCION            varchar(50) COLLATE SQLSRV,
    Letras                 varchar(10) COLLATE SQLSRV,
    UNEGOCIO               varchar(4)  COLLATE SQLSRV,
    Externo                varchar(5)  COLLATE SQLSRV,
    Modificanumeracion     varchar(5)  COLLATE SQLSRV,
    Sistema                varchar(20) COLLATE SQLSRV,
    A_SUC_DEFAULT          int,
    A_ULTIMO_NRO           int,
    A_NRO_DESDE            int,
    A_NRO_HASTA            int,
    VenceA                 datetime,
    B_SUC_DEFAULT          int,
    B_ULTIMO_NRO           int,
    B_NRO_DESDE            int,
    B_NRO_HASTA            int,
    VenceB                 datetime,
    C_SUC_DEFAULT          int,
    C_ULTIMO_NRO           int,
    C_NRO_DESDE            int,
    C_NRO_HASTA            int,
    VenceC                 datetime,
    E_SUC_DEFAULT          int,
    E_ULTIMO_NRO           int,
    E_NRO_DESDE            int,
    E_NRO_HASTA            int,
    VenceE                 datetime,
    R_SUC_DEFAULT          int,
    R_ULTIMO_NRO           int,
    R_NRO_DESDE            int,
    R_NRO_HASTA            int,
    VenceR                 datetime,
    X_SUC_DEFAULT          int,
    X_ULTIMO_NRO           int,
    X_NRO_DESDE            int,
    X_NRO_HASTA            int,
    VenceX                 datetime,
    M_SUC_DEFAULT          int,
    M_ULTIMO_NRO           int,
    M_NRO_DESDE            int,
    M_NRO_HASTA            int,
    VenceM                 datetime,
    fechahora_modificacion varchar(20) COLLATE SQLSRV,
    -- Stock direction ("E" in, "S" out), VAT-book sign and the entry side of the type.
    ES                     varchar(1)  COLLATE SQLSRV,
    Signo                  smallint,
    DebeHaber              varchar(1)  COLLATE SQLSRV,
    PRIMARY KEY (CODIGO, Talonario)
);

-- Books kept per system (Sistema), the same columns.
CREATE TABLE TA_Comprobantes (
    CODIGO                 varchar(4)  COLLATE SQLSRV NOT NULL,
    Talonario              smallint NOT NULL DEFAULT 1,
    DESCRIPCION            varchar(50) COLLATE SQLSRV,
    Letras                 varchar(10) COLLATE SQLSRV,
    UNEGOCIO               varchar(4)  COLLATE SQLSRV,
    Externo                varchar(5)  COLLATE SQLSRV,
    Modificanumeracion     varchar(5)  COLLATE SQLSRV,
    Sistema                varchar(20) COLLATE SQLSRV NOT NULL DEFAULT '',
    A_SUC_DEFAULT          int,
    A_ULTIMO_NRO           int,
    A_NRO_DESDE            int,
    A_NRO_HASTA            int,
    VenceA                 datetime,
    B_SUC_DEFAULT          int,
    B_ULTIMO_NRO           int,
    B_NRO_DESDE            int,
    B_NRO_HASTA            int,
    VenceB                 datetime,
    C_SUC_DEFAULT          int,
    C_ULTIMO_NRO           int,
    C_NRO_DESDE            int,
    C_NRO_HASTA            int,
    VenceC                 datetime,
    E_SUC_DEFAULT          int,
    E_ULTIMO_NRO           int,
    E_NRO_DESDE            int,
    E_NRO_HASTA            int,
    VenceE                 datetime,
    R_SUC_DEFAULT          int,
    R_ULTIMO_NRO           int,
    R_NRO_DESDE            int,
    R_NRO_HASTA            int,
    VenceR                 datetime,
    X_SUC_DEFAULT          int,
    X_ULTIMO_NRO           int,
    X_NRO_DESDE            int,
    X_NRO_HASTA            int,
    VenceX                 datetime,
    M_SUC_DEFAULT          int,
    M_ULTIMO_NRO           int,
    M_NRO_DESDE            int,
    M_NRO_HASTA            int,
    VenceM                 datetime,
    fechahora_modificacion varchar(20) COLLATE SQLSRV,
    PRIMARY KEY (CODIGO, Sistema, Talonario)
);

-- One row per number used by a saved voucher of the books that keep them.
CREATE TABLE V_MV_CTROL_CPTE (
    Id       INTEGER PRIMARY KEY AUTOINCREMENT,
    TC       varchar(4) COLLATE SQLSRV,
    SUCURSAL varchar(4) COLLATE SQLSRV,
    NUMERO   varchar(8) COLLATE SQLSRV,
    LETRA    varchar(1) COLLATE SQLSRV
);
CREATE INDEX IX_V_MV_CTROL_CPTE ON V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA);

-- Applications between vouchers: the origin voucher and the voucher applied to.
CREATE TABLE MV_APLICACION (
    TCO_ORIGEN      varchar(4) COLLATE SQLSRV,
    IDCOMPROBANTE_ORIGEN varchar(13) COLLATE SQLSRV,
    SUCURSAL_ORIGEN varchar(4) COLLATE SQLSRV,
    NUMERO_ORIGEN   varchar(8) COLLATE SQLSRV,
    LETRA_ORIGEN    varchar(1) COLLATE SQLSRV,
    TC              varchar(4) COLLATE SQLSRV,
    SUCURSAL        varchar(4) COLLATE SQLSRV,
    NUMERO          varchar(8) COLLATE SQLSRV,
    LETRA           varchar(1) COLLATE SQLSRV,
    Importe         money
);

-- Stock reserved by a voucher.
CREATE TABLE V_MV_RESERVAS (
    TC            varchar(4)  COLLATE SQLSRV,
    IDCOMPROBANTE varchar(13) COLLATE SQLSRV,
    IDARTICULO    varchar(25) COLLATE SQLSRV,
    CANTIDAD      float
);

-- Voucher rows that point to a credit note.
CREATE TABLE V_MV_BONOS_DETALLE (
    IDBONO varchar(13) COLLATE SQLSRV,
    IDNC   varchar(13) COLLATE SQLSRV
);

-- Mutual-society rows that point to an invoice.
CREATE TABLE V_MV_MUTUALES (
    IDMUTUAL varchar(13) COLLATE SQLSRV,
    FACTURA  varchar(13) COLLATE SQLSRV
);

-- The last number handed out for a save to a voucher type without a number
-- book, per branch and letter: two workstations never take the same number.
CREATE TABLE TA_NUMERACION_SIN_TALONARIO (
    CODIGO     varchar(4) COLLATE SQLSRV NOT NULL,
    SUCURSAL   varchar(4) COLLATE SQLSRV NOT NULL,
    LETRA      varchar(1) COLLATE SQLSRV NOT NULL,
    ULTIMO_NRO int NOT NULL,
    PRIMARY KEY (CODIGO, SUCURSAL, LETRA)
);

-- ---------------------------------------------------------------- sales vouchers, trips and stock

-- Sales-side voucher headers (the columns read so far). IdReparto: the delivery
-- route (-1: deliveries tracked per article, 0: none); Cotizacion: the exchange
-- rate; EnComodato "1": a loan. TCORIGEN, COMPROBANTEORIGEN and COMPLEMENTOORIGEN
-- name the voucher this one was made from.
CREATE TABLE V_MV_CPTE (
    TC            varchar(4)  COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SQLSRV NOT NULL,
    IDCOMPLEMENTO int NOT NULL DEFAULT 0,
    ID            int,
    FECHA         datetime,
    CUENTA        varchar(15) COLLATE SQLSRV,
    Nombre        varchar(60) COLLATE SQLSRV,
    Importe       money,
    IdReparto     int,
    Cotizacion    money,
    CondicionIva  varchar(4)  COLLATE SQLSRV,
    EnComodato    varchar(1)  COLLATE SQLSRV,
    UNEGOCIO      varchar(4)  COLLATE SQLSRV,
    ANULADA       bit NOT NULL DEFAULT 0,
    TCORIGEN          varchar(4)  COLLATE SQLSRV,
    COMPROBANTEORIGEN varchar(13) COLLATE SQLSRV,
    COMPLEMENTOORIGEN varchar(4)  COLLATE SQLSRV DEFAULT '0',
    APROBADO               bit NOT NULL DEFAULT 0,
    FINALIZADA             bit NOT NULL DEFAULT 0,
    BLOQUEADA              bit NOT NULL DEFAULT 0,
    COMPLEMENTARIO         bit NOT NULL DEFAULT 0,
    COMENTARIOS            varchar(255)  COLLATE SQLSRV,
    OBSERVACIONES          varchar(1000) COLLATE SQLSRV,
    FechaHora_Grabacion    datetime,
    fechahora_modificacion datetime,
    FechaPreparacion       datetime,
    IdPalm                 varchar(20)   COLLATE SQLSRV,
    PRIMARY KEY (TC, IDCOMPROBANTE, IDCOMPLEMENTO)
);

-- The lists of pending vouchers the voucher picker reads (on the server, views
-- over the vouchers and what was applied of them; here tables the tests fill),
-- and the vouchers of other parties.
CREATE TABLE V_RemitosPendientes (
    TC            varchar(4)  COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SQLSRV NOT NULL,
    ID            int,
    FECHA         datetime,
    CUENTA        varchar(15) COLLATE SQLSRV,
    Nombre        varchar(60) COLLATE SQLSRV,
    Importe       money,
    ANULADA       bit NOT NULL DEFAULT 0,
    APROBADO      bit NOT NULL DEFAULT 0
);
CREATE TABLE C_RemitosPendientes (
    TC            varchar(4)  COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SQLSRV NOT NULL,
    ID            int,
    FECHA         datetime,
    CUENTA        varchar(15) COLLATE SQLSRV,
    Nombre        varchar(60) COLLATE SQLSRV,
    Importe       money,
    ANULADA       bit NOT NULL DEFAULT 0
);
CREATE TABLE V_OT_Pendientes (
    TC                     varchar(4)  COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE          varchar(13) COLLATE SQLSRV NOT NULL,
    IDCOMPLEMENTO          int NOT NULL DEFAULT 0,
    ID                     int,
    FECHA                  datetime,
    CUENTA                 varchar(15) COLLATE SQLSRV,
    Nombre                 varchar(60) COLLATE SQLSRV,
    Importe                money,
    ANULADA                bit NOT NULL DEFAULT 0,
    APROBADO               bit NOT NULL DEFAULT 0,
    FechaHora_Grabacion    datetime,
    FechaHora_Modificacion datetime
);
CREATE TABLE V_PR_PENDIENTES (
    TC            varchar(4)   COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE varchar(13)  COLLATE SQLSRV NOT NULL,
    ID            int,
    FECHA         datetime,
    CUENTA        varchar(15)  COLLATE SQLSRV,
    Nombre        varchar(60)  COLLATE SQLSRV,
    Importe       money,
    ANULADA       bit NOT NULL DEFAULT 0,
    APROBADO      bit NOT NULL DEFAULT 0,
    comentarios   varchar(255) COLLATE SQLSRV
);
CREATE TABLE V_MV_CPTETERCEROS (
    ID            int,
    TC            varchar(4)  COLLATE SQLSRV,
    IDCOMPROBANTE varchar(13) COLLATE SQLSRV,
    IDCOMPLEMENTO int NOT NULL DEFAULT 0,
    FECHA         datetime,
    FECHAENVIADO  datetime,
    FECHARECIBIDO datetime
);

-- Trips (type VJ).
CREATE TABLE MV_VIAJES (
    TC            varchar(4)  COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE varchar(13) COLLATE SQLSRV NOT NULL,
    IDCOMPLEMENTO int NOT NULL DEFAULT 0,
    PRIMARY KEY (TC, IDCOMPROBANTE, IDCOMPLEMENTO)
);

-- Stock movements: one row per voucher line, lot and serial, its columns in the
-- order stock posting writes them (Id is the row's own number). The sign of a
-- movement is in its quantities: outgoing rows are negative. Codes are stored
-- in their code form (deposits, units, motives, business units, currencies,
-- cash boxes and technicians in 4 characters; articles, lots and serials in 25).
CREATE TABLE V_MV_STOCK (
    Id                   INTEGER PRIMARY KEY AUTOINCREMENT,
    TC                   varchar(4)   COLLATE SQLSRV NOT NULL,
    IDCOMPROBANTE        varchar(13)  COLLATE SQLSRV NOT NULL,
    IDCOMPLEMENTO        int NOT NULL DEFAULT 0,
    Secuencia            float,
    Fecha                datetime,
    IdCaja               varchar(4)   COLLATE SQLSRV,
    IdDeposito           varchar(4)   COLLATE SQLSRV,
    IDDEPOSITO_DESTINO   varchar(4)   COLLATE SQLSRV,
    IdPosicion           varchar(15)  COLLATE SQLSRV,
    idarticulo           varchar(25)  COLLATE SQLSRV,
    Descripcion          varchar(100) COLLATE SQLSRV,
    NROLOTE              varchar(25)  COLLATE SQLSRV,
    ControladoPor        varchar(50)  COLLATE SQLSRV,
    IdOrigen             varchar(4)   COLLATE SQLSRV,
    NroSerie             varchar(25)  COLLATE SQLSRV,
    IdUnidad             varchar(4)   COLLATE SQLSRV,
    Cantidad             float,
    CantidadUD           float,
    IdUnidadBase         varchar(4)   COLLATE SQLSRV,
    CuentaProveedor      varchar(15)  COLLATE SQLSRV,
    IdMotivoStock        varchar(4)   COLLATE SQLSRV,
    PrecioVenta          money,
    Importe_S_Iva        money,
    Costo                money,
    Impuestos            money,
    DtoItem              money,
    Tc_Origen            varchar(4)   COLLATE SQLSRV,
    IdComprobante_Origen varchar(13)  COLLATE SQLSRV,
    Id_Origen            int,
    IVARI                money,
    IVARNI               money,
    IdTecnico            varchar(4)   COLLATE SQLSRV,
    EQUIV_UDBASE         float,
    IDINSERT             int,
    IDCOMPULSA           int,
    Oferta               money,
    IdVendedor           varchar(4)   COLLATE SQLSRV,
    Importe_Ud           money,
    Ud_Pr                varchar(4)   COLLATE SQLSRV,
    UNEGOCIO             varchar(4)   COLLATE SQLSRV,
    ARTMONEDA            varchar(4)   COLLATE SQLSRV,
    ARTCOTIZACION        money,
    EnComodato           int,
    CANT_BL              int,
    CANT_KG              int,
    CANT_M3              int,
    IDVIAJE              varchar(10)  COLLATE SQLSRV,
    Revisado             bit NOT NULL DEFAULT 0
);
CREATE INDEX IX_V_MV_STOCK_Cpte ON V_MV_STOCK (TC, IDCOMPROBANTE);
-- The movements made from a voucher (a purchase order's receptions, looked up by
-- the voucher picker for each order it lists).
CREATE INDEX IX_V_MV_STOCK_Origen ON V_MV_STOCK (IdComprobante_Origen, Tc_Origen);

-- Stock motives with the contra account of their stock entry.
CREATE TABLE V_TA_MOTIVOSTOCK (
    IDMOTIVOSTOCK  varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION    varchar(50) COLLATE SQLSRV,
    CUENTACONTABLE varchar(15) COLLATE SQLSRV
);

-- Sale motives, and their default accounts per VAT condition (CondIva "   1" to
-- "   8"); COSTO_MERCADERIA is the cost-of-goods-sold account.
CREATE TABLE V_TA_MotivoVta (
    IdMotivoVta varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);
CREATE TABLE V_TA_Input_Ventas (
    IdMotivoVta      varchar(4)  COLLATE SQLSRV NOT NULL,
    CondIva          varchar(4)  COLLATE SQLSRV NOT NULL,
    Repuestos        varchar(15) COLLATE SQLSRV,
    Servicios        varchar(15) COLLATE SQLSRV,
    Otros            varchar(15) COLLATE SQLSRV,
    V_DFI_CTAVTA     varchar(15) COLLATE SQLSRV,
    V_DFI_IMPINT     varchar(15) COLLATE SQLSRV,
    V_DFI_PERCIB     varchar(15) COLLATE SQLSRV,
    V_DFI_PERCIVA    varchar(15) COLLATE SQLSRV,
    V_DFI_PERCGAN    varchar(15) COLLATE SQLSRV,
    V_DFI_DESCUENTO  varchar(15) COLLATE SQLSRV,
    C_CFI_CTACPRA    varchar(15) COLLATE SQLSRV,
    C_CFI_IMPINT     varchar(15) COLLATE SQLSRV,
    C_CFI_PERCIB     varchar(15) COLLATE SQLSRV,
    C_CFI_PERCIVA    varchar(15) COLLATE SQLSRV,
    C_CFI_PERCGAN    varchar(15) COLLATE SQLSRV,
    C_CFI_DESCUENTO  varchar(15) COLLATE SQLSRV,
    PG_DESCUENTO     varchar(15) COLLATE SQLSRV,
    PG_RETGAN        varchar(15) COLLATE SQLSRV,
    PG_RETIB         varchar(15) COLLATE SQLSRV,
    PG_RETIVA        varchar(15) COLLATE SQLSRV,
    PG_ANTICIPOS     varchar(15) COLLATE SQLSRV,
    CB_DESCUENTO     varchar(15) COLLATE SQLSRV,
    CB_RETGAN        varchar(15) COLLATE SQLSRV,
    CB_RETIB         varchar(15) COLLATE SQLSRV,
    CB_RETIVA        varchar(15) COLLATE SQLSRV,
    CB_ANTICIPOS     varchar(15) COLLATE SQLSRV,
    DFI_IVARI        varchar(15) COLLATE SQLSRV,
    DFI_IVARNI       varchar(15) COLLATE SQLSRV,
    COSTO_MERCADERIA varchar(15) COLLATE SQLSRV,
    V_DFI_IMPITC     varchar(15) COLLATE SQLSRV,
    PRIMARY KEY (IdMotivoVta, CondIva)
);

-- Stock per article, deposit, lot, serial number and warehouse position: one
-- row per combination, its Cantidad the balance of that combination. Stock
-- without a lot holds a Null (or blank) NroLote and stock without a serial a Null
-- NroSerie, so neither is part of a key: a lot holds several serials and
-- positions.
CREATE TABLE STK_SERIES_Y_LOTES (
    IdArticulo varchar(25) COLLATE SQLSRV NOT NULL,
    IDDEPOSITO varchar(4)  COLLATE SQLSRV NOT NULL,
    NroLote    varchar(25) COLLATE SQLSRV,
    Cantidad   float NOT NULL DEFAULT 0,
    NroSerie   varchar(25) COLLATE SQLSRV,
    IdPosicion varchar(15) COLLATE SQLSRV
);
CREATE INDEX IX_STK_SERIES_Y_LOTES ON STK_SERIES_Y_LOTES (IdArticulo, IDDEPOSITO, NroLote, NroSerie, IdPosicion);

-- Balances by deposit, article, warehouse position and lot, in the unit the
-- balance is kept in; a Null idposicion is the deposit's stock without position.
-- Kept by the database; the program only reads it.
CREATE TABLE AC_SALDOSLAYOUT (
    iddeposito   varchar(4)  COLLATE SQLSRV NOT NULL,
    idarticulo   varchar(25) COLLATE SQLSRV NOT NULL,
    idposicion   varchar(15) COLLATE SQLSRV,
    nrolote      varchar(25) COLLATE SQLSRV,
    idunidadbase varchar(4)  COLLATE SQLSRV,
    saldo        float
);
CREATE INDEX IX_AC_SALDOSLAYOUT ON AC_SALDOSLAYOUT (iddeposito, idarticulo, idposicion);

-- ---------------------------------------------------------------- printed forms

-- Printed form of a voucher type and letter: CantLineas is the lines per sheet
-- (0: no limit).
CREATE TABLE TA_CONFIG_IMP_CPTE (
    ID          int NOT NULL,
    TC          varchar(4)   COLLATE SQLSRV NOT NULL,
    LETRA       varchar(1)   COLLATE SQLSRV NOT NULL,
    CantLineas  int,
    PRIMARY KEY (ID)
);
CREATE INDEX IX_TA_CONFIG_IMP_CPTE_TC ON TA_CONFIG_IMP_CPTE (TC, LETRA);

-- ---------------------------------------------------------------- stock balances, units and components

-- Balances per article, unit (EQUIVALENCIA) and deposit.
CREATE TABLE STK_SALDOS_UNIDADES (
    IDARTICULO   varchar(25) COLLATE SQLSRV NOT NULL,
    EQUIVALENCIA varchar(4)  COLLATE SQLSRV NOT NULL,
    IDDEPOSITO   varchar(4)  COLLATE SQLSRV NOT NULL,
    STOCK        float,
    PRIMARY KEY (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
);

-- Balances per article and deposit in units (setting USA_STK_STOCK_UDKG).
CREATE TABLE STK_STOCK_UDKG (
    IDARTICULO varchar(25) COLLATE SQLSRV NOT NULL,
    IDDEPOSITO varchar(4)  COLLATE SQLSRV NOT NULL,
    CantidadUd float,
    CantidadKg float,
    PRIMARY KEY (IDARTICULO, IDDEPOSITO)
);

-- Components (inputs) of an article, per unit of the article.
CREATE TABLE V_MA_INSUMOS (
    Id               INTEGER PRIMARY KEY AUTOINCREMENT,
    IDARTICULO       varchar(25) COLLATE SQLSRV NOT NULL,
    IdArticuloInsumo varchar(25) COLLATE SQLSRV NOT NULL,
    IdUnidadInsumo   varchar(4)  COLLATE SQLSRV,
    Cantidad         float
);

-- Unit equivalences per article: q in IDUNIDAD is q x Coeficiente in IDUNIDAD_EQUIV.
CREATE TABLE S_TA_EQUIV (
    IdArticulo     varchar(25) COLLATE SQLSRV NOT NULL,
    IDUNIDAD       varchar(4)  COLLATE SQLSRV NOT NULL,
    IDUNIDAD_EQUIV varchar(4)  COLLATE SQLSRV NOT NULL,
    Coeficiente    float,
    PRIMARY KEY (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV)
);

-- Charges applied to an account, with their open balance.
CREATE TABLE V_MV_CargosAplicados (
    Id     INTEGER PRIMARY KEY AUTOINCREMENT,
    CUENTA varchar(15) COLLATE SQLSRV NOT NULL,
    SALDO  money
);

-- Article categories (rubros).
CREATE TABLE V_ta_Rubros (
    IdRubro     varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    Descripcion varchar(50) COLLATE SQLSRV
);

-- ---------------------------------------------------------------- code search

-- The seller a user is tied to: the code search shows that user only the seller's
-- customers and suppliers.
ALTER TABLE TA_USUARIOS ADD COLUMN IdVendedor varchar(4) COLLATE SQLSRV;

-- Code tables the code search adds records to (code right-aligned in 4 characters).
CREATE TABLE TA_ESTADOS (
    CODIGO      varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE TA_CLASIFICACIONES (
    CODIGO      varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE TA_TIPOVEHICULO (
    CODIGO      varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE TA_MARCAVEHICULO (
    CODIGO      varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE TA_PAISES (
    CODIGO      varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE TA_TIPICOS (
    CODIGO      varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE TA_TIPODOCUMENTO (
    CODIGO      varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE V_TA_Bancos (
    IDBanco     varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE V_TA_Categoria (
    IDCATEGORIA varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE V_TA_DESTINO (
    IDDESTINO   varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE V_TA_MotivoCpra (
    IDMotivoCpra varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE V_TA_Origen (
    IDORIGEN    varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE V_TA_Tecnicos (
    IDTecnico   varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    NOMBRE      varchar(50) COLLATE SQLSRV
);

CREATE TABLE V_TA_Unidad (
    IDUnidad    varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV
);

CREATE TABLE V_TA_Cpra_Vta (
    IDCOND_CPRA_VTA     varchar(4)  COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION         varchar(50) COLLATE SQLSRV,
    CantidadDias        int NOT NULL DEFAULT 0,
    HabilitadoPara      varchar(2)  COLLATE SQLSRV,
    DtoMaximo           money,
    FechaHora_Grabacion datetime
);

-- Maintenance records: codes of 25 characters, right-aligned.
CREATE TABLE V_MA_MANTENIMIENTOS (
    CODIGO      varchar(25) COLLATE SQLSRV NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) COLLATE SQLSRV,
    CUENTA      varchar(15) COLLATE SQLSRV
);

-- Vehicle models: the code search lists each name once.
CREATE TABLE MA_MODELOS (
    Id     INTEGER PRIMARY KEY AUTOINCREMENT,
    NOMBRE varchar(50) COLLATE SQLSRV NOT NULL
);

-- Default accounts of each purchase motive per VAT condition ("   1" to "   8").
CREATE TABLE V_TA_Input_Compras (
    IdMotivoCpra     varchar(4)  COLLATE SQLSRV NOT NULL,
    CondIva          varchar(4)  COLLATE SQLSRV NOT NULL,
    Repuestos        varchar(15) COLLATE SQLSRV,
    Servicios        varchar(15) COLLATE SQLSRV,
    Otros            varchar(15) COLLATE SQLSRV,
    V_DFI_CTAVTA     varchar(15) COLLATE SQLSRV,
    V_DFI_IMPINT     varchar(15) COLLATE SQLSRV,
    V_DFI_PERCIB     varchar(15) COLLATE SQLSRV,
    V_DFI_PERCIVA    varchar(15) COLLATE SQLSRV,
    V_DFI_PERCGAN    varchar(15) COLLATE SQLSRV,
    V_DFI_DESCUENTO  varchar(15) COLLATE SQLSRV,
    C_CFI_CTACPRA    varchar(15) COLLATE SQLSRV,
    C_CFI_IMPINT     varchar(15) COLLATE SQLSRV,
    C_CFI_PERCIB     varchar(15) COLLATE SQLSRV,
    C_CFI_PERCIVA    varchar(15) COLLATE SQLSRV,
    C_CFI_PERCGAN    varchar(15) COLLATE SQLSRV,
    C_CFI_DESCUENTO  varchar(15) COLLATE SQLSRV,
    PG_DESCUENTO     varchar(15) COLLATE SQLSRV,
    PG_RETGAN        varchar(15) COLLATE SQLSRV,
    PG_RETIB         varchar(15) COLLATE SQLSRV,
    PG_RETIVA        varchar(15) COLLATE SQLSRV,
    PG_ANTICIPOS     varchar(15) COLLATE SQLSRV,
    CB_DESCUENTO     varchar(15) COLLATE SQLSRV,
    CB_RETGAN        varchar(15) COLLATE SQLSRV,
    CB_RETIB         varchar(15) COLLATE SQLSRV,
    CB_RETIVA        varchar(15) COLLATE SQLSRV,
    CB_ANTICIPOS     varchar(15) COLLATE SQLSRV,
    CFI_IVARI        varchar(15) COLLATE SQLSRV,
    CFI_IVARNI       varchar(15) COLLATE SQLSRV,
    C_CFI_IMPITC     varchar(15) COLLATE SQLSRV,
    CFI_IVARI1       varchar(15) COLLATE SQLSRV,
    CFI_IVARI2       varchar(15) COLLATE SQLSRV,
    PRIMARY KEY (IdMotivoCpra, CondIva)
);

-- ---------------------------------------------------------------- confidentiality views

CREATE VIEW SS_MA_CUENTAS AS
    SELECT * FROM MA_CUENTAS WHERE Confidencial = 0;

CREATE VIEW SS_V_TA_DEPOSITO AS
    SELECT * FROM V_TA_DEPOSITO WHERE Confidencial = 0;

CREATE VIEW SS_MV_ASIENTOS AS
    SELECT * FROM MV_ASIENTOS;

CREATE VIEW SS_V_TA_FAMILIAS AS
    SELECT * FROM V_TA_FAMILIAS;

CREATE VIEW SS_V_TA_CAJAS AS
    SELECT * FROM V_TA_CAJAS;

CREATE VIEW SS_AC_CUENTASDIARIO AS
    SELECT * FROM AC_CUENTASDIARIO;

CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS
    SELECT * FROM AC_CUENTASDIARIO_CCOSTO;
