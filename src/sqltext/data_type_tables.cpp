/*
 * Holds the built-in type maps as one CR-less row text per conversion direction, plus the
 * default-value replacements for the Oracle directions. BuiltInTypeTable hands a direction's text
 * to TDataMapList::MapFromList after turning each line feed into CR LF, the row end that reader
 * needs. BuiltInDefaults gives the replacement pairs, which MapfromResource adds as full
 * replacements. The rows are read through TDataItemMap::CheckSx, so what a row does depends on
 * both its size fields and its precision fields.
 */
#include "sqltext/data_type_tables.h"

#include <array>

// Every row must give a target type that the target server accepts and that
// holds every value of the source type; the tests check each row so.
// Fields: source, target, WantSize, HasMaxSz, MaxValue, NewMaxSz,
// NewMaxType, NewPrec, NewScale and, where the target needs a size that the
// source may leave out, DefaultSz. A NewMaxSz of -1 is the largest size
// (max), -2 the source's own size.

namespace {

// MySQL to SQL Server.
constexpr const char* MySqlToSqlServer = R"(bigint,bigint,0,0,0,,,-2,-2
bit,varbinary,0,0,0,8,,-2,-2
decimal,decimal,1,1,38,,float,-2,-2
dec,decimal,1,1,38,,float,-2,-2
fixed,decimal,1,1,38,,float,-2,-2
int,int,0,0,0,,,-2,-2
integer,int,0,0,0,,,-2,-2
mediumint,int,0,0,0,,,-2,-2
numeric,numeric,1,1,38,,float,-2,-2
smallint,smallint,0,0,0,,,-2,-2
year,smallint,0,0,0,,,-2,-2
bool,tinyint,0,0,0,,,-2,-2
boolean,tinyint,0,0,0,,,-2,-2
tinyint,smallint,0,0,0,,,-2,-2
float,float,0,0,0,,,-2,-2
double,float,0,0,0,,,-2,-2
double precision,float,0,0,0,,,-2,-2
real,float,0,0,0,,,-2,-2
date,date,0,0,0,,,-2,-2
time,time,0,0,0,,,-2,-2
datetime,datetime2,0,0,0,,,-2,-2
smalldatetime,datetime,0,0,0,,,-2,-2
char,char,1,0,0,,,-2,-2
varchar,varchar,1,1,8000,-1,,-2,-2
set,nvarchar,0,0,0,4000,,-2,-2
enum,nvarchar,0,0,0,4000,,-2,-2
tinytext,text,0,0,0,,,-2,-2
text,nvarchar,0,0,0,-1,,-2,-2
mediumtext,nvarchar,0,0,0,-1,,-2,-2
longtext,nvarchar,0,0,0,-1,,-2,-2
tinyblob,varbinary,0,0,0,255,,-2,-2
blob,varbinary,0,0,0,-1,,-2,-2
mediumblob,varbinary,0,0,0,-1,,-2,-2
longblob,varbinary,0,0,0,-1,,-2,-2
binary,binary,1,1,8000,-1,varbinary,-2,-2
varbinary,varbinary,1,1,8000,-1,,-2,-2
geometry,geometry,0,0,0,,,-2,-2
polygon,geometry,0,0,0,,,-2,-2
point,geometry,0,0,0,,,-2,-2
multipolygon,geometry,0,0,0,,,-2,-2
multipoint,geometry,0,0,0,,,-2,-2
multilinestring,geometry,0,0,0,,,-2,-2
linestring,geometry,0,0,0,,,-2,-2
geometrycollection,geometry,0,0,0,,,-2,-2
serial,bigint,0,0,0,,,-2,-2
timestamp,datetime2,0,0,0,,,-2,-2
)";

