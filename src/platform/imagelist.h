#pragma once
#include <QMap>
#include <QPixmap>
#include <QString>
#include <stdexcept>

// Pictures looked up by key. Looking up a key that is not there is a
// run-time failure, as it is for the serial actions that show the picture.
class ImageList {
public:
    void Add(const QString &key, const QPixmap &picture) { m_images.insert(key, picture); }
    bool Contains(const QString &key) const { return m_images.contains(key); }
    QPixmap ListImages(const QString &key) const
    {
        const auto it = m_images.constFind(key);
        if (it == m_images.constEnd())
            throw std::out_of_range("Element not found: " + key.toStdString());
        return *it;
    }

private:
    QMap<QString, QPixmap> m_images;
};
