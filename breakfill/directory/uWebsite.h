#pragma once

#include "platform/directory/IDirectoryWebsite.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class uWebBrowser;

// A website record of the directory in a small browser: the address line, the page, and
// (when editing is allowed) a button that adds the shown page to the directory's sites.
class uWebsite : public QWidget {
    Q_OBJECT
public:
    explicit uWebsite(QWidget* parent = nullptr);

    QString CurrentURL() const;
    void ShowWebsite(const IDirectoryWebsite& site);
    bool AllowEdit() const { return mAllowEdit; }
    void SetAllowEdit(bool on);

    QLineEdit* txtAddress = nullptr;
    QPushButton* cmdGo = nullptr;
    QPushButton* cmdAddWebsite = nullptr;
    uWebBrowser* wbBrowser = nullptr;

signals:
    void AddWebsite(const QString& Address, const QString& Title);
    void CaptionChanged(const QString& Address, const QString& Title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void go();

    bool mAllowEdit = false;
    QString mTitle;
};
