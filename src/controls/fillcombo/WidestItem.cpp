/*
 * Keeps the widest item-text width of one combo box up to date from its model's signals. Inserted
 * rows are measured alone while the cached value is valid, and any other change only marks it
 * stale. width() measures every row afresh when the value is stale or the box's font has changed.
 * The connections use the box as context, so they end with it.
 */
#include "controls/fillcombo/WidestItem.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFontMetrics>
#include <algorithm>

namespace pq::fillcombo {

WidestItem::WidestItem(QComboBox *box) : m_box(box), m_font(box->font())
{
    QAbstractItemModel *model = box->model();
    auto invalidate = [this] { m_valid = false; };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, box, [this](const QModelIndex &, int first, int last) {
        // Example: with 80 cached, rows 5 and 6 inserted measuring 60 and 95 give 95 without
        // measuring rows 0 to 4 again.
        if (m_valid && m_font == m_box->font())
            measure(first, last);
        else
            m_valid = false;
    });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, box, invalidate);
    QObject::connect(model, &QAbstractItemModel::modelReset, box, invalidate);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, box, invalidate);
    QObject::connect(model, &QAbstractItemModel::dataChanged, box,
                     [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                         // An item's id lives beside its text; only a new text counts.
                         if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole))
                             m_valid = false;
                     });
}

int WidestItem::width()
{
    // A font change sends no model signal, so the font is compared here.
    if (!m_valid || m_font != m_box->font()) {
        m_font = m_box->font();
        m_width = 0;
        // With no items the range is 0 to -1, the loop never runs and the width stays 0.
        measure(0, m_box->count() - 1);
        m_valid = true;
    }
    return m_width;
}

void WidestItem::measure(int first, int last)
{
    const QFontMetrics metrics(m_font);
    for (int i = first; i <= last; ++i)
        m_width = std::max(m_width, metrics.horizontalAdvance(m_box->itemText(i)));
}

} // namespace pq::fillcombo
