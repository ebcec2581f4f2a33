#include "CVFreemindValidator.h"

#include "CVError.h"
#include "CVXmlHandler.h"
#include "CVXmlReader.h"
#include "CVXmlTranscoder.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Keeps the root element's name; reads the rest only so that a malformed
// document is still refused.
class TRootName : public TCVXmlHandler
{
public:
    QByteArray Name;
    bool Have = false;

    void Reset() override
    {
        Name.clear();
        Have = false;
    }
    void StartElement(QByteArrayView name, const TCVXmlAttribute *, int) override
    {
        if (!Have) {
            Have = true;
            Name = name.toByteArray();
        }
    }
    void EndElement() override {}
    void Characters(QByteArrayView, bool) override {}
};

} // namespace

bool ValidateFreemindMap(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (!info.exists() || info.isDir())
        return false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw CVError(QStringLiteral("无法读取文件 [ %1 ]：%2").arg(FileName, file.errorString()));
    TRootName root;
    TCVXmlReader::ReadData(TCVXmlTranscoder::ToUtf8(file.readAll()), root);
    return root.Name == "map";
}
