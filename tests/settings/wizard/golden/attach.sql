exec sp_attach_db @dbname='Document', 
    @filename1='C:\Program Files\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='C:\Program Files\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO

exec sp_attach_db @dbname='Document', 
    @filename1='C:\Archivos de programa\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='C:\Archivos de programa\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO

exec sp_attach_db @dbname='Document', 
    @filename1='C:\Programlar\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='C:\Programlar\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO

exec sp_attach_db @dbname='Document', 
    @filename1='C:\Programme\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='C:\Programme\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO

exec sp_attach_db @dbname='Document', 
    @filename1='C:\Programas\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='C:\Programas\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO

exec sp_attach_db @dbname='Document', 
    @filename1='C:\Programmi\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='C:\Programmi\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO

exec sp_attach_db @dbname='Document', 
    @filename1='C:\Program\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='C:\Program\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO



exec sp_attach_db @dbname='Document', 
    @filename1='D:\Program Files\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='D:\Program Files\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO

exec sp_attach_db @dbname='Document', 
    @filename1='D:\Archivos de programa\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='D:\Archivos de programa\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO

exec sp_attach_db @dbname='Document', 
    @filename1='D:\Programlar\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='D:\Programlar\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO

exec sp_attach_db @dbname='Document', 
    @filename1='D:\Programme\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='D:\Programme\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO

exec sp_attach_db @dbname='Document', 
    @filename1='E:\Program Files\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='E:\Program Files\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO



exec sp_attach_db @dbname='Document', 
    @filename1='F:\Program Files\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf',
    @filename2='F:\Program Files\Microsoft SQL Server\MSSQL$MSDE\Data\Document_log.LDF'
GO



USE [document]
GO

if not exists (select * from master.dbo.syslogins where loginname = N'quorlen')
BEGIN
	declare @logindb nvarchar(132), @loginlang nvarchar(132) select @logindb = N'master', @loginlang = N'us_english'
	if @logindb is null or not exists (select * from master.dbo.sysdatabases where name = @logindb)
		select @logindb = N'master'
	if @loginlang is null or (not exists (select * from master.dbo.syslanguages where name = @loginlang) and @loginlang <>
N'us_english')
		select @loginlang = @@language
	exec sp_addlogin N'quorlen', null, @logindb, @loginlang
END


exec sp_dboption N'Document', N'autoclose', N'false'
GO

exec sp_dboption N'Document', N'bulkcopy', N'false'
GO

exec sp_dboption N'Document', N'trunc. log', N'false'
GO

exec sp_dboption N'Document', N'torn page detection', N'true'
GO

exec sp_dboption N'Document', N'read only', N'false'
GO

exec sp_dboption N'Document', N'dbo use', N'false'
GO

exec sp_dboption N'Document', N'single', N'false'
GO

exec sp_dboption N'Document', N'autoshrink', N'false'
GO

exec sp_dboption N'Document', N'ANSI null default', N'false'
GO

exec sp_dboption N'Document', N'recursive triggers', N'false'
GO

exec sp_dboption N'Document', N'ANSI nulls', N'false'
GO

exec sp_dboption N'Document', N'concat null yields null', N'false'
GO

exec sp_dboption N'Document', N'cursor close on commit', N'false'
GO

exec sp_dboption N'Document', N'default to local cursor', N'false'
GO

exec sp_dboption N'Document', N'quoted identifier', N'false'
GO

exec sp_dboption N'Document', N'ANSI warnings', N'false'
GO

exec sp_dboption N'Document', N'auto create statistics', N'true'
GO

exec sp_dboption N'Document', N'auto update statistics', N'true'
GO

if( ( (@@microsoftversion / power(2, 24) = 8) and (@@microsoftversion & 0xffff >= 724) ) or ( (@@microsoftversion / power(2, 24) = 7) and (@@microsoftversion & 0xffff >= 1082) ) )
	exec sp_dboption N'Document', N'db chaining', N'false'
GO

use [Document]
GO

if not exists (select * from master.dbo.syslogins where loginname = N'quorlen')
BEGIN
	declare @logindb nvarchar(132), @loginlang nvarchar(132) select @logindb = N'master', @loginlang = N'us_english'
	if @logindb is null or not exists (select * from master.dbo.sysdatabases where name = @logindb)
		select @logindb = N'master'
	if @loginlang is null or (not exists (select * from master.dbo.syslanguages where name = @loginlang) and @loginlang <> N'us_english')
		select @loginlang = @@language
	exec sp_addlogin N'quorlen', null, @logindb, @loginlang
END
GO

exec sp_addsrvrolemember N'quorlen', sysadmin
GO

exec sp_addsrvrolemember N'quorlen', securityadmin
GO

exec sp_addsrvrolemember N'quorlen', serveradmin
GO

exec sp_addsrvrolemember N'quorlen', setupadmin
GO

exec sp_addsrvrolemember N'quorlen', processadmin
GO

exec sp_addsrvrolemember N'quorlen', diskadmin
GO

exec sp_addsrvrolemember N'quorlen', dbcreator
GO

if not exists (select * from dbo.sysusers where name = N'quorlen' and uid < 16382)
	EXEC sp_grantdbaccess N'quorlen', N'quorlen'
GO
