#pragma once
// Small map files written by hand for the reader's tests.

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <utility>

// A topic element with valid defaults; each override replaces the text of
// one element ("<omit>" leaves the element out); tail goes at the end of
// the element (children, link lines...).
QByteArray TopicXml(const QString &id, const QString &text,
                    std::initializer_list<std::pair<const char *, QString>> overrides = {},
                    const QByteArray &tail = QByteArray());
// A central topic (ismain 1).
QByteArray MainXml(const QString &id, const QString &text,
                   std::initializer_list<std::pair<const char *, QString>> overrides = {},
                   const QByteArray &tail = QByteArray());
QByteArray SheetXml(const QString &caption, const QByteArray &items);
QByteArray MapXml(const QByteArray &sheets, const QByteArray &fileinfo =
                          "<fileinfo><ver>2.0</ver><remark>r</remark></fileinfo>");
