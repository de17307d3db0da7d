// breakfill-admin's arguments (NUL-separated in the input, a password line after a
// second NUL run): every command line ends with one of the three exit codes, a usage
// failure says why on standard error, and a password never shows in what is written.
// Each input works in a data root of its own, removed afterwards.
#include "fuzz/FuzzSupport.h"

#include "platform/base/DataRoot.h"
#include "platform/registry/SettingsStore.h"
#include "platform/tools/AdminTool.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw = bffuzz::Bytes(data, size);
    // Arguments, then after "\0\0" what standard input holds.
    const qsizetype split = raw.indexOf(QByteArray("\0\0", 2));
    const QByteArray argumentBytes = split < 0 ? raw : raw.left(split);
    QByteArray input = split < 0 ? QByteArray() : raw.mid(split + 2);
    QStringList arguments;
    for (const QByteArray& a : argumentBytes.split('\0'))
        if (arguments.size() < 16)
            arguments << QString::fromUtf8(a);
    // fill-sample-week's work grows with its days; a few show what a month shows.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("--days") && arguments[i + 1].toInt() > 3)
            arguments[i + 1] = QStringLiteral("3");

    QTemporaryDir root(bffuzz::Scratch("admin-XXXXXX"));
    BF_FUZZ_CHECK(root.isValid());
    qputenv(platform::DataRoot::EnvironmentVariable, root.path().toUtf8());
    platform::DataRoot::Reset();
    platform::SettingsStore::ResetInstance();

    QTextStream in(&input, QIODevice::ReadOnly);
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    platform::AdminTool tool(in, out, err);
    const int code = tool.Run(arguments);
    out.flush();
    err.flush();
    BF_FUZZ_CHECK(code == platform::AdminTool::ecOk || code == platform::AdminTool::ecFailed ||
                  code == platform::AdminTool::ecUsage);
    if (code != platform::AdminTool::ecOk)
        BF_FUZZ_CHECK(!errText.trimmed().isEmpty());
    const QString password = QString::fromUtf8(input.split('\n').first()).trimmed();
    // A password that is none of the texts the tool writes anyway.
    if (arguments.contains(QLatin1String("--password-stdin")) && password.size() >= 8 &&
        !arguments.join(' ').contains(password) && !platform::AdminTool::Usage().contains(password)) {
        BF_FUZZ_CHECK(!outText.contains(password));
        BF_FUZZ_CHECK(!errText.contains(password));
    }

    qputenv(platform::DataRoot::EnvironmentVariable, bffuzz::Scratch("root").toUtf8());
    platform::DataRoot::Reset();
    platform::SettingsStore::ResetInstance();
    return 0;
}
