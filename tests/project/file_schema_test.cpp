/*
 * Tests TFileSchema, which saves a database schema to an XML snapshot file and loads it back.
 * MakeSchema builds one schema of a given server-family class with two tables, an index, a foreign
 * key, a view, a procedure and a user. The round-trip test saves that schema, loads it through a
 * snapshot connection and checks the class, the published properties, the pointers that tie
 * columns and keys to their tables, and the file's header fields. The other tests check Assign,
 * bad files that must be refused without losing the schema already held, missing paths, and saves
 * that must fail while leaving the old file as it was.
 */
#include "project/file_schema.h"

#include "model/base_schema.h"
#include "model/base_table.h"
#include "core/class_registry.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "core/prop_info.h"
#include "core/qstring_printer.h"
#include "project/persist/fast_xml_classes.h"
#include "project/persist/rtti_invoke.h"
#include "project/snapshot_connections.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace file_schema_test {

namespace {

// One server family and level whose schema a snapshot must bring back.
struct FamilyCase {
    // Class name given to CreateInstance; it is also used as the test's name.
    const char* SchemaClass;
    // Server family the snapshot must record, and that Load must pass on to its connection.
    TLoadType LoadType;
};

void PrintTo(const FamilyCase& Case, std::ostream* os)
{
    *os << Case.SchemaClass;
}

// The test searches the saved bytes for the whole password and also for "Pl4in" alone, so a plain
// copy is caught even if XML escaping has changed the brackets.
const QString PlainPassword = QStringLiteral("Pl4in<pw>");

// A new item of the class List holds, filled by Fill before it is added so
// that the list files it by name, then told its owner as a loader's items
// are (a level may complete it then, as SQL Server's default partitions).
template <class T, class Fill>
T& AddNew(TPersistent& Owner, TBaseList* List, Fill&& FillItem)
{
    // Makes an object of whatever class the list stores for this schema family; the cast throws
    // when that class is not a T.
    std::unique_ptr<TPersistent> made = TBaseList::GetNewObject(*List->StoreClass());
    auto* item = dynamic_cast<T*>(made.get());
    if (!item) {
        throw std::logic_error("the list's item class is not the expected kind");
    }
    FillItem(*item);
    List->AddItem(std::move(made));
    InvokeSetTableView(item, &Owner, nullptr);
    // The reference stays valid after the move because the list now owns the same object.
    return *item;
}

// Sets a published string property where the object's class has it.
void SetPublished(TPersistent& Object, const char* Name, const QString& Value)
{
    // Does nothing when the class lacks the property, so one builder can serve families that
    // publish different fields.
    if (const TPropInfo* prop = Object.ClassType().FindProperty(QString::fromLatin1(Name))) {
        prop->SetStr(&Object, Value);
    }
}

QString PublishedText(const TPersistent& Object, const char* Name)
{
    // Returns an empty string when the class does not publish the property.
    const TPropInfo* prop = Object.ClassType().FindProperty(QString::fromLatin1(Name));
    return prop ? prop->GetStr(&Object) : QString();
}

// Each table gets owner APP and int columns numbered from 1 in the order given; {"ID","NAME"}
// gives ID at 1 and NAME at 2.
TBaseTable& AddTable(TBaseSchema& Schema, int ID, const char* Name, std::initializer_list<const char*> Columns)
{
    return AddNew<TBaseTable>(Schema, Schema.Tables(), [&](TBaseTable& table) {
        table.SetID(ID);
        table.SetOwner(QStringLiteral("APP"));
        table.SetName(QString::fromLatin1(Name));
        int position = 1;
        for (const char* column : Columns) {
            AddNew<TColumn>(table, table.Columns(), [&](TColumn& made) {
                made.SetColName(QString::fromLatin1(column));
                made.SetColPos(position++);
                made.DataType = QStringLiteral("int");
            });
        }
    });
}

void AddKeyColumn(TPersistent& Owner, TBaseList* Columns, const char* Name)
{
    AddNew<TConstraintCol>(Owner, Columns, [&](TConstraintCol& column) { column.SetColName(QString::fromLatin1(Name)); });
}

// Two tables joined by a foreign key, an index, a view, a procedure and a
// user with a password, each of the classes the schema's lists hold.
std::unique_ptr<TBaseSchema> MakeSchema(const FamilyCase& Case)
{
    // Throws when the named class is not a schema, so a wrong class in the cases fails loudly.
    std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(Case.SchemaClass));
    std::unique_ptr<TBaseSchema> schema(dynamic_cast<TBaseSchema*>(made.release()));
    if (!schema) {
        throw std::logic_error("not a schema class");
    }
    // These values come back on the loader's ServerName, DatabaseName and GetSchemaList after the
    // round trip.
    schema->ServerName = QStringLiteral("db1");
    schema->DatabaseName = QStringLiteral("Sales");
    schema->SchemasList = QStringLiteral("app,hr");

