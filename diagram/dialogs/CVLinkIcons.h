#pragma once
// The pictures of the hyperlink dialog, drawn here rather than loaded: the
// three link kinds (32 x 32: web address, file or folder, topic), the three
// rows of its topic tree (16 x 16: sheet, central topic, topic) and the
// warning mark of its header (16 x 16).

#include <QPixmap>

QPixmap CV_LinkKindIcon(int kind);
QPixmap CV_TopicTreeIcon(int image);
QPixmap CV_WarningIcon();
