/*
 * Shows one directory entry on tabbed pages and copies the fields back into an entry on request.
 * Setting a contact or a directory refills the fields through load, which holds edit notices back
 * and then reports an unchanged state. After that an edit raises the changed flag, and
 * SaveStateChanged goes out when the flag flips. The entry itself is not written before
 * StoreDetails or StoreDetailsInto is called.
 */
#include "platform/dirctl/uContact.h"

#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/cListItem.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QScrollArea>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// 1440 twips to the inch at 96 pixels to the inch make 15. The page position and size are given
// out in twips: a page 400 pixels wide reads 6000.
constexpr int kTwipsPerPixel = 15;

} // namespace

uContact::uContact(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    mTabs = new QTabWidget(this);
    mTabs->setObjectName("tabPages");
    outer->addWidget(mTabs);

    auto* general = new QWidget;
    auto* g = new QFormLayout(general);
    mFullName = lineEdit(general, "txtFullName");
    mJobTitle = lineEdit(general, "txtJobTitle");
    mCompany = lineEdit(general, "txtCompany");
    mCategory = new QComboBox(general);
    mCategory->setObjectName("cboCategory");
    mAddress = new QPlainTextEdit(general);
    mAddress->setObjectName("txtAddress");
    // The Tab key moves on to the next field instead of putting a tab into the address.
    mAddress->setTabChangesFocus(true);
    mAddress->setFixedHeight(mAddress->fontMetrics().lineSpacing() * 4 + 12);
    g->addRow("Full Name:", mFullName);
    g->addRow("Job Title:", mJobTitle);
    g->addRow("Company:", mCompany);
    g->addRow("Category:", mCategory);
    g->addRow("Address:", mAddress);
    for (int i = 0; i < 2; ++i) {
        mPhones[i] = lineEdit(general, i == 0 ? "txtPhone1" : "txtPhone2");
        g->addRow(QStringLiteral("Phone Number %1:").arg(i + 1), mPhones[i]);
    }
    mFax = lineEdit(general, "txtFax");
    mMobile = lineEdit(general, "txtMobile");
    g->addRow("Fax Number:", mFax);
    g->addRow("Mobile Number:", mMobile);
    for (int i = 0; i < 3; ++i) {
        // The temporary byte array lives until the call ends, long enough for lineEdit to copy the
        // name into a QString.
        mEmails[i] = lineEdit(general, QStringLiteral("txtEmail%1").arg(i + 1).toLatin1().constData());
        g->addRow(QStringLiteral("E-Mail Address %1:").arg(i + 1), mEmails[i]);
    }
    for (int i = 0; i < 2; ++i) {
        mWebsites[i] = lineEdit(general, i == 0 ? "txtWebsite1" : "txtWebsite2");
        g->addRow(QStringLiteral("Web Site %1:").arg(i + 1), mWebsites[i]);
    }

    auto* login = new QWidget;
    auto* l = new QFormLayout(login);
    mLoginName = lineEdit(login, "txtLoginName");
    l->addRow("Log-in Name:", mLoginName);
    auto* loginNote = new QLabel("An entry with a log-in name is a user of the programs.", login);
    loginNote->setWordWrap(true);
    l->addRow(loginNote);

    auto* settings = new QWidget;
    auto* s = new QFormLayout(settings);
    mUnattended = new QCheckBox("May log in without a password for unattended runs", settings);
    mUnattended->setObjectName("chkUnattended");
    s->addRow(mUnattended);

    auto* notes = new QWidget;
    auto* n = new QVBoxLayout(notes);
    mNotes = new QPlainTextEdit(notes);
    mNotes->setObjectName("txtNotes");
    n->addWidget(mNotes);

    // The fields keep their own heights whatever the window's: the page scrolls instead of
    // squeezing them over one another.
    g->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The layout's minimum becomes the page's minimum size, below which a resizable scroll area
    // does not shrink its widget.
    g->setSizeConstraint(QLayout::SetMinimumSize);
    auto* generalPage = new QScrollArea;
    generalPage->setObjectName("scrGeneral");
    generalPage->setFrameShape(QFrame::NoFrame);
    generalPage->setWidgetResizable(true);
    generalPage->setWidget(general);
    generalPage->viewport()->setAutoFillBackground(false);
    // setWidget turns the background filling of its widget on, so it has to be turned off after
    // that call for what lies behind the page to show through.
    general->setAutoFillBackground(false);
    mTabs->addTab(generalPage, "General");
    mTabs->addTab(login, "Login");
    mTabs->addTab(settings, "Settings");
    mTabs->addTab(notes, "Notes");

    const auto edited = [this] {
        if (!mLoading)
            setChanged(true);
    };
    // findChildren sees only descendants of this control, so the pages must already be in the tabs
    // here. A line edit created later is not watched. textEdited is not sent for setText.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, edited);
    // textChanged, unlike textEdited, also fires when the program sets the text; the mLoading test
    // in the slot is what keeps load from counting as an edit.
    for (QPlainTextEdit* e : {mAddress, mNotes})
        connect(e, &QPlainTextEdit::textChanged, this, edited);
    connect(mCategory, &QComboBox::currentIndexChanged, this, edited);
    connect(mUnattended, &QCheckBox::toggled, this, edited);
    connect(mTabs, &QTabWidget::currentChanged, this, [this](int page) { emit TabChanged(static_cast<qint16>(page)); });
    // There is no contact yet, so this leaves the fields empty and disabled.
    load();
}

