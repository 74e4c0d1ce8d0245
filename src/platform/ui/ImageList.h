#pragma once

#include <QIcon>
#include <QStringList>

namespace pq::ui {

// A list of pictures that is never shown itself; buttons take their pictures from it by a
// 1-based index. Pictures are made when asked for, so the list holds no image data.
class ImageList
{
public:
    ImageList() = default;
    explicit ImageList(QStringList picturePaths) : m_paths(std::move(picturePaths)) {}

    int count() const { return int(m_paths.size()); }
    // Throws pq::Error when index is not between 1 and count().
    QIcon picture(int index) const;

private:
    QStringList m_paths;
};

} // namespace pq::ui
