/*
 * Turns typed text or a website record into a navigation and reports the page that results.
 * Addresses go from the line through go() to the browser; when NavigateComplete returns, the line
 * takes the address reached, the title is read from the document and CaptionChanged passes both
 * on.
 */
#include "breakfill/directory/uWebsite.h"

#include "breakfill/directory/uWebBrowser.h"
#include "controls/render/Twips.h"

#include <QLineEdit>
#include <QPushButton>

uWebsite::uWebsite(QWidget* parent) : QWidget(parent)
{
    txtAddress = new QLineEdit(this);
    txtAddress->setObjectName("txtAddress");
    cmdGo = new QPushButton("Go", this);
    cmdGo->setObjectName("cmdGo");
    cmdAddWebsite = new QPushButton("Add to Web Sites", this);
    cmdAddWebsite->setObjectName("cmdAddWebsite");
    cmdAddWebsite->setEnabled(false);
    wbBrowser = new uWebBrowser(this);
    wbBrowser->setObjectName("wbBrowser");
    connect(txtAddress, &QLineEdit::returnPressed, this, &uWebsite::go);
    connect(cmdGo, &QPushButton::clicked, this, &uWebsite::go);
    connect(cmdAddWebsite, &QPushButton::clicked, this, [this] { emit AddWebsite(CurrentURL(), mTitle); });
    connect(wbBrowser, &uWebBrowser::NavigateComplete, this, [this](const QString& address) {
        txtAddress->setText(address);
        // The document's own title: the engine would name an untitled page by its file.
        mTitle = wbBrowser->DocumentTitle().trimmed();
        emit CaptionChanged(address, mTitle);
    });
}

// Until the browser has a location the typed text stands in, untrimmed and without the scheme go()
// would add.
QString uWebsite::CurrentURL() const
{
    return wbBrowser->LocationURL().isEmpty() ? txtAddress->text() : wbBrowser->LocationURL();
}

void uWebsite::ShowWebsite(const IDirectoryWebsite& site)
{
    // The record's title holds until NavigateComplete replaces it with the document's own, which
    // may be empty.
    mTitle = site.Title();
    txtAddress->setText(site.Address());
    go();
}

void uWebsite::SetAllowEdit(bool on)
{
    mAllowEdit = on;
    cmdAddWebsite->setEnabled(on);
}

void uWebsite::go()
{
    QString address = txtAddress->text().trimmed();
    if (!address.isEmpty() && !address.contains("://") && !uWebBrowser::IsLocalAddress(address))
        address = "https://" + address;
    wbBrowser->Navigate(address);
}

void uWebsite::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = Twips::FromPixelsX(width());
    const int h = Twips::FromPixelsY(height());
    // At 10000 twips wide the line ends at 7240, Go spans 7300 to 7900 and the add button 7960 to
    // 10000.
    txtAddress->setGeometry(Twips::Rect(0, 0, std::max(0, w - 2760), 330));
    cmdGo->setGeometry(Twips::Rect(std::max(0, w - 2700), 0, 600, 330));
    cmdAddWebsite->setGeometry(Twips::Rect(std::max(0, w - 2040), 0, 2040, 330));
    wbBrowser->setGeometry(Twips::Rect(0, 390, w, std::max(0, h - 390)));
}
