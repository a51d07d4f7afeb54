#pragma once

#include "sqltext/model_enums.h"

#include <QLatin1String>
#include <QString>

#include <initializer_list>
#include <utility>

class DbQuery;
class TOracleLoad;

// The rows of one Oracle step's query: values read by position through the
// loader's null checks (a required value that is NULL leaves a "Value
// Assign" alert), identifiers in their stored (quoted) form, and the
// progress report every tenth row with a total that grows by a thousand
// whenever the row counter reaches it.
class TOraStepRows {
public:
    // Start is the counter's first value.
    TOraStepRows(TOracleLoad& Load, DbQuery& Query, const QString& Progress, int Total = 1000, int Start = 1);

    // Before handling the current row: reports on every tenth row; false,
    // and Stopped, when the load is asked to stop.
    bool Check();
    // After a row: the counter moves on; with GrowTotal the total grows by
    // a thousand when the counter has reached it.
    void Advance(bool GrowTotal);
    bool Stopped() const { return FStopped; }
    // The closing report, Count of 100, unless stopped; false when stopped
    // now or before.
    bool Finish(int Count = 100);
    int Counter() const { return FCounter; }
    int Total() const { return FTotal; }

    bool IsNull(int Pos) const;
    // The value, Default for NULL; a non-empty Required makes NULL raise
    // that alert.
    QString Text(int Pos, const QString& Default = QString(), const QString& Required = QString());
    // Text as an Oracle identifier in its stored form.
    QString Name(int Pos, const QString& Default = QString(), const QString& Required = QString());
    int Int(int Pos, int Default, const QString& Required = QString());
    // True when the value equals Literal exactly; NULL is false.
    bool Flag(int Pos, const QString& Literal) const;

private:
    TOracleLoad& FLoad;
    DbQuery& FQuery;
    QString FProgress;
    int FCounter;
    int FTotal;
    bool FStopped = false;
};

// The value Map gives Text, compared exactly; Other for a text it lacks.
template <class T>
T MapText(const QString& Text, std::initializer_list<std::pair<QLatin1String, T>> Map, T Other)
{
    for (const auto& [Word, Value] : Map) {
        if (Text == Word)
            return Value;
    }
    return Other;
}
