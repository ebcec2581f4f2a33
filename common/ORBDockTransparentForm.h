#pragma once
// The translucent highlight window that marks where a dragged window would
// dock: frameless, stay-on-top, alpha 100 of 255, and transparent for input
// so that the mouse reaches whatever lies under it.

#include <QWidget>

class TORBDockTransparentForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int AlphaBlendValue = 100; // of 255

    explicit TORBDockTransparentForm(QWidget *parent = nullptr);
};