// SQL Server to MySQL.
constexpr const char* SqlServerToMySql = R"(bigint,bigint,0,0,0,20,,-2,-2
binary,binary,1,1,255,-2,varbinary,-2,-2
bit,tinyint,0,0,0,4,,-2,-2
decimal,decimal,1,0,0,,,-2,-2
int,int,0,0,0,11,,-2,-2
money,decimal,1,0,0,,,19,4
smallmoney,decimal,1,0,0,,,10,4
numeric,decimal,1,0,0,,,-2,-2
smallint,smallint,0,0,0,6,,-2,-2
tinyint,smallint,0,0,0,6,,-2,-2
float,double,0,0,0,,,-2,-2
real,float,0,0,0,24,,-2,-2
date,date,0,0,0,,,-2,-2
time,time,0,0,0,,,0,0
datetime,datetime,0,0,0,,,-2,-2
datetime2,datetime,0,0,0,,,-2,-2
smalldatetime,datetime,0,0,0,,,-2,-2
datetimeoffset,datetime,0,0,0,,,-2,-2
char,char,1,1,255,-2,varchar,-2,-2
varchar,varchar,1,1,-1,,longtext,-2,-2,1
nchar,char,1,1,255,-2,varchar,-2,-2
nvarchar,varchar,1,1,-1,,longtext,-2,-2,1
text,longtext,0,0,0,,,-2,-2
ntext,longtext,0,0,0,,,-2,-2
rowversion,binary,0,0,0,8,,-2,-2
varbinary,varbinary,1,1,-1,,longblob,-2,-2,1
image,longblob,0,0,0,,,-2,-2
xml,longtext,0,0,0,,,-2,-2
timestamp,binary,0,0,0,8,,-2,-2
sql_variant,longblob,0,0,0,,,-2,-2
hierarchyid,varchar,0,0,0,4000,,-2,-2
geography,geometry,0,0,0,,,-2,-2
geometry,geometry,0,0,0,,,-2,-2
sysname,varchar,0,0,0,160,,-2,-2
uniqueidentifier,varchar,0,0,0,64,,-2,-2
)";

// SQL Server to Oracle.
constexpr const char* SqlServerToOracle = R"(bigint,number,0,0,0,19,,-2,-2
binary,raw,1,1,2000,,BLOB,-2,-2,1
bit,number,0,0,0,,,3,0
char,char,1,1,2000,,CLOB,-2,-2
date,varchar2,0,0,0,200,,-2,-2
datetime,timestamp,0,0,0,3,,-2,-2
datetime2,timestamp,0,0,0,,,0,6
datetimeoffset,varchar2,0,0,0,200,,-2,-2
decimal,number,1,0,0,,,-2,-2
float,float,0,0,0,53,,-2,-2
image,blob,0,0,0,,,-2,-2
int,number,0,0,0,,,10,0
integer,number,0,0,0,,,10,0
money,number,0,0,0,,,19,4
nchar,nchar,1,1,1000,,NCLOB,-2,-2
ntext,nclob,0,0,0,,,-2,-2
nvarchar,nvarchar2,1,1,2000,,NCLOB,-2,-2,1
numeric,number,1,0,0,,,-2,-2
real,float,0,0,0,23,,-2,-2
smalldatetime,date,0,0,0,,,-2,-2
smallmoney,number,0,0,0,,,10,4
smallint,number,0,0,0,5,,-2,-2
text,clob,0,0,0,,,-2,-2
time,varchar2,0,0,0,200,,-2,-2
timestamp,raw,0,0,0,50,,-2,-2
tinyint,number,0,0,0,3,,-2,-2
varchar,varchar2,1,1,4000,,CLOB,-2,-2,1
varbinary,raw,1,1,2000,,BLOB,-2,-2,1
rowversion,raw,0,0,0,8,,-2,-2
xml,clob,0,0,0,,,-2,-2
sql_variant,long raw,0,0,0,,,-2,-2
hierarchyid,varchar2,0,0,0,4000,,-2,-2
geography,clob,0,0,0,,,-2,-2
geometry,clob,0,0,0,,,-2,-2
sysname,varchar2,0,0,0,160,,-2,-2
uniqueidentifier,char,0,0,0,64,,-2,-2
)";

// Oracle to SQL Server.
constexpr const char* OracleToSqlServer = R"(bfile,varbinary,0,0,0,-1,,-2,-2
binary_double,float,0,0,0,53,,-2,-2
binary_float,float,0,0,0,53,,-2,-2
binary_integer,int,0,0,0,,,-2,-2
blob,varbinary,0,0,0,-1,,-2,-2
boolean,bit,0,0,0,,,-2,-2
char,char,1,0,0,,,-2,-2
char varying,varchar,1,1,8000,-1,,-2,-2
character,char,1,0,0,,,-2,-2
character varying,varchar,1,1,8000,-1,,-2,-2
clob,varchar,0,0,0,-1,,-2,-2
date,datetime2,0,0,0,,,27,7
dec,decimal,1,1,38,38,,-2,-2
decimal,decimal,1,1,38,38,,-2,-2
double precision,float,0,0,0,53,,-2,-2
float,float,1,1,53,53,,-2,-2
int,numeric,0,0,0,,,38,0
integer,numeric,0,0,0,,,38,0
long,varchar,0,0,0,-1,,-2,-2
long raw,varbinary,0,0,0,-1,,-2,-2
national char,nchar,1,0,0,,,-2,-2
national char varying,nvarchar,1,0,0,,,-2,-2
nchar,nchar,1,0,0,,,-2,-2
nchar varying,nvarchar,1,0,0,,,-2,-2
nclob,nvarchar,0,0,0,-1,,-2,-2
number,numeric,1,1,38,38,,-2,-2
numeric,numeric,1,0,0,,,-2,-2
nvarchar2,nvarchar,1,0,0,,,-2,-2
raw,varbinary,1,1,4000,-1,,-2,-2
real,float,0,0,0,,,-2,-2
rowid,varchar,0,0,0,18,,-2,-2
smallint,numeric,0,0,0,,,38,0
timestamp,datetime2,0,0,0,,,27,7
timestamp with local timezone,datetimeoffset,0,0,0,,,-2,-2
timestamp with timezone,datetimeoffset,0,0,0,,,-2,-2
urowid,varchar,0,0,0,4000,,-2,-2
varchar,varchar,1,1,8000,-1,,-2,-2
varchar2,varchar,1,1,8000,-1,,-2,-2
xmltype,xml,0,0,0,,,-2,-2
geography,varchar,0,0,0,-1,,-2,-2
geometry,varchar,0,0,0,-1,,-2,-2
specialwith,varchar,0,0,0,37,,-2,-2
specialinterval,varchar,0,0,0,64,,-2,-2
)";

