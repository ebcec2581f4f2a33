/*
 * Builds map XML for the reader tests by joining strings. A topic element starts from a full set
 * of default value elements, overrides replace or add values, and the sheet and document wrappers
 * nest the results. Nothing checks that the pieces fit together, so malformed or incomplete files
 * can be made by leaving out or changing parts.
 */
#include "MapXml.h"

#include <QList>
#include <QPair>

namespace {

QByteArray Escape(const QString &s)
{
    // Escapes &, <, > and quotes, then encodes as UTF-8; used for element texts and the caption
    // attribute.
    return s.toHtmlEscaped().toUtf8();
}

QByteArray Topic(const QString &id, const QString &text, const char *isMain,
                 std::initializer_list<std::pair<const char *, QString>> overrides,
                 const QByteArray &tail)
{
    QList<QPair<QByteArray, QString>> values = {
        {"id", id}, {"text", text}, {"left", "100"}, {"top", "100"}, {"width", "80"},
        {"height", "20"}, {"fontcolor", "-16777208"}, {"fontsize", "9"}, {"fontname", "Tahoma"},
        {"fontitalic", "0"}, {"fontbold", "0"}, {"fontunderline", "0"}, {"fontstrikeout", "0"},
        {"linewidth", "1"}, {"linecolor", "8421504"}, {"linestyle", "0"}, {"linetype", "1"},
        {"bkcolor", "16777215"}, {"description", ""}, {"hint", ""}, {"link", ""},
        {"linktype", "0"}, {"expanded", "-1"}, {"ismain", QString::fromLatin1(isMain)},
    };
    // An override keeps the position of the default with the same name. A name with no default,
    // such as shape, is appended after all the defaults, just before tail.
    for (const auto &o : overrides) {
        bool found = false;
        for (auto &v : values)
            if (v.first == o.first) {
                v.second = o.second;
                found = true;
            }
        if (!found)
            values.append({QByteArray(o.first), o.second});
    }
    QByteArray out = "<childs>";
    for (const auto &v : values) {
        // The literal text <omit> leaves the whole element out, which is how a required value is
        // made missing.
        if (v.second == QLatin1String("<omit>"))
            continue;
        // description goes unescaped inside CDATA, so a text holding ]]> ends the section early.
        if (v.first == "description")
            out += "<description><![CDATA[" + v.second.toUtf8() + "]]></description>";
        else
            out += "<" + v.first + ">" + Escape(v.second) + "</" + v.first + ">";
    }
    // tail lands inside the topic after every value element, so nested childs and link lines come
    // last.
    return out + tail + "</childs>";
}

} // namespace

QByteArray TopicXml(const QString &id, const QString &text,
                    std::initializer_list<std::pair<const char *, QString>> overrides,
                    const QByteArray &tail)
{
    return Topic(id, text, "0", overrides, tail);
}

QByteArray MainXml(const QString &id, const QString &text,
                   std::initializer_list<std::pair<const char *, QString>> overrides,
                   const QByteArray &tail)
{
    return Topic(id, text, "1", overrides, tail);
}

QByteArray SheetXml(const QString &caption, const QByteArray &items)
{
    // The preview image is always an empty CDATA section.
    return "<sheet caption=\"" + Escape(caption) + "\"><image><![CDATA[]]></image>" + items
         + "</sheet>";
}

QByteArray MapXml(const QByteArray &sheets, const QByteArray &fileinfo)
{
    // fileinfo stands first under the root, before every sheet.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc name=\"corvanta\">" + fileinfo
         + sheets + "</doc>";
}
