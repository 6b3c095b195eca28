-- The settings procedure of the family database, as SQL Server holds it.
-- It answers one key of TA_CONFIGURACION: its value and auxiliary value, the row of
-- the group 'DATOS' first where the key is in several groups; no row for a key that
-- is not there. The key comes as a fixed-length parameter: SQL Server ignores its
-- trailing blanks when it compares it with Clave.
-- The embedded engine has no procedures: ado::Connection answers the same call with
-- its emulation of this body.
IF OBJECT_ID('dbo.sp1_getCfg', 'P') IS NOT NULL
    DROP PROCEDURE dbo.sp1_getCfg
GO

CREATE PROCEDURE dbo.sp1_getCfg
    @Campo char(50)
AS
BEGIN
    SET NOCOUNT ON;
    SELECT TOP 1 Valor, ValorAux
    FROM TA_CONFIGURACION
    WHERE Clave = @Campo
    ORDER BY CASE WHEN Grupo = 'DATOS' THEN 0 ELSE 1 END;
END
GO
