/*
 * Builds the test classes for the fast XML reader and writer, a generator for a synthetic schema,
 * and a deep comparer of two object trees. MakeFxSchema fills tables with columns, two indexes and
 * one foreign key each. It picks values by index so that markup characters, line breaks, commas,
 * empty strings and fractional numbers all occur. PropertyDifferences walks the published
 * properties of two objects and recurses into owned objects through ObjectDifferences,
 * ListDifferences and CollectionDifferences. It returns one path-labelled message per mismatch, so
 * a round-trip test can show which value changed.
 */
#include "project/persist/fast_xml_classes.h"

#include "core/class_registry.h"

TFxEntries::TFxEntries() : TBaseCollection(RegisterClass<TFxEntry>()) {}

TFxPlainEntries::TFxPlainEntries() : TBaseCollection(RegisterClass<TFxEntry>()) {}

TFxSettings::TFxSettings()
    : FStrings(std::make_unique<TStringList>()),
      FEntries(std::make_unique<TFxEntries>()),
      FParts(std::make_unique<TBaseList>("Parts", &RegisterClass<TFxPart>()))
{
    FParts->SetUseHashList(true);
}

TFxLayouts::TFxLayouts() : FLayouts(std::make_unique<TFxPlainEntries>()) {}

TFxTable::TFxTable()
    : FColumns(std::make_unique<TBaseList>("Columns", &RegisterClass<TFxColumn>())),
      FIndexes(std::make_unique<TBaseList>("Indexes", &RegisterClass<TFxIndex>())),
      FForeignKeys(std::make_unique<TBaseList>("ForeignKeys", &RegisterClass<TFxForeignKey>()))
{
    // Only Columns gets hash look-up; Indexes and ForeignKeys keep the default.
    FColumns->SetUseHashList(true);
}

TFxSchema::TFxSchema() : FTables(std::make_unique<TBaseList>("Tables", &RegisterClass<TFxTable>()))
{
    FTables->SetUseHashList(true);
}

void RegisterFastXmlClasses()
{
    RegisterClass<TFxEntry>();
    RegisterClass<TFxEntries>();
    RegisterClass<TFxPlainEntries>();
    RegisterClass<TFxPart>();
    RegisterClass<TFxBigPart>();
    RegisterClass<TFxUnrelated>();
    RegisterClass<TFxSettings>();
    RegisterClass<TFxLayouts>();
    RegisterClass<TFxExploding>();
    RegisterClass<TFxColumn>();
    RegisterClass<TFxIndex>();
    RegisterClass<TFxForeignKey>();
    RegisterClass<TFxTable>();
    RegisterClass<TFxSchema>();
}

