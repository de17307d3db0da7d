/*
 * Drives the contact windows as a user would, by typing, clicking and pressing keys, and checks
 * the outcome in three places: the window, the entry it was opened with and the directory read
 * again. A test logs in where saving needs it, makes entries in the directory and opens them
 * through ContactWindowsFN. Questions and messages go to a recording user interface, whose answers
 * must be queued before the action that asks. The chooser is a modal dialog, so a presenter
 * installed beforehand plays the user while ChooseContact is running. The layout arithmetic is
 * tested on its own at the end, without windows or a database.
 */
#include "breakfill/directory/ContactFN.h"
#include "breakfill/directory/ContactWindowsFN.h"
#include "breakfill/directory/frmChooseContact.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/directory/frmContactLayout.h"
#include "services/ChildWindows.h"
#include "services/cPrinterDevice.h"
#include "controls/dialogs/DialogPresenter.h"
#include "fixtures/AdvertTables.h"
#include "fixtures/StationFixture.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/dirctl/uContact.h"
#include "platform/dirctl/uContactsList.h"
#include "tests/support/CapturedStandardError.h"
#include "tests/support/GeometryCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QPlainTextEdit>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using advtest::AdvertDbTest;
using advtest::Engine;
using platform::vbCancel;
using platform::vbNo;
using platform::vbYes;

namespace {

class ContactWindowTest : public AdvertDbTest {
protected:
    void TearDown() override
    {
        // Windows are deleted and not closed, since closing one with edits would ask a question
        // that nobody answers. The cancel case and the refused saves show how such a window can
        // stay open.
        for (QWidget* w : ChildWindows::OpenWindows())
            delete w;
        // The advert opener and the presenter outlive a test, while the functions given to them
        // refer to its locals. Both are cleared here, so a test that stops early leaves nothing
        // dangling.
        ContactWindowsFN::SetAdvertOpener(nullptr);
        DialogPresenter::Install(nullptr);
        AdvertDbTest::TearDown();
    }

    // Saves a new user with exactly these rights and logs in as that user. The counter gives
    // manager1, manager2 and so on, so a test that logs in several times does not use a login name
    // twice.
    std::shared_ptr<IDirectoryEntry> logIn(quint32 rights)
    {
        auto user = Globals().gDirectory->NewEntry();
        user->SetFullName("Station Manager");
        user->SetLoginName(QStringLiteral("manager%1").arg(++mUsers));
        user->UserRights() = IUserRights(rights);
        user->SetUnattendedLogIn(true);
        EXPECT_TRUE(Globals().gDirectory->SaveEntry(0, *user));
        EXPECT_EQ(Globals().gDirectory->LogInEntry(user, 0, "Breakfill"), 0);
        return user;
    }
    // An owner makes the entry a personal contact and a login name makes it a user; with neither
    // it is a shared contact. What comes back is asked of the directory by reference after the
    // save, not the object that was filled in.
    std::shared_ptr<IDirectoryEntry> contact(const QString& name, qint32 owner = 0, const QString& login = {})
    {
        auto e = Globals().gDirectory->NewEntry();
        e->SetFullName(name);
        e->SetOwnerReference(owner);
        e->SetLoginName(login);
        EXPECT_TRUE(Globals().gDirectory->SaveEntry(0, *e));
        return Globals().gDirectory->Entry(e->Reference());
    }
    // Selects the old text first, so the typing replaces it. Because real keys are sent, the
    // control notices a change and marks itself as changed.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Reads the name from the directory, so a test can tell what was saved from what is merely
    // shown. An entry that is not found gives an empty name.
    static QString storedName(qint32 reference)
    {
        auto e = Globals().gDirectory->Entry(reference);
        return e ? e->FullName() : QString();
    }

