// Every road of closing the program (the main window's close box, File > Exit, "Login as a
// different User", "Change Station Database") taken again and again while a window is busy with
// a job that reports to it: each is refused with the wait message, the program runs on, the
// job finishes in its window and leaves whole files behind.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/adverts/cAdvert.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "breakfill/scheduling/AdLogViewerFN.h"
#include "breakfill/scheduling/frmSchedule.h"
#include "controls/render/uDateRange.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/PcmWave.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IAudiowallSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/playout/cListItem.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/tools/SampleWeek.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "services/WindowClosing.h"
#include "tests/support/ToneCart.h"
#include "tests/support/WideScreen.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>

// The macro stands at file scope, outside the test, because the screen is a property of the whole
// test program and not of a single Station.
BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// The sample week, the advert dates and the schedule range all start here. The day files expected
// below, 20270104.log to 20270110.log, are this Monday and the six days after it, so moving the
// date means renaming them too.
const QDate kMonday(2027, 1, 4);

// A new road needs a case in nameOf and in take, and a place in the list that the test loops over.
enum class Road { CloseBox, FileExit, Login, ChangeDatabase };

const char* nameOf(Road r)
{
    switch (r) {
    case Road::CloseBox:
        return "the main window's close box";
    case Road::FileExit:
        return "File > Exit";
    case Road::Login:
        return "Login as a different User";
    case Road::ChangeDatabase:
        return "Change Station Database";
    }
    return "";
}

// Each road runs to its end inside this call, so the caller can look at the main window straight
// afterwards. The close box goes through QWidget::close; the others trigger the menu entry itself,
// so they pass through the same handlers as a click on it.
void take(frmMain& main, Road r)
{
    switch (r) {
    case Road::CloseBox:
        main.close();
        break;
    case Road::FileExit:
        main.Entry("mnuExit")->trigger();
        break;
    case Road::Login:
        main.Entry("mnuLogin")->trigger();
        break;
    case Road::ChangeDatabase:
        main.Entry("mnuChangeStationDatabase")->trigger();
        break;
    }
}

// Walks the tree depth first and returns the first item whose first column equals the text
// exactly, or null when there is none. With two nodes of the same text the upper one wins.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// The program with a scheduled sample week and an advert on air in every hour of it.
struct Station {
    // Declared before main, because members are initialised in this order and the reference below
    // is taken from program.main.
    bftest::StartedProgram program;
    frmMain& main = *program.main;
    // A constructor cannot use ASSERT, so each failed step simply returns and leaves this false.
    // It turns true only after the last advert is saved, and the test asserts it before it goes
    // on.
    bool ready = false;

