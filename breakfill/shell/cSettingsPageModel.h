#pragma once

#include <QString>
#include <QVariant>
#include <vector>

class IAudioSettings;
class IPlayoutSystem;
class IPlayoutSystemAudio;
class IStationDatabaseSettings;

// One setting that a settings dialog of the playout family offers: a box to tick, a whole
// number within limits, a line of text or a folder.
struct tySettingRow {
    enum enKind { skCheck, skNumber, skText, skFolder };
    QString Key;
    QString Caption;
    enKind Kind = skCheck;
    QVariant Value;
    qint32 Minimum = 0;
    qint32 Maximum = 0;
};

// The rows of one such dialog, what they held when it opened, and how they are stored.
class cSettingsPageModel {
public:
    virtual ~cSettingsPageModel() = default;

    virtual QString Caption() const = 0;
    const std::vector<tySettingRow>& Rows() const { return mRows; }
    // Nothing for a key the page does not have.
    const tySettingRow* Row(const QString& key) const;
    // A number is limited to its row's range; false for an unknown key.
    bool SetValue(const QString& key, const QVariant& value);
    // Whether a row holds another value than when the dialog opened.
    bool Changed() const;
    // Writes the rows back (nothing when nothing changed); empty when stored, else why not.
    QString Store();
    // The last Store was refused by the user's own answer to a question it asked: there is
    // nothing more to tell them.
    bool Declined() const { return mDeclined; }

protected:
    void add(tySettingRow row);
    bool boolOf(const QString& key) const;
    qint32 numberOf(const QString& key) const;
    QString textOf(const QString& key) const;
    // The work of Store once something changed.
    virtual QString write() = 0;
    // What write gives when the user said No to its question.
    QString declined();

private:
    bool mDeclined = false;
    std::vector<tySettingRow> mRows;
    std::vector<QVariant> mOpened;
};

// The audio settings of the configuration profile: players, their volume and buttons, the
// default format's rule. Stored with the profile.
class cAudioSettingsModel : public cSettingsPageModel {
public:
    explicit cAudioSettingsModel(IAudioSettings& settings);
    QString Caption() const override { return QStringLiteral("Audio Settings"); }

private:
    QString write() override;
    IAudioSettings& mSettings;
};

// The audiowall's settings for every computer: the import defaults. Stored by the audiowall.
class cAudiowallSettingsModel : public cSettingsPageModel {
public:
    explicit cAudiowallSettingsModel(IPlayoutSystemAudio& audio);
    QString Caption() const override { return QStringLiteral("Audiowall Settings (Global)"); }

private:
    QString write() override;
    IPlayoutSystemAudio& mAudio;
};

// The playout system's folders. Storing hands the changed ones to the system, which keeps
// them until they are taken over for a configuration profile.
class cFileLocationsModel : public cSettingsPageModel {
public:
    explicit cFileLocationsModel(IPlayoutSystem& system);
    QString Caption() const override { return QStringLiteral("Corvane File Locations"); }

private:
    QString write() override;
    IPlayoutSystem& mSystem;
};

// The open station database's own settings: where its advert logs go and how their names and
// lines read, the shortest hour the push accepts and the reports' span of history. Stored in
// the station database.
class cStationDatabaseSettingsModel : public cSettingsPageModel {
public:
    explicit cStationDatabaseSettingsModel(IStationDatabaseSettings& settings);
    QString Caption() const override { return QStringLiteral("Station Database Settings"); }

private:
    QString write() override;
    IStationDatabaseSettings& mSettings;
};
