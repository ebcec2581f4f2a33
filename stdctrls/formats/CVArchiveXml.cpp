/*
 * Unzips the one named entry into memory and parses it into Tree, answering false when unzipping
 * fails or throws.
 */
#include "CVArchiveXml.h"

#include "CVXmlTree.h"
#include "UnZipToStreamByName.h"

#include <exception>

bool CVReadArchiveXml(const QString &FileName, const QString &Entry, TCVXmlTree &Tree)
{
    Tree.Reset();
    QByteArray data;
    try {
        if (!UnZipToStreamByName(FileName, data, Entry).ok())
            return false;
    } catch (const std::exception &) {
        return false;
    }
    Tree.ReadData(data);
    return true;
}
