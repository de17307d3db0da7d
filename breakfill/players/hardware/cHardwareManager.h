#pragma once

#include "breakfill/players/hardware/Hardware3_FN.h"
#include "platform/hwio/IDaqDriver.h"
#include "platform/hwio/cDaqNaviControl.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>
#include <set>
#include <vector>

class QSerialPort;

// What the hardware manager window owns besides its widgets: the cards' devices, the poll
// timer, the serial cards' receive buffers and the rows its list shows. One instance, made
// on first use; Unload() closes every device and lets it go.
class cHardwareManager : public QObject {
    Q_OBJECT
public:
    enum enWindowState { hwsNormal = 0, hwsMinimised = 1, hwsMaximised = 2 };
    enum enRowColour { hrcList = 0, hrcGrey = 1, hrcInput = 2, hrcOutput = 3 };

    struct tyHardwareRow {
        QString Key;
        QString Text;
        QString Status;
        QString Description;
        QString Assigned;
        enRowColour Colour = hrcList;
        bool Checked = false;
    };

    static constexpr int PollIntervalMs = 100;
    // Polls an unanswered inputs request may wait before the card counts as silent.
    static constexpr int SerialAnswerPolls = 10;
    // How often a serial port that went away is tried again.
    static constexpr int SerialRetryMs = 2000;
    // How long closing waits for a serial card's last message to leave.
    static constexpr int RestWriteMs = 500;

    static cHardwareManager& Instance();
    static cHardwareManager* Existing();
    // Closes the cards and deletes the instance.
    static void Unload();

    bool ViewEnabled() const { return mViewEnabled; }
    void SetViewEnabled(bool on) { mViewEnabled = on; }
    bool CheckingEnabled() const { return mCheckingEnabled; }
    void SetCheckingEnabled(bool on) { mCheckingEnabled = on; }
    bool Silent() const { return mSilent; }
    void SetSilent(bool on) { mSilent = on; }
    bool AnalogueHardware() const { return mAnalogueHardware; }
    void SetAnalogueHardware(bool on) { mAnalogueHardware = on; }
    // The window tells the manager how it is shown; without a window it counts as hidden.
    void SetWindowState(enWindowState state, bool visible);
    enWindowState WindowState() const { return mWindowState; }

    void LoadSettings(const bool& EnableChecking);
    void UpdateHardware(const qint16& Mode);
    // Brings the rows' check marks and status texts up to date and tells the window.
    void UpdateDisplay();
    // Sets every output line at rest and closes every device the manager holds; stops the poll.
    void CloseCards();

    // A row's check box changed by the user; false when it is to be cleared again.
    bool RowChecked(const QString& key, bool checked);

    const std::vector<tyHardwareRow>& Rows() const { return mRows; }
    qint16 FirstLineRow(qint16 card) const { return mFirstLineRow[card]; }
    qint16 LastPortValue(qint16 card, qint16 port) const { return mLastPortValue[card][port]; }
    bool FlashPhase() const { return mFlashPhase; }
    QTimer& hwTimer() { return mTimer; }
    QSerialPort* commSerialPort(qint16 card) { return mSerial[card]; }
    // Whether the card's serial port went away, and its timer for trying it again.
    bool SerialLost(qint16 card) const { return mSerialLost[card]; }
    QTimer& serialRetryTimer(qint16 card) { return *mSerialRetry[card]; }
    hwio::cDaqNaviControl& ctlDAQInput(int n) { return *mDAQInput[n]; }
    hwio::cDaqNaviControl& ctlDAQOutput(int n) { return *mDAQOutput[n]; }
    QString SerialBuffer(qint16 card) const { return mSerialBuffer[card]; }
    // Probe results of the last LoadSettings that were not success, one line each.
    QString ProbeText() const { return mProbeText; }

    // The status a line shows: "", "On", "Flash", "Pulse", or "Unknown" when its reading failed.
    static QString StatusText(const tyHardwareLine& line);

signals:
    // LoadSettings made new rows.
    void RowsChanged();
    // UpdateDisplay changed rows' check marks or status texts.
    void DisplayUpdated();

private:
    cHardwareManager();
    ~cHardwareManager() override;

    void loadSerial(qint16 card, bool& pollingNeeded);
    void loadAdvantech(qint16 card, bool& pollingNeeded);
    void loadDAQNavi(qint16 card, bool& pollingNeeded);
    // Sets every output line of the card at rest (off, or high when inverted) on the device.
    void restOutputs(qint16 card);
    void closeCard(qint16 card);

    void pollSerial(qint16 card, qint16 mode);
    void pollAdvantech(qint16 card, qint16 mode);
    void pollJoystick(qint16 card, qint16 mode);
    void pollDAQNavi(qint16 card, qint16 mode);
    void serialReceived(qint16 card);
    // Opens the card's port on its path as set now and configures its inputs; false when the
    // port did not open.
    bool openSerial(qint16 card);
    // The port reported a failure: one that means the device went away closes it.
    void serialError(qint16 card, int error);
    // Tries a lost port again.
    void retrySerial(qint16 card);
    void handleSerialMessage(qint16 card, const QString& message);

    bool outputLevel(qint16 card, qint16 line);
    quint8 outputPortValue(qint16 card, qint16 p);
    quint8 restPortValue(qint16 card, qint16 p) const;
    void applyInput(qint16 card, qint16 line, bool bit);
    void markUnknown(qint16 card, qint16 firstLine, qint16 lastLine);
    // What the card's header row says after its description (nothing: the description alone).
    void setCardNote(qint16 card, const QString& note);
    static QString cardDescription(qint16 card, const QString& note);
    // A failure is shown once; the same failure again stays quiet until Recovered(key).
    bool reportOnce(const QString& key, const QString& what, const QString& description);
    void showOnce(const QString& key, const QString& text);
    void recovered(const QString& key);

    bool mViewEnabled = false;
    bool mCheckingEnabled = false;
    bool mSilent = false;
    bool mAnalogueHardware = false;
    bool mFlashPhase = false;
    bool mVisible = false;
    enWindowState mWindowState = hwsMinimised;

    QTimer mTimer;
    std::shared_ptr<hwio::IDaqDriver> mDriver;
    std::array<QSerialPort*, 4> mSerial{};
    std::array<QString, 4> mSerialBuffer;
    std::array<QString, 4> mSerialPath;
    std::array<int, 4> mUnanswered{};
    std::array<bool, 4> mSerialLost{};
    std::array<QTimer*, 4> mSerialRetry{};
    std::array<std::unique_ptr<hwio::cDaqNaviControl>, 4> mDAQInput;
    std::array<std::unique_ptr<hwio::cDaqNaviControl>, 4> mDAQOutput;
    // Driver handles this manager opened, by card: closed on every way out.
    std::array<qint32, 4> mAdvantechHandle{};
    std::array<qint16, 4> mFirstLineRow{};
    std::array<std::array<qint16, 7>, 4> mLastPortValue{};
    std::vector<tyHardwareRow> mRows;
    std::set<QString> mReported;
    QString mProbeText;
};