    Station()
    {
        // A status of -1 is what a started program shows here; any other value, or a missing
        // database, ends the set-up.
        if (program.status != -1 || !Globals().gStationDatabase || !Globals().gAdvertDatabase)
            return;
        if (!platform::SampleWeek::Fill(*Globals().gStationDatabase, kMonday, 7).ok || !program.AddClient())
            return;
        // Zero stands for "not found" and is refused below, so that no advert is saved without a
        // contact. The loop does not stop at a match: with two entries of that name the last one
        // counts.
        qint32 contact = 0;
        for (const auto& e : Globals().gDirectory->AllEntries())
            if (e->FullName() == "Jane Gilroy")
                contact = e->Reference();
        cListItem* categories = Globals().gAdvertDatabase->Categories();
        if (!contact || !categories || categories->Count() < 1)
            return;
        // Gives "Bread Week 1" on cart 1001 up to "Bread Week 3" on cart 1003. The adverts report
        // is expected to list exactly these titles, and the day files to hold three entries an
        // hour.
        for (int i = 1; i <= 3; ++i) {
            cAdvert a;
            a.SetItemTitle(QString("Bread Week %1").arg(i));
            a.SetContactReference(contact);
            a.SetCategory(categories->Item(1)->ItemNumber());
            a.SetHDReference(1, QString::number(1000 + i));
            a.SetStartDate(cTimeFunctions::DayFromDate(kMonday));
            // Dates are day numbers with the time as a fraction. 0.99999 of a day is about 86399.1
            // seconds, so the advert runs into the last second of Sunday; the bare day number
            // would end it as Sunday begins.
            a.SetEndDate(cTimeFunctions::DayFromDate(kMonday.addDays(6)) + 0.99999);
            if (!Globals().gAdvertDatabase->SaveAdvert(&a))
                return;
        }
        ready = true;
    }
    // The day files of the week: each with its entries and the hours they fall in, and the
    // adverts pushed into the scheduled log.
    QString dayFiles() const
    {
        // The answer is one text, so that two runs compare with a single equality and a difference
        // shows which day it is in. Sorting the files by name keeps the lines in the same order
        // from run to run.
        QStringList out;
        const QDir logs(Globals().gStationDatabaseSettings->AdvertsLogsDirectory());
        for (const QString& name : logs.entryList({"*.log"}, QDir::Files, QDir::Name)) {
            const AdLogViewerFN::Display d = AdLogViewerFN::ReadDayFile(logs.filePath(name), 0, 0);
            QSet<QString> hours;
            int entries = 0;
            for (const AdLogViewerFN::Row& r : d.Rows)
                if (!r.IsSeparator()) {
                    ++entries;
                    // The first two characters of the time are the hour, and the set keeps each
                    // once: 72 entries at three an hour give 24 hours. A day with the right number
                    // of entries but an empty hour would therefore still show.
                    hours.insert(r.Time.left(2));
                }
            out << QString("%1: %2 entries in %3 hours, %4 unreadable lines")
                       .arg(name)
                       .arg(entries)
                       .arg(hours.size())
                       .arg(d.ForeignLines);
        }
        QSqlQuery q(Globals().gAdvertDatabase->Connection());
        q.exec("SELECT COUNT(*) FROM [Log] WHERE [ItemType]=4");
        // A query that yields no row gives -1, which keeps a failed query apart from a log with 0
        // adverts.
        out << QString("%1 advert rows in the scheduled log").arg(q.next() ? q.value(0).toInt() : -1);
        return out.join("\n");
    }
    // Opens the window from its menu entry and sets the whole sample week, from second 0 of Monday
    // to second 86399, the last one, of Sunday. Returns null when the menu entry opened no window.
    frmSchedule* openSchedule()
    {
        main.Entry("mnuAdvertsSend")->trigger();
        if (!frmSchedule::InstanceExists())
            return nullptr;
        frmSchedule& w = frmSchedule::Instance();
        tyDateTime start{cTimeFunctions::DayFromDate(kMonday), 0};
        tyDateTime end{cTimeFunctions::DayFromDate(kMonday.addDays(6)), 86399};
        w.ctlDateRange->SetStartDate(start);
        w.ctlDateRange->SetEndDate(end);
        return &w;
    }
};

// The road taken at every pause for events of the job while its window is busy.
struct RoadsWhileBusy {
    // The timer has an interval of 0, so it fires whenever the job lets events through. The job
    // names its window in "window"; until then, and whenever that window is not busy, a tick does
    // nothing. The flags are read by the test after the job has returned.
    frmMain& main;
    Road road;
    // A QPointer turns null when the window is destroyed, which is how a road that took the window
    // away is noticed.
    QPointer<QWidget> window;
    QTimer timer;
    int taken = 0;
    bool unloaded = false, windowGone = false, otherUser = false;

    RoadsWhileBusy(frmMain& m, Road r) : main(m), road(r)
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (!window || !WindowClosing::IsBusy(window))
                return;
            // Counted before the road is taken, and only while the window is busy, so the count
            // can later be held against the number of wait messages.
            ++taken;
            // The entry is held across the road and compared with the current one afterwards: a
            // log-out or another log-in both make the two differ.
            const auto user = Globals().gDirectory ? Globals().gDirectory->CurrentUser() : nullptr;
            take(main, road);
            // The flags only ever go from false to true, so one attempt that got through is still
            // seen after many that were refused.
            unloaded = unloaded || main.IsUnloaded();
            windowGone = windowGone || !window;
            const auto now = Globals().gDirectory ? Globals().gDirectory->CurrentUser() : nullptr;
            otherUser = otherUser || now != user;
        });
        timer.start();
    }
};