void uContact::SetContact(std::shared_ptr<IDirectoryEntry> entry)
{
    // A null entry is allowed: load then empties and disables the fields.
    mContact = std::move(entry);
    load();
}

void uContact::SetDirectory(IDirectory* directory)
{
    mDirectory = directory;
    // The order matters: refilling the combo box loses the chosen category, and load picks it
    // again from the contact. Load also overwrites edits not yet stored.
    fillCategories();
    load();
}

void uContact::SetBackColour(const QColor& colour)
{
    mBackColour = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
}

int uContact::TabCount() const { return mTabs->count(); }

void uContact::SetTabCount(int count)
{
    // A smaller request is raised to OwnPages: deleting a page built in the constructor would
    // leave the member pointers to its fields dangling.
    count = std::max(count, OwnPages);
    // Deleting the page widget also removes its tab, so the count falls by one each round.
    while (mTabs->count() > count)
        delete mTabs->widget(mTabs->count() - 1);
    while (mTabs->count() < count)
        mTabs->addTab(new QWidget, QString());
}

QString uContact::TabCaption(int page) const { return mTabs->tabText(page); }
void uContact::SetTabCaption(int page, const QString& caption) { mTabs->setTabText(page, caption); }
int uContact::CurrentTab() const { return mTabs->currentIndex(); }
void uContact::SetCurrentTab(int page) { mTabs->setCurrentIndex(page); }

int uContact::PageLeft() const
{
    // Measured from this control's corner, not the tab widget's page area: a page starting 4
    // pixels in reads 60. Without a current page the answer is 0.
    return mTabs->currentWidget() ? mTabs->currentWidget()->mapTo(this, QPoint(0, 0)).x() * kTwipsPerPixel : 0;
}

int uContact::PageTop() const
{
    // Without a current page, the height of the tab bar stands in for the top.
    return mTabs->currentWidget() ? mTabs->currentWidget()->mapTo(this, QPoint(0, 0)).y() * kTwipsPerPixel
                                  : mTabs->tabBar()->height() * kTwipsPerPixel;
}

int uContact::PageWidth() const { return mTabs->currentWidget() ? mTabs->currentWidget()->width() * kTwipsPerPixel : 0; }
int uContact::PageHeight() const { return mTabs->currentWidget() ? mTabs->currentWidget()->height() * kTwipsPerPixel : 0; }

