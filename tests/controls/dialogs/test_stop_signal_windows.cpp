// The program's own windows and the one modal presenter when a stop signal comes.
#include "controls/dialogs/DialogPresenter.h"
#include "controls/dialogs/modGoodInputBox.h"
#include "controls/profiles/ModalWindowFN.h"
#include "platform/base/StopSignals.h"
#include "platform/ui/UiService.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The program's own answer to SIGTERM, as its run installs it: every event loop running ends.
// Taken back at the end, so later loops of the test run again.
class ProgramStopSignal {
public:
    ProgramStopSignal() { platform::StopSignals::Install([](int) { QCoreApplication::exit(8); }); }
    ~ProgramStopSignal()
    {
        platform::StopSignals::Reset();
        // Only the application's own loop forgets that every loop was told to end.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

// A window of the program's kind: a text box and OK as the default button.
class OkDialog : public QDialog {
public:
    OkDialog()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
};

QString Shown(const QWidget& w)
{
    return w.isVisible() ? QStringLiteral("still shown") : QStringLiteral("hidden");
}

struct Case {
    const char* name;
    std::function<QString()> show; // what the window left: its answer, and whether it is still up
    QString expected;
};

std::vector<Case> Cases()
{
    auto inputBox = [](bool modal) {
        return [modal] {
            QString result = "before";
            const bool cancelled = modGoodInputBox::GoodInputBox("Name:", "Input", "Corvane4", 0, result, nullptr, {}, modal);
            return (cancelled ? QStringLiteral("cancelled") : QStringLiteral("answered")) + " '" + result + "'";
        };
    };
    auto presented = [](bool modal) {
        return [modal] {
            QWidget w;
            w.setLayout(new QVBoxLayout);
            w.layout()->addWidget(new QLineEdit(&w));
            DialogPresenter::Present(w, modal);
            return Shown(w);
        };
    };
    return {
        {"the program's input box", inputBox(true), "cancelled ''"},
        {"the program's input box, waited for without modality", inputBox(false), "cancelled ''"},
        {"a dialog with OK as its default, through the presenter",
         [] {
             OkDialog w;
             DialogPresenter::Present(w, true);
             return Shown(w) + (w.result() == QDialog::Accepted ? " accepted" : " rejected");
         },
         "hidden rejected"},
        {"a window shown modally through the presenter", presented(true), "hidden"},
        {"a window waited for through the presenter", presented(false), "hidden"},
        {"a dialog run as a modal window of the profiles",
         [] {
             OkDialog w;
             const int result = ModalWindowFN::Run(w);
             return Shown(w) + (result == QDialog::Accepted ? " accepted" : " rejected");
         },
         "hidden rejected"},
    };
}

} // namespace

// SIGTERM or SIGINT while one of the program's windows waits for an answer ends it as its
// Cancel would: the window goes, and what was typed into it is not taken. Once a signal has
// come, none of them is shown.
TEST(StopSignalWindows, AStopSignalEndsEveryWaitingWindowAsCancelled)
{
    bftest::TempDataRoot root;
    platform::InstallUi(std::make_shared<platform::QtUiService>());
    for (const Case& c : Cases()) {
        {
            bool seen = false;
            ProgramStopSignal stop;
            QTimer::singleShot(0, [&seen] {
                for (int i = 0; i < 300 && !seen; ++i) {
                    QWidget* up = QApplication::activeModalWidget();
                    if (!up)
                        for (QWidget* top : QApplication::topLevelWidgets())
                            if (top->isVisible() && top->findChild<QLineEdit*>())
                                up = top;
                    if (up) {
                        seen = true;
                        if (auto* edit = up->findChild<QLineEdit*>())
                            QTest::keyClicks(edit, "typed");
                        ::raise(SIGTERM);
                        return;
                    }
                    QTest::qWait(10);
                }
            });
            EXPECT_EQ(c.show().toStdString(), c.expected.toStdString()) << c.name << ", ended by the signal";
            EXPECT_TRUE(seen) << c.name;
            EXPECT_EQ(platform::StopSignals::Received(), SIGTERM) << c.name;
        }
        {
            bool seen = false;
            ProgramStopSignal stop;
            ::raise(SIGTERM);
            QCoreApplication::processEvents();
            QTimer::singleShot(0, [&seen] {
                for (int i = 0; i < 10 && !seen; ++i) {
                    for (QWidget* top : QApplication::topLevelWidgets())
                        if (top->isVisible() && top->findChild<QLineEdit*>()) {
                            seen = true;
                            // Shown against the rule: taken away again so the test goes on.
                            top->hide();
                            return;
                        }
                    QTest::qWait(10);
                }
            });
            EXPECT_EQ(c.show().toStdString(), c.expected.toStdString()) << c.name << ", after the signal";
            QTest::qWait(20);
            EXPECT_FALSE(seen) << c.name << ": nothing is shown once a stop was asked for";
        }
    }
    platform::InstallUi(root.UiPtr());
}

// With nobody watching, a modal window of the profiles is answered by its default button;
// once a stop signal has come it is not shown, and reads as cancelled.
TEST(StopSignalWindows, NobodyWatchingAModalWindowAnswersByItsDefaultUntilAStopSignal)
{
    bftest::TempDataRoot root;
    platform::InstallUi(std::make_shared<platform::SilentUiService>());
    struct ShowCounter : QObject {
        int shown = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                ++shown;
            return QObject::eventFilter(o, e);
        }
    };
    for (const bool stopped : {false, true}) {
        ProgramStopSignal stop;
        if (stopped) {
            ::raise(SIGTERM);
            QCoreApplication::processEvents();
        }
        OkDialog w;
        ShowCounter counter;
        w.installEventFilter(&counter);
        EXPECT_EQ(ModalWindowFN::Run(w), stopped ? QDialog::Rejected : QDialog::Accepted) << stopped;
        EXPECT_EQ(counter.shown, stopped ? 0 : 1) << stopped;
        EXPECT_FALSE(w.isVisible()) << stopped;
    }
    platform::InstallUi(root.UiPtr());
}
