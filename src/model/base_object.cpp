/*
 * Implements the named schema object and the name forms derived from its stored name and owner,
 * used for display, sorting and Oracle naming. The owner is read through an optional handler, and
 * ordinary failures of that handler become alerts. Small helpers strip or add double quotes, and
 * OraID hashes the upper-cased quoted name. A process-wide counter records renames of objects that
 * a list's name look-up has filed, so those look-ups know when to rebuild.
 */
#include "model/base_object.h"

#include "model/alert_list.h"
#include "core/lookup3.h"
#include "sqltext/map_parser.h"

#include <QRandomGenerator>
#include <QStringBuilder>

#include <new>
#include <stdexcept>

namespace {

const QChar DoubleQuote = QLatin1Char('"');

QString WithoutQuotes(QString Text)
{
    // Removes every double quote, inner ones included, not only the outer pair.
    return Text.remove(DoubleQuote);
}

QString Quoted(const QString& Text)
{
    return DoubleQuote + Text + DoubleQuote;
}

bool IsPasswordCharacter(quint32 Code)
{
    // The range '0' to ':' holds the ten digits and the colon; with '@' and both alphabets the set
    // has 64 characters.
    return (Code >= '0' && Code <= ':') || Code == '@' || (Code >= 'A' && Code <= 'Z')
        || (Code >= 'a' && Code <= 'z');
}

// Moves on whenever an object that a list's name look-up has filed changes
// its name.
std::atomic<quint64> FiledRenames{0};

} // namespace

QString JoinOwnerAndName(const QString& AOwner, const QString& AName)
{
    // A blank owner gives the trimmed name, while a real owner joins both parts untrimmed: owner
    // dbo and name T give dbo.T.
    if (AOwner.trimmed().isEmpty()) {
        return AName.trimmed();
    }
    // Built at its final size in one allocation: display names are made for
    // every object of a script.
    return QString(AOwner % QLatin1Char('.') % AName);
}

TBaseObject::TBaseObject() = default;

TBaseObject::~TBaseObject() = default;

QString TBaseObject::Owner() const
{
    if (OnWantOwner) {
        // A failing handler must not stop a load or a comparison: the stored
        // owner stands, and the alert tells that the mapping did not apply
        // (the object may look missing on one side). With nowhere to record
        // it, and for faults in the program itself, the error surfaces.
        try {
            // The handler needs a non-const sender, and FOwner is mutable so the handler can
            // rewrite it from this const reader.
            OnWantOwner(const_cast<TBaseObject*>(this), FOwner, IsTgt);
        } catch (const std::bad_alloc&) {
            // Out-of-memory and logic errors are rethrown before the general handler below can
            // turn them into alerts.
            throw;
        } catch (const std::logic_error&) {
            throw;
        } catch (const std::exception& e) {
            if (!OwnerAlerts) {
                throw;
            }
            OwnerAlerts->AddAlert(esBad, QStringLiteral("Owner mapping"),
                                  QStringLiteral("The owner of %1 could not be mapped, so its stored owner %2 is "
                                                 "used: %3")
                                      .arg(FName, FOwner, QString::fromUtf8(e.what())),
                                  FObjectType, FName);
        }
    }
    return FOwner;
}

QString TBaseObject::Get_SortValue() const
{
    // Calls Owner(), so the owner handler runs on each call.
    return (UseOraName ? OraName() : Name()) + QLatin1Char(' ') + Owner();
}

QString TBaseObject::NoCompareList() const
{
    return TBasicObject::NoCompareList() + QStringLiteral(" ID, Modified,");
}

QString TBaseObject::DisplayName() const
{
    return JoinOwnerAndName(Owner(), Name());
}

QString TBaseObject::RawDisplayName() const
{
    return JoinOwnerAndName(Owner(), FName);
}

QString TBaseObject::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                              TDataMapList*)
{
    // Any class whose name contains ora, in any case, qualifies.
    if (PropName == QLatin1String("Name") && ObjClass
        && ObjClass->ClassName().contains(QLatin1String("ora"), Qt::CaseInsensitive)) {
        return WithoutQuotes(Value);
    }
    return Value;
}

int TBaseObject::OraID() const
{
    // Upper-casing makes the identity independent of letter case; the owner part includes any
    // rewrite by the handler.
    return OraHash(OraQuotedName().toUpper());
}

int TBaseObject::OraHash(const QString& Key)
{
    QByteArray bytes;
    bytes.reserve(Key.size() * 2);
    for (const QChar ch : Key) {
        // The low byte comes before the high byte of each code unit, so the bytes are UTF-16LE
        // whatever the host byte order.
        bytes.append(static_cast<char>(ch.unicode() & 0xff));
        bytes.append(static_cast<char>(ch.unicode() >> 8));
    }
    // The unsigned 32-bit hash is reinterpreted as int, so some identities come out negative.
    return static_cast<int>(hashlittle(bytes, 0));
}

QString TBaseObject::OraName() const
{
    return FName.startsWith(DoubleQuote) ? WithoutQuotes(FName) : FName;
}

QString TBaseObject::CleanOwner() const
{
    // Quotes are removed only with Oracle naming on; otherwise the stored owner is answered as
    // stored.
    if (UseOraName && FOwner.startsWith(DoubleQuote)) {
        return WithoutQuotes(FOwner);
    }
    return FOwner;
}

QString TBaseObject::ScriptClass() const
{
    return QStringLiteral("TBaseScript");
}

QString TBaseObject::OraQuotedName() const
{
    const QString owner = Owner();
    if (owner.isEmpty()) {
        return Quoted(OraName());
    }
    return Quoted(owner) + QLatin1Char('.') + Quoted(OraName());
}

void TBaseObject::SetName(const QString& Value)
{
    // Only a real change to the name of an object already filed by a list moves the counter;
    // readers only compare its value, so relaxed order is enough.
    if (FFiledByName.load(std::memory_order_relaxed) && Value != FName) {
        FiledRenames.fetch_add(1, std::memory_order_relaxed);
    }
    FName = Value;
}

quint64 TBaseObject::FiledRenameStamp()
{
    return FiledRenames.load(std::memory_order_relaxed);
}

QString TBaseObject::IDAsStr() const
{
    return QString::number(FID);
}

QString TBaseObject::GenPassword()
{
    constexpr int PasswordLength = 10;
    QRandomGenerator* random = QRandomGenerator::system();
    QString password = QStringLiteral("@");
    while (password.size() <= PasswordLength) {
        // Draws 0 to 125 and rejects codes outside the set, looping until ten characters follow
        // the leading @, eleven in all.
        const quint32 code = random->bounded(126u);
        if (IsPasswordCharacter(code)) {
            password += QChar(static_cast<char16_t>(code));
        }
    }
    return password;
}

QString TBaseObject::SortName() const
{
    // The second stripping also removes the inner quotes that OraName keeps when a name does not
    // start with one.
    return UseOraName ? WithoutQuotes(OraName()) : FName;
}

TMapParser* TBaseObject::MapParser() const
{
    if (!FMapParser) {
        FMapParser = std::make_unique<TMapParser>();
    }
    return FMapParser.get();
}
