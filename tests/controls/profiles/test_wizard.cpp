/*
 * Drives the wizard control and its page objects through their public calls and button signals,
 * and checks where the wizard stands afterwards. The page-flow tests build a Host, whose form
 * holds the wizard and the page frames, then add its pages and move the wizard, comparing the
 * current page reference and the recorded event strings. Pages have to be added before a move can
 * reach them, and events are cleared after setup wherever an exact list is compared. The layout
 * test works on plain numbers without a widget, while the skip-intro test also goes through the
 * settings store.
 */
#include "controls/profiles/ProfilesFN.h"
#include "controls/profiles/cWizardPage.h"
#include "controls/profiles/uWizard.h"
#include "controls/render/cPropertyBag.h"
#include "controls/render/uHoverButton.h"
#include "platform/registry/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using platform::Hive;
using platform::SettingsStore;

namespace {

// A host form with the wizard and three page frames of different sizes.
struct Host {
    // The form is the Qt parent of the wizard and the frames and deletes them, so the raw pointers
    // below own nothing. Declared first, it is destroyed last, after the page pointers have been
    // dropped.
    QWidget form;
    uWizard* wizard;
    std::vector<QFrame*> frames;
    std::vector<cWizardPagePtr> pages;
    QStringList events;

    explicit Host(int pageCount = 3)
    {
        form.resize(900, 700);
        wizard = new uWizard(&form);
        wizard->move(30, 20);
        for (int i = 1; i <= pageCount; ++i) {
            auto* frame = new QFrame(&form);
            // Width grows while height shrinks: the frames are 420x280, 440x270 and 460x260. The
            // widest frame is therefore not the tallest, and a wizard that took both sizes from a
            // single page would fail the size checks.
            frame->resize(400 + 20 * i, 250 + 10 * (4 - i));
            frames.push_back(frame);
            auto page = std::make_shared<cWizardPage>();
            page->SetPageReference(i);
            page->SetHeadline(QString("Headline %1").arg(i));
            page->SetSubHeadline(QString("Sub %1").arg(i));
            page->SetPageFrame(frame);
            pages.push_back(page);
        }
        // Notes each announced move as "from>to direction", with -1 for a null page. Connected in
        // the constructor, it runs before handlers that a test adds later, because Qt calls direct
        // connections in the order they were made; it therefore sees the target before a redirect.
        // The recorders capture this, so a Host has to stay at its address.
        QObject::connect(wizard, &uWizard::PageChanging,
                         [this](cWizardPagePtr& cur, cWizardPagePtr& next, enWizDirection& dir, bool&) {
                             events << QString("Changing %1>%2 %3")
                                           .arg(cur ? cur->PageReference() : -1)
                                           .arg(next ? next->PageReference() : -1)
                                           .arg(dir);
                         });
        QObject::connect(wizard, &uWizard::PageChanged, [this](cWizardPagePtr& cur, enWizDirection& dir) {
            events << QString("Changed %1 %2").arg(cur->PageReference()).arg(dir);
        });
        QObject::connect(wizard, &uWizard::Finished,
                         [this](bool& early) { events << QString("Finished %1").arg(early ? "early" : "done"); });
    }
    // ASSERT_TRUE returns from the function it stands in, which is why this one returns void. A
    // refused page ends addAll but not the calling test, whose later checks then run with fewer
    // pages.
    void addAll()
    {
        for (auto& p : pages)
            ASSERT_TRUE(wizard->AddPage(p));
    }
    // The built-in pages have fixed references, 0 for the welcome page and 65535 for the finish
    // page; host pages are numbered from 1.
    qint32 ref() const { return wizard->CurrentPage()->PageReference(); }
};

} // namespace