namespace {

std::unique_ptr<TFxColumn> MakeColumn(int Table, int Index)
{
    auto column = std::make_unique<TFxColumn>();
    column->SetName(QStringLiteral("Col%1").arg(Index));
    // IDs stay unique across the schema while ColumnCount is under 1000; table 2, column 7 gives
    // 2007.
    column->SetID(Table * 1000 + Index);
    column->SetObjectType(otUnknown);
    // Every third column (0, 3, 6, ...) is nvarchar with length 50 + Index, so column 3 has 53.
    // The rest are int with length 4.
    column->FDataType = Index % 3 == 0 ? QStringLiteral("nvarchar") : QStringLiteral("int");
    column->FLength = Index % 3 == 0 ? 50 + Index : 4;
    column->FPrecision = 10;
    column->FNullable = Index % 2 == 0;
    // Only column 0 is an identity column.
    column->FIdentity = Index == 0;
    // Columns 1, 5, 9, ... get a default holding <, & and double quotes, which must be escaped on
    // write. The other columns get an empty string.
    column->FDefaultValue = Index % 4 == 1 ? QStringLiteral("(N'<none> & \"x\"')") : QString();
    column->FCollation = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");
    // Columns 2, 7, 12, ... carry a CR LF inside the computed text, so line-break handling is
    // exercised.
    column->FComputedText = Index % 5 == 2 ? QStringLiteral("([a]+\r\n[b])") : QString();
    // Multiples of 0.25 are exact in binary floating point, so a correct round trip gives back the
    // same double.
    column->FSeed = Index * 0.25;
    return column;
}

// The primary key covers Col0 with fill factor 0. The other index covers Col1 and a name that
// contains a comma, so list separators inside names are tested.
std::unique_ptr<TFxIndex> MakeIndex(int Table, bool Primary)
{
    auto index = std::make_unique<TFxIndex>();
    index->SetName(Primary ? QStringLiteral("PK_T%1").arg(Table) : QStringLiteral("IX_T%1_Col1").arg(Table));
    index->SetObjectType(otIndex);
    index->FUnique = Primary;
    index->FClustered = Primary;
    index->FFillFactor = Primary ? 0 : 90;
    index->FFileGroup = QStringLiteral("PRIMARY");
    index->Columns()->Add(Primary ? QStringLiteral("Col0") : QStringLiteral("Col1"));
    if (!Primary) {
        index->Columns()->Add(QStringLiteral("Col2, with comma"));
    }
    return index;
}

std::unique_ptr<TFxForeignKey> MakeForeignKey(int Table)
{
    auto key = std::make_unique<TFxForeignKey>();
    // Table t refers to table t / 2 under integer division, so T5 refers to T2 and T0 refers to
    // itself.
    key->SetName(QStringLiteral("FK_T%1_T%2").arg(Table).arg(Table / 2));
    key->SetObjectType(otUnknown);
    key->FRefOwner = QStringLiteral("dbo");
    key->FRefTable = QStringLiteral("T%1").arg(Table / 2);
    // Cycles through 0, 1 and 2 across the tables.
    key->FDeleteRule = Table % 3;
    key->Columns()->Add(QStringLiteral("Col1"));
    key->RefColumns()->Add(QStringLiteral("Col0"));
    return key;
}

} // namespace

std::unique_ptr<TFxSchema> MakeFxSchema(int TableCount, int ColumnCount)
{
    auto schema = std::make_unique<TFxSchema>();
    schema->ServerName = QStringLiteral("srv\\inst");
    schema->DatabaseName = QStringLiteral("Sales & Stock");
    schema->DatabaseCollation = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");
    schema->ServerVersion = QStringLiteral("15.0.2000.5");
    for (int t = 0; t < TableCount; ++t) {
        auto table = std::make_unique<TFxTable>();
        table->SetName(QStringLiteral("T%1").arg(t));
        table->SetOwner(QStringLiteral("dbo"));
        table->SetID(t + 1);
        table->SetModified(TDateTime{45000.5 + t});
        table->FFileGroup = QStringLiteral("PRIMARY");
        // The cast makes the product 64-bit. In int it would overflow from t = 2148 on, since 2148
        // * 1000003 = 2148006444 exceeds 2147483647.
        table->FRowCount = qint64(t) * 1000003;
        for (int c = 0; c < ColumnCount; ++c) {
            table->Columns()->AddItem(MakeColumn(t, c));
        }
        table->Indexes()->AddItem(MakeIndex(t, true));
        table->Indexes()->AddItem(MakeIndex(t, false));
        table->ForeignKeys()->AddItem(MakeForeignKey(t));
        // The table is moved into the schema only after its lists are filled.
        schema->Tables()->AddItem(std::move(table));
    }
    return schema;
}

