#pragma once
// The balloon hint of a sheet view: a title and a description in a small
// window at a screen point, shown after a delay of 300 ms. The topic
// controls show it over their hyperlink and notes icons.

#include <QString>
#include <QTimer>
#include <QWidget>

class TORBBalloonHint : public QWidget
{
    Q_OBJECT

public:
    explicit TORBBalloonHint(QWidget *owner);

    static constexpr int ShowDelay = 300; // ms

    // Shows the hint at the screen point once the delay has passed; a
    // second call restarts the delay with the new contents.
    void ShowHint(const QString &title, const QString &description, const QPoint &screenPoint);
    void HideHint();
    // Waiting for the delay or on screen.
    bool IsPending() const { return m_timer.isActive() || isVisible(); }

    const QString &Title() const { return m_title; }
    const QString &Description() const { return m_description; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Appear();

    QString m_title;
    QString m_description;
    QPoint m_at;
    QTimer m_timer;
};