TEST(cWizardPage, DefaultsAndCopy)
{
    cWizardPage page;
    EXPECT_TRUE(page.BackVisible() && page.BackEnabled() && page.NextVisible() && page.NextEnabled() &&
                page.CancelVisible() && page.CancelEnabled());
    EXPECT_TRUE(page.NextDefault());
    EXPECT_TRUE(page.CancelCancel());
    EXPECT_FALSE(page.BackDefault() || page.BackCancel() || page.NextCancel() || page.CancelDefault());
    EXPECT_EQ(page.BackCaption(), "< &Back");
    EXPECT_EQ(page.NextCaption(), "&Next >");
    EXPECT_EQ(page.CancelCaption(), "&Cancel");
    EXPECT_EQ(page.PageIndex(), -1);

    Host host(1);
    cWizardPagePtr p = host.pages[0];
    p->SetNextVisible(false);
    p->SetBackVisible(false);
    p->SetUserData("data");
    p->SetNextCaption("Go");
    p->SetCancelEnabled(false);
    p->SetPageIcon(QPixmap(8, 8));
    // Adding gives the page an index, so the -1 found on the copy below proves that Copy resets it
    // and did not just carry over an untouched value.
    ASSERT_TRUE(host.wizard->AddPage(p));
    cWizardPagePtr c = p->Copy();
    // Copy keeps captions, user data and enabled flags but switches the visible flags back on:
    // Next and Back were hidden on p and are shown on c.
    EXPECT_TRUE(c->NextVisible());
    EXPECT_TRUE(c->BackVisible());
    EXPECT_EQ(c->PageIndex(), -1);
    EXPECT_EQ(c->PageReference(), 1);
    EXPECT_EQ(c->UserData(), "data");
    EXPECT_EQ(c->NextCaption(), "Go");
    EXPECT_FALSE(c->CancelEnabled());
    EXPECT_EQ(c->Headline(), "Headline 1");
    // Both pages refer to the same frame widget, and the equal cache keys show that they share the
    // icon's pixmap data too.
    EXPECT_EQ(c->PageFrame(), p->PageFrame());
    EXPECT_EQ(c->PageIcon().cacheKey(), p->PageIcon().cacheKey());
    EXPECT_TRUE(host.wizard->AddPage(c)); // a copy can be added
}

TEST(uWizard, ButtonLayout)
{
    struct Case { qint32 width, height; qint32 cancel, next, back; qint32 icon; qint32 frameH; };
    // The expected values keep fixed distances from the right and bottom edges. For 7155 x 5025,
    // Cancel is at 7155 - 1303 = 5852, Next at 5852 - 1308 = 4544, Back at 4544 - 1200 = 3344 and
    // the icon at 7155 - 765 = 6390; the frame is 5025 - 570 = 4455 high. The second row keeps the
    // same distances.
    const Case cases[] = {
        {7155, 5025, 5852, 4544, 3344, 6390, 4455},
        {9000, 6000, 7697, 6389, 5189, 8235, 5430},
    };
    for (const Case& c : cases) {
        const tyWizardLayout l = uWizard::ComputeLayout(c.width, c.height);
        EXPECT_EQ(l.CancelLeft, c.cancel);
        EXPECT_EQ(l.NextLeft, c.next);
        EXPECT_EQ(l.BackLeft, c.back);
        EXPECT_EQ(l.BackLeft + uWizard::ButtonWidth, l.NextLeft) << "Back touches Next";
        EXPECT_EQ(l.HelpLeft, 108);
        EXPECT_EQ(l.IconLeft, c.icon);
        EXPECT_EQ(l.HeadlineWidth, c.icon - 540 - 60);
        EXPECT_EQ(l.SubHeadlineWidth, c.icon - 780 - 60);
        EXPECT_EQ(l.FrameWidth, c.width);
        EXPECT_EQ(l.FrameHeight, c.frameH);
        EXPECT_EQ(l.SkipTop, c.frameH - 375);
        EXPECT_EQ(l.CapIntroductionWidth, c.width - 2220);
        EXPECT_EQ(l.FinishedDescWidth, c.width - 2400);
    }
    // Smaller than the margins: nothing negative where a width is set.
    const tyWizardLayout tiny = uWizard::ComputeLayout(300, 200);
    // Without the lower bound the headline width would be 300 - 765 - 600 = -1065 and the frame
    // height 200 - 570 = -370.
    EXPECT_EQ(tiny.HeadlineWidth, 0);
    EXPECT_EQ(tiny.FrameHeight, 0);
    EXPECT_EQ(tiny.IntroductionWidth, 0);
}

