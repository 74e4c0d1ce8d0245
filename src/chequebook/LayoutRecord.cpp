/*
 * Copies a bank's layout between a record row and the designer model: clear sets a new bank's
 * sizes and places, load reads each column of the row into the model, and store writes the model
 * back into the row. The print-style functions read and write the drift offsets and the date
 * style. Every layout element is reached by walking LayoutItem from 0 to LayoutItemCount and
 * mapping each to its designer element. Only lines carry a width in the row, kept as an end X.
 * None of these functions writes the row or refreshes the designer.
 */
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

// The four offset columns in the order landscape X, landscape Y, portrait X, portrait Y;
// printStyle and storeCalibration index them 0 to 3 in that order.
const QString DriftColumns[] = {QStringLiteral("DriftXLandscape"), QStringLiteral("DriftYLandscape"),
                                QStringLiteral("DriftXPortrait"), QStringLiteral("DriftYPortrait")};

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
    // The bars take the loaded height and width, so they stand on the picture's bottom and right
    // edges.
    model.setTop(Item::BottomBar, height);
    model.setLeft(Item::RightBar, width);

    for (int i = 0; i < LayoutItemCount; ++i) {
        const auto item = LayoutItem(i);
        const Item element = DesignerModel::element(item);
        model.setLeft(element, ChequeLayout::readNumber(row, ChequeLayout::startXColumn(item)));
        model.setTop(element, ChequeLayout::readNumber(row, ChequeLayout::startYColumn(item)));
        if (ChequeLayout::isLine(item)) {
            const float endX = ChequeLayout::readNumber(row, ChequeLayout::endXColumn(item));
            // The row keeps a line's end X, so the width is the end less the start just set; e.g.
            // start 1200 and end 7200 give 6000.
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

    for (const QString &drift : DriftColumns) {
        const QVariant offset = row.value(drift);
        // A drift column that already holds a value keeps it; only a missing or null one is set to
        // 0, so storing the layout never overwrites a calibration.
        if (!offset.isValid() || offset.isNull())
            row.setValue(drift, 0);
    }
}

printing::BankPrintStyle LayoutRecord::printStyle(const db::Recordset &row)
{
    const auto number = [&row](const QString &column, double otherwise) {
        const QVariant value = row.value(column);
        bool ok = false;
        const double n = value.toDouble(&ok);
        // A null value, or one that does not convert to a number, gives the fallback; e.g. an
        // empty DateBoxPitch gives DateStyle::DefaultBoxPitch.
        return value.isNull() || !ok ? otherwise : n;
    };
    printing::BankPrintStyle style;
    style.calibration.xLandscape = int(number(DriftColumns[0], 0));
    style.calibration.yLandscape = int(number(DriftColumns[1], 0));
    style.calibration.xPortrait = int(number(DriftColumns[2], 0));
    style.calibration.yPortrait = int(number(DriftColumns[3], 0));
    const QString format = row.value(QStringLiteral("DateFormat")).toString();
    // A format not in the offered list leaves the style's own default format.
    if (printing::DateStyle::formats().contains(format))
        style.date.format = format;
    style.date.boxPitch = float(number(QStringLiteral("DateBoxPitch"), printing::DateStyle::DefaultBoxPitch));
    return style;
}

void LayoutRecord::storeDateStyle(const printing::DateStyle &style, db::Recordset &row)
{
    row.setValue(QStringLiteral("DateFormat"), style.format);
    row.setValue(QStringLiteral("DateBoxPitch"), style.boxPitch);
}

void LayoutRecord::storeCalibration(const printing::Calibration &calibration, db::Recordset &row)
{
    row.setValue(DriftColumns[0], calibration.xLandscape);
    row.setValue(DriftColumns[1], calibration.yLandscape);
    row.setValue(DriftColumns[2], calibration.xPortrait);
    row.setValue(DriftColumns[3], calibration.yPortrait);
}

} // namespace pq::chequebook
