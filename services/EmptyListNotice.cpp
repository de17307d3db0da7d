/*
 * Lays a label over a view's viewport and shows it while the model has nothing to display. Set
 * finds or creates the label, which then follows the model's signals and the viewport's resizing
 * by itself. Shown looks the same label up by its name, so no list of views is kept.
 */
#include "services/EmptyListNotice.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>

namespace EmptyListNotice {

namespace {

constexpr const char* kName = "lblEmptyNotice";

// Keeps the note over the middle of the view's visible part and shown only while it is empty.
class Notice : public QLabel {
public:
    explicit Notice(QAbstractItemView* view) : QLabel(view->viewport()), mView(view)
    {
        setObjectName(kName);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        // Clicks and drags go through to the viewport beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, view->palette().color(QPalette::Disabled, QPalette::Text));
        setPalette(p);
        view->viewport()->installEventFilter(this);
    }
    void SetText(const QString& text)
    {
        mText = text;
        watch();
        refresh();
    }
    QString Note() const { return mText; }
    void refresh()
    {
        // A margin of 6 on each side: a viewport of 200 by 40 leaves 188 by 28. A note that needs
        // a height of 45 when wrapped to 188 is then cut to one line.
        const QRect room = mView->viewport()->rect().adjusted(6, 6, -6, -6);
        setGeometry(room);
        // Wrapped where the list is high enough, else on one line ending in "..." with the
        // whole note as its tip.
        setWordWrap(true);
        setText(mText);
        setToolTip(QString());
        if (!mText.isEmpty() && heightForWidth(room.width()) > room.height()) {
            setWordWrap(false);
            setText(fontMetrics().elidedText(mText, Qt::ElideRight, room.width()));
            setToolTip(mText);
        }
        setVisible(!mText.isEmpty() && isEmpty(mView->model()));
    }

    // No rows, or a grid's one row with nothing in it.
    static bool isEmpty(const QAbstractItemModel* model)
    {
        if (!model || model->rowCount() == 0)
            return true;
        // Two blank rows count as content; a single row with blank cells in all its columns does
        // not.
        if (model->rowCount() > 1)
            return false;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!model->index(0, c).data(Qt::DisplayRole).toString().isEmpty())
                return false;
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            refresh();
        return QLabel::eventFilter(watched, event);
    }

private:
    // The model can be replaced: follow the one the view has now.
    void watch()
    {
        // Runs with each SetText. The old model is disconnected first, so its changes no longer
        // refresh this note.
        QAbstractItemModel* model = mView->model();
        if (model == mModel)
            return;
        if (mModel)
            disconnect(mModel, nullptr, this, nullptr);
        mModel = model;
        if (!model)
            return;
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, [this] { refresh(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { refresh(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { refresh(); });
    }

    QAbstractItemView* mView;
    QAbstractItemModel* mModel = nullptr;
    QString mText;
};

} // namespace

void Set(QAbstractItemView* view, const QString& text)
{
    if (!view)
        return;
    // Notice has no meta-object of its own, so the search by type accepts any QLabel; the object
    // name is what singles it out.
    auto* notice = view->viewport()->findChild<Notice*>(kName, Qt::FindDirectChildrenOnly);
    if (!notice) {
        // Clearing a note that was never set creates no label.
        if (text.isEmpty())
            return;
        notice = new Notice(view);
    }
    notice->SetText(text);
}

QString Shown(const QAbstractItemView* view)
{
    const auto* notice = view ? view->viewport()->findChild<Notice*>(kName, Qt::FindDirectChildrenOnly) : nullptr;
    // Asks relative to the view, so the answer also holds while the view's window is not shown
    // yet.
    return notice && notice->isVisibleTo(view) ? notice->Note() : QString();
}

} // namespace EmptyListNotice
