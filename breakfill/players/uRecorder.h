#pragma once

#include <QWidget>
#include <memory>

class IAudioRecorder;
class cGraphicsRenderer;
class QLabel;
class uHoverButton;

// The recorder control: the recording's cart and length, and Record and Stop buttons.
class uRecorder : public QWidget {
    Q_OBJECT
public:
    explicit uRecorder(QWidget* parent = nullptr);

    void SetRecorder(std::shared_ptr<IAudioRecorder> recorder);
    std::shared_ptr<IAudioRecorder> Recorder() const { return mRecorder; }
    void SetGraphicsRenderer(const cGraphicsRenderer& renderer);
    bool DoubleHeightButtons = false;
    // Kept off in this system.
    bool ShowLevels = false;
    void Refresh();

    QLabel* lblState = nullptr;
    uHoverButton* cmdRecord = nullptr;
    uHoverButton* cmdStop = nullptr;

signals:
    void RecordClicked();
    void StopClicked();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    std::shared_ptr<IAudioRecorder> mRecorder;
};
