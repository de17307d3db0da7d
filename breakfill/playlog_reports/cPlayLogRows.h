#pragma once

#include "breakfill/playlog_reports/PlayLogGatherFN.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

class IHardDiskItem;

// The rows of a play-logs report, held small: a row is a few numbers and the numbers of its
// texts, each text kept once however many rows show it (a play's own reference in a block
// of such texts); a cell's text is made when it is asked for. A year of a busy station's
// plays is a million rows.
class cPlayLogRows {
public:
    // One row as kept. A play row has Plays 0; a collated row (one a cart) counts the cart's
    // plays, and its day and time are its last play's.
    struct tyRow {
        double LogReference = 0;
        qint32 Day = 0;
        float Time = 0;
        float Played = 0;
        qint32 Plays = 0;
        qint32 Player = 0;
        quint32 Cart = 0;
        // Shared texts (SharedText).
        quint32 Location = 0;
        quint32 Computer = 0;
        quint32 Flags = 0;
        quint32 OnAir = 0;
        quint32 Login = 0;
        quint32 Hardware = 0;
        // An own text (OwnText).
        quint32 Reference = 0;
        bool ShortPlay = false;
    };

    cPlayLogRows();
    ~cPlayLogRows();
    cPlayLogRows(const cPlayLogRows&) = delete;
    cPlayLogRows& operator=(const cPlayLogRows&) = delete;

    qint32 Count() const { return mCount; }
    const tyRow& At(qint32 row) const;
    tyRow& At(qint32 row);

    // The cell's text, as the list shows it; "" for a row or column that is not there.
    QString Text(qint32 row, int column) const;
    // Every cell of the row, with its short-play mark, key and count.
    PlayLogGatherFN::Row RowAt(qint32 row) const;
    // "c" and the cart, the key of a collated row.
    QString Key(qint32 row) const;
    // True when row A's cell of the column sorts before row B's (the texts compared).
    bool Less(qint32 a, qint32 b, int column) const;

    // --- while the rows are gathered
    // The number of the cart's texts, made from the item the first time its cart is asked for.
    quint32 CartOf(const std::shared_ptr<IHardDiskItem>& item);
    // The number of a text that many rows show (0 is "").
    quint32 SharedText(const QString& text);
    // The number of a text of one row alone (0 is "").
    quint32 OwnText(QStringView text);
    // A new row at the end; its number.
    qint32 Append(const tyRow& row);
    // What only the gathering needed goes.
    void FinishAdding();

private:
    struct tyCart {
        double Length = 0;
        QString Duration, DurationSecs, DurationSort, HdRef, HdRefSort, Description;
    };
    const QString& shared(quint32 id) const;
    QString own(quint32 id) const;
    const QString& longDate(qint32 day) const;

    // Rows in blocks, so the list grows without copying what it holds.
    std::vector<std::unique_ptr<tyRow[]>> mBlocks;
    qint32 mCount = 0;
    std::vector<tyCart> mCarts;
    std::vector<QString> mShared;
    // The own texts: in blocks, each text its length and then its characters.
    std::vector<std::unique_ptr<char16_t[]>> mOwn;
    quint32 mOwnUsed = 0;
    // While gathering: what is known already.
    QHash<const IHardDiskItem*, std::pair<std::shared_ptr<IHardDiskItem>, quint32>> mCartIds;
    QHash<QString, quint32> mCartRefs;
    QHash<QString, quint32> mSharedIds;
    mutable QHash<qint32, QString> mLongDates;
};