TEST(uWizard, StartSizesToTheLargestPageAndWalksForwardAndBack)
{
    Host host;
    host.addAll();
    // The three host pages go between the welcome and finish pages, so the count is 3 + 2 = 5. The
    // welcome page has index 0, which puts pages[2] at 3 and the finish page at 4.
    EXPECT_EQ(host.wizard->PageCount(), 5);
    EXPECT_EQ(host.pages[2]->PageIndex(), 3);
    EXPECT_EQ(host.wizard->GetLastPage()->PageIndex(), 4);
    host.events.clear();
    host.wizard->StartWizard();
    // The width is that of the third frame, 460, and the 280 in the height is that of the first.
    // The 57 is also the distance from the wizard's top to a shown host frame, checked further
    // down.
    EXPECT_EQ(host.wizard->width(), 460);
    EXPECT_EQ(host.wizard->height(), 38 + 57 + 280);
    // No settings key has been given, so the skip box is not offered. isVisibleTo tells whether a
    // widget would show if that ancestor did; isVisible would be false for everything, as the form
    // is never shown in this test.
    EXPECT_FALSE(host.wizard->chkSkipIntro()->isVisibleTo(host.wizard->fraFirstFrame()));
    EXPECT_EQ(host.ref(), 0);
    EXPECT_TRUE(host.wizard->picHeadline()->isHidden());
    EXPECT_FALSE(host.wizard->cmdBack()->isEnabled());

    host.wizard->MoveBackPage(); // nothing on the welcome page
    // Emitting the button's signal runs the wizard's click handling without any mouse events or a
    // shown window.
    emit host.wizard->cmdNext()->Click();
    EXPECT_EQ(host.ref(), 1);
    EXPECT_FALSE(host.wizard->picHeadline()->isHidden());
    EXPECT_EQ(host.wizard->lblCurrentHeadline()->text(), "Headline 1");
    EXPECT_EQ(host.wizard->lblCurrentSubHeadline()->text(), "Sub 1");
    // The host frame stands under the headline bar at the wizard's place on the form.
    EXPECT_EQ(host.frames[0]->pos(), QPoint(30, 20 + 57));
    EXPECT_TRUE(host.frames[0]->isVisibleTo(&host.form));
    EXPECT_FALSE(host.wizard->fraFirstFrame()->isVisibleTo(host.wizard));
    // A page that is left is moved 667 to the left as well as hidden. The same shift gives 30 -
    // 667 for the second host frame below, since a host frame starts from the wizard's x on the
    // form, 30.
    EXPECT_EQ(host.wizard->fraFirstFrame()->x(), -667);

    emit host.wizard->cmdNext()->Click();
    emit host.wizard->cmdBack()->Click();
    EXPECT_EQ(host.ref(), 1);
    EXPECT_EQ(host.frames[1]->x(), 30 - 667);
    // Starting announces a move from the welcome page to itself, and the MoveBackPage call made
    // there leaves no entry. The last number is the direction, 0 for forward and 1 for back.
    EXPECT_EQ(host.events, QStringList({"Changing 0>0 0", "Changed 0 0", "Changing 0>1 0", "Changed 1 0",
                                        "Changing 1>2 0", "Changed 2 0", "Changing 2>1 1", "Changed 1 1"}));
}

TEST(uWizard, FinishPageAndFinishedEvents)
{
    Host host(1);
    host.addAll();
    host.wizard->StartWizard();
    host.wizard->MoveNextPage();
    host.wizard->MoveNextPage();
    EXPECT_EQ(host.ref(), 65535);
    EXPECT_TRUE(host.wizard->picHeadline()->isHidden());
    EXPECT_FALSE(host.wizard->cmdBack()->isEnabled());
    EXPECT_FALSE(host.wizard->cmdCancel()->isEnabled());
    EXPECT_EQ(host.wizard->cmdNext()->Caption(), "&Finish");
    host.events.clear();
    // On the finish page the Next button no longer moves the wizard: it raises Finished with the
    // flag false, and the page stays.
    emit host.wizard->cmdNext()->Click();
    EXPECT_EQ(host.ref(), 65535);
    EXPECT_EQ(host.events, QStringList({"Finished done"}));
    host.events.clear();
    // The signal is emitted directly, so it arrives although the button was found disabled above.
    // Cancel raises Finished with the flag true, which the recorder writes as "early".
    emit host.wizard->cmdCancel()->Click();
    EXPECT_EQ(host.events, QStringList({"Finished early"}));
}

TEST(uWizard, ButtonsFollowThePageRoles)
{
    Host host(1);
    cWizardPagePtr p = host.pages[0];
    p->SetNextDefault(false);
    p->SetBackDefault(true);
    p->SetCancelCancel(true);
    p->SetNextCancel(true); // applied after Cancel, so Next keeps the role
    p->SetBackCaption("Prev");
    p->SetNextVisible(false);
    host.addAll();
    host.wizard->StartWizard();
    host.wizard->MoveNextPage();
    EXPECT_EQ(host.wizard->DefaultButton(), host.wizard->cmdBack());
    // Next keeps the cancel role even though the page hides it, so roles and visibility are
    // applied independently.
    EXPECT_EQ(host.wizard->CancelButton(), host.wizard->cmdNext());
    EXPECT_EQ(host.wizard->cmdBack()->Caption(), "Prev");
    EXPECT_TRUE(host.wizard->cmdNext()->isHidden());
    // Enter presses the default button.
    host.form.show();
    // Back is the default button here, so Return leads from page 1 back to the welcome page,
    // reference 0.
    QTest::keyClick(host.wizard, Qt::Key_Return);
    EXPECT_EQ(host.ref(), 0);

    // The host's own switches change the buttons only until the next display.
    host.wizard->SetNextEnabled(false);
    EXPECT_FALSE(host.wizard->NextEnabled());
    // Displaying a page applies that page's own flags and roles, which overrides the switch just
    // set on the wizard. The welcome page has Next as its default, so that role leaves Back as
    // well.
    host.wizard->DisplayPage(host.wizard->GetFirstPage(), Forward);
    EXPECT_TRUE(host.wizard->NextEnabled());
    EXPECT_EQ(host.wizard->DefaultButton(), host.wizard->cmdNext());
}