bool uContact::ValidateDetails(bool ShowMessages)
{
    // Either a name or a company is enough; a field holding nothing but blanks counts as empty.
    if (mFullName->text().trimmed().isEmpty() && mCompany->text().trimmed().isEmpty()) {
        if (ShowMessages)
            platform::Ui().MsgBox("Please enter a full name or a company for this entry.", platform::vbExclamation,
                                  cGeneralFunctions::AppTitle());
        // The page is turned and the field focused even when messages are off. Page numbers follow
        // the addTab calls in the constructor: 0 is General, 1 is Login.
        mTabs->setCurrentIndex(0);
        mFullName->setFocus();
        return false;
    }
    // An empty log-in name passes, since not every entry is a user; "ann lee" is refused.
    if (mLoginName->text().trimmed().contains(QLatin1Char(' '))) {
        if (ShowMessages)
            platform::Ui().MsgBox("A log-in name cannot contain blanks.", platform::vbExclamation,
                                  cGeneralFunctions::AppTitle());
        mTabs->setCurrentIndex(1);
        mLoginName->setFocus();
        return false;
    }
    return true;
}

void uContact::StoreDetails()
{
    if (mContact)
        StoreDetailsInto(*mContact);
}

void uContact::StoreDetailsInto(IDirectoryEntry& e) const
{
    e.SetFullName(mFullName->text());
    e.SetJobTitle(mJobTitle->text());
    e.SetCompany(mCompany->text());
    // The row's data is the category number, not its position. The blank first row gives 0, as
    // does a box with no current row.
    e.SetCategory(mCategory->currentData().toInt());
    e.SetAddress(mAddress->toPlainText());
    // The entry counts its phones, e-mails and web sites from 1, the arrays here from 0.
    for (int i = 0; i < 2; ++i)
        e.SetPhone(i + 1, mPhones[i]->text());
    e.SetFax(mFax->text());
    e.SetMobile(mMobile->text());
    for (int i = 0; i < 3; ++i)
        e.SetEmail(i + 1, mEmails[i]->text());
    for (int i = 0; i < 2; ++i)
        e.SetWebsite(i + 1, mWebsites[i]->text());
    e.SetLoginName(mLoginName->text());
    e.SetUnattendedLogIn(mUnattended->isChecked());
    e.SetNotes(mNotes->toPlainText());
    // Only the entry is marked. The control's own changed flag stays as it is until the next load.
    e.SetChanged(true);
}

// Copies field by field between two entries without touching the widgets. A field added to the
// pages has to be added here as well as in StoreDetailsInto and load, or it is lost on one of the
// ways.
void uContact::CopyDetails(const IDirectoryEntry& from, IDirectoryEntry& to)
{
    to.SetFullName(from.FullName());
    to.SetJobTitle(from.JobTitle());
    to.SetCompany(from.Company());
    to.SetCategory(from.Category());
    to.SetAddress(from.Address());
    for (int i = 1; i <= 2; ++i)
        to.SetPhone(i, from.Phone(i));
    to.SetFax(from.Fax());
    to.SetMobile(from.Mobile());
    for (int i = 1; i <= 3; ++i)
        to.SetEmail(i, from.Email(i));
    for (int i = 1; i <= 2; ++i)
        to.SetWebsite(i, from.Website(i));
    to.SetLoginName(from.LoginName());
    to.SetUnattendedLogIn(from.UnattendedLogIn());
    to.SetNotes(from.Notes());
    // Comes last so that the copy ends with the source's flag, whatever the setters above did to
    // it.
    to.SetChanged(from.Changed());
}

QWidget* uContact::focusedEditor() const
{
    // Focus outside this control gives null, which qobject_cast passes on, so the edit commands
    // then do nothing.
    QWidget* w = QApplication::focusWidget();
    return w && isAncestorOf(w) ? w : nullptr;
}

void uContact::EditCut()
{
    if (auto* e = qobject_cast<QLineEdit*>(focusedEditor()))
        e->cut();
    else if (auto* t = qobject_cast<QPlainTextEdit*>(focusedEditor()))
        t->cut();
}