    // Raised by each log-in. It also numbers the login names of contacts that are users, so those
    // differ from one case to the next.
    int mUsers = 0;
};

TEST_P(ContactWindowTest, SaveNeedsTheRightForTheKindOfEntry)
{
    // Two flags choose the kind of entry and the rights belong to whoever saves it. The cases show
    // that the rights do not stand in for one another: the shared right does not cover a personal
    // contact, nor the personal right a shared one.
    struct Case {
        const char* name;
        quint32 rights;
        bool personal;
        bool user;
        QString refusal; // empty: saved
    };
    const QString contacts = "You do not have the nescessary Security Permissions to save Contacts into the Directory";
    const QString personal = "You do not have the nescessary Security Permissions to save Personal Contacts into the Directory";
    const QString users = "You do not have the nescessary Security Permissions to save Users into the Directory";
    const Case cases[] = {
        {"shared contact with the right", IUserRights::urSaveContacts, false, false, {}},
        {"shared contact with only the personal right", IUserRights::urSavePersonalContacts, false, false, contacts},
        {"personal contact with only the shared right", IUserRights::urSaveContacts, true, false, personal},
        {"personal contact with the personal right", IUserRights::urSavePersonalContacts, true, false, {}},
        {"user without the users right", IUserRights::urSaveContacts, false, true, users},
        {"user with both rights", IUserRights::urSaveContacts | IUserRights::urSaveUsers, false, true, {}},
    };
    ASSERT_TRUE(OpenAdverts());
    for (const Case& c : cases) {
        auto me = logIn(c.rights);
        // The owner is the user just logged in, which makes the contact personal. For a user the
        // login name takes the count of log-ins, so the fifth case gets ann5 and the sixth ann6.
        auto entry = contact("Ann Smith", c.personal ? me->Reference() : 0,
                             c.user ? QStringLiteral("ann%1").arg(mUsers) : QString());
        frmContact* w = ContactWindowsFN::ShowContactWindow(entry, true);
        ASSERT_NE(w, nullptr) << c.name;
        type(w->ctlContact->txtFullName(), "Ann Jones");
        // Clears what earlier steps recorded, so the whole list of messages can be compared and an
        // extra message would fail too.
        mRoot.Ui().Clear();
        w->cmdOK->click();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(storedName(entry->Reference()), "Ann Jones") << c.name;
            EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << c.name;
        } else {
            EXPECT_EQ(storedName(entry->Reference()), "Ann Smith") << c.name;
            EXPECT_EQ(mRoot.Ui().Messages(), QStringList{c.refusal}) << c.name;
            EXPECT_TRUE(w->isVisible()) << c.name << ": the window stays open with its edits";
            EXPECT_EQ(w->ctlContact->txtFullName()->text(), "Ann Jones") << c.name;
            EXPECT_EQ(entry->FullName(), "Ann Smith") << c.name << ": the refused edit stays in the fields only";
            EXPECT_FALSE(entry->Changed()) << c.name;
            // The refused edit is still in the fields, so Cancel asks whether to save it. The
            // answer is queued before the click that raises the question.
            mRoot.Ui().QueueAnswer(vbNo);
            w->cmdCancel->click();
            EXPECT_EQ(entry->FullName(), "Ann Smith") << c.name << ": No keeps the entry as it was read";
        }
        // Lets the closing finish before the open windows are counted.
        QApplication::processEvents();
        EXPECT_TRUE(ChildWindows::OpenWindowsOf<frmContact>().isEmpty()) << c.name;
        // The next case needs a user with other rights, so this one is logged out first.
        Globals().gDirectory->LogOut();
    }
}

TEST_P(ContactWindowTest, EveryFieldKeepsItsHeightAndTakesWhatIsTypedIntoIt)
{
    // The program's client area: the window opens at two thirds of it.
    QMdiArea area;
    // Two thirds of 742 by 597 is about 494 by 398 pixels, a small size at which the fields
    // compete for height.
    area.resize(742, 597);
    area.show();
    // The area is a local of this test, so the pointer to it is taken back at the end, before the
    // area is destroyed.
    ChildWindows::SetClientArea(&area);
    ASSERT_TRUE(OpenAdverts());
    logIn(IUserRights::urSaveContacts);
    struct Case {
        const char* name;
        bool smallest;
    };
    for (const Case& c : {Case{"at the size it opens", false}, Case{"at its smallest", true}}) {
        auto entry = contact(QString("Jane Gilroy %1").arg(c.name));
        frmContact* w = ContactWindowsFN::ShowContactWindow(entry, true);
        ASSERT_NE(w, nullptr) << c.name;
        if (c.smallest) {
            // As small as a user can drag its frame.
            auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            // The window sits in a frame of the client area, and it is the frame that a user
            // drags. Its minimum size hint is taken as the limit.
            frame->resize(frame->minimumSizeHint());
        }
        QApplication::processEvents();
        uContact& form = *w->ctlContact;
        QList<QWidget*> fields{form.txtFullName(), form.txtCompany(), form.txtAddress(), form.txtPhone(1),
                               form.txtPhone(2), form.txtFax(), form.txtMobile(), form.txtEmail(1)};
        for (QWidget* f : fields) {
            // A one-line field needs the height it asks for. The address box can do with less than
            // its hint, so it is held to its own minimum height.
            const int needed = qobject_cast<QLineEdit*>(f) ? f->sizeHint().height() : f->minimumHeight();
            EXPECT_GE(f->height(), needed) << c.name << ": " << f->objectName().toStdString();
        }
        EXPECT_EQ(bftest::GeometryFaults(*w), QStringList()) << c.name;
        // A press on a field reaches that field, scrolled into view as a user scrolls.
        const QString typed[] = {"01234 567890", "07700 900123", "01234 567891"};
        for (int i = 0; i < 3; ++i) {
            QLineEdit* field = i < 2 ? form.txtPhone(i + 1) : form.txtFax();
            // The form may have no scroll area, and then there is nothing to bring into view.
            if (auto* page = form.findChild<QScrollArea*>())
                page->ensureWidgetVisible(field);
            QApplication::processEvents();
            const QPoint at = field->rect().center();
            // Finds the widget that a press at the middle of the field would meet. If another
            // widget lay over the field, that one would be found and named in the message.
            QWidget* reached = form.window()->childAt(field->mapTo(form.window(), at));
            EXPECT_EQ(reached, field) << c.name << ": " << field->objectName().toStdString() << " reached "
                                      << (reached ? reached->objectName().toStdString() + " "
                                                        + reached->metaObject()->className() : "nothing")
;
            QTest::mouseClick(field, Qt::LeftButton, {}, at);
            // The keys go to whatever has the focus and not straight to the field. A press that
            // landed elsewhere would put the number in the wrong place, and the stored values
            // below would show it.
            QTest::keyClicks(QApplication::focusWidget(), typed[i]);
        }
        w->cmdOK->click();
        QApplication::processEvents();
        auto stored = Globals().gDirectory->Entry(entry->Reference());
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->Phone(1), typed[0]) << c.name;
        EXPECT_EQ(stored->Phone(2), typed[1]) << c.name;
        EXPECT_EQ(stored->Fax(), typed[2]) << c.name;
        // The address was left alone, so any text in it would be a number that went astray.
        EXPECT_EQ(stored->Address(), "") << c.name;
    }
    ChildWindows::SetClientArea(nullptr);
}

