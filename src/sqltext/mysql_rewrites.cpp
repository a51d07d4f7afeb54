#include "sqltext/dialect_rewrites.h"

#include "sqltext/sql_token_list.h"
#include "sqltext/sql_tokenizer.h"

#include <map>

using namespace SqlToken;

// Rewrites of a MySQL text before it is converted for SQL Server or Oracle:
// LIMIT, which the other dialects write elsewhere in the query.

namespace {

using std::size_t;

class TMySqlRewriter {
public:
    TMySqlRewriter(const QString& Script, TCvtType CvtTo, QStringList& Alerts)
        : T(Script, ctMySQL), FTo(CvtTo), FAlerts(Alerts)
    {
    }

    QString Run()
    {
        for (size_t i = 0; i < T.Size(); ++i) {
            if (T.IsWord(i, {"limit"})) {
                RewriteLimit(i);
            }
        }
        QString text;
        for (size_t i = 0; i < T.Size(); ++i) {
            const auto edit = FEdits.find(i);
            if (edit == FEdits.end()) {
                text += T.Text(i);
                continue;
            }
            text += edit->second.Before;
            if (!edit->second.Drop) {
                text += T.Text(i);
            }
            text += edit->second.After;
        }
        return text;
    }

private:
    struct TEdit {
        QString Before;
        QString After;
        bool Drop = false;
    };

    void Alert(const QString& Construct)
    {
        if (!FAlerts.contains(Construct)) {
            FAlerts.append(Construct);
        }
    }

    // The SELECT of the query that the LIMIT at Limit belongs to: the last
    // SELECT before it at the same parenthesis depth.
    size_t OwnSelect(size_t Limit) const
    {
        size_t found = TSqlTokenList::npos;
        int depth = 0;
        for (size_t i = Limit; i-- > 0;) {
            if (T.IsChar(i, u')')) {
                ++depth;
            } else if (T.IsChar(i, u'(')) {
                if (depth == 0) {
                    return found;
                }
                --depth;
            } else if (depth == 0 && T.IsWord(i, {"select"})) {
                return i;
            }
        }
        return found;
    }

    bool HasOrderBy(size_t Select, size_t Limit) const
    {
        for (size_t i = Select; i < Limit; i = T.PastGroup(i)) {
            if (T.IsWord(i, {"order"})) {
                return true;
            }
        }
        return false;
    }

    void RewriteLimit(size_t Limit)
    {
        // LIMIT n, LIMIT m, n and LIMIT n OFFSET m.
        const size_t first = T.Next(Limit);
        size_t last = first;
        QString count = T.Text(first);
        QString offset;
        const size_t after = T.Next(first);
        if (T.IsChar(after, u',')) {
            offset = count;
            last = T.Next(after);
            count = T.Text(last);
        } else if (T.IsWord(after, {"offset"})) {
            last = T.Next(after);
            offset = T.Text(last);
        }
        const size_t select = OwnSelect(Limit);
        if (select == TSqlTokenList::npos || count.isEmpty()) {
            Alert(QStringLiteral("LIMIT outside a query"));
            return;
        }
        for (size_t k = Limit; k <= last && k < T.Size(); ++k) {
            FEdits[k].Drop = true;
        }
        if (FTo == ctSqlSvr && offset.isEmpty()) {
            // TOP stands after SELECT and its DISTINCT.
            size_t at = select;
            if (T.IsWord(T.Next(select), {"distinct", "all", "distinctrow"})) {
                at = T.Next(select);
            }
            FEdits[at].After += QStringLiteral(" TOP (%1)").arg(count);
            return;
        }
        const bool ordered = HasOrderBy(select, Limit);
        if (!ordered && FTo == ctSqlSvr) {
            // OFFSET ... FETCH needs an ORDER BY in SQL Server; without one
            // the rows a MySQL offset skips are not settled either.
            Alert(QStringLiteral("LIMIT with an offset and no ORDER BY"));
            FEdits[Limit].Before += QStringLiteral("ORDER BY (SELECT NULL) ");
        }
        FEdits[Limit].Before += offset.isEmpty()
            ? QStringLiteral("FETCH FIRST %1 ROWS ONLY").arg(count)
            : QStringLiteral("OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(offset, count);
    }

    TSqlTokenList T;
    TCvtType FTo;
    QStringList& FAlerts;
    std::map<size_t, TEdit> FEdits;
};

} // namespace

QString PrepareMySqlText(const QString& Script, TCvtType CvtTo, QStringList& Alerts)
{
    return CvtTo == ctMySQL ? Script : TMySqlRewriter(Script, CvtTo, Alerts).Run();
}
