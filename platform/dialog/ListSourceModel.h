#pragma once
// Qt item model over the rows a list control shows: the list control's columns
// (header, width), the source's text cells and, in column 0, the row image.
#include <QAbstractTableModel>
#include <QPixmap>
#include <functional>
#include <map>

#include "platform/dialog/ControlModel.h"

namespace lanvero {

class ListSourceModel : public QAbstractTableModel {
public:
    using RowImageProvider = std::function<QPixmap(int image)>;

    ListSourceModel(const ControlModel& model, int controlId, RowImageProvider images,
                    QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table or the column set changed; called after the change.
    void TableChanged(ListSource::Change change, int row);
    void ColumnsChanged();

private:
    const ListSource* Table() const { return model_.Table(id_); }
    QPixmap RowImage(int image) const;

    const ControlModel& model_;
    int id_;
    RowImageProvider images_;
    mutable std::map<int, QPixmap> imageCache_;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace lanvero