TEST_P(ContactWindowTest, SavingWithoutALogInOrOnesOwnEntryIsTold)
{
    ASSERT_TRUE(OpenAdverts());
    auto entry = contact("Ann Smith");
    frmContact* w = ContactWindowsFN::ShowContactWindow(entry, true);
    ASSERT_NE(w, nullptr);
    type(w->ctlContact->txtFullName(), "Ann Jones");
    // SaveDetails is called directly, and its false is what tells a caller that nothing was
    // stored. No log-in has been made in this test so far.
    EXPECT_FALSE(w->SaveDetails());
    EXPECT_EQ(mRoot.Ui().Messages().back(),
              "You must be logged in to the Velmora Directory before you can save any Contacts");

    // The first window stays open with its edit while the user's own entry is opened beside it.
    auto me = logIn(IUserRights::urAll);
    frmContact* own = ContactWindowsFN::ShowContactWindow(Globals().gDirectory->Entry(me->Reference()), true);
    ASSERT_NE(own, nullptr);
    type(own->ctlContact->txtJobTitle(), "Programme Controller");
    ASSERT_TRUE(own->SaveDetails());
    // This message comes with a successful save: the details are stored, and the user is told that
    // the running program goes on with the old ones.
    EXPECT_EQ(mRoot.Ui().Messages().back(),
              "Any changes made to your details will not take effect until you next start this program");
    EXPECT_EQ(Globals().gDirectory->Entry(me->Reference())->JobTitle(), "Programme Controller");
    // A save has to clear the changed mark, or closing the window would ask about edits that are
    // already stored.
    EXPECT_FALSE(own->ctlContact->Changed());
}

TEST_P(ContactWindowTest, ClosingWithChangesAsksAndEachAnswerDoesItsPart)
{
    ASSERT_TRUE(OpenAdverts());
    logIn(IUserRights::urSaveContacts);
    // storedName is the name before the window opens and saved the name expected in the directory
    // afterwards. They differ only in the yes case, where the name itself is edited.
    struct Case {
        const char* name;
        QString storedName;
        int answer;
        bool closes;
        QString saved;
    };
    const Case cases[] = {
        {"no closes without saving", "  Ann Smith  ", vbNo, true, "  Ann Smith  "},
        {"yes saves and closes", "Bob", vbYes, true, "Bob Brown"},
        {"cancel keeps the window", "Cat", vbCancel, false, "Cat"},
        {"blank name", "   ", vbNo, true, "   "},
    };
    for (const Case& c : cases) {
        auto entry = contact(c.storedName);
        frmContact* w = ContactWindowsFN::ShowContactWindow(entry, true);
        ASSERT_NE(w, nullptr);
        // Changes the company in all cases, so there is something to ask about even where the name
        // is left as it was.
        type(w->ctlContact->txtCompany(), "Brown Motors");
        // The case name is a char pointer, so it is made a QString to compare the text and not the
        // address.
        if (QString(c.name) == "yes saves and closes")
            type(w->ctlContact->txtFullName(), "Bob Brown");
        mRoot.Ui().Clear();
        mRoot.Ui().QueueAnswer(c.answer);
        QTest::keyClick(w, Qt::Key_Escape);
        QApplication::processEvents();
        // One Escape must bring up one question. A second record would mean that it was asked
        // twice or that a message followed.
        ASSERT_EQ(mRoot.Ui().Records().size(), 1u) << c.name;
        // The question quotes the name without its outer spaces, so "  Ann Smith  " is asked about
        // as 'Ann Smith'. A name of nothing but spaces leaves nothing to quote, and the wording
        // without a name is used.
        const QString question = c.storedName.trimmed().isEmpty()
                                     ? QString("Do you want to save the changes you made to this Contact?")
                                     : "Do you want to save the changes you made to the Contact '" + c.storedName.trimmed()
                                           + "'?";
        EXPECT_EQ(mRoot.Ui().Records()[0].text, question) << c.name;
        EXPECT_EQ(mRoot.Ui().Records()[0].style, platform::vbYesNoCancel | platform::vbExclamation) << c.name;
        EXPECT_EQ(ChildWindows::OpenWindowsOf<frmContact>().isEmpty(), c.closes) << c.name;
        // After Cancel the directory still holds "Cat", as nothing is saved while the window stays
        // open.
        EXPECT_EQ(storedName(entry->Reference()), c.saved) << c.name;
        // The window kept by Cancel still has its edits. It is deleted without a question, so that
        // the next case starts with none open.
        for (frmContact* open : ChildWindows::OpenWindowsOf<frmContact>())
            delete open;
    }
}