    // CUSTOMERS gets ID 11 and ORDERS ID 12; the key names CUSTOMERS only by this ID, so a load
    // must resolve it back to a pointer.
    TBaseTable& customers = AddTable(*schema, 11, "CUSTOMERS", {"ID", "NAME"});
    TBaseTable& orders = AddTable(*schema, 12, "ORDERS", {"ID", "CUSTOMER_ID"});
    AddNew<TIndex>(orders, orders.Indexes(), [](TIndex& index) {
        index.SetIndexName(QStringLiteral("IX_ORDERS_CUSTOMER"));
        index.IndexType = itIndex;
        AddKeyColumn(index, index.Columns(), "CUSTOMER_ID");
    });
    AddNew<TForeignKey>(orders, orders.ForeignKeys(), [&](TForeignKey& key) {
        key.KeyName = QStringLiteral("FK_ORDERS_CUSTOMERS");
        key.RefTableID = customers.ID();
        AddKeyColumn(key, key.Columns(), "CUSTOMER_ID");
        AddKeyColumn(key, key.References(), "ID");
        // The servers that bind keys by names publish these.
        SetPublished(key, "RefTableOwner", customers.Owner());
        SetPublished(key, "RefTableName", customers.Name());
        SetPublished(key, "RefConstraintOwner", customers.Owner());
        SetPublished(key, "RefConstraintName", QStringLiteral("PK_CUSTOMERS"));
    });
    // Views, procedures and users are plain TBaseObject items; their Definition or Password is set
    // only where the family's class publishes it.
    AddNew<TBaseObject>(*schema, schema->Views(), [](TBaseObject& view) {
        view.SetOwner(QStringLiteral("APP"));
        view.SetName(QStringLiteral("OPEN_ORDERS"));
        SetPublished(view, "Definition", QStringLiteral("CREATE VIEW OPEN_ORDERS AS SELECT ID FROM ORDERS"));
    });
    AddNew<TBaseObject>(*schema, schema->Procedures(), [](TBaseObject& procedure) {
        procedure.SetOwner(QStringLiteral("APP"));
        procedure.SetName(QStringLiteral("CLOSE_ORDER"));
        SetPublished(procedure, "Definition", QStringLiteral("CREATE PROCEDURE CLOSE_ORDER AS BEGIN NULL; END"));
    });
    AddNew<TBaseObject>(*schema, schema->Users(), [](TBaseObject& user) {
        user.SetName(QStringLiteral("REPORTER"));
        SetPublished(user, "Password", PlainPassword);
    });
    return schema;
}

// Gives an empty array when the file cannot be opened.
QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte of Content was written.
bool WriteAll(const QString& Path, const QByteArray& Content)
{
    QFile file(Path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Content) == Content.size();
}

