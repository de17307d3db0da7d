// A file imported in its own format is copied into the audiowall by the engine, which reports
// its progress to its listeners; the wizard's current bar follows those reports.
#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"

#include "breakfill/audio_import/frmImportAudio.h"
#include "controls/render/uHoverButton.h"
#include "platform/directory/IDirectoryEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using importtest::TonePcm;
using importtest::Wall;

namespace {

// Hears every report the engine gives while attached.
struct Listener : IAudioCallback {
    struct Report {
        char stage; // 's'tart, 'p'rogress, 'e'nd
        qint32 kind;
        QString text;
        qint32 percent;
    };
    std::vector<Report> reports;
    bool cancelAt50 = false;
    void ProgressStart(qint32 kind, const QString& text) override { reports.push_back({'s', kind, text, 0}); }
    void Progress2(qint32 kind, const QString& text, qint16 percent, bool& cancel) override
    {
        reports.push_back({'p', kind, text, percent});
        if (cancelAt50 && percent >= 50)
            cancel = true;
    }
    void ProgressEnd(qint32 kind, const QString& text) override { reports.push_back({'e', kind, text, 100}); }
};

class EngineProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        in = root.File("in");
        QDir().mkpath(in);
        // Five seconds of stereo: over a megabyte, so the copy passes many percents.
        song = in + "/Long Song.wav";
        ASSERT_TRUE(importtest::WriteWav(song, 44100, 2, TonePcm(44100, 2, 5.0, 440)));
        user = std::make_shared<IDirectoryEntry>();
    }
    void press(QWidget* w) { importtest::Press(w); }
    bftest::TempDataRoot root;
    Wall w{root};
    std::shared_ptr<IDirectoryEntry> user;
    QString in, song;
};

} // namespace

TEST_F(EngineProgress, AFileImportMovesTheWizardsBarThroughTheEnginesReports)
{
    frmImportAudio f(*w.Audio, user);
    f.Wizard().CanEditCart = [](const QString&) { return true; };
    f.Wizard().LogEvent = [](qint32, qint32, const QString&, const QString&, qint32) {};
    ASSERT_TRUE(f.Prepare(2, song));
    f.show();
    QApplication::processEvents();
    Listener spy;
    w.Audio->AttachCallback(&spy);
    std::vector<int> bar;
    QObject::connect(f.prgCurrent, &QProgressBar::valueChanged, &f, [&](int v) { bar.push_back(v); });
    press(f.ctlWizard->cmdNext()); // the cart page
    press(f.ctlWizard->cmdNext()); // the format page: the audio goes in as it is
    press(f.optAudioFormatLeave);
    for (QCheckBox* c : {f.chkNormalise, f.chkFileAutoTop, f.chkFileAutoCrop})
        if (c && c->isVisible() && c->isChecked())
            press(c);
    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(f.ctlWizard->CurrentPage()->PageReference(), cImportAudioWizard::PageSummary);
    root.Ui().QueueAnswer(platform::vbYes);
    bar.clear();
    press(f.ctlWizard->cmdNext());
    w.Audio->DetachCallback(&spy);
    ASSERT_EQ(f.Wizard().mlImportedCount, 1) << f.Wizard().txtResults.toStdString();

    // The engine: a start, whole percents rising to 100, an end, all of the import's kind.
    ASSERT_GE(spy.reports.size(), 3u);
    EXPECT_EQ(spy.reports.front().stage, 's');
    EXPECT_EQ(spy.reports.back().stage, 'e');
    std::vector<int> percents;
    for (const auto& r : spy.reports) {
        EXPECT_EQ(r.kind, IAudioCallback::kImportProgress);
        EXPECT_EQ(r.text, "Importing 'Long Song.wav'");
        if (r.stage == 'p')
            percents.push_back(r.percent);
    }
    ASSERT_GE(percents.size(), 10u) << "a long copy reports as it goes";
    EXPECT_LE(percents.size(), 100u) << "no more than one report a percent";
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end()) << "each percent once";
    EXPECT_EQ(percents.back(), 100);

    // The bar went through the reported percents on its way.
    int seen = 0;
    for (int p : percents)
        if (std::find(bar.begin(), bar.end(), p) != bar.end())
            ++seen;
    EXPECT_EQ(seen, int(percents.size()));
    EXPECT_EQ(f.prgCurrent->value(), 100);
}

TEST_F(EngineProgress, AListenersCancelStopsTheCopyAndLeavesNoFile)
{
    Listener spy;
    spy.cancelAt50 = true;
    w.Audio->AttachCallback(&spy);
    const QString to = root.File("copy.wav");
    EXPECT_FALSE(w.Audio->CopyImportedAudio(song, to, "Importing 'Long Song.wav'"));
    EXPECT_FALSE(QFile::exists(to));
    ASSERT_FALSE(spy.reports.empty());
    EXPECT_EQ(spy.reports.back().stage, 'e');
    EXPECT_LT(spy.reports[spy.reports.size() - 2].percent, 60) << "the copy stopped soon after the cancel";

    // Detached, it hears nothing, and an unreadable source fails cleanly.
    w.Audio->DetachCallback(&spy);
    spy.reports.clear();
    spy.cancelAt50 = false;
    EXPECT_TRUE(w.Audio->CopyImportedAudio(song, to, "x"));
    EXPECT_EQ(QFile(to).size(), QFile(song).size());
    EXPECT_TRUE(spy.reports.empty());
    EXPECT_FALSE(w.Audio->CopyImportedAudio(root.File("missing.wav"), root.File("other.wav"), "x"));
    EXPECT_FALSE(QFile::exists(root.File("other.wav")));
}