TEST_P(ContactWindowTest, OneWindowPerEntryAndAtMostTen)
{
    ASSERT_TRUE(OpenAdverts());
    std::vector<std::shared_ptr<IDirectoryEntry>> entries;
    // Eleven entries are one more than the limit, so the last has no place left.
    for (int i = 0; i < 11; ++i)
        entries.push_back(contact(QStringLiteral("Contact %1").arg(i)));
    frmContact* first = ContactWindowsFN::ShowContactWindow(entries[0], true);
    // Asking again for an entry that is already open gives back its window, so this call does not
    // count towards the limit.
    EXPECT_EQ(ContactWindowsFN::ShowContactWindow(Globals().gDirectory->Entry(entries[0]->Reference()), true), first);
    // Starts at 1 because entry 0 has its window: one and nine more make ten.
    for (int i = 1; i < 10; ++i)
        ASSERT_NE(ContactWindowsFN::ShowContactWindow(entries[static_cast<size_t>(i)], true), nullptr);
    EXPECT_EQ(ContactWindowsFN::ShowContactWindow(entries[10], true), nullptr);
    EXPECT_EQ(mRoot.Ui().Messages().back(), "You cannot have more than 10 Contact windows open simultaneously");
    EXPECT_EQ(ChildWindows::OpenWindowsOf<frmContact>().size(), 10);
    EXPECT_EQ(ContactWindowsFN::ShowContactWindow(nullptr, true), nullptr);
}

TEST_P(ContactWindowTest, AdvertsPageListsTheContactsAdvertsAndOpensOne)
{
    ASSERT_TRUE(OpenAdverts());
    auto shop = contact("Ann Smith");
    auto other = contact("Bob Jones");
    // Dates are day numbers, and 10.5 / 24.0 is half past ten as a part of a day. Adding or taking
    // away whole numbers therefore moves a date by days.
    const double now = 45292.0 + 10.5 / 24.0;
    // Writes the rows straight into the table. Advert 10 goes in before 9, so a list in the order
    // of entry would fail, and 12 belongs to the other contact and must not appear in any choice.
    const auto add = [&](qint32 ref, qint32 contactRef, const QString& title, double start, double end) {
        Exec("INSERT INTO [Adverts] ([Reference],[ContactReference],[ItemTitle],[StartDate],[EndDate],[Created],"
             "[LastModified]) VALUES (?,?,?,?,?,1,1)",
             {ref, contactRef, title, start, end});
    };
    add(10, shop->Reference(), "Sale", now - 1, now + 1);
    add(9, shop->Reference(), "Clearance", now - 2, now + 2);
    add(11, shop->Reference(), "Next month", now + 20, now + 30);
    add(12, other->Reference(), "Other", now - 1, now + 1);
    qint32 opened = 0;
    // Stands in for opening an advert window and notes the reference it is given. It writes to a
    // local, which is why TearDown clears it.
    ContactWindowsFN::SetAdvertOpener([&](qint32 reference) { opened = reference; });

    frmContact* w = ContactWindowsFN::ShowContactWindow(shop, true);
    ASSERT_NE(w, nullptr);
    // The adverts frame belongs to the window and not to the contact control, so the window has to
    // show it when page 4 of the control is chosen.
    EXPECT_FALSE(w->fraContactAdverts->isVisible());
    EXPECT_EQ(w->ctlContact->TabCaption(4), "Adverts");
    w->ctlContact->tabPages()->setCurrentIndex(4);
    EXPECT_TRUE(w->fraContactAdverts->isVisible());
    QTreeWidget* list = w->lvwContactAdverts;
    // Reads the first column from top to bottom, so one comparison covers both which adverts are
    // listed and in what order.
    const auto keys = [list] {
        QStringList k;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            k << list->topLevelItem(i)->text(0);
        return k;
    };
    EXPECT_EQ(keys(), (QStringList{"9", "10"})) << "on air now, in reference order";
    // Choice 0 lists what is running now, choice 1 what has yet to start and choice 3 everything
    // for this contact. Advert 11 starts in 20 days, so it moves from the first group to the
    // second.
    w->comboAdvertsAvailable->setCurrentIndex(1);
    EXPECT_EQ(keys(), QStringList{"11"});
    w->comboAdvertsAvailable->setCurrentIndex(3);
    EXPECT_EQ(keys(), (QStringList{"9", "10", "11"}));

    // Reference sorts by number both ways.
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                      QPoint(list->header()->sectionViewportPosition(0) + 5, 5));
    // Compared as text the order would be 10, 11, 9, because "1" comes before "9". The second
    // click turns the order round.
    EXPECT_EQ(keys(), (QStringList{"9", "10", "11"}));
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                      QPoint(list->header()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(keys(), (QStringList{"11", "10", "9"}));
    // The list stays sorted when another choice fills it again.
    w->comboAdvertsAvailable->setCurrentIndex(0);
    // Still the largest first: the refilled list takes over the order last clicked and not that of
    // a fresh window.
    EXPECT_EQ(keys(), (QStringList{"10", "9"}));
    w->comboAdvertsAvailable->setCurrentIndex(3);
    EXPECT_EQ(keys(), (QStringList{"11", "10", "9"}));

    // A double click opens the advert; one after pressing beside every row opens nothing.
    const QRect row = list->visualItemRect(list->topLevelItem(1));
    // The list now runs 11, 10, 9, so its second row is advert 10. The single click comes before
    // the double click, as it does with a real mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(opened, 10);
    opened = 0;
    // A point three pixels above the lower edge lies below the three rows. Pressing there has to
    // clear the selection left by the double click.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    EXPECT_EQ(list->selectedItems().size(), 0);

    // A new entry without a reference leaves the rows; without a station database they go.
    w->ToolbarButton("new")->trigger();
    // Leaves the page and comes back, because setting a tab that is already current raises no
    // change and the list would not be looked at again.
    w->ctlContact->tabPages()->setCurrentIndex(0);
    w->ctlContact->tabPages()->setCurrentIndex(4);
    EXPECT_EQ(list->topLevelItemCount(), 3);
    // The contact with a reference goes back in first. Otherwise the entry without one would leave
    // the rows in place and hide the effect of the missing database.
    w->ctlContact->SetContact(shop);
    Globals().gAdvertDatabase->CloseAdvertDatabase();
    // The pointer is held here while the global one is empty, and put back at the end, since the
    // fixture's teardown still works with it.
    auto advertDatabase = Globals().gAdvertDatabase;
    Globals().gAdvertDatabase.reset();
    w->ctlContact->tabPages()->setCurrentIndex(0);
    w->ctlContact->tabPages()->setCurrentIndex(4);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    Globals().gAdvertDatabase = advertDatabase;
}

