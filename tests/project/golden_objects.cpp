/*
 * Builds the objects that the golden-file tests write and read back. A filler walks the stored
 * published properties of a persistent object and gives each one a value other than its default,
 * going down into the objects, lists and collections it holds. MakeEveryKindSchema creates a
 * schema from its class name and fills it. FillGoldenSnapshot and FillGoldenProject set fixed
 * values on a snapshot header and on a data compare project. All values come from one counter per
 * fill, so the same object tree gets the same values on every run.
 */
#include "golden_objects.h"

#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "core/class_registry.h"
#include "core/collection.h"
#include "core/prop_info.h"
#include "core/string_list.h"
#include "project/dc_project.h"
#include "project/dc_tables.h"
#include "project/file_schema.h"
#include "project/map_list.h"
#include "project/oncompletion.h"
#include "project/persist/rtti_invoke.h"
#include "project/server_connections.h"

#include <QSet>

#include <stdexcept>

namespace {

class TEveryPropertyFiller {
public:
    // Only stored properties are filled, so a change shows up wherever a file would show it. The
    // class name stays in FFilling while its object is filled; nested objects of that class are
    // then skipped, which ends cycles such as a class holding its own kind.
    void Fill(TPersistent& Object)
    {
        const QString cls = Object.ClassName();
        FFilling.insert(cls);
        for (const TPropInfo& prop : Object.ClassType().Properties()) {
            if (prop.IsStored(&Object)) {
                FillProperty(Object, prop);
            }
        }
        FFilling.remove(cls);
    }

private:
    // Starts at 1 for each filler; every value uses up one number, so no two values in a fill are
    // the same.
    int Next() { return ++FCount; }

    // Most texts are plain; every fifth carries what a file must escape or
    // encode: markup characters, quotes, a line break, a tab and characters
    // outside Latin-1.
    QString Text(const TPropInfo& Prop)
    {
        const int n = Next();
        QString text = QStringLiteral("%1 %2").arg(Prop.Name()).arg(n);
        // Only the String kind gets the tail: for a property "Name" at count 10, a String becomes
        // "Name 10" plus the tail, but an AnsiString stays "Name 10".
        if (n % 5 == 0 && Prop.Kind() == TPropKind::String) {
            text += QStringLiteral(" <a & \"b\" 'c'>\r\n\tz\u00FC\u20AC\U0001D11E");
        }
        return text;
    }

    void FillProperty(TPersistent& Object, const TPropInfo& Prop)
    {
        // Read-only properties are skipped, except object properties, whose existing object can
        // still be filled in place.
        if (!Prop.HasSetter() && Prop.Kind() != TPropKind::Class) {
            return;
        }
        switch (Prop.Kind()) {
        case TPropKind::Integer:
            Prop.SetOrd(&Object, Next());
            break;
        case TPropKind::Boolean:
            // Flipping leaves the property off its default, whichever value that is.
            Prop.SetOrd(&Object, !Prop.GetOrd(&Object));
            break;
        case TPropKind::Enumeration:
            FillEnumeration(Object, Prop);
            break;
        case TPropKind::Float:
            // A quarter is exact in binary, so the value written and read back compares equal.
            Prop.SetFloat(&Object, Next() + 0.25);
            break;
        case TPropKind::DateTime:
            // A time of day in whole eighths, exact in binary.
            Prop.SetFloat(&Object, 45000 + Next() + 0.375);
            break;
        case TPropKind::Int64:
            // Above the 32-bit range, so a value cut to an int would show as a difference.
            Prop.SetInt64(&Object, 5000000000LL + Next());
            break;
        case TPropKind::String:
        case TPropKind::AnsiString:
            Prop.SetStr(&Object, Text(Prop));
            break;
        case TPropKind::Variant:
            Prop.SetValue(&Object, QVariant(Text(Prop)));
            break;
        case TPropKind::Bytes:
            // A fixed prefix plus one byte taken from the counter, so each byte property differs.
            Prop.SetBytes(&Object, QByteArray::fromHex("00000000080350DF3C26FF") + char(Next()));
            break;
        case TPropKind::Class:
            FillObjectProperty(Object, Prop);
            break;
        default:
            break;
        }
    }