// Every column points at the table that holds it, and the key at CUSTOMERS.
void ExpectBound(const TBaseSchema& Schema)
{
    // Expects CUSTOMERS at index 0 and ORDERS at index 1, in the order MakeSchema added them.
    const TBaseList& tables = *Schema.Tables();
    ASSERT_EQ(tables.Count(), 2);
    for (int i = 0; i < tables.Count(); ++i) {
        auto* table = tables.ItemAs<TBaseTable>(i);
        ASSERT_NE(table, nullptr);
        for (int c = 0; c < table->Columns()->Count(); ++c) {
            // InTable must point at this very table object, so a schema whose columns still point
            // into another schema's tables fails here.
            EXPECT_EQ(table->Columns()->ItemAs<TColumn>(c)->InTable, table) << table->Name().toStdString();
        }
    }
    const auto* orders = tables.ItemAs<TBaseTable>(1);
    ASSERT_EQ(orders->ForeignKeys()->Count(), 1);
    // The key's RefTable must be the CUSTOMERS object held by the same list.
    EXPECT_EQ(orders->ForeignKeys()->ItemAs<TForeignKey>(0)->RefTable, tables.ItemAs<TBaseTable>(0));
}

class FileSchemaRoundTrip : public ::testing::TestWithParam<FamilyCase> {
protected:
    // Each test gets its own temporary folder, which is deleted with the fixture.
    QTemporaryDir FDir;
};

} // namespace

TEST_P(FileSchemaRoundTrip, SchemaComesBackAsItsClassBound)
{
    const std::unique_ptr<TBaseSchema> original = MakeSchema(GetParam());
    const QString path = FDir.filePath(QStringLiteral("snapshot.xml"));

    TFileSchema saver;
    saver.ServerName = QStringLiteral("db1");
    saver.DatabaseName = QStringLiteral("Sales");
    saver.LoadType = GetParam().LoadType;
    saver.IsFiltered = true;
    saver.ServerVersion = QStringLiteral("5.7.44");
    // The saver only borrows the schema: ReleaseSchema hands it back and its release() drops
    // ownership, so the object is freed once, by original.
    saver.SetSchema(original.get());   // borrowed for the save
    const bool saved = saver.Save(path);
    saver.ReleaseSchema().release();
    ASSERT_TRUE(saved) << saver.FErrorMsg.toStdString();

    const QByteArray text = ReadAll(path);
    // mid(1) drops the leading "T", so TMySQLSchema is written as Class="MySQLSchema" right after
    // the UTF-8 byte order mark.
    const QByteArray schemaClass = QByteArray(GetParam().SchemaClass).mid(1);
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF<Snapshot><Schema Class=\"" + schemaClass + "\">"))
        << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("<IsFiltered>1</IsFiltered>"));
    EXPECT_FALSE(text.contains(PlainPassword.toUtf8())) << "a password was written in plain";
    EXPECT_FALSE(text.contains("Pl4in"));

    TSnapshotConnection connection;
    // The connection starts on a different family than the file's, so the later check shows that
    // Load set it from the file.
    connection.SetLoadType(GetParam().LoadType == ltOracle ? ltMySQL : ltOracle);
    TFileSchema loader(nullptr, &connection);
    ASSERT_TRUE(loader.Load(path)) << loader.FErrorMsg.toStdString();
    EXPECT_TRUE(loader.FIsLoaded);
    EXPECT_TRUE(loader.FErrorMsg.isEmpty());
    EXPECT_EQ(connection.GetLoadType(), GetParam().LoadType);

    auto* loaded = dynamic_cast<TBaseSchema*>(loader.Schema());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ClassName(), QString::fromLatin1(GetParam().SchemaClass));
    // PropertyDifferences lists each published property that differs; joining an empty list gives
    // "", and the failure message shows any differences.
    EXPECT_EQ(PropertyDifferences(*original, *loaded).join(u'\n').toStdString(), "");
    ExpectBound(*loaded);
    EXPECT_EQ(loaded->Views()->Count(), 1);
    EXPECT_EQ(loaded->Procedures()->Count(), 1);
    // Users are stored where the schema class publishes them.
    if (loaded->ClassType().FindProperty(u"Users")) {
        ASSERT_EQ(loaded->Users()->Count(), 1);
        const TPersistent& user = *loaded->Users()->Items(0);
        // Only where the user class publishes Password: the file holds no plain copy, yet the
        // loaded user has the plain text back.
        if (user.ClassType().FindProperty(u"Password")) {
            EXPECT_EQ(PublishedText(user, "Password"), PlainPassword);
        }
    }

    EXPECT_EQ(loader.ServerName, QStringLiteral("db1"));
    EXPECT_EQ(loader.DatabaseName, QStringLiteral("Sales"));
    EXPECT_EQ(loader.LoadType, GetParam().LoadType);
    EXPECT_TRUE(loader.IsFiltered);
    EXPECT_EQ(loader.ServerVersion, QStringLiteral("5.7.44"));
    // Created is a floating-point time, so it is compared within 1e-6 rather than exactly.
    EXPECT_NEAR(loader.Created.Value, saver.Created.Value, 1e-6);
    EXPECT_EQ(loader.GetSchemaList(), QStringLiteral("app,hr"));
}