// Oracle to MySQL.
constexpr const char* OracleToMySql = R"(bfile,longblob,0,0,0,,,-2,-2
binary_double,double,0,0,0,,,-2,-2
binary_float,float,0,0,0,53,,-2,-2
binary_integer,int,0,0,0,,,-2,-2
blob,longblob,0,0,0,,,-2,-2
boolean,tinyint,0,0,0,,,-2,-2
char,char,1,1,255,-2,varchar,-2,-2
char varying,varchar,1,0,0,,,-2,-2
character,char,1,1,255,-2,varchar,-2,-2
character varying,varchar,1,0,0,,,-2,-2
clob,longtext,0,0,0,,,-2,-2
date,datetime,0,0,0,,,-2,-2
dec,decimal,1,1,38,38,,-2,-2
decimal,decimal,1,1,38,38,,-2,-2
double,double,0,0,0,,,-2,-2
double precision,double,0,0,0,,,-2,-2
float,double,0,0,0,,,-2,-2
int,decimal,0,0,0,,,38,0
integer,decimal,0,0,0,,,38,0
long,longtext,0,0,0,,,-2,-2
long raw,longblob,0,0,0,,,-2,-2
long varchar,longblob,0,0,0,,,-2,-2
long raw,longblob,0,0,0,,,-2,-2
national char,char,1,1,255,-2,varchar,-2,-2
national char varying,varchar,1,0,0,,,-2,-2
nchar,char,1,1,255,-2,varchar,-2,-2
nchar varying,varchar,1,0,0,,,-2,-2
nclob,longtext,0,0,0,,,-2,-2
number,decimal,1,0,0,,,-2,-2
numeric,numeric,1,0,0,,,-2,-2
nvarchar2,varchar,1,0,0,,,-2,-2
raw,varbinary,1,0,0,,,-2,-2
real,double,0,0,0,,,-2,-2
rowid,varchar,0,0,0,255,,-2,-2
smallint,decimal,0,0,0,,,38,0
timestamp,varchar,0,0,0,255,,-2,-2
timestamp with local timezone,varchar,0,0,0,255,,-2,-2
timestamp with timezone,varchar,0,0,0,255,,-2,-2
urowid,varchar,0,0,0,4000,,-2,-2
varchar,varchar,1,0,0,,,-2,-2
varchar2,varchar,1,0,0,,,-2,-2
xmltype,longtext,0,0,0,,,-2,-2
geography,longtext,0,0,0,,,-2,-2
geometry,longtext,0,0,0,,,-2,-2
specialwith,varchar,0,0,0,37,,-2,-2
specialinterval,varchar,0,0,0,255,,-2,-2
)";

