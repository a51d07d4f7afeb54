/*
 * Gives tests a SQL Server script whose index, DescribeMemIndex and constraint texts come from
 * TSQLSvr2005Definitions. Each override builds a fresh helper over this script and forwards its
 * arguments. The embedded-constraint calls pass HasInlineConstraints to the helper, so tests set
 * that field before calling. Setters for the temporary-name and no-name flags, and a drain of the
 * temporary constraint list, let tests arrange state and read back what a call left behind.
 */
#pragma once

#include "model/constraint_col.h"
#include "model/index.h"
#include "script/sqlserver/sql_svr_2005_definitions.h"
#include "script/sqlserver/sql_svr_script.h"

#include <QString>

#include <initializer_list>

// A script whose index and constraint operations are the 2005-and-later
// ones, routed as the 2005 table script classes route them.
class TSQL2005DefinitionsScript : public TSQLSvrScript {
public:
    using TSQLSvrScript::TSQLSvrScript;

    QString DescribeIndex(TIndex* IItem, const QString& SourceName, const QString& SourceOwner, bool ForceInline,
                          int PKMode, bool NoNames) override
    {
        return TSQLSvr2005Definitions(*this).DescribeIndex(IItem, SourceName, SourceOwner, ForceInline, PKMode,
                                                           NoNames);
    }
    bool DescribeMemIndex(TIndex* Index, bool AsAlter) override
    {
        return TSQLSvr2005Definitions(*this).DescribeMemIndex(Index, AsAlter);
    }
    QString DescribeConstraint(TConstraint* CItem, const QString& SourceName, const QString& SourceOwner,
                               bool ForceInline, bool ClearList) override
    {
        return TSQLSvr2005Definitions(*this).DescribeConstraint(CItem, SourceName, SourceOwner, ForceInline,
                                                                ClearList);
    }
    bool DescribeEmbeddedConstraints()
    {
        return TSQLSvr2005Definitions(*this).DescribeEmbeddedConstraints(HasInlineConstraints);
    }
    bool DescribeEmbeddedPK(bool WithTemp)
    {
        return TSQLSvr2005Definitions(*this).DescribeEmbeddedPK(WithTemp, HasInlineConstraints);
    }
    bool Describe2008Constraints() { return TSQLSvr2005Definitions(*this).Describe2008Constraints(); }

    void SetUseTempName(bool Value) { FUseTempName = Value; }
    void SetNoNameConstraint(bool Value) { FNoNameConstraint = Value; }
    // Empties the temporary-name list, answering how many it held.
    int TakeTempConstraints()
    {
        int count = 0;
        // Each pass deletes the entry just found, so the loop ends once GetNextTempConstraint
        // finds none; a list of three entries answers 3.
        while (GetNextTempConstraint()) {
            DeleteNextTempConstraint();
            ++count;
        }
        return count;
    }

    bool HasInlineConstraints = false;
};

// Appends one constraint column per name, in the given order, to any key type whose Columns()
// takes TConstraintCol items.
template <class T>
void AddKeyColumns(T& Key, std::initializer_list<QString> Names)
{
    for (const QString& name : Names) {
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(name);
        Key.Columns()->Add(std::move(column));
    }
}
