if not exists (select * from master.dbo.syslogins where loginname = 
N'quorlen')
BEGIN
	declare @logindb nvarchar(132), @loginlang 
nvarchar(132) select @logindb = N'master', @loginlang = 
N'us_english'
	if @logindb is null or not exists (select * from 
master.dbo.sysdatabases where name = @logindb)
		select @logindb = N'master'
	if @loginlang is null or (not exists (select * from 
master.dbo.syslanguages where name = @loginlang) and 
@loginlang <> N'us_english')
		select @loginlang = @@language
	exec sp_addlogin N'quorlen', null, @logindb, @loginlang
END
GO

if not exists (select * from dbo.sysusers where name = N'quorlen' and 
uid < 16382)
	EXEC sp_grantdbaccess N'quorlen', N'quorlen'
GO

exec sp_addrolemember N'db_accessadmin', N'quorlen'
GO

exec sp_addrolemember N'db_backupoperator', N'quorlen'
GO

exec sp_addrolemember N'db_datareader', N'quorlen'
GO

exec sp_addrolemember N'db_datawriter', N'quorlen'
GO

exec sp_addrolemember N'db_ddladmin', N'quorlen'
GO

exec sp_addrolemember N'db_denydatareader', N'quorlen'
GO

exec sp_addrolemember N'db_denydatawriter', N'quorlen'
GO

exec sp_addrolemember N'db_owner', N'quorlen'
GO

exec sp_addrolemember N'db_securityadmin', N'quorlen'
GO
