#pragma once
#include <QWidget>
#include <functional>

class QTimer;

// The start-up picture, shown while the windows are built and closed by its
// timer 500 ms after the message loop starts.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);
    // Starts the timer; its first tick closes the window and runs `done`.
    void Start(std::function<void()> done = {});
    QTimer *Timer1 = nullptr;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::function<void()> m_done;
};