// MySQL to Oracle.
constexpr const char* MySqlToOracle = R"(bigint,number,0,0,0,,,20,0
bit,raw,0,0,0,8,,-2,-2
char,char,1,0,0,,,-2,-2
date,date,0,0,0,,,-2,-2
datetime,timestamp,0,0,0,,,-2,-2
dec,number,1,1,38,,number,-2,-2
decimal,number,1,1,38,,number,-2,-2
fixed,number,1,1,38,,number,-2,-2
float,float,0,0,0,,,-2,-2
int,number,0,0,0,,,10,0
integer,number,0,0,0,,,-2,-2
mediumint,number,0,0,0,,,-2,-2
numeric,number,1,1,38,,number,-2,-2
smallint,number,0,0,0,,,-2,-2
smalldatetime,date,0,0,0,,,-2,-2
year,number,0,0,0,,,-2,-2
bool,number,0,0,0,,,-2,-2
boolean,number,0,0,0,,,-2,-2
tinyint,number,0,0,0,,,-2,-2
double,float,0,0,0,,,-2,-2
double precision,float,0,0,0,,,-2,-2
real,float,0,0,0,,,-2,-2
time,date,0,0,0,,,-2,-2
varchar,varchar2,1,1,4000,,CLOB,-2,-2
set,varchar2,0,0,0,4000,,-2,-2
enum,varchar2,0,0,0,4000,,-2,-2
tinytext,clob,0,0,0,,,-2,-2
text,clob,0,0,0,,,-2,-2
mediumtext,clob,0,0,0,,,-2,-2
longtext,clob,0,0,0,,,-2,-2
tinyblob,blob,0,0,0,,,-2,-2
blob,blob,0,0,0,,,-2,-2
mediumblob,blob,0,0,0,,,-2,-2
longblob,blob,0,0,0,,,-2,-2
binary,blob,0,0,0,,,-2,-2
varbinary,blob,0,0,0,,,-2,-2
geometry,clob,0,0,0,,,-2,-2
polygon,clob,0,0,0,,,-2,-2
point,clob,0,0,0,,,-2,-2
multipolygon,clob,0,0,0,,,-2,-2
multipoint,clob,0,0,0,,,-2,-2
multilinestring,clob,0,0,0,,,-2,-2
linestring,clob,0,0,0,,,-2,-2
geometrycollection,clob,0,0,0,,,-2,-2
serial,number,0,0,0,,,20,0
timestamp,varchar2,0,0,0,64,,-2,-2
)";

// Added as full replacements, so a default of SYSDATE becomes sysdatetime(), while a longer text
// that merely contains sysdate is left alone.
constexpr std::array<TDefaultRow, 3> OracleToSqlServerDefaults{{
    {"user", "user_name()"},
    {"sysdate", "sysdatetime()"},
    {"sys_guid", "(newid())"},
}};

// A default of CURRENT_DATE becomes now(); these pairs are used only for Oracle to MySQL.
constexpr std::array<TDefaultRow, 3> OracleToMySqlDefaults{{
    {"current_date", "now()"},
    {"current_timestamp", "now()"},
    {"user", "user()"},
}};

// Traced through CheckSx, the MySQL-to-SQL Server row "varchar,varchar,1,1,8000,-1" turns
// varchar(10000) into varchar(max). The value 10000 is above 8000, so InternalSz becomes "(-1)",
// and that direction writes -1 as max.
const char* TableText(TDataMapType MapType)
{
    switch (MapType) {
    case fmtMYSS: return MySqlToSqlServer;
    // Under the row "varchar,varchar,1,1,-1,,longtext,-2,-2,1", varchar(max) becomes longtext, and
    // varchar(50) stays varchar(50) because a MaxValue of -1 sets no numeric limit. A bare varchar
    // becomes varchar(1).
    case fmtSSMY: return SqlServerToMySql;
    // The row "varchar,varchar2,1,1,4000,,CLOB" maps varchar(5000) to CLOB. No NewMaxSz is given,
    // so the replacement type is taken without a size.
    case fmtSSOR: return SqlServerToOracle;
    // Under "number,numeric,1,1,38,38", number(10,2) keeps its size, while number(50) becomes
    // numeric(38). Likewise "clob,varchar,0,0,0,-1" gives varchar(max).
    case fmtORSS: return OracleToSqlServer;
    case fmtORMY: return OracleToMySql;
    case fmtMYOR: return MySqlToOracle;
    }
    // A value outside the enum gives an empty text, from which MapFromList reads no rows.
    return "";
}

} // namespace

// Each raw text begins its first row right after the opening delimiter and ends its last row with
// a line feed. After the replacement, every row ends with CR LF, and no empty row is read at
// either end.
QString BuiltInTypeTable(TDataMapType MapType)
{
    // The texts are kept with bare line feeds; the map format ends rows with CR LF.
    return QString::fromLatin1(TableText(MapType)).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// The spans refer to the static arrays, so they stay valid for the whole run.
std::span<const TDefaultRow> BuiltInDefaults(TDataMapType MapType)
{
    switch (MapType) {
    case fmtORSS: return OracleToSqlServerDefaults;
    case fmtORMY: return OracleToMySqlDefaults;
    // The other directions have no default replacements, so an empty span is returned.
    default: return {};
    }
}
