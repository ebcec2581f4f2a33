#pragma once
// The icon images a sheet's topics show by position (the editor's icon
// palette fills it; the sheet only refers to it).

#include <QImage>
#include <QList>

class TCVImageList
{
public:
    int Count() const { return int(m_images.size()); }
    void Add(const QImage &image) { m_images.append(image); }
    void Clear() { m_images.clear(); }
    // A null image for a position out of range (a damaged map file).
    QImage GetImage(int index) const
    {
        return index >= 0 && index < m_images.size() ? m_images.at(index) : QImage();
    }

private:
    QList<QImage> m_images;
};
