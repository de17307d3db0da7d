#include "breakfill/playlog_reports/copyright/CopyrightDbFN.h"

#include "services/modDebug.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace CopyrightDbFN {

namespace {

const QRegularExpression kName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));

// Table names by the names the clause gives them (aliases and the tables themselves).
QHash<QString, QString> tablesOf(const QString& from, QString& first)
{
    QHash<QString, QString> out;
    // Picks the name that starts the clause or follows a parenthesis or JOIN, with its alias:
    // "Songs LEFT JOIN Artists AS Artists1" gives songs, artists and artists1, the last two both
    // for Artists. The keys are lower case, so lookups ignore case.
    static const QRegularExpression table(
        QStringLiteral("(?:^|\\(|JOIN)\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?(?:\\s+AS\\s+([A-Za-z_][A-Za-z0-9_]*))?"),
        QRegularExpression::CaseInsensitiveOption);
    auto it = table.globalMatch(from.trimmed());
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(1);
        if (name.compare("LEFT", Qt::CaseInsensitive) == 0 || name.compare("JOIN", Qt::CaseInsensitive) == 0)
            continue;
        if (first.isEmpty())
            first = name;
        out.insert(name.toLower(), name);
        if (!m.captured(2).isEmpty())
            out.insert(m.captured(2).toLower(), name);
    }
    return out;
}

} // namespace

QString CheckedFieldList(const QSqlDatabase& db, const QString& fieldList, const QString& fromClause)
{
    QString first;
    const QHash<QString, QString> tables = tablesOf(fromClause, first);
    QHash<QString, QSqlRecord> records;
    QStringList kept;
    for (const QString& raw : fieldList.split(',')) {
        const QString item = raw.simplified();
        if (item.isEmpty())
            continue;
        // Only a column name with an optional prefix and alias passes; a function call or a * does
        // not match.
        static const QRegularExpression shape(
            QStringLiteral("^(?:([A-Za-z_][A-Za-z0-9_]*)\\.)?([A-Za-z_][A-Za-z0-9_]*)(?:\\s+AS\\s+([A-Za-z_][A-Za-z0-9_]*))?$"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = shape.match(item);
        bool good = m.hasMatch();
        if (good) {
            // A field without a prefix is looked up in the first table of the clause.
            const QString owner = m.captured(1).isEmpty() ? first : m.captured(1);
            const QString table = tables.value(owner.toLower());
            good = !table.isEmpty();
            if (good) {
                // Each table's record is fetched once per call. A table the database lacks gives
                // an empty record, so its fields fail the next test.
                if (!records.contains(table))
                    records.insert(table, db.record(table));
                good = records.value(table).indexOf(m.captured(2)) >= 0;
            }
        }
        if (good)
            kept << item;
        else
            DebugTrace("Copyright report: the station database has no field '" + item + "'; it is left out", 5);
    }
    return kept.join(',');
}

bool ReadCartRow(const QSqlDatabase& db, const tyCopyrightDbLists& lists, const QString& cart, QSqlRecord& row)
{
    if (!db.isOpen() || cart.isEmpty())
        return false;
    const struct {
        QString fields, from, table;
    } tries[] = {{lists.SongsFields, lists.SongsFrom, "Songs"}, {lists.LinksFields, lists.LinksFrom, "Links"}};
    for (const auto& t : tries) {
        if (t.fields.trimmed().isEmpty())
            continue;
        QString from = t.from.trimmed();
        from.replace("[Links]", "Links");
        const QString fields = CheckedFieldList(db, t.fields, from);
        // With no usable column, the next list is tried, as it is when the query fails or finds
        // nothing; row changes only on success.
        if (fields.isEmpty())
            continue;
        QSqlQuery q(db);
        if (!q.prepare("SELECT " + fields + " FROM " + from + " WHERE " + t.table + ".HDReference = ?"))
            continue;
        q.addBindValue(cart);
        if (q.exec() && q.next()) {
            row = q.record();
            for (int i = 0; i < row.count(); ++i)
                row.setValue(i, q.value(i));
            return true;
        }
    }
    return false;
}

} // namespace CopyrightDbFN
