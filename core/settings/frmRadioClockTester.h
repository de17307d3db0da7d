#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QSerialPort;
class QTimer;
class uHoverButton;

// Polls a serial radio clock on a port and shows its reported signal strength.
class frmRadioClockTester : public QDialog {
    Q_OBJECT

public:
    explicit frmRadioClockTester(QWidget* parent = nullptr);
    ~frmRadioClockTester() override;

    qint16 Port() const { return mPort; }
    // Limited to 1 to 16.
    void SetPort(qint16 port);

    // The percentage the bar shows now.
    qint16 ShownStrength() const { return mShown; }

    QLabel* Label1 = nullptr;
    QProgressBar* pnlSignalStrength = nullptr;
    QLabel* Label2 = nullptr;
    uHoverButton* cmdOk = nullptr;
    QSerialPort* commRadioClock = nullptr;
    QTimer* tmrSerialClock = nullptr;

    // Handles whatever text has arrived (upper-cased first); a line of two characters is a
    // reception report whose second character is the level 0 to 5.
    void HandleReceived(const QByteArray& bytes);

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void done(int r) override;

private:
    void activate();
    void poll();
    void send(const QByteArray& text);
    // Lets window messages through for the time given.
    void wait(int ms);
    void animateTo(qint16 strength);

    qint16 mPort = 1;
    QString mReceived;
    qint16 mShown = 0;
    bool mPolling = false;
    bool mReceiving = false;
    bool mDeactivated = false;
};
