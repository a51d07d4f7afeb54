#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

// One question of the compare engine to an option object: the published
// property compared on each side and the display name of the list it
// belongs to (empty when none). The option classes' rules are written with
// these tests; names match exactly unless a test says otherwise.
class TCompareQuestion {
public:
    using TNames = std::initializer_list<QStringView>;

    TCompareQuestion(const QString& SourcePropName, const QString& TargetPropName, const QString& ListName)
        : Source(SourcePropName), Target(TargetPropName), List(ListName)
    {
    }

    bool SourceIs(TNames Names) const { return IsOneOf(Source, Names, Qt::CaseSensitive); }
    bool SourceIsAnyCase(TNames Names) const { return IsOneOf(Source, Names, Qt::CaseInsensitive); }
    bool TargetIs(TNames Names) const { return IsOneOf(Target, Names, Qt::CaseSensitive); }
    bool EitherIs(TNames Names) const { return SourceIs(Names) || TargetIs(Names); }
    bool EitherIsAnyCase(TNames Names) const
    {
        return SourceIsAnyCase(Names) || IsOneOf(Target, Names, Qt::CaseInsensitive);
    }
    bool SourceContains(QStringView Part, Qt::CaseSensitivity Cs = Qt::CaseSensitive) const
    {
        return Source.contains(Part, Cs);
    }
    bool TargetContains(QStringView Part, Qt::CaseSensitivity Cs = Qt::CaseSensitive) const
    {
        return Target.contains(Part, Cs);
    }
    bool EitherContains(QStringView Part, Qt::CaseSensitivity Cs = Qt::CaseSensitive) const
    {
        return SourceContains(Part, Cs) || TargetContains(Part, Cs);
    }
    bool ListIs(TNames Names) const { return IsOneOf(List, Names, Qt::CaseSensitive); }

    const QString& Source;
    const QString& Target;
    const QString& List;

private:
    static bool IsOneOf(QStringView Name, TNames Names, Qt::CaseSensitivity Cs)
    {
        for (QStringView candidate : Names) {
            if (Name.compare(candidate, Cs) == 0) {
                return true;
            }
        }
        return false;
    }
};