// A copy holds a schema of its own, of the source's class, bound to its own
// tables; a schema held before is replaced, not added to.
TEST_P(FileSchemaRoundTrip, AssignCopiesTheSchemaBound)
{
    TFileSchema source;
    // SetSchema takes ownership of the released schema.
    source.SetSchema(MakeSchema(GetParam()).release());
    source.ServerName = QStringLiteral("db1");
    source.LoadType = GetParam().LoadType;
    source.IsFiltered = true;
    source.FIsLoaded = true;

    TFileSchema copy;
    copy.SetSchema(MakeSchema(GetParam()).release());
    copy.Assign(&source);

    auto* copied = dynamic_cast<TBaseSchema*>(copy.Schema());
    ASSERT_NE(copied, nullptr);
    // The copy must be a separate object of the same class, with equal properties.
    EXPECT_NE(copied, source.Schema());
    EXPECT_EQ(copied->ClassName(), source.Schema()->ClassName());
    EXPECT_EQ(PropertyDifferences(*source.Schema(), *copied).join(u'\n').toStdString(), "");
    // Checks pointers against the copy's own lists, so columns or keys left pointing at the
    // source's tables would fail.
    ExpectBound(*copied);
    EXPECT_EQ(copy.ServerName, QStringLiteral("db1"));
    EXPECT_EQ(copy.LoadType, GetParam().LoadType);
    EXPECT_TRUE(copy.IsFiltered);
    EXPECT_TRUE(copy.FIsLoaded);
}

// One instance per schema class; the last argument names each instance after its class.
INSTANTIATE_TEST_SUITE_P(Families, FileSchemaRoundTrip,
                         ::testing::Values(FamilyCase{"TMySQLSchema", ltMySQL}, FamilyCase{"TOracle8Schema", ltOracle},
                                           FamilyCase{"TOracle9Schema", ltOracle},
                                           FamilyCase{"TOracle10Schema", ltOracle},
                                           FamilyCase{"TOracle11Schema", ltOracle},
                                           FamilyCase{"TOracle12Schema", ltOracle},
                                           FamilyCase{"TSQL2000Schema", ltSQLServer},
                                           FamilyCase{"TSQL2005Schema", ltSQLServer},
                                           FamilyCase{"TSQL2008Schema", ltSQLServer},
                                           FamilyCase{"TSQL2012Schema", ltSQLServer},
                                           FamilyCase{"TSQL2014Schema", ltSQLServer},
                                           FamilyCase{"TSQL2016Schema", ltSQLServer},
                                           FamilyCase{"TSQL2017Schema", ltSQLServer},
                                           FamilyCase{"TSQL2019Schema", ltSQLServer},
                                           FamilyCase{"TSQLAzureSchema", ltSQLServer},
                                           FamilyCase{"TSQLAzure12Schema", ltSQLServer}),
                         [](const auto& Info) { return std::string(Info.param.SchemaClass); });