TEST_P(ContactWindowTest, AdvertsSortByTheLengthOfTheirCarts)
{
    ASSERT_TRUE(OpenAdverts());
    auto shop = contact("Ann Smith");
    const double now = 45292.0 + 10.5 / 24.0;
    struct Advert {
        qint32 reference;
        const char* cart;
        float seconds;
    };
    // The lengths are 45, 5, 3607 and 90 seconds. As text "3607" would come before "45" and "5"
    // after it, so only a comparison of numbers gives the order expected below.
    for (const Advert& a : {Advert{1, "101", 45.0f}, Advert{2, "102", 5.0f}, Advert{3, "103", 3600.0f + 7.0f},
                            Advert{4, "104", 90.0f}}) {
        IHardDiskItem item;
        item.SetItemTitle("Spot");
        item.SetLength(a.seconds);
        qint32 result = 0;
        // The length is kept with the cart and not in the advert's row, which refers to it through
        // HDReference1. The carts are therefore saved before the window lists the adverts.
        ASSERT_TRUE(Globals().gPlayoutSystemAudio->SaveItem(a.cart, item, 0, result)) << result;
        Exec("INSERT INTO [Adverts] ([Reference],[ContactReference],[ItemTitle],[HDReference1],[StartDate],[EndDate],"
             "[Created],[LastModified]) VALUES (?,?,?,?,?,?,1,1)",
             {a.reference, shop->Reference(), "Spot", a.cart, now - 1, now + 1});
    }
    frmContact* w = ContactWindowsFN::ShowContactWindow(shop, true);
    ASSERT_NE(w, nullptr);
    w->ctlContact->tabPages()->setCurrentIndex(4);
    QTreeWidget* list = w->lvwContactAdverts;
    const auto keys = [list] {
        QStringList k;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            k << list->topLevelItem(i)->text(0);
        return k;
    };
    ASSERT_EQ(keys(), (QStringList{"1", "2", "3", "4"}));
    // The column is found by its caption, so the test still holds if the columns are moved. If
    // there is no such caption, -1 stops the test.
    int length = -1;
    for (int c = 0; c < list->columnCount(); ++c)
        if (list->headerItem()->text(c) == "Length")
            length = c;
    ASSERT_GE(length, 0);
    // Presses five pixels inside the heading, away from its left edge, where a press would take
    // hold of the divider to resize the column.
    const auto clickLength = [&] {
        QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                          QPoint(list->header()->sectionViewportPosition(length) + 5, 5));
    };
    clickLength();
    // 5, 45, 90 and 3607 seconds belong to adverts 2, 1, 4 and 3.
    EXPECT_EQ(keys(), (QStringList{"2", "1", "4", "3"})) << "shortest first";
    clickLength();
    EXPECT_EQ(keys(), (QStringList{"3", "4", "1", "2"})) << "longest first";
}

