#pragma once

#include <QFont>
#include <QString>
#include <QVector>
#include <QWidget>
#include <memory>

class cGraphicsRenderer;
class cPropertyBag;
class uPanel;

enum enStatusMessageType : qint32 { cmtNormal = 0, cmtCaution = 1, cmtCritical = 2 };

struct tyStatusMessage {
    qint32 Reference = 0; // the caller's key; 0 means none
    QString Message;
    bool Interim = false;   // replaced in place by a later interim message of the same reference
    bool Clickable = false; // a click dismisses it while it is on top
    enStatusMessageType Status = cmtNormal;
};

// One status message at a time on a skinned panel, the waiting ones stacked behind it;
// the severity colours the panel.
class uStatus : public QWidget {
    Q_OBJECT
public:
    explicit uStatus(QWidget* parent = nullptr);
    ~uStatus() override;

    QFont StatusFont() const { return mStatusFont; }
    void SetStatusFont(const QFont& f);
    bool AddStatusMessage(const tyStatusMessage& Message);
    bool RemoveStatusMessages(qint32 Reference, const QString& Message);
    bool RemoveAllStatusMessages();
    void UpdateDisplay();
    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return mRenderer; }
    void SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> r);
    tyStatusMessage CurrentMessage() const;

    int MessageCount() const { return static_cast<int>(mStack.size()); }
    uPanel* pnlStatus() const { return mPanel; }
    // A click on the inner panel.
    void PanelClicked();

    void InitProperties();
    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

signals:
    void Show();
    void Hide();
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    std::shared_ptr<cGraphicsRenderer> mRenderer;
    QMetaObject::Connection mRendererConnection;
    QVector<tyStatusMessage> mStack; // bottom first; the last one is shown
    QFont mStatusFont;
    uPanel* mPanel = nullptr;
};