namespace {

// A file that must not load, made from the text of a good snapshot.
struct BadFileCase {
    const char* Name;
    // Turns the good snapshot's bytes into the bad file's bytes.
    std::function<QByteArray(const QByteArray&)> Spoil;
    const char* Reason;   // part of the error text
};

void PrintTo(const BadFileCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// Text is taken by value, so the replace works on a copy and changes each match.
QByteArray Replaced(QByteArray Text, const char* From, const char* To)
{
    return Text.replace(From, To);
}

class FileSchemaBadFile : public ::testing::TestWithParam<BadFileCase> {
protected:
    // Saves a good MySQL snapshot and loads it into FHolder, so every bad case starts with a
    // loaded schema whose pointer is kept in FHeld.
    void SetUp() override
    {
        TFileSchema saver;
        saver.SetSchema(MakeSchema(FamilyCase{"TMySQLSchema", ltMySQL}).release());
        saver.LoadType = ltMySQL;
        ASSERT_TRUE(saver.Save(FDir.filePath(QStringLiteral("good.xml")))) << saver.FErrorMsg.toStdString();
        ASSERT_TRUE(FHolder.Load(FDir.filePath(QStringLiteral("good.xml")))) << FHolder.FErrorMsg.toStdString();
        FHeld = FHolder.Schema();
    }

    QTemporaryDir FDir;
    TFileSchema FHolder;
    // Not owned; it is compared with FHolder.Schema() after the failed load to show that the
    // schema was not replaced.
    TSchema* FHeld = nullptr;
};

} // namespace

// A failed Load must return false, put the reason in FErrorMsg, clear FIsLoaded and keep the same
// schema object with both of its tables.
TEST_P(FileSchemaBadFile, GivesAClearErrorAndKeepsTheSchemaHeld)
{
    const QString path = FDir.filePath(QStringLiteral("bad.xml"));
    ASSERT_TRUE(WriteAll(path, GetParam().Spoil(ReadAll(FDir.filePath(QStringLiteral("good.xml"))))));

    EXPECT_FALSE(FHolder.Load(path));
    EXPECT_TRUE(FHolder.FErrorMsg.contains(QString::fromLatin1(GetParam().Reason))) << FHolder.FErrorMsg.toStdString();
    EXPECT_FALSE(FHolder.FIsLoaded);
    EXPECT_EQ(FHolder.Schema(), FHeld);
    EXPECT_EQ(FHolder.Schema()->ClassName(), QStringLiteral("TMySQLSchema"));
    EXPECT_EQ(dynamic_cast<TBaseSchema*>(FHolder.Schema())->Tables()->Count(), 2);
}

// CutAfterTheSchema keeps "</Schema>" (9 characters) but loses the rest of the file. NotXml passes
// an explicit length of 9 so that the leading zero byte is kept as data. AnotherFamilysLoadType
// shows that LoadType 1 is read as Oracle, which clashes with the MySQL schema.
INSTANTIATE_TEST_SUITE_P(
    Files, FileSchemaBadFile,
    ::testing::Values(
        BadFileCase{"CutInAColumn", [](const QByteArray& Text) { return Text.left(Text.indexOf("CUSTOMER_ID")); },
                    "ends before its content is complete"},
        BadFileCase{"CutInTheLastTag", [](const QByteArray& Text) { return Text.chopped(1); },
                    "ends before its content is complete"},
        BadFileCase{"CutAfterTheSchema",
                    [](const QByteArray& Text) { return Text.left(Text.indexOf("</Schema>") + 9); },
                    "ends before its content is complete"},
        BadFileCase{"NotXml", [](const QByteArray&) { return QByteArray("\x00\x01garbage", 9); }, "holds no XML element"},
        BadFileCase{"UnknownSchemaClass",
                    [](const QByteArray& Text) { return Replaced(Text, "Class=\"MySQLSchema\"", "Class=\"MySQL99Schema\""); },
                    "MySQL99Schema"},
        BadFileCase{"NotASchemaClass",
                    [](const QByteArray& Text) { return Replaced(Text, "Class=\"MySQLSchema\"", "Class=\"SQLConnection\""); },
                    "SQLConnection"},
        BadFileCase{"UnknownTableClass",
                    [](const QByteArray& Text) { return Replaced(Text, "Class=\"MySQLTable\"", "Class=\"MySQLTable9\""); },
                    "MySQLTable9"},
        BadFileCase{"AnotherFamilysLoadType",
                    [](const QByteArray& Text) { return Replaced(Text, "<LoadType>2</LoadType>", "<LoadType>1</LoadType>"); },
                    "names the server family Oracle, but its schema TMySQLSchema is of the family MySQL"},
        BadFileCase{"NoSchema",
                    [](const QByteArray&) { return QByteArray("\xEF\xBB\xBF<Snapshot><ServerName>x</ServerName></Snapshot>"); },
                    "holds no schema"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A new TFileSchema has ServerVersion "Not available" and LoadType ltSQLServer. Load names the
// missing folder when the folder is gone, and the missing file when only the file is gone.
TEST(FileSchemaPaths, MissingPlacesAreNamed)
{
    QTemporaryDir dir;
    const QString goneFolder = dir.filePath(QStringLiteral("gone"));
    TFileSchema file;
    EXPECT_EQ(file.ServerVersion, QStringLiteral("Not available"));
    EXPECT_EQ(file.LoadType, ltSQLServer);

    EXPECT_FALSE(file.Load(goneFolder + QStringLiteral("/s.xml")));
    EXPECT_EQ(file.FErrorMsg, QStringLiteral("The project path %1 no longer exists").arg(goneFolder));
    EXPECT_FALSE(file.Load(dir.filePath(QStringLiteral("none.xml"))));
    EXPECT_EQ(file.FErrorMsg, QStringLiteral("The project file %1 no longer exists").arg(dir.filePath("none.xml")));
    // An empty path also fails with some message.
    EXPECT_FALSE(file.Load(QString()));
    EXPECT_FALSE(file.FErrorMsg.isEmpty());

    file.SetSchema(MakeSchema(FamilyCase{"TMySQLSchema", ltMySQL}).release());
    EXPECT_FALSE(file.Save(goneFolder + QStringLiteral("/s.xml")));
    EXPECT_EQ(file.FErrorMsg, QStringLiteral("The project path %1 no longer exists").arg(goneFolder));
    // A failed Save must not create the missing folder.
    EXPECT_FALSE(QDir(goneFolder).exists());
}

// A save that cannot be made leaves the file that was there as it was.
TEST(FileSchemaPaths, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.xml"));
    ASSERT_TRUE(WriteAll(path, "old"));

    TFileSchema empty;
    // With no schema, Save fails before it writes anything, so the old content stays.
    EXPECT_FALSE(empty.Save(path));
    EXPECT_EQ(empty.FErrorMsg, QStringLiteral("There is no schema to save."));
    EXPECT_EQ(ReadAll(path), QByteArray("old"));

    const QString folderInTheWay = dir.filePath(QStringLiteral("folder.xml"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xml")));
    TFileSchema file;
    file.SetSchema(MakeSchema(FamilyCase{"TMySQLSchema", ltMySQL}).release());
    file.LoadType = ltMySQL;
    // A folder with the target's name makes the write fail, and the failure is reported.
    EXPECT_FALSE(file.Save(folderInTheWay));
    EXPECT_FALSE(file.FErrorMsg.isEmpty());

    // A file naming another family than its schema's could not be read back.
    file.LoadType = ltOracle;
    // Refused before writing: the file is left holding "old", and the error names the schema
    // class.
    EXPECT_FALSE(file.Save(path));
    EXPECT_TRUE(file.FErrorMsg.contains(QStringLiteral("TMySQLSchema"))) << file.FErrorMsg.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
}

}  // namespace file_schema_test