TEST_P(ContactWindowTest, PrintedPageShowsTheFieldsItHas)
{
    auto entry = Globals().gDirectory->NewEntry();
    entry->SetFullName("Ann Smith");
    entry->SetCompany("Smith's Shop");
    // The address mixes both kinds of line end and closes with one. The page must show two lines
    // of text without stray characters.
    entry->SetAddress("1 High Street\r\nTown\n");
    entry->SetFax("0123 456");
    // Only the second address is filled, so the caption has to stand beside the first address that
    // exists and not beside an empty first one.
    entry->SetEmail(2, "ann@example.org");
    // Output goes to a PDF in the test's folder, so no printer is needed. The checks read the
    // operations recorded by the device and not the file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(mRoot.File("contact.pdf"));
    cPrinterDevice device(printer);
    ASSERT_TRUE(device.Begin());
    ContactFN::PrintEntry(device, *entry, QString());
    // The page as lines of text below the rule: captions and values joined by "|", empty
    // lines kept.
    const double lineHeight = device.TextHeight();
    // Turns 45 millimetres into twips, of which an inch of 25.4 mm has 1440: 45 * 56.69 is about
    // 2551. Values start at this distance from the left.
    const double valueX = 45 * 1440.0 / 25.4;
    double ruleY = 0;
    for (const auto& op : device.Operations())
        if (op.kind == cPrinterDevice::Operation::Line)
            ruleY = op.y1;
    ASSERT_GT(ruleY, 0) << "a rule under the heading";
    QStringList page;
    for (const auto& op : device.Operations()) {
        // Text above the rule is the page's heading and is left out. Lines are counted from the
        // rule down.
        if (op.kind != cPrinterDevice::Operation::Text || op.y1 < ruleY)
            continue;
        const int line = static_cast<int>(std::lround((op.y1 - ruleY) / lineHeight));
        // Adds empty lines up to the one needed, which keeps the gaps on the page in the
        // comparison.
        while (page.size() <= line)
            page << QString();
        // Text away from the left edge has to start in the value column, within one twip. Captions
        // start at the edge and are not measured.
        if (op.x1 > 1) {
            EXPECT_NEAR(op.x1, valueX, 1.0) << op.text.toStdString();
        }
        page[line] += (page[line].isEmpty() ? "" : "|") + op.text;
    }
    // The job title's caption is printed with nothing beside it, while the empty phone numbers do
    // not show at all. "Town" has no caption, as it continues the address.
    const QStringList expected{"", "Full Name:|Ann Smith", "Job Title:", "Company:|Smith's Shop", "",
                               "Address:|1 High Street", "Town", "", "", "Fax Number:|0123 456", "",
                               "E-Mail Addresses:|ann@example.org"};
    EXPECT_EQ(page, expected);
    bool ruled = false;
    for (const auto& op : device.Operations())
        ruled = ruled || op.kind == cPrinterDevice::Operation::Line;
    EXPECT_TRUE(ruled);
}

TEST_P(ContactWindowTest, PrintingFromTheToolbarKeepsTheUnsavedState)
{
    ASSERT_TRUE(OpenAdverts());
    logIn(IUserRights::urSaveContacts);
    auto entry = contact("Ann Smith");
    frmContact* w = ContactWindowsFN::ShowContactWindow(entry, true);
    type(w->ctlContact->txtFullName(), "Ann Jones");
    mRoot.Ui().QueuePrinter(false); // the printer dialog is cancelled: nothing printed
    w->ToolbarButton("print")->trigger();
    // The printer dialog is the last thing recorded, so cancelling it brings up no message
    // afterwards.
    EXPECT_EQ(mRoot.Ui().Records().back().kind, "ChoosePrinter");
    EXPECT_EQ(mRoot.Ui().Records().back().text, "Print Contact Details");
    // Printing must neither save the edits nor move them into the entry, or Cancel would have
    // nothing left to undo.
    EXPECT_TRUE(w->ctlContact->Changed());
    EXPECT_FALSE(entry->Changed());
    EXPECT_EQ(entry->FullName(), "Ann Smith") << "the entry keeps what was saved; only the page shows the edits";
    EXPECT_EQ(storedName(entry->Reference()), "Ann Smith");
}

// A print whose file cannot be made says why, not only that the printer failed.
TEST_P(ContactWindowTest, APrintThatCannotMakeItsFileSaysWhy)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print would go to it";
    ASSERT_TRUE(OpenAdverts());
    logIn(IUserRights::urSaveContacts);
    // A plain file takes the folder's name, so no print file can be made inside it. That makes the
    // failure certain without touching any permissions.
    QDir(mRoot.File("Printouts")).removeRecursively();
    ASSERT_TRUE(bftest::WriteFile(mRoot.File("Printouts"), "not a folder"));
    frmContact* w = ContactWindowsFN::ShowContactWindow(contact("Ann Smith"), true);
    mRoot.Ui().QueuePrinter(true);
    // Standard error is captured from just before the click, and its text is taken before the
    // checks print anything of their own.
    bftest::CapturedStandardError err;
    w->ToolbarButton("print")->trigger();
    const QByteArray written = err.Text();
    const QStringList said = mRoot.Ui().Messages();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.last().contains("cannot be written in the folder " + mRoot.File("Printouts")))
        << said.last().toStdString();
    EXPECT_FALSE(written.contains("QPainter")) << "the message says it, standard error gets nothing: "
                                               << written.toStdString();
    // The plain file is removed so that a folder can be made under this name again.
    QFile::remove(mRoot.File("Printouts"));
}

