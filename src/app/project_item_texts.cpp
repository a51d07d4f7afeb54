/*
 * Builds the texts that a project row and its hints show. The last-run label goes by the item's
 * state in a fixed order: script generation, script execution, a run, never run, then the last
 * run's time. The alert message is flattened to one line for the row's error label and split into
 * lines for that label's hint. A "|" in a message divides its headline from the rest. The delete
 * hint's wording follows the AllowDelete setting.
 */
#include "app/project_item_texts.h"

#include "core/date_time.h"
#include "project/project_list_item.h"

#include <QLocale>
#include <QRegularExpression>

QString ProjectItemDateTimeText(TDateTime Value)
{
    const QDateTime moment = QDateTimeFrom(Value);
    // A default-constructed QLocale is the application's default locale, so the date and time
    // follow the user's settings.
    const QLocale locale;
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), QLocale::LongFormat);
}

namespace {

QString ProjectItemWithTarget(const QString& Text, const QString& Target)
{
    // An empty target adds nothing, so no trailing blank is left.
    return Target.isEmpty() ? Text : Text + QLatin1Char(' ') + Target;
}

QString ProjectItemRunningText(const TProjectListItem& Item, bool WideZone)
{
    if (!Item.UpdateMsg.isEmpty()) {
        // A progress message takes priority over the start time while the project runs.
        return ProjectMessageHeadline(Item.UpdateMsg);
    }
    const QString started = ProjectItemDateTimeText(Item.StartedRun);
    return WideZone ? QStringLiteral("Run Started: ") + started : started;
}

} // namespace

QString ProjectMessageHeadline(const QString& Msg)
{
    const qsizetype bar = Msg.indexOf(QLatin1Char('|'));
    return (bar < 0 ? Msg : Msg.left(bar)).trimmed();
}

QString ProjectLastRunText(const TProjectListItem& Item, bool WideZone)
{
    // The order of the checks decides which state wins when several flags are set: generation,
    // then scripting, then running.
    if (Item.GeneratingScript) {
        return ProjectMessageHeadline(Item.UpdateMsg);
    }
    if (Item.Scripting || Item.DataScripting) {
        return QStringLiteral("Executing script..");
    }
    if (Item.Running || Item.DataRunning) {
        return ProjectItemRunningText(Item, WideZone);
    }
    // A zero LastRun is the case that has never been run; any other value is formatted as a time.
    if (Item.LastRun.Value == 0) {
        return WideZone ? QStringLiteral("Last Run: Never") : QStringLiteral("Never Run");
    }
    const QString lastRun = ProjectItemDateTimeText(Item.LastRun);
    return WideZone ? QStringLiteral("Last Run: ") + lastRun : lastRun;
}

QString ProjectAlertLine(const TProjectListItem& Item)
{
    QString text = Item.AlertMsg.trimmed();
    // Carriage returns are removed before newlines become blanks, so "\r\n" turns into a single
    // blank.
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A literal backslash followed by n or N also becomes a blank, just as a real newline does.
    text.replace(QStringLiteral("\\n"), QStringLiteral(" "), Qt::CaseInsensitive);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    // The cut comes after the flattening, so only the text before the first "|" is kept, and any
    // target is added after that cut.
    if (bar >= 0) {
        text.truncate(bar);
    }
    return ProjectItemWithTarget(text, Item.AlertMsgTarget);
}

QString ProjectAlertHint(const TProjectListItem& Item)
{
    QString text = ProjectItemWithTarget(Item.AlertMsg, Item.AlertMsgTarget);
    // Being static, the pattern is compiled once. Its alternatives are "<br>" in any case, a bar,
    // and a backslash followed by n.
    static const QRegularExpression breaks(QStringLiteral("<br>|\\||\\\\n"),
                                           QRegularExpression::CaseInsensitiveOption);
    text.replace(breaks, QStringLiteral("\n"));
    return text;
}

QString ProjectDeleteHint(bool AllowDelete)
{
    // With AllowDelete the project file goes too; the hint must not promise
    // that it stays.
    return AllowDelete ? QStringLiteral("Delete this project from the list\r\nThe project file will be deleted.")
                       : QStringLiteral("Delete this project from the list\r\nThe file will remain and can be imported.");
}