TEST(uWizard, PageChangingHandlerCanCancelOrRedirect)
{
    Host host;
    host.addAll();
    host.wizard->StartWizard();
    host.wizard->MoveNextPage();
    // The handler captures both variables by reference, so the assignments further down change
    // what the same connection does.
    bool cancel = true;
    cWizardPagePtr redirect;
    QObject::connect(host.wizard, &uWizard::PageChanging,
                     [&](cWizardPagePtr&, cWizardPagePtr& next, enWizDirection&, bool& c) {
                         c = cancel;
                         if (redirect)
                             next = redirect;
                     });
    host.events.clear();
    // A cancelled move returns false, leaves the current page and its frame in place and raises no
    // PageChanged.
    EXPECT_FALSE(host.wizard->DisplayPage(host.pages[2], Forward));
    EXPECT_EQ(host.ref(), 1);
    EXPECT_TRUE(host.frames[0]->isVisibleTo(&host.form));
    EXPECT_EQ(host.events, QStringList({"Changing 1>3 0"}));

    cancel = false;
    redirect = host.pages[1];
    host.events.clear();
    // Page 3 is asked for, and the handler puts page 2 into next. The recorder ran earlier and
    // still notes 1>3, while PageChanged reports the page actually reached, 2.
    EXPECT_TRUE(host.wizard->DisplayPage(host.pages[2], Forward));
    EXPECT_EQ(host.ref(), 2);
    EXPECT_EQ(host.events, QStringList({"Changing 1>3 0", "Changed 2 0"}));
}

TEST(uWizard, HandlerErrorsAreIgnored)
{
    Host host(1);
    host.addAll();
    QObject::connect(host.wizard, &uWizard::PageChanged,
                     [](cWizardPagePtr&, enWizDirection&) { throw std::runtime_error("host failed"); });
    // The throwing handler neither stops nor undoes the move: the call returns true and page 1 is
    // current. The exception has to be caught inside the wizard, or it would end this test.
    EXPECT_TRUE(host.wizard->DisplayPage(host.pages[0], Forward));
    EXPECT_EQ(host.ref(), 1);
}

TEST(uWizard, RefusedPages)
{
    Host host(2);
    // This page has a frame but is never added, so being out of the list is what gets it refused.
    auto never = std::make_shared<cWizardPage>();
    never->SetPageFrame(host.frames[1]);
    host.wizard->StartWizard();
    host.events.clear();
    EXPECT_FALSE(host.wizard->DisplayPage(never, Forward));
    // PageChanging is raised before the refusal. The second 0 is the unset reference of this page,
    // not the welcome page.
    EXPECT_EQ(host.events, QStringList({"Changing 0>0 0"}));
    EXPECT_FALSE(host.wizard->DisplayPage(nullptr, Forward));
    EXPECT_FALSE(host.wizard->AddPage(std::make_shared<cWizardPage>())); // no frame
    EXPECT_FALSE(host.wizard->AddPage(nullptr));

    host.addAll();
    EXPECT_FALSE(host.wizard->AddPage(host.pages[0])); // only once
    host.wizard->ClearPages();
    // ClearPages drops the host pages and keeps the two built-in ones, so the finish page moves
    // from index 3 to 1.
    EXPECT_EQ(host.wizard->PageCount(), 2);
    EXPECT_EQ(host.wizard->GetLastPage()->PageIndex(), 1);
    EXPECT_EQ(host.pages[1]->PageIndex(), 2); // keeps its place
    // A page that was taken once is refused even after clearing. A Copy, whose index is back at
    // -1, was accepted in the cWizardPage test.
    EXPECT_FALSE(host.wizard->AddPage(host.pages[1]));
    EXPECT_FALSE(host.wizard->DisplayPage(host.pages[1], Forward)); // no longer in the list
    EXPECT_EQ(host.wizard->CurrentPlace(), 0);
}