TEST_P(ContactWindowTest, ChooserGivesTheChosenReferenceOrNothing)
{
    ASSERT_TRUE(OpenAdverts());
    auto ann = contact("Ann Smith");
    auto bob = contact("Bob Jones");
    // act plays the user inside the open chooser, and expected is the reference ChooseContact has
    // to return, 0 standing for no choice.
    struct Case {
        const char* name;
        std::function<void(frmChooseContact&)> act;
        qint32 expected;
    };
    // Cancel and the title bar also have a contact selected first, so their 0 shows that a
    // selection alone is not a choice.
    const Case cases[] = {
        {"ok with a contact", [&](frmChooseContact& w) { w.ctlContacts->SetSelectedReference(bob->Reference()); w.cmdOK->click(); },
         bob->Reference()},
        {"cancel", [&](frmChooseContact& w) { w.ctlContacts->SetSelectedReference(bob->Reference()); w.cmdCancel->click(); }, 0},
        {"title bar", [&](frmChooseContact& w) { w.ctlContacts->SetSelectedReference(ann->Reference());
                          // Sends the close event directly, which is what the window gets when it
                          // is closed from its title bar.
                          QCloseEvent e; e.setAccepted(true); QApplication::sendEvent(&w, &e); }, 0},
        {"double click", [&](frmChooseContact& w) {
             QTreeWidget* list = w.ctlContacts->lvwContacts();
             QTreeWidgetItem* item = list->findItems("Ann Smith", Qt::MatchExactly).value(0);
             // A failed ASSERT leaves only this function. The chooser then returns without a
             // choice, and the expected reference fails for the case as well.
             ASSERT_NE(item, nullptr);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
         }, ann->Reference()},
    };
    for (const Case& c : cases) {
        // Starts with a text the chooser would not hold, so a presenter that was never called
        // fails the check after it.
        QString preset = "unset";
        // ChooseContact hands its window to the presenter and reads the result when the presenter
        // returns. No event loop waits for a user, so the whole choice has to be made inside this
        // function.
        DialogPresenter::Install([&](QWidget& window, bool) {
            auto& chooser = dynamic_cast<frmChooseContact&>(window);
            chooser.show();
            preset = chooser.ctlContacts->ListText();
            c.act(chooser);
        });
        EXPECT_EQ(ContactWindowsFN::ChooseContact(nullptr, -1, false, "   "), c.expected) << c.name;
        EXPECT_EQ(preset, QString()) << c.name << ": a blank preset is not handed on";
    }
    DialogPresenter::Install([&](QWidget& window, bool) {
        auto& chooser = dynamic_cast<frmChooseContact&>(window);
        EXPECT_EQ(chooser.ctlContacts->ListText(), "Bob");
        chooser.ctlContacts->SetSelectedReference(bob->Reference());
        chooser.cmdOK->click();
    });
    // The preset reaches the chooser without its outer spaces, as "Bob", which the presenter above
    // checks before it chooses.
    EXPECT_EQ(ContactWindowsFN::ChooseContact(nullptr, -1, false, "  Bob "), bob->Reference());
    // Nobody there to answer: nothing chosen.
    DialogPresenter::Install([](QWidget&, bool) {});
    EXPECT_EQ(ContactWindowsFN::ChooseContact(nullptr, -1, false, ""), 0);
}

TEST_P(ContactWindowTest, EnterInTheChooserChoosesTheSelectedContactAndOpensNothing)
{
    ASSERT_TRUE(OpenAdverts());
    auto ann = contact("Ann Smith");
    // A second contact means that the result has to come from the selection and not from there
    // being just one to choose.
    contact("Bob Jones");
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool inSearchBox;
        qint32 expected;
    };
    const Case cases[] = {{"Return in the list", Qt::Key_Return, Qt::NoModifier, false, ann->Reference()},
                          {"keypad Enter in the list", Qt::Key_Enter, Qt::KeypadModifier, false, ann->Reference()},
                          {"Return in the search box", Qt::Key_Return, Qt::NoModifier, true, ann->Reference()},
                          {"Escape in the list", Qt::Key_Escape, Qt::NoModifier, false, 0}};
    for (const Case& c : cases) {
        // Starts as true, so the check after the call also fails if the presenter stopped before
        // it pressed the key.
        bool stillShown = true;
        DialogPresenter::Install([&](QWidget& window, bool) {
            auto& chooser = dynamic_cast<frmChooseContact&>(window);
            chooser.show();
            // A widget gets the keyboard focus only in the active window, and the key is sent to
            // whatever has the focus.
            QApplication::setActiveWindow(&chooser);
            QTreeWidget* list = chooser.ctlContacts->lvwContacts();
            QTreeWidgetItem* item = list->findItems("Ann Smith", Qt::MatchExactly).value(0);
            ASSERT_NE(item, nullptr);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            // The contact is selected first and the focus moved afterwards, so Return in the
            // search box has to use the selection made in the list.
            if (c.inSearchBox)
                chooser.ctlContacts->findChild<QLineEdit*>("txtSearch")->setFocus();
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
            stillShown = chooser.isVisible();
        });
        EXPECT_EQ(ContactWindowsFN::ChooseContact(nullptr, -1, false, ""), c.expected) << c.name;
        EXPECT_FALSE(stillShown) << c.name << ": the key closes the chooser";
        EXPECT_TRUE(ChildWindows::OpenWindowsOf<frmContact>().isEmpty()) << c.name << ": no contact window opens";
    }
    DialogPresenter::Install({});
}

