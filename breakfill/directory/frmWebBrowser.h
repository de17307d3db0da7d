#pragma once

#include <QWidget>

class IDirectoryWebsite;
class uWebsite;

// One website record of the directory, browsed in the website control.
class frmWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit frmWebBrowser(QWidget* parent = nullptr);
    ~frmWebBrowser() override;

    uWebsite* ctlWebsite1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addWebsite(const QString& address, const QString& title);
    void captionChanged(const QString& address, const QString& title);
};

namespace WebWindowsFN {

constexpr int MaxWebsiteWindows = 10;

// An address as the website windows compare them: lower case, without "http://", with a
// trailing "/".
QString ComparableAddress(const QString& address);
// The website window showing the record: the one already open on its address, or a new
// one in the top left of the client area at its full size. Nothing, with a message, when
// ten are open or the program has too many windows.
frmWebBrowser* ShowWebsiteWindow(const IDirectoryWebsite& site);

} // namespace WebWindowsFN
