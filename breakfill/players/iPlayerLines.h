#pragma once

#include <QtGlobal>
#include <memory>

// The station's hardware lines as the players bar drives them: lines picked by command
// code and parameters (player and recorder lines), lines by number (a timing point's
// command), and whether a line is on (a play-log entry keeps the lines that were on).
// Until the hardware manager is attached the null lines take every call and answer off.
class iPlayerLines {
public:
    // Command codes and actions of SetHardwareItem.
    enum : qint32 { hlcPlayer = 4, hlcRecorder = 8 };
    enum : qint32 { hlaOff = 0, hlaOn = 1, hlaFlash = 2 };
    // A parameter that matches whatever a line holds there.
    static constexpr qint32 AnyParameter = 255;

    virtual ~iPlayerLines() = default;
    virtual void SetHardwareItem(qint32 command, qint32 action, qint32 first, qint32 second, qint32 third,
                                 qint32 fourth, bool outputsOnly) = 0;
    virtual void SetHardware(qint16 number, qint32 action) = 0;
    // Hardware numbers 1 to 300.
    virtual bool LineIsOn(qint16 number) const = 0;
};

class cNullPlayerLines : public iPlayerLines {
public:
    void SetHardwareItem(qint32, qint32, qint32, qint32, qint32, qint32, bool) override {}
    void SetHardware(qint16, qint32) override {}
    bool LineIsOn(qint16) const override { return false; }
};

namespace PlayerLines {
// The lines the players use; the null lines until others are attached.
iPlayerLines& Lines();
// Attaches lines (nothing goes back to the null lines).
void SetLines(std::shared_ptr<iPlayerLines> lines);
} // namespace PlayerLines