namespace {

QStringList ObjectDifferences(const TPersistent* A, const TPersistent* B, const QString& Path);

// A count mismatch returns a single message and no items are compared. Otherwise items are paired
// by position and the index is added to the path, as in Tables[3].
QStringList ListDifferences(const TBaseList& A, const TBaseList& B, const QString& Path)
{
    if (A.Count() != B.Count()) {
        return {QStringLiteral("%1: %2 items against %3").arg(Path).arg(A.Count()).arg(B.Count())};
    }
    QStringList differences;
    for (int i = 0; i < A.Count(); ++i) {
        differences += ObjectDifferences(A.Items(i), B.Items(i), QStringLiteral("%1[%2]").arg(Path).arg(i));
    }
    return differences;
}

QStringList CollectionDifferences(const TCollection& A, const TCollection& B, const QString& Path)
{
    if (A.Count() != B.Count()) {
        return {QStringLiteral("%1: %2 items against %3").arg(Path).arg(A.Count()).arg(B.Count())};
    }
    // Unlike a plain list, the collection's own stored properties are compared too, before its
    // items.
    QStringList differences = PropertyDifferences(A, B, Path);
    for (int i = 0; i < A.Count(); ++i) {
        differences += ObjectDifferences(A.Items(i), B.Items(i), QStringLiteral("%1[%2]").arg(Path).arg(i));
    }
    return differences;
}

QStringList ObjectDifferences(const TPersistent* A, const TPersistent* B, const QString& Path)
{
    // Two nulls count as equal; one null against an object counts as one difference.
    if (!A || !B) {
        return A == B ? QStringList() : QStringList{Path + QStringLiteral(": one side is nil")};
    }
    if (A->ClassName() != B->ClassName()) {
        return {QStringLiteral("%1: class %2 against %3").arg(Path, A->ClassName(), B->ClassName())};
    }
    // The first matching kind wins: string lists compare their lines, lists and collections
    // recurse item by item, and anything else falls back to its properties. B is cast to the same
    // kind because the class names were just found equal.
    if (auto* strings = dynamic_cast<const TStringList*>(A)) {
        const QStringList a = strings->ToStringList();
        const QStringList b = dynamic_cast<const TStringList*>(B)->ToStringList();
        return a == b ? QStringList() : QStringList{QStringLiteral("%1: [%2] against [%3]").arg(Path, a.join('|'), b.join('|'))};
    }
    if (auto* list = dynamic_cast<const TBaseList*>(A)) {
        return ListDifferences(*list, *dynamic_cast<const TBaseList*>(B), Path);
    }
    if (auto* collection = dynamic_cast<const TCollection*>(A)) {
        return CollectionDifferences(*collection, *dynamic_cast<const TCollection*>(B), Path);
    }
    return PropertyDifferences(*A, *B, Path);
}

} // namespace

// Properties are taken from A's class and looked up on B as well, so the two objects are expected
// to share a class.
QStringList PropertyDifferences(const TPersistent& A, const TPersistent& B, const QString& Path)
{
    QStringList differences;
    for (const TPropInfo& prop : A.ClassType().Properties()) {
        // Whether a property is stored is judged on A alone.
        if (!prop.IsStored(&A)) {
            continue;
        }
        // A top-level call with an empty Path names the property alone; nested calls give paths
        // such as Child.Name.
        const QString path = Path.isEmpty() ? prop.Name() : Path + u'.' + prop.Name();
        switch (prop.Kind()) {
        case TPropKind::Class:
            differences += ObjectDifferences(prop.GetObject(&A), prop.GetObject(&B), path);
            break;
        // These kinds are not compared at all.
        case TPropKind::Char:
        case TPropKind::Set:
        case TPropKind::Record:
        case TPropKind::Method:
        case TPropKind::Unknown:
            break;
        default: {
            const auto text = [&prop](const TPersistent& Object) {
                if (prop.Kind() == TPropKind::Bytes) {
                    // Byte values are compared as hex text.
                    return QString::fromLatin1(prop.GetBytes(&Object).toHex());
                }
                // Seventeen significant digits tell any two different doubles apart, so even a
                // last-bit change shows up.
                return IsFloatKind(prop.Kind()) ? QString::number(prop.GetFloat(&Object), 'g', 17)
                                                : prop.GetValue(&Object).toString();
            };
            const QString a = text(A);
            const QString b = text(B);
            if (a != b) {
                differences += QStringLiteral("%1: \"%2\" against \"%3\"").arg(path, a, b);
            }
            break;
        }
        }
    }
    return differences;
}
