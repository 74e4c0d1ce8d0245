#include "chequebook/LayoutRecord.h"

#include "chequebook/ChequeLayout.h"
#include "chequebook/DesignerModel.h"
#include "platform/db/Recordset.h"

namespace pq::chequebook {
namespace {

using Item = DesignerItem;

// Width the line elements take for a new bank.
constexpr float NewLineWidth = 6000;
// The picture's width for a new bank before the refresh makes it follow the right bar.
constexpr float NewPictureWidth = 10410;

} // namespace

void LayoutRecord::clear(DesignerModel &model)
{
    const ChequeLayout layout = ChequeLayout::defaults();
    model.setHeight(Item::Picture, layout.chequeHeight);
    model.setTop(Item::BottomBar, layout.chequeHeight);
    model.setWidth(Item::Picture, NewPictureWidth);
    model.setLeft(Item::RightBar, layout.chequeWidth);

    for (int i = 0; i < LayoutItemCount; ++i) {
        const auto item = LayoutItem(i);
        const Item element = DesignerModel::element(item);
        model.setLeft(element, layout[item].startX);
        model.setTop(element, layout[item].startY);
        if (ChequeLayout::isLine(item))
            model.setWidth(element, NewLineWidth);
    }
}

void LayoutRecord::load(const db::Recordset &row, DesignerModel &model)
{
    const float height = ChequeLayout::readNumber(row, QStringLiteral("ChequeHeight"));
    model.setHeight(Item::Picture, height);
    const float width = ChequeLayout::readNumber(row, QStringLiteral("ChequeWidth"));
    model.setWidth(Item::Picture, width);
    model.setTop(Item::BottomBar, height);
    model.setLeft(Item::RightBar, width);

    for (int i = 0; i < LayoutItemCount; ++i) {
        const auto item = LayoutItem(i);
        const Item element = DesignerModel::element(item);
        model.setLeft(element, ChequeLayout::readNumber(row, ChequeLayout::startXColumn(item)));
        model.setTop(element, ChequeLayout::readNumber(row, ChequeLayout::startYColumn(item)));
        if (ChequeLayout::isLine(item)) {
            const float endX = ChequeLayout::readNumber(row, ChequeLayout::endXColumn(item));
            model.setWidth(element, endX - model.rect(element).left);
        }
    }
}

void LayoutRecord::store(const DesignerModel &model, db::Recordset &row)
{
    row.setValue(QStringLiteral("ChequeHeight"), model.rect(Item::Picture).height);
    row.setValue(QStringLiteral("ChequeWidth"), model.rect(Item::Picture).width);

    for (int i = 0; i < LayoutItemCount; ++i) {
        const auto item = LayoutItem(i);
        const TwipRect &place = model.rect(DesignerModel::element(item));
        row.setValue(ChequeLayout::startXColumn(item), place.left);
        row.setValue(ChequeLayout::startYColumn(item), place.top);
        if (ChequeLayout::isLine(item))
            row.setValue(ChequeLayout::endXColumn(item), place.right());
    }

    for (const char *drift : {"DriftXLandscape", "DriftYLandscape", "DriftXPortrait", "DriftYPortrait"})
        row.setValue(QLatin1String(drift), 0);
}

} // namespace pq::chequebook