// A job is run once alone and once for each road, with a new Station each time, so neither
// function may rely on anything left from an earlier run.
struct Job {
    const char* name;
    // What the job leaves when nothing gets in its way.
    QString sound;
    // Starts the job in its window (the road timer runs meanwhile) and returns the window.
    std::function<QWidget*(Station&, RoadsWhileBusy&)> run;
    // What the finished job left, against the same job run without any road taken.
    std::function<QString(Station&, QWidget*)> result;
};

std::vector<Job> jobs()
{
    // The 72 entries of a day are 24 hours with three adverts each. The 1008 rows of the scheduled
    // log are counted over all seven days, which makes 144 a day.
    return {
        {"a scheduling run and its push",
         "succeeded\n"
         "20270104.log: 72 entries in 24 hours, 0 unreadable lines\n"
         "20270105.log: 72 entries in 24 hours, 0 unreadable lines\n"
         "20270106.log: 72 entries in 24 hours, 0 unreadable lines\n"
         "20270107.log: 72 entries in 24 hours, 0 unreadable lines\n"
         "20270108.log: 72 entries in 24 hours, 0 unreadable lines\n"
         "20270109.log: 72 entries in 24 hours, 0 unreadable lines\n"
         "20270110.log: 72 entries in 24 hours, 0 unreadable lines\n"
         "1008 advert rows in the scheduled log",
         [](Station& s, RoadsWhileBusy& roads) -> QWidget* {
             frmSchedule* w = s.openSchedule();
             if (!w)
                 return nullptr;
             // Set before the click, because the job runs while the click is being handled. Set
             // afterwards, the timer would find no window during the job and no road would be
             // taken.
             roads.window = w;
             QTest::mouseClick(w->cmdSchedule, Qt::LeftButton, {}, w->cmdSchedule->rect().center());
             return w;
         },
         [](Station& s, QWidget* w) {
             auto* schedule = qobject_cast<frmSchedule*>(w);
             return QString(schedule && schedule->LastOutcome().Succeeded() ? "succeeded\n" : "failed\n") +
                    s.dayFiles();
         }},
        {"an adverts report being gathered", "Bread Week 1|Bread Week 2|Bread Week 3",
         [](Station& s, RoadsWhileBusy& roads) -> QWidget* {
             QTreeWidgetItem* item = node(s.main.treeAdverts, "Show All Adverts");
             if (!item)
                 return nullptr;
             // The report is gathered as it opens: the road timer finds its window at once.
             QObject::connect(&roads.timer, &QTimer::timeout, [&roads] {
                 // This slot was connected after the one that takes the road, and slots run in the
                 // order of connection. The tick that finds the window therefore takes no road
                 // yet; the next one does.
                 if (!roads.window)
                     for (QWidget* w : ChildWindows::OpenWindows())
                         if (qobject_cast<frmAdvertsReport*>(w))
                             roads.window = w;
             });
             // OpenAdvertsNode is given no item, so the node has to be the current one before the
             // call.
             s.main.treeAdverts->setCurrentItem(item);
             s.main.OpenAdvertsNode();
             for (QWidget* w : ChildWindows::OpenWindows())
                 if (qobject_cast<frmAdvertsReport*>(w))
                     return w;
             return nullptr;
         },
         [](Station&, QWidget* w) {
             auto* report = qobject_cast<frmAdvertsReport*>(w);
             if (!report)
                 return QString("no report");
             QStringList rows;
             // The titles are joined in the order of the list, so a missing, doubled or misplaced
             // row changes the result.
             for (int i = 0; i < report->lvwAdverts->topLevelItemCount(); ++i)
                 rows << report->lvwAdverts->topLevelItem(i)->text(1);
             return rows.join("|");
         }},
        {"a long cart editor command (the extro search)", "extro 1.5, shown 1",
         [](Station&, RoadsWhileBusy& roads) -> QWidget* {
             auto& audio = *Globals().gPlayoutSystemAudio;
             if (!bftest::SaveToneCart(audio, "1001", "Song", 3.0))
                 return nullptr;
             // The second half silent: the search finds the extro at its start.
             const QString file = audio.CartAudioFileName("1001", afcWAV);
             platform::PcmWave wave;
             if (!platform::PcmWave::Read(file, wave))
                 return nullptr;
             // The replacement is as long as what it replaces, so the sound keeps its length of
             // 3.0 seconds. It falls silent halfway, at 1.5, which is the extro the search is
             // expected to find.
             const qsizetype half = wave.Samples.size() / 2;
             wave.Samples.replace(half, half, QByteArray(half, '\0'));
             if (!wave.Write(file))
                 return nullptr;
             audio.AudiowallSettings().SetAutoExtroValue(2);
             frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "1001", 3);
             if (!w)
                 return nullptr;
             // As with the schedule, the window must be known before the click that runs the
             // search.
             roads.window = w;
             w->hovAutoExtro->click();
             return w;
         },
         [](Station&, QWidget* w) {
             auto* editor = qobject_cast<frmFluvoEdit*>(w);
             if (!editor || !editor->Model().CurrentItem)
                 return QString("no editor");
             // One decimal absorbs small differences in where the search stops. The second number
             // is 1 while the editor is still on screen.
             return QString("extro %1, shown %2")
                 .arg(double(editor->Model().CurrentItem->Extro(1)), 0, 'f', 1)
                 .arg(editor->isVisible());
         }},
    };
}

} // namespace

