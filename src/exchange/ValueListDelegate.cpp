/*
 * Gives a grid column an editable combo box filled with a fixed list of values; the box completes
 * typed text inline and case-insensitively, and the cell keeps whatever text ends up in the box,
 * listed or not.
 */
#include "exchange/ValueListDelegate.h"

#include <QComboBox>
#include <QCompleter>

namespace pq::exchange {

ValueListDelegate::ValueListDelegate(QStringList values, QObject *parent)
    : QStyledItemDelegate(parent), m_values(std::move(values))
{
}

QWidget *ValueListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // NoInsert keeps a typed value out of the offered items while still letting it stand as the
    // box's text.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(m_values);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    return box;
}

void ValueListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    const int item = box->findText(text, Qt::MatchFixedString);
    // findText returns -1 when no item matches, which clears the selection; setEditText then
    // restores the cell's own text, so "hdfc" stays "hdfc" even when "HDFC" is listed.
    box->setCurrentIndex(item);
    box->setEditText(text);
}

void ValueListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // For an editable box currentText is the edit text, so a value typed outside the list reaches
    // the model unchanged.
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

} // namespace pq::exchange