    // The value after the current one, so that none keeps its default.
    void FillEnumeration(TPersistent& Object, const TPropInfo& Prop)
    {
        const QMetaEnum& values = Prop.Enumerator();
        if (!values.isValid() || values.keyCount() < 2) {
            return;
        }
        // With three keys and the current value at index 2, the property becomes key 0. If the
        // current value is not a key, index ends at keyCount and the property becomes key 1.
        const qint64 current = Prop.GetOrd(&Object);
        int index = 0;
        while (index < values.keyCount() && values.value(index) != current) {
            ++index;
        }
        Prop.SetOrd(&Object, values.value((index + 1) % values.keyCount()));
    }

    void FillObjectProperty(TPersistent& Object, const TPropInfo& Prop)
    {
        // An existing object is filled in place. A new one is made only when the property can be
        // set, its class can be created and that class is not already being filled.
        TPersistent* value = Prop.GetObject(&Object);
        if (!value) {
            const TClassInfo* declared = Prop.DeclaredClass();
            if (!Prop.HasSetter() || !declared->CanCreate() || FFilling.contains(declared->Name())) {
                return;
            }
            std::unique_ptr<TPersistent> made = declared->CreateInstance();
            value = made.get();
            // If the setter refuses the object, the property stays empty and nothing under it is
            // filled.
            if (!Prop.SetObject(&Object, std::move(made))) {
                return;
            }
        }
        if (auto* strings = dynamic_cast<TStringList*>(value)) {
            strings->Add(QStringLiteral("%1 %2").arg(Prop.Name()).arg(Next()));
            // The second line carries a comma and quotes, so the quoting of list texts is tested.
            strings->Add(QStringLiteral("with, comma and \"quotes\""));
        } else if (auto* list = dynamic_cast<TBaseList*>(value)) {
            FillList(Object, *list);
        } else if (auto* collection = dynamic_cast<TCollection*>(value)) {
            // The collection's own properties are filled first, then one filled item is added,
            // unless its item class is already in progress.
            Fill(*collection);
            if (!FFilling.contains(collection->ItemClass().Name())) {
                Fill(*collection->Add());
            }
        } else if (!FFilling.contains(value->ClassName())) {
            Fill(*value);
        }
    }

    // Two items of the list's item class: one as it is made, so that the
    // file shows the defaults of the class, and one filled. Each is filed by
    // name and then told its owner, as a loader adds it.
    void FillList(TPersistent& Owner, TBaseList& List)
    {
        // StoreClass gives the class of the list's items; with none, or one that cannot be
        // created, the list stays empty.
        const TClassInfo* itemClass = List.StoreClass();
        if (!itemClass || !itemClass->CanCreate() || FFilling.contains(itemClass->Name())) {
            return;
        }
        for (const bool filled : {false, true}) {
            std::unique_ptr<TPersistent> item = itemClass->CreateInstance();
            TPersistent* added = item.get();
            if (filled) {
                Fill(*added);
            }
            // The item is added before it is told its owner, so it is already in the list at that
            // point; added still points to it after the move.
            List.AddItem(std::move(item));
            InvokeSetTableView(added, &Owner, nullptr);
            InvokeFixUpSnapshot(added);
        }
    }

    int FCount = 0;
    // Names of the classes being filled right now, the guard against recursion.
    QSet<QString> FFilling;
};

} // namespace

void FillEveryProperty(TPersistent& Object)
{
    // A new filler for each call, so counting starts at 1 for each object tree.
    TEveryPropertyFiller().Fill(Object);
}

