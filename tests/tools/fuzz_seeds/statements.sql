use Document
GO
if not exists (select * from master..syslogins where name = N'quorlen')
begin
  declare @logindb nvarchar(132), @loginlang nvarchar(132)
  select @logindb = N'Document', @loginlang = @@language
  exec sp_addlogin N'quorlen', N'', @logindb, @loginlang
end
GO
create table t (a int, b nvarchar(20))
insert into t values (1, N'x''y')
select a, b from t where b like N'%y' order by a
print 'done'
GO
exec sp_dboption N'Document', N'read only', N'false'
exec sp_grantdbaccess N'quorlen'
exec sp_addrolemember N'db_owner', N'quorlen'
GO
