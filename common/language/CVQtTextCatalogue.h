#pragma once
// Chinese for the texts of Qt's own dialogs and views that Qt's Chinese
// catalogue (qtbase_zh_CN) leaves in English, or words in a way that reads
// oddly here ("体积" for a file's size). Installed after Qt's catalogue, so
// it is asked first; a text it does not hold goes on to Qt's.

#include <QTranslator>

class CVQtTextCatalogue : public QTranslator
{
    Q_OBJECT

public:
    explicit CVQtTextCatalogue(QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
