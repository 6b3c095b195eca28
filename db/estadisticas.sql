-- Schema of the statistics database VM_ESTADISTICAS (embedded SQLite engine).
-- Same conventions as schema.sql: SQL Server type names, text columns COLLATE
-- SQLSRV (registered by ado::tsql::registerSqliteExtensions on each connection).
-- Its configuration table has the layout of the main database's; the programs
-- read the command time-out from the key "TimeOut" (group "BaseDeDatos").

-- ---------------------------------------------------------------- configuration

CREATE TABLE TA_CONFIGURACION (
    Grupo           varchar(50)  COLLATE SQLSRV,
    Clave           varchar(50)  COLLATE SQLSRV NOT NULL,
    Valor           varchar(255) COLLATE SQLSRV,
    ValorAux        varchar(255) COLLATE SQLSRV,
    PoliticaNegocio bit NOT NULL DEFAULT 0
);
CREATE INDEX IX_TA_CONFIGURACION_Clave ON TA_CONFIGURACION (Clave);
