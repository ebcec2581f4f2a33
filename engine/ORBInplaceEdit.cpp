#include "ORBInplaceEdit.h"

#include <QKeyEvent>

TORBInplaceEdit::TORBInplaceEdit(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("InplaceEdit"));
    setFrame(true);
    hide();
}

bool TORBInplaceEdit::event(QEvent *event)
{
    // Enter and Escape belong to the editor even where a window-wide
    // shortcut claims them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || key->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TORBInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (OnEnter)
            OnEnter();
        return;
    case Qt::Key_Escape:
        event->accept();
        if (OnEscape)
            OnEscape();
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
    // Keys the line edit does not use (Up, Down, Page Down...) stop here
    // instead of reaching the sheet view behind it.
    event->accept();
}
