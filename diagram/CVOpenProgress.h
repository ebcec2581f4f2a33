#pragma once
// The progress of reading a map, shown in the host's status bar for as
// long as the object lives: "正在打开 [ name ]" (an import: "正在导入
// [ name ]") with a bar, the count of
// topics read and a "取消" button. The map is read on the user-interface
// thread; the reader's pulses (TCVWorkPulse) repaint the window now and
// then. Meanwhile input reaches only the cancel button (Esc cancels too,
// closing the main window cancels instead of closing it), and the release
// of a button pressed before the read; after a cancel
// the next pulse throws TCVOpenCancelled out of the reader, which unwinds
// as for a damaged file.
//
//   TCVOpenProgress progress(statusBar, path);
//   try { manager->Open(); } catch (...) { if (progress.IsCancelled()) ...; }

#include "CVWorkPulse.h"
#include "CVWorkingSet.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget> // held in QPointer members

#include <exception>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

// Thrown out of a read that the user cancelled.
class TCVOpenCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "open cancelled"; }
};

class TCVOpenProgress : public QObject
{
    Q_OBJECT

public:
    // bar may be null: the read still pulses and can be cancelled.
    TCVOpenProgress(QStatusBar *bar, const QString &fileName, bool isImport = false);
    ~TCVOpenProgress() override;

    // The read in progress, or none.
    static TCVOpenProgress *Current();

    void Cancel();
    bool IsCancelled() const { return m_cancelled; }
    // Paints the window now (the progress shown) and, once cancelled,
    // throws TCVOpenCancelled.
    void Pulse(qint64 topics);

    QWidget *Widget() const { return m_widget; }
    QPushButton *CancelButton() const { return m_cancel; }
    QString Text() const;
    QString CountText(qint64 topics) const;

signals:
    // Each pulse, after the window was painted (tests cancel from here).
    void Pulsed(qint64 topics);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool IsCancelControl(QObject *object) const;
    // For a button that reaches a top-level window: the widget it is for.
    static QWidget *PressedWidget(QObject *watched, QEvent *event);

    QString m_name;
    QString m_verb; // "打开", or "导入" for another program's map or a folder
    QPointer<QStatusBar> m_bar;
    QPointer<QWidget> m_widget;
    QLabel *m_label = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
    // Buttons whose press was held back: their release is held back too.
    Qt::MouseButtons m_heldPresses;
    TCVOpenProgress *m_outer = nullptr;
    TCVWorkPulse m_pulse;
    // Memory freed while the map is read is used again by the read: the
    // trim a new window asks for runs after it.
    CVWorkingSet::THold m_trimHold;
};