std::unique_ptr<TBaseSchema> MakeEveryKindSchema(const QString& SchemaClass)
{
    std::unique_ptr<TPersistent> made = CreateInstance(SchemaClass);
    // schema takes the pointer before made gives it up, so the object always has one owner. If the
    // cast fails, made still owns the object and frees it when the throw leaves the function.
    std::unique_ptr<TBaseSchema> schema(dynamic_cast<TBaseSchema*>(made.get()));
    if (!schema) {
        throw std::logic_error("not a schema class: " + SchemaClass.toStdString());
    }
    (void)made.release();
    FillEveryProperty(*schema);
    // A MySQL table keeps its keys as indexes: once its constraints have
    // become indexes it holds none, as loaders and conversions leave it.
    for (int i = 0; i < schema->Tables()->Count(); ++i) {
        auto* table = schema->Tables()->ItemAs<TBaseTable>(i);
        if (table && table->ClassName() == QLatin1String("TMySQLTable")) {
            // Only MySQL tables lose their constraints; tables of the other families keep the ones
            // the filler gave them.
            table->Constraints()->Clear();
        }
    }
    return schema;
}

void FillGoldenSnapshot(TFileSchema& Snapshot, TLoadType LoadType, const QString& ServerVersion)
{
    Snapshot.ServerName = QStringLiteral("db1.example.com");
    // The ampersand makes the snapshot header test escaping too.
    Snapshot.DatabaseName = QStringLiteral("Sales & Stock");
    Snapshot.LoadType = LoadType;
    Snapshot.Created = TDateTime{46000.5};
    Snapshot.IsFiltered = true;
    Snapshot.ServerVersion = ServerVersion;
}

void FillGoldenProject(TDataCompareProject& Project)
{
    // The source type is set first; the cast below checks that it produced a TSQLConnection and
    // throws if not.
    Project.SetSourceType(QStringLiteral("TSQLConnection"));
    Project.SetProjectName(QStringLiteral("Nightly <check> & \"audit\""));
    auto* source = dynamic_cast<TSQLConnection*>(Project.SourceConnection());
    if (!source) {
        throw std::logic_error("the source is no SQL Server connection");
    }
    source->SetServerName(QStringLiteral("prod01\\SQL2019"));
    source->SetUserName(QStringLiteral("reader"));
    source->Password = QStringLiteral("s3cret-source");   // not saved
    source->SetAuthType(TSQLConnection::SQLServerAuth);
    source->SetDatabase(QStringLiteral("Sales"));
    source->SetSchemaToInclude(QStringLiteral("dbo,sales"));
    source->CommandTimeout = 90;

    Project.SetTargetType(QStringLiteral("TMySQLConnection"));
    auto* target = dynamic_cast<TMySQLConnection*>(Project.TargetConnection());
    if (!target) {
        throw std::logic_error("the target is no MySQL connection");
    }
    target->SetServerName(QStringLiteral("stage02"));
    target->SetUserName(QStringLiteral("writer"));
    target->Password = QStringLiteral("s3cret-target");
    // SavePassword is set, so the target's password is the one the project test expects to read
    // back.
    target->SavePassword = true;
    target->SetDatabase(QStringLiteral("sales"));
    target->Port = 3307;
    target->UseSSL = true;
    target->CA = QStringLiteral("/etc/ssl/ca.pem");

    Project.ColumnLoadFilter = QStringLiteral("col <filter>");
    Project.SetObjectLoadFilter(QStringLiteral("obj & filter"));
    Project.SoundOnDone = sodCompare;
    Project.SetGroupID(3);
    Project.AutoRefreshAfterCompare = true;
    // Called after both connection types are set.
    Project.CreateOptions();

    Project.OnCompletion()->Active = true;
    Project.OnCompletion()->LogFileName = QStringLiteral("/var/log/sqlqrx/nightly.log");
    // One completion action with every property filled.
    FillEveryProperty(*Project.OnCompletion()->Add());

    Project.MapList()->SetActive(true);
    // One name map, from schema dbo to sales.
    TMapItem* map = Project.MapList()->Add();
    map->SetSourceName(QStringLiteral("dbo"));
    map->SetTargetName(QStringLiteral("sales"));

    Project.MappedTables()->AutoUpdate = true;
    // One table pair with every property filled.
    FillEveryProperty(*Project.MappedTables()->Add());
    Project.StoreDiffData = true;
    Project.SetSelectionFlag(7, true);
    Project.SetUpdateMode(3);
    Project.ShownSettings = true;
}