TEST(ClosingWhileBusy, EveryRoadOfClosingTheProgramWaitsForTheJobAndTheJobFinishesWhole)
{
    for (const Job& job : jobs()) {
        // The job alone, for what it leaves when nothing gets in its way.
        QString expected;
        {
            // The inner block ends this Station before the first road starts its own; both work
            // through the same Globals.
            Station s;
            ASSERT_TRUE(s.ready) << job.name;
            RoadsWhileBusy none(s.main, Road::CloseBox);
            // Stopped before any event is handled, so the timer never fires and the road named
            // above plays no part.
            none.timer.stop();
            QWidget* w = job.run(s, none);
            ASSERT_NE(w, nullptr) << job.name;
            expected = job.result(s, w);
            // The job alone is held against the fixed text as well. Otherwise a job that fails the
            // same way with and without a road would pass.
            EXPECT_EQ(expected.toStdString(), job.sound.toStdString()) << job.name;
        }
        for (Road road : {Road::CloseBox, Road::FileExit, Road::Login, Road::ChangeDatabase}) {
            const std::string cell = std::string(job.name) + " / " + nameOf(road);
            Station s;
            ASSERT_TRUE(s.ready) << cell;
            const QString database = Globals().gAdvertDatabase->DatabaseInfo()->ShortName();
            RoadsWhileBusy roads(s.main, road);
            QPointer<QWidget> w = job.run(s, roads);
            roads.timer.stop();
            // With no road taken, the checks below would hold without having tested anything: 0
            // messages would equal 0 attempts.
            ASSERT_GT(roads.taken, 0) << cell << ": the job never paused for events";
            EXPECT_FALSE(roads.unloaded) << cell;
            EXPECT_FALSE(roads.windowGone) << cell;
            EXPECT_FALSE(roads.otherUser) << cell << ": nobody was logged out";
            ASSERT_FALSE(w.isNull()) << cell;
            EXPECT_FALSE(s.main.IsUnloaded()) << cell;
            EXPECT_TRUE(s.main.isVisible()) << cell << ": the program runs on";
            // One wait message for each attempt: five roads taken need five messages. Fewer would
            // mean a silent refusal, more a question asked twice.
            EXPECT_EQ(s.program.root.Ui().Messages().filter(WindowClosing::WaitText()).size(), roads.taken) << cell;
            EXPECT_EQ(Globals().gAdvertDatabase->DatabaseInfo()->ShortName(), database) << cell;
            EXPECT_EQ(job.result(s, w).toStdString(), expected.toStdString()) << cell;
            // Idle again, the road is open.
            QApplication::processEvents();
            // Only these two roads end in an unloaded main window, which is what is checked here;
            // the other two are not taken again.
            if (road == Road::CloseBox || road == Road::FileExit) {
                // Queued first, because a question would be asked and answered inside take.
                s.program.root.Ui().QueueAnswer(platform::vbNo); // an editor's question, if any
                take(s.main, road);
                EXPECT_TRUE(s.main.IsUnloaded()) << cell << ": closes once the job is over";
            }
        }
    }
}
