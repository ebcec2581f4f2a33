#include "CVOpenProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace {

TCVOpenProgress *g_current = nullptr;

bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

TCVOpenProgress::TCVOpenProgress(QStatusBar *bar, const QString &fileName, bool isImport)
    : m_name(QFileInfo(fileName).fileName()),
      m_verb(isImport ? QStringLiteral("导入") : QStringLiteral("打开")), m_bar(bar), m_outer(g_current),
      // Ten times a second: the count and the bar move and the cancel button
      // answers, while painting takes little from the read.
      m_pulse([this](qint64 topics) { Pulse(topics); }, 100)
{
    g_current = this;
    if (bar) {
        auto *widget = new QWidget(bar);
        widget->setObjectName(QStringLiteral("OpenProgress"));
        auto *row = new QHBoxLayout(widget);
        row->setContentsMargins(0, 0, 0, 0);
        m_label = new QLabel(widget);
        m_label->setObjectName(QStringLiteral("OpenProgressText"));
        m_label->setTextFormat(Qt::PlainText);
        m_progress = new QProgressBar(widget);
        m_progress->setObjectName(QStringLiteral("OpenProgressBar"));
        m_progress->setRange(0, 0); // how many topics come is not known ahead
        m_progress->setTextVisible(false);
        m_progress->setFixedWidth(160);
        m_cancel = new QPushButton(QStringLiteral("取消"), widget);
        m_cancel->setObjectName(QStringLiteral("OpenProgressCancel"));
        m_cancel->setFocusPolicy(Qt::NoFocus);
        connect(m_cancel, &QPushButton::clicked, this, &TCVOpenProgress::Cancel);
        row->addWidget(m_label);
        row->addWidget(m_progress);
        row->addWidget(m_cancel);
        // A fixed size for the longest text the read can show: a new count
        // then repaints the label alone and lays out nothing else.
        m_label->setFixedWidth(m_label->fontMetrics().horizontalAdvance(CountText(9'999'999)) + 4);
        widget->setFixedSize(widget->sizeHint());
        bar->insertWidget(0, widget);
        m_widget = widget;
        m_label->setText(Text());
        widget->show();
    }
    qApp->installEventFilter(this);
    // The window shows the progress before the first topic is read.
    if (QWidget *window = bar ? bar->window() : nullptr)
        window->repaint();
}

TCVOpenProgress::~TCVOpenProgress()
{
    qApp->removeEventFilter(this);
    g_current = m_outer;
    delete m_widget.data();
}

TCVOpenProgress *TCVOpenProgress::Current()
{
    return g_current;
}

QString TCVOpenProgress::Text() const
{
    const qint64 topics = m_pulse.Ticks();
    if (topics <= 0)
        return QStringLiteral("正在%1 [ %2 ]").arg(m_verb, m_name);
    return CountText(topics);
}

QString TCVOpenProgress::CountText(qint64 topics) const
{
    return QStringLiteral("正在%1 [ %2 ]：已读 %3 个主题").arg(m_verb, m_name, QLocale(QLocale::Chinese).toString(topics));
}

void TCVOpenProgress::Cancel()
{
    m_cancelled = true;
    if (m_label)
        m_label->setText(QStringLiteral("正在取消打开 [ %1 ]").arg(m_name));
    if (m_cancel)
        m_cancel->setEnabled(false);
}

void TCVOpenProgress::Pulse(qint64 topics)
{
    if (!m_cancelled && m_label)
        m_label->setText(Text());
    // Painting, the bar's motion and the cancel button; input elsewhere is
    // held back by the filter.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    emit Pulsed(topics);
    if (m_cancelled)
        throw TCVOpenCancelled();
}

bool TCVOpenProgress::IsCancelControl(QObject *object) const
{
    for (QObject *o = object; o; o = o->parent())
        if (o == m_cancel)
            return true;
    return false;
}

QWidget *TCVOpenProgress::PressedWidget(QObject *watched, QEvent *event)
{
    // The window system hands a button to the top-level window first, which
    // passes it on to the widget under the pointer.
    const QEvent::Type type = event->type();
    if (watched->isWidgetType()
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick))
        return nullptr;
    return QApplication::widgetAt(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
}

bool TCVOpenProgress::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Close && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow()) {
        // Quitting while a map is read: the read is cancelled first.
        Cancel();
        event->ignore();
        return true;
    }
    if (type == QEvent::ShortcutOverride) {
        // Taken as a plain key, which is then held back: no command runs.
        event->accept();
        return true;
    }
    if (!IsInputEvent(type) || IsCancelControl(watched) || IsCancelControl(PressedWidget(watched, event)))
        return false;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        m_heldPresses |= static_cast<QMouseEvent *>(event)->button();
    } else if (type == QEvent::MouseButtonRelease) {
        // The release of a press made before the read (the double click in
        // a side panel that opened this map) goes through: the widget
        // pressed holds the pointer until it hears of it, and would take
        // every move meant for the map's view.
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (!(m_heldPresses & button))
            return false;
        m_heldPresses &= ~button;
    }
    if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        Cancel();
    return true;
}