void uContact::EditCopy()
{
    if (auto* e = qobject_cast<QLineEdit*>(focusedEditor()))
        e->copy();
    else if (auto* t = qobject_cast<QPlainTextEdit*>(focusedEditor()))
        t->copy();
}

void uContact::EditPaste()
{
    if (auto* e = qobject_cast<QLineEdit*>(focusedEditor())) {
        e->paste();
        // Marked directly, without relying on the line edit's signal. The plain text branch needs
        // no such call, as textChanged reports it.
        setChanged(true);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(focusedEditor())) {
        t->paste();
    }
}

void uContact::EditDelete()
{
    if (auto* e = qobject_cast<QLineEdit*>(focusedEditor())) {
        // Without a selection, del would remove just the character after the cursor; here the
        // whole field is emptied instead.
        if (e->hasSelectedText())
            e->del();
        else
            e->clear();
        setChanged(true);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(focusedEditor())) {
        // textCursor returns a copy, but it works on the same document, so the text does change
        // and textChanged marks the edit. With nothing selected the text stays.
        t->textCursor().removeSelectedText();
    }
}

void uContact::fillCategories()
{
    // Clearing and filling the box moves its current index, which would otherwise count as an
    // edit.
    mLoading = true;
    mCategory->clear();
    // Number 0 stands for no category; load finds this row for an entry without one.
    mCategory->addItem(QString(), 0);
    if (mDirectory) {
        if (std::shared_ptr<cListItem> root = mDirectory->ContactCategories()) {
            // Items are numbered from 1, and a null one is skipped.
            for (qint16 i = 1; i <= root->Count(); ++i)
                if (auto c = root->Item(i))
                    mCategory->addItem(c->Description(), c->ItemNumber());
        }
    }
    mLoading = false;
}

void uContact::load()
{
    mLoading = true;
    const IDirectoryEntry* e = mContact.get();
    mFullName->setText(e ? e->FullName() : QString());
    mJobTitle->setText(e ? e->JobTitle() : QString());
    mCompany->setText(e ? e->Company() : QString());
    const int category = e ? e->Category() : 0;
    int index = mCategory->findData(category);
    // A category the list does not hold gets a row of its own: 7 shows as "Category 7". Without it
    // the box would fall back to the blank row, and storing the entry would turn 7 into 0.
    if (index < 0 && category > 0) {
        mCategory->addItem(QStringLiteral("Category %1").arg(category), category);
        index = mCategory->count() - 1;
    }
    mCategory->setCurrentIndex(std::max(index, 0));
    mAddress->setPlainText(e ? e->Address() : QString());
    for (int i = 0; i < 2; ++i)
        mPhones[i]->setText(e ? e->Phone(i + 1) : QString());
    mFax->setText(e ? e->Fax() : QString());
    mMobile->setText(e ? e->Mobile() : QString());
    for (int i = 0; i < 3; ++i)
        mEmails[i]->setText(e ? e->Email(i + 1) : QString());
    for (int i = 0; i < 2; ++i)
        mWebsites[i]->setText(e ? e->Website(i + 1) : QString());
    mLoginName->setText(e ? e->LoginName() : QString());
    mUnattended->setChecked(e && e->UnattendedLogIn());
    mNotes->setPlainText(e ? e->Notes() : QString());
    // Searching the tabs also reaches fields of these kinds on pages the host added. Labels and
    // the pages themselves stay enabled, so tabs can still be turned without a contact.
    for (QWidget* w : mTabs->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QCheckBox*>(w))
            w->setEnabled(e != nullptr);
    mLoading = false;
    mChanged = true; // so the state below is always told
    setChanged(false);
    // Sent at each load, even when the log-in name is the same as before; empty without a contact.
    emit HistoryKeyChanged(e ? e->LoginName() : QString());
}

void uContact::setChanged(bool changed)
{
    // Typing ten characters into an unchanged entry sends one notice, not ten.
    if (changed == mChanged)
        return;
    mChanged = changed;
    emit SaveStateChanged(changed);
}
