/*
 * Duplicates a wizard page field by field into a new object, whose remaining fields keep their
 * initial values.
 */
#include "controls/profiles/cWizardPage.h"

std::shared_ptr<cWizardPage> cWizardPage::Copy() const
{
    auto copy = std::make_shared<cWizardPage>();
    copy->mPageReference = mPageReference;
    copy->mUserData = mUserData;
    copy->mBackCancel = mBackCancel;
    copy->mBackCaption = mBackCaption;
    copy->mBackDefault = mBackDefault;
    copy->mBackEnabled = mBackEnabled;
    copy->mNextCancel = mNextCancel;
    copy->mNextCaption = mNextCaption;
    copy->mNextDefault = mNextDefault;
    copy->mNextEnabled = mNextEnabled;
    copy->mCancelCancel = mCancelCancel;
    copy->mCancelCaption = mCancelCaption;
    copy->mCancelDefault = mCancelDefault;
    copy->mCancelEnabled = mCancelEnabled;
    // Just the pointer is copied: both pages refer to the same host widget, so a change to that
    // frame's controls shows through either page.
    copy->mPageFrame = mPageFrame;
    copy->mHeadline = mHeadline;
    copy->mSubHeadline = mSubHeadline;
    copy->mPageIcon = mPageIcon;
    // The visibility of the buttons is not copied, nor the place in a wizard.
    return copy;
}
