#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace pq::exchange {

// Edits a grid column with a list to choose from: the cell opens as a combo box offering the
// values, completing what is typed; a value not in the list can still be typed.
class ValueListDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ValueListDelegate(QStringList values, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_values;
};

} // namespace pq::exchange
