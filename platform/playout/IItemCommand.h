/*
 * Keeps a command name and two hardware numbers as a plain value that can be copied, compared and
 * tested for being unset; it neither fires the command nor checks a range.
 */
#pragma once

#include <QString>

// The command a cart's timing point fires: a named command and a hardware line action.
class IItemCommand {
public:
    QString CommandName() const { return mCommandName; }
    void SetCommandName(const QString& v) { mCommandName = v; }
    qint32 HardwareLine() const { return mHardwareLine; }
    void SetHardwareLine(qint32 v) { mHardwareLine = v; }
    qint32 HardwareAction() const { return mHardwareAction; }
    void SetHardwareAction(qint32 v) { mHardwareAction = v; }

    bool IsEmpty() const { return mCommandName.isEmpty() && mHardwareLine == 0 && mHardwareAction == 0; }
    bool operator==(const IItemCommand& o) const
    {
        return mCommandName == o.mCommandName && mHardwareLine == o.mHardwareLine && mHardwareAction == o.mHardwareAction;
    }

private:
    QString mCommandName;
    qint32 mHardwareLine = 0;
    qint32 mHardwareAction = 0;
};
