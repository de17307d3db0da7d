#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <vector>

class IPlayoutSystemAudio;

// Where a column's values may come from (bits).
enum enColumnSource : qint32 {
    csPlayLog = 1,
    csHDItem = 2,
    csDBItem = 4,
    csOther = 0x8000,
};

// One column of the copyright report.
struct tyCopyrightColumn {
    QString Key;
    QString Title;
    qint32 Sources = 0;
    QString FieldName;
    QString FieldFormat;
    qint32 Width = 0; // twips
    qint16 Position = 0;
};

// A list column as the window shows it; definition n-1 belongs to column n.
struct tyCopyrightListColumn {
    QString Key;
    QString Title;
    qint32 Width = 0;
    qint16 Position = 0;
};

// One kept play, a 46-byte record of the play file.
struct tyCopyrightPlay {
    QString Cart;
    double PlayDate = 0; // day serial with the time as fraction
    float Duration = 0;
    qint16 ComputerNumber = 0;

    static constexpr int RecordSize = 46;
    QByteArray ToRecord() const;
    static tyCopyrightPlay FromRecord(const char* bytes);
};

// The report's settings.
struct tyCopyrightSettings {
    QString CsvFormat;
    QString CsvFilename;
    QChar CsvSeparator = QChar(',');
    qint32 CsvFirstColumnMode = 0; // 0 include, 1 ignore, 2 blank
    QString HDStart;
    QString HDEnd;
    qint32 RecentHours = 24;
    tyDateTime PlayedStart{0, 0};
    tyDateTime PlayedEnd{0, 0};
    bool Collate = false;
    bool IncludePreview = false;
    QString Computers;
    QString OnAirSettings;

    bool ExplicitPeriod() const { return PlayedStart.Date >= 1; }
};

// The station database's field lists and FROM clauses the database columns read through.
struct tyCopyrightDbLists {
    bool Present = false;
    QString SongsFields;
    QString SongsFrom;
    QString LinksFields;
    QString LinksFrom;
};

// The columns, definitions and settings of one report, and their two stored forms.
class cCopyrightReportModel {
public:
    // The largest single-precision number below 86400: the last moment of a day.
    static constexpr float EndOfDaySeconds = 86399.9921875f;

    static tyCopyrightColumn MakeColumnDef(const QString& Key, const QString& Title, qint32 Width, qint16 Position,
                                           qint32 Sources, const QString& FieldName, const QString& FieldFormat);
    static qint32 DefaultColumnWidth(int ColumnNumber);
    // The sixteen columns of a legacy report, in order.
    static std::vector<tyCopyrightColumn> LegacyDefaultColumns();
    // The fixed lists a legacy report reads the station database through.
    static tyCopyrightDbLists LegacyDbLists();

    explicit cCopyrightReportModel(const IPlayoutSystemAudio* audio = nullptr);

    // The cart-number column alone, as a new window has it.
    void ResetColumns();
    // Adds the definition's column (or updates the column of its key) and stores it.
    void AddColumnDef(const tyCopyrightColumn& Def);
    void ClearColumns();

    // The settings as a document of their own whose element is "settings".
    QDomDocument SettingsXML() const;
    void SetSettingsXML(const QDomElement& Settings);
    QString GetLegacySettings(bool IncludeColumnWidths) const;
    void SetLegacySettings(const QString& Settings, bool ApplyColumns);
    void SetDateRange(const tyDateTime& Start, const tyDateTime& End);

    // The list column of a key (0-based), -1 when none.
    int ColumnIndex(const QString& key) const;

    tyCopyrightSettings Settings;
    std::vector<tyCopyrightListColumn> Columns;
    std::vector<tyCopyrightColumn> Defs;
    tyCopyrightDbLists DbLists;

private:
    QString firstCart() const;
    QString lastCart() const;

    const IPlayoutSystemAudio* mAudio = nullptr;
};