TEST_P(ContactWindowTest, FieldsKeepTheirHeightAtTheSizeTheWindowOpensOverASmallMainWindow)
{
    logIn(IUserRights::urAll);
    // Two thirds of the client area of a main window of 1024 by 740 pixels.
    frmContact w;
    // The window is made directly and given its size, so no client area takes part. At 493 by 393
    // pixels the fields cannot all have their height unless the page scrolls.
    w.resize(493, 393);
    w.ctlContact->SetContact(contact("Alice Jones"));
    w.show();
    QApplication::processEvents();
    // The name field's parent is the page that holds the general fields, and the others are
    // collected from there.
    auto* general = w.ctlContact->findChild<QWidget*>("txtFullName")->parentWidget();
    QList<QWidget*> fields;
    // One-line fields count only as direct children of the page. Qt builds line edits into other
    // controls, such as an editable combo box, and those would be counted twice.
    for (QWidget* f : general->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(f) && f->parentWidget() == general) || qobject_cast<QPlainTextEdit*>(f)
            || qobject_cast<QComboBox*>(f))
            fields << f;
    // An exact number, so that a field lost from the page, or not found by the search above, does
    // not slip through the loop unmeasured.
    ASSERT_EQ(fields.size(), 14);
    for (QWidget* f : fields) {
        // The address box has a height of its own; the others need what they ask for.
        const int needed = qobject_cast<QPlainTextEdit*>(f) ? f->minimumHeight() : f->minimumSizeHint().height();
        EXPECT_GE(f->height(), needed) << f->objectName().toStdString();
        for (QWidget* g : fields)
            if (f != g) {
                EXPECT_FALSE(f->geometry().intersects(g->geometry()))
                    << f->objectName().toStdString() << " over " << g->objectName().toStdString();
            }
    }
    // What does not fit scrolls into view: a phone number typed goes where it is typed.
    auto* phone = w.ctlContact->findChild<QLineEdit*>("txtPhone1");
    phone->setFocus();
    QTest::keyClicks(phone, "01632 960123");
    EXPECT_EQ(phone->text(), "01632 960123");
    // The phone number must not have ended up in the address box.
    EXPECT_TRUE(w.ctlContact->findChild<QPlainTextEdit*>("txtAddress")->toPlainText().isEmpty());
}

TEST(ContactLayout, ButtonsAndControlFollowTheInnerSize)
{
    // The arguments are the inner width, the inner height and the height at which the lines begin.
    // The buttons hang from the lower right corner, and the two lines follow at 420 + 15 and 420 +
    // 30.
    const auto l = frmContactLayout::ComputeLayout(9000, 6000, 420);
    EXPECT_EQ(l.cmdCancel.left, 9000 - 180 - l.cmdCancel.width);
    EXPECT_EQ(l.cmdCancel.top, 6000 - 90 - l.cmdCancel.height);
    EXPECT_EQ(l.cmdOK.left, l.cmdCancel.left - 60 - l.cmdOK.width);
    EXPECT_EQ(l.lineLight.top, 435);
    EXPECT_EQ(l.lineDark.top, 450);
    EXPECT_EQ(l.ctlContact.left, 60);
    // 9000 less 60 on both sides is 8880. The height is whatever remains down to 90 above the
    // buttons, so the control grows with the window.
    EXPECT_EQ(l.ctlContact.width, 8880);
    EXPECT_EQ(l.ctlContact.top + l.ctlContact.height, l.cmdCancel.top - 90);
    const auto p = frmContactLayout::ComputeAdvertsPage(l.ctlContact, 30, 300, 8000, 4000);
    // The frame is placed in the window's coordinates: the control's left of 60, the page's offset
    // of 30 within it and a margin of 120 give 210. The same margin on both sides takes 240 off
    // the width.
    EXPECT_EQ(p.frame.left, 60 + 30 + 120);
    EXPECT_EQ(p.frame.width, 8000 - 240);
    EXPECT_EQ(p.list.width, p.frame.width - 360);
    // 2000 - 315 - 6640 is -4955, and a negative width becomes 0. With 10000 the title column gets
    // the remaining 3045. The optional third argument raises the lower limit from 0 to 900 and
    // does not touch the 3045.
    EXPECT_EQ(frmContactLayout::ItemTitleWidth(2000, 6640), 0);
    EXPECT_EQ(frmContactLayout::ItemTitleWidth(10000, 6640), 10000 - 315 - 6640);
    EXPECT_EQ(frmContactLayout::ItemTitleWidth(2000, 6640, 900), 900) << "never narrower than its caption";
    EXPECT_EQ(frmContactLayout::ItemTitleWidth(10000, 6640, 900), 10000 - 315 - 6640);
}

INSTANTIATE_TEST_SUITE_P(Engines, ContactWindowTest, ::testing::Values(Engine::Sqlite), advtest::EngineName);

} // namespace
