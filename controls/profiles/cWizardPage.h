#pragma once

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class uWizard;

// One page of a wizard: the host's frame that holds the page's controls, the host's number
// for it, and what the wizard's buttons and headline bar show while it is current.
class cWizardPage {
public:
    QWidget* PageFrame() const { return mPageFrame; }
    void SetPageFrame(QWidget* v) { mPageFrame = v; }
    qint32 PageReference() const { return mPageReference; }
    void SetPageReference(qint32 v) { mPageReference = v; }
    QString UserData() const { return mUserData; }
    void SetUserData(const QString& v) { mUserData = v; }

    bool BackVisible() const { return mBackVisible; }
    void SetBackVisible(bool v) { mBackVisible = v; }
    bool BackEnabled() const { return mBackEnabled; }
    void SetBackEnabled(bool v) { mBackEnabled = v; }
    QString BackCaption() const { return mBackCaption; }
    void SetBackCaption(const QString& v) { mBackCaption = v; }
    bool BackDefault() const { return mBackDefault; }
    void SetBackDefault(bool v) { mBackDefault = v; }
    bool BackCancel() const { return mBackCancel; }
    void SetBackCancel(bool v) { mBackCancel = v; }

    bool NextVisible() const { return mNextVisible; }
    void SetNextVisible(bool v) { mNextVisible = v; }
    bool NextEnabled() const { return mNextEnabled; }
    void SetNextEnabled(bool v) { mNextEnabled = v; }
    QString NextCaption() const { return mNextCaption; }
    void SetNextCaption(const QString& v) { mNextCaption = v; }
    bool NextDefault() const { return mNextDefault; }
    void SetNextDefault(bool v) { mNextDefault = v; }
    bool NextCancel() const { return mNextCancel; }
    void SetNextCancel(bool v) { mNextCancel = v; }

    bool CancelVisible() const { return mCancelVisible; }
    void SetCancelVisible(bool v) { mCancelVisible = v; }
    bool CancelEnabled() const { return mCancelEnabled; }
    void SetCancelEnabled(bool v) { mCancelEnabled = v; }
    QString CancelCaption() const { return mCancelCaption; }
    void SetCancelCaption(const QString& v) { mCancelCaption = v; }
    bool CancelDefault() const { return mCancelDefault; }
    void SetCancelDefault(bool v) { mCancelDefault = v; }
    bool CancelCancel() const { return mCancelCancel; }
    void SetCancelCancel(bool v) { mCancelCancel = v; }

    QString Headline() const { return mHeadline; }
    void SetHeadline(const QString& v) { mHeadline = v; }
    QString SubHeadline() const { return mSubHeadline; }
    void SetSubHeadline(const QString& v) { mSubHeadline = v; }
    // A null picture: the wizard's default icon.
    QPixmap PageIcon() const { return mPageIcon; }
    void SetPageIcon(const QPixmap& v) { mPageIcon = v; }

    // A new page with this page's fields, all three buttons visible and never added.
    std::shared_ptr<cWizardPage> Copy() const;

    // The page's place in its wizard; -1 while it has never been added. Only the wizard
    // sets it.
    qint32 PageIndex() const { return mPageIndex; }

private:
    friend class uWizard;
    void SetPageIndex(qint32 v) { mPageIndex = v; }

    QPointer<QWidget> mPageFrame;
    qint32 mPageReference = 0;
    QString mUserData;
    bool mBackVisible = true;
    bool mBackEnabled = true;
    QString mBackCaption = QStringLiteral("< &Back");
    bool mBackDefault = false;
    bool mBackCancel = false;
    bool mNextVisible = true;
    bool mNextEnabled = true;
    QString mNextCaption = QStringLiteral("&Next >");
    bool mNextDefault = true;
    bool mNextCancel = false;
    bool mCancelVisible = true;
    bool mCancelEnabled = true;
    QString mCancelCaption = QStringLiteral("&Cancel");
    bool mCancelDefault = false;
    bool mCancelCancel = true;
    QString mHeadline;
    QString mSubHeadline;
    QPixmap mPageIcon;
    qint32 mPageIndex = -1;
};

using cWizardPagePtr = std::shared_ptr<cWizardPage>;
