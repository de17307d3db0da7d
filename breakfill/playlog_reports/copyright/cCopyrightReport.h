#pragma once

#include "breakfill/playlog_reports/copyright/CopyrightReportModel.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class IHardDiskItem;
class IPlayoutSystem;
class IPlayoutSystemAudio;

// The two scratch files of one report: a play file of 46-byte records and a cart index of
// 4-byte counts. They are made in this user's temporary folder under names no other run
// shares, emptied at every gathering, and removed whenever the owner goes (also when it
// could not finish loading), so what they hold is only ever this run's plays.
class cCopyrightTempFiles {
public:
    cCopyrightTempFiles();
    ~cCopyrightTempFiles();
    cCopyrightTempFiles(const cCopyrightTempFiles&) = delete;
    cCopyrightTempFiles& operator=(const cCopyrightTempFiles&) = delete;

    bool IsOpen() const { return mPlays.isOpen() && mIndex.isOpen(); }
    // Closes, deletes and reopens both, empty; false (with the reason) when a file could
    // not be deleted or made again.
    bool Reset(QString& error);
    void Remove();

    QString PlayFileName() const { return mPlays.fileName(); }
    QString IndexFileName() const { return mIndex.fileName(); }

    bool WritePlay(qint64 record, const tyCopyrightPlay& play);
    bool ReadPlay(qint64 record, tyCopyrightPlay& play);
    qint64 PlayCount() const;
    // Adds one play of cart n, growing the index with zero counts as needed.
    bool CountCart(qint64 n);
    qint32 CartCount(qint64 n);
    qint64 IndexLength() const;

private:
    void unmapIndex();

    QFile mPlays;
    QFile mIndex;
    uchar* mCounts = nullptr;
    qint64 mMapped = 0;
};

// One row of the result: its text is the cart number, Cells[k-1] the value of definition k.
struct tyCopyrightRow {
    QString Text;
    qint32 Tag = 0;
    QStringList Cells;
};

// What the report tells its window while it runs.
class iCopyrightReportView {
public:
    virtual ~iCopyrightReportView() = default;
    virtual void GatherStarted() {}
    virtual void GatherEnded() {}
    virtual void DisplayStarted() {}
    // The rows are complete (stopped or not); the window shows them.
    virtual void DisplayEnded() {}
    virtual void SetStatusText(const QString&) {}
    virtual void SetProgress(int) {}
};

// The copyright report without its window: settings, the gathering of a period's plays,
// the rows and their cells, and the returns files.
class cCopyrightReport {
public:
    static constexpr qint32 ItemLoadFlags = 19;
    static constexpr qint32 MaskPlayLog = 1;
    static constexpr qint32 MaskOthers = 0xFFFE;

    cCopyrightReport(std::shared_ptr<IPlayoutSystem> system, std::shared_ptr<IPlayoutSystemAudio> audio);

    // False when the scratch files could not be made; the report then cannot run.
    bool Loaded() const { return mFiles && mFiles->IsOpen(); }
    cCopyrightTempFiles* Files() { return mFiles.get(); }
    void ReleaseFiles() { mFiles.reset(); }

    cCopyrightReportModel Model;
    std::vector<tyCopyrightRow> Rows;
    // Names of the playout computers by number; element 0 is empty.
    QStringList ComputerNames;

    bool Busy() const { return mBusy; }
    bool Closing() const { return mClosing; }
    void Stop() { mBusy = false; }
    void Close()
    {
        mClosing = true;
        mBusy = false;
    }
    void SetView(iCopyrightReportView* view) { mView = view; }

    // A station database row for a cart (its columns by name); none without a database.
    using DbRowReader = std::function<bool(const QString& cart, QSqlRecord& row)>;
    void SetDbRowReader(DbRowReader reader) { mDbReader = std::move(reader); }

    // The gathering, then the rows. A second start while busy returns at once.
    void UpdateDisplay();
    void ShowCopyrightResults();
    // Fills the row's empty cells (and with SameCartRows those of the later rows of the
    // same cart) from the sources in the mask.
    void FillCopyrightRow(const tyCopyrightPlay& Play, qint32 PlayCount, qint32 SourceMask, size_t Row,
                          bool SameCartRows);

    // The text of a row under a column key; found is false for a key without a column.
    QString RowValue(const tyCopyrightRow& row, const QString& key, bool* found = nullptr) const;

    // The bytes of a returns file ("UKPPL", "UKPRS", "IMROCOMM", "IMROMUS") for the rows
    // in the given order; empty for another key.
    QByteArray ReturnsFile(const QString& format, const std::vector<size_t>& order) const;
    static bool IsReturnsFormat(const QString& format);
    // The file name template with its period placeholders filled in.
    QString FillFileName(const QString& name) const;

    // The export command: the file (asked for unless given), then the layout. The generic
    // layout is written by the caller's writer. True when a file was written.
    using GenericWriter = std::function<bool(const QString& fileName)>;
    bool ExportToCSV(const QString& format, const QString& fileName, bool silent, const std::vector<size_t>& order,
                     const GenericWriter& generic);

private:
    bool gather();
    void idle();
    void doEvents();
    QString itemValue(IHardDiskItem& item, const tyCopyrightColumn& def) const;

    std::shared_ptr<IPlayoutSystem> mSystem;
    std::shared_ptr<IPlayoutSystemAudio> mAudio;
    std::unique_ptr<cCopyrightTempFiles> mFiles;
    iCopyrightReportView* mView = nullptr;
    DbRowReader mDbReader;
    // Rows by lower-cased cart while a pass fills the rows of a cart together.
    QHash<QString, std::vector<size_t>> mCartRows;
    // The definitions' field names in lower case while the rows are made.
    std::vector<QString> mLowerNames;
    bool mBusy = false;
    bool mClosing = false;
};