TEST(uWizard, FindPage)
{
    Host host(2);
    host.pages[1]->SetUserData("Files");
    host.addAll();
    EXPECT_EQ(host.wizard->FindPage(65535, ""), host.wizard->GetLastPage());
    EXPECT_EQ(host.wizard->FindPage(0, ""), host.wizard->GetFirstPage());
    EXPECT_EQ(host.wizard->FindPage(2, "Files"), host.pages[1]);
    // Reference and user data must both match, and the data is compared with case: page 2 exists,
    // but "files" is not "Files".
    EXPECT_EQ(host.wizard->FindPage(2, "files"), nullptr);
    EXPECT_EQ(host.wizard->FindPage(2, ""), nullptr);
}

TEST(uWizard, SkipIntroFlag)
{
    bftest::TempDataRoot root;
    const QString key = "Software\\Velmora\\Corvane v3\\Audio\\ImportWizard\\SkipIntro";
    auto& s = SettingsStore::Instance();
    struct Case { int stored; int pages; qint32 expected; };
    // A stored -1 stands for removing the value. Only 1 skips the intro: with two host pages the
    // wizard lands on page 1, with none it goes straight to the finish page, 65535. A stored 2
    // counts as off and leaves the box unticked.
    const Case cases[] = {{-1, 2, 0}, {0, 2, 0}, {1, 2, 1}, {1, 0, 65535}, {2, 2, 0}};
    for (const Case& c : cases) {
        if (c.stored < 0)
            s.DeleteValue(Hive::LocalMachine, key, "SkipIntro");
        else
            s.SetDword(Hive::LocalMachine, key, "SkipIntro", c.stored);
        Host host(c.pages);
        host.addAll();
        // The key has to be known before StartWizard, which chooses the landing page by the stored
        // value.
        host.wizard->SetSkipIntroRegKey(key);
        host.wizard->StartWizard();
        EXPECT_EQ(host.ref(), c.expected) << c.stored << " " << c.pages;
        EXPECT_EQ(host.wizard->chkSkipIntro()->isChecked(), c.stored == 1);
        EXPECT_FALSE(host.wizard->chkSkipIntro()->isHidden());
    }
    // The last case left 2 in the store, so the box starts unticked and the first click ticks it.
    Host host(1);
    host.wizard->SetSkipIntroRegKey(key);
    host.wizard->StartWizard();
    host.form.show();
    host.wizard->chkSkipIntro()->click(); // ticks
    // The 9 differs from both values checked here, so it cannot be what makes either check pass.
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, key, "SkipIntro", 9), 1u);
    host.wizard->chkSkipIntro()->click();
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, key, "SkipIntro", 9), 0u);
}

TEST(uWizard, TextsAndSavedProperties)
{
    uWizard w;
    EXPECT_EQ(w.WelcomeHeadline(), "Introduction");
    EXPECT_EQ(w.WelcomeSubHeadline(), "An Introduction to Velmora Wizarding");
    EXPECT_EQ(w.FinishSubHeadline(), "You have completed the Velmora Wizard");
    EXPECT_FALSE(w.HelpVisible());
    w.SetFinishHeadline("All done");
    EXPECT_EQ(w.GetLastPage()->Headline(), "All done");
    // The setter has to reach both the page object and the label on the finish panel. The label is
    // looked up by its object name, so renaming it breaks this line.
    EXPECT_EQ(w.findChild<QLabel*>("lblFinishedCap")->text(), "All done");

    cPropertyBag bag;
    w.SetHelpVisible(true);
    w.WriteProperties(bag);
    // WelcomeHeadline still has its default and is left out of the bag. WelcomeSubHeadline is
    // unchanged too but is written, because reading falls back to an empty text for it, as the
    // fresh wizard below shows; left out, it would come back blank after loading.
    EXPECT_FALSE(bag.Contains("WelcomeHeadline"));
    EXPECT_TRUE(bag.Contains("WelcomeSubHeadline"));
    EXPECT_EQ(bag.ReadProperty("FinishHeadline").toString(), "All done");
    EXPECT_TRUE(bag.ReadProperty("HelpVisible").toBool());

    uWizard loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.FinishHeadline(), "All done");
    EXPECT_EQ(loaded.WelcomeSubHeadline(), "An Introduction to Velmora Wizarding");
    EXPECT_TRUE(loaded.HelpVisible());
    // Loading has to update the button itself as well as the stored property.
    EXPECT_FALSE(loaded.cmdHelp()->isHidden());
    cPropertyBag empty;
    uWizard fresh;
    fresh.ReadProperties(empty);
    EXPECT_EQ(fresh.WelcomeSubHeadline(), "");
    EXPECT_EQ(fresh.FinishHeadline(), "Finished");
}
